#include "processor/LfoShape.h"
#include "processor/CpuFeatures.h"

namespace
{
#if defined (__x86_64__) && defined (__GNUC__) && ! defined (__clang__) && defined (__linux__)
 #define VALDRIS_LFO_AVX2 1

// Four samples per instruction where the processor has AVX2. AVX2 brings no fused multiply-add
// (that is the FMA extension, not asked for here), so every product and sum rounds as in the
// baseline code: the same bits.
__attribute__ ((target ("avx2"))) void addChannelWavesAvx2 (const double* phase, const double* amplitude, int numSamples,
                                                            int wave, double spreadPhase, int numChannels,
                                                            double constant, double* dest, size_t stride) noexcept
{
    LfoShape::addChannelWavesBody<true> (phase, amplitude, numSamples, wave, spreadPhase, numChannels, constant, dest, stride);
}

__attribute__ ((target ("avx2"))) void sinesAndCosinesAvx2 (const double* phase, double* s, double* c, int n) noexcept
{
    for (int j = 0; j < n; ++j)
    {
        s[j] = LfoShape::sineOfLane (phase[j]);
        c[j] = LfoShape::sineOfLane (phase[j] + 1.570796326794896619231);
    }
}

#endif
} // namespace

void LfoShape::addChannelWaves (const double* phase, const double* amplitude, int numSamples, int wave,
                                double spreadPhase, int numChannels, double constant, double* dest, size_t stride) noexcept
{
#ifdef VALDRIS_LFO_AVX2
    if (CpuFeatures::avx2)
    {
        addChannelWavesAvx2 (phase, amplitude, numSamples, wave, spreadPhase, numChannels, constant, dest, stride);
        return;
    }
#endif

    addChannelWavesBody<false> (phase, amplitude, numSamples, wave, spreadPhase, numChannels, constant, dest, stride);
}

void LfoShape::sinesAndCosines (const double* phase, double* s, double* c, int n) noexcept
{
#ifdef VALDRIS_LFO_AVX2
    if (CpuFeatures::avx2)
    {
        sinesAndCosinesAvx2 (phase, s, c, n);
        return;
    }
#endif

    for (int j = 0; j < n; ++j)
    {
        s[j] = sine (phase[j]);
        c[j] = sine (phase[j] + 1.570796326794896619231);
    }
}
