// A gallery of the toolkit's widgets drawn with the embedded artwork, written next to the test
// binary (gallery/WidgetGallery.png) for a person to look at.

#include "support/Snapshots.h"
#include "ui/ImageKnobSlider.h"
#include "ui/ImagePad.h"
#include "ui/QuenloToggle.h"
#include "ui/RotatingImageLayer.h"
#include "ui/SmallKnob.h"
#include "ui/StickyButtons.h"
#include "ui/ValdrisAssets.h"
#include "ui/ValueOverlay.h"
#include <gtest/gtest.h>

namespace widget_gallery_test
{

namespace
{
// The constructor builds, places and fills every widget, so one snapshot shows the finished sheet
// without a window or a mouse. paint() adds the background and captions, whose coordinates repeat
// the widget positions by hand: moving a widget means moving its caption too.
class Gallery : public juce::Component
{
public:
    Gallery()
    {
        setSize (1000, 380);
        const char* gainNames[] = { "InputGainKnob_Gold.png", "OutputGainKnob_Cyan.png", "InputGainKnob_Gold.png" };
        const double gains[] = { -100.0, 0.0, 12.0 };
        for (int i = 0; i < 3; ++i)
        {
            // The slider gets a bare pointer to this object below, so it lives on the heap, where
            // growth of the vector cannot move it.
            auto& lf = lookAndFeels.emplace_back (std::make_unique<ImageRotaryLF>());
            lf->knobImage = ValdrisAssets::get (gainNames[i]);
            auto& k = gainKnobs.emplace_back (std::make_unique<ImageKnobSlider>());
            k->setRange (-100.0, 12.0);
            k->setValue (gains[i], juce::dontSendNotification);
            k->setLookAndFeel (lf.get());
            k->setBounds (20 + 180 * i, 40, 164, 164);
            addAndMakeVisible (*k);
        }

        // A stacked knob: ring, disc and the static cap.
        ring.image = ValdrisAssets::get ("1_OuterKnob_Gold.png");
        disc.image = ValdrisAssets::get ("2_InnerKnob_Cyan.png");
        cap.setImage (ValdrisAssets::get ("3_KnobCap_STATIC_Cyan.png"));
        ring.setAngle (-1.2);
        disc.setAngle (0.9);
        // All three share one rectangle, so the order of adding is the stacking order: ring at the
        // bottom, disc on it, cap on top.
        for (juce::Component* c : { (juce::Component*) &ring, (juce::Component*) &disc, (juce::Component*) &cap })
        {
            c->setBounds (560, 42, 158, 158);
            addAndMakeVisible (*c);
        }

        // Selectors: released and pressed in.
        for (int i = 0; i < 2; ++i)
        {
            auto& s = selectors[i];
            const auto img = ValdrisAssets::get ("SelectorButton.png");
            // One picture serves normal, over and down, so the pressed look comes from the bounds
            // alone.
            s.setImages (false, true, true, img, 1.0f, {}, img, 1.0f, {}, img, 1.0f, {});
            s.normalBounds = { 760, 60 + 70 * i, 75, 42 };
            s.pressedBounds = s.normalBounds.reduced (3);
            addAndMakeVisible (s);
            // This gives the button its bounds, so both rectangles must be set by now: the second
            // button lands on 763, 133 with size 69 by 36.
            s.setSelected (i == 1);
        }

        // The lever at rest and mid-way.
        levers[0].setTopLeftPosition (908, 64);
        levers[1].setTopLeftPosition (908, 134);
        // Written straight to the field, so no swing starts and the lever stays halfway between 0
        // and 1.
        levers[1].position = 0.5f;
        for (auto& l : levers)
            addAndMakeVisible (l);

        // Every pad look.
        const char* pads[] = { "Pad_Base.png", "Pad_Cyan.png", "Pad_Gold.png", "Pad_Red.png", "Pad_Purple.png" };
        for (int i = 0; i < 5; ++i)
            padImages[i] = ValdrisAssets::get (pads[i]);
        const struct { bool on, offset, far, reversed; } looks[] = {
            { false, false, false, false }, { true, false, false, false }, { true, true, false, false }, { true, true, true, false }, { true, false, false, true } };
        for (int i = 0; i < 5; ++i)
        {
            auto& p = padButtons[i];
            p.offImage = &padImages[0];
            p.onImage = &padImages[1];
            p.offsetImage = &padImages[2];
            p.offsetOutOfRangeImage = &padImages[3];
            p.reversedImage = &padImages[4];
            p.hasOffset = looks[i].offset;
            p.offsetOutOfRange = looks[i].far;
            p.reversed = looks[i].reversed;
            p.setToggleState (looks[i].on, juce::dontSendNotification);
            p.chooseImage();
            p.setBounds (40 + 46 * i, 300, 39, 39);
            addAndMakeVisible (p);
        }

        // Matrix knobs and LED dots.
        gainKnob.setBounds (300, 300, 39, 39);
        pitchKnob.setBounds (350, 300, 39, 39);
        pitchKnob.setRange (-24.0, 24.0);
        gainKnob.setValue (-6.0, juce::dontSendNotification);
        pitchKnob.setValue (7.0, juce::dontSendNotification);
        addAndMakeVisible (gainKnob);
        addAndMakeVisible (pitchKnob);

        // The value overlay showing a read-out.
        manager = std::make_unique<HoverOverlayManager> (*this);
        HoverOverlayManager::Control c;
        c.component = gainKnobs[1].get();
        c.colour = juce::Colours::gold;
        // Fixed answers are enough here: the read-out shows the formatter's text and no edit is
        // opened, so the setter has nothing to store.
        c.getter = [] { return 0.5f; };
        c.setter = [] (float) {};
        c.formatter = [] (float) { return juce::String ("0.0 dB"); };
        c.parser = [] (const juce::String&) { return 0.5f; };
        manager->registerControl ("OUT_GAIN", c);
    }

    ~Gallery() override
    {
        // This body runs before any member is destroyed, so each slider lets go of its
        // look-and-feel while both still exist.
        for (auto& k : gainKnobs)
            k->setLookAndFeel (nullptr);
    }

    // The knob's bounds are in gallery coordinates and the manager is given a screen area, hence
    // the conversion. The key must match the one registered in the constructor.
    void showReadout() { manager->onHoverAt ("OUT_GAIN", localAreaToGlobal (gainKnobs[1]->getBounds())); }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xFFD0D3D7));
        g.setColour (juce::Colours::black);
        g.setFont (15.0f);
        const char* titles[] = { "gain -100 dB", "gain 0 dB", "gain +12 dB" };
        for (int i = 0; i < 3; ++i)
            g.drawText (titles[i], 20 + 180 * i, 12, 164, 20, juce::Justification::centred);
        g.drawText ("stacked knob", 560, 12, 158, 20, juce::Justification::centred);
        g.drawText ("selector up / pressed", 735, 12, 125, 20, juce::Justification::centred);
        g.drawText ("lever rest / mid", 865, 12, 120, 20, juce::Justification::centred);
        g.drawText ("pads: off, on, offset, out of range, reversed", 20, 270, 280, 20, juce::Justification::centredLeft);
        g.drawText ("matrix knobs", 290, 270, 120, 20, juce::Justification::centred);
    }

    std::vector<std::unique_ptr<ImageRotaryLF>> lookAndFeels;
    std::vector<std::unique_ptr<ImageKnobSlider>> gainKnobs;
    RotatingImageLayer ring, disc;
    juce::ImageComponent cap;
    StickySelectorButton selectors[2];
    QuenloToggle levers[2];
    // The pads keep pointers into this array; declared first, it is destroyed after them.
    juce::Image padImages[5];
    kvdui::ImagePad padButtons[5];
    kvdui::SmallKnob gainKnob { kvdui::SmallKnob::Theme::gain, "G" };
    kvdui::SmallKnob pitchKnob { kvdui::SmallKnob::Theme::pitch, "P" };
    std::unique_ptr<HoverOverlayManager> manager;
};
} // namespace

TEST (WidgetGallery, DrawsEveryWidgetWithTheArtwork)
{
    // Theme and picture cache are shared by the whole program, so both are reset before the
    // constructor fetches any artwork.
    gTheme = 0;
    ValdrisAssets::clearCache();
    Gallery gallery;
    gallery.showReadout();
    EXPECT_TRUE (gallery.manager->overlay.isVisible());

    // At scale 1 a snapshot pixel equals a gallery coordinate, which the probes below rely on.
    const auto shot = gallery.createComponentSnapshot (gallery.getLocalBounds(), true, 1.0f);
    // Written before the pixel checks, so the picture is there to look at even when one of them
    // fails.
    ASSERT_TRUE (testing_support::writeSnapshotPng (shot, "gallery/WidgetGallery.png"));
    EXPECT_TRUE (testing_support::snapshotFile ("gallery/WidgetGallery.png").existsAsFile());

    // The gain knobs, the stack and the pads are drawn (their centres are not the background).
    const auto background = juce::Colour (0xFFD0D3D7);
    // The points follow from the layout: 102 is 20 + 164 / 2 for the first knob, 639 is 560 + 158
    // / 2 for the stack, and 243 lies in the last pad, which starts at 40 + 46 * 4 = 224. A widget
    // that draws nothing leaves the background showing.
    for (auto p : { juce::Point<int> (102, 122), juce::Point<int> (282, 122), juce::Point<int> (639, 121), juce::Point<int> (59, 319), juce::Point<int> (243, 319) })
        EXPECT_NE (shot.getPixelAt (p.x, p.y), background) << p.toString();
}
} // namespace widget_gallery_test
