#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <array>
#include <functional>
#include <memory>

/** The analog-profile developer row: the profile menu with its description, the "Dev" switch,
    one slider per analog value and the two JSON exports ("Copy JSON", "Save JSON..."). It reaches
    the plug-in only through the hooks it is given: the controls hold attachments to the parameters
    found there, the JSON reads the raw values. */
class AnalogDevRow : public juce::Component
{
public:
    /** What the row needs of the plug-in. */
    struct Hooks
    {
        /** The parameter with this ID, or null when there is none (its control then stays unattached). */
        std::function<juce::RangedAudioParameter* (const juce::String& paramID)> findParameter;
        /** The parameter's raw (unnormalised) value, 0 for an unknown ID. */
        std::function<float (const juce::String& paramID)> rawValue;
    };

    explicit AnalogDevRow (Hooks);
    ~AnalogDevRow() override;

    void resized() override;

    /** The current values as the "AnalogProfile.json" text (CR LF line breaks). */
    juce::String buildJson() const;
    static juce::String buildJson (const Hooks&);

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

    const Hooks hooks;
    juce::Label titleLabel;
    juce::Label descriptionLabel;
    juce::ComboBox profileMenu;
    juce::ToggleButton devSwitch;
    juce::TextButton copyButton, saveButton;
    std::array<juce::Slider, 9> sliders;
    std::array<juce::Label, 9> labels;

    std::unique_ptr<juce::ComboBoxParameterAttachment> profileAttachment;
    std::unique_ptr<juce::ButtonParameterAttachment> devAttachment;
    std::array<std::unique_ptr<juce::SliderParameterAttachment>, 9> sliderAttachments;

private:
    void addSlider (juce::Slider&, std::unique_ptr<juce::SliderParameterAttachment>&,
                    const juce::String& parameterId, const juce::String& name);
    juce::RangedAudioParameter* find (const juce::String& parameterId) const;
    void updateDescription();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalogDevRow)
};
