#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <array>
#include <memory>

/** The analog-profile developer row: the profile menu with its description, the "Dev" switch,
    one slider per analog value and the two JSON exports ("Copy JSON", "Save JSON..."). It reads
    and writes the parameters only through attachments to the value tree state it is given. */
class AnalogDevRow : public juce::Component
{
public:
    explicit AnalogDevRow (juce::AudioProcessorValueTreeState&);
    ~AnalogDevRow() override;

    void resized() override;

    /** The current values as the "AnalogProfile.json" text (CR LF line breaks). */
    juce::String buildJson() const;
    static juce::String buildJson (juce::AudioProcessorValueTreeState&);

    /** Starts the save dialog; the file is written on completion. */
    void saveJson();

    struct ValueControl
    {
        const char* parameterId;
        const char* sliderName;
        const char* labelText;
        const char* suffix;
        int row, width;
    };
    static const std::array<ValueControl, 9> kValueControls;
    static const std::array<const char*, 6> kDescriptions;

    juce::AudioProcessorValueTreeState& state;
    juce::Label titleLabel;
    juce::Label descriptionLabel;
    juce::ComboBox profileMenu;
    juce::ToggleButton devSwitch;
    juce::TextButton copyButton, saveButton;
    std::array<juce::Slider, 9> sliders;
    std::array<juce::Label, 9> labels;

    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> profileAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> devAttachment;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, 9> sliderAttachments;

private:
    void addSlider (juce::Slider&, std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>&,
                    const juce::String& parameterId, const juce::String& name);
    void updateDescription();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalogDevRow)
};
