#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace volda::demo {

// Deterministic pseudo-random numbers (splitmix64). The standard library's
// distributions differ between implementations, so every draw here is our
// own arithmetic: the same seed gives the same database everywhere.
class DemoRandom {
public:
    explicit DemoRandom(std::uint64_t seed) : m_state(seed) {}

    // A stream of its own for one part of the data, so that adding draws to
    // one writer does not change what the others produce.
    DemoRandom fork(std::string_view name) const
    {
        std::uint64_t h = 1469598103934665603ull;
        for (char c : name)
            h = (h ^ std::uint8_t(c)) * 1099511628211ull;
        return DemoRandom(m_state ^ h);
    }

    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [lo, hi] (both included).
    std::int64_t between(std::int64_t lo, std::int64_t hi)
    {
        if (hi <= lo)
            return lo;
        return lo + std::int64_t(next() % std::uint64_t(hi - lo + 1));
    }

    // True with the given chance in percent (0..100).
    bool percent(int chance) { return between(0, 99) < chance; }

    // An index into weights, each chosen in proportion to its weight.
    std::size_t weighted(const std::vector<int>& weights)
    {
        std::int64_t total = 0;
        for (int w : weights)
            total += w;
        std::int64_t r = between(0, total - 1);
        for (std::size_t i = 0; i < weights.size(); ++i) {
            if (r < weights[i])
                return i;
            r -= weights[i];
        }
        return weights.size() - 1;
    }

    // Amount in cents, skewed toward the low end of [lo, hi] as real
    // expenses are (many small purchases, a few large ones).
    std::int64_t amountCents(std::int64_t lo, std::int64_t hi)
    {
        const std::int64_t a = between(lo, hi);
        const std::int64_t b = between(lo, hi);
        return std::min(a, b);
    }

private:
    std::uint64_t m_state;
};

} // namespace volda::demo
