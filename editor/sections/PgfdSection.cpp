#include "editor/sections/PgfdSection.h"
#include "editor/sections/SectionKit.h"
#include "ui/ValdrisAssets.h"

PgfdSection::PgfdSection (EditorServices& svc) : services (svc)
{
}

const char* PgfdSection::presetTooltip (int mode) noexcept
{
    switch (mode)
    {
        case 1:  return "PGFD Preset: LR";
        case 2:  return "PGFD Preset: FB";
        case 3:  return "PGFD Preset: DU";
        default: return "PGFD Custom / LED Cloud";
    }
}

void PgfdSection::updatePgfdRetraceCycleButton()
{
    const int theme = gTheme.load();
    pgfdRetraceLedImages[0] = ValdrisAssets::get (theme == 1 ? "1_LED_Off_Purple.png" : theme == 2 ? "1_LED_Off_Gold.png" : "1_LED_Off_Cyan.png");
    pgfdRetraceLedImages[1] = ValdrisAssets::get (theme == 1 ? "2_LED_On_Purple.png" : theme == 2 ? "2_LED_On_Gold.png" : "2_LED_On_Cyan.png");
    pgfdRetraceShown = services.rawValue ("PGFD_RETRACE_CYCLE") > 0.5f;
    editorkit::setSingleImageIfValid (pgfdRetraceButton, pgfdRetraceLedImages[pgfdRetraceShown ? 1 : 0]);
    pgfdRetraceButton.setTooltip (pgfdRetraceShown ? "PGFD Retrace Cycle: On" : "PGFD Retrace Cycle: Off");
    pgfdRetraceButton.repaint();
}

void PgfdSection::updatePgfdGateCountDisplay()
{
    juce::String text;
    switch (services.choiceIndex ("fb_gate_mode", 0))
    {
        case 1:  text = "LR"; break;
        case 2:  text = "FB"; break;
        case 3:  text = "DU"; break;
        default:
            // Pendulum off (index 0) leaves the display blank.
            if (auto* c = services.choiceParameter ("PGFD_GATE_COUNT"))
                if (const int i = c->getIndex(); i > 0)
                    text = c->choices[juce::jmin (i, c->choices.size() - 1)];
            break;
    }
    if (pgfdGateCountLabel.getText() != text)
        pgfdGateCountLabel.setText (text, juce::dontSendNotification);
}

void PgfdSection::tickRetraceLed()
{
    if ((services.rawValue ("PGFD_RETRACE_CYCLE") > 0.5f) != pgfdRetraceShown)
        updatePgfdRetraceCycleButton();
}

void PgfdSection::showPresetMode (int mode)
{
    pgfdPresetModeShown = mode;
    pgfdPresetButton.setTooltip (presetTooltip (mode));
    editorkit::setSingleImage (pgfdPresetButton, editorkit::at (pgfdPresetImages, juce::jlimit (0, 3, mode)));
    pgfdPresetButton.repaint();
}

void PgfdSection::tickPresetButton()
{
    const int mode = juce::jlimit (0, 3, services.choiceIndex ("fb_gate_mode", 0));
    if (mode != pgfdPresetModeShown)
        showPresetMode (mode);
}
