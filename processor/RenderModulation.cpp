// Modulation, chorus, tremolo and vibrato: the processor's side of the four oscillators
// (parameter reads once per block, rings, per-channel stages).

#include "processor/PluginProcessor.h"
#include "processor/LfoShape.h"
#include "processor/ParameterReads.h"
#include "processor/ParameterIds.h"

using ParameterReads::indexOr;
using ParameterReads::loadOr;

namespace
{
// Gives each channel a one-channel ring of the same length. A change of count or length clears
// every ring, the ones already there included; since it also allocates, it belongs in preparation
// and not in a running block.
void kvd_sizeRings (std::vector<juce::AudioBuffer<float>>& rings, std::vector<int>& writePos,
                    int& ringLength, int count, int length)
{
    // Unchanged sizes leave the audio in the rings and the write positions alone, so repeated
    // calls cost nothing and cut no effect short.
    if ((int) rings.size() == count && ringLength == length)
        return;

    rings.resize ((size_t) count);

    for (auto& ring : rings)
    {
        ring.setSize (1, length);
        ring.clear();
    }

    // All positions restart at 0 together with the cleared rings; a position kept from a longer
    // ring could lie past the end of a shorter one.
    writePos.assign ((size_t) count, 0);
    ringLength = length;
}
} // namespace

// Looks each parameter up by its ID once and keeps the pointer, so the block code reads values
// without a string search. The pointers belong to the parameter state, which must outlive this
// object; an ID the state does not know gives a null pointer.
KorvaneDelayAudioProcessor::ModulationParameters::ModulationParameters (juce::AudioProcessorValueTreeState& state)
{
    auto raw = [&state] (const char* id) { return state.getRawParameterValue (id); };

    modMix = raw (ParameterIds::modDepthPc);
    modDepth = raw (ParameterIds::modFxDepthPc);
    modSpread = raw (ParameterIds::modSpreadPc);
    modCentre = raw (ParameterIds::modCentreDelayMs);
    modWave = raw (ParameterIds::modWave);
    modRate = raw (ParameterIds::modRateHz);

    tremMix = raw (ParameterIds::tremDepthPc);
    tremDepth = raw (ParameterIds::tremFxDepthPc);
    tremSpread = raw (ParameterIds::tremSpreadPc);
    tremFloor = raw (ParameterIds::tremFloorPc);
    tremWave = raw (ParameterIds::tremWave);
    tremRate = raw (ParameterIds::tremRateHz);
    tremDiv = raw (ParameterIds::tremDiv);
    tremAlt = raw (ParameterIds::tremAltClock);

    vibMix = raw (ParameterIds::vibDepthPc);
    vibDepth = raw (ParameterIds::vibFxDepthPc);
    vibSpread = raw (ParameterIds::vibSpreadPc);
    vibCentre = raw (ParameterIds::vibCentreDelayMs);
    vibWave = raw (ParameterIds::vibWave);
    vibRate = raw (ParameterIds::vibRateHz);
    vibDiv = raw (ParameterIds::vibDiv);
    vibAlt = raw (ParameterIds::vibAltClock);

    chorusMix = raw (ParameterIds::chorusDepthPc);
    chorusRate = raw (ParameterIds::chorusRateHz);
    chorusDepth = raw (ParameterIds::chorusModDepthPc);
    chorusSpread = raw (ParameterIds::chorusSpreadPc);
    chorusDelay = raw (ParameterIds::chorusDelayMs);
    chorusWave = raw (ParameterIds::chorusWave);

    // One time mode serves both tremolo and vibrato; updateModulationBlock combines it with each
    // one's ALT switch.
    timeMode = raw (ParameterIds::timeMode);
}

//==============================================================================
double KorvaneDelayAudioProcessor::tremDivisionToSeconds (int division, double bpm) noexcept
{
    // Quarter notes per choice: "1/64T" .. "1 Bar".
    static constexpr double qFactors[20] = {
        1.0 / 24.0, 1.0 / 16.0, 1.0 / 12.0, 3.0 / 32.0, 1.0 / 8.0,  // 1/64T 1/64 1/32T 1/64D 1/32
        1.0 / 6.0,  3.0 / 16.0, 1.0 / 4.0,  1.0 / 3.0,  3.0 / 8.0,  // 1/16T 1/32D 1/16 1/8T 1/16D
        1.0 / 2.0,  2.0 / 3.0,  3.0 / 4.0,  1.0,        4.0 / 3.0,  // 1/8 1/4T 1/8D 1/4 1/2T
        3.0 / 2.0,  2.0,        8.0 / 3.0,  3.0,        4.0         // 1/4D 1/2 1 BarT 1/2D 1 Bar
    };

    // A tempo that is not finite becomes 120, and anything below 1, zero and negatives included,
    // becomes 1, so the division below cannot blow up.
    const double tempo = std::isfinite (bpm) ? std::max (bpm, 1.0) : 120.0;
    // Seconds per quarter note times the quarters of the choice: at 120 BPM index 12 (1/8D) gives
    // 0.5 * 0.75 = 0.375 s. An index outside the table takes the nearest end, so 25 reads as 19,
    // one bar, 2 s at that tempo.
    return 60.0 / tempo * qFactors[juce::jlimit (0, 19, division)];
}

// Needs currentSampleRate to be stored first. The mix goes in as well, so the oscillator is
// prepared with the parameter's present value. The other three oscillators get the sample rate in
// updateModulationBlock.
void KorvaneDelayAudioProcessor::prepareModulation()
{
    modulation.modLfo.prepare (published.currentSampleRate.load (std::memory_order_relaxed), (double) loadOr (params.modulationParams.modMix, 0.0f));
}

void KorvaneDelayAudioProcessor::ensureEffectRings (int numOutputChannels)
{
    const double fs = published.currentSampleRate.load (std::memory_order_relaxed);
    // 50 ms of audio: 2400 samples at 48 kHz. The floor of 4 matches the shortest ring
    // processChorusAt accepts.
    const int length = std::max ((int) std::ceil (fs * 0.05), 4);
    const int count = std::max (numOutputChannels, 0);

    // Modulation and vibrato share the fxLines rings in processDelayBypassEffects; the chorus has
    // its own set, so its writes do not disturb theirs.
    kvd_sizeRings (modulation.fxLines, modulation.fxLineWritePos, modulation.fxLineLength, count, length);
    kvd_sizeRings (modulation.chorusLines, modulation.chorusLineWritePos, modulation.chorusLineLength, count, length);
}

// Runs once per block, before the oscillators are stepped through it. The tempo reaches only
// tremolo and vibrato, through their note divisions; modulation and chorus run on their rate
// alone.
void KorvaneDelayAudioProcessor::updateModulationBlock (double tempo)
{
    const auto& p = params.modulationParams;
    const double fs = published.currentSampleRate.load (std::memory_order_relaxed);
    const bool musicalTime = indexOr (p.timeMode, 1, 0) != 0;

    ModLfo::Settings mod;
    mod.mixPc = (double) loadOr (p.modMix, 0.0f);
    mod.depthPc = (double) loadOr (p.modDepth, 100.0f);
    mod.spreadPc = (double) loadOr (p.modSpread, 0.0f);
    mod.centreMs = (double) loadOr (p.modCentre, 0.0f);
    mod.rate = (double) loadOr (p.modRate, 0.36f);
    mod.wave = indexOr (p.modWave, 1, 0);
    modulation.modLfo.beginBlock (mod, fs);

    TremoloLfo::Settings trem;
    trem.mixPc = (double) loadOr (p.tremMix, 0.0f);
    trem.depthPc = (double) loadOr (p.tremDepth, 100.0f);
    trem.spreadPc = (double) loadOr (p.tremSpread, 0.0f);
    trem.floorPc = (double) loadOr (p.tremFloor, 0.0f);
    trem.rate = (double) loadOr (p.tremRate, 0.925062f);
    trem.wave = indexOr (p.tremWave, 1, 0);
    trem.musical = musicalTime != ((double) loadOr (p.tremAlt, 0.0f) > 0.5);   // the ALT clock picks the other time base
    // Filled in whether or not the musical time base is chosen; rate and period both go over, with
    // the musical flag beside them. The limit of 19 is the last index of the division table.
    trem.periodSeconds = tremDivisionToSeconds (indexOr (p.tremDiv, 19, 0), tempo);
    modulation.tremLfo.beginBlock (trem, fs, frame.render.outCh);

    VibratoLfo::Settings vib;
    vib.mixPc = (double) loadOr (p.vibMix, 0.0f);
    vib.depthPc = (double) loadOr (p.vibDepth, 100.0f);
    vib.spreadPc = (double) loadOr (p.vibSpread, 0.0f);
    vib.centreMs = (double) loadOr (p.vibCentre, 0.0f);
    vib.rate = (double) loadOr (p.vibRate, 0.925062f);
    vib.wave = indexOr (p.vibWave, 1, 0);
    // Same flip as for the tremolo but with the vibrato's own switch, so the two can run on
    // different time bases: in musical time mode with only this ALT on, the vibrato runs free
    // while the tremolo follows the tempo.
    vib.musical = musicalTime != ((double) loadOr (p.vibAlt, 0.0f) > 0.5);
    vib.periodSeconds = tremDivisionToSeconds (indexOr (p.vibDiv, 19, 0), tempo);
    modulation.vibLfo.beginBlock (vib, fs);

    // The wave is not among these settings: chorusWaveOfSample reads it and it is passed to the
    // oscillator with each call.
    ChorusLfo::Settings chorus;
    chorus.mixPc = (double) loadOr (p.chorusMix, 0.0f);
    chorus.rate = (double) loadOr (p.chorusRate, 0.5f);
    chorus.depthPc = (double) loadOr (p.chorusDepth, 100.0f);
    chorus.spreadPc = (double) loadOr (p.chorusSpread, 100.0f);
    chorus.delayMs = (double) loadOr (p.chorusDelay, 15.0f);
    modulation.chorusLfo.beginBlock (chorus, fs, frame.render.outCh);
}

// Moves all four oscillators by one sample. Call it once per sample, not per channel, as the
// channels share the phases.
void KorvaneDelayAudioProcessor::advanceModulation() noexcept
{
    modulation.modLfo.advance();
    modulation.vibLfo.advance();
    modulation.tremLfo.advance();
    modulation.chorusLfo.advance();
}

void KorvaneDelayAudioProcessor::advanceModulationBy (int numSamples) noexcept
{
    // Tremolo and chorus stand still while they are off; the callers step them per sample
    // while they run.
    jassert (! modulation.tremLfo.isRunning() && ! modulation.chorusLfo.isActive());
    auto& mod = modulation.modLfo;
    auto& vib = modulation.vibLfo;

    // The joint step is handed only the phases and increments of the two oscillators, so it is
    // used only once the modulation depth has stopped moving. Until then each oscillator advances
    // through its own advanceBy.
    if (mod.depthSettled())
    {
        LfoShape::stepPhasesBy (mod.phase, mod.phaseInc, vib.phase, vib.phaseInc, numSamples);
        return;
    }

    mod.advanceBy (numSamples);
    vib.advanceBy (numSamples);
}

// Adds the moving offsets of modulation and vibrato, which depend on the channel, to their centre
// delays, which do not.
double KorvaneDelayAudioProcessor::modulationReadOffset (int channel, int numOutputChannels) const noexcept
{
    return modulation.modLfo.tapOffset (channel, numOutputChannels) + modulation.vibLfo.tapOffset (channel, numOutputChannels)
         + modulation.modLfo.centreSamples() + modulation.vibLfo.centreSamples();
}

float KorvaneDelayAudioProcessor::processDelayBypassEffects (int channel, int numOutputChannels, float x)
{
    // False for a channel outside the sized rings, or before ensureEffectRings has run. Modulation
    // and vibrato are then skipped, while the pitch stage still runs.
    const bool hasRing = modulation.fxLineLength >= 2 && channel >= 0 && channel < (int) modulation.fxLines.size()
                      && modulation.fxLines[(size_t) channel].getNumSamples() >= 2;

    float y = x;

    // Called without asking whether modulation is active: this is the stage that gets the shared
    // ring writable, while vibrato only reads from it and so has to come later.
    if (hasRing)
        y = modulation.modLfo.processBypass (modulation.fxLines[(size_t) channel].getWritePointer (0), modulation.fxLines[(size_t) channel].getNumSamples(),
                                  modulation.fxLineWritePos[(size_t) channel], channel, numOutputChannels, y);

    y = processChannelPitch (channel, y);

    if (hasRing && modulation.vibLfo.isActive())
        y = modulation.vibLfo.processBypass (modulation.fxLines[(size_t) channel].getReadPointer (0), modulation.fxLines[(size_t) channel].getNumSamples(),
                                  modulation.fxLineWritePos[(size_t) channel], channel, numOutputChannels);

    return y;
}

// Shorthand for one channel: reads the wave, evaluates the oscillator and applies the chorus. The
// early return saves the first two steps while the chorus is off.
float KorvaneDelayAudioProcessor::processChorus (int channel, int numOutputChannels, float y) noexcept
{
    if (! modulation.chorusLfo.isActive())
        return y;

    return processChorusAt (channel, y, chorusOscillator (channel, numOutputChannels, chorusWaveOfSample()));
}

// Reads the gain without moving the oscillator; advanceModulation does that.
float KorvaneDelayAudioProcessor::tremoloGain (int channel, int numOutputChannels) const noexcept
{
    return modulation.tremLfo.gain (channel, numOutputChannels);
}

int KorvaneDelayAudioProcessor::chorusWaveOfSample() const noexcept
{
    // Read from the parameter itself and not from the block's settings, so a new wave can take
    // effect in the middle of a block.
    return indexOr (params.modulationParams.chorusWave, 1, 0);
}

// Takes the wave as an argument, so a caller can read it once and use it for several channels of
// the same sample.
double KorvaneDelayAudioProcessor::chorusOscillator (int channel, int numOutputChannels, int wave) const noexcept
{
    return modulation.chorusLfo.oscillator (channel, numOutputChannels, wave);
}

float KorvaneDelayAudioProcessor::processChorusAt (int channel, float y, double oscillatorValue) noexcept
{
    // Tested again here because this method can be called directly with an oscillator value,
    // without going through processChorus. On each early return the input passes unchanged and the
    // channel's ring and write position stay as they were.
    if (! modulation.chorusLfo.isActive() || channel < 0 || channel >= (int) modulation.chorusLines.size())
        return y;

    auto& ring = modulation.chorusLines[(size_t) channel];

    if (ring.getNumSamples() < 4)
        return y;

    return modulation.chorusLfo.processAt (ring.getWritePointer (0), ring.getNumSamples(),
                                           modulation.chorusLineWritePos[(size_t) channel], y, oscillatorValue);
}
