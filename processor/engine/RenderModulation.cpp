// Modulation, chorus, tremolo and vibrato: the processor's side of the four oscillators
// (parameter reads once per block, rings, per-channel stages).

#include "processor/engine/RenderEngine.h"
#include "processor/ProcessorStores.h"
#include "processor/LfoShape.h"

namespace
{
// Does nothing while count and length both match, so a repeated call keeps the audio in the rings
// and their write positions. Any change of either clears all the rings, including those that were
// already there.
void kvd_sizeRings (std::vector<juce::AudioBuffer<float>>& rings, std::vector<int>& writePos,
                    int& ringLength, int count, int length)
{
    if ((int) rings.size() == count && ringLength == length)
        return;

    rings.resize ((size_t) count);

    for (auto& ring : rings)
    {
        ring.setSize (1, length);
        ring.clear();
    }

    // Positions restart together with the cleared rings: an old index could lie beyond the end of
    // a shorter ring.
    writePos.assign ((size_t) count, 0);
    ringLength = length;
}
} // namespace

//==============================================================================
double RenderEngine::tremDivisionToSeconds (int division, double bpm) noexcept
{
    // Quarter notes per choice: "1/64T" .. "1 Bar".
    static constexpr double qFactors[20] = {
        1.0 / 24.0, 1.0 / 16.0, 1.0 / 12.0, 3.0 / 32.0, 1.0 / 8.0,  // 1/64T 1/64 1/32T 1/64D 1/32
        1.0 / 6.0,  3.0 / 16.0, 1.0 / 4.0,  1.0 / 3.0,  3.0 / 8.0,  // 1/16T 1/32D 1/16 1/8T 1/16D
        1.0 / 2.0,  2.0 / 3.0,  3.0 / 4.0,  1.0,        4.0 / 3.0,  // 1/8 1/4T 1/8D 1/4 1/2T
        3.0 / 2.0,  2.0,        8.0 / 3.0,  3.0,        4.0         // 1/4D 1/2 1 BarT 1/2D 1 Bar
    };

    // A NaN or infinite tempo counts as 120, and a finite one below 1, zero and negatives
    // included, as 1, so the division below stays finite.
    const double tempo = std::isfinite (bpm) ? std::max (bpm, 1.0) : 120.0;
    // At 120 bpm a quarter note lasts 0.5 s, so division 13 (factor 1.0) gives 0.5 s and division
    // 12 (factor 0.75) gives 0.375 s. Indices outside 0 to 19 take the nearest end of the table.
    return 60.0 / tempo * qFactors[juce::jlimit (0, 19, division)];
}

void RenderEngine::prepareModulation()
{
    const auto& spec = stageSpec;
    modulation.modLfo.prepare (spec);
    // The depth starts from the mix the parameter holds now and not from a fixed value.
    modulation.modLfo.startDepthAt (readers.modulation.modMixPc());
    modulation.vibLfo.prepare (spec);
    modulation.tremLfo.prepare (spec);
    modulation.chorusLfo.prepare (spec);
}

void RenderEngine::ensureEffectRings (int numOutputChannels)
{
    const double fs = context.published.currentSampleRate.load (std::memory_order_relaxed);
    // Each ring holds 50 ms, 2400 samples at 48 kHz. The floor of 4 is also the shortest ring
    // processChorusAt accepts.
    const int length = std::max ((int) std::ceil (fs * 0.05), 4);
    const int count = std::max (numOutputChannels, 0);

    kvd_sizeRings (modulation.fxLines, modulation.fxLineWritePos, modulation.fxLineLength, count, length);
    kvd_sizeRings (modulation.chorusLines, modulation.chorusLineWritePos, modulation.chorusLineLength, count, length);
}

void RenderEngine::updateModulationBlock (double tempo)
{
    ModLfo::Settings mod;
    TremoloLfo::Settings trem;
    VibratoLfo::Settings vib;
    ChorusLfo::Settings chorus;
    readers.modulation.read (tempo, mod, trem, vib, chorus);

    // The channel counts come from the render frame, not from the tempo or parameters, and must be
    // in place before beginBlock takes the settings.
    trem.numChannels = frame.render.outCh;
    chorus.numChannels = frame.render.outCh;
    modulation.modLfo.beginBlock (mod);
    modulation.tremLfo.beginBlock (trem);
    modulation.vibLfo.beginBlock (vib);
    modulation.chorusLfo.beginBlock (chorus);
}

void RenderEngine::advanceModulation() noexcept
{
    modulation.modLfo.advance();
    modulation.vibLfo.advance();
    modulation.tremLfo.advance();
    modulation.chorusLfo.advance();
}

// Moves modulation and vibrato on by a whole run of samples, in place of that many advance()
// calls. Tremolo and chorus are not moved here, hence the assertion that both are off.
void RenderEngine::advanceModulationBy (int numSamples) noexcept
{
    // Tremolo and chorus stand still while they are off; the callers step them per sample
    // while they run.
    jassert (! modulation.tremLfo.isRunning() && ! modulation.chorusLfo.isActive());
    advanceModulationPhasesBy (modulation.modLfo, modulation.vibLfo, numSamples);
}

// Sums each oscillator's offset for this channel and both centre delays, in samples, so modulation
// and vibrato move a tap through one combined read position.
double RenderEngine::modulationReadOffset (int channel, int numOutputChannels) const noexcept
{
    return modulation.modLfo.tapOffset (channel, numOutputChannels) + modulation.vibLfo.tapOffset (channel, numOutputChannels)
         + modulation.modLfo.centreSamples() + modulation.vibLfo.centreSamples();
}

float RenderEngine::processDelayBypassEffects (int channel, int numOutputChannels, float x)
{
    // A missing or too short ring skips modulation and vibrato, but the pitch stage below still
    // runs, as it has rings of its own.
    const bool hasRing = modulation.fxLineLength >= 2 && channel >= 0 && channel < (int) modulation.fxLines.size()
                      && modulation.fxLines[(size_t) channel].getNumSamples() >= 2;

    float y = x;

    if (hasRing)
        y = modulation.modLfo.process (modulation.fxLines[(size_t) channel].getWritePointer (0), modulation.fxLines[(size_t) channel].getNumSamples(),
                                  modulation.fxLineWritePos[(size_t) channel], channel, numOutputChannels, y);

    y = processChannelPitch (channel, y);

    // Vibrato reads the ring that modLfo.process was given to write, with the same position
    // variable, so it has to come after that call within the sample.
    if (hasRing && modulation.vibLfo.isActive())
        y = modulation.vibLfo.process (modulation.fxLines[(size_t) channel].getReadPointer (0), modulation.fxLines[(size_t) channel].getNumSamples(),
                                  modulation.fxLineWritePos[(size_t) channel], channel, numOutputChannels);

    return y;
}

float RenderEngine::processChorus (int channel, int numOutputChannels, float y) noexcept
{
    if (! modulation.chorusLfo.isActive())
        return y;

    // Splits the work in two: the oscillator value is found first and then passed in, so
    // processChorusAt also serves a caller that already has that value.
    return processChorusAt (channel, y, chorusOscillator (channel, numOutputChannels, chorusWaveOfSample()));
}

float RenderEngine::tremoloGain (int channel, int numOutputChannels) const noexcept
{
    return modulation.tremLfo.process (channel, numOutputChannels);
}

int RenderEngine::chorusWaveOfSample() const noexcept
{
    return readers.modulation.chorusWave();
}

double RenderEngine::chorusOscillator (int channel, int numOutputChannels, int wave) const noexcept
{
    return modulation.chorusLfo.oscillator (channel, numOutputChannels, wave);
}

// Repeats the activity test because it can be called without processChorus. An unknown channel or
// a ring under 4 samples returns y unchanged.
float RenderEngine::processChorusAt (int channel, float y, double oscillatorValue) noexcept
{
    if (! modulation.chorusLfo.isActive() || channel < 0 || channel >= (int) modulation.chorusLines.size())
        return y;

    auto& ring = modulation.chorusLines[(size_t) channel];

    if (ring.getNumSamples() < 4)
        return y;

    return modulation.chorusLfo.process (ring.getWritePointer (0), ring.getNumSamples(),
                                           modulation.chorusLineWritePos[(size_t) channel], y, oscillatorValue);
}
