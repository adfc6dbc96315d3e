// The automation-control bindings: which on-screen control stands for which parameter IDs.
// One line per control, in table order (the host query walks the table from the front); the
// IDs of one line are added to that control in the order written.
#include "editor/PluginEditor.h"
#include "editor/sections/SectionKit.h"
#include "processor/PluginProcessor.h"
#include "params/ParameterIds.h"

// Runs every binding through bindAutomationControl, which keeps one entry per control and appends
// further IDs to it, so two lines naming the same control would merge. The order of the IDs within
// a line matters twice: getControlParameterIndex falls back to the first one that resolves, and of
// two highlights with equal colour rank the earlier ID's wins.
void KorvaneDelayAudioProcessorEditor::initialiseAutomationControlBindings()
{
    // The first ID creates the control's entry and later ones are appended to it, so { delayMs,
    // noteDivision } ends as one entry with two IDs, not two entries.
    auto bind = [this] (juce::Component& c, std::initializer_list<const char*> ids)
    {
        for (auto* id : ids)
            bindAutomationControl (id, c);
    };

    bind (topBar.powerButton,           { ParameterIds::bypassMain });
    bind (gain.inputGainKnob,           { ParameterIds::inGainDb });
    bind (gain.outputGainKnob,          { ParameterIds::outGainDb });
    bind (mainKnobs.crossfeedKnob,      { ParameterIds::crossfeed });
    bind (mainKnobs.mixKnob,            { ParameterIds::mix });
    // Both IDs make this knob glow, but a host query reports one: noteDivision in musical time
    // mode, delayMs otherwise. That choice sits in getControlParameterIndex, so a new ID on a knob
    // like this may need a branch there too.
    bind (mainKnobs.delayTimeKnob,      { ParameterIds::delayMs, ParameterIds::noteDivision });
    bind (mainKnobs.predelayKnob,       { ParameterIds::predelayMs, ParameterIds::predelayDiv });
    bind (mainKnobs.feedbackKnob,       { ParameterIds::feedback });
    bind (mainKnobs.decayKnob,          { ParameterIds::decayEndDb });
    bind (filters.lpfKnob,              { ParameterIds::lpfHz });
    bind (filters.hpfKnob,              { ParameterIds::hpfHz });
    // The reverse case, several controls for one parameter: each button gets its own entry, so a
    // highlight of lpfSlope draws a halo around each of them.
    for (auto& b : filters.lpfSlopeButtons)
        bind (b,                        { ParameterIds::lpfSlope });
    for (auto& b : filters.hpfSlopeButtons)
        bind (b,                        { ParameterIds::hpfSlope });
    // The first ID of this knob and of the depth knob below is reported while
    // effects.fxSelect1Shown is false, the chorus one while it is true.
    bind (effects.modRateKnob,          { ParameterIds::modRate, ParameterIds::chorusRate });
    bind (effects.modDepthKnob,         { ParameterIds::modMixPc, ParameterIds::chorusMixPc });
    bind (pedal.pedalKnobs[0],          { ParameterIds::chorusSpreadPc });
    bind (pedal.pedalKnobs[1],          { ParameterIds::chorusDelayMs });
    bind (pedal.pedalKnobs[2],          { ParameterIds::chorusModDepthPc });
    // Four IDs on one knob: effects.fxSelect2Shown picks the trem or the vib pair, then the time
    // mode and that pair's alt clock pick Rate or Div.
    bind (effects.tremRateKnob,         { ParameterIds::tremRate, ParameterIds::tremDiv, ParameterIds::vibRate, ParameterIds::vibDiv });
    bind (effects.tremDepthKnob,        { ParameterIds::tremMixPc, ParameterIds::vibMixPc });
    bind (tempo.bpmKnob,                { ParameterIds::bpmManual });
    bind (tempo.timeModeButton,         { ParameterIds::timeMode });
    bind (tempo.syncToHostButton,       { ParameterIds::syncToHost });
    bind (effects.altClockButtons[0],   { ParameterIds::predelayAltClock });
    bind (effects.altClockButtons[1],   { ParameterIds::tremAltClock });
    bind (effects.altClockButtons[2],   { ParameterIds::vibAltClock });
    bind (buttons.dryKillButton,        { ParameterIds::drykill });
    bind (buttons.wetKillButton,        { ParameterIds::wetkill });
    bind (effects.fxSelect1Button,      { ParameterIds::fxsel1 });
    bind (effects.fxSelect2Button,      { ParameterIds::fxsel2 });
    bind (meters.dynPowerButton,        { ParameterIds::dynPower });
    bind (meters.meterSourceButton,     { ParameterIds::meterSrc });
    bind (pgfd.pgfdGlideKnob,           { ParameterIds::pgfdGlide });
    bind (pgfd.pgfdPresetButton,        { ParameterIds::fbGateMode });
    bind (pgfd.pgfdGateCountKnob,       { ParameterIds::pgfdGateCount });
    bind (pgfd.pgfdRetraceButton,       { ParameterIds::pgfdRetraceCycle });
    // Each cloud LED stands for the bus channel its speaker has in the current layout, so its
    // ID is worked out whenever the bindings are read (none while the speaker is not in it).
    for (auto& b : pgfd.pgfdCloudButtons)
        bindAutomationControlDynamic (b, [this, button = &b]
        {
            // The lambda keeps the button's address, so the buttons must stay where they are in
            // their container for as long as the binding can be read.
            const int channel = pgfd.resolvePgfdCloudChannelForButton (button);
            // A negative channel gives an empty ID, which parameterIdsForBinding leaves out, so
            // the LED then neither glows nor answers a host query.
            return channel < 0 ? juce::String() : KorvaneDelayAudioProcessor::pgfdChannelGroupParamID (channel);
        });
    bind (dynamics.epoxyKnobs[0],       { ParameterIds::epoxyRatio });
    bind (dynamics.epoxyKnobs[1],       { ParameterIds::epoxyLinkMode });
    bind (dynamics.epoxyKnobs[2],       { ParameterIds::epoxyAttackMs });
    // No mode decides between these two IDs, so a host query reports epoxyReleaseMs whenever it
    // resolves, while a highlight of either lights the knob. The makeup knob below works the same
    // way.
    bind (dynamics.epoxyKnobs[3],       { ParameterIds::epoxyReleaseMs, ParameterIds::epoxyAutoRel });
    bind (dynamics.epoxyKnobs[4],       { ParameterIds::epoxyScMode });
    bind (dynamics.epoxyKnobs[5],       { ParameterIds::epoxyThreshDb });
    bind (dynamics.epoxyKnobs[6],       { ParameterIds::epoxyMakeupDb, ParameterIds::umbrellaEnable });

    auto& strip = chStrip.chStripPanel;
    bind (strip.masterPowerButton,      { ParameterIds::chstripBypass });
    bind (strip.gatePowerButton,        { ParameterIds::gateBypass });
    bind (strip.expanderButton,         { ParameterIds::expander });
    bind (strip.fastAttackButton,       { ParameterIds::gateFastattk });
    bind (strip.gateRangeKnob,          { ParameterIds::gateRange });
    bind (strip.gateThresholdKnob,      { ParameterIds::gateThreshold });
    bind (strip.gateReleaseKnob,        { ParameterIds::gateRelease });
    bind (strip.eqPowerButton,          { ParameterIds::eqBypass });
    // The IDs count bands from 1 and the array from 0: band 3 binds "EQ_B3_FREQ" to the knobs at
    // index 2.
    for (int band = 1; band <= 4; ++band)
    {
        auto& knobs = editorkit::at (strip.eqBands, band - 1);
        // These IDs are spelled out here instead of coming from ParameterIds. Binding does not
        // check that an ID exists; one that names no parameter gets index -1 later and is silently
        // skipped, so the spelling must match exactly.
        const juce::String prefix = "EQ_B" + juce::String (band) + "_";
        bindAutomationControl (prefix + "FREQ", knobs.freqKnob);
        bindAutomationControl (prefix + "GAIN", knobs.gainKnob);
        bindAutomationControl (prefix + "Q", knobs.qKnob);
        // The bell switches exist for the outer bands only, so bands 2 and 3 bind just their three
        // knobs.
        if (band == 1)
            bind (strip.band1BellButton, { ParameterIds::eqB1Bell });
        if (band == 4)
            bind (strip.band4BellButton, { ParameterIds::eqB4Bell });
    }
    bind (strip.deEssPowerButton,       { ParameterIds::deessBypass });
    bind (strip.deEssFreqKnob,          { ParameterIds::deessFreq });
    bind (strip.deEssAmountKnob,        { ParameterIds::deessAmount });
    bind (strip.deEssQKnob,             { ParameterIds::deessQ });
    bind (strip.deEssSplitButton,       { ParameterIds::deessShelf });

    auto& mx = matrix.matrixDock.panel;
    bind (mx.powerButton,               { ParameterIds::delayBp });
    bind (mx.pitchQualityFader,         { ParameterIds::pitchQuality });
    bind (mx.jogWheel,                  { ParameterIds::numTaps });
    bind (mx.repeatKnob,                { ParameterIds::repeater });
    bind (mx.constTimeSwitch,           { ParameterIds::pitchConstTime });
    bind (mx.reverseSwitch,             { ParameterIds::reverse });
    // The matrix knobs themselves are invisible value holders; their stickers are what the user
    // sees and handles, so the stickers carry the bindings (and the glow).
    for (int t = 0; t < 24; ++t)
    {
        // Gain and pitch have separate stickers, so each tap gives two entries and each can glow
        // on its own.
        bindAutomationControl (ParameterIds::tapGainDb (t), editorkit::at (mx.tapGainStickers, t));
        bindAutomationControl (ParameterIds::tapPitchSemi (t), editorkit::at (mx.tapPitchStickers, t));
    }
    for (int c = 0; c < 16; ++c)
    {
        bindAutomationControl (ParameterIds::chGainDb (c), editorkit::at (mx.channelGainStickers, c));
        bindAutomationControl (ParameterIds::chPitchSemi (c), editorkit::at (mx.channelPitchStickers, c));
    }
    // Up to 24 x 16 = 384 entries. The pads are held by pointer and a null one is skipped. Each
    // call scans the list built so far, so these come last, behind the controls that a
    // front-to-back search should reach first.
    for (int t = 0; t < 24; ++t)
        for (int c = 0; c < 16; ++c)
            if (auto* pad = editorkit::at (editorkit::at (mx.pads, t), c).get())
                bindAutomationControl (ParameterIds::padOn (t, c), *pad);
}
