#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

KorvaneDelayAudioProcessorEditor::KorvaneDelayAudioProcessorEditor (KorvaneDelayAudioProcessor& p)
    : AudioProcessorEditor (p), processor (p), presetManager (p)
{
    // The panels that show the matrix and the preset name refresh themselves from these hooks.
    presetManager.onMatrixStateApplied = [this] { repaint(); };

    setSize (kBaseWidth, kBaseHeight);

    presetManager.onPresetNameChanged = [this] (const juce::String&) { repaint(); };
}

KorvaneDelayAudioProcessorEditor::~KorvaneDelayAudioProcessorEditor()
{
    stopTimer();
}

void KorvaneDelayAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff24272c));
}

void KorvaneDelayAudioProcessorEditor::setGuiSizePercent (double percent)
{
    guiSizePercent = juce::jlimit (50.0, 250.0, percent);
    const auto scale = guiSizePercent / 100.0;
    setSize ((int) std::round (scale * kBaseWidth), (int) std::round (scale * kBaseHeight));
    repaint();
}
