/*
 * Runs the two gain sliders from construction to teardown: the constructor gives them a
 * provisional range and value, addTo puts them on the parent and wires them, and the destructor
 * takes their look-and-feels away. Once wired, a JUCE SliderAttachment carries values both ways
 * between slider and parameter, while hover and double-click go to the read-out manager. That
 * manager is fetched through the ReadoutAccess callable at the moment of use, and it may be null
 * during wiring.
 */
#include "editor/sections/GainSection.h"
#include "editor/sections/SectionKit.h"
#include "editor/ValueTexts.h"
#include "ui/ValdrisAssets.h"
#include "params/ParameterIds.h"

GainSection::GainSection (EditorServices& svc) : services (svc)
{
    // Until the attachments take over, the knobs show the parameters' values on their dB scale.
    for (auto pair : { std::make_pair (&inputGainKnob, ParameterIds::inGainDb), std::make_pair (&outputGainKnob, ParameterIds::outGainDb) })
    {
        // The SliderAttachment made in wire sets the range and value again from the parameter, so
        // these two calls count until then, or for good when the parameter is missing.
        pair.first->setRange (-100.0, 12.0);
        pair.first->setValue (services.rawValue (pair.second, 0.0f), juce::dontSendNotification);
    }
    inputGainKnob.setLookAndFeel (&inputGainLookAndFeel);
    outputGainKnob.setLookAndFeel (&outputGainLookAndFeel);
}

GainSection::~GainSection()
{
    // The look-and-feels are declared after their knobs and so are destroyed before them; a knob
    // still pointing at one would refer to a dead object. Clearing the pointers twice does no
    // harm, so an earlier call to detachLookAndFeels is fine.
    detachLookAndFeels();
}

void GainSection::detachLookAndFeels()
{
    inputGainKnob.setLookAndFeel (nullptr);
    outputGainKnob.setLookAndFeel (nullptr);
}

void GainSection::wire (KnobBindings::ReadoutAccess readouts)
{
    // The rows hold references and last as long as this call. The callbacks below therefore copy
    // what they need (readouts, key, p, range) and must not capture k.
    struct Knob
    {
        ImageKnobSlider& knob;
        ImageRotaryLF& lookAndFeel;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment;
        const char* paramID;
        const char* key;
        juce::Colour colour;
    };

    const Knob knobs[] = {
        { inputGainKnob, inputGainLookAndFeel, inputGainAttachment, ParameterIds::inGainDb, "IN_GAIN", juce::Colours::gold },
        { outputGainKnob, outputGainLookAndFeel, outputGainAttachment, ParameterIds::outGainDb, "OUT_GAIN", juce::Colours::cyan },
    };

    for (const auto& k : knobs)
    {
        // The sweep is 8.639 - 3.927 = 4.712 radians, or 270 degrees.
        k.lookAndFeel.startAngle = kStartAngle;
        k.lookAndFeel.endAngle = kEndAngle;
        k.knob.setLookAndFeel (&k.lookAndFeel);

        k.knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        k.knob.setPopupDisplayEnabled (false, false, nullptr, 2000);
        k.knob.setVelocityBasedMode (true);
        k.knob.setVelocityModeParameters (1.0, 1, 0.0, false,
                                          (juce::ModifierKeys::Flags) (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier
                                                                       | juce::ModifierKeys::commandModifier));
        k.knob.setMouseDragSensitivity (900);

        // JUCE's attachment dereferences the parameter it is given: a missing one binds nothing.
        auto* p = services.floatParameter (k.paramID);

        // The knob keeps its style and the constructor's range, and the loop goes on, so one
        // missing parameter does not stop the other knob from being bound.
        if (p == nullptr)
            continue;

        k.attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (services.valueTreeState(), k.paramID, k.knob);

        const ValueTexts::ValueRange range (p->getNormalisableRange());

        if (auto* manager = readouts())
            manager->registerControl (k.key, KnobBindings::floatReadout (k.knob, k.colour, *p,
                                                                         [range] (float v) { return ValueTexts::gainText (range, v); },
                                                                         [range] (const juce::String& t) { return ValueTexts::parseGain (range, t); }));

        const juce::String key (k.key);
        k.knob.onShowValue = [readouts, key] { KnobBindings::showReadout (readouts(), key); };
        k.knob.onHoverExit = [readouts, key] { KnobBindings::hideReadout (readouts(), key); };
        // The gesture callbacks hold the raw parameter pointer, so the parameter has to outlive
        // them.
        k.knob.onDoubleClick = [readouts, key, p]
        {
            KnobBindings::openTypeIn (readouts(), key, [p] { p->beginChangeGesture(); }, [p] { p->endChangeGesture(); });
        };
    }
}

//==============================================================================
void GainSection::addTo (juce::Component& parent, KnobBindings::ReadoutAccess readouts)
{
    editorkit::addVisible (parent, inputGainKnob);
    editorkit::addVisible (parent, outputGainKnob);
    wire (std::move (readouts));
}

void GainSection::layout (const editorkit::EditorScale& sc)
{
    editorkit::placeL (inputGainKnob, sc, "inputGainKnob");
    editorkit::placeL (outputGainKnob, sc, "outputGainKnob");
}

void GainSection::reloadTheme()
{
    // An invalid picture leaves the one already in use. The slider is not told when its
    // look-and-feel's picture changes, hence the explicit repaint.
    if (auto in = ValdrisAssets::get ("InputGainKnob_Gold.png"); in.isValid())
        inputGainLookAndFeel.knobImage = in;
    inputGainKnob.repaint();
    if (auto out = ValdrisAssets::get ("OutputGainKnob_Cyan.png"); out.isValid())
        outputGainLookAndFeel.knobImage = out;
    outputGainKnob.repaint();
}
