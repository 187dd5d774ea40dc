#pragma once
// Deterministic random numbers for the demo installation: the same seed gives the same data on
// every machine and with every standard library. std::mt19937's output is fixed by the standard;
// the std:: distributions are not, so the few that the data needs are written here.

#include <cstdint>
#include <random>
#include <span>

namespace pravec::demo {

class Random {
  public:
    // One independent stream per (seed, stream): the catalogue and each store draw from their own,
    // so that generating the stores in parallel, or in any order, gives the same rows.
    Random(std::uint32_t seed, std::uint32_t stream) : engine_(mix(seed, stream)) {}

    // A whole number in [lo, hi], both included, without modulo bias.
    std::int64_t between(std::int64_t lo, std::int64_t hi) {
        const auto range = static_cast<std::uint64_t>(hi - lo) + 1;
        if (range > 0xFFFFFFFFull) {
            const std::uint64_t high = next32();
            return lo + static_cast<std::int64_t>(((high << 32) | next32()) % range);
        }
        const std::uint64_t limit = (0x100000000ull / range) * range;
        std::uint64_t x = next32();
        while (x >= limit) {
            x = next32();
        }
        return lo + static_cast<std::int64_t>(x % range);
    }
    int between(int lo, int hi) {
        return static_cast<int>(between(static_cast<std::int64_t>(lo), std::int64_t{hi}));
    }

    // True with a probability of `percent` / 100.
    bool chance(int percent) { return between(0, 99) < percent; }

    // One element, uniformly.
    template <typename T>
    const T& pick(std::span<const T> items) {
        return items[static_cast<std::size_t>(between(0, static_cast<int>(items.size()) - 1))];
    }
    template <typename T, std::size_t N>
    const T& pick(const T (&items)[N]) {
        return pick(std::span<const T>(items, N));
    }

    // An index in [0, n) where small indexes come up more often (the square of a uniform draw):
    // a few products sell a lot, most sell a little.
    int skewed(int n) {
        const std::int64_t r = between(std::int64_t{0}, std::int64_t{n} * 1000 - 1);
        return static_cast<int>(r * r / (std::int64_t{n} * 1000 * 1000));
    }

  private:
    std::uint64_t next32() { return engine_(); }

    // SplitMix64 of the seed and the stream, folded to the engine's 32-bit seed.
    static std::uint32_t mix(std::uint32_t seed, std::uint32_t stream) {
        std::uint64_t z = (std::uint64_t{seed} << 32 | stream) + 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<std::uint32_t>(z ^ (z >> 32));
    }

    std::mt19937 engine_;
};

}  // namespace pravec::demo
