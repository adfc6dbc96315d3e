#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace testing_support
{
/** Repeatable uniform noise in -amplitude..amplitude. */
inline std::vector<float> uniformNoise (int numSamples, float amplitude, unsigned seed = 1)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-amplitude, amplitude);
    std::vector<float> v ((size_t) numSamples);

    for (auto& x : v)
        x = dist (rng);

    return v;
}

/** A small linear congruential generator: the same sequence on every platform and standard
    library, for test signals whose exact samples matter. `state` is the last value drawn. */
struct LcgNoise
{
    explicit LcgNoise (std::uint32_t seed) noexcept : state (seed) {}

    std::uint32_t nextBits() noexcept { return state = state * 1664525u + 1013904223u; }
    /** Uniform in -0.5 .. 0.5, from the upper 24 bits. */
    float nextCentred() noexcept { return (float) (nextBits() >> 8) / 16777216.0f - 0.5f; }
    /** Uniform in -1 .. 1, from the upper 24 bits. */
    float nextBipolar() noexcept { return (float) (nextBits() >> 8) / 8388608.0f - 1.0f; }

    std::uint32_t state;
};
} // namespace testing_support
