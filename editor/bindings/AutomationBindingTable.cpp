// The automation-control bindings: which on-screen control stands for which parameter IDs.
// One line per control, in table order (the host query walks the table from the front); the
// IDs of one line are added to that control in the order written.
#include "editor/PluginEditor.h"
#include "editor/sections/SectionKit.h"
#include "processor/PluginProcessor.h"

void KorvaneDelayAudioProcessorEditor::initialiseAutomationControlBindings()
{
    auto bind = [this] (juce::Component& c, std::initializer_list<const char*> ids)
    {
        for (auto* id : ids)
            bindAutomationControl (id, c);
    };

    bind (topBar.powerButton,           { "bypass_main" });
    bind (gain.inputGainKnob,           { "IN_GAIN_DB" });
    bind (gain.outputGainKnob,          { "OUT_GAIN_DB" });
    bind (mainKnobs.crossfeedKnob,      { "CROSSFEED" });
    bind (mainKnobs.mixKnob,            { "MIX" });
    bind (mainKnobs.delayTimeKnob,      { "DELAY_MS", "NOTE_DIVISION" });
    bind (mainKnobs.predelayKnob,       { "PREDELAY_MS", "PREDELAY_DIV" });
    bind (mainKnobs.feedbackKnob,       { "FEEDBACK" });
    bind (mainKnobs.decayKnob,          { "DECAY_END_DB" });
    bind (filters.lpfKnob,              { "LPF_HZ" });
    bind (filters.hpfKnob,              { "HPF_HZ" });
    for (auto& b : filters.lpfSlopeButtons)
        bind (b,                        { "LPF_SLOPE" });
    for (auto& b : filters.hpfSlopeButtons)
        bind (b,                        { "HPF_SLOPE" });
    bind (effects.modRateKnob,          { "MOD_RATE_HZ", "CHORUS_RATE_HZ" });
    bind (effects.modDepthKnob,         { "MOD_DEPTH_PC", "CHORUS_DEPTH_PC" });
    bind (pedal.pedalKnobs[0],          { "CHORUS_SPREAD_PC" });
    bind (pedal.pedalKnobs[1],          { "CHORUS_DELAY_MS" });
    bind (pedal.pedalKnobs[2],          { "CHORUS_MOD_DEPTH_PC" });
    bind (effects.tremRateKnob,         { "TREM_RATE_HZ", "TREM_DIV", "VIB_RATE_HZ", "VIB_DIV" });
    bind (effects.tremDepthKnob,        { "TREM_DEPTH_PC", "VIB_DEPTH_PC" });
    bind (tempo.bpmKnob,                { "BPM_MANUAL" });
    bind (tempo.timeModeButton,         { "TIME_MODE" });
    bind (tempo.syncToHostButton,       { "SYNC_TO_HOST" });
    bind (effects.altClockButtons[0],   { "PREDELAY_ALT_CLOCK" });
    bind (effects.altClockButtons[1],   { "TREM_ALT_CLOCK" });
    bind (effects.altClockButtons[2],   { "VIB_ALT_CLOCK" });
    bind (buttons.dryKillButton,        { "DRYKILL" });
    bind (buttons.wetKillButton,        { "WETKILL" });
    bind (effects.fxSelect1Button,      { "FXSEL1" });
    bind (effects.fxSelect2Button,      { "FXSEL2" });
    bind (meters.dynPowerButton,        { "DYN_POWER" });
    bind (meters.meterSourceButton,     { "METER_SRC" });
    bind (pgfd.pgfdGlideKnob,           { "PGFD_GLIDE" });
    bind (pgfd.pgfdPresetButton,        { "fb_gate_mode" });
    bind (pgfd.pgfdGateCountKnob,       { "PGFD_GATE_COUNT" });
    bind (pgfd.pgfdRetraceButton,       { "PGFD_RETRACE_CYCLE" });
    // Each cloud LED stands for the bus channel its speaker has in the current layout, so its
    // ID is worked out whenever the bindings are read (none while the speaker is not in it).
    for (auto& b : pgfd.pgfdCloudButtons)
        bindAutomationControlDynamic (b, [this, button = &b]
        {
            const int channel = pgfd.resolvePgfdCloudChannelForButton (button);
            return channel < 0 ? juce::String() : KorvaneDelayAudioProcessor::pgfdChannelGroupParamID (channel);
        });
    bind (dynamics.epoxyKnobs[0],       { "EPOXY_RATIO" });
    bind (dynamics.epoxyKnobs[1],       { "EPOXY_LINK_MODE" });
    bind (dynamics.epoxyKnobs[2],       { "EPOXY_ATTACK_MS" });
    bind (dynamics.epoxyKnobs[3],       { "EPOXY_RELEASE_MS", "EPOXY_AUTO_REL" });
    bind (dynamics.epoxyKnobs[4],       { "EPOXY_SC_MODE" });
    bind (dynamics.epoxyKnobs[5],       { "EPOXY_THRESH_DB" });
    bind (dynamics.epoxyKnobs[6],       { "EPOXY_MAKEUP_DB", "UMBRELLA_ENABLE" });

    auto& strip = chStrip.chStripPanel;
    bind (strip.masterPowerButton,      { "CHSTRIP_BYPASS" });
    bind (strip.gatePowerButton,        { "GATE_BYPASS" });
    bind (strip.expanderButton,         { "EXPANDER" });
    bind (strip.fastAttackButton,       { "GATE_FASTATTK" });
    bind (strip.gateRangeKnob,          { "GATE_RANGE" });
    bind (strip.gateThresholdKnob,      { "GATE_THRESHOLD" });
    bind (strip.gateReleaseKnob,        { "GATE_RELEASE" });
    bind (strip.eqPowerButton,          { "EQ_BYPASS" });
    for (int band = 1; band <= 4; ++band)
    {
        auto& knobs = editorkit::at (strip.eqBands, band - 1);
        const juce::String prefix = "EQ_B" + juce::String (band) + "_";
        bindAutomationControl (prefix + "FREQ", knobs.freqKnob);
        bindAutomationControl (prefix + "GAIN", knobs.gainKnob);
        bindAutomationControl (prefix + "Q", knobs.qKnob);
        if (band == 1)
            bind (strip.band1BellButton, { "EQ_B1_SHELF" });
        if (band == 4)
            bind (strip.band4BellButton, { "EQ_B4_SHELF" });
    }
    bind (strip.deEssPowerButton,       { "DEESS_BYPASS" });
    bind (strip.deEssFreqKnob,          { "DEESS_FREQ" });
    bind (strip.deEssAmountKnob,        { "DEESS_AMOUNT" });
    bind (strip.deEssQKnob,             { "DEESS_Q" });
    bind (strip.deEssSplitButton,       { "DEESS_SHELF" });

    auto& mx = matrix.matrixDock.panel;
    bind (mx.powerButton,               { "DELAY_BP" });
    bind (mx.pitchQualityFader,         { "PITCH_QUALITY" });
    bind (mx.jogWheel,                  { "NUM_TAPS" });
    bind (mx.repeatKnob,                { "REPEATER" });
    bind (mx.constTimeSwitch,           { "PITCH_CONST_TIME" });
    bind (mx.reverseSwitch,             { "REVERSE" });
    // The matrix knobs themselves are invisible value holders; their stickers are what the user
    // sees and handles, so the stickers carry the bindings (and the glow).
    for (int t = 0; t < 24; ++t)
    {
        bindAutomationControl ("TAP_GAIN_DB_" + juce::String (t), editorkit::at (mx.tapGainStickers, t));
        bindAutomationControl ("TAP_PITCH_SEMI_" + juce::String (t), editorkit::at (mx.tapPitchStickers, t));
    }
    for (int c = 0; c < 16; ++c)
    {
        bindAutomationControl ("CH_GAIN_DB_" + juce::String (c), editorkit::at (mx.channelGainStickers, c));
        bindAutomationControl ("CH_PITCH_SEMI_" + juce::String (c), editorkit::at (mx.channelPitchStickers, c));
    }
    for (int t = 0; t < 24; ++t)
        for (int c = 0; c < 16; ++c)
            if (auto* pad = editorkit::at (editorkit::at (mx.pads, t), c).get())
                bindAutomationControl (KorvaneDelayAudioProcessor::padParamID (t, c), *pad);
}
