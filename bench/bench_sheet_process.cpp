// The whole pravec-sheet process loading one product (the showcase product with its five
// promotional copies) at the head store of a demo installation, against the smallest process
// that does its database work: bench_sheet_floor (sheet_floor_process.cpp), the same statements
// on Firebird's OO API alone. One process of each per iteration, in turn with the order
// alternating (paired.h's inTurn) after a first run of each not timed, so that whatever else the
// machine does falls on both alike; each from its fork to its end, the engine's start, the
// attachments and the exit included.
//
// Before the runs, the window does the same steps in this process (opened, the store chosen, the
// code typed and Enter) and its connection's counts (statements, read-only and read-write
// transaction starts, commits) are compared with the ones the floor prints: a floor that does
// not do what the sheet does fails the benchmark (exit status 1).
//
// Prints the minimum and the median time and the median peak memory (the process's maximum
// resident set) of each, the median of the iterations' time ratios and the ratio of the peak
// memories.
//
//     bench_sheet_process [--folder DIR] [--iterations N] [--check]
//
// N is 20 by default; --check runs two on the small installation (the floor's check of the
// tests). With --folder DIR the installation in DIR is used (see demo_window.h).
//
// On a quiet machine (a load average of about 2 on 15 cores), twenty iterations, the sheet takes
// 61 ms and 27 MiB at its median, the floor 59 ms and 22 MiB: 1.10 times in time (the median of
// the iterations' ratios), 1.23 in memory. Most of both is the embedded engine's start and the
// attachments; beyond them the sheet loads a larger program, builds its window and prints its
// report.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "demo_window.h"

namespace pravec::bench {
namespace {

// One process's run: its time and peak memory, and what it printed.
struct Run {
    double seconds = 0;
    double peakMiB = 0;
    std::string output;
};

// Runs `argv` with `input` on its standard input, its standard output kept and its standard
// error dropped; raises when it cannot start or does not end with status 0.
Run runProcess(const std::vector<std::string>& argv, const std::string& input) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0)
        throw std::runtime_error("pipe failed");
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(null, 2);
        for (int fd : {in[0], in[1], out[0], out[1], null})
            close(fd);
        execv(args[0], args.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    if (write(in[1], input.data(), input.size()) != static_cast<ssize_t>(input.size()))
        throw std::runtime_error("the input was not written");
    close(in[1]);
    Run run;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        run.output.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        throw std::runtime_error("wait failed");
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(argv[0] + " ended with status " + std::to_string(status));
    return run;
}

std::string describe(const data::Connection::Counts& c) {
    return std::to_string(c.statements) + " statements, " + std::to_string(c.readOnlyStarts) +
           " read-only and " + std::to_string(c.readWriteStarts) + " read-write transactions, " +
           std::to_string(c.commits) + " commits";
}

int benchSheetProcess(int argc, char** argv) {
    int iterations = 20;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--folder") == 0 && i + 1 < argc) {
            keptFolder = argv[++i];
        } else if (std::strcmp(argv[i], "--iterations") == 0 && i + 1 < argc) {
            iterations = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--check") == 0) {
            checkOnly = true;
        } else {
            std::fprintf(stderr, "usage: %s [--folder DIR] [--iterations N] [--check]\n", argv[0]);
            return 2;
        }
    }
    if (checkOnly)
        iterations = 2;
    if (iterations < 1) {
        std::fprintf(stderr, "%s: --iterations takes a positive number\n", argv[0]);
        return 2;
    }
    const DemoFolder demo("bench-sheet");
    const std::string code = std::to_string(demo::kShowcaseProduct);

    // What the sheet runs, by the same steps in this process.
    data::Connection::Counts sheet;
    {
        OpenWindow w(demo);
        w.input.choose(w.window.sheet().eLojas(), "VORTA");
        w.input.typeInto(w.window.sheet().eCodigo(), code);
        w.input.pressEnter();
        if (!w.window.state().ProductLoaded)
            throw std::runtime_error("the product did not load");
        sheet = w.window.database().AIBZEPH.counts();
    }

    const std::vector<std::string> work{PRAVEC_SHEET, "--folder", demo.folder().string(),
                                        "--user",     demo.user,  "--password-stdin",
                                        "--store",    "VORTA",    "--code",
                                        code};
    const std::vector<std::string> floor{PRAVEC_SHEET_FLOOR, demo.vorta, demo.paths.at("SUPORTE"),
                                         demo.user, code};
    // A first run of each, not timed, brings the programs and the databases into the caches.
    runProcess(work, "\n");
    runProcess(floor, "");
    std::vector<double> times, floorTimes, ratios, memory, floorMemory;
    for (int i = 0; i < iterations; ++i) {
        Run w, f;
        inTurn(
            static_cast<std::size_t>(i), [&] { w = runProcess(work, "\n"); },
            [&] { f = runProcess(floor, ""); });
        data::Connection::Counts counts;
        if (std::sscanf(f.output.c_str(), "%zu %zu %zu %zu", &counts.statements,
                        &counts.readOnlyStarts, &counts.readWriteStarts, &counts.commits) != 4)
            throw std::runtime_error("the floor printed no counts");
        if (counts != sheet) {
            std::fprintf(stderr, "bench_sheet_process: the floor ran %s, the sheet %s\n",
                         describe(counts).c_str(), describe(sheet).c_str());
            return 1;
        }
        times.push_back(w.seconds);
        floorTimes.push_back(f.seconds);
        ratios.push_back(w.seconds / f.seconds);
        memory.push_back(w.peakMiB);
        floorMemory.push_back(f.peakMiB);
    }
    std::printf("%-20s %10s %10s %12s\n", "process", "min_ms", "median_ms", "peak_MiB");
    std::printf("%-20s %10.1f %10.1f %12.1f\n", "pravec-sheet",
                *std::min_element(times.begin(), times.end()) * 1e3, median(times) * 1e3,
                median(memory));
    std::printf("%-20s %10.1f %10.1f %12.1f\n", "bench_sheet_floor",
                *std::min_element(floorTimes.begin(), floorTimes.end()) * 1e3,
                median(floorTimes) * 1e3, median(floorMemory));
    std::printf("ratio %.2f (time, median of the iterations), %.2f (peak memory); %s each\n",
                median(ratios), median(memory) / median(floorMemory), describe(sheet).c_str());
    return 0;
}

}  // namespace
}  // namespace pravec::bench

int main(int argc, char** argv) {
    try {
        return pravec::bench::benchSheetProcess(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_sheet_process: %s\n", e.what());
        return 1;
    }
}
