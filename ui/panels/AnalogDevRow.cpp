/*
 * Shows the analog profile, a switch and nine value sliders, and exports the same settings as
 * JSON. The hooks given at construction are the link to the parameters: findParameter serves the
 * attachments that keep the controls in step, and rawValue serves the export, which therefore does
 * not read the controls. A control whose parameter is not found is still shown, only unattached.
 */
#include "AnalogDevRow.h"
#include "presets/PresetUiSeams.h"
#include "params/ParameterIds.h"
#include "params/ParameterTableData.h"

// An entry's position is also its index in sliders, labels and sliderAttachments, and resized()
// lists the same positions by number. Moving an entry means changing those lists too.
const std::array<AnalogDevRow::ValueControl, 9> AnalogDevRow::kValueControls { {
    { ParameterIds::anaDriveDb, "Drive (dB)", "Drive (dB)", " dB", 2, 160 },
    { ParameterIds::anaBias, "Bias", "Bias", "", 2, 160 },
    { ParameterIds::anaKnee, "Knee", "Knee", "", 2, 160 },
    { ParameterIds::anaXfmrDb, "Xfmr dB", "Transformer Res (dB)", "", 3, 200 },
    { ParameterIds::anaBumpDb, "Bump dB", "Head Bump (dB)", " dB", 2, 180 },
    { ParameterIds::anaBumpHz, "Bump Hz", "Head Bump (Hz)", " Hz", 2, 180 },
    { ParameterIds::anaLpfHz, "LPF Hz", "LPF (Hz)", " Hz", 3, 200 },
    { ParameterIds::anaNoiseDb, "Noise dB", "Noise (dBFS)", " dB", 3, 200 },
    { ParameterIds::anaFbDrive, "FB dB", "FB Drive (dB)", " dB", 3, 200 },
} };

// Indexed by the profile menu's item index, so the order must follow analogProfileChoices.
const std::array<const char*, 6> AnalogDevRow::kDescriptions {
    "Bypass Analog Coloration.",
    "Master to Tape Reel.",
    "16-trk Reel thru Classic Console.",
    "Vintage Tube Gear.",
    "Vintage Solid-State Gear.",
    "Korvane Studios Custom Analog.",
};
// Checks the count, not the order. updateDescription() clamps to analogProfileCount, so a larger
// count than this array holds would let it read past the end.
static_assert (std::tuple_size<decltype (AnalogDevRow::kDescriptions)>::value == ParameterTableData::analogProfileCount,
               "one description per analog profile");

AnalogDevRow::AnalogDevRow (Hooks h) : hooks (std::move (h))
{
    titleLabel.setText ("Analog Profile", juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (titleLabel);

    // Item ids start at 1 because a ComboBox reserves 0 for "nothing selected".
    profileMenu.addItemList (juce::StringArray::fromTokens (ParameterTableData::analogProfileChoices, "|", ""), 1);
    addAndMakeVisible (profileMenu);

    descriptionLabel.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (descriptionLabel);

    // Made after the items are added, since the attachment selects the parameter's current item as
    // soon as it is constructed.
    if (auto* profile = find (ParameterIds::anaProfile))
        profileAttachment = std::make_unique<juce::ComboBoxParameterAttachment> (*profile, profileMenu);
    // The attachment made its first selection before this callback existed, hence the direct call
    // that fills in the description.
    profileMenu.onChange = [this] { updateDescription(); };
    updateDescription();

    devSwitch.setButtonText ("Dev");
    addAndMakeVisible (devSwitch);
    if (auto* devMode = find (ParameterIds::anaDevMode))
        devAttachment = std::make_unique<juce::ButtonParameterAttachment> (*devMode, devSwitch);

    for (size_t i = 0; i < kValueControls.size(); ++i)
        addSlider (sliders[i], sliderAttachments[i], kValueControls[i].parameterId, kValueControls[i].sliderName);

    for (size_t i = 0; i < kValueControls.size(); ++i)
    {
        labels[i].setText (kValueControls[i].labelText, juce::dontSendNotification);
        labels[i].setJustificationType (juce::Justification::centredLeft);
        addAndMakeVisible (labels[i]);
    }

    // Runs after the attachments are made, so updateText() rewrites each box with the formatting
    // they installed, including the entries whose suffix is empty.
    for (size_t i = 0; i < kValueControls.size(); ++i)
    {
        sliders[i].setTextValueSuffix (kValueControls[i].suffix);
        sliders[i].updateText();
    }

    copyButton.setButtonText ("Copy JSON");
    saveButton.setButtonText ("Save JSON...");
    addAndMakeVisible (copyButton);
    addAndMakeVisible (saveButton);
    copyButton.onClick = [this] { juce::SystemClipboard::copyTextToClipboard (buildJson()); };
    saveButton.onClick = [this] { saveJson(); };
}

AnalogDevRow::~AnalogDevRow()
{
    // The attachments go before the controls they hold.
    for (auto& a : sliderAttachments)
        a.reset();
    devAttachment.reset();
    profileAttachment.reset();
}

// Null when the hook is unset or knows no such parameter; callers test for it before attaching.
juce::RangedAudioParameter* AnalogDevRow::find (const juce::String& parameterId) const
{
    return hooks.findParameter ? hooks.findParameter (parameterId) : nullptr;
}

// The attachment gives the slider its parameter's range and value. Without a parameter the slot
// stays null and the slider keeps its default range.
void AnalogDevRow::addSlider (juce::Slider& slider, std::unique_ptr<juce::SliderParameterAttachment>& attachment,
                              const juce::String& parameterId, const juce::String& name)
{
    slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 68, 20);
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setName (name);
    addAndMakeVisible (slider);
    if (auto* parameter = find (parameterId))
        attachment = std::make_unique<juce::SliderParameterAttachment> (*parameter, slider);
}

void AnalogDevRow::updateDescription()
{
    // With nothing selected the index is -1, which the clamp turns into 0, the first description.
    const int index = juce::jlimit (0, ParameterTableData::analogProfileCount - 1, profileMenu.getSelectedItemIndex());
    descriptionLabel.setText (kDescriptions[(size_t) index], juce::dontSendNotification);
}

// Everything fits from 888 by 152 px: the top row is the widest at 868 and the rows take 28 + 8 +
// 48 + 48 = 132, plus 10 px of margin on each side. In a narrower area the rightmost pieces shrink
// first, down to zero width.
void AnalogDevRow::resized()
{
    auto area = getLocalBounds().reduced (10);
    // Each piece takes its amount or what is left, whichever is smaller.
    auto cutLeft = [] (juce::Rectangle<int>& r, int w) { return r.removeFromLeft (juce::jmin (w, r.getWidth())); };
    auto cutTop = [] (juce::Rectangle<int>& r, int h) { return r.removeFromTop (juce::jmin (h, r.getHeight())); };

    auto row1 = cutTop (area, 28);
    titleLabel.setBounds (cutLeft (row1, 120));
    profileMenu.setBounds (cutLeft (row1, 180));
    descriptionLabel.setBounds (cutLeft (row1, 260));
    devSwitch.setBounds (cutLeft (row1, 60));
    cutLeft (row1, 12);
    copyButton.setBounds (cutLeft (row1, 110));
    cutLeft (row1, 6);
    saveButton.setBounds (cutLeft (row1, 120));

    cutTop (area, 8);

    // Each 48 px row gives 18 px to the label and the remaining 30 to the slider. The first slider
    // row needs 3 * 160 + 2 * 180 + 4 * 6 = 864 px.
    auto layRow = [&] (juce::Rectangle<int> row, std::initializer_list<int> indices)
    {
        bool first = true;
        for (int i : indices)
        {
            if (! first)
                cutLeft (row, 6);
            first = false;
            auto column = cutLeft (row, kValueControls[(size_t) i].width);
            labels[(size_t) i].setBounds (cutTop (column, 18));
            sliders[(size_t) i].setBounds (column);
        }
    };
    layRow (cutTop (area, 48), { 0, 1, 2, 4, 5 });
    layRow (cutTop (area, 48), { 3, 6, 7, 8 });
}

// Needs only the hooks. Without a rawValue hook every number comes out as 0 and dev_mode as false.
juce::String AnalogDevRow::buildJson (const Hooks& h)
{
    auto raw = [&h] (const char* id) -> double
    {
        return h.rawValue ? (double) h.rawValue (id) : 0.0;
    };

    // Reference-counted: the var made in the return statement takes ownership and frees the object
    // once the text is built.
    auto* obj = new juce::DynamicObject();
    obj->setProperty ("profile_index", (int) raw (ParameterIds::anaProfile));
    obj->setProperty ("dev_mode", raw (ParameterIds::anaDevMode) > 0.5);
    obj->setProperty ("drive_db", raw (ParameterIds::anaDriveDb));
    obj->setProperty ("bias", raw (ParameterIds::anaBias));
    obj->setProperty ("knee", raw (ParameterIds::anaKnee));
    obj->setProperty ("Xfmr_db", raw (ParameterIds::anaXfmrDb));
    obj->setProperty ("bump_db", raw (ParameterIds::anaBumpDb));
    obj->setProperty ("bump_hz", raw (ParameterIds::anaBumpHz));
    obj->setProperty ("lpf_hz", raw (ParameterIds::anaLpfHz));
    obj->setProperty ("noise_db", raw (ParameterIds::anaNoiseDb));
    obj->setProperty ("fb_drive_db", raw (ParameterIds::anaFbDrive));
    // Written over several lines with up to 15 decimals. The values are floats widened to double,
    // so 0.1f shows as 0.10000000149 and further digits.
    return juce::JSON::toString (juce::var (obj), false, 15);
}

juce::String AnalogDevRow::buildJson() const { return buildJson (hooks); }

// The result arrives in a callback, which may touch the row only through the safe pointer.
void AnalogDevRow::saveJson()
{
    PresetUiSeams::ChooserRequest request;
    request.title = "Save Analog Profile JSON";
    request.initialLocation = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("AnalogProfile.json");
    request.pattern = "*.json";
    request.saving = true;
    request.warnAboutOverwriting = false;

    // The call-out may close (deleting the row) before the dialog does: the text of the moment
    // of the click stands in then.
    juce::Component::SafePointer<AnalogDevRow> self (this);
    const auto textAtClick = buildJson();
    PresetUiSeams::get().chooseFile (request, [self, textAtClick] (const juce::File& chosen)
    {
        // An empty File means that the dialog was cancelled.
        if (chosen == juce::File())
            return;
        // "tape" becomes "tape.json", while "tape.txt" keeps the extension that was typed.
        const auto file = chosen.getFileExtension().isEmpty() ? chosen.withFileExtension (".json") : chosen;

        // The dialog starts in the documents folder, which a fresh account may not have yet.
        const auto folder = file.getParentDirectory().createDirectory();
        // createDirectory() also succeeds for a folder that already exists; if it fails, no write
        // is attempted.
        if (folder.wasOk() && file.replaceWithText (self != nullptr ? self->buildJson() : textAtClick, false, false, "\r\n"))
            return;

        // The folder step brings its own error message, but the write only returns false, so its
        // text is a general one.
        const auto reason = folder.failed() ? folder.getErrorMessage()
                                            : juce::String ("The file could not be created or written (check the folder's permissions and the free space).");
        PresetUiSeams::get().showWarning ("Save Analog Profile Failed",
            "Valdris Delay could not save the analog profile.\n\n" + reason + "\n\nTarget file:\n" + file.getFullPathName());
    });
}
