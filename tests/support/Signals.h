#pragma once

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
} // namespace testing_support
