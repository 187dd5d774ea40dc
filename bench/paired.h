#pragma once
// A piece of work timed beside its floor: the same statements, in the same kinds of transaction,
// run without the window. The two run in turn within each iteration, so that whatever else the
// machine does falls on both alike, and the figures are taken per iteration: the minimum and the
// median of each, and the median of the iterations' ratios (work over floor), which is the
// figure to read; a ratio of separate averages swings with the machine's load.
//
// Each side is counted on the connections it uses (Connection::counts): the statements run, the
// read-only and the read-write transactions started, the commits. A floor that does not do what
// its work does is no floor: when the counts differ, the benchmark fails with both counts, and
// the program's exit status says so (see floorsMatched).
//
// A benchmark may time a second floor beside the first: the same statements written on
// Firebird's OO API alone (raw_firebird.h), so that the data layer's own cost shows too; it is
// checked against the work's counts alike.
//
// With --check (see demo_window.h) each benchmark runs two iterations on a small installation:
// the check of the floors that the tests run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "data/connection.h"

namespace pravec::bench {

using Clock = std::chrono::steady_clock;

// The median of some figures (of an even count, the mean of the middle two); 0 for none.
inline double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    const auto middle = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), middle, v.end());
    if (v.size() % 2 == 1)
        return *middle;
    return (*middle + *std::max_element(v.begin(), middle)) / 2;
}

// True unless some floor's counts differed from its work's (or some benchmark failed).
inline bool& floorsMatched() {
    static bool matched = true;
    return matched;
}

// Ends a benchmark that could not do its work: its floor went unchecked, and the program's exit
// status says so as it says a mismatch.
inline void fail(benchmark::State& state, const char* why) {
    floorsMatched() = false;
    state.SkipWithError(why);
}

// The counts of the connections one side uses, summed.
inline data::Connection::Counts countsOf(std::initializer_list<const data::Connection*> in) {
    data::Connection::Counts sum;
    for (const data::Connection* c : in)
        sum += c->counts();
    return sum;
}

// The time and the counts of one run of one side.
struct Sample {
    double seconds = 0;
    data::Connection::Counts counts;
};

// Runs `f` once and measures it, its counts what `counts()` gives after it less before it.
template <class C, class F>
Sample measureCounted(C&& counts, F&& f) {
    const data::Connection::Counts before = counts();
    const Clock::time_point start = Clock::now();
    f();
    Sample s;
    s.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    s.counts = counts() - before;
    return s;
}

// Runs `f` once and measures it on the connections `in`.
template <class F>
Sample measure(std::initializer_list<const data::Connection*> in, F&& f) {
    return measureCounted([in] { return countsOf(in); }, std::forward<F>(f));
}

// Runs one iteration's work and its floors, the work first on even iterations and after the
// floors on odd ones: a side that runs right after the window's work finds the caches as the work
// left them (a load is 1.32 times its floor run after it, 1.17 times its floor run before it),
// so the order alternates for that to fall on both alike.
template <class W, class F>
void inTurn(std::size_t iteration, W&& work, F&& floors) {
    if (iteration % 2 == 0) {
        work();
        floors();
    } else {
        floors();
        work();
    }
}

// The iterations of one benchmark, work and floor side by side.
class Pairs {
  public:
    // Records one iteration; the benchmark's own time is the work's (the benchmark uses manual
    // time). A floor whose counts differ from the work's fails the benchmark.
    void add(benchmark::State& state, const Sample& work, const Sample& floor) {
        state.SetIterationTime(work.seconds);
        work_.push_back(work.seconds);
        floor_.push_back(floor.seconds);
        ratios_.push_back(floor.seconds > 0 ? work.seconds / floor.seconds : 0);
        counts_ += work.counts;
        lastWork_ = work;
        check("the floor", floor);
    }
    // Records the second floor of the iteration that add recorded last.
    void addRaw(const Sample& raw) {
        raw_.push_back(raw.seconds);
        rawRatios_.push_back(raw.seconds > 0 ? lastWork_.seconds / raw.seconds : 0);
        check("the floor on the OO API", raw);
    }

    // The counters: min and median of work and floor in seconds, the median ratio, and the
    // work's counts per iteration. `per` divides the times and counts (rows of a batch, say), 1
    // for a whole piece of work.
    void report(benchmark::State& state, double per = 1) {
        if (!mismatch_.empty()) {
            floorsMatched() = false;
            state.SkipWithError(mismatch_.c_str());
            return;
        }
        if (work_.empty())
            return;
        state.counters["min"] = min(work_) / per;
        state.counters["median"] = median(work_) / per;
        state.counters["floor_min"] = min(floor_) / per;
        state.counters["floor_median"] = median(floor_) / per;
        state.counters["ratio"] = median(ratios_);
        if (!raw_.empty()) {
            state.counters["raw_floor_min"] = min(raw_) / per;
            state.counters["raw_floor_median"] = median(raw_) / per;
            state.counters["raw_ratio"] = median(rawRatios_);
        }
        const double each = per * static_cast<double>(work_.size());
        state.counters["statements"] = static_cast<double>(counts_.statements) / each;
        state.counters["ro_starts"] = static_cast<double>(counts_.readOnlyStarts) / each;
        state.counters["rw_starts"] = static_cast<double>(counts_.readWriteStarts) / each;
        state.counters["commits"] = static_cast<double>(counts_.commits) / each;
    }

  private:
    void check(const char* which, const Sample& floor) {
        if (floor.counts != lastWork_.counts && mismatch_.empty()) {
            mismatch_ = std::string(which) + " ran " + describe(floor.counts) + ", the work " +
                        describe(lastWork_.counts);
        }
    }
    static std::string describe(const data::Connection::Counts& c) {
        return std::to_string(c.statements) + " statements, " + std::to_string(c.readOnlyStarts) +
               " read-only and " + std::to_string(c.readWriteStarts) +
               " read-write transactions, " + std::to_string(c.commits) + " commits";
    }
    static double min(const std::vector<double>& v) {
        return *std::min_element(v.begin(), v.end());
    }

    std::vector<double> work_, floor_, ratios_, raw_, rawRatios_;
    data::Connection::Counts counts_;
    Sample lastWork_;
    std::string mismatch_;
};

}  // namespace pravec::bench
