/*
 * Numbered text styles are looked up and the resulting fonts compared with a table of family,
 * style and height. The table holds Windows family names; a helper maps them to the typefaces
 * expected on the test machine, because the fonts come back under the substitute's name. Two
 * styles use an embedded display typeface instead and are compared with the font that
 * getEmbeddedFont returns. Separate tests cover indices outside the table, the substitution
 * itself, the typeface really used for drawing and the font set on a graphics context.
 */
#include "support/GuiTestSupport.h"

#include "gui/Fonts.h"

#include <climits>

namespace
{
// The typefaces installed in place of the Windows families (fonts-liberation2 and
// fonts-dejavu-core).
juce::String installedFamilyFor (const juce::String& windowsFamily)
{
    // Tahoma and Segoe UI both take the fallback below. Unlike gui::getSubstituteTypefaceName,
    // which returns a name such as DejaVu Serif unchanged, this helper suits the table's families
    // alone.
    if (windowsFamily == "Consolas")
        return "DejaVu Sans Mono";

    return "Liberation Sans";
}

struct StyleCase
{
    int index;
    const char* family; // null: the embedded display typeface
    const char* style;
    float height;
};

// The indices run from 0 to 26 without a gap, so 27 is the first one out of range. Rows 5 and 6
// have neither family nor style and differ in height alone.
constexpr StyleCase styleTable[] {
    { 0, "Tahoma", "Regular", 12 },
    { 1, "Tahoma", "Regular", 10 },
    { 2, "Tahoma", "Regular", 9 },
    { 3, "Tahoma", "Bold", 12 },
    { 4, "Tahoma", "Bold", 14 },
    { 5, nullptr, nullptr, 32 },
    { 6, nullptr, nullptr, 28 },
    { 7, "Segoe UI", "Bold", 14 },
    { 8, "Segoe UI", "Regular", 12 },
    { 9, "Segoe UI", "Bold", 14 },
    { 10, "Segoe UI", "Regular", 13 },
    { 11, "Segoe UI", "Bold", 12 },
    { 12, "Segoe UI", "Regular", 12 },
    { 13, "Segoe UI", "Regular", 13 },
    { 14, "Segoe UI", "Bold", 12 },
    { 15, "Segoe UI", "Bold", 12 },
    { 16, "Segoe UI", "Bold", 18 },
    { 17, "Segoe UI", "Bold", 18 },
    { 18, "Segoe UI", "Bold", 7 },
    { 19, "Segoe UI", "Bold", 33 },
    { 20, "Segoe UI", "Bold", 25 },
    { 21, "Segoe UI", "Normal", 16 },
    { 22, "Segoe UI", "Bold", 16 },
    { 23, "Consolas", "Regular", 13 },
    { 24, "Segoe UI", "Regular", 12 },
    { 25, "Segoe UI", "Bold", 13 },
    { 26, "Segoe UI", "Bold", 10 },
};

using FontsTest = tsl::test::GuiTest;
} // namespace

TEST_F (FontsTest, EveryStyleAsksForItsFamilyStyleAndHeight)
{
    const auto display = gui::getEmbeddedFont();

    for (const auto& c : styleTable)
    {
        SCOPED_TRACE ("style " + juce::String (c.index));
        const auto font = gui::getFont (c.index);

        if (c.family == nullptr)
        {
            EXPECT_EQ (font.getTypefaceName(), display.getTypefaceName());
            EXPECT_EQ (font.getTypefaceStyle(), display.getTypefaceStyle());
            // The same typeface object, not just an equal name: the display styles share one
            // typeface and set their own height.
            EXPECT_EQ (font.getTypefacePtr(), display.getTypefacePtr());
        }
        else
        {
            EXPECT_EQ (font.getTypefaceName(), installedFamilyFor (c.family));
            EXPECT_EQ (font.getTypefaceStyle(), juce::String (c.style));
        }

        EXPECT_FLOAT_EQ (font.getHeight(), c.height);
    }
}

// The expected fallback equals style 0. The extreme int values catch a range check that overflows
// or tests one end only.
TEST_F (FontsTest, IndicesOutOfRangeGiveTheRegularTwelvePixelFont)
{
    for (const auto index : { -1, 27, 100, INT_MIN, INT_MAX })
    {
        SCOPED_TRACE ("style " + juce::String (index));
        const auto font = gui::getFont (index);
        EXPECT_EQ (font.getTypefaceName(), "Liberation Sans");
        EXPECT_EQ (font.getTypefaceStyle(), "Regular");
        EXPECT_FLOAT_EQ (font.getHeight(), 12.0f);
    }
}

TEST (Fonts, WindowsFamiliesMapToInstalledTypefaces)
{
    EXPECT_EQ (gui::getSubstituteTypefaceName ("Tahoma"), "Liberation Sans");
    EXPECT_EQ (gui::getSubstituteTypefaceName ("Segoe UI"), "Liberation Sans");
    EXPECT_EQ (gui::getSubstituteTypefaceName ("Consolas"), "DejaVu Sans Mono");
    EXPECT_EQ (gui::getSubstituteTypefaceName ("DejaVu Serif"), "DejaVu Serif");

    // The mapping is of use only where the substitutes are installed; this tells a missing font
    // package apart from a wrong mapping.
    const auto installed = juce::Font::findAllTypefaceNames();
    EXPECT_TRUE (installed.contains ("Liberation Sans"));
    EXPECT_TRUE (installed.contains ("DejaVu Sans Mono"));
}

TEST_F (FontsTest, EveryStyleDrawsWithARealTypeface)
{
    for (const auto& c : styleTable)
    {
        SCOPED_TRACE ("style " + juce::String (c.index));
        const auto font = gui::getFont (c.index);
        const auto typeface = font.getTypefacePtr();
        // ASSERT, because the typeface is dereferenced below.
        ASSERT_NE (typeface, nullptr);

        if (c.family != nullptr)
        {
            EXPECT_EQ (typeface->getName(), installedFamilyFor (c.family));
        }

        const auto wantsBold = c.style != nullptr && juce::String (c.style) == "Bold";
        // The embedded typeface is itself bold, so rows 5 and 6 expect Bold although their style
        // is null. Row 21 asks for Normal and must not get a bold typeface.
        EXPECT_EQ (typeface->getStyle() == "Bold", wantsBold || c.family == nullptr) << typeface->getStyle();
        EXPECT_GT (font.getStringWidthFloat ("Hg"), 0.0f);
    }
}

TEST_F (FontsTest, TheDisplayTypefaceIsMadeOnceFromTheEmbeddedFont)
{
    const auto first = gui::getEmbeddedFont();
    const auto second = gui::getEmbeddedFont();

    EXPECT_EQ (first.getTypefacePtr(), second.getTypefacePtr());
    EXPECT_EQ (first.getTypefaceName(), "DejaVu Sans");
    EXPECT_EQ (first.getTypefaceStyle(), "Bold");
    EXPECT_GT (first.getStringWidthFloat ("Tessarel"), 0.0f);

    // A fresh font each time: changing one leaves the next untouched.
    auto changed = gui::getEmbeddedFont();
    changed.setHeight (50.0f);
    // The height set on the changed copy must not reach the shared typeface or later fonts.
    EXPECT_FLOAT_EQ (gui::getEmbeddedFont().getHeight(), first.getHeight());
}

TEST_F (FontsTest, SetFontSelectsTheStyleInTheGraphicsContext)
{
    auto canvas = tsl::test::makeCanvas (10, 10);
    juce::Graphics g (canvas);

    // Style 16 is bold and 18 high, so falling back to the regular 12-pixel font would fail both
    // checks.
    gui::setFont (g, 16);

    const auto current = g.getCurrentFont();
    EXPECT_EQ (current.getTypefaceName(), "Liberation Sans");
    EXPECT_EQ (current.getTypefaceStyle(), "Bold");
    EXPECT_FLOAT_EQ (current.getHeight(), 18.0f);
}
