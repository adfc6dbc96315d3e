// The whole automation table of a real editor, the cloud LEDs' run-time IDs, the matrix panel's
// controls under host highlighting, and the value read-out registry of the finished editor.

#include "editor/AutomationFixture.h"
#include "support/Snapshots.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>
#include <set>

namespace automation_table_test
{

using testing_support::findParam;
using testing_support::pumpPostedMessages;

namespace
{
using Editor = KorvaneDelayAudioProcessorEditor;
using Info = juce::AudioProcessorEditor::ParameterControlHighlightInfo;

// Opens a real editor and plays the host's side against it: parameters move, controls are lit by
// parameter index, and the tests read back what the editor shows. The fixture opens nothing by
// itself, so a test calls open() before it touches the editor, and openDock() as well where matrix
// controls must be laid out. Moved parameters reach the knobs through the editor's timer callback,
// which the tests call by hand instead of waiting. A failed assertion inside a helper returns from
// that helper alone, so the calling test runs on.
struct AutomationTable : AutomationEditorFixture
{
    void open (juce::AudioChannelSet set = juce::AudioChannelSet::stereo()) { openEditor (set); }

    // Changes the buses of the running processor and leaves the open editor alone, so a test can
    // see whether existing controls follow the new channels.
    void setLayout (juce::AudioChannelSet set) { ASSERT_TRUE (testing_support::setMainLayout (*processor, set)); }

    /** A host touching a parameter: it opens a gesture on the parameter object, lights the
        control with the parameter's own index, moves it and closes the gesture. */
    void hostTouches (const juce::String& id, float realValue, juce::Colour colour)
    {
        auto* p = findParam (*processor, id);
        // The rest of the helper works through p, so an ID that names no parameter has to stop it
        // here.
        ASSERT_NE (p, nullptr);
        p->beginChangeGesture();
        // The highlight arrives inside the gesture and before the value moves. The helper sends no
        // matching switch-off, so the control stays lit after the gesture has ended; a test that
        // wants it dark sends a second highlight with false.
        editor->setControlHighlight (Info { p->getParameterIndex(), true, colour });
        // setValueNotifyingHost takes a position from 0 to 1, so a real value such as -30 dB first
        // goes through the parameter's own range.
        p->setValueNotifyingHost (p->convertTo0to1 (realValue));
        p->endChangeGesture();
    }

    /** The spring button opens the dock as a user would; the animation runs to its end. */
    void openDock()
    {
        editor->matrix.throwLever();
        testing_support::settleDock (*editor);
        ASSERT_TRUE (editor->matrix.matrixDock.isVisible());
        // A component can be visible at height 0, so the height is checked too. Comparing bounds
        // and painting glows means nothing before the panel has been laid out.
        ASSERT_GT (editor->matrix.matrixDock.getHeight(), 0);
    }

    /** Pixels of `after` that turned clearly red compared with `before`. */
    static int reddened (const juce::Image& before, const juce::Image& after)
    {
        // Both pictures must show the same area at the same scale, because pixels are compared by
        // position and the loop takes its size from the second one.
        int n = 0;
        for (int y = 0; y < after.getHeight(); ++y)
            for (int x = 0; x < after.getWidth(); ++x)
            {
                const auto a = before.getPixelAt (x, y), b = after.getPixelAt (x, y);
                // A pixel counts when red leads green by more than 100 afterwards and did not
                // before. Going from (80, 80, 80) to (220, 60, 60) gives a lead of 160 and counts;
                // a pixel that was (220, 60, 60) all along does not. Blue plays no part. The
                // channels widen to int, so adding 100 cannot wrap.
                n += (b.getRed() > b.getGreen() + 100 && a.getRed() <= a.getGreen() + 100) ? 1 : 0;
            }
        return n;
    }
};

//==============================================================================
// The table, line by line in the order the host query walks it. A cloud LED carries no fixed ID.
TEST_F (AutomationTable, EveryBindingInOrderWithItsIds)
{
    open();
    auto& e = *editor;
    struct Row { juce::Component* control; juce::StringArray ids; };
    std::vector<Row> rows;
    // Rows keep the address of the control, not a copy, because the table is later compared by
    // identity. The pointers hold as long as the editor stays open.
    auto row = [&rows] (juce::Component& c, juce::StringArray ids) { rows.push_back ({ &c, std::move (ids) }); };

    row (e.topBar.powerButton,           { ParameterIds::bypassMain });
    row (e.gain.inputGainKnob,           { ParameterIds::inGainDb });
    row (e.gain.outputGainKnob,          { ParameterIds::outGainDb });
    row (e.mainKnobs.crossfeedKnob,      { ParameterIds::crossfeed });
    row (e.mainKnobs.mixKnob,            { ParameterIds::mix });
    // A control that edits several parameters lists them in one row. String arrays compare element
    // by element, so the order of the IDs within a row is checked as well as their presence.
    row (e.mainKnobs.delayTimeKnob,      { ParameterIds::delayMs, ParameterIds::noteDivision });
    row (e.mainKnobs.predelayKnob,       { ParameterIds::predelayMs, ParameterIds::predelayDiv });
    row (e.mainKnobs.feedbackKnob,       { ParameterIds::feedback });
    row (e.mainKnobs.decayKnob,          { ParameterIds::decayEndDb });
    row (e.filters.lpfKnob,              { ParameterIds::lpfHz });
    row (e.filters.hpfKnob,              { ParameterIds::hpfHz });
    // The buttons of a slope group share one parameter, so several controls in a row carry the
    // same ID. A control may appear once in the table; an ID may repeat.
    for (auto& b : e.filters.lpfSlopeButtons) row (b, { ParameterIds::lpfSlope });
    for (auto& b : e.filters.hpfSlopeButtons) row (b, { ParameterIds::hpfSlope });
    row (e.effects.modRateKnob,          { ParameterIds::modRate, ParameterIds::chorusRate });
    row (e.effects.modDepthKnob,         { ParameterIds::modMixPc, ParameterIds::chorusMixPc });
    row (e.pedal.pedalKnobs[0],          { ParameterIds::chorusSpreadPc });
    row (e.pedal.pedalKnobs[1],          { ParameterIds::chorusDelayMs });
    row (e.pedal.pedalKnobs[2],          { ParameterIds::chorusModDepthPc });
    row (e.effects.tremRateKnob,         { ParameterIds::tremRate, ParameterIds::tremDiv, ParameterIds::vibRate, ParameterIds::vibDiv });
    row (e.effects.tremDepthKnob,        { ParameterIds::tremMixPc, ParameterIds::vibMixPc });
    row (e.tempo.bpmKnob,                { ParameterIds::bpmManual });
    row (e.tempo.timeModeButton,         { ParameterIds::timeMode });
    row (e.tempo.syncToHostButton,       { ParameterIds::syncToHost });
    row (e.effects.altClockButtons[0],   { ParameterIds::predelayAltClock });
    row (e.effects.altClockButtons[1],   { ParameterIds::tremAltClock });
    row (e.effects.altClockButtons[2],   { ParameterIds::vibAltClock });
    row (e.buttons.dryKillButton,        { ParameterIds::drykill });
    row (e.buttons.wetKillButton,        { ParameterIds::wetkill });
    row (e.effects.fxSelect1Button,      { ParameterIds::fxsel1 });
    row (e.effects.fxSelect2Button,      { ParameterIds::fxsel2 });
    row (e.meters.dynPowerButton,        { ParameterIds::dynPower });
    row (e.meters.meterSourceButton,     { ParameterIds::meterSrc });
    row (e.pgfd.pgfdGlideKnob,           { ParameterIds::pgfdGlide });
    row (e.pgfd.pgfdPresetButton,        { ParameterIds::fbGateMode });
    row (e.pgfd.pgfdGateCountKnob,       { ParameterIds::pgfdGateCount });
    row (e.pgfd.pgfdRetraceButton,       { ParameterIds::pgfdRetraceCycle });
    // An empty list is the expected fixed part here. What an LED edits is worked out when it is
    // asked for, from the current bus layout.
    for (auto& b : e.pgfd.pgfdCloudButtons) row (b, {});
    row (e.dynamics.epoxyKnobs[0],       { ParameterIds::epoxyRatio });
    row (e.dynamics.epoxyKnobs[1],       { ParameterIds::epoxyLinkMode });
    row (e.dynamics.epoxyKnobs[2],       { ParameterIds::epoxyAttackMs });
    row (e.dynamics.epoxyKnobs[3],       { ParameterIds::epoxyReleaseMs, ParameterIds::epoxyAutoRel });
    row (e.dynamics.epoxyKnobs[4],       { ParameterIds::epoxyScMode });
    row (e.dynamics.epoxyKnobs[5],       { ParameterIds::epoxyThreshDb });
    row (e.dynamics.epoxyKnobs[6],       { ParameterIds::epoxyMakeupDb, ParameterIds::umbrellaEnable });
    auto& s = e.chStrip.chStripPanel;
    row (s.masterPowerButton,            { ParameterIds::chstripBypass });
    row (s.gatePowerButton,              { ParameterIds::gateBypass });
    row (s.expanderButton,               { ParameterIds::expander });
    row (s.fastAttackButton,             { ParameterIds::gateFastattk });
    row (s.gateRangeKnob,                { ParameterIds::gateRange });
    row (s.gateThresholdKnob,            { ParameterIds::gateThreshold });
    row (s.gateReleaseKnob,              { ParameterIds::gateRelease });
    row (s.eqPowerButton,                { ParameterIds::eqBypass });
    row (s.eqBands[0].freqKnob,          { ParameterIds::eqB1Freq });
    row (s.eqBands[0].gainKnob,          { ParameterIds::eqB1Gain });
    row (s.eqBands[0].qKnob,             { ParameterIds::eqB1Q });
    row (s.band1BellButton,              { ParameterIds::eqB1Bell });
    // The first and last bands have a bell button and are therefore partly written out: band 1
    // stands above the loop with its button, and band 4's button follows the loop. Moving either
    // would shift the rows after it.
    for (int b = 1; b < 4; ++b)
    {
        // The array index starts at 0 and the ID at 1, so b = 1 gives "EQ_B2_" and its knobs
        // EQ_B2_FREQ, EQ_B2_GAIN and EQ_B2_Q. The index lookup further down catches a misspelt
        // one.
        const juce::String band = "EQ_B" + juce::String (b + 1) + "_";
        row (s.eqBands[(size_t) b].freqKnob, { band + "FREQ" });
        row (s.eqBands[(size_t) b].gainKnob, { band + "GAIN" });
        row (s.eqBands[(size_t) b].qKnob,    { band + "Q" });
    }
    row (s.band4BellButton,              { ParameterIds::eqB4Bell });
    row (s.deEssPowerButton,             { ParameterIds::deessBypass });
    row (s.deEssFreqKnob,                { ParameterIds::deessFreq });
    row (s.deEssAmountKnob,              { ParameterIds::deessAmount });
    row (s.deEssQKnob,                   { ParameterIds::deessQ });
    row (s.deEssSplitButton,             { ParameterIds::deessShelf });
    auto& m = e.matrix.matrixDock.panel;
    row (m.powerButton,                  { ParameterIds::delayBp });
    row (m.pitchQualityFader,            { ParameterIds::pitchQuality });
    row (m.jogWheel,                     { ParameterIds::numTaps });
    row (m.repeatKnob,                   { ParameterIds::repeater });
    row (m.constTimeSwitch,              { ParameterIds::pitchConstTime });
    row (m.reverseSwitch,                { ParameterIds::reverse });
    // Gain and pitch alternate tap by tap; they are not two blocks of 24. The channel loop below
    // interleaves in the same way.
    for (int t = 0; t < 24; ++t)
    {
        row (m.tapGainStickers[(size_t) t],  { ParameterIds::tapGainDb (t) });
        row (m.tapPitchStickers[(size_t) t], { ParameterIds::tapPitchSemi (t) });
    }
    for (int c = 0; c < 16; ++c)
    {
        row (m.channelGainStickers[(size_t) c],  { ParameterIds::chGainDb (c) });
        row (m.channelPitchStickers[(size_t) c], { ParameterIds::chPitchSemi (c) });
    }
    // The rows before the pads add up as 44 ahead of the cloud LEDs, 16 LEDs, 7 dynamics knobs, 27
    // strip controls, 6 single matrix controls, 48 tap stickers and 32 channel stickers. Checking
    // here separates a miscount above from one in the pad grid.
    ASSERT_EQ (rows.size(), 180u);
    // Taps form the outer loop, so pad (t, c) sits at 180 + 16 * t + c; pad (3, 12), for instance,
    // is binding 240. The grid adds 24 * 16 = 384 rows, which makes 564.
    for (int t = 0; t < 24; ++t)
        for (int c = 0; c < 16; ++c)
            row (*m.pads[(size_t) t][(size_t) c], { ParameterIds::padOn (t, c) });

    const auto& table = e.automationControlBindings;
    // This has to be fatal: the loop below indexes the table with the row number and would run
    // past the end of a shorter one.
    ASSERT_EQ (table.size(), 564u);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE ("binding " + juce::String ((int) i) + " " + rows[i].ids.joinIntoString (","));
        // Comparing addresses ties the binding to this very control, so two controls of the same
        // kind in swapped places are noticed.
        EXPECT_EQ (table[i]->component.get(), rows[i].control);
        EXPECT_EQ (table[i]->parameterIds, rows[i].ids);
        for (auto& id : rows[i].ids)
            EXPECT_GE (index (id), 0) << id;   // every ID names a parameter
    }

    // Exactly the cloud LEDs carry a run-time ID; no control is bound twice.
    std::set<juce::Component*> controls;
    for (size_t i = 0; i < table.size(); ++i)
    {
        // Entries 44 to 59 are the sixteen LEDs. The function object converts to true when it
        // holds something, so the test also fails if a fixed control gains a run-time ID.
        EXPECT_EQ ((bool) table[i]->dynamicParameterId, i >= 44 && i < 60) << i;
        // insert() reports false for an address already in the set, which is how a second binding
        // for the same control shows up.
        EXPECT_TRUE (controls.insert (table[i]->component.get()).second) << i;
    }
}

//==============================================================================
// Cloud LED i stands for a bus channel or for nothing; its ID follows the layout while open.
TEST_F (AutomationTable, CloudLedsFollowTheBusLayout)
{
    open();
    auto& cloud = editor->pgfd.pgfdCloudButtons;
    // Resolves the binding at the moment of the call, so the same lambda gives new answers after a
    // layout change. One ID comes back as itself and no ID as an empty string.
    auto idOf = [&] (int i) { return editor->parameterIdsForBinding (*bindingOf (cloud[(size_t) i])).joinIntoString (","); };

    // Stereo: L and R only.
    EXPECT_EQ (idOf (0), ParameterIds::pgfdChGroup (0));
    EXPECT_EQ (idOf (1), ParameterIds::pgfdChGroup (1));
    for (int i = 2; i < 16; ++i)
    {
        EXPECT_EQ (idOf (i), "") << i;
        // An LED without a channel must answer the host with -1, the value for a control that has
        // no parameter.
        EXPECT_EQ (editor->getControlParameterIndex (cloud[(size_t) i]), -1) << i;
    }
    EXPECT_EQ (editor->getControlParameterIndex (cloud[1]), index (ParameterIds::pgfdChGroup (1)));

    // 7.1.4 with the editor open: LTF is bus channel 6, LRS channel 10, LTM has none.
    setLayout (juce::AudioChannelSet::create7point1point4());
    // The LED number is a fixed place in the cloud and the group number is a bus channel, and the
    // two need not agree. LED 3 happens to match channel 3, while LEDs 6 and 10 cross over to
    // channels 10 and 6.
    EXPECT_EQ (idOf (3), ParameterIds::pgfdChGroup (3));
    EXPECT_EQ (idOf (6), ParameterIds::pgfdChGroup (10));
    EXPECT_EQ (idOf (10), ParameterIds::pgfdChGroup (6));
    EXPECT_EQ (idOf (12), "");
    // The host's query has to use the new mapping too, not an index remembered from stereo.
    EXPECT_EQ (editor->getControlParameterIndex (cloud[10]), index (ParameterIds::pgfdChGroup (6)));

    // The host lights channel 7's group: the LTF LED glows, the LED that used to be channel 7 does not.
    editor->setControlHighlight (Info { index (ParameterIds::pgfdChGroup (6)), true, juce::Colours::yellow });
    // The group numbers count from 0, so group 6 is the seventh channel, and in this layout that
    // is LED 10.
    auto* halo = haloOf (cloud[10]);
    ASSERT_NE (halo, nullptr);
    EXPECT_TRUE (halo->isVisible());
    EXPECT_EQ (halo->colour.getARGB(), 0xffffff00u);
    // The glow of a cloud LED is a child of the editor itself; the matrix controls further down
    // have theirs in the panel.
    EXPECT_EQ (halo->getParentComponent(), editor.get());
    for (int i = 0; i < 16; ++i)
        if (i != 10)
        {
            auto* other = haloOf (cloud[(size_t) i]);
            // A control that has not been lit may have no halo object at all, so a null pointer
            // counts as dark here.
            EXPECT_TRUE (other == nullptr || ! other->isVisible()) << i;
        }

    // Back to stereo: channel 7 is gone, and the next refresh puts the glow out.
    setLayout (juce::AudioChannelSet::stereo());
    // The layout change alone is not expected to darken the LED; the refresh resolves the IDs
    // again and finds none for it. The halo pointer taken earlier is still read afterwards, so the
    // glow must be hidden and not deleted.
    editor->refreshAutomationControlHighlights();
    EXPECT_FALSE (halo->isVisible());
}

//==============================================================================
// Each matrix control reports its own parameter, and a child inside it reports the same.
TEST_F (AutomationTable, MatrixControlsReportTheirParameters)
{
    open();
    auto& m = editor->matrix.matrixDock.panel;
    // The dock stays shut in this test: the lookup must work for controls that are not on show.
    // The cases take the ends of the ranges, and the pads (3, 12) and (12, 3) together would
    // expose tap and channel being swapped.
    const struct { juce::Component* control; juce::String id; } cases[] = {
        { &m.powerButton,              ParameterIds::delayBp },
        { &m.pitchQualityFader,        ParameterIds::pitchQuality },
        { &m.jogWheel,                 ParameterIds::numTaps },
        { &m.repeatKnob,               ParameterIds::repeater },
        { &m.constTimeSwitch,          ParameterIds::pitchConstTime },
        { &m.reverseSwitch,            ParameterIds::reverse },
        { &m.tapGainStickers[0],       ParameterIds::tapGainDb (0) },
        { &m.tapGainStickers[23],      ParameterIds::tapGainDb (23) },
        { &m.tapPitchStickers[7],      ParameterIds::tapPitchSemi (7) },
        { &m.channelGainStickers[15],  ParameterIds::chGainDb (15) },
        { &m.channelPitchStickers[4],  ParameterIds::chPitchSemi (4) },
        { m.pads[0][0].get(),          ParameterIds::padOn (0, 0) },
        { m.pads[3][12].get(),         ParameterIds::padOn (3, 12) },
        { m.pads[12][3].get(),         ParameterIds::padOn (12, 3) },
        { m.pads[23][15].get(),        ParameterIds::padOn (23, 15) },
    };
    for (auto& c : cases)
    {
        // Pads are held through pointers, so a missing one must stop the test before it is
        // dereferenced.
        ASSERT_NE (c.control, nullptr) << c.id;
        EXPECT_EQ (editor->getControlParameterIndex (*c.control), index (c.id)) << c.id;
    }

    juce::Component child;
    // The child has no binding of its own, so the lookup has to climb to the pad around it. It is
    // added without being made visible, and it is taken out again because it is a local object
    // that the pad does not own.
    m.pads[5][9]->addChildComponent (child);
    EXPECT_EQ (editor->getControlParameterIndex (child), index (ParameterIds::padOn (5, 9)));
    m.pads[5][9]->removeChildComponent (&child);
    // The panel itself edits nothing.
    EXPECT_EQ (editor->getControlParameterIndex (m), -1);
}

// A host touches a tap-gain knob and a pad: their glows sit directly behind them in the panel
// and stay there while the host moves the knob.
TEST_F (AutomationTable, HostTouchLightsTheMatrixControlBehindIt)
{
    open();
    openDock();
    auto& m = editor->matrix.matrixDock.panel;
    auto& sticker = m.tapGainStickers[1];   // taps 0 and 1 are on show by default
    auto& pad = *m.pads[1][0];
    // Both controls must be on show already, otherwise the bounds and the painting order checked
    // below would describe controls that were never placed.
    ASSERT_TRUE (sticker.isVisible() && pad.isVisible());

    hostTouches (ParameterIds::tapGainDb (1), -30.0f, juce::Colours::red);
    hostTouches (ParameterIds::padOn (1, 0), 2.0f, juce::Colours::blue);
    // One tick lets the editor take over both moved parameters before anything is measured.
    editor->timerCallback();

    // The two controls have different types, and the braced list needs a common one, hence the
    // casts to the base class.
    for (auto* control : { (juce::Component*) &sticker, (juce::Component*) &pad })
    {
        auto* halo = haloOf (*control);
        ASSERT_NE (halo, nullptr);
        EXPECT_TRUE (halo->isVisible());
        EXPECT_EQ (halo->getParentComponent(), &m);
        auto& siblings = m.getChildren();
        // Children are painted in list order, so the place just before the control puts the glow
        // behind it and above whatever lies further back. The parent check above matters here: for
        // a halo outside this panel indexOf gives -1, and -1 + 1 would match a control at place 0.
        EXPECT_EQ (siblings.indexOf (halo) + 1, siblings.indexOf (control));
        EXPECT_EQ (halo->getBounds(), control->getBounds().expanded (halo->padding));
    }
    EXPECT_EQ (haloOf (sticker)->colour.getARGB(), 0xffff0000u);
    EXPECT_EQ (haloOf (pad)->colour.getARGB(), 0xff0000ffu);

    // The glow has pixels; when the host turns the knob the sticker turns, the glow stays put.
    auto* halo = haloOf (sticker);
    // The image starts out fully transparent, so a pixel with any alpha at the end was put there
    // by the halo.
    juce::Image canvas (juce::Image::ARGB, halo->getWidth(), halo->getHeight(), true);
    { juce::Graphics g (canvas); halo->paintEntireComponent (g, true); }
    int lit = 0;
    for (int y = 0; y < canvas.getHeight(); ++y)
        for (int x = 0; x < canvas.getWidth(); ++x)
            lit += canvas.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    EXPECT_GT (lit, 0);
    // The angle is noted while the knob stands at -30 dB. The move to 12 dB must change it, which
    // proves the tick reached the knob and the unchanged halo bounds mean something.
    const auto angleBefore = sticker.getTurn();
    hostTouches (ParameterIds::tapGainDb (1), 12.0f, juce::Colours::red);
    editor->timerCallback();
    EXPECT_NE (sticker.getTurn(), angleBefore);
    EXPECT_TRUE (halo->isVisible());
    EXPECT_EQ (halo->getBounds(), sticker.getBounds().expanded (halo->padding));

    // Switched off by the host: the glow goes.
    editor->setControlHighlight (Info { index (ParameterIds::tapGainDb (1)), false, {} });
    EXPECT_FALSE (halo->isVisible());
    EXPECT_TRUE (haloOf (pad)->isVisible());
}

// The pitch-quality fader jumps when the host moves its parameter; its glow goes with it, and a
// tick that leaves the fader where it is does not throw the glow away.
TEST_F (AutomationTable, TheFaderGlowFollowsTheFader)
{
    open();
    openDock();
    auto& fader = editor->matrix.matrixDock.panel.pitchQualityFader;
    hostTouches (ParameterIds::pitchQuality, 0.0f, juce::Colours::red);
    editor->timerCallback();
    auto* halo = haloOf (fader);
    ASSERT_NE (halo, nullptr);
    // A copy of the rectangle, so it keeps the old place while the fader moves on.
    const auto low = fader.getBounds();
    EXPECT_EQ (halo->getBounds(), low.expanded (halo->padding));

    hostTouches (ParameterIds::pitchQuality, 2.0f, juce::Colours::red);
    editor->timerCallback();
    // If the fader had not moved, the halo check below would pass without proving anything, so the
    // test stops here in that case.
    ASSERT_NE (fader.getBounds(), low);
    EXPECT_EQ (halo->getBounds(), fader.getBounds().expanded (halo->padding));
    EXPECT_TRUE (halo->isVisible());

    // Paint once so the glow is cached; an idle tick keeps it.
    juce::Image canvas (juce::Image::ARGB, halo->getWidth(), halo->getHeight(), true);
    { juce::Graphics g (canvas); halo->paintEntireComponent (g, true); }
    // The idle tick is a fair test when there is a cached picture to lose, so the cache must be
    // filled before it.
    ASSERT_TRUE (halo->cachedGlow.isValid());
    editor->timerCallback();
    EXPECT_TRUE (halo->cachedGlow.isValid());
}

// A knob of a tap beyond the shown count is lit; when the host raises the tap count the panel
// places the knob, and its glow is there with it rather than where the hidden knob sat.
TEST_F (AutomationTable, AGlowFollowsAKnobTheHostBringsOnShow)
{
    open();
    openDock();
    auto& m = editor->matrix.matrixDock.panel;
    // Index 10 is the eleventh tap, which needs a tap count of at least 11 to be on show; the host
    // later asks for 12.
    auto& sticker = m.tapPitchStickers[10];
    ASSERT_FALSE (sticker.isVisible());
    hostTouches (ParameterIds::tapPitchSemi (10), 5.0f, juce::Colours::red);
    auto* halo = haloOf (sticker);
    // The halo must exist although its knob is hidden. The same object is checked again after the
    // panel has placed the knob.
    ASSERT_NE (halo, nullptr);

    hostTouches (ParameterIds::numTaps, 12.0f, juce::Colours::green);
    editor->timerCallback();
    ASSERT_TRUE (sticker.isVisible());
    // An empty rectangle would let the bounds comparison succeed around a knob that was never laid
    // out.
    ASSERT_FALSE (sticker.getBounds().isEmpty());
    EXPECT_TRUE (halo->isVisible());
    EXPECT_EQ (halo->getBounds(), sticker.getBounds().expanded (halo->padding));
    auto& siblings = m.getChildren();
    // Bringing the knob on show must not disturb the stacking: the halo still comes directly
    // before it among the panel's children.
    EXPECT_EQ (siblings.indexOf (halo) + 1, siblings.indexOf (&sticker));
}

//==============================================================================
// The value read-outs of the finished editor: 464 matrix, 18 strip, 16 cloud and 28 others.
TEST_F (AutomationTable, ReadoutRegistryOfTheFinishedEditor)
{
    open();
    ASSERT_NE (editor->hoverOverlayManager, nullptr);
    const auto& controls = editor->hoverOverlayManager->controls;

    std::set<juce::String> expected;
    for (int c = 0; c < 16; ++c)
    {
        // The keys count from 0. Channels give 16 * 2 = 32 keys, taps 24 * 2 = 48 and pads 24 * 16
        // = 384, together 464.
        expected.insert ("CH_GAIN_" + juce::String (c));
        expected.insert ("CH_PITCH_" + juce::String (c));
    }
    for (int t = 0; t < 24; ++t)
    {
        expected.insert ("TAP_GAIN_" + juce::String (t));
        expected.insert ("TAP_PITCH_" + juce::String (t));
        for (int c = 0; c < 16; ++c)
            expected.insert ("PAD_OFFSET_T" + juce::String (t) + "_C" + juce::String (c));
    }
    ASSERT_EQ (expected.size(), 464u);
    for (auto* key : { "CH_GATE_RANGE", "CH_GATE_THRESHOLD", "CH_GATE_RELEASE",
                       "CH_EQ_B1_FREQ", "CH_EQ_B1_GAIN", "CH_EQ_B1_Q", "CH_EQ_B2_FREQ", "CH_EQ_B2_GAIN", "CH_EQ_B2_Q",
                       "CH_EQ_B3_FREQ", "CH_EQ_B3_GAIN", "CH_EQ_B3_Q", "CH_EQ_B4_FREQ", "CH_EQ_B4_GAIN", "CH_EQ_B4_Q",
                       "CH_DEESS_FREQ", "CH_DEESS_AMOUNT", "CH_DEESS_Q" })
        expected.insert (key);
    for (auto* key : PgfdSection::kCloudKeys)
        expected.insert (key);
    for (auto* key : { "IN_GAIN", "OUT_GAIN", "XFEED", ParameterIds::mix, "TIME", "PREDELAY", "FEEDB", "DECAY",
                       "LPF", "HPF", "MOD_RATE", "CHORUS_RATE", "MOD_DEPTH", "CHORUS_DEPTH",
                       "TREM_RATE", "VIB_RATE", "TREM_DEPTH", "VIB_DEPTH", "BPM", "BPM_DISPLAY",
                       "PEDAL_SPREAD", "PEDAL_DELAY", "PEDAL_DEPTH", ParameterIds::pgfdGlide,
                       "EPOXY_THRESH", "EPOXY_ATTACK", "EPOXY_RELEASE", "EPOXY_MAKEUP" })
        expected.insert (key);
    // A set drops duplicates silently, so a key listed twice would show up as a smaller size: 464
    // + 18 + 16 + 28 = 526.
    ASSERT_EQ (expected.size(), 526u);   // no key named twice above

    std::set<juce::String> registered;
    for (auto& [key, control] : controls)
    {
        registered.insert (key);
        // Reading, formatting and parsing must all be set. The setter is not part of this check.
        EXPECT_TRUE (control.getter && control.formatter && control.parser) << key;
    }
    EXPECT_EQ (controls.size(), 526u);
    std::vector<juce::String> missing, extra;
    // set_difference needs both ranges sorted by the same rule, which is why the registered keys
    // were copied into a set of the same type. Running it both ways names the absent and the
    // surplus keys, where the size alone would give just a number.
    std::set_difference (expected.begin(), expected.end(), registered.begin(), registered.end(), std::back_inserter (missing));
    std::set_difference (registered.begin(), registered.end(), expected.begin(), expected.end(), std::back_inserter (extra));
    EXPECT_TRUE (missing.empty()) << juce::StringArray (missing.data(), (int) missing.size()).joinIntoString (" ");
    EXPECT_TRUE (extra.empty()) << juce::StringArray (extra.data(), (int) extra.size()).joinIntoString (" ");
}

//==============================================================================
// Pictures: a red glow on the first cloud LED and on a matrix tap-gain knob, at 100 %.
TEST_F (AutomationTable, PicturesOfACloudLedAndAMatrixKnobAlight)
{
    open();
    openDock();
    // Messages still waiting are handled first, so that they do not alter the picture between the
    // two snapshots.
    pumpPostedMessages();

    auto& led = editor->pgfd.pgfdCloudButtons[0];
    const auto ledArea = led.getBounds().expanded (24);
    const auto ledBefore = editor->createComponentSnapshot (ledArea, true, 1.0f);
    // No tick is called between the pictures, so the glow has to appear from the highlight call
    // itself.
    editor->setControlHighlight (Info { index (ParameterIds::pgfdChGroup (0)), true, juce::Colours::red });
    const auto ledAfter = editor->createComponentSnapshot (ledArea, true, 1.0f);
    ASSERT_TRUE (testing_support::writeSnapshotPng (ledAfter, "editor-snapshots/automation-halo-cloud-led.png", 6));
    EXPECT_GT (reddened (ledBefore, ledAfter), 0);
    // A pixel near the corner of the area must keep its colour: the glow stays close to the LED
    // and does not tint its surroundings.
    EXPECT_EQ (ledAfter.getPixelAt (1, 1), ledBefore.getPixelAt (1, 1));

    auto& sticker = editor->matrix.matrixDock.panel.tapGainStickers[0];
    // The sticker's bounds are relative to its parent, while the snapshot is taken from the
    // editor, so the rectangle is converted before it is widened.
    const auto knobArea = editor->getLocalArea (sticker.getParentComponent(), sticker.getBounds()).expanded (24);
    const auto knobBefore = editor->createComponentSnapshot (knobArea, true, 1.0f);
    editor->setControlHighlight (Info { index (ParameterIds::tapGainDb (0)), true, juce::Colours::red });
    const auto knobAfter = editor->createComponentSnapshot (knobArea, true, 1.0f);
    ASSERT_TRUE (testing_support::writeSnapshotPng (knobAfter, "editor-snapshots/automation-halo-matrix-knob.png", 6));
    EXPECT_GT (reddened (knobBefore, knobAfter), 0);
}
} // namespace
} // namespace automation_table_test
