// A tool for reshaping the code, not a check: writes one line per render case (every parameter
// moved off its default with every stage on, in stereo and in 16 channels) with a hash of the
// output's bits. Run it before and after a change that must not alter the sound and compare the
// two files:
//   ./tests/ValdrisTests --gtest_also_run_disabled_tests --gtest_filter='RenderFingerprints.*'
// The file is render-fingerprints.tsv beside the test binary (or VALDRIS_FINGERPRINTS).
#include "support/RenderTestSupport.h"
#include "params/ParameterIds.h"
#include <cstdint>
#include <cstdlib>
#include <fstream>

namespace render_fingerprints_test
{

using namespace testing_support;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 64;
constexpr int kBlocks = 200;   // 0.27 s: past the delay, the taps, the fades and a few LFO steps

/** Every stage on (switchEveryStageOn), a pad or two on every channel. */
std::unique_ptr<KorvaneDelayAudioProcessor> makeEverythingOn (int channels)
{
    auto p = makeRenderProcessor (channels, kRate, kBlock);
    switchEveryStageOn (*p);

    for (int ch = 0; ch < channels; ++ch)
        setPad (*p, ch % 3, ch, 1 + ch % 2);

    return p;
}

std::uint64_t renderHash (KorvaneDelayAudioProcessor& p, int channels)
{
    juce::Random random (99);
    juce::AudioBuffer<float> buffer (channels, kBlock);
    juce::MidiBuffer midi;
    std::uint64_t hash = 1469598103934665603ull;

    for (int b = 0; b < kBlocks; ++b)
    {
        for (int ch = 0; ch < channels; ++ch)
            for (int n = 0; n < kBlock; ++n)
                buffer.setSample (ch, n, 0.25f * (random.nextFloat() * 2.0f - 1.0f));

        p.processBlock (buffer, midi);

        for (int ch = 0; ch < channels; ++ch)
        {
            const auto* bytes = reinterpret_cast<const unsigned char*> (buffer.getReadPointer (ch));
            for (size_t i = 0; i < sizeof (float) * (size_t) kBlock; ++i)
                hash = (hash ^ bytes[i]) * 1099511628211ull;
        }
    }

    return hash;
}

/** A normalised value well away from the parameter's default (the other end for a switch). */
float movedValue (const juce::RangedAudioParameter& parameter)
{
    const auto d = parameter.getDefaultValue();
    return d < 0.5f ? 0.8f : 0.2f;
}
} // namespace

TEST (RenderFingerprints, DISABLED_WriteEveryParameterCase)
{
    const auto* named = std::getenv ("VALDRIS_FINGERPRINTS");
    const auto path = named != nullptr ? juce::File (named)
                                       : juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                                             .getSiblingFile ("render-fingerprints.tsv");
    std::ofstream out (path.getFullPathName().toStdString());
    ASSERT_TRUE (out.good()) << path.getFullPathName();

    for (int channels : { 2, 16 })
    {
        {
            auto p = makeEverythingOn (channels);
            out << channels << "ch\t(everything on)\t" << std::hex << renderHash (*p, channels) << std::dec << "\n";
        }

        const auto probe = makeEverythingOn (channels);
        const auto& parameters = probe->getParameters();

        for (int i = 0; i < parameters.size(); ++i)
        {
            auto p = makeEverythingOn (channels);
            auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p->getParameters()[i]);
            ASSERT_NE (parameter, nullptr);
            parameter->setValueNotifyingHost (movedValue (*parameter));
            out << channels << "ch\t" << parameter->getParameterID() << "\t" << std::hex << renderHash (*p, channels) << std::dec << "\n";
        }
    }
}
} // namespace render_fingerprints_test
