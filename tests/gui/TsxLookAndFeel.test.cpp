/*
 * Checks TsxLookAndFeel: its colours, fonts and typefaces, and the pixels it draws for buttons,
 * toggles, tooltips, combo boxes and scroll bars. Some tests call a drawing method directly on a
 * canvas, which lets them pass in states such as hovering. Others give the look to a widget, take
 * a snapshot of it and detach the look again at the end. Since smoothed text has no predictable
 * single pixel, helpers reduce an image to its set of colours or to the darkest level in an area.
 */
#include "support/GuiTestSupport.h"

#include "gui/Fonts.h"
#include "gui/TsxLookAndFeel.h"

using tsl::test::makeCanvas;
using tsl::test::pixelText;

namespace
{
using LookAndFeelTest = tsl::test::GuiTest;

// Compares typeface name, style and height only; other properties of a font, such as its kerning,
// are not looked at.
bool sameFont (const juce::Font& a, const juce::Font& b)
{
    return a.getTypefaceName() == b.getTypefaceName() && a.getTypefaceStyle() == b.getTypefaceStyle()
           && a.getHeight() == b.getHeight();
}

// Paints a component (with its children) through its own look-and-feel.
juce::Image paint (juce::Component& component)
{
    // At scale 1 a pixel of the image is a pixel of the component, so the tests can use component
    // coordinates directly.
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

// Every distinct colour of the image, as text.
juce::StringArray coloursIn (const juce::Image& image)
{
    juce::StringArray colours;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            colours.addIfNotAlreadyThere (pixelText (image, x, y));

    // Sorting makes the result independent of where a colour first appears; expected lists
    // therefore have to be written in ascending order.
    colours.sort (false);
    return colours;
}

// The darkest red, green or blue level in the area (255 where nothing dark is drawn).
int darkestLevel (const juce::Image& image, juce::Rectangle<int> area)
{
    // Takes the lowest of the three channels, so strong colours count as dark too: pure red gives
    // 0. The area must stay inside the image, because getPixelAt returns transparent black beyond
    // it, which would read as 0.
    int darkest = 255;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            darkest = std::min ({ darkest, static_cast<int> (c.getRed()), static_cast<int> (c.getGreen()),
                                  static_cast<int> (c.getBlue()) });
        }

    return darkest;
}
} // namespace

TEST_F (LookAndFeelTest, HoldsItsSevenColours)
{
    TsxLookAndFeel laf;
    EXPECT_EQ (laf.accentColour.getARGB(), 0xff0078d7u);
    EXPECT_EQ (laf.hoverFillColour.getARGB(), 0xffe5f1fbu);
    EXPECT_EQ (laf.backgroundColour.getARGB(), 0xffffffffu);
    EXPECT_EQ (laf.outlineColour.getARGB(), 0xff333333u);
    EXPECT_EQ (laf.buttonFillColour.getARGB(), 0xffe1e1e1u);
    EXPECT_EQ (laf.buttonOutlineColour.getARGB(), 0xffadadadu);
    EXPECT_EQ (laf.textColour.getARGB(), 0xff333333u);
}

TEST_F (LookAndFeelTest, SetsTheColoursOfTheStandardWidgets)
{
    // These are the colours registered under JUCE's ids, separate from the look's own fields. The
    // text highlight is 0078de, not the accent 0078d7, and the registered button colour cccccc is
    // not the e1e1e1 that buttons are filled with.
    const struct
    {
        int id;
        const char* name;
        juce::uint32 argb;
    } table[] {
        { juce::Label::textColourId, "Label text", 0xff333333 },
        { juce::TextEditor::textColourId, "TextEditor text", 0xff333333 },
        { juce::TextEditor::highlightedTextColourId, "TextEditor highlighted text", 0xffffffff },
        { juce::TextEditor::backgroundColourId, "TextEditor background", 0xffffffff },
        { juce::TextEditor::outlineColourId, "TextEditor outline", 0xff666666 },
        { juce::TextEditor::highlightColourId, "TextEditor highlight", 0xff0078de },
        { juce::Label::outlineWhenEditingColourId, "Label outline when editing", 0xffff0000 },
        { juce::TextButton::buttonColourId, "TextButton button", 0xffcccccc },
        { juce::TextButton::textColourOffId, "TextButton text off", 0xff000000 },
        { juce::TextButton::textColourOnId, "TextButton text on", 0xff000000 },
        { juce::ComboBox::backgroundColourId, "ComboBox background", 0xffffffff },
        { juce::ComboBox::textColourId, "ComboBox text", 0xff333333 },
        { juce::ComboBox::arrowColourId, "ComboBox arrow", 0xff333333 },
        { juce::ComboBox::buttonColourId, "ComboBox button", 0xff333333 },
        { juce::ComboBox::outlineColourId, "ComboBox outline", 0xff333333 },
        { juce::PopupMenu::backgroundColourId, "PopupMenu background", 0xffffffff },
        { juce::PopupMenu::textColourId, "PopupMenu text", 0xff333333 },
    };

    TsxLookAndFeel laf;

    for (const auto& entry : table)
        EXPECT_EQ (laf.findColour (entry.id).getARGB(), entry.argb) << entry.name;
}

TEST_F (LookAndFeelTest, WidgetFontsAreStylesZeroAndTwenty)
{
    TsxLookAndFeel laf;
    juce::TextButton button ("OK");
    juce::Label label;

    EXPECT_TRUE (sameFont (laf.getAlertWindowFont(), gui::getFont (0)));
    EXPECT_TRUE (sameFont (laf.getPopupMenuFont(), gui::getFont (0)));
    EXPECT_TRUE (sameFont (laf.getLabelFont (label), gui::getFont (0)));
    EXPECT_TRUE (sameFont (laf.getAlertWindowTitleFont(), gui::getFont (20)));

    // The heights lie far apart to show that the font does not grow with the button, as it does in
    // JUCE's stock looks.
    for (const auto height : { 10, 24, 80 })
        EXPECT_TRUE (sameFont (laf.getTextButtonFont (button, height), gui::getFont (0))) << "button height " << height;
}

TEST_F (LookAndFeelTest, WindowsFamiliesAndTheDefaultFontUseInstalledTypefaces)
{
    TsxLookAndFeel laf;

    // A font made from a height alone carries a placeholder for the default sans-serif family,
    // which the look has to turn into a real typeface. The test needs Liberation Sans on the
    // machine.
    const auto defaultTypeface = laf.getTypefaceForFont (juce::Font (14.0f));
    ASSERT_NE (defaultTypeface, nullptr);
    EXPECT_EQ (defaultTypeface->getName(), "Liberation Sans");

    // The style has to survive the change of family: bold asked for, bold returned.
    const auto segoeBold = laf.getTypefaceForFont (juce::Font ("Segoe UI", "Bold", 12.0f));
    ASSERT_NE (segoeBold, nullptr);
    EXPECT_EQ (segoeBold->getName(), "Liberation Sans");
    EXPECT_EQ (segoeBold->getStyle(), "Bold");
}

// The look makes the stand-ins' typefaces from their font files, without JUCE's list of
// installed typefaces: they must draw what JUCE's own typefaces from that list draw.
TEST_F (LookAndFeelTest, StandInTypefacesDrawAsJucesOwn)
{
    TsxLookAndFeel laf;
    // The reference: a stock look that finds its typefaces through JUCE's list of installed ones.
    juce::LookAndFeel_V4 juces;

    // Builds the font from the typeface itself, so no lookup by name can slip in another one. The
    // text holds pairs such as "AV", "To" and "Wa", whose kerning would show a difference in
    // spacing as well as in shape.
    const auto draw = [] (const juce::Typeface::Ptr& typeface, float height)
    {
        juce::Font font (typeface);
        font.setHeight (height);
        auto canvas = makeCanvas (700, 40);
        juce::Graphics g (canvas);
        g.setColour (juce::Colours::black);
        g.setFont (font);
        g.drawSingleLineText ("Flute, Cello: AV To Wa 0123456789 C5 F#3 -1 Bb", 2, 28);
        return canvas;
    };

    // Each row names the font asked for and the installed family and style that should answer it.
    // "Normal" counts as "Regular", Consolas goes to a monospaced family, and an installed family
    // is kept as it is.
    const struct
    {
        juce::Font asked;
        const char* installedFamily;
        const char* installedStyle;
    } table[] {
        { juce::Font (14.0f), "Liberation Sans", "Regular" },
        { juce::Font (13.0f, juce::Font::bold), "Liberation Sans", "Bold" },
        { juce::Font ("Tahoma", "Regular", 12.0f), "Liberation Sans", "Regular" },
        { juce::Font ("Segoe UI", "Bold", 25.0f), "Liberation Sans", "Bold" },
        { juce::Font ("Segoe UI", "Normal", 16.0f), "Liberation Sans", "Regular" },
        { juce::Font ("Consolas", "Regular", 13.0f), "DejaVu Sans Mono", "Regular" },
        { juce::Font ("Liberation Sans", "Bold", 18.0f), "Liberation Sans", "Bold" },
    };

    for (const auto& c : table)
    {
        SCOPED_TRACE (c.asked.getTypefaceName() + " " + c.asked.getTypefaceStyle() + " " + juce::String (c.asked.getHeight()));
        const auto ours = laf.getTypefaceForFont (c.asked);
        // The reference is asked for by the installed names, at the same height as ours, so that
        // only the origin of the typeface differs.
        const auto listed = juces.getTypefaceForFont (juce::Font (c.installedFamily, c.installedStyle, c.asked.getHeight()));
        ASSERT_NE (ours, nullptr);
        ASSERT_NE (listed, nullptr);
        EXPECT_EQ (ours->getName(), c.installedFamily);
        const auto drawnOurs = draw (ours, c.asked.getHeight());
        const auto drawnListed = draw (listed, c.asked.getHeight());
        // Counts the differing pixels instead of stopping at the first, so a failure tells how far
        // the two drawings are apart. Not a single one is allowed.
        auto differentPixels = 0;
        for (int y = 0; y < drawnOurs.getHeight(); ++y)
            for (int x = 0; x < drawnOurs.getWidth(); ++x)
                differentPixels += drawnOurs.getPixelAt (x, y) != drawnListed.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differentPixels, 0);
    }
}

TEST_F (LookAndFeelTest, TextButtonBackgroundShowsTheHighlight)
{
    // Only the highlight changes the colours; the rows that differ in "down" alone expect the same
    // result.
    const struct
    {
        bool highlighted;
        bool down;
        const char* fill;
        const char* outline;
    } table[] {
        { false, false, "ffe1e1e1", "ffadadad" },
        { false, true, "ffe1e1e1", "ffadadad" },
        { true, false, "ffe5f1fb", "ff0078d7" },
        { true, true, "ffe5f1fb", "ff0078d7" },
    };

    TsxLookAndFeel laf;
    juce::TextButton button;
    button.setBounds (0, 0, 40, 20);

    for (const auto& c : table)
    {
        SCOPED_TRACE (juce::String ("highlighted ") + (c.highlighted ? "yes" : "no") + ", down " + (c.down ? "yes" : "no"));
        auto canvas = makeCanvas (40, 20);
        {
            juce::Graphics g (canvas);
            // Purple is passed as the button's colour and appears in no expected value: the fill
            // must come from the look, not from this argument.
            laf.drawButtonBackground (g, button, juce::Colours::purple, c.highlighted, c.down);
        }

        EXPECT_EQ (pixelText (canvas, 20, 10), c.fill);
        // The four corners and the middles of the top and bottom edges; 39 and 19 are the last
        // column and row of the 40 x 20 canvas.
        for (const auto& p : { juce::Point<int> (0, 0), juce::Point<int> (39, 0), juce::Point<int> (0, 19),
                               juce::Point<int> (39, 19), juce::Point<int> (20, 0), juce::Point<int> (20, 19) })
            EXPECT_EQ (pixelText (canvas, p.x, p.y), c.outline) << "outline at " << p.toString();
        // The pixel diagonally inside the corner would not have the fill colour if the outline
        // were two pixels thick.
        EXPECT_EQ (pixelText (canvas, 1, 1), c.fill) << "square corners, one-pixel outline";
    }
}

TEST_F (LookAndFeelTest, TextButtonTextIsCentredAndDimmedWhenDisabled)
{
    TsxLookAndFeel laf;
    juce::TextButton button ("OK");
    button.setLookAndFeel (&laf);
    button.setBounds (0, 0, 60, 24);

    const auto enabled = paint (button);
    // Two pixels are left out on each side of the 60 x 24 button, so the outline cannot be taken
    // for text.
    const auto textArea = juce::Rectangle<int> (2, 2, 56, 20);
    EXPECT_LT (darkestLevel (enabled, textArea), 0x40) << "black text";
    // This area includes the outline, but at 0xad it stays above the limit of 0x80, so only text
    // can bring the level below it.
    EXPECT_LT (darkestLevel (enabled, { 0, 0, 30, 24 }), 0x80) << "text left of the centre";
    EXPECT_LT (darkestLevel (enabled, { 30, 0, 30, 24 }), 0x80) << "text right of the centre";
    EXPECT_EQ (darkestLevel (enabled, { 2, 2, 16, 20 }), 0xe1) << "nothing but the fill far left";

    button.setEnabled (false);
    const auto disabled = paint (button);
    const auto dimmed = darkestLevel (disabled, textArea);
    // Black at half strength over the fill of 0xe1 (225) comes to about 112, or 0x70, which lies
    // between the two limits.
    EXPECT_GT (dimmed, 0x50) << "half-transparent text";
    EXPECT_LT (dimmed, 0xb0);

    button.setEnabled (true);
    button.setToggleState (true, juce::dontSendNotification);
    // Red occurs nowhere else in the button, so finding it proves that the text uses the colour
    // for the "on" state.
    button.setColour (juce::TextButton::textColourOnId, juce::Colours::red);
    const auto on = paint (button);
    EXPECT_TRUE (coloursIn (on).contains ("ffff0000")) << "toggled on: the on colour";

    button.setLookAndFeel (nullptr);
}

TEST_F (LookAndFeelTest, AButtonTooNarrowForTextShowsNone)
{
    TsxLookAndFeel laf;
    juce::TextButton button ("Wide text");
    button.setLookAndFeel (&laf);
    button.setBounds (0, 0, 8, 24);

    // Outline and fill are the only colours left; any smoothed text would add shades between them.
    EXPECT_EQ (coloursIn (paint (button)), juce::StringArray ({ "ffadadad", "ffe1e1e1" }));
    button.setLookAndFeel (nullptr);
}

TEST_F (LookAndFeelTest, ToggleButtonShowsABoxAndAnXWhenOn)
{
    TsxLookAndFeel laf;
    juce::ToggleButton toggle ("Label that is not drawn");
    toggle.setLookAndFeel (&laf);
    toggle.setBounds (0, 0, 16, 16);

    const auto off = paint (toggle);
    // Exactly two colours, so the button's label text is not drawn.
    EXPECT_EQ (coloursIn (off), juce::StringArray ({ "ff333333", "ffffffff" }));
    // The outermost ring of pixels stays white: in the 16 x 16 button the box reaches from pixel 1
    // to pixel 14.
    EXPECT_EQ (pixelText (off, 0, 0), "ffffffff");
    EXPECT_EQ (pixelText (off, 1, 1), "ff333333");
    EXPECT_EQ (pixelText (off, 14, 14), "ff333333");
    EXPECT_EQ (pixelText (off, 15, 15), "ffffffff");

    toggle.setToggleState (true, juce::dontSendNotification);
    const auto on = paint (toggle);
    // The area covers pixels 3 to 12 and so keeps clear of the outline. The limit is generous
    // because the strokes are smoothed.
    EXPECT_LT (darkestLevel (on, { 3, 3, 10, 10 }), 0xc0) << "the x inside the box";

    toggle.setLookAndFeel (nullptr);
}

TEST_F (LookAndFeelTest, TooltipTextSitsInsideAFourPixelMargin)
{
    TsxLookAndFeel laf;

    auto canvas = makeCanvas (120, 24);
    {
        juce::Graphics g (canvas);
        g.setColour (juce::Colours::black);
        laf.drawTooltip (g, "Tip text", 120, 24);
    }

    // A darkest level of 255 means pure white, so not even a smoothed edge of a letter reaches
    // into the margin.
    EXPECT_EQ (darkestLevel (canvas, { 0, 0, 4, 24 }), 255) << "left margin";
    EXPECT_EQ (darkestLevel (canvas, { 0, 0, 120, 4 }), 255) << "top margin";
    EXPECT_LT (darkestLevel (canvas, { 4, 4, 12, 16 }), 0x80) << "text starts at the left";
    EXPECT_EQ (darkestLevel (canvas, { 70, 0, 50, 24 }), 255) << "left-aligned, not centred";

    // Margins of four pixels on both sides take eight, so a width or height of 7 leaves -1 for the
    // text. Only the white background may then appear.
    for (const auto& size : { juce::Point<int> (7, 30), juce::Point<int> (100, 7), juce::Point<int> (3, 3) })
    {
        auto small = makeCanvas (size.x, size.y);
        {
            juce::Graphics g (small);
            g.setColour (juce::Colours::black);
            laf.drawTooltip (g, "Tip", size.x, size.y);
        }
        EXPECT_EQ (coloursIn (small), juce::StringArray ({ "ffffffff" })) << "tooltip " << size.toString();
    }
}

TEST_F (LookAndFeelTest, ComboBoxIsAWhiteBoxWithAnOutlineAndText)
{
    TsxLookAndFeel laf;
    juce::ComboBox box;
    box.setLookAndFeel (&laf);
    box.setBounds (0, 0, 120, 22);
    box.addItem ("Alpha", 1);
    box.addItem ("Beta", 2);

    const auto empty = paint (box);
    EXPECT_EQ (coloursIn (empty), juce::StringArray ({ "ff333333", "ffffffff" })) << "nothing selected: no fill, no text";
    EXPECT_EQ (pixelText (empty, 0, 0), "ff333333");
    EXPECT_EQ (pixelText (empty, 119, 21), "ff333333");

    box.setTextWhenNothingSelected ("Pick one");
    // The placeholder text is not drawn either, so the picture has the same two colours as before.
    EXPECT_EQ (coloursIn (paint (box)), juce::StringArray ({ "ff333333", "ffffffff" }));

    box.setSelectedId (1, juce::dontSendNotification);
    const auto chosen = paint (box);
    EXPECT_LT (darkestLevel (chosen, { 2, 2, 60, 18 }), 0x80) << "the chosen item's text";
    // The strip covers x 100 to 118 and y 1 to 20, just inside the outline, where a combo box
    // usually has its arrow.
    EXPECT_EQ (darkestLevel (chosen, { 100, 1, 19, 20 }), 255) << "no arrow is drawn";

    box.setLookAndFeel (nullptr);
}

TEST_F (LookAndFeelTest, VerticalScrollBarHasTrackThumbAndGrip)
{
    TsxLookAndFeel laf;
    juce::ScrollBar bar (true);
    bar.setBounds (0, 0, 12, 100);

    const auto draw = [&] (bool mouseOver)
    {
        auto canvas = makeCanvas (12, 100);
        juce::Graphics g (canvas);
        // The thumb is passed in as start 40 and length 20, so it covers rows 40 to 59 whatever
        // range the bar itself has. The last two arguments are mouse over and mouse down.
        laf.drawScrollbar (g, bar, 0, 0, 12, 100, true, 40, 20, mouseOver, false);
        return canvas;
    };

    const auto idle = draw (false);
    EXPECT_EQ (pixelText (idle, 0, 0), "ff333333") << "background";
    // Four pixels centred in a width of 12 are columns 4 to 7, so column 5 is on the track and
    // column 3 beside it.
    EXPECT_EQ (pixelText (idle, 5, 10), "ff111111") << "track, 4 px wide";
    EXPECT_EQ (pixelText (idle, 3, 10), "ff333333") << "beside the track";
    EXPECT_EQ (pixelText (idle, 6, 48), "ff666666") << "thumb";
    // The grip lines at rows 46 and 50 are compared with the plain thumb at row 48 between them,
    // so their exact shade is left open.
    EXPECT_GT (idle.getPixelAt (6, 46).getBrightness(), idle.getPixelAt (6, 48).getBrightness()) << "grip line";
    EXPECT_GT (idle.getPixelAt (6, 50).getBrightness(), idle.getPixelAt (6, 48).getBrightness()) << "grip line";
    // Row 61 lies just past the thumb's end. It may not be brighter than the bare track at row 10;
    // the 0.01 absorbs rounding.
    EXPECT_LT (idle.getPixelAt (6, 61).getBrightness(), idle.getPixelAt (6, 10).getBrightness() + 0.01f) << "shadow below the thumb";

    const auto hovered = draw (true);
    EXPECT_EQ (pixelText (hovered, 6, 48), "ff919191") << "thumb under the mouse";
}

TEST_F (LookAndFeelTest, HorizontalScrollBarGetsAThinTrackToo)
{
    TsxLookAndFeel laf;
    juce::ScrollBar bar (false);
    bar.setBounds (0, 0, 100, 12);

    auto canvas = makeCanvas (100, 12);
    {
        juce::Graphics g (canvas);
        // The vertical case with x and y exchanged: the thumb covers columns 40 to 59 and the
        // track rows 4 to 7, so the checks below mirror those above.
        laf.drawScrollbar (g, bar, 0, 0, 100, 12, false, 40, 20, false, false);
    }

    EXPECT_EQ (pixelText (canvas, 10, 5), "ff111111") << "track";
    EXPECT_EQ (pixelText (canvas, 10, 3), "ff333333") << "beside the track";
    EXPECT_EQ (pixelText (canvas, 48, 6), "ff666666") << "thumb";
    EXPECT_GT (canvas.getPixelAt (46, 6).getBrightness(), canvas.getPixelAt (48, 6).getBrightness()) << "grip line";
}
