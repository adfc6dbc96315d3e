// The design check of the output high- and low-pass filters and their Epoxy detector twins.
#include "processor/engine/RenderEngine.h"
#include "processor/ProcessorStores.h"

namespace
{
// A corner counts as moved beyond 0.01 Hz. The corner parameters move in 0.01 Hz steps, and
// single-precision values near 100 Hz and above cannot hold an exact 0.01 difference (100.01f -
// 100.0f is 0.0100021), so the test allows half a step of rounding.
constexpr float kCornerMoveThresholdHz = 0.015f;
} // namespace

void RenderEngine::updateFilterCoeffsIfNeeded (float hpfHz, float lpfHz, int hpfSlope, int lpfSlope)
{
    const double fs = juce::jmax (1.0, context.published.currentSampleRate.load (std::memory_order_relaxed));
    const float limit = (float) (0.49 * fs);

    // Designs every per-channel filter and all 16 detector filters alike; states are cleared
    // only when asked (a slope change), so a moving corner glides under running audio.
    auto design = [fs, limit] (std::vector<MultiSlopeFilter>& filters, std::array<MultiSlopeFilter, kMaxChannels>& detector,
                               float hz, int slope, bool highPass, bool reset)
    {
        for (auto& f : filters)
        {
            f.redesign ({ fs, limit, hz, slope, highPass });
            if (reset)
                f.reset();
        }

        for (auto& f : detector)
        {
            f.redesign ({ fs, limit, hz, slope, highPass });
            if (reset)
                f.reset();
        }
    };

    if (std::abs (hpfHz - outputStages.lastHpfHz) > kCornerMoveThresholdHz || hpfSlope != outputStages.lastHpfSlope)
    {
        design (outputStages.hpfFilters, outputStages.sidechainHpfFilters, juce::jmax (hpfHz, 1.0f), hpfSlope, true, hpfSlope != outputStages.lastHpfSlope);
        outputStages.lastHpfHz = hpfHz;
        outputStages.lastHpfSlope = hpfSlope;
    }

    if (std::abs (lpfHz - outputStages.lastLpfHz) > kCornerMoveThresholdHz || lpfSlope != outputStages.lastLpfSlope)
    {
        design (outputStages.lpfFilters, outputStages.sidechainLpfFilters, lpfHz, lpfSlope, false, lpfSlope != outputStages.lastLpfSlope);
        outputStages.lastLpfHz = lpfHz;
        outputStages.lastLpfSlope = lpfSlope;
    }
}
