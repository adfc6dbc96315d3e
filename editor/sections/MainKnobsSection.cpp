/*
 * Ties the rotating knob layers for crossfeed, mix, pre-delay, delay time, feedback and decay to
 * their parameters, in both directions. Mouse handlers write to the parameters, and the position
 * methods turn the knobs to the parameters' present values. Pre-delay and delay time each have a
 * millisecond and a note-division parameter, and the mode is asked again at each use, so a mode
 * change needs no new wiring. The same delay parameters can also be driven by a plain
 * juce::Slider, whose range follows the mode through setUpTimeSliderRange. Read-outs are
 * registered partly during addTo and partly by registerReadouts.
 */
#include "editor/sections/MainKnobsSection.h"
#include "editor/sections/PgfdSection.h"
#include "editor/ValueTexts.h"
#include "editor/sections/SectionKit.h"
#include "ui/ValdrisAssets.h"
#include "params/ParameterIds.h"

using namespace KnobBindings;
using ValueTexts::ValueRange;

namespace
{
/** The choice knob rule: the proportion to the nearest of n evenly spaced values. */
void sendChoiceStep (juce::AudioParameterChoice& p, float proportion)
{
    // With 5 choices the steps lie at 0, 0.25, 0.5, 0.75 and 1, so a proportion of 0.6 selects
    // index 2 and sends 0.5.
    const int n = p.choices.size();
    const int index = ValueTexts::choiceIndexForProportion (proportion, n);

    // A negative index means there is no choice to send, and the parameter stays untouched.
    if (index >= 0)
        p.setValueNotifyingHost (ValueTexts::choiceProportion (index, n));
}

const juce::Colour kGold = juce::Colours::gold;
const juce::Colour kCyan = juce::Colours::cyan;
} // namespace

MainKnobsSection::MainKnobsSection (EditorServices& svc) : services (svc)
{
}

//==============================================================================
bool MainKnobsSection::delayTimeMusical() const
{
    return services.isMusicalTimeMode();
}

bool MainKnobsSection::predelayMusical() const
{
    // The inequality of two bools is an exclusive or: with the delay time in Musical mode and the
    // alternative clock on, the pre-delay runs in milliseconds; with the delay time in
    // milliseconds and the clock on, it is musical.
    return delayTimeMusical() != services.isOn (ParameterIds::predelayAltClock);
}

//==============================================================================
void MainKnobsSection::assembleCrossfeedAndMix (ReadoutAccess readouts)
{
    setUpKnobLayer (crossfeedKnob, ValdrisAssets::get ("1_OuterKnob_Gold.png"));
    setUpKnobLayer (mixKnob, ValdrisAssets::get ("2_InnerKnob_Cyan.png"));
    editorkit::clickThrough (mixKnobCap);
    mixKnobCap.setWantsKeyboardFocus (false);

    wireStackedFloatKnob (crossfeedKnob, ParameterIds::crossfeed, "XFEED", kGold, readouts);
    wireStackedFloatKnob (mixKnob, ParameterIds::mix, "MIX", kCyan, readouts);
}

void MainKnobsSection::wireStackedFloatKnob (RotatingImageLayer& knob, const juce::String& paramID, const juce::String& key,
                                             juce::Colour colour, ReadoutAccess readouts)
{
    auto* p = services.floatParameter (paramID);

    // Without its parameter the knob keeps its picture but gets no handlers, no starting angle and
    // no read-out.
    if (p == nullptr)
        return;

    bindFloatGestures (knob, *p);
    turnTo (knob, normalisedOf (*p));
    showReadoutOnHover (knob, readouts, key);

    // A null manager skips the registration only; the hover and double-click handlers fetch the
    // manager again when they run.
    if (auto* manager = readouts())
        manager->registerControl (key, floatReadout (knob, colour, *p, ValueTexts::knobPercentText, ValueTexts::parseKnobPercent));

    // The callback holds the services pointer and its own copies of key and paramID, so it does
    // not depend on this call's arguments. The services object must outlive the knob's handlers.
    auto* svc = &services;
    knob.onDoubleClick = [readouts, svc, key, paramID]
    {
        openTypeIn (readouts(), key, [svc, paramID] { svc->beginGesture (paramID); }, [svc, paramID] { svc->endGesture (paramID); });
    };
}

void MainKnobsSection::assembleTimePair()
{
    setUpKnobLayer (predelayKnob, ValdrisAssets::get ("1_OuterKnob_Gold.png"));
    setUpKnobLayer (delayTimeKnob, ValdrisAssets::get ("2_InnerKnob_Cyan.png"));
    editorkit::clickThrough (delayKnobCap);
    delayKnobCap.setWantsKeyboardFocus (false);
    // The ring takes clicks itself, but child components inside it do not.
    predelayKnob.setInterceptsMouseClicks (true, false);
}

void MainKnobsSection::assembleDecay()
{
    setUpKnobLayer (decayKnob, ValdrisAssets::get ("2_InnerKnob_Cyan.png"));
    editorkit::clickThrough (decayKnobCap);
    decayKnobCap.setWantsKeyboardFocus (false);
}

void MainKnobsSection::wireDecay (ReadoutAccess readouts)
{
    auto* p = services.floatParameter (ParameterIds::decayEndDb);

    // Returning here also leaves decayLabel without its double-click entry, since that is
    // installed at the end of this method.
    if (p == nullptr)
        return;

    // The range is copied into the formatter and parser, so they convert with the same limits
    // without asking the parameter again.
    const ValueRange range (p->getNormalisableRange());
    bindFloatGestures (decayKnob, *p);
    turnTo (decayKnob, normalisedOf (*p));

    if (auto* manager = readouts())
        manager->registerControl ("DECAY", floatReadout (decayKnob, kCyan, *p,
                                                         [range] (float v) { return ValueTexts::decayText (range, v); },
                                                         [range] (const juce::String& t) { return ValueTexts::parseDecay (range, t); }));

    auto* svc = &services;
    // One callable is shared by the label and the knob, so a double click on either opens the same
    // typed entry with the same gesture.
    auto openDecayEntry = [readouts, svc]
    {
        openTypeIn (readouts(), "DECAY", [svc] { svc->beginGesture (ParameterIds::decayEndDb); }, [svc] { svc->endGesture (ParameterIds::decayEndDb); });
    };
    decayLabel.onDoubleClick = openDecayEntry;
    decayKnob.onDoubleClick = openDecayEntry;
}

//==============================================================================
void MainKnobsSection::registerReadouts (HoverOverlayManager& manager)
{
    if (auto* feedback = services.floatParameter (ParameterIds::feedback))
        manager.registerControl ("FEEDB", floatReadout (feedbackKnob, kGold, *feedback,
                                                        ValueTexts::knobPercentText, ValueTexts::parseKnobPercent));

    registerTimeReadout (manager, "PREDELAY", predelayKnob, kGold, ParameterIds::predelayMs, ParameterIds::predelayDiv,
                         [this] { return predelayMusical(); });

    // The "TIME" read-out needs the mode parameter to exist, whereas "PREDELAY" is registered
    // without that check.
    if (services.hasParameter (ParameterIds::timeMode))
        registerTimeReadout (manager, "TIME", delayTimeKnob, kCyan, ParameterIds::delayMs, ParameterIds::noteDivision,
                             [this] { return delayTimeMusical(); });
}

void MainKnobsSection::registerTimeReadout (HoverOverlayManager& manager, const char* key, RotatingImageLayer& knob, juce::Colour colour,
                                            const char* msId, const char* divisionId, std::function<bool()> musical)
{
    auto* ms = services.floatParameter (msId);
    auto* division = services.choiceParameter (divisionId);

    // Both parameters are needed because the mode can change later, and the callbacks below use
    // either pointer without a further null test.
    if (ms == nullptr || division == nullptr)
        return;

    const ValueRange range (ms->getNormalisableRange());
    HoverOverlayManager::Control c;
    c.component = &knob;
    c.colour = colour;
    // In both modes the read-out works with a proportion: the division's position among its
    // choices, or the milliseconds on the range's scale.
    c.getter = [musical, ms, division, range] { return musical() ? choicePosition (*division) : range.toNormalised (ms->get()); };
    // In Musical mode a value set through the read-out is dropped, and the division keeps its
    // choice.
    c.setter = [musical, ms, range] (float v)
    {
        if (! musical())
            ms->setValueNotifyingHost (range.roundTrip (v));
    };
    // The proportion v is used for milliseconds only; in Musical mode the text comes from the
    // parameter's present index.
    c.formatter = [musical, division, range] (float v)
    {
        return musical() ? ValueTexts::choiceText (division->choices, division->getIndex()) : ValueTexts::delayTimeText (range, v);
    };
    // Typed text is not read in Musical mode. The parser answers with the division's present
    // position, so it proposes no change.
    c.parser = [musical, division, range] (const juce::String& text)
    {
        return musical() ? choicePosition (*division) : ValueTexts::parseDelayTime (range, text);
    };
    c.minWidth = 80;
    manager.registerControl (key, std::move (c));
}

void MainKnobsSection::wireTimeAndFeedbackKnobs (ReadoutAccess readouts)
{
    // A missing "TIME_MODE" counts as Musical here: the knob then opens no typed milliseconds.
    wireTimeKnob (delayTimeKnob, "TIME", ParameterIds::delayMs, ParameterIds::noteDivision,
                  [this] { return services.isMusicalTimeMode (true); }, readouts);
    // The ALT clock reverses the time mode of the pre-delay.
    wireTimeKnob (predelayKnob, "PREDELAY", ParameterIds::predelayMs, ParameterIds::predelayDiv,
                  [this] { return predelayMusical(); }, readouts);

    // Feedback.
    if (auto* feedback = services.floatParameter (ParameterIds::feedback))
    {
        // These handlers come first and the angle after them, so the knob already shows the
        // parameter's value before the first positioning call.
        bindFloatGestures (feedbackKnob, *feedback);
        turnTo (feedbackKnob, normalisedOf (*feedback));
        showReadoutOnHover (feedbackKnob, readouts, "FEEDB");
    }

    auto* svc = &services;
    feedbackKnob.onDoubleClick = [readouts, svc]
    {
        openTypeIn (readouts(), "FEEDB", [svc] { svc->beginGesture (ParameterIds::feedback); }, [svc] { svc->endGesture (ParameterIds::feedback); });
    };
}

void MainKnobsSection::wireTimeKnob (RotatingImageLayer& knob, const char* key, const char* msId, const char* divisionId,
                                     std::function<bool()> musical, ReadoutAccess readouts)
{
    // Both parameters are in the gesture from mouse down to mouse up, whichever mode is in force;
    // each drag step goes to the one the mode selects at that moment.
    auto* ms = services.floatParameter (msId);
    auto* division = services.choiceParameter (divisionId);

    // The drag and hover handlers need the millisecond, division and mode parameters together. The
    // double-click handler further down is installed regardless and addresses its parameter by ID.
    if (ms != nullptr && division != nullptr && services.hasParameter (ParameterIds::timeMode))
    {
        const ValueRange range (ms->getNormalisableRange());
        // If the mode changes in mid-drag, the steps move from one parameter to the other; since
        // both gestures were opened here, onDragEnd can close both without knowing which one was
        // written.
        knob.onDragStart = [ms, division] { ms->beginChangeGesture(); division->beginChangeGesture(); };
        // The angle is ignored; p is the knob's turn as a proportion. The millisecond value passes
        // through the range's roundTrip before it is sent.
        knob.onAngleChanged = [ms, division, musical, range] (double, float p)
        {
            if (musical())
                sendChoiceStep (*division, p);
            else
                ms->setValueNotifyingHost (range.roundTrip (p));
        };
        knob.onDragEnd = [ms, division] { ms->endChangeGesture(); division->endChangeGesture(); };
        showReadoutOnHover (knob, readouts, key);
    }

    auto* svc = &services;
    knob.onDoubleClick = [readouts, svc, key, msId, musical]
    {
        if (musical())
            return;   // divisions are set by turning the knob only

        openTypeIn (readouts(), key, [svc, msId] { svc->beginGesture (msId); }, [svc, msId] { svc->endGesture (msId); });
    };
}

//==============================================================================
bool MainKnobsSection::timeSliderMusical() const
{
    // The null test comes first because calling an empty std::function throws. Until
    // wireTimeSlider has stored a fallback, false is passed on.
    return services.isMusicalTimeMode (timeModeFallback != nullptr && timeModeFallback());
}

void MainKnobsSection::wireTimeSlider (juce::Slider& slider, std::function<bool()> musicalFallback)
{
    // The fallback must be stored before the slider's functions run, since they decide through
    // timeSliderMusical. They also capture this, so the section has to outlive the slider's use of
    // them.
    timeModeFallback = std::move (musicalFallback);

    // In Musical mode the slider's value is an index into noteDivisionNames, which
    // setUpTimeSliderRange fills; that method has to run before division names can appear in the
    // text box.
    slider.textFromValueFunction = [this] (double x)
    {
        return ValueTexts::timeSliderText (x, timeSliderMusical(), noteDivisionNames);
    };
    slider.valueFromTextFunction = [this] (const juce::String& text)
    {
        if (! timeSliderMusical())
            return ValueTexts::timeSliderMilliseconds (text);

        return (double) ValueTexts::timeSliderDivisionIndex (text, noteDivisionNames, services.choiceIndex (ParameterIds::noteDivision, 10));
    };

    auto* s = &slider;
    // Value changes are written without a gesture of their own; the pushes at the start and end of
    // a drag carry one.
    slider.onValueChange = [this, s] { pushTimeKnobToParams (*s, false); };
    // The drag flag goes up before the first push and comes down after the last, so both writes
    // happen while the services report a drag.
    slider.onDragStart = [this, s]
    {
        services.setDelayTimeDragActive (true);
        pushTimeKnobToParams (*s, true);
    };
    slider.onDragEnd = [this, s]
    {
        pushTimeKnobToParams (*s, true);
        services.setDelayTimeDragActive (false);
    };
}

void MainKnobsSection::setUpTimeSliderRange (juce::Slider& slider)
{
    // The names are refreshed before the range is set, because the slider's text function reads
    // them when the text is made.
    if (auto* div = services.choiceParameter (ParameterIds::noteDivision))
        noteDivisionNames = div->choices;

    if (timeSliderMusical())
    {
        const int n = noteDivisionNames.size();
        // Eight divisions give the range 0 to 7 in steps of 1. With one name or none the range
        // shrinks to 0 to 0 instead of ending below its start.
        slider.setRange (0.0, n < 2 ? 0.0 : (double) (n - 1), 1.0);
        slider.setNumDecimalPlacesToDisplay (0);
        slider.setTextValueSuffix ({});

        const auto index = (double) services.choiceIndex (ParameterIds::noteDivision, 0);
        // Indices are 1 apart, so a difference of up to 0.5 counts as the same choice. Setting
        // without notification keeps onValueChange from writing the value back to the parameter.
        if (std::abs (slider.getValue() - index) > 0.5)
            slider.setValue (index, juce::dontSendNotification);
    }
    else
    {
        slider.setRange (1.0, 4000.0, 0.1);
        slider.setNumDecimalPlacesToDisplay (1);
        slider.setTextValueSuffix (" ms");

        const auto ms = (double) services.rawValue (ParameterIds::delayMs, 500.0f);
        // The tolerance is half of the slider's 0.1 ms step, so rounding to that step does not
        // cause a new set on each call.
        if (std::abs (slider.getValue() - ms) > 0.05)
            slider.setValue (ms, juce::dontSendNotification);
    }
}

void MainKnobsSection::pushTimeKnobToParams (const juce::Slider& slider, bool withGesture)
{
    const bool musical = timeSliderMusical();

    // The mode picks one target and its normalised value first; the gesture and the write are then
    // shared by both cases.
    juce::RangedAudioParameter* target = nullptr;
    float normalised = 0.0f;

    if (musical)
    {
        if (auto* div = services.choiceParameter (ParameterIds::noteDivision))
        {
            const int n = div->choices.size();
            // The slider value is rounded and held within the choices: with 8 choices, 3.4 becomes
            // index 3 and is sent as 3 / 7 = 0.429. With a single choice the index is 0 and the
            // divisor stays at 1, which avoids dividing by zero.
            const int index = juce::jlimit (0, juce::jmax (0, n - 1), ValueTexts::roundHalfAway (slider.getValue()));
            target = div;
            normalised = (float) index / (float) juce::jmax (1, n - 1);
        }
    }
    else if (auto* ms = services.floatParameter (ParameterIds::delayMs))
    {
        target = ms;
        // The slider holds plain milliseconds, while a JUCE parameter is set by its normalised
        // value, so the parameter's own range does the conversion.
        normalised = ValueRange (ms->getNormalisableRange()).toNormalised ((float) slider.getValue());
    }

    // The parameter that the mode asks for is missing, so nothing is written; the other one is not
    // used in its place.
    if (target == nullptr)
        return;

    if (withGesture) target->beginChangeGesture();
    target->setValueNotifyingHost (normalised);
    if (withGesture) target->endChangeGesture();
}

//==============================================================================
juce::String MainKnobsSection::decayText (float decayDb)
{
    return ValueTexts::decayLabelText (decayDb);
}

void MainKnobsSection::tickDecayReadout()
{
    auto* p = services.floatParameter (ParameterIds::decayEndDb);
    if (p == nullptr)
        return;
    // The text is made only for a new value.
    const float dB = p->get();
    // An exact comparison is enough here, as it only asks whether the parameter still holds the
    // very value seen last time.
    if (dB == decayDbShown)
        return;
    // The value is stored even if its text turns out the same, so the next tick does not format it
    // again. The second test then spares the label when two values share one text.
    decayDbShown = dB;
    const auto text = decayText (dB);
    if (text != decayTextShown)
    {
        decayTextShown = text;
        decayLabel.setText (text, juce::dontSendNotification);
    }
}

void MainKnobsSection::positionCrossfeedKnob()
{
    if (auto* p = services.floatParameter (ParameterIds::crossfeed))
        turnTo (crossfeedKnob, normalisedOf (*p));
}

void MainKnobsSection::positionMixKnob()
{
    if (auto* p = services.floatParameter (ParameterIds::mix))
        turnTo (mixKnob, normalisedOf (*p));
}

void MainKnobsSection::positionFeedbackPredelayAndTime()
{
    if (auto* p = services.floatParameter (ParameterIds::feedback))
        turnTo (feedbackKnob, normalisedOf (*p));

    // The knob follows the parameter that the mode selects, so after a mode change the next call
    // turns it to the other parameter's position. If that parameter is missing, the knob stays
    // where it is.
    if (predelayMusical())
    {
        if (auto* div = services.choiceParameter (ParameterIds::predelayDiv))
            turnTo (predelayKnob, choicePosition (*div));
    }
    else if (auto* ms = services.floatParameter (ParameterIds::predelayMs))
        turnTo (predelayKnob, normalisedOf (*ms));

    if (delayTimeMusical())
    {
        if (auto* div = services.choiceParameter (ParameterIds::noteDivision))
            turnTo (delayTimeKnob, choicePosition (*div));
    }
    else if (auto* ms = services.floatParameter (ParameterIds::delayMs))
        turnTo (delayTimeKnob, normalisedOf (*ms));
}

void MainKnobsSection::positionDecayKnob()
{
    // While the button is held the knob belongs to the user's drag, and turning it from here could
    // pull it away from the mouse.
    if (decayKnob.isMouseButtonDown())
        return;

    if (auto* p = services.floatParameter (ParameterIds::decayEndDb))
        turnTo (decayKnob, normalisedOf (*p));
}

//==============================================================================
void MainKnobsSection::addFeedbackKnobTo (juce::Component& parent)
{
    // The feedback knob is added apart from addTo, although its handlers are installed there by
    // wireTimeAndFeedbackKnobs. The two calls touch different settings of the knob.
    editorkit::addVisible (parent, feedbackKnob);
    feedbackKnob.setInterceptsMouseClicks (true, false);
    editorkit::pressEffect (feedbackKnob);
}

// Each group is added to the parent, then given its pictures, then wired. "XFEED", "MIX" and
// "DECAY" are registered on the way, provided the manager already exists; the feedback and the two
// time read-outs wait for registerReadouts.
void MainKnobsSection::addTo (juce::Component& parent, KnobBindings::ReadoutAccess readouts)
{
    editorkit::addKnobPairBehind (parent, crossfeedKnob, mixKnob, mixKnobCap);
    assembleCrossfeedAndMix (readouts);
    editorkit::addKnobPairBehind (parent, predelayKnob, delayTimeKnob, delayKnobCap);
    assembleTimePair();
    wireTimeAndFeedbackKnobs (readouts);
    for (juce::Component* c : { (juce::Component*) &decayKnob, (juce::Component*) &decayKnobCap, (juce::Component*) &decayLabel })
        editorkit::addVisible (parent, *c);
    assembleDecay();
    wireDecay (readouts);

    predelayKnob.setInterceptsMouseClicks (true, false);
    // The label takes clicks itself so that its double click can open the decay entry.
    decayLabel.setInterceptsMouseClicks (true, false);
    for (juce::Component* c : { (juce::Component*) &mixKnobCap, (juce::Component*) &delayKnobCap, (juce::Component*) &decayKnobCap })
        editorkit::clickThrough (*c);
    decayLabel.setJustificationType (juce::Justification::centred);
    decayLabel.setColour (juce::Label::textColourId, juce::Colours::black);
    decayLabel.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    decayLabel.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
}

void MainKnobsSection::layout (const editorkit::EditorScale& sc)
{
    using editorkit::placeR;

    placeR (feedbackKnob, sc, "feedbackKnob");
    // Ring, inner knob and cap share one named rectangle, which keeps the stack concentric at any
    // editor scale. The decay knob and its cap do the same, while the label has a rectangle of its
    // own.
    for (juce::Component* c : { (juce::Component*) &crossfeedKnob, (juce::Component*) &mixKnob, (juce::Component*) &mixKnobCap })
        placeR (*c, sc, "crossfeedMixKnob");
    for (juce::Component* c : { (juce::Component*) &predelayKnob, (juce::Component*) &delayTimeKnob, (juce::Component*) &delayKnobCap })
        placeR (*c, sc, "predelayDelayKnob");
    placeR (decayKnob, sc, "decayKnob");
    placeR (decayKnobCap, sc, "decayKnob");
    placeR (decayLabel, sc, "decayLabel");
    editorkit::applyReadoutFont (decayLabel);
}

void MainKnobsSection::reloadTheme()
{
    auto img = [] (const char* file) { return ValdrisAssets::get (file); };
    // The lambda gives both stacks the same three pictures, so a new file name here changes
    // crossfeed with mix and pre-delay with delay time together.
    auto stack = [&img] (RotatingImageLayer& ring, RotatingImageLayer& inner, juce::ImageComponent& cap)
    {
        editorkit::setLayerImage (ring, img ("1_OuterKnob_Gold.png"));
        editorkit::setLayerImage (inner, img ("2_InnerKnob_Cyan.png"));
        editorkit::setCentred (cap, img ("3_KnobCap_STATIC_Cyan.png"));
    };
    stack (crossfeedKnob, mixKnob, mixKnobCap);
    stack (predelayKnob, delayTimeKnob, delayKnobCap);
    editorkit::setLayerImage (decayKnob, img ("2_InnerKnob_Cyan.png"));
    editorkit::setCentred (decayKnobCap, img ("3_KnobCap_STATIC_Cyan.png"));

    // Unlike the fixed file names above, this picture is chosen by the current value of gTheme. It
    // is kept in a member and also serves as the knob's hit picture, so the clickable shape
    // changes with the theme's picture.
    feedbackKnobImage = img (PgfdSection::stickerFile (gTheme.load()));
    editorkit::setLayerAndHitImage (feedbackKnob, feedbackKnobImage);
}
