// Typefaces made from the stand-in families' font files must be indistinguishable from the
// ones JUCE makes after listing every installed typeface: the same families and styles, the
// same names, metrics and kerning, and the same pixels for every character drawn.

#include "platform/FontFiles.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// The families FontFiles is told to look for. A name outside this list counts as unknown even
// where the font is installed.
const juce::StringArray families { "Liberation Sans", "DejaVu Sans", "DejaVu Sans Mono", "Liberation Mono" };

// Printable ASCII, some Latin-1 and typographic characters, and pairs that kern.
const juce::String sampleText = []
{
    juce::String text;
    // Codes 32 to 126, which leaves out the DEL control character.
    for (juce::juce_wchar c = 32; c < 127; ++c)
        text += juce::String::charToString (c);
    // Goes through CharPointer_UTF8 because juce::String's plain char constructor expects ASCII.
    return text + juce::String (juce::CharPointer_UTF8 ("\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f\xc3\xa9\xc2\xb0\xe2\x80\xa6\xe2\x82\xac\xe2\x80\x93 AV To Wa LT Yo"));
}();

// Draws the sample twice with one typeface: once at whole-pixel positions, then in upper case
// shifted by a fraction of a pixel, so differences in outlines, hinting or anti-aliasing show up
// as differing pixels.
juce::Image drawWith (const juce::Typeface::Ptr& typeface, float height)
{
    juce::Font font (typeface);
    font.setHeight (height);

    // Starts out transparent. At height 12 it has 36 rows, with baselines at 18 and 32. Text wider
    // than 1600 pixels is cut off alike for both typefaces compared.
    juce::Image image (juce::Image::ARGB, 1600, static_cast<int> (height * 3.0f), true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::black);
    g.setFont (font);
    g.drawSingleLineText (sampleText, 3, static_cast<int> (height * 1.5f));
    // Affects only what is drawn after it, so the first line stays on whole pixels.
    g.addTransform (juce::AffineTransform::translation (0.25f, 0.5f));
    g.drawSingleLineText (sampleText.toUpperCase(), 3, static_cast<int> (height * 2.7f));
    return image;
}

// Walks the bounds of the first image, so both must have the same size, as two drawWith results
// for one height do.
int countDifferentPixels (const juce::Image& a, const juce::Image& b)
{
    int different = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                ++different;
    return different;
}

// The numbers are compared without tolerance, since both typefaces should come from the same font
// data. A failing ASSERT leaves only this helper: it prevents the null dereference below, but the
// calling test goes on.
void expectSameTypeface (const juce::Typeface::Ptr& fromFiles, const juce::Typeface::Ptr& juces, float height)
{
    ASSERT_NE (fromFiles, nullptr);
    ASSERT_NE (juces, nullptr);
    EXPECT_EQ (fromFiles->getName(), juces->getName());
    EXPECT_EQ (fromFiles->getStyle(), juces->getStyle());
    EXPECT_EQ (fromFiles->getAscent(), juces->getAscent());
    EXPECT_EQ (fromFiles->getDescent(), juces->getDescent());
    EXPECT_EQ (fromFiles->getStringWidth (sampleText), juces->getStringWidth (sampleText));

    const auto drawnFromFiles = drawWith (fromFiles, height);
    EXPECT_EQ (countDifferentPixels (drawnFromFiles, drawWith (juces, height)), 0);
    EXPECT_TRUE (drawnFromFiles.isValid());
}

class FontFilesTest : public ::testing::Test
{
protected:
    // Declared before files, so JUCE is running when the fonts are looked up and shuts down only
    // after files is destroyed.
    juce::ScopedJuceInitialiser_GUI juceGui;
    platform::FontFiles files { families };
};
} // namespace

TEST_F (FontFilesTest, FindsTheFamiliesAndStylesOfJucesList)
{
    const auto installed = juce::Font::findAllTypefaceNames();

    for (const auto& family : families)
    {
        SCOPED_TRACE (family);
        // Compares the answers rather than requiring true, so a family missing from the machine
        // must be missing in both.
        EXPECT_EQ (files.hasFamily (family), installed.contains (family));
        // StringArray equality includes the order, so the styles must come in JUCE's order too.
        EXPECT_EQ (files.getStyles (family), juce::Font::findAllTypefaceStyles (family));
    }

    // The machines the program is built on have both packages.
    EXPECT_TRUE (files.hasFamily ("Liberation Sans"));
    EXPECT_TRUE (files.hasFamily ("DejaVu Sans Mono"));
    // Not in the list given to the fixture, so the answer is false whether or not it is installed.
    EXPECT_FALSE (files.hasFamily ("DejaVu Serif"));
}

TEST_F (FontFilesTest, TypefacesDrawExactlyAsJucesOwn)
{
    struct Case
    {
        const char* family;
        const char* style;
        float height;
    };

    // The program's sizes; "Normal" is no style of the family and becomes its first.
    const Case cases[] {
        { "Liberation Sans", "Regular", 9.0f },
        { "Liberation Sans", "Regular", 12.0f },
        { "Liberation Sans", "Regular", 13.0f },
        { "Liberation Sans", "Bold", 7.0f },
        { "Liberation Sans", "Bold", 12.0f },
        { "Liberation Sans", "Bold", 14.0f },
        { "Liberation Sans", "Bold", 25.0f },
        { "Liberation Sans", "Normal", 16.0f },
        { "Liberation Sans", "Italic", 12.0f },
        { "DejaVu Sans Mono", "Regular", 13.0f },
        { "DejaVu Sans", "Bold", 12.0f },
        { "Liberation Mono", "Regular", 14.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.family) + " " + c.style + " " + juce::String (c.height));
        const juce::Font font (c.family, c.style, c.height);

        // Each of the two ways to make a typeface is checked against its own JUCE counterpart, and
        // both are drawn at the size of the case.
        expectSameTypeface (files.createTypefaceForStyleOf (font), juce::Font::getDefaultTypefaceForFont (font), c.height);
        expectSameTypeface (files.createTypeface (font), juce::Typeface::createSystemTypefaceFor (font), c.height);
    }
}

TEST_F (FontFilesTest, FamiliesNotLookedForAreLeftToJuce)
{
    for (const auto* family : { "DejaVu Serif", "Liberation Serif", "No Such Family" })
    {
        SCOPED_TRACE (family);
        const juce::Font font (family, "Regular", 12.0f);
        // Null, rather than some substitute typeface, lets a caller tell that JUCE has to supply
        // this font.
        EXPECT_EQ (files.createTypeface (font), nullptr);
        EXPECT_EQ (files.createTypefaceForStyleOf (font), nullptr);
        EXPECT_TRUE (files.getStyles (family).isEmpty());
    }
}

TEST_F (FontFilesTest, ATypefaceFromMemoryDrawsAsJucesOwn)
{
    juce::MemoryBlock data;
    // Needs the Liberation fonts at exactly this path; without them the test fails here, before
    // any comparison.
    ASSERT_TRUE (juce::File ("/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf").loadFileAsData (data));

    expectSameTypeface (platform::createTypefaceFromMemory (data.getData(), data.getSize()),
                        juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize()), 14.0f);

    const char garbage[] = "not a font";
    // sizeof counts the closing NUL, so 11 bytes are passed; data that is no font must give null.
    EXPECT_EQ (platform::createTypefaceFromMemory (garbage, sizeof (garbage)), nullptr);
}
