// The analog-profile developer row: its JSON export, layout, description and save path, the
// hidden double-click gesture and the call-out.

#include "editor/EditorAnalogDev.h"
#include "presets/PresetUiSeams.h"
#include "support/TestHelpers.h"
#include "ui/panels/AnalogDevRow.h"
#include <gtest/gtest.h>

namespace analog_dev_row_test
{

using testing_support::makeProcessor;
using testing_support::pumpUntil;

namespace
{
// Golden exports: line breaks are CR LF; the numbers are the parameters' 32-bit values widened.
const char* const kFreshJson =
    "{\r\n"
    "  \"profile_index\": 0,\r\n"
    "  \"dev_mode\": false,\r\n"
    "  \"drive_db\": 0.0,\r\n"
    "  \"bias\": 0.0,\r\n"
    "  \"knee\": 0.0,\r\n"
    "  \"Xfmr_db\": 0.0,\r\n"
    "  \"bump_db\": 2.0,\r\n"
    "  \"bump_hz\": 80.0,\r\n"
    "  \"lpf_hz\": 12000.0,\r\n"
    "  \"noise_db\": -80.0,\r\n"
    "  \"fb_drive_db\": 0.0\r\n"
    "}";
// The export expected after choosing menu index 4. Values such as 1.5 and 100.0 are exact in
// binary and print short, while 2.4 shows the digits of its 32-bit value. The comparison is on
// text, so a change in float conversion or number formatting breaks it as surely as a changed
// profile value.
const char* const kFetGearJson =
    "{\r\n"
    "  \"profile_index\": 4,\r\n"
    "  \"dev_mode\": true,\r\n"
    "  \"drive_db\": 2.40000057220459,\r\n"
    "  \"bias\": -0.1000000238418579,\r\n"
    "  \"knee\": 0.4799999892711639,\r\n"
    "  \"Xfmr_db\": 1.600000023841858,\r\n"
    "  \"bump_db\": 1.5,\r\n"
    "  \"bump_hz\": 100.0,\r\n"
    "  \"lpf_hz\": 17000.0,\r\n"
    "  \"noise_db\": -88.0,\r\n"
    "  \"fb_drive_db\": 1.200000047683716\r\n"
    "}";

/** A processor and the row's hooks as the editor fills them. */
struct RowFixture : ::testing::Test
{
    // Members are built in declaration order, and each initialiser uses the one before it:
    // services needs the processor, hooks needs services. Reordering these lines would read an
    // object that is not built yet.
    std::unique_ptr<KorvaneDelayAudioProcessor> processor = makeProcessor();
    EditorServices services { *processor };
    AnalogDevRow::Hooks hooks = AnalogDevCallOut::rowHooks (services);
};

TEST_F (RowFixture, GoldenJsonForAFreshProcessorAndAfterFetGear)
{
    AnalogDevRow row (hooks);
    EXPECT_EQ (row.buildJson(), juce::String (kFreshJson));
    EXPECT_TRUE (row.buildJson().contains ("\r\n"));

    // The index counts from zero and matches profile_index 4 in the golden text. Choosing the
    // profile is the test's sole action, yet dev_mode must also go from false to true in the
    // export.
    row.profileMenu.setSelectedItemIndex (4, juce::sendNotificationSync);
    pumpUntil ([&] { return row.descriptionLabel.getText() == "Vintage Solid-State Gear." && row.buildJson() == juce::String (kFetGearJson); });
    // The wait's outcome is not checked, so these two expectations decide the test, and on a
    // mismatch they print the differing text.
    EXPECT_EQ (row.descriptionLabel.getText(), "Vintage Solid-State Gear.");
    EXPECT_EQ (row.buildJson(), juce::String (kFetGearJson));
}

TEST_F (RowFixture, LayoutAt840x180)
{
    AnalogDevRow row (hooks);
    // setSize lays the row out synchronously, so the bounds can be read at once. The header runs
    // from x 10 to 830: the title, menu, description and switch touch, then come gaps of 12 before
    // Copy and 6 before Save.
    row.setSize (840, 180);
    using R = juce::Rectangle<int>;
    EXPECT_EQ (row.titleLabel.getBounds(), R (10, 10, 120, 28));
    EXPECT_EQ (row.profileMenu.getBounds(), R (130, 10, 180, 28));
    EXPECT_EQ (row.descriptionLabel.getBounds(), R (310, 10, 260, 28));
    EXPECT_EQ (row.devSwitch.getBounds(), R (570, 10, 60, 28));
    EXPECT_EQ (row.copyButton.getBounds(), R (642, 10, 110, 28));
    EXPECT_EQ (row.saveButton.getBounds(), R (758, 10, 72, 28));

    // Row 2: Drive, Bias, Knee, Bump dB, Bump Hz; row 3: Xfmr, LPF, Noise, FB.
    struct Column { int control, x, width, labelY; };
    // The control number indexes both labels and sliders, and it is not the visual order: control
    // 3 opens the third row, so the second row goes 0, 1, 2, 4, 5. With gaps of 6 the second row
    // ends at 694 + 136 = 830, the third at 628 + 200 = 828.
    const Column columns[] = {
        { 0, 10, 160, 46 }, { 1, 176, 160, 46 }, { 2, 342, 160, 46 }, { 4, 508, 180, 46 }, { 5, 694, 136, 46 },
        { 3, 10, 200, 94 }, { 6, 216, 200, 94 }, { 7, 422, 200, 94 }, { 8, 628, 200, 94 },
    };
    for (const auto& c : columns)
    {
        // A label is 18 high with its slider of 30 directly below. For the second row that gives
        // 46 to 64 and 64 to 94, which is exactly where the labels of the third row begin.
        EXPECT_EQ (row.labels[(size_t) c.control].getBounds(), R (c.x, c.labelY, c.width, 18)) << c.control;
        EXPECT_EQ (row.sliders[(size_t) c.control].getBounds(), R (c.x, c.labelY + 18, c.width, 30)) << c.control;
    }
    // A slider's component name and its visible label are separate texts, and for control 3 they
    // differ, so changing one must not be expected to change the other.
    EXPECT_EQ (row.sliders[3].getName(), "Xfmr dB");
    EXPECT_EQ (row.labels[3].getText(), "Transformer Res (dB)");
    EXPECT_EQ (row.sliders[0].getTextValueSuffix(), " dB");
}

TEST_F (RowFixture, DescriptionWithoutASelectionIsTheBypassText)
{
    AnalogDevRow row (hooks);
    // ComboBox reserves ID 0 for "nothing selected", which makes the selected index -1. The
    // description has to cope with that instead of looking up a profile with it.
    row.profileMenu.setSelectedId (0, juce::sendNotificationSync);
    EXPECT_EQ (row.descriptionLabel.getText(), "Bypass Analog Coloration.");
}

TEST_F (RowFixture, SaveIntoAMissingFolderCreatesItAndAFailedWriteSaysWhy)
{
    const auto home = juce::File::createTempFile ("analogdev-home");
    // createTempFile merely picks an unused name, so the folder has to be made here. Its Documents
    // subfolder is left out on purpose, because the save must create that itself.
    ASSERT_TRUE (home.createDirectory());
    juce::StringArray warnings;
    // The lambda holds a reference to the local list, so it must be taken out of the shared seams
    // before this function returns.
    PresetUiSeams::get().showWarning = [&warnings] (const juce::String& title, const juce::String& message)
    {
        warnings.add (title + ": " + message);
    };

    // A fresh account without a documents folder: the default place is used as it stands.
    const auto missing = home.getChildFile ("Documents").getChildFile ("AnalogProfile.json");
    PresetUiSeams::get().chooseFile = [&] (const PresetUiSeams::ChooserRequest&, std::function<void (const juce::File&)> done) { done (missing); };
    AnalogDevRow row (hooks);
    // triggerClick posts the click instead of running it, so nothing has been written when it
    // returns. The message loop must be pumped before the file can appear.
    row.saveButton.triggerClick();
    pumpUntil ([&] { return missing.existsAsFile(); });
    ASSERT_TRUE (missing.existsAsFile());
    EXPECT_EQ (missing.loadFileAsString(), row.buildJson());
    EXPECT_TRUE (warnings.isEmpty()) << warnings.joinIntoString ("\n");

    // A place that cannot be written (a file stands where the folder should be): the user is told.
    const auto blocker = home.getChildFile ("NotAFolder");
    // A regular file in the place of the parent folder makes both creating the folder and opening
    // the file fail, without depending on the account's permissions.
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    const auto unwritable = blocker.getChildFile ("AnalogProfile.json");
    PresetUiSeams::get().chooseFile = [&] (const PresetUiSeams::ChooserRequest&, std::function<void (const juce::File&)> done) { done (unwritable); };
    row.saveButton.triggerClick();
    pumpUntil ([&] { return ! warnings.isEmpty(); });
    // The list was empty after the successful save, so the single entry must come from the blocked
    // one. The assertion also guards the reads of warnings[0] below.
    ASSERT_EQ (warnings.size(), 1);
    EXPECT_TRUE (warnings[0].startsWith ("Save Analog Profile Failed: ")) << warnings[0];
    EXPECT_TRUE (warnings[0].contains (unwritable.getFullPathName())) << warnings[0];

    // Puts the default seams back before the locals captured by the replaced functions go out of
    // scope; a later save would otherwise call into dead references.
    PresetUiSeams::reset();
    home.deleteRecursively();
}

TEST_F (RowFixture, SaveGoesThroughTheChooserSeam)
{
    const auto dir = juce::File::createTempFile ("analogdev");
    ASSERT_TRUE (dir.createDirectory());
    struct Case { const char* chosen; const char* written; };
    // Three answers from the dialog: a name without an extension gets .json, a name that has one
    // keeps it, and an empty choice stands for a cancelled dialog, which must write nothing.
    for (const auto& c : { Case { "MyProfile", "MyProfile.json" }, Case { "Other.txt", "Other.txt" }, Case { "", "" } })
    {
        // Declared inside the loop so that its title starts empty for each case. The wait below
        // would otherwise be satisfied by the request of the previous case.
        PresetUiSeams::ChooserRequest seen;
        PresetUiSeams::get().chooseFile = [&] (const PresetUiSeams::ChooserRequest& r, std::function<void (const juce::File&)> done)
        {
            seen = r;
            done (juce::String (c.chosen).isEmpty() ? juce::File() : dir.getChildFile (c.chosen));
        };
        AnalogDevRow row (hooks);
        row.saveButton.triggerClick();
        pumpUntil ([&] { return seen.title.isNotEmpty(); });   // the dialog answers at once
        EXPECT_EQ (seen.title, "Save Analog Profile JSON");
        EXPECT_EQ (seen.pattern, "*.json");
        // The file name alone is compared, since the folder proposed depends on the machine
        // running the test.
        EXPECT_EQ (seen.initialLocation.getFileName(), "AnalogProfile.json");
        EXPECT_TRUE (seen.saving);
        EXPECT_FALSE (seen.warnAboutOverwriting);
        if (juce::String (c.written).isNotEmpty())
        {
            const auto file = dir.getChildFile (c.written);
            ASSERT_TRUE (file.existsAsFile()) << c.written;
            juce::MemoryBlock bytes;
            file.loadFileAsData (bytes);
            EXPECT_EQ (bytes.toString(), row.buildJson());
            // The cast matters: where char is signed, a byte 0xef would read as -17 and never
            // equal 0xef, so the check would pass whatever the file held.
            EXPECT_NE ((unsigned char) bytes[0], 0xef) << "no byte-order mark";
        }
    }
    // Three cases but two files: this is the check that the cancelled dialog wrote nothing, and
    // that no temporary file stayed behind.
    EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFiles), 2);

    // The row closed before the dialog answered: the file is still written, from the click's values.
    std::function<void (const juce::File&)> pending;
    PresetUiSeams::get().chooseFile = [&] (const PresetUiSeams::ChooserRequest&, std::function<void (const juce::File&)> done) { pending = done; };
    auto row = std::make_unique<AnalogDevRow> (hooks);
    // Taken before the click, because the row no longer exists when the file is compared.
    const auto text = row->buildJson();
    row->saveButton.triggerClick();
    // The click is posted to the button, so destroying the row before it is delivered would lose
    // it. Waiting for the callback ensures that the dialog is really open when the row goes.
    pumpUntil ([&] { return pending != nullptr; });
    row.reset();
    ASSERT_TRUE (pending != nullptr);
    pending (dir.getChildFile ("Late"));
    EXPECT_EQ (dir.getChildFile ("Late.json").loadFileAsString(), text);

    PresetUiSeams::reset();
    dir.deleteRecursively();
}

//==============================================================================
TEST (AnalogDevGesture, TruthTable)
{
    // At this width the area has its unscaled position and size, so the corner cases below can be
    // checked against 642 + 75 = 717 and 203 + 136 = 339.
    const int width = 1651;
    const auto inside = AnalogDevCallOut::gestureArea (width).getCentre();
    EXPECT_EQ (AnalogDevCallOut::gestureArea (width), juce::Rectangle<int> (642, 203, 75, 136));

    struct Case { juce::Point<int> pos; double in, out; bool counts; const char* what; };
    const Case cases[] = {
        { inside, 2.58, 2.58, true, "both knobs at 2.58 dB" },
        { inside, 2.58, 0.0, false, "only the input knob" },
        { inside, 0.0, 2.58, false, "only the output knob" },
        { inside, 2.59, 2.57, true, "both 0.01 dB away" },
        { inside, 2.61, 2.55, false, "both 0.03 dB away" },
        { { 642, 203 }, 2.58, 2.58, true, "top-left corner is inside" },
        { { 717, 250 }, 2.58, 2.58, false, "right edge is outside" },
        { { 700, 339 }, 2.58, 2.58, false, "bottom edge is outside" },
        { { 10, 10 }, 2.58, 2.58, false, "elsewhere" },
    };
    // The left and top edges belong to the area, the right and bottom edges do not. Both knobs
    // must be near 2.58: 0.01 off still counts, 0.03 off does not.
    for (const auto& c : cases)
        EXPECT_EQ (AnalogDevCallOut::gestureCounts (width, c.pos, c.in, c.out), c.counts) << c.what;

    // The area scales each value on its own.
    EXPECT_EQ (AnalogDevCallOut::gestureArea (1100), juce::Rectangle<int> (428, 135, 50, 91));
}

TEST (AnalogDevGesture, OnlyADoubleClickOnTheEditorItselfTogglesTheButton)
{
    juce::Component editor, button, child;
    editor.setSize (1651, 900);
    // addChildComponent leaves the button hidden, which is the starting state the toggling below
    // relies on.
    editor.addChildComponent (button);
    editor.addAndMakeVisible (child);
    // The child covers the point (650, 250), which also lies in the gesture area. Position and
    // knob values then agree for both components, and the receiver of the click alone makes the
    // difference.
    child.setBounds (600, 200, 200, 200);

    auto doubleClick = [&] (juce::Component& on, juce::Point<int> editorPos)
    {
        // Mouse events carry positions relative to their component: (650, 250) in the editor is
        // (50, 50) in the child.
        const auto local = on.getLocalPoint (&editor, editorPos).toFloat();
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), local, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  &on, &on, now, local, now, 2, false);
        return AnalogDevCallOut::handleDoubleClick (e.getEventRelativeTo (&on), editor, button, 2.58, 2.58);
    };

    EXPECT_FALSE (doubleClick (child, { 650, 250 })) << "a child inside the area never counts";
    EXPECT_FALSE (button.isVisible());
    EXPECT_TRUE (doubleClick (editor, { 650, 250 }));
    EXPECT_TRUE (button.isVisible());
    EXPECT_TRUE (doubleClick (editor, { 650, 250 }));
    EXPECT_FALSE (button.isVisible());
}

TEST (AnalogDevCallOutBox, OpensAt840x180AndASecondClickOnlyCloses)
{
    auto processor = makeProcessor();
    EditorServices services (*processor);
    juce::Component editor;
    editor.setSize (1100, 700);
    juce::TextButton button;
    editor.addAndMakeVisible (button);
    button.setBounds (200, 360, 100, 33);
    editor.setVisible (true);

    juce::StringArray bound;
    int refreshes = 0;
    AnalogDevCallOut dev (services);
    // Both callbacks are set before the first click, because opening the call-out is what binds
    // the row's controls and refreshes their highlights.
    dev.bindAutomationControl = [&] (const juce::String& id, juce::Component&) { bound.add (id); };
    dev.refreshAutomationControlHighlights = [&] { ++refreshes; };

    dev.buttonClicked (editor, button);
    pumpUntil ([&] { return dev.isOpen() && dev.currentCallOut() != nullptr; });
    ASSERT_TRUE (dev.isOpen());
    auto* box = dev.currentCallOut();
    ASSERT_NE (box, nullptr);
    // The box must be a child of the editor and not a desktop window of its own; the child counts
    // further down depend on this.
    EXPECT_EQ (box->getParentComponent(), &editor);
    auto* row = dynamic_cast<AnalogDevRow*> (box->getChildComponent (0));
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (row->getWidth(), 840);
    EXPECT_EQ (row->getHeight(), 180);
    // The profile menu and the developer switch are bound first, then the nine sliders in
    // control-number order, not in the order they appear on screen.
    EXPECT_EQ (bound.joinIntoString (" "), "ANA_PROFILE ANA_DEV_MODE ANA_DRIVE_DB ANA_BIAS ANA_KNEE ANA_XFMR_DB ANA_BUMP_DB ANA_BUMP_HZ ANA_LPF_HZ ANA_NOISE_DB ANA_FB_DRIVE");
    EXPECT_EQ (refreshes, 1);

    dev.buttonClicked (editor, button);
    auto callOutBoxes = [&]
    {
        int n = 0;
        for (auto* c : editor.getChildren())
            n += dynamic_cast<juce::CallOutBox*> (c) != nullptr ? 1 : 0;
        return n;
    };
    // Closing finishes through the message loop, so the wait covers both the open state and the
    // removal of the box from the editor.
    pumpUntil ([&] { return ! dev.isOpen() && callOutBoxes() == 0; });
    EXPECT_FALSE (dev.isOpen());
    int boxes = 0;
    for (auto* c : editor.getChildren())
        boxes += dynamic_cast<juce::CallOutBox*> (c) != nullptr ? 1 : 0;
    EXPECT_EQ (boxes, 0);
}
} // namespace
} // namespace analog_dev_row_test
