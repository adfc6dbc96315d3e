// Layout of the matrix panel. The fixed controls sit on the 1651-pixel design canvas
// (ValdrisDesign::kMatrixPanel) and scale with it; the grid, its knob strips, stickers and LCDs
// derive from one cell size and re-centre with the shown tap and channel counts.
//
// The matrix dock lays the panel out on every step of its open and close animation, so this
// allocates nothing and decodes nothing: texts and fonts are assigned only when they differ.

#include "MatrixPanel.h"
#include "ui/ValdrisDesign.h"
#include "ui/ValdrisFonts.h"
#include <cmath>

namespace kvdui
{
namespace
{
// Width of the frame around the glass of the LCD pictures, in design pixels.
constexpr int kLcdBezel = 3;

// "01" .. "24", made once.
const juce::String& tapNumberText (int t)
{
    static const auto texts = []
    {
        std::array<juce::String, 24> a;
        for (int i = 0; i < 24; ++i)
            a[(size_t) i] = juce::String (i + 1).paddedLeft ('0', 2);
        return a;
    }();
    return texts[(size_t) t];
}

void setTextIfDifferent (juce::Label& label, const juce::String& text)
{
    if (label.getText() != text)
        label.setText (text, juce::dontSendNotification);
}

void setMinimumScaleIfDifferent (juce::Label& label, float scale)
{
    if (! juce::approximatelyEqual (label.getMinimumHorizontalScale(), scale))
        label.setMinimumHorizontalScale (scale);
}
} // namespace

float MatrixPanel::scale() const noexcept
{
    const auto* parent = getParentComponent();
    return (float) (parent != nullptr ? parent->getWidth() : getWidth()) / (float) ValdrisDesign::kCanvasWidth;
}

int MatrixPanel::scaled (int designValue) const noexcept
{
    return (int) std::lround ((float) designValue * scale());
}

void MatrixPanel::placeFixed (juce::Component& c, const char* id)
{
    jassert (ValdrisDesign::find (ValdrisDesign::kMatrixPanel, id) != nullptr); // else it would sit at 0 x 0
    const auto r = ValdrisDesign::get (ValdrisDesign::kMatrixPanel, id);
    c.setBounds (scaled (r.x), scaled (r.y), scaled (r.w), scaled (r.h));
}

void MatrixPanel::setFontIfDifferent (juce::Label& label, juce::Typeface::Ptr face, float pointHeight)
{
    const auto& current = label.getFont();
    const bool sameFace = face != nullptr ? current.getTypefacePtr() == face
                                          : current.getTypefaceName() == juce::Font::getDefaultSansSerifFontName();
    if (sameFace && std::abs (current.getHeightInPoints() - pointHeight) < 0.01f)
        return;
    const auto base = face != nullptr ? juce::Font (face)
                                      : juce::Font (juce::Font::getDefaultSansSerifFontName(), 12.0f, juce::Font::plain);
    label.setFont (base.withPointHeight (pointHeight));
}

void MatrixPanel::resized()
{
    channelNameLabelsStale = true;
    const float s = scale();
    const auto timerFace = ValdrisFonts::timerTypeface();

    // 1. Fixed controls.
    placeFixed (jogWheel, "jogWheel");
    {
        const auto b = jogWheel.getBounds().toFloat();
        jogWheel.setTurn (juce::AffineTransform::rotation ((float) jogAngle, b.getX() + 0.5f * b.getWidth(), b.getY() + 0.5f * b.getHeight()));
    }
    placeFixed (tapCountLabel, "tapCountLabel");
    placeFixed (tapTempoPad, "tapTempoPad");
    tapTempoPad.setTransform ({});
    placeFixed (repeatKnob, "repeatKnob");
    placeFixed (repeatLabel, "repeatLabel");
    // 2. Fonts of the fixed read-outs. Both sit on printed LCD windows with a bezel of 3 design
    //    pixels, and the timer face's digits fill its whole height: the text is kept to the glass,
    //    or its strokes would land on the bezel (where the dark themes hide them).
    const int bezel = std::max (1, scaled (kLcdBezel));
    setFontIfDifferent (tapCountLabel, timerFace, std::min (0.9f * (float) tapCountLabel.getHeight(), (float) (tapCountLabel.getHeight() - 2 * bezel)));
    setFontIfDifferent (repeatLabel, timerFace, (float) std::max (8, repeatLabel.getHeight() - 2 * bezel));
    repeatLabel.setBorderSize (juce::BorderSize<int> (bezel));
    updateRepeatVisual();
    placeFixed (constTimeSwitch, "constTimeSwitch");
    placeFixed (constTimeLed, "constTimeLed");
    placeFixed (reverseSwitch, "reverseSwitch");
    reverseSwitch.setTransform ({});
    placeFixed (reverseLed, "reverseLed");
    placeFixed (powerButton, "powerButton");
    powerButton.setTransform ({});
    static constexpr const char* faderIds[] = { "pitchQualityFader.LoQ", "pitchQualityFader.MidQ", "pitchQualityFader.HiQ" };
    placeFixed (pitchQualityFader, faderIds[juce::jlimit (0, 2, pitchQualityStep)]);
    pitchQualityFader.setTransform ({});
    pitchQualityFader.toFront (false);
    placeFixed (resetPitchKnobsButton, "resetPitchKnobsButton");
    placeFixed (resetGainKnobsButton, "resetGainKnobsButton");
    placeFixed (clearPadsButton, "clearPadsButton");
    for (auto* b : { &resetPitchKnobsButton, &resetGainKnobsButton, &clearPadsButton })
    {
        b->setTransform ({});
        b->toFront (false);
    }

    // The grid. roundToInt rounds halves to even, as the cell size must.
    const int u = std::max (1, juce::roundToInt (39.0f * s));
    const int g = std::max (0, juce::roundToInt (13.0f * s));
    const int m = std::max (0, juce::roundToInt (6.0f * s));
    const int Wa = std::max (0, getWidth() - 32), Ha = std::max (0, getHeight() - 32);
    const int NT = numTaps, NC = numActiveChannels;
    const int GW = std::max (0, NT * u), GH = std::max (0, NC * u);
    const int hx = (Wa - NT * u - 2 * (u + g)) / 2;
    const int hy = (Ha - NC * u - 2 * (u + g)) / 2;
    const int X0 = hx + 16 + u + g, Y0 = hy + 16 + u + g;
    const int XR = X0 + GW, YB = Y0 + GH;

    // 3. Pads: the count setters decide their visibility inside the counts.
    for (int t = 0; t < 24; ++t)
        for (int ch = 0; ch < 16; ++ch)
            if (auto* pad = pads[(size_t) t][(size_t) ch].get())
            {
                if (ch < NC && t < NT)
                    pad->setBounds (X0 + t * u, Y0 + ch * u, u, u);
                else
                    pad->setVisible (false);
            }

    // 4. The invisible knobs and their LED dots (dots stay 8 x 8 at every scale).
    const int half = u / 2;
    for (int i = 0; i < 16; ++i)
    {
        const auto k = (size_t) i;
        const bool shown = i < NC;
        if (auto* knob = channelGainKnobs[k].get()) { knob->setBounds (hx + 16, Y0 + i * u, u, u); knob->setVisible (shown); }
        channelGainLedDots[k].setBounds (hx + 16 + u - m, Y0 + i * u + half - 4, 8, 8);
        channelGainLedDots[k].setVisible (shown);
        if (auto* knob = channelPitchKnobs[k].get()) { knob->setBounds (XR + g, Y0 + i * u, u, u); knob->setVisible (shown); }
        channelPitchLedDots[k].setBounds (XR + g + m - 14, Y0 + i * u + half - 4, 8, 8);
        channelPitchLedDots[k].setVisible (shown);
    }
    for (int i = 0; i < 24; ++i)
    {
        const auto k = (size_t) i;
        const bool shown = i < NT;
        if (auto* knob = tapGainKnobs[k].get()) { knob->setBounds (X0 + i * u, hy + 16, u, u); knob->setVisible (shown); }
        tapGainLedDots[k].setBounds (X0 + i * u + half - 4, hy + 16 + u - m, 8, 8);
        tapGainLedDots[k].setVisible (shown);
        if (auto* knob = tapPitchKnobs[k].get()) { knob->setBounds (X0 + i * u, YB + g, u, u); knob->setVisible (shown); }
        tapPitchLedDots[k].setBounds (X0 + i * u + half - 4, YB + g + m - 14, 8, 8);
        tapPitchLedDots[k].setVisible (shown);
    }

    // 5. Stickers and knob LEDs: what the user sees of the knobs.
    const float f = (float) u / 39.0f;
    const int U = juce::roundToInt (39.0f * f), k = juce::roundToInt (20.0f * f), q = juce::roundToInt (12.0f * f);
    const int e = (u - U) / 2, e2 = (U - k) / 2;
    auto place = [] (juce::ImageComponent& c, int x, int y, int w, int h) { c.setBounds (x, y, w, h); };
    auto turn = [] (TurnedImageComponent& sticker, const std::unique_ptr<SmallKnob>& knob, bool gain)
    {
        if (knob != nullptr && sticker.getWidth() > 0 && sticker.getHeight() > 0)
            turnSticker (sticker, gain ? gainAngle (knob->getValue()) : pitchAngle (knob->getValue()));
    };
    for (int i = 0; i < 16; ++i)
    {
        const auto n = (size_t) i;
        const bool shown = i < NC;
        const int y = Y0 + e + i * u;
        if (shown)
        {
            place (channelGainStickers[n], X0 - U - q, y, U, U);
            place (channelGainLeds[n], X0 - U - q - k, y + e2, k, k);
            turn (channelGainStickers[n], channelGainKnobs[n], true);
            place (channelPitchStickers[n], XR + q, y, U, U);
            place (channelPitchLeds[n], XR + q + U, y + e2, k, k);
            turn (channelPitchStickers[n], channelPitchKnobs[n], false);
        }
        for (auto* c : std::initializer_list<juce::ImageComponent*> { &channelGainStickers[n], &channelGainLeds[n], &channelPitchStickers[n], &channelPitchLeds[n] })
            c->setVisible (shown);
    }
    for (int i = 0; i < 24; ++i)
    {
        const auto n = (size_t) i;
        const bool shown = i < NT;
        const int x = X0 + e + i * u;
        place (tapGainStickers[n], x, Y0 - U - q, U, U);
        place (tapGainLeds[n], x + e2, Y0 - U - q - k, k, k);
        turn (tapGainStickers[n], tapGainKnobs[n], true);
        tapGainStickers[n].setVisible (shown);
        tapGainLeds[n].setVisible (shown);
        if (shown)
        {
            place (tapPitchStickers[n], x, YB + q, U, U);
            place (tapPitchLeds[n], x + e2, YB + q + U, k, k);
            turn (tapPitchStickers[n], tapPitchKnobs[n], false);
        }
        tapPitchStickers[n].setVisible (shown);
        tapPitchLeds[n].setVisible (shown);
    }

    // 6. Tap-number LCDs: an L x L box centred above each tap gain LED.
    const auto& firstSticker = tapGainStickers[0];
    const float f2 = (firstSticker.isVisible() && firstSticker.getWidth() > 0) ? (float) firstSticker.getWidth() / 39.0f : 1.0f;
    const int L = juce::roundToInt (35.0f * f2);
    const int tapBezel = juce::roundToInt ((float) kLcdBezel * f2);
    for (int t = 0; t < std::min (24, std::min (tapLcds.size(), tapNumberLabels.size())); ++t)
    {
        auto* lcd = tapLcds[t];
        auto* label = tapNumberLabels[t];
        if (t >= NT)
        {
            lcd->setVisible (false);
            label->setVisible (false);
            continue;
        }
        const juce::Component& anchor = tapGainLeds[(size_t) t].isVisible() ? static_cast<const juce::Component&> (tapGainLeds[(size_t) t]) : tapGainStickers[(size_t) t];
        const juce::Rectangle<int> box (anchor.getX() + anchor.getWidth() / 2 - L / 2, anchor.getY() - L, L, L);
        lcd->setBounds (box);
        label->setBounds (box);
        setFontIfDifferent (*label, timerFace, 0.62f * (float) label->getHeight());
        setMinimumScaleIfDifferent (*label, 0.6f);
        // Top: the same share of the LCD at every size; sides: inside the LCD glass.
        label->setBorderSize (juce::BorderSize<int> (juce::roundToInt (4.0f * f2), tapBezel, 0, tapBezel));
        setTextIfDifferent (*label, tapNumberText (t));
        lcd->setVisible (true);
        label->setVisible (true);
    }

    // 7. Channel-name LCDs: to the left of each channel gain LED, centred on it.
    const int LW = juce::roundToInt (82.0f * f2), LH = juce::roundToInt (36.0f * f2);
    const float nameHeight = 0.8f * (float) LH;
    for (int ch = 0; ch < std::min (16, std::min (channelLcds.size(), channelNameLabels.size())); ++ch)
    {
        auto* lcd = channelLcds[ch];
        auto* label = channelNameLabels[ch];
        if (ch >= NC)
        {
            lcd->setVisible (false);
            label->setVisible (false);
            setTextIfDifferent (*label, {});
            continue;
        }
        const juce::Component& anchor = channelGainLeds[(size_t) ch].isVisible() ? static_cast<const juce::Component&> (channelGainLeds[(size_t) ch]) : channelGainStickers[(size_t) ch];
        const juce::Rectangle<int> box (anchor.getX() - LW, anchor.getY() + anchor.getHeight() / 2 - LH / 2, LW, LH);
        lcd->setBounds (box);
        label->setBounds (box);
        const auto& current = label->getFont();
        if (current.getTypefaceName() != channelNameFont.getTypefaceName() || std::abs (current.getHeight() - nameHeight) > 0.001f)
            label->setFont (channelNameFont.withHeight (nameHeight));
        label->setBorderSize (juce::BorderSize<int> (juce::roundToInt (2.0f * f2), 0, 0, 0));
        setMinimumScaleIfDifferent (*label, 0.6f);
        if (! label->isBeingEdited())
            setTextIfDifferent (*label, channelNames[(size_t) ch]);
        lcd->setVisible (true);
        label->setVisible (true);
    }
}
} // namespace kvdui
