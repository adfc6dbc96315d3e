/*
 * Keeps a set of JUCE sliders and labels that are hidden, disabled and deaf to the mouse from
 * construction on, yet still receive bounds. The constructor styles three of the pairs and then
 * retires the whole set; the two add methods attach some of them to a parent without showing them.
 * The layout is plain integer pixel arithmetic that hands out the space below the top bar piece by
 * piece, with sizes held at zero or more when the editor is small.
 */
#include "editor/sections/HiddenSlidersSection.h"
#include "editor/sections/SectionKit.h"

using editorkit::at;

void HiddenSlidersSection::makeKnob (juce::Slider& slider, juce::Label& label, const juce::String& labelText, const juce::String& suffix, int decimals)
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 72, 22);
    slider.setNumDecimalPlacesToDisplay (juce::jmax (0, decimals));
    if (suffix.isNotEmpty())
        slider.setTextValueSuffix (suffix);
    label.setText (labelText, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
}

HiddenSlidersSection::HiddenSlidersSection()
{
    makeKnob (timeSlider, timeLabel, "Time", " ms", 1);
    makeKnob (modDepthSlider, modDepthLabel, "Mod Depth", " %", 1);
    makeKnob (modRateSlider, modRateLabel, "Mod Rate", " Hz", 2);
    // An interval of 0 leaves the value continuous, without snapping.
    modRateSlider.setRange (0.0, 1.0, 0.0);

    // Out of the interface from the start: hidden, disabled and click-through.
    auto retire = [] (juce::Component& c)
    {
        c.setVisible (false);
        c.setEnabled (false);
        c.setInterceptsMouseClicks (false, false);
    };
    // The casts give the list one element type, which the braced list needs in order to compile
    // with sliders and labels mixed.
    for (juce::Component* c : { (juce::Component*) &timeSlider, (juce::Component*) &timeLabel, (juce::Component*) &classicExtraSlider,
                                (juce::Component*) &classicExtraLabel, (juce::Component*) &modDepthSlider, (juce::Component*) &modRateSlider,
                                (juce::Component*) &modDepthLabel, (juce::Component*) &modRateLabel })
        retire (*c);
    for (auto& s : classicSliders) retire (s);
    for (auto& l : classicLabels) retire (l);
}

void HiddenSlidersSection::layout (int W, int H, int topH)
{
    auto floor0 = [] (int v) { return juce::jmax (0, v); };
    // For a 1000 x 700 editor with a 60 pixel top bar the area is x 12, y 72, 976 wide and 616
    // high. The examples below go on with these numbers.
    const juce::Rectangle<int> area (12, topH + 12, floor0 (W - 24), floor0 (H - 24 - topH));

    // Side columns.
    const int c1 = juce::jmin (64, area.getWidth());
    // The left column is served first: an area 100 wide gives c1 = 64 and c2 = 36.
    const int c2 = juce::jmin (64, floor0 (area.getWidth() - c1));
    // Half of 616 is 308, limited to 240, so u = 240. The label below gets min (18, 376) - 8 = 10
    // pixels; in an area lower than 120, u takes the full height and the label height becomes 0.
    const int u = juce::jmin (area.getHeight(), juce::jlimit (120, 240, area.getHeight() / 2));
    const int labelH = floor0 (juce::jmin (18, floor0 (area.getHeight() - u)) - 8);
    at (classicSliders, 4).setBounds (16, area.getY() + 4, floor0 (c1 - 8), floor0 (u - 8));
    at (classicLabels, 4).setBounds (16, area.getY() + u + 4, floor0 (c1 - 8), labelH);
    const int rx = area.getRight() - c2 + 4;
    at (classicSliders, 5).setBounds (rx, area.getY() + 4, floor0 (c2 - 8), floor0 (u - 8));
    at (classicLabels, 5).setBounds (rx, area.getY() + u + 4, floor0 (c2 - 8), labelH);

    // Top row between the columns.
    const int rowH = juce::jmin (150, area.getHeight());
    const int m = floor0 (area.getWidth() - c1 - c2);
    // Here m = 976 - 128 = 848 and cw = 169. Integer division leaves 3 pixels unused at the right
    // end of the row.
    const int cw = m / 5;
    juce::Slider* rowSliders[] = { &timeSlider, &classicSliders[0], &classicSliders[1], &classicSliders[2], &classicSliders[3] };
    juce::Label* rowLabels[] = { &timeLabel, &classicLabels[0], &classicLabels[1], &classicLabels[2], &classicLabels[3] };
    int x = area.getX() + c1;
    for (int i = 0; i < 5; ++i)
    {
        const int cellW = juce::jmin (cw, floor0 (area.getX() + c1 + m - x));
        rowSliders[i]->setBounds (x + 6, area.getY() + 6, floor0 (cellW - 12), 110);
        // With rowH = 150 the label starts 126 below the area's top, clear of the slider, which
        // ends at 6 + 110 = 116.
        rowLabels[i]->setBounds (x + 6, area.getY() + juce::jmax (rowH, 12) - 24, floor0 (cellW - 12), 18);
        x += cellW;
    }

    // Bands below the row.
    const int top = area.getY() + rowH;
    const int rest = floor0 (area.getHeight() - rowH);
    // Each band takes its share of what the earlier ones left: rest = 466 gives 70, 70 and 80,
    // while rest = 100 gives 70, 30 and 0.
    const int band1 = juce::jmin (70, rest);
    const int band2 = juce::jmin (70, floor0 (rest - band1));
    const int band3 = juce::jmin (80, floor0 (rest - band1 - band2));
    const int extraX = 12 + c1 + juce::jmin (200, m);
    const int extraW = juce::jmin (220, floor0 (m - juce::jmin (200, m)));
    classicExtraSlider.setBounds (extraX, top, extraW, juce::jmin (rest, 52));
    // The label sits above the slider and so reaches into the last 18 pixels of the row.
    classicExtraLabel.setBounds (extraX, top - 18, extraW, 18);

    const int band3Top = top + band1 + band2;
    const int inner = juce::jmax (m - 12, 0);
    const int q = inner / 4;
    // The width is cut in quarters and the two sliders take the second and third. With m = 848,
    // inner = 836 and q = 209, so modDepthSlider starts at 64 + 209 + 24 = 297 and modRateSlider
    // at 506, both 197 wide.
    const int w1 = juce::jmin (q, inner - q);
    const int sliderH = floor0 (juce::jmin (band3 - 24, 52));
    modDepthSlider.setBounds (c1 + q + 24, band3Top + 12, floor0 (w1 - 12), sliderH);
    modRateSlider.setBounds (c1 + q + 24 + w1, band3Top + 12, floor0 (juce::jmin (inner - q - w1, q) - 12), sliderH);
    modDepthLabel.setBounds (modDepthSlider.getX(), modDepthSlider.getY() - 18, modDepthSlider.getWidth(), 18);
    modRateLabel.setBounds (modRateSlider.getX(), modRateSlider.getY() - 18, modRateSlider.getWidth(), 18);
    modDepthLabel.setText ("Mod Depth", juce::dontSendNotification);
    modRateLabel.setText ("Mod Rate", juce::dontSendNotification);
    modDepthLabel.setJustificationType (juce::Justification::centred);
    modRateLabel.setJustificationType (juce::Justification::centred);
}

void HiddenSlidersSection::addTo (juce::Component& parent)
{
    for (auto pair : { std::make_pair ((juce::Component*) &timeSlider, (juce::Component*) &timeLabel),
                       std::make_pair ((juce::Component*) &modDepthSlider, (juce::Component*) &modDepthLabel),
                       std::make_pair ((juce::Component*) &modRateSlider, (juce::Component*) &modRateLabel) })
        for (auto* c : { pair.first, pair.second })
        {
            editorkit::addHidden (parent, *c);
            c->setEnabled (false);
        }
}

void HiddenSlidersSection::addSideColumnsTo (juce::Component& parent)
{
    for (int i : { 4, 5 })
        for (juce::Component* c : { (juce::Component*) &at (classicSliders, i), (juce::Component*) &at (classicLabels, i) })
        {
            // JUCE's addChildComponent leaves the visible flag as it is, unlike addAndMakeVisible,
            // so the pair does not appear on being added.
            parent.addChildComponent (*c);
            c->setVisible (false);
        }
}
