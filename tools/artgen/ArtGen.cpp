// Artwork generator: draws every picture of the catalogue at its exact pixel size and writes the
// PNG files the build embeds. Runs without a display. Drawing is deterministic.
//
//   ValdrisArtGen --catalogue <catalogue.txt> --out <dir> [--caption-font <ttf>]
//                 [--contact-sheets <dir>]
//
// With --contact-sheets it also writes one sheet per theme showing every picture the UI can ask for,
// as that theme shows it, with its name and size.

#include "ArtGen.h"
#include "ui/ValdrisThemeMaps.h"
#include <iostream>
#include <map>
#include <vector>

namespace
{
juce::Typeface::Ptr loadFace (const juce::File& f)
{
    // An unreadable file gives a null typeface instead of stopping the run; the caller passes that
    // null on.
    juce::MemoryBlock mb;
    if (! f.loadFileAsData (mb))
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor (mb.getData(), mb.getSize());
}

// One catalogue line. The name serves three ends: it selects the drawing, names the file in the
// output folder and is the key under which the rendered picture is looked up later.
struct Entry
{
    juce::String name;
    int width = 0, height = 0;
};

// Appends to `images` and reports whether the list holds anything afterwards. A file without a
// single usable line therefore gives false, which main treats as an error.
bool readCatalogue (const juce::File& file, std::vector<Entry>& images)
{
    juce::StringArray lines;
    file.readLines (lines);
    for (auto& raw : lines)
    {
        const auto line = raw.trim();
        if (line.isEmpty() || line.startsWithChar ('#'))
            continue;
        // Two separators in a row produce an empty token: "A.png", two spaces, "64 32" splits into
        // four tokens, and only after the empty one is removed do the expected three remain. No
        // quote characters are set, so a name containing a space splits too and its line is
        // skipped.
        auto tokens = juce::StringArray::fromTokens (line, " \t", "");
        tokens.removeEmptyStrings();
        // Lines of any other shape are passed over without a message. A size that does not start
        // with a number reads as 0.
        if (tokens.size() == 3 && tokens[0].endsWithIgnoreCase (".png"))
            images.push_back ({ tokens[0], tokens[1].getIntValue(), tokens[2].getIntValue() });
    }
    return ! images.empty();
}

juce::Image render (const Entry& e)
{
    // The final `true` clears the image to transparent, so whatever the drawing leaves untouched
    // stays see-through in the PNG.
    juce::Image img (juce::Image::ARGB, e.width, e.height, true);
    juce::Graphics g (img);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // drawPart is asked only when drawPanel returns false. If both decline the name, the message
    // is the only sign: the image is still returned, and main writes it like the others.
    if (! artgen::drawPanel (g, img, e.name) && ! artgen::drawPart (g, img, e.name))
        std::cerr << "no drawing for " << e.name << "\n";
    return img;
}

bool writePng (const juce::Image& img, const juce::File& file)
{
    // FileOutputStream appends to an existing file, so without this the new PNG would land behind
    // the old one's bytes and readers would still show the old picture.
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (! out.openedOk())
        return false;
    juce::PNGImageFormat png;
    return png.writeImageToStream (img, out);
}

// Gives the name of the picture a theme shows in place of `name`, or `name` itself when the theme
// has no substitute; theme 0 has no table. The result may be the very pointer passed in, so the
// caller's string must outlive it.
const char* mapped (const char* name, int theme)
{
    // A generic lambda, so that one walk serves both tables whatever their types and lengths. Case
    // is ignored and the first match wins.
    auto walk = [name] (const auto& table) -> const char*
    {
        for (auto& p : table)
            if (juce::String (p.from).equalsIgnoreCase (name))
                return p.to;
        return name;
    };
    if (theme == 1) return walk (ValdrisThemeMaps::kDarkMap);
    if (theme == 2) return walk (ValdrisThemeMaps::kOrangeDenimMap);
    return name;
}

// Draws entries `first` to `first + count - 1` as a grid and writes it to `file`. The default
// count stands for the whole catalogue. `theme` must be 0, 1 or 2, because it indexes the title
// names directly.
void contactSheet (const std::vector<Entry>& entries, const std::map<juce::String, juce::Image>& images, int theme,
                   const juce::File& file, size_t first = 0, size_t count = 100000, int cols = 8)
{
    // Every catalogue picture, as the theme substitutes it when the UI asks for it by that name.
    std::vector<const Entry*> shown;
    // Stops at the end of the catalogue: with 60 entries, first 50 and count 25, ten are shown.
    // The pointers stay valid because `entries` is not changed here.
    for (size_t i = first; i < entries.size() && i < first + count; ++i)
        shown.push_back (&entries[i]);

    const int cellW = 300, cellH = 240, margin = 12;
    // Rounds up so that a part-filled last row gets its space: 17 pictures in 8 columns give (17 +
    // 7) / 8 = 3 rows, a sheet of 2400 x 780 with the 60 pixel title strip.
    const int rows = ((int) shown.size() + cols - 1) / cols;
    juce::Image sheet (juce::Image::RGB, cols * cellW, rows * cellH + 60, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xFF2A2D31));
    const char* names[] = { "Light", "Dark", "Orange Denim" };
    artgen::caption (g, juce::String ("Valdris Delay artwork - theme ") + names[theme] + " (" + juce::String ((int) shown.size()) + " pictures)",
                     { 12.0f, 10.0f, (float) sheet.getWidth() - 24.0f, 40.0f }, 28.0f, juce::Colours::white, juce::Justification::centredLeft, 0.05f);

    for (size_t i = 0; i < shown.size(); ++i)
    {
        const auto& e = *shown[i];
        const juce::String shownName = mapped (e.name.toRawUTF8(), theme);
        // The lookup needs the exact key, including case, although the theme tables are matched
        // without regard to case.
        const auto it = images.find (shownName);
        // With 8 columns, picture 10 falls in column 2 of row 1, so its cell starts at x 600, y
        // 300. The picture area is then 276 x 178 at (612, 312); the 38 pixels taken off the
        // height hold the two caption lines, which end 33 pixels below the area.
        const int cx = (int) (i % (size_t) cols) * cellW, cy = 60 + (int) (i / (size_t) cols) * cellH;
        auto area = juce::Rectangle<int> (cx + margin, cy + margin, cellW - 2 * margin, cellH - 2 * margin - 38);

        // Checkerboard shows transparency.
        for (int y = area.getY(); y < area.getBottom(); y += 10)
            for (int x = area.getX(); x < area.getRight(); x += 10)
            {
                // Tiles are counted from the area's own corner, so the pattern starts with the
                // lighter grey in each cell.
                g.setColour (((x - area.getX()) / 10 + (y - area.getY()) / 10) % 2 == 0 ? juce::Colour (0xFF8F949A) : juce::Colour (0xFF6F747A));
                // Neither 276 nor 178 is a multiple of 10, so the last column and row are clipped
                // to keep the pattern out of the margin and captions.
                g.fillRect (juce::Rectangle<int> (x, y, 10, 10).getIntersection (area));
            }
        // A name without a rendered picture leaves the bare checkerboard, with its captions still
        // drawn below.
        if (it != images.end())
        {
            const auto& img = it->second;
            // Capped at 1, so small pictures keep their real size and large ones shrink in
            // proportion: 552 x 178 is scaled by 0.5 to 276 x 89.
            const float scale = juce::jmin (1.0f, (float) area.getWidth() / (float) img.getWidth(), (float) area.getHeight() / (float) img.getHeight());
            const float w = (float) img.getWidth() * scale, h = (float) img.getHeight() * scale;
            g.drawImage (img, juce::Rectangle<float> ((float) area.getCentreX() - w * 0.5f, (float) area.getCentreY() - h * 0.5f, w, h));
        }
        juce::String label = e.name;
        if (shownName != e.name)
            label << " -> " << shownName;
        artgen::caption (g, label, { (float) cx + 6.0f, (float) area.getBottom() + 3.0f, (float) cellW - 12.0f, 16.0f }, 12.5f,
                         juce::Colours::white, juce::Justification::centredLeft, 0.0f);
        artgen::caption (g, juce::String (e.width) + " x " + juce::String (e.height), { (float) cx + 6.0f, (float) area.getBottom() + 19.0f, (float) cellW - 12.0f, 14.0f },
                         11.5f, juce::Colour (0xFFB0B6BD), juce::Justification::centredLeft, 0.0f);
    }
    writePng (sheet, file);
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI init;   // fonts and images need JUCE's statics, not a display

    juce::File catalogue, outDir, sheetsDir, fontFile, reviewDir, mockupDir;
    // Arguments are read as key and value pairs. A last key without a value is ignored, and an
    // unknown key is skipped along with its value.
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const juce::String key (argv[i]), value (argv[i + 1]);
        // A relative path is taken from the working directory; an absolute one replaces it.
        const auto f = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        if (key == "--catalogue") catalogue = f;
        else if (key == "--out") outDir = f;
        else if (key == "--contact-sheets") sheetsDir = f;
        else if (key == "--caption-font") fontFile = f;
        else if (key == "--review-pages") reviewDir = f;
        else if (key == "--mockups") mockupDir = f;
    }
    // An empty File means the option was not given. Wrong usage exits with 2, to tell it from the
    // 1 of a failed run.
    if (! catalogue.existsAsFile() || outDir == juce::File())
    {
        std::cerr << "usage: ValdrisArtGen --catalogue <file> --out <dir> [--caption-font <ttf>] [--contact-sheets <dir>]\n";
        return 2;
    }

    // Done before anything is drawn, so that the captions drawn later can use this face. Without a
    // font file the setting is left alone.
    if (fontFile.existsAsFile())
    {
        juce::MemoryBlock mb;
        fontFile.loadFileAsData (mb);
        artgen::setCaptionTypeface (juce::Typeface::createSystemTypefaceFor (mb.getData(), mb.getSize()));
    }

    std::vector<Entry> entries;
    if (! readCatalogue (catalogue, entries))
    {
        std::cerr << "empty catalogue " << catalogue.getFullPathName() << "\n";
        return 1;
    }

    outDir.createDirectory();
    // Keeps each rendered picture for the sheets and mockups, which look them up by name. Copying
    // a juce::Image shares its pixels, so storing it here is cheap.
    std::map<juce::String, juce::Image> images;
    int failures = 0;
    for (auto& e : entries)
    {
        auto img = render (e);
        if (! writePng (img, outDir.getChildFile (e.name)))
        {
            std::cerr << "cannot write " << e.name << "\n";
            ++failures;
        }
        // Stored even after a failed write, so the sheets can still show the picture. A name
        // listed twice keeps its last rendering.
        images[e.name] = img;
    }

    // Must follow the render loop: a theme's substitute may stand later in the catalogue than the
    // picture it replaces.
    if (sheetsDir != juce::File())
    {
        sheetsDir.createDirectory();
        contactSheet (entries, images, 0, sheetsDir.getChildFile ("ContactSheet_Light.png"));
        contactSheet (entries, images, 1, sheetsDir.getChildFile ("ContactSheet_Dark.png"));
        contactSheet (entries, images, 2, sheetsDir.getChildFile ("ContactSheet_OrangeDenim.png"));
    }
    if (mockupDir != juce::File())
    {
        // Needs the two display faces next to the pictures (the build puts them there).
        mockupDir.createDirectory();
        auto timer = loadFace (outDir.getChildFile ("Timer_Font.ttf"));
        auto arcade = loadFace (outDir.getChildFile ("Arcade_Font.ttf"));
        const char* themeNames[] = { "Light", "Dark", "OrangeDenim" };
        for (int theme = 0; theme < 3; ++theme)
        {
            writePng (artgen::mockupMain (images, theme, timer, arcade), mockupDir.getChildFile (juce::String ("Mockup_Main_") + themeNames[theme] + ".png"));
            writePng (artgen::mockupMatrix (images, theme, timer, arcade), mockupDir.getChildFile (juce::String ("Mockup_Matrix_") + themeNames[theme] + ".png"));
        }
        // The pedals are drawn once, not per theme. The background's file name becomes part of the
        // output's, as in Mockup_Pedal_BG_Chorus.png.
        for (auto bg : { "Pedal_BG_Chorus.png", "Pedal_BG_Mod.png", "Pedal_BG_Tremolo.png", "Pedal_BG_Vibrato.png" })
            writePng (artgen::mockupPedal (images, bg), mockupDir.getChildFile (juce::String ("Mockup_") + bg));
    }

    if (reviewDir != juce::File())
    {
        // Pages small enough to inspect at full size.
        reviewDir.createDirectory();
        // With 60 entries each theme gets pages 0, 1 and 2, the last holding ten pictures. A full
        // page of five columns and five rows measures 1500 x 1260.
        for (int theme = 0; theme < 3; ++theme)
            for (size_t first = 0; first < entries.size(); first += 25)
                contactSheet (entries, images, theme, reviewDir.getChildFile ("Review_" + juce::String (theme) + "_" + juce::String ((int) first / 25) + ".png"), first, 25, 5);
    }
    // Checked last, so that lookups made while drawing the sheets and mockups count too. However
    // many there were, they add one failure, and only the latest id is named.
    if (ValdrisDesign::unknownIdLookups().load() > 0)
    {
        // The pictures print around design rectangles: an unknown id would print at 0 x 0.
        std::cerr << "unknown design id " << ValdrisDesign::lastUnknownId().load() << "\n";
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
