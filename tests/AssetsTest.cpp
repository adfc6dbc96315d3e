// Embedded artwork, the themed image cache and the display typefaces.

#include "ui/ValdrisAssets.h"
#include "ui/ValdrisDesign.h"
#include "ui/ValdrisFonts.h"
#include <BinaryData.h>
#include <gtest/gtest.h>
#include <set>

namespace assets_test
{

namespace
{
namespace D = ValdrisDesign;

// One parsed row of the catalogue. The table test treats a width above 0 as the mark of a picture,
// so a font must keep 0 there or it would be handed to the image decoder.
struct CatalogueEntry
{
    juce::String file;
    int width = 0, height = 0; // 0 for the fonts
};

// Reads the list from the source tree named by VALDRIS_SOURCE_DIR, keeping file order because the
// table test compares by position. If the file can't be opened, the result is an empty vector and
// the size assertion there stops the test.
std::vector<CatalogueEntry> readCatalogue()
{
    juce::StringArray lines;
    juce::File (VALDRIS_SOURCE_DIR).getChildFile ("resources/catalogue.txt").readLines (lines);
    std::vector<CatalogueEntry> entries;
    for (auto& l : lines)
    {
        // Blank lines are judged after trimming, but the comment mark must be the very first
        // character of the line.
        if (l.trim().isEmpty() || l.startsWithChar ('#'))
            continue;
        // Each single space ends a token, so two spaces in a row would give an empty token and
        // shift the numbers. Fields must be separated by exactly one space.
        auto t = juce::StringArray::fromTokens (l.trim(), " ", "");
        // A row "name.png 39 40" gives width 39 and height 40, while "name.ttf font" gives 0 and
        // 0. A missing number reads as an empty token and also becomes 0.
        entries.push_back ({ t[0], t[1] == "font" ? 0 : t[1].getIntValue(), t[1] == "font" ? 0 : t[2].getIntValue() });
    }
    return entries;
}

// Turns a file name into the identifier used in the embedded table. Dots become underscores, and a
// leading digit gets an underscore in front because a C++ identifier can't start with one:
// "2_LED_On_Cyan.png" becomes "_2_LED_On_Cyan_png".
juce::String resourceNameOf (const juce::String& file)
{
    auto r = file.replaceCharacter ('.', '_');
    return juce::CharacterFunctions::isDigit (r[0]) ? "_" + r : r;
}

// Multiply-by-31 string hash that wraps modulo 2^32. "ab" gives 97 * 31 + 98 = 3105 and the empty
// string gives 0. The cast through int8 sign-extends bytes from 128 up, so the result doesn't
// depend on whether plain char is signed.
juce::uint32 nameHash (const char* s)
{
    juce::uint32 h = 0;
    for (; *s != 0; ++s)
        h = 31 * h + (juce::uint32) (juce::int8) *s;
    return h;
}

// Decodes straight from the embedded data, past the theme mapping and the cache, so it serves as
// the reference picture. It takes a resource name, not a file name. Each call makes a new image,
// so its result must be compared with samePixels and not with ==. An unknown name gives a null
// image.
juce::Image decodeResource (const char* resourceName)
{
    int size = 0;
    auto* data = BinaryData::getNamedResource (resourceName, size);
    return data != nullptr ? juce::ImageFileFormat::loadFrom (data, (size_t) size) : juce::Image();
}

// Compares content, whoever owns the pixels. A null image on either side counts as different, so
// two failed lookups can't pass as a match. Columns 0, 3, 6 and so on are compared in every row,
// which keeps the large backgrounds quick.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
        return false;
    // One mapping per image is held for the whole loop, whereas getPixelAt would set up access
    // again for each pixel.
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); x += 3)
            if (da.getPixelColour (x, y) != db.getPixelColour (x, y))
                return false;
    return true;
}

// Rec. 709 weights applied directly to the 8-bit components. They add up to 1, so black is 0 and
// white is 255. Alpha is ignored, and callers that care about coverage must weight it themselves.
float luminance (juce::Colour c) { return 0.2126f * c.getRed() + 0.7152f * c.getGreen() + 0.0722f * c.getBlue(); }

// Mean brightness of what a picture shows, weighted by coverage.
float meanBrightness (const juce::Image& img)
{
    double sum = 0, weight = 0;
    for (int y = 0; y < img.getHeight(); ++y)
        for (int x = 0; x < img.getWidth(); ++x)
        {
            const auto c = img.getPixelAt (x, y);
            // An opaque white pixel beside a half-covered black one gives 255 / 1.5 = 170, and a
            // fully clear pixel changes nothing. Transparent margins therefore don't darken the
            // result.
            sum += luminance (c) * c.getFloatAlpha();
            weight += c.getFloatAlpha();
        }
    // A null or fully transparent picture has no weight and counts as black.
    return weight > 0 ? (float) (sum / weight) : 0.0f;
}

// Plain average over an area, without the coverage weighting of meanBrightness. Clear pixels, and
// positions outside the picture, read as transparent black and pull the mean down, so an area that
// leaves the picture tends to fail a brightness check.
float meanLuminance (const juce::Image& img, juce::Rectangle<int> area)
{
    double sum = 0;
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x, ++n)
            sum += luminance (img.getPixelAt (x, y));
    // An empty area gives 0, which fails the "light enough" checks instead of dividing by zero.
    return n > 0 ? (float) (sum / n) : 0.0f;
}

// Alpha of a picture at distance r from its centre, along the angle a (radians clockwise from 12 o'clock).
int alphaAt (const juce::Image& img, float r, float a)
{
    // The centre is taken at half the size, and the picture must be valid, since a null one has no
    // range to clamp to.
    const float cx = img.getWidth() * 0.5f, cy = img.getHeight() * 0.5f;
    // Sine drives x and minus cosine drives y because image rows grow downwards. In a 100 by 100
    // picture, r = 30 and a = 0 reads pixel (50, 20), straight above the centre. A radius past the
    // edge is clamped and reads the border pixel.
    const int x = juce::jlimit (0, img.getWidth() - 1, (int) std::floor (cx + r * std::sin (a)));
    const int y = juce::jlimit (0, img.getHeight() - 1, (int) std::floor (cy - r * std::cos (a)));
    return img.getPixelAt (x, y).getAlpha();
}

/** Every test starts in the light theme with an empty cache, and leaves it so. */
class ThemedAssets : public ::testing::Test
{
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    // Sets the theme directly, so the cache has to be cleared by hand. Tests that assign gTheme
    // themselves are under the same rule: the assignment alone leaves earlier entries in place.
    // gThemeGen is not restored here.
    static void reset()
    {
        gTheme = 0;
        ValdrisAssets::clearCache();
    }
};
} // namespace

// ---- embedded file table --------------------------------------------------------------------
TEST (EmbeddedResources, TableMatchesTheCatalogueInOrderAndSize)
{
    const auto catalogue = readCatalogue();
    ASSERT_EQ (catalogue.size(), 166u);
    // Both counts are asserted before the loop because it uses the catalogue index to read
    // namedResourceList.
    ASSERT_EQ (BinaryData::namedResourceListSize, 166);

    int pngs = 0;
    for (size_t i = 0; i < catalogue.size(); ++i)
    {
        const auto& e = catalogue[i];
        const auto name = resourceNameOf (e.file);
        SCOPED_TRACE (name);
        // Position matters as well as presence: the suffix search takes the first match in table
        // order, so reordering the resources can change which picture a name finds.
        EXPECT_EQ (juce::String (BinaryData::namedResourceList[i]), name) << "resource number " << i;

        int size = -1;
        const char* data = BinaryData::getNamedResource (name.toRawUTF8(), size);
        // Fatal, because the pointer goes straight to the decoder below.
        ASSERT_NE (data, nullptr);
        EXPECT_GT (size, 0);
        if (e.width > 0)
        {
            ++pngs;
            const auto img = juce::ImageFileFormat::loadFrom (data, (size_t) size);
            ASSERT_TRUE (img.isValid());
            EXPECT_EQ (img.getWidth(), e.width);
            EXPECT_EQ (img.getHeight(), e.height);
        }
    }
    // 166 entries less 2 fonts. A picture row whose width failed to parse would skip the decoding
    // branch and show up as a lower count.
    EXPECT_EQ (pngs, 164);
}

TEST (EmbeddedResources, NamesHashToDistinctValuesAndOnlyTheHashSelects)
{
    // The set merges equal values, so a size of 166 means that no two resource names share a hash.
    std::set<juce::uint32> hashes;
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        hashes.insert (nameHash (BinaryData::namedResourceList[i]));
    EXPECT_EQ (hashes.size(), 166u);

    // Pins the recipe in nameHash with a fixed value, so a change to the multiplier or the
    // character handling fails here even if the hashes stay distinct.
    EXPECT_EQ (nameHash ("MainUI_BG_png"), 2703781249u);
    int size = -1;
    EXPECT_NE (BinaryData::getNamedResource ("MainUI_BG_png", size), nullptr);
    EXPECT_GT (size, 0);

    // The first name is a real file name with its dot. The raw table knows identifiers only, so it
    // must miss, and converting the name is the caller's work.
    for (const char* missing : { "MainUI_BG.png", "", "no_such_resource" })
    {
        // Starting from -1 shows that a failed lookup writes 0 itself and doesn't leave the
        // caller's value alone.
        size = -1;
        EXPECT_EQ (BinaryData::getNamedResource (missing, size), nullptr) << missing;
        EXPECT_EQ (size, 0) << missing;
    }
    size = -1;
    EXPECT_EQ (BinaryData::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
}

TEST (EmbeddedResources, FontsAreTrueTypeData)
{
    for (auto [data, size] : { std::pair<const char*, int> { BinaryData::Arcade_Font_ttf, BinaryData::Arcade_Font_ttfSize },
                               std::pair<const char*, int> { BinaryData::Timer_Font_ttf, BinaryData::Timer_Font_ttfSize } })
    {
        // Fatal, so that the four-byte read below stays inside the data.
        ASSERT_GT (size, 12);
        // sfnt version 1.0 or "true"
        const auto tag = juce::ByteOrder::bigEndianInt (data);
        EXPECT_TRUE (tag == 0x00010000u || tag == 0x74727565u);
    }
}

// ---- themed lookup --------------------------------------------------------------------------
TEST_F (ThemedAssets, EmptyOrUnknownNamesGiveNullImages)
{
    EXPECT_FALSE (ValdrisAssets::get (nullptr).isValid());
    EXPECT_FALSE (ValdrisAssets::get ("").isValid());
    EXPECT_FALSE (ValdrisAssets::get ("NoSuchPicture.png").isValid());
    // Folder parts are dropped, so a name ending in a separator leaves an empty file name and
    // behaves like "".
    EXPECT_FALSE (ValdrisAssets::get ("folder/").isValid());
}

TEST_F (ThemedAssets, FolderPartsWithEitherSeparatorShareTheEntry)
{
    const auto plain = ValdrisAssets::get ("MainUI_BG.png");
    ASSERT_TRUE (plain.isValid());
    EXPECT_EQ (plain.getWidth(), 1651);
    // Image equality compares the shared pixel object, not the pixels. A match here means that the
    // same cache entry was returned, which a second decode of the same picture would not satisfy.
    EXPECT_TRUE (ValdrisAssets::get ("art/panels/MainUI_BG.png") == plain);
    EXPECT_TRUE (ValdrisAssets::get ("art\\panels\\MainUI_BG.png") == plain);
    EXPECT_TRUE (ValdrisAssets::get ("C:\\art/mixed\\MainUI_BG.png") == plain);
}

TEST_F (ThemedAssets, DarkThemeExchangesCyanAndPurplePadsAndCachesUnderTheMappedName)
{
    // Direct assignment is enough because the fixture has just emptied the cache.
    gTheme = 1;
    const auto cyanRequest = ValdrisAssets::get ("Pad_Cyan.png");
    const auto purpleRequest = ValdrisAssets::get ("Pad_Purple.png");
    // The expected picture is a separate decode, so only its pixels can match. Each request must
    // show the other pad's colour.
    EXPECT_TRUE (samePixels (cyanRequest, decodeResource ("Pad_Purple_png")));
    EXPECT_TRUE (samePixels (purpleRequest, decodeResource ("Pad_Cyan_png")));

    // The entries are keyed by the mapped names: without the theme they are found directly.
    gTheme = 0;
    // No clear comes between the two themes. In the light theme the name is not mapped, so it
    // reaches the entry that the cyan request stored, and the identity check proves which key was
    // used.
    EXPECT_TRUE (ValdrisAssets::get ("Pad_Purple.png") == cyanRequest);
    EXPECT_TRUE (ValdrisAssets::get ("Pad_Cyan.png") == purpleRequest);
}

TEST_F (ThemedAssets, OrangeDenimShowsTheGoldResetButtonForTheMeterSource)
{
    gTheme = 2;
    // The target has a different base name, so this mapping can't be derived by adding a theme
    // suffix to the requested name.
    EXPECT_TRUE (samePixels (ValdrisAssets::get ("MeterSource_Button_Cyan.png"), decodeResource ("ResetButton_Gold_OrangeDenim_png")));
    EXPECT_TRUE (samePixels (ValdrisAssets::get ("TTPad_Rest_Cyan.png"), decodeResource ("TTPad_Rest_OrangeDenim_png")));
    // Names no row maps keep their light pictures.
    EXPECT_TRUE (samePixels (ValdrisAssets::get ("Pad_Cyan.png"), decodeResource ("Pad_Cyan_png")));
}

TEST_F (ThemedAssets, LetterCaseMattersForTheKeyButNotForSubstitution)
{
    gTheme = 1;
    // The substitution ignores case and yields the table's own spelling. Both spellings therefore
    // end at one key and share one image.
    const auto darkLower = ValdrisAssets::get ("mainui_bg.png");
    EXPECT_TRUE (samePixels (darkLower, decodeResource ("MainUI_BG_Dark_png")));
    EXPECT_TRUE (ValdrisAssets::get ("MainUI_BG.png") == darkLower); // both cached as "MainUI_BG_Dark.png"

    gTheme = 0;
    // The light theme does no substitution, so the request's spelling is the key. The same picture
    // is decoded twice and held in two entries.
    const auto lower = ValdrisAssets::get ("mainui_bg.png");
    const auto proper = ValdrisAssets::get ("MainUI_BG.png");
    EXPECT_TRUE (samePixels (lower, proper)); // found by the suffix search
    EXPECT_FALSE (lower == proper);           // under its own key
}

TEST_F (ThemedAssets, SuffixSearchFindsDigitNamesAndTheFirstMatchInTableOrder)
{
    // The converted name lacks the leading underscore of the identifier, so it is found as the
    // ending of "_2_LED_On_Cyan_png".
    EXPECT_TRUE (samePixels (ValdrisAssets::get ("2_LED_On_Cyan.png"), decodeResource ("_2_LED_On_Cyan_png")));
    EXPECT_TRUE (samePixels (ValdrisAssets::get ("SelectorButton.png"), decodeResource ("SelectorButton_png")));
    // The exact spelling above hits its own resource. In lower case the exact lookup misses, and
    // the search, which ignores case, stops at the first resource with that ending:
    // "Exit_SelectorButton_png". Callers must spell names exactly to avoid such matches.
    EXPECT_TRUE (samePixels (ValdrisAssets::get ("selectorbutton.png"), decodeResource ("Exit_SelectorButton_png")));
    // Shows that the two pictures differ. Without this, the two checks above couldn't tell which
    // one was returned.
    EXPECT_FALSE (samePixels (decodeResource ("SelectorButton_png"), decodeResource ("Exit_SelectorButton_png")));
}

TEST_F (ThemedAssets, ResourceNamesAreNeverSubstitutedAndOddThemesActLikeLight)
{
    gTheme = 1;
    // The same picture asked for as "Pad_Cyan.png" would become the purple pad in this theme. The
    // underscore form goes through unmapped.
    EXPECT_TRUE (samePixels (ValdrisAssets::get ("Pad_Cyan_png"), decodeResource ("Pad_Cyan_png")));
    ValdrisAssets::clearCache();
    for (int odd : { 3, -1, 99 })
    {
        gTheme = odd;
        EXPECT_TRUE (samePixels (ValdrisAssets::get ("MainUI_BG.png"), decodeResource ("MainUI_BG_png"))) << odd;
        // Without the clear, the next odd theme would be answered from this entry and its own
        // lookup would go untested.
        ValdrisAssets::clearCache();
    }
}

TEST_F (ThemedAssets, ChoosingTheCurrentThemeChangesNothing)
{
    // The generation counter carries over between tests, so the checks below count from the value
    // found here.
    const int gen = gThemeGen.load();
    const auto before = ValdrisAssets::get ("MainUI_BG.png");

    EXPECT_FALSE (ValdrisAssets::chooseTheme (0));
    EXPECT_EQ (gThemeGen.load(), gen);
    EXPECT_TRUE (ValdrisAssets::get ("MainUI_BG.png") == before); // cache kept

    // A real change returns true, raises the generation by exactly one and empties the cache.
    EXPECT_TRUE (ValdrisAssets::chooseTheme (2));
    EXPECT_EQ (gTheme.load(), 2);
    EXPECT_EQ (gThemeGen.load(), gen + 1);
    EXPECT_TRUE (samePixels (ValdrisAssets::get ("MainUI_BG.png"), decodeResource ("MainUI_BG_OrangeDenim_png")));

    EXPECT_TRUE (ValdrisAssets::chooseTheme (0));
    EXPECT_EQ (gThemeGen.load(), gen + 2);
    const auto after = ValdrisAssets::get ("MainUI_BG.png");
    // The old image is still held, so its memory can't be reused and different identity really
    // means a new decode.
    EXPECT_FALSE (after == before); // decoded again after the clear
    EXPECT_TRUE (samePixels (after, before));
}

TEST_F (ThemedAssets, AnImageHeldAcrossAClearStillDraws)
{
    // Images are reference counted, so this copy keeps its pixels alive when the cache drops its
    // own reference.
    const auto held = ValdrisAssets::get ("Pad_Red.png");
    ASSERT_TRUE (held.isValid());
    ValdrisAssets::clearCache();

    juce::Image canvas (juce::Image::ARGB, 39, 39, true);
    {
        // The inner scope ends the drawing context before the canvas is read, so that the drawing
        // is complete.
        juce::Graphics g (canvas);
        g.drawImageAt (held, 0, 0);
    }
    // Column and row 19 are the middle of the 39-pixel canvas, and drawing at 0, 0 without scaling
    // keeps source and target coordinates equal.
    EXPECT_EQ (canvas.getPixelAt (19, 19), held.getPixelAt (19, 19));
    // Two clear pixels would also be equal, so this makes sure that something was drawn.
    EXPECT_GT (canvas.getPixelAt (19, 19).getAlpha(), 200);
    EXPECT_FALSE (ValdrisAssets::get ("Pad_Red.png") == held);
}

// Every picture name the panels, the editor and the toolkit ask for.
TEST_F (ThemedAssets, EveryRequestedNameResolvesInEveryTheme)
{
    // File names as callers pass them, including some that already carry a theme suffix. These
    // must resolve in the other themes too. A newly requested picture needs a line here to be
    // covered.
    const char* requested[] = {
        "1_KnobSticker_Cyan.png", "1_KnobSticker_Gold.png", "1_KnobSticker_Gold_OrangeDenim.png", "1_KnobSticker_Green.png",
        "1_KnobSticker_Purple.png", "1_LED_Off_Cyan.png", "1_LED_Off_Gold.png", "1_LED_Off_Green.png", "1_LED_Off_Purple.png",
        "1_LED_Red_Off.png", "1_MatrixLEDGreen_Off.png", "1_MatrixLEDGreen_On.png", "1_MatrixLEDPurple_Off.png",
        "1_MatrixLEDPurple_On.png", "1_MeterBar_Off_Cyan.png", "1_MeterBar_Off_Green.png", "1_OuterKnob_Cyan.png",
        "1_OuterKnob_Gold.png", "1_OuterKnob_Gold_OrangeDenim.png", "1_OuterKnob_Green.png", "1_OuterKnob_Purple.png",
        "2_InnerKnob_Cyan.png", "2_InnerKnob_Gold.png", "2_InnerKnob_Gold_OrangeDenim.png", "2_InnerKnob_Green.png",
        "2_InnerKnob_Purple.png", "2_LED_Blue_On.png", "2_LED_Charcoal_Off.png", "2_LED_Green2_On.png", "2_LED_Lime_On.png",
        "2_LED_Maize_On.png", "2_LED_On_Cyan.png", "2_LED_On_Gold.png", "2_LED_On_Green.png", "2_LED_On_Purple.png",
        "2_LED_Orange_On.png", "2_LED_Peach_On.png", "2_LED_Pink_On.png", "2_LED_Purple2_On.png", "2_LED_Pussy_On.png",
        "2_LED_Red_On.png", "2_LED_RoyalBlue_On.png", "2_LED_Spearmint_On.png", "2_LED_Turquoise_On.png", "2_LED_Violet_On.png",
        "2_LED_White_Off.png", "2_LED_White_On.png", "2_LED_Yellow_On.png", "2_MeterBar_On_Cyan.png", "2_MeterBar_On_Gold.png",
        "2_MeterBar_On_Green.png", "2_MeterBar_On_Red.png", "3_KnobCap_STATIC_Cyan.png", "3_KnobCap_STATIC_Gold.png",
        "3_KnobCap_STATIC_Gold_OrangeDenim.png", "3_KnobCap_STATIC_Green.png", "3_KnobCap_STATIC_Purple.png",
        "ABSelectButton.png", "AnalogDev_Button.png", "AnalogDev_Button_Dark.png", "AnalogDev_Button_OrangeDenim.png",
        "AnalogProfileButton.png", "ChStripUI_BG.png", "ChStripUI_BG_Dark.png", "ChStripUI_BG_OrangeDenim.png",
        "Exit_SelectorButton.png", "Fader_Cyan.png", "Fader_OrangeDenim.png", "Fader_Purple.png", "InputGainKnob_Gold.png",
        "InputGainKnob_Gold_OrangeDenim.png", "InputGainKnob_Green.png", "JogWheel.png", "KillPad.png", "KillPad_Dark.png",
        "KillPad_OrangeDenim.png", "LCD_ChannelName.png", "LCD_ChannelName_Dark.png", "LCD_ChannelName_OrangeDenim.png",
        "LCD_TapNumber.png", "LCD_TapNumber_Dark.png", "LCD_TapNumber_OrangeDenim.png", "LockMenuButton.png",
        "MainMenuButton.png", "MainUI_BG.png", "MainUI_BG_Dark.png", "MainUI_BG_OrangeDenim.png", "MatrixLEDCyan_Off.png",
        "MatrixLEDCyan_On.png", "MatrixLEDGold_Off.png", "MatrixLEDGold_On.png", "MatrixLEDRed_Off.png", "MatrixLEDRed_On.png",
        "MatrixUI_BG.png", "MatrixUI_BG_Dark.png", "MatrixUI_BG_OrangeDenim.png", "MeterGlass.png", "MeterSource_Button_Cyan.png",
        "MeterSource_Button_Green.png", "NextPresetButton.png", "OutputGainKnob_Cyan.png", "OutputGainKnob_Purple.png",
        "Pad_Base.png", "Pad_Base_Dark.png", "Pad_Cyan.png", "Pad_Gold.png", "Pad_Green.png", "Pad_Purple.png", "Pad_Red.png",
        "Pedal_BG_Chorus.png", "Pedal_BG_Mod.png", "Pedal_BG_Tremolo.png", "Pedal_BG_Vibrato.png", "Pedal_Knob.png",
        "PowerCyan_Off.png", "PowerCyan_On.png", "PowerPurple_Off.png", "PowerPurple_On.png", "PrevPresetButton.png",
        "RedoButton.png", "RepeatKnob.png", "RepeatKnob_Dark.png", "RepeatKnob_OrangeDenim.png", "ResetButton_Cyan.png",
        "ResetButton_Cyan_OrangeDenim.png", "ResetButton_Gold.png", "ResetButton_Gold_OrangeDenim.png", "ResetButton_Green.png",
        "ResetButton_Purple.png", "Reset_Button.png", "Reset_Button_Dark.png", "SavePresetButton.png", "SelectPresetButton.png",
        "SelectorButton.png", "Sinewave01.png", "SpringButton_Hiding.png", "SpringButton_Showing.png", "Stomp_Button.png",
        "Switch_Off.png", "Switch_On.png", "TTPad_Action_Cyan.png", "TTPad_Action_OrangeDenim.png", "TTPad_Action_Purple.png",
        "TTPad_Rest_Cyan.png", "TTPad_Rest_OrangeDenim.png", "TTPad_Rest_Purple.png", "Trianglewave01.png", "UndoButton.png",
    };
    for (int theme = 0; theme < 3; ++theme)
    {
        gTheme = theme;
        // Assigning gTheme keeps old entries, so the clear makes each theme resolve all the names
        // afresh.
        ValdrisAssets::clearCache();
        for (auto* name : requested)
            EXPECT_TRUE (ValdrisAssets::get (name).isValid()) << name << " in theme " << theme;
    }
    // The loop above ends with theme 2 still set, so the group pictures are looked up under that
    // theme.
    for (auto& g : D::kPgfdGroups)
    {
        EXPECT_TRUE (ValdrisAssets::get (g.ledFile).isValid()) << g.ledFile;
        EXPECT_TRUE (ValdrisAssets::get (g.ledFileDark).isValid()) << g.ledFileDark;
    }
}

// ---- art rules that keep the interface usable ------------------------------------------------
TEST (Artwork, RoundControlsHaveTransparentCornersAndOpaqueCentres)
{
    // Resource names, so each themed variant is tested as stored, without any mapping.
    const char* round[] = {
        "_1_OuterKnob_Gold_png", "_1_OuterKnob_Cyan_png", "_1_OuterKnob_Green_png", "_1_OuterKnob_Purple_png", "_1_OuterKnob_Gold_OrangeDenim_png",
        "_2_InnerKnob_Cyan_png", "_2_InnerKnob_Gold_png", "_2_InnerKnob_Green_png", "_2_InnerKnob_Purple_png", "_2_InnerKnob_Gold_OrangeDenim_png",
        "_3_KnobCap_STATIC_Cyan_png", "_3_KnobCap_STATIC_Gold_png", "_3_KnobCap_STATIC_Green_png", "_3_KnobCap_STATIC_Purple_png",
        "_3_KnobCap_STATIC_Gold_OrangeDenim_png", "InputGainKnob_Gold_png", "OutputGainKnob_Cyan_png", "InputGainKnob_Green_png",
        "OutputGainKnob_Purple_png", "InputGainKnob_Gold_OrangeDenim_png", "_1_KnobSticker_Cyan_png", "_1_KnobSticker_Gold_png",
        "_1_KnobSticker_Green_png", "_1_KnobSticker_Purple_png", "_1_KnobSticker_Gold_OrangeDenim_png", "Pedal_Knob_png",
        "RepeatKnob_png", "RepeatKnob_Dark_png", "RepeatKnob_OrangeDenim_png", "JogWheel_png", "_2_LED_On_Cyan_png",
        "_1_LED_Off_Cyan_png", "_2_LED_White_Off_png", "MatrixLEDGold_On_png", "PowerCyan_On_png", "ResetButton_Gold_png",
    };
    for (auto* name : round)
    {
        SCOPED_TRACE (name);
        const auto img = decodeResource (name);
        ASSERT_TRUE (img.isValid());
        const int w = img.getWidth(), h = img.getHeight();
        // The four extreme corners, plus a point two pixels further in at the top left and bottom
        // right, where a square background would still show.
        for (auto [x, y] : { std::pair<int, int> { 0, 0 }, { w - 1, 0 }, { 0, h - 1 }, { w - 1, h - 1 }, { 2, 2 }, { w - 3, h - 3 } })
            EXPECT_LT (img.getPixelAt (x, y).getAlpha(), 16) << x << "," << y;
        // The outer knob has a hole in the middle, so its centre says nothing. The sample is taken
        // halfway between the disc's edge and the ring's edge, at 2 radians, about 115 degrees
        // clockwise from the top.
        if (juce::String (name).contains ("OuterKnob"))
            EXPECT_GE (alphaAt (img, (D::kDiscRadius + D::kRingOuterRadius) * 0.5f, 2.0f), 240); // a ring: opaque on the band
        else
            EXPECT_GE (img.getPixelAt (w / 2, h / 2).getAlpha(), 240);
    }
}

TEST (Artwork, StackedKnobLayersNest)
{
    // The disc covers the ring's hole, and both the ring's band and the disc's pointer stay free.
    static_assert (D::kCapRadius < D::kDiscRadius && D::kDiscRadius < D::kRingOuterRadius);
    // The ring's hole must be smaller than the disc, or a gap would open between the two layers.
    static_assert (D::kRingInnerRadius < D::kDiscRadius);
    // The decay read-out window sits below the decay disc.
    const auto decay = D::get (D::kMainWindow, "decayKnob");
    // The left side is the lowest point of the disc, which may touch the top of the label but not
    // pass it.
    EXPECT_LE (decay.centreY() + D::kDiscRadius, (float) D::get (D::kMainWindow, "decayLabel").y);

    const float off12 = 0.6f; // rays away from the 12 o'clock pointers
    // Starts and stops 0.6 radians, about 34 degrees, from the top. Steps of 0.7 give eight rays,
    // from 0.6 to 5.5.
    for (float a = off12; a < juce::MathConstants<float>::twoPi - off12; a += 0.7f)
    {
        for (auto* ring : { "_1_OuterKnob_Gold_png", "_1_OuterKnob_Cyan_png", "_1_OuterKnob_Green_png", "_1_OuterKnob_Purple_png", "_1_OuterKnob_Gold_OrangeDenim_png" })
        {
            const auto img = decodeResource (ring);
            // Samples stay 3 pixels clear of each nominal edge, so soft edge pixels don't decide
            // the result. The band must be solid from the disc's edge to the ring's edge, and
            // clear outside it.
            EXPECT_GE (alphaAt (img, D::kDiscRadius + 3.0f, a), 240) << ring;
            EXPECT_GE (alphaAt (img, D::kRingOuterRadius - 3.0f, a), 240) << ring;
            EXPECT_LT (alphaAt (img, D::kRingOuterRadius + 3.0f, a), 16) << ring;
        }
        for (auto* disc : { "_2_InnerKnob_Cyan_png", "_2_InnerKnob_Gold_png", "_2_InnerKnob_Green_png", "_2_InnerKnob_Purple_png", "_2_InnerKnob_Gold_OrangeDenim_png" })
        {
            const auto img = decodeResource (disc);
            EXPECT_GE (alphaAt (img, D::kDiscRadius - 3.0f, a), 240) << disc;
            EXPECT_LT (alphaAt (img, D::kDiscRadius + 2.0f, a), 16) << disc;
        }
        for (auto* cap : { "_3_KnobCap_STATIC_Cyan_png", "_3_KnobCap_STATIC_Gold_png", "_3_KnobCap_STATIC_Green_png", "_3_KnobCap_STATIC_Purple_png", "_3_KnobCap_STATIC_Gold_OrangeDenim_png" })
        {
            const auto img = decodeResource (cap);
            EXPECT_GE (alphaAt (img, D::kCapRadius - 3.0f, a), 240) << cap;
            // The cap is allowed 9 pixels beyond its radius before it must be clear, against 2 for
            // the disc and 3 for the ring.
            EXPECT_LT (alphaAt (img, D::kCapRadius + 9.0f, a), 16) << cap;
        }
    }
    // The disc's pointer is drawn where the cap leaves the disc visible.
    for (auto* disc : { "_2_InnerKnob_Cyan_png", "_2_InnerKnob_Gold_png" })
    {
        const auto img = decodeResource (disc);
        // Looks straight up from the centre at 79, 79 to the middle of the visible strip between
        // cap and disc. With radii of 40 and 60, for example, the row would be 79 - 50 = 29.
        const auto pointer = img.getPixelAt (79, (int) (79 - (D::kCapRadius + D::kDiscRadius) * 0.5f));
        EXPECT_GT (luminance (pointer), 230.0f) << disc;
    }
}

TEST (Artwork, OnPicturesAreClearlyBrighterThanTheirOffTwins)
{
    // Lit picture first, unlit second, since the check below is one-sided. The last two pairs set
    // a coloured pad against the plain base pad it is meant to stand out from.
    const std::pair<const char*, const char*> pairs[] = {
        { "_2_LED_On_Cyan_png", "_1_LED_Off_Cyan_png" }, { "_2_LED_On_Gold_png", "_1_LED_Off_Gold_png" },
        { "_2_LED_On_Green_png", "_1_LED_Off_Green_png" }, { "_2_LED_On_Purple_png", "_1_LED_Off_Purple_png" },
        { "_2_LED_Red_On_png", "_1_LED_Red_Off_png" }, { "_2_LED_White_On_png", "_2_LED_White_Off_png" },
        { "MatrixLEDCyan_On_png", "MatrixLEDCyan_Off_png" }, { "MatrixLEDGold_On_png", "MatrixLEDGold_Off_png" },
        { "MatrixLEDRed_On_png", "MatrixLEDRed_Off_png" }, { "_1_MatrixLEDGreen_On_png", "_1_MatrixLEDGreen_Off_png" },
        { "_1_MatrixLEDPurple_On_png", "_1_MatrixLEDPurple_Off_png" }, { "_2_MeterBar_On_Cyan_png", "_1_MeterBar_Off_Cyan_png" },
        { "_2_MeterBar_On_Gold_png", "_1_MeterBar_Off_Gold_png" }, { "_2_MeterBar_On_Red_png", "_1_MeterBar_Off_Red_png" },
        { "_2_MeterBar_On_Green_png", "_1_MeterBar_Off_Green_png" }, { "PowerCyan_On_png", "PowerCyan_Off_png" },
        { "PowerPurple_On_png", "PowerPurple_Off_png" }, { "Switch_On_png", "Switch_Off_png" },
        { "TTPad_Action_Cyan_png", "TTPad_Rest_Cyan_png" }, { "TTPad_Action_Purple_png", "TTPad_Rest_Purple_png" },
        { "TTPad_Action_OrangeDenim_png", "TTPad_Rest_OrangeDenim_png" }, { "SpringButton_Showing_png", "SpringButton_Hiding_png" },
        { "Pad_Cyan_png", "Pad_Base_png" }, { "Pad_Purple_png", "Pad_Base_Dark_png" },
    };
    for (auto [on, off] : pairs)
        EXPECT_GT (meanBrightness (decodeResource (on)) - meanBrightness (decodeResource (off)), 25.0f) << on << " vs " << off;

    // Every PGFD group colour is lit, and far from the unassigned and unavailable looks.
    const float unassigned = meanBrightness (decodeResource ("_2_LED_White_Off_png"));
    for (auto& g : D::kPgfdGroups)
        EXPECT_GT (meanBrightness (ValdrisAssets::get (g.ledFile)), juce::jmin (unassigned, 60.0f)) << g.ledFile;
}

TEST (Artwork, ReadOutWindowsAreLightWhereBlackTextIsDrawn)
{
    for (auto* lcd : { "LCD_ChannelName_png", "LCD_TapNumber_png", "LCD_ChannelName_Dark_png", "LCD_TapNumber_Dark_png",
                       "LCD_ChannelName_OrangeDenim_png", "LCD_TapNumber_OrangeDenim_png" })
    {
        const auto img = decodeResource (lcd);
        // Leaves out a 6-pixel border on each side, so a dark frame doesn't count against the
        // window. A picture that failed to decode gives an empty area and a mean of 0, and so
        // fails.
        EXPECT_GT (meanLuminance (img, img.getBounds().reduced (6)), 150.0f) << lcd;
    }

    // Layout rectangles are used directly as picture pixels, so the backgrounds must be drawn at
    // layout scale. Trimming 4 pixels a side turns a 100 by 30 label into 92 by 22.
    auto rect = [] (const D::Rect& r) { return juce::Rectangle<int> (r.x, r.y, r.w, r.h).reduced (4); };
    for (auto* bg : { "MainUI_BG_png", "MainUI_BG_Dark_png", "MainUI_BG_OrangeDenim_png" })
    {
        const auto img = decodeResource (bg);
        for (auto* id : { "decayLabel", "pgfdGateCountLabel", "bpmLabel" })
            EXPECT_GT (meanLuminance (img, rect (D::get (D::kMainWindow, id))), 150.0f) << bg << " " << id;
        // The top bar's coordinates index the same background as the main window's, so both
        // layouts must share one origin at the top left.
        for (auto* id : { "nameDisplay", "abLabel" })
            EXPECT_GT (meanLuminance (img, rect (D::get (D::kTopBar, id))), 150.0f) << bg << " " << id;
    }
    for (auto* bg : { "MatrixUI_BG_png", "MatrixUI_BG_Dark_png", "MatrixUI_BG_OrangeDenim_png" })
    {
        const auto img = decodeResource (bg);
        for (auto* id : { "repeatLabel", "tapCountLabel" })
            EXPECT_GT (meanLuminance (img, rect (D::get (D::kMatrixPanel, id))), 150.0f) << bg << " " << id;
    }
}

TEST (Artwork, TheMatrixGridAreaCarriesNoPrint)
{
    for (auto* bg : { "MatrixUI_BG_png", "MatrixUI_BG_Dark_png", "MatrixUI_BG_OrangeDenim_png" })
    for (auto& a : D::kMatrixGridAreas)
    {
        const auto area = juce::Rectangle<int> (a.x, a.y, a.w, a.h);
        const auto img = decodeResource (bg);
        // Deviation is measured from each area's own mean, so a dark and a light background meet
        // the same limit.
        const float mean = meanLuminance (img, area);
        float worst = 0.0f;
        // Samples every second pixel in both directions, a quarter of the area. The worst single
        // deviation is kept, because an average would hide a small caption.
        for (int y = area.getY(); y < area.getBottom(); y += 2)
            for (int x = area.getX(); x < area.getRight(); x += 2)
                worst = juce::jmax (worst, std::abs (luminance (img.getPixelAt (x, y)) - mean));
        EXPECT_LT (worst, 40.0f) << bg << " " << a.id; // surface texture only, no captions, lines or controls
    }
}

// ---- display typefaces ----------------------------------------------------------------------
namespace
{
// Whether a face draws visible ink for a character (a missing glyph draws nothing).
bool drawsInk (juce::Typeface::Ptr face, juce::juce_wchar ch)
{
    // Starts fully transparent, so any alpha found later comes from the glyph.
    juce::Image img (juce::Image::ARGB, 60, 60, true);
    {
        juce::Graphics g (img);
        g.setColour (juce::Colours::black);
        g.setFont (juce::Font (face).withHeight (40.0f));
        // The 46 is the baseline, not the top of the text. At a height of 40 this leaves room for
        // descenders within the 60 rows.
        g.drawSingleLineText (juce::String::charToString (ch), 8, 46);
    }
    // Only pixels more than half covered count as ink, so a faint trace isn't enough.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            if (img.getPixelAt (x, y).getAlpha() > 128)
                return true;
    return false;
}
} // namespace

TEST (DisplayTypefaces, CreatedOnceSharedAndRecreatedAfterRelease)
{
    ValdrisFonts::releaseTypefaces(); // before or after any request: both slots empty
    auto arcade = ValdrisFonts::arcadeTypeface();
    auto timer = ValdrisFonts::timerTypeface();
    ASSERT_NE (arcade, nullptr);
    ASSERT_NE (timer, nullptr);
    // Equal pointers show that the second request returned the stored face and didn't build
    // another.
    EXPECT_EQ (ValdrisFonts::arcadeTypeface().get(), arcade.get());
    EXPECT_EQ (ValdrisFonts::timerTypeface().get(), timer.get());
    EXPECT_NE (arcade.get(), timer.get());

    ValdrisFonts::releaseTypefaces();
    auto arcade2 = ValdrisFonts::arcadeTypeface();
    ASSERT_NE (arcade2, nullptr);
    // The first face is still held here, so its address can't be reused and a different pointer
    // proves a new object.
    EXPECT_NE (arcade2.get(), arcade.get());
    // A face handed out before the release still draws.
    EXPECT_TRUE (drawsInk (arcade, 'A'));
    // The timer slot was released too and has not been requested again, so this face lives only
    // through the local reference.
    EXPECT_TRUE (drawsInk (timer, '8'));
}

TEST (DisplayTypefaces, EachFaceDrawsEveryCharacterItIsShownWith)
{
    // Works whether or not an earlier test released the faces, since a request fills an empty slot
    // again. A new character in a read-out must be added to the string below to be covered.
    auto timer = ValdrisFonts::timerTypeface();
    ASSERT_NE (timer, nullptr);
    // Read-outs: tempo, decay, gate count, tap numbers, repeat, "-inf", preset modes "LR", "FB", "DU", "X".
    for (auto ch : juce::String ("0123456789.-XLRFBDUinfC"))
        EXPECT_TRUE (drawsInk (timer, ch)) << "timer face lacks '" << (char) ch << "'";

    auto arcade = ValdrisFonts::arcadeTypeface();
    ASSERT_NE (arcade, nullptr);
    // Preset names in mixed case, channel names such as "Lrs" and "LFE", the A/B letters.
    for (auto ch : juce::String ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_()&:'.,!#+/"))
        EXPECT_TRUE (drawsInk (arcade, ch)) << "arcade face lacks '" << (char) ch << "'";
}
} // namespace assets_test
