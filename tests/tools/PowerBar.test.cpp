/*
 * Drives the button bar from its definition file to the calls that its clicks send to the host.
 * Tests write a definition and sometimes a state file into a temporary tree, then either load a
 * PowerBarMenu directly or send USER_TRIGGER through the product manager, which opens the bar as a
 * product does. Clicks go in at bar coordinates and come out as recorded plugin calls or, in the
 * last test, as frames on a local server. Closing the bar or removing its product saves the
 * position and the chosen tab, and the next opening goes back to them.
 */
#include "products/gadget/GadgetTestSupport.h"
#include "support/FakeApplication.h"

#include "comm/Comm.h"
#include "comm/MailboxFiles.h"
#include "comm/WebSocketManager.h"
#include "gui/Fonts.h"
#include "hostsim/SibeliusConnectServer.h"
#include "products/ProductMgr.h"
#include "support/Screenshots.h"
#include "support/TempProgramTree.h"
#include "tools/oskerbar/OkbProduct.h"
#include "tools/powerbar/PowerBarMenu.h"
#include "tools/powerbar/TvbActionPerform.h"
#include "tools/tavrinbar/TavrinBar.h"

#include "support/SibeliusConnectFakes.h"

#include <gtest/gtest.h>

#include <string>

using tsl::test::clickAt;
using tsl::test::mouseEventAt;
using tsl::test::pixelText;
using tsl::test::pumpUntil;

namespace
{
const char* const notesAndFlip = "[TAB]\nlabel: Notes\ncolor: #FFE0A0\n[BUTTON]\nlabel: Flip\nmessage: flip\n";

// Gives eight digits with alpha first, padded with zeros, so #12345 shows as 00012345; '-' stands
// for an item without a colour of its own.
juce::String colourText (std::optional<juce::Colour> colour)
{
    return colour.has_value() ? colour->toDisplayString (true).toLowerCase() : juce::String ("-");
}

juce::String modeText (int mode)
{
    switch (mode)
    {
        case PowerAction::Plugin:
            return "Plugin";
        case PowerAction::Command:
            return "Command";
        case PowerAction::Message:
            return "Message";
        default:
            return juce::String (mode);
    }
}

// The bar as text, one line per tab and per button, so that a case reads as what it builds.
juce::String describe (MenuBar& bar)
{
    juce::StringArray lines;
    for (auto t = 0; t < bar.getNumTabs(); ++t)
    {
        auto* tab = bar.getTab (t);
        lines.add ("tab '" + tab->getLabel() + "' " + colourText (tab->getOwnColour()));
        for (auto b = 0; b < tab->getBody().getNumButtons(); ++b)
        {
            auto* button = tab->getBody().getButton (b);
            const auto& action = button->getAction();
            const auto& image = button->getImage();
            lines.add ("  button '" + button->getLabel() + "' " + colourText (button->getOwnColour()) + " "
                       + modeText (action.mode) + " pluginName '" + action.pluginName + "' pluginMethod '" + action.pluginMethod
                       + "' commandId '" + action.commandId + "' message '" + action.message + "' image "
                       + (image.isValid() ? juce::String (image.getWidth()) + "x" + juce::String (image.getHeight()) : juce::String ("-")));
        }
    }
    return lines.joinIntoString ("\n");
}

// The default `rest` is a button on which no key was set: no colour, Plugin mode and empty fields.
// Cases spell it out only where something differs.
juce::String button (const juce::String& label, const juce::String& rest = "- Plugin pluginName '' pluginMethod '' commandId '' message '' image -")
{
    return "  button '" + label + "' " + rest;
}

bool writePng (const juce::File& file, int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), juce::Colours::red);
    file.getParentDirectory().createDirectory();
    // A JUCE file stream appends to a file that exists, so an old picture has to be deleted first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

// A press and release at a point of the bar, delivered to the component under it.
void pressAndRelease (juce::Component& bar, juce::Point<int> where)
{
    clickAt (bar, where);
}

class PowerBarTest : public tsl::test::GadgetTest
{
protected:
    PowerBarTest()
    {
        // The width matters: the bar opens at three quarters of it, 1440 pixels, and the click on
        // the close button relies on that.
        displays->userArea = { 0, 0, 1920, 1080 };
        comm::getMailboxFolder().createDirectory();
        link = std::make_unique<comm::Comm> (juce::ValueTree ("APP_STATE"), products);
        // Replaces the way out to the host, so that plugin calls land in `calls` and no host is
        // needed.
        link->setPluginInvoker (std::make_unique<tsl::test::RecordingInvoker> (calls));
        application = tsl::test::FakeApplication::create (link.get());
    }

    ~PowerBarTest() override
    {
        // The application was given the link's address, so it has to go before the link.
        application.reset();
        link.reset();
    }

    TavrinBar& tavrinBar()
    {
        auto* product = dynamic_cast<TavrinBar*> (products.getProduct ("TVB"));
        EXPECT_NE (product, nullptr);
        return *product;
    }

    juce::File definitionFolder (const juce::String& id = "TavrinBar") const
    {
        return tree.getRoot().getChildFile ("Preferences").getChildFile (id).getChildFile ("Presets").getChildFile ("Default");
    }

    void writeDefinition (const juce::String& text, const juce::String& fileName = "bar.txt")
    {
        const auto folder = definitionFolder();
        ASSERT_TRUE (folder.createDirectory());
        // Writes UTF-8 without a mark. The null line-end argument keeps the line ends as they are;
        // otherwise JUCE would rewrite them and the case with CR and CR LF would test nothing.
        ASSERT_TRUE (folder.getChildFile (fileName).replaceWithText (text, false, false, nullptr));
    }

    void writeDefinitionBytes (const juce::MemoryBlock& bytes)
    {
        const auto folder = definitionFolder();
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (folder.getChildFile ("bar.txt").replaceWithData (bytes.getData(), bytes.getSize()));
    }

    // Uses a fresh bar each time, so nothing of an earlier case can show up in the text.
    juce::String loaded()
    {
        PowerBarMenu bar;
        bar.loadDefinition (definitionFolder());
        return describe (bar);
    }

    juce::File stateFile (const juce::String& id = "TavrinBar") const
    {
        return tree.getProgramFolder().getChildFile ("temp").getChildFile (id).getChildFile ("state.xml");
    }

    // USER_TRIGGER is the message that opens the bar; when a bar is already open, it is replaced.
    void trigger() { products.processHostMessageStr ("TVB", "USER_TRIGGER", ""); }

    tsl::test::TempProgramTree tree;
    products::ProductMgr products;
    // Declared before the link, whose invoker writes into it, and so destroyed after it.
    std::vector<tsl::test::RecordedCall> calls;
    std::unique_ptr<comm::Comm> link;
    std::unique_ptr<tsl::test::FakeApplication> application;
};
} // namespace

//==============================================================================
// Definition files

TEST_F (PowerBarTest, TheNotesExampleGivesOneColouredTabWithAMessageButtonInItsColour)
{
    writeDefinition (notesAndFlip);
    PowerBarMenu bar;
    bar.loadDefinition (definitionFolder());

    // The button shows '-' because it has no colour of its own, although getColour below answers
    // with that of its tab.
    EXPECT_EQ (describe (bar), "tab 'Notes' ffffe0a0\n" + button ("Flip", "- Message pluginName '' pluginMethod '' commandId '' message 'flip' image -"));
    EXPECT_EQ (bar.getDefinitionFolder(), definitionFolder());
    ASSERT_EQ (bar.getNumTabs(), 1);
    auto* flip = bar.getTab (0)->getBody().getButton (0);
    EXPECT_EQ (flip->getColour(), juce::Colour (0xffffe0a0)) << "drawn in the tab's colour";
    // This is the least width of a head; a label as short as this does not widen it.
    EXPECT_EQ (bar.getTab (0)->getHeadWidth(), 120.0f);
}

TEST_F (PowerBarTest, DefinitionLinesBuildWhatTheyMean)
{
    struct Case
    {
        const char* name;
        juce::String text;
        juce::String expected;
    };
    const juce::String tab = "tab '' -";
    // A key line counts only with exactly one colon: "label:" empties the label, while "label: A:
    // B" leaves X in place. Action keys each set the mode and keep the other fields, so
    // pluginName, commandId, pluginMethod ends in Plugin with all three stored. In a colour,
    // characters that are not hexadecimal are dropped, the last eight digits are kept, and six
    // digits get alpha ff: "#GG11zz22" gives 00001122 and "123456789A" gives 3456789a.
    const std::vector<Case> cases {
        { "blanks around every part", "[TAB]\n[BUTTON]\n  label  :  Play  \n", tab + "\n" + button ("Play") },
        { "an empty value", "[TAB]\n[BUTTON]\nlabel: X\nlabel:\n", tab + "\n" + button ("") },
        { "a value holding a colon is ignored", "[TAB]\n[BUTTON]\nlabel: X\nlabel: A: B\n", tab + "\n" + button ("X") },
        { "keys are case-sensitive", "[TAB]\n[BUTTON]\nLABEL: x\n", tab + "\n" + button ("") },
        { "markers are case-sensitive", "[tab]\n[Button]\nlabel: x\n", "" },
        { "buttons and keys before the first tab", "[BUTTON]\nlabel: Early\nmessage: m\n[TAB]\nlabel: T\n", "tab 'T' -" },
        { "the last action key decides the mode", "[TAB]\n[BUTTON]\npluginName: Tools\ncommandId: 42\npluginMethod: Run\n",
          tab + "\n" + button ("", "- Plugin pluginName 'Tools' pluginMethod 'Run' commandId '42' message '' image -") },
        { "a command", "[TAB]\n[BUTTON]\ncommandId: 42\n", tab + "\n" + button ("", "- Command pluginName '' pluginMethod '' commandId '42' message '' image -") },
        { "five colour digits", "[TAB]\ncolor: #12345\n", "tab '' 00012345" },
        { "eight colour digits with alpha", "[TAB]\ncolor: 803A6B9C\n", "tab '' 803a6b9c" },
        { "six colour digits are opaque", "[TAB]\ncolor: 3a6b9c\n", "tab '' ff3a6b9c" },
        { "three colour digits", "[TAB]\ncolor: abc\n", "tab '' 00000abc" },
        { "non-hexadecimal characters are skipped", "[TAB]\ncolor: #GG11zz22\n", "tab '' 00001122" },
        { "only the last eight digits count", "[TAB]\ncolor: 123456789A\n", "tab '' 3456789a" },
        { "a button's own colour", "[TAB]\ncolor: #FFE0A0\n[BUTTON]\ncolor: #102030\n", "tab '' ffffe0a0\n" + button ("", "ff102030 Plugin pluginName '' pluginMethod '' commandId '' message '' image -") },
        { "tab keys: label and colour only", "[TAB]\nlabel: T\nmessage: m\nimage: x.png\n", "tab 'T' -" },
        { "a new tab ends the current button", "[TAB]\n[BUTTON]\n[TAB]\nlabel: Second\n", tab + "\n" + button ("") + "\ntab 'Second' -" },
        { "unknown keys and lines", "[TAB]\nfoo: bar\njust text\n[BUTTON]\nwidth: 3\n", tab + "\n" + button ("") },
        { "CR, CR LF and LF line ends, blank lines", "[TAB]\r\rlabel: A\r\n\r\n[BUTTON]\n\nlabel: B\r", "tab 'A' -\n" + button ("B") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        writeDefinition (c.text);
        EXPECT_EQ (loaded(), c.expected) << c.text;
    }
}

TEST_F (PowerBarTest, ImagesAreLookedUpInsideTheDefinitionFolder)
{
    const auto folder = definitionFolder();
    // Each picture has its own size, so the size in the description tells which file was read.
    ASSERT_TRUE (writePng (folder.getChildFile ("icons/play.png"), 16, 8));
    ASSERT_TRUE (writePng (folder.getChildFile ("stop.png"), 12, 12));
    // Same name, one folder up. If '..' were followed, the size would come out as 20x20 and not
    // 12x12.
    ASSERT_TRUE (writePng (folder.getParentDirectory().getChildFile ("stop.png"), 20, 20));
    ASSERT_TRUE (folder.getChildFile ("notes.png").replaceWithText ("not a picture"));

    struct Case
    {
        const char* name;
        const char* imageLines;
        const char* expectedImage;
    };
    // A missing file and an unreadable one differ: the first keeps the image set before, the
    // second clears it. Paths lose their '..', '~' and leading slash, so "../stop.png" becomes
    // stop.png inside the folder.
    const Case cases[] {
        { "a file below the folder", "image: icons/play.png", "16x8" },
        { "backslashes separate parts too", "image: icons\\play.png", "16x8" },
        { "a missing file keeps the earlier image", "image: icons/play.png\nimage: icons/none.png", "16x8" },
        { "a missing file and no earlier image", "image: none.png", "-" },
        { "'..' parts are passed over", "image: ../stop.png", "12x12" },
        { "a home folder part is passed over", "image: ~/stop.png", "12x12" },
        { "an absolute path stays inside", "image: /icons/play.png", "16x8" },
        { "a folder is no image", "image: icons", "-" },
        { "a file that is no picture drops the image", "image: icons/play.png\nimage: notes.png", "-" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        writeDefinition (juce::String ("[TAB]\n[BUTTON]\n") + c.imageLines + "\n");
        // Builds the expected text from the plain button: the image part is exchanged, and the
        // line of the unlabelled tab is put in front.
        EXPECT_EQ (loaded(), button ("").replace ("image -", juce::String ("image ") + c.expectedImage).replaceFirstOccurrenceOf ("  button", "tab '' -\n  button"));
    }
}

TEST_F (PowerBarTest, TheDefinitionFileIsTheFirstTextFileInAnyLetterCase)
{
    struct Case
    {
        const char* name;
        juce::StringArray files;
        juce::StringArray possibleResults;
    };
    // The order in which a folder lists its files is not fixed, so with two text files either may
    // be read and both results pass.
    const Case cases[] {
        { "upper-case extension", { "BAR.TXT" }, { "tab 'BAR.TXT' -" } },
        { "other files are not read", { "bar.txt.bak", "notes.md" }, { "" } },
        { "of two files only one is read", { "a.txt", "b.txt" }, { "tab 'a.txt' -", "tab 'b.txt' -" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Files of the previous case would otherwise be found as well.
        definitionFolder().deleteRecursively();
        for (const auto& name : c.files)
            writeDefinition ("[TAB]\nlabel: " + name + "\n", name);
        EXPECT_TRUE (c.possibleResults.contains (loaded())) << loaded();
    }

    definitionFolder().deleteRecursively();
    EXPECT_EQ (loaded(), "") << "no folder";
    ASSERT_TRUE (definitionFolder().getParentDirectory().createDirectory());
    // A plain file now has the folder's name, so there is nothing to list in it.
    ASSERT_TRUE (definitionFolder().replaceWithText ("[TAB]\n"));
    EXPECT_EQ (loaded(), "") << "a file in place of the folder";
    PowerBarMenu bar;
    // An empty File names no folder and must give an empty bar.
    bar.loadDefinition ({});
    EXPECT_EQ (bar.getNumTabs(), 0);
}

TEST_F (PowerBarTest, TextInUtf16OrWithAByteOrderMarkIsReadInFull)
{
    // The umlaut takes two bytes in UTF-8 and one unit in UTF-16. The clef lies above U+FFFF, so
    // it takes four bytes or a pair of units.
    const juce::String text = juce::String::fromUTF8 ("[TAB]\r\nlabel: Noten \xc3\xa4\r\n[BUTTON]\r\nlabel: \xf0\x9d\x84\x9e Clef\r\nmessage: clef\r\n");
    const auto expected = juce::String::fromUTF8 ("tab 'Noten \xc3\xa4' -\n")
                          + button (juce::String::fromUTF8 ("\xf0\x9d\x84\x9e Clef"), "- Message pluginName '' pluginMethod '' commandId '' message 'clef' image -");

    struct Case
    {
        const char* name;
        bool asUtf16;
        bool byteOrderMark;
        bool bigEndian;
    };
    const Case cases[] {
        { "UTF-8", false, false, false },
        { "UTF-8 with a byte-order mark", false, true, false },
        { "UTF-16 little-endian", true, true, false },
        { "UTF-16 big-endian", true, true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::MemoryBlock bytes;
        if (c.asUtf16)
        {
            // Splits a unit into two bytes in the wanted order: 0xfeff becomes fe ff for
            // big-endian and ff fe for little-endian, so the mark written first tells the two
            // apart.
            const auto addUnit = [&] (juce::uint16 unit)
            {
                const juce::uint8 pair[] = { static_cast<juce::uint8> (c.bigEndian ? unit >> 8 : unit & 0xff),
                                             static_cast<juce::uint8> (c.bigEndian ? unit & 0xff : unit >> 8) };
                bytes.append (pair, 2);
            };
            addUnit (0xfeff);
            const auto* units = text.toUTF16().getAddress();
            // Goes by units rather than characters, so the clef is written as its two halves, d834
            // and dd1e.
            for (auto i = 0; units[i] != 0; ++i)
                addUnit (static_cast<juce::uint16> (units[i]));
        }
        else
        {
            if (c.byteOrderMark)
                bytes.append ("\xef\xbb\xbf", 3);
            // The byte count leaves out the closing zero, so none gets into the file.
            bytes.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
        }
        writeDefinitionBytes (bytes);
        EXPECT_EQ (loaded(), expected);
    }
}

TEST_F (PowerBarTest, BadDefinitionFilesGiveWhatTheyCanWithoutACrash)
{
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    juce::Random random (54);
    const auto randomBytes = [&random] (size_t size)
    {
        juce::MemoryBlock bytes (size);
        random.fillBitsRandomly (bytes.getData(), bytes.getSize());
        return bytes;
    };

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        const char* expected;
    };
    std::vector<Case> cases;
    {
        auto binary = randomBytes (4096);
        // The length is passed because the text holds a zero byte. The leading line feed ends
        // whatever line the random bytes began, so the marker stands on a line of its own.
        binary.append ("\n[TAB]\nlabel: Notes\n\0\xff\xfe\n", 22);
        binary.append (randomBytes (4096).getData(), 4096);
        cases.push_back ({ "binary around a readable tab", binary, "tab 'Notes' -" });
    }
    {
        // Four kinds of bad UTF-8: a lead byte without its continuation, an overlong form, an
        // encoded surrogate and a value past U+10FFFF. The two bytes of the overlong form give one
        // replacement character each, ahead of OK.
        const std::string text = "[TAB]\n\xc3\x28\nlabel: \xc0\xafOK\n\xed\xa0\x80\xf4\x90\x80\x80\n";
        cases.push_back ({ "malformed UTF-8 becomes replacement characters", juce::MemoryBlock (text.data(), text.size()), "tab '\xef\xbf\xbd\xef\xbf\xbdOK' -" });
    }
    {
        // Each of the repeated lines is one the reader passes over: two colons, a key in the wrong
        // case, a button before any tab, no colon. The tab at the very end shows that the reader
        // got through the whole file.
        std::string big;
        while (big.size() < 10 * 1024 * 1024)
            big += "a:b:c\nLABEL: x\n[BUTTON]\nno colon here\n";
        big += "[TAB]\nlabel: Last\n";
        cases.push_back ({ "ten megabytes of malformed lines", juce::MemoryBlock (big.data(), big.size()), "tab 'Last' -" });
    }
    {
        // The joined line has far more than one colon, so it is no key line and the label stays
        // empty.
        std::string oneLine = "[TAB]\n";
        while (oneLine.size() < 10 * 1024 * 1024)
            oneLine += "label: x:";
        cases.push_back ({ "ten megabytes on one line", juce::MemoryBlock (oneLine.data(), oneLine.size()), "tab '' -" });
    }
    {
        juce::MemoryBlock odd;
        // The unit d800 opens a surrogate pair, but the letter l follows in place of the second
        // half. The length is given because the text is full of zero bytes.
        odd.append ("\xff\xfe[\0T\0A\0B\0]\0\n\0\x00\xd8l\0", 18);
        cases.push_back ({ "UTF-16 with an unpaired surrogate and an odd byte", odd, "tab '' -" });
    }

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        writeDefinitionBytes (c.bytes);
        const auto bar = loaded();
        // The random bytes may add text of their own, so here it is enough that the tab is among
        // the results.
        if (juce::String (c.name).startsWith ("binary"))
            EXPECT_TRUE (bar.contains (c.expected)) << bar;
        else
            EXPECT_EQ (bar, juce::String::fromUTF8 (c.expected));
    }
}

//==============================================================================
// The window

TEST_F (PowerBarTest, TheBarLaysOutHeadsBodiesButtonsAndItsCloseButton)
{
    writeDefinition ("[TAB]\nlabel: Notes\n[BUTTON]\nlabel: A\n[BUTTON]\nlabel: B\n[TAB]\nlabel: Lines\n[TAB]\nlabel: A label much wider than a hundred pixels\n");
    PowerBarMenu bar;
    bar.loadDefinition (definitionFolder());
    bar.setBounds (0, 0, 1440, 120);

    ASSERT_EQ (bar.getNumTabs(), 3);
    // A head is 20 pixels wider than its text, with 120 as the least width. The comparison below
    // cuts both sides to whole pixels.
    const auto wideHead = static_cast<int> (bar.getTab (2)->getHeadWidth());
    EXPECT_GT (wideHead, 120) << "a wide label widens its head";
    EXPECT_EQ (wideHead, static_cast<int> (20.0f + gui::getFont (24).getStringWidthFloat ("A label much wider than a hundred pixels")));

    // Each head starts where the one before it ends. The bodies share one rectangle below them,
    // 120 - 25 = 95 high, so which tab is seen depends on visibility and stacking alone.
    const std::vector<juce::Rectangle<int>> heads { { 0, 0, 120, 25 }, { 120, 0, 120, 25 }, { 240, 0, wideHead, 25 } };
    for (auto i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (bar.getTab (i)->getHead().getBounds(), heads[static_cast<size_t> (i)]);
        EXPECT_EQ (bar.getTab (i)->getBody().getBounds(), juce::Rectangle<int> (0, 25, 1440, 95));
    }
    // Flush with the right edge: 1440 - 25 = 1415.
    EXPECT_EQ (bar.getCloseButton().getBounds(), juce::Rectangle<int> (1415, 0, 25, 25));
    // A button is 70 wide with 5 pixels around it, so the second one starts at 5 + 70 + 5 = 80,
    // and the height is 95 - 2 * 5 = 85.
    EXPECT_EQ (bar.getTab (0)->getBody().getButton (0)->getBounds(), juce::Rectangle<int> (5, 5, 70, 85));
    EXPECT_EQ (bar.getTab (0)->getBody().getButton (1)->getBounds(), juce::Rectangle<int> (80, 5, 70, 85));

    // At 20 pixels the bar is lower than its heads, and 20 - 25 would give the bodies a height of
    // -5.
    bar.setSize (400, 20);
    EXPECT_EQ (bar.getTab (0)->getBody().getHeight(), 0) << "never negative";
    EXPECT_EQ (bar.getTab (0)->getBody().getButton (0)->getHeight(), 0);
}

TEST_F (PowerBarTest, PaintsATranslucentGroundAndButtonsInTheirPointerStates)
{
    writeDefinition ("[TAB]\nlabel: Plain\n[BUTTON]\nlabel: Grey\n");
    PowerBarMenu bar;
    bar.loadDefinition (definitionFolder());
    bar.setBounds (0, 0, 600, 120);

    auto canvas = tsl::test::makeCanvas (600, 120);
    {
        // The drawing context ends with this block, so the painting is complete before a pixel is
        // read.
        juce::Graphics g (canvas);
        bar.paintEntireComponent (g, true);
    }
    // The ground is black with alpha 0x66, which is 102 of 255 or 40 percent. The point lies right
    // of the only head and left of the close button, which starts at 600 - 25 = 575.
    EXPECT_EQ (pixelText (canvas, 300, 10), "66000000") << "the bare ground beside the heads";

    auto& grey = *bar.getTab (0)->getBody().getButton (0);
    const juce::Point<float> inside { 35.0f, 20.0f };
    struct Case
    {
        const char* name;
        std::function<void()> act;
        int state;
        const char* fill;
    };
    // The cases run in order on one button, and each starts from the state the last one left. A
    // release ends in normal, although the pointer is still inside.
    const Case cases[] {
        { "normal", [] {}, MenuButton::normal, "ffcccccc" },
        { "under the pointer", [&]
          { grey.mouseEnter (mouseEventAt (grey, inside, inside)); },
          MenuButton::underPointer, "ffdddddd" },
        { "pressed", [&]
          { grey.mouseDown (mouseEventAt (grey, inside, inside)); },
          MenuButton::pressed, "ffb9b9b9" },
        { "released", [&]
          { grey.mouseUp (mouseEventAt (grey, inside, inside)); },
          MenuButton::normal, "ffcccccc" },
        { "left", [&]
          {
              // Enters again first, because the release left the button in its normal state and an
              // exit alone would show no change.
              grey.mouseEnter (mouseEventAt (grey, inside, inside));
              grey.mouseExit (mouseEventAt (grey, inside, inside));
          },
          MenuButton::normal, "ffcccccc" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.act();
        EXPECT_EQ (grey.getPointerState(), c.state);
        // This is the size the button has in a bar 120 high, so column 0 of the tile is the
        // button's own left edge.
        auto tile = tsl::test::makeCanvas (70, 85);
        {
            juce::Graphics g (tile);
            grey.paintEntireComponent (g, true);
        }
        EXPECT_EQ (pixelText (tile, 35, 12), c.fill);
        EXPECT_EQ (pixelText (tile, 0, 40), "ff717171") << "the outline";
    }
}

TEST_F (PowerBarTest, LabelsWrapIntoShortLines)
{
    // Words are joined while the line stays short: the eight characters of "Add Slur" still fit,
    // the thirteen of "a bb ccc dddd" do not. A single longer word is not split, a quoted phrase
    // counts as one word, and outer blanks are dropped.
    const std::vector<std::pair<juce::String, juce::StringArray>> cases {
        { "Add Slur Above", { "Add Slur", "Above" } },
        { "Transposition", { "Transposition" } },
        { "  Flip  ", { "Flip" } },
        { "a bb ccc dddd", { "a bb ccc", "dddd" } },
        { "Play \"Big Band\" Now", { "Play", "\"Big Band\"", "Now" } },
        { "Extraordinarily long", { "Extraordinarily", "long" } },
        { "", {} },
    };
    for (const auto& [label, lines] : cases)
    {
        SCOPED_TRACE (label);
        EXPECT_EQ (MenuButton::wrapLabel (label), lines);
    }
}

TEST_F (PowerBarTest, AClickOnAButtonOfTheSecondTabReachesTheBarOnce)
{
    writeDefinition ("[TAB]\nlabel: One\n[BUTTON]\nlabel: First\n[TAB]\nlabel: Two\n[BUTTON]\nlabel: Other\n[BUTTON]\nlabel: Target\ncommandId: 7\n");
    PowerBarMenu bar;
    bar.loadDefinition (definitionFolder());
    bar.setBounds (0, 0, 800, 120);

    std::vector<PowerAction> performed;
    auto tabChanges = 0;
    // A JUCE component starts hidden, and a hidden one reports no component at a point, so finding
    // the target of a click needs the bar shown.
    bar.setVisible (true);
    bar.onAction = [&performed] (PowerAction& action)
    { performed.push_back (action); };
    bar.onTabChange = [&tabChanges]
    { ++tabChanges; };

    // The second head covers x 120 to 240, right after the first one of the least width.
    pressAndRelease (bar, { 180, 12 }); // the second head
    EXPECT_EQ (bar.getSelectedIndex(), 1);
    EXPECT_EQ (tabChanges, 1);
    EXPECT_FALSE (bar.getTab (0)->getBody().isVisible());
    EXPECT_TRUE (bar.getTab (1)->getBody().isVisible());
    EXPECT_TRUE (bar.getTab (1)->isSelected());

    // This button covers x 80 to 150, and y 70 lies within the body, which starts at 25.
    pressAndRelease (bar, { 115, 70 }); // the second button of the second tab
    ASSERT_EQ (performed.size(), 1u);
    EXPECT_EQ (performed[0].mode, PowerAction::Command);
    EXPECT_EQ (performed[0].commandId, "7");

    pressAndRelease (bar, { 180, 12 });
    EXPECT_EQ (tabChanges, 1) << "the selected tab again changes nothing";
    // Inside the body, but right of the last button, which ends at 150.
    pressAndRelease (bar, { 700, 100 });
    EXPECT_EQ (performed.size(), 1u) << "a click outside the buttons";
}

TEST_F (PowerBarTest, ColoursComeDownTheTree)
{
    // An item's colour is its own, else that of its tab, else that of the bar, else the grey
    // cccccc.
    MenuBar bar;
    auto* plain = bar.addTab ("Plain");
    auto* coloured = bar.addTab ("Coloured");
    coloured->setColour (juce::Colour (0xff3a6b9c));
    auto* inPlain = plain->getBody().addButton ("a");
    auto* inColoured = coloured->getBody().addButton ("b");
    auto* own = coloured->getBody().addButton ("c");
    own->setColour (juce::Colour (0x80102030));

    EXPECT_EQ (inPlain->getColour(), juce::Colour (0xffcccccc));
    EXPECT_EQ (inColoured->getColour(), juce::Colour (0xff3a6b9c));
    EXPECT_EQ (own->getColour(), juce::Colour (0x80102030));
    // Set after the buttons were added, yet the button in the plain tab answers with it, so an
    // inherited colour is not fixed when a button is made.
    bar.setColour (juce::Colour (0xff00ff00));
    EXPECT_EQ (inPlain->getColour(), juce::Colour (0xff00ff00));
    EXPECT_EQ (plain->getParentItem(), &bar);
    // The parent item is the tab, not the body through which the button was added.
    EXPECT_EQ (inColoured->getParentItem(), coloured);
}

TEST_F (PowerBarTest, TheBarWithAPictureLooksFinished)
{
    const auto folder = definitionFolder();
    // A notehead with a stem on clear ground, so that the button's colour can show around it.
    juce::Image note (juce::Image::ARGB, 30, 30, true);
    {
        juce::Graphics g (note);
        g.setColour (juce::Colour (0xff333333));
        g.fillEllipse (6.0f, 18.0f, 11.0f, 8.0f);
        g.fillRect (15.0f, 4.0f, 2.0f, 18.0f);
    }
    ASSERT_TRUE (folder.getChildFile ("icons").createDirectory());
    {
        // The stream is buffered and writes the rest when it is destroyed at the end of this
        // block, before the bar loads the file.
        juce::FileOutputStream out (folder.getChildFile ("icons/note.png"));
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (note, out));
    }
    writeDefinition ("[TAB]\nlabel: Notes\ncolor: #FFE0A0\n[BUTTON]\nlabel: Flip\nmessage: flip\nimage: icons/note.png\n"
                     "[BUTTON]\nlabel: Add Slur Above\ncommandId: 12\n[BUTTON]\nlabel: Transposition\ncolor: #A0D0FF\n"
                     "[TAB]\nlabel: Lines\n[TAB]\nlabel: Text\ncolor: #C0F0C0\n");
    PowerBarMenu bar;
    bar.loadDefinition (folder);
    bar.setBounds (0, 0, 720, 120);
    bar.selectTabAt (0);
    // Puts one button under the pointer, so that the screenshot shows this state beside the normal
    // one.
    bar.getTab (0)->getBody().getButton (1)->mouseEnter (mouseEventAt (*bar.getTab (0)->getBody().getButton (1), {}, {}));

    auto canvas = tsl::test::makeCanvas (720, 120);
    {
        juce::Graphics g (canvas);
        g.fillAll (juce::Colour (0xff6a8cb0)); // a score window behind the bar
        bar.paintEntireComponent (g, true);
    }
    EXPECT_TRUE (tsl::test::saveScreenshotPng (canvas, "TavrinBar.png"));
    EXPECT_EQ (pixelText (canvas, 40, 15), "ffffe0a0") << "the first head";
    // This is the colour the note was drawn in above. The button covers x 5 to 75; a 30-pixel
    // picture centred there starts at 25, which puts its stem, 15 to 17, at x 40 to 42.
    EXPECT_EQ (pixelText (canvas, 41, 50), "ff333333") << "the picture on Flip";
}

//==============================================================================
// The products

TEST_F (PowerBarTest, BothBarsAreRegisteredWithoutHostPluginText)
{
    struct Case
    {
        const char* code;
        const char* id;
        const char* name;
    };
    for (const auto& c : { Case { "TVB", "TavrinBar", "Tavrin Bar" }, Case { "OKB", "OskerBar", "Osker Bar" } })
    {
        SCOPED_TRACE (c.code);
        // A method other than USER_TRIGGER reaches the product but opens no bar, as the null menu
        // and the untouched desktop show.
        products.processHostMessageStr (c.code, "SOMETHING", "");
        auto* bar = dynamic_cast<PowerBar*> (products.getProduct (c.code));
        ASSERT_NE (bar, nullptr);
        EXPECT_EQ (bar->getCode(), c.code);
        EXPECT_EQ (bar->getId(), c.id);
        EXPECT_EQ (bar->getName(), c.name);
        EXPECT_EQ (bar->getHostPluginSource(), "");
        EXPECT_EQ (bar->getPresetsFolder(), tree.getRoot().getChildFile ("Preferences").getChildFile (c.id).getChildFile ("Presets"));
        EXPECT_EQ (bar->getMenu(), nullptr) << "other methods show nothing";
        EXPECT_EQ (bar->getState().getType().toString(), "STATE");
    }
    EXPECT_TRUE (desktop->added.empty());
}

TEST_F (PowerBarTest, WithoutAStateFileTheBarOpensBelowTheTopLeftOnTheFirstTab)
{
    writeDefinition ("[TAB]\nlabel: A\n[TAB]\nlabel: B\n[TAB]\nlabel: C\n");
    trigger();

    auto* bar = tavrinBar().getMenu();
    ASSERT_NE (bar, nullptr);
    EXPECT_EQ (bar->getBounds(), juce::Rectangle<int> (0, 20, 1440, 120));
    ASSERT_EQ (desktop->added.size(), 1u);
    EXPECT_EQ (desktop->added[0].first, bar);
    EXPECT_EQ (desktop->added[0].second, 0) << "no title bar, no border";
    EXPECT_TRUE (bar->isAlwaysOnTop());
    EXPECT_TRUE (bar->isVisible());
    EXPECT_EQ (bar->getSelectedIndex(), 0);
    EXPECT_TRUE (bar->getTab (0)->getBody().isVisible());
    EXPECT_FALSE (bar->getTab (1)->getBody().isVisible());
    EXPECT_FALSE (bar->getTab (2)->getBody().isVisible());
    EXPECT_FALSE (stateFile().exists()) << "opening saves nothing";

    // A smaller, shifted screen changes the width to 750, three quarters of 1000, but not the
    // place: (0, 20) dates from the first opening and does not follow the new left edge at 100.
    displays->userArea = { 100, 50, 1000, 700 };
    trigger();
    EXPECT_EQ (tavrinBar().getMenu()->getBounds(), juce::Rectangle<int> (0, 20, 750, 120))
        << "the first place kept in memory without a state file";
}

TEST_F (PowerBarTest, MoveThirdTabAndCloseSaveTheStateAndTheNextTriggerOpensThere)
{
    writeDefinition ("[TAB]\nlabel: A\n[TAB]\nlabel: B\n[TAB]\nlabel: C\n");
    trigger();
    // A safe pointer turns null when the bar is deleted, so the test can watch for that without
    // touching a dead object.
    juce::Component::SafePointer<PowerBarMenu> bar (tavrinBar().getMenu());
    bar->setTopLeftPosition (300, 400);
    pressAndRelease (*bar, { 250, 12 }); // the third head
    EXPECT_EQ (bar->getSelectedIndex(), 2);

    // Closing works in two steps: the bar is hidden during the click and deleted later, while
    // messages are pumped. The close button is part of the bar and is still handling the event
    // when the first step runs.
    pressAndRelease (*bar, { 1430, 10 }); // the close button
    EXPECT_FALSE (bar->isVisible()) << "hidden at once";
    ASSERT_TRUE (pumpUntil ([&]
                            { return bar == nullptr; }));
    EXPECT_EQ (tavrinBar().getMenu(), nullptr);

    const auto saved = juce::parseXML (stateFile());
    ASSERT_NE (saved, nullptr);
    // selectedTab counts from 0, so the third tab is saved as 2; the position goes into a child
    // element.
    EXPECT_EQ (saved->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               R"(<STATE selectedTab="2"><POSITION_STATE x="300" y="400"/></STATE>)");

    trigger();
    auto* reopened = tavrinBar().getMenu();
    ASSERT_NE (reopened, nullptr);
    EXPECT_EQ (reopened->getPosition(), juce::Point<int> (300, 400));
    EXPECT_EQ (reopened->getSelectedIndex(), 2);
    EXPECT_FALSE (reopened->getTab (0)->getBody().isVisible());
    EXPECT_TRUE (reopened->getTab (2)->getBody().isVisible());
}

TEST_F (PowerBarTest, ASavedTabOutsideTheTabsSelectsNothing)
{
    writeDefinition ("[TAB]\nlabel: A\n[TAB]\nlabel: B\n[TAB]\nlabel: C\n");
    // One index far past the end, one below zero, and 3, the first index after the tabs 0 to 2.
    for (const auto* saved : { "7", "-1", "3" })
    {
        SCOPED_TRACE (saved);
        ASSERT_TRUE (stateFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (stateFile().replaceWithText (juce::String ("<STATE selectedTab=\"") + saved + "\"/>"));
        trigger();
        auto* bar = tavrinBar().getMenu();
        ASSERT_NE (bar, nullptr);
        for (auto i = 0; i < 3; ++i)
        {
            // Hiding the other bodies is part of selecting a tab. With none selected, all three
            // stay visible in the same place.
            EXPECT_TRUE (bar->getTab (i)->getBody().isVisible()) << i;
            EXPECT_FALSE (bar->getTab (i)->isSelected()) << i;
        }
        EXPECT_EQ (bar->getComponentAt (700, 100), &bar->getTab (2)->getBody())
            << "the last one on top";
    }
}

TEST_F (PowerBarTest, ASecondTriggerReplacesTheOpenBarWithoutSaving)
{
    writeDefinition (notesAndFlip);
    trigger();
    juce::Component::SafePointer<PowerBarMenu> first (tavrinBar().getMenu());
    first->setTopLeftPosition (50, 60);

    trigger();
    // The old bar is gone as soon as the trigger returns, with no messages pumped in between,
    // unlike a close by click.
    EXPECT_EQ (first, nullptr);
    ASSERT_NE (tavrinBar().getMenu(), nullptr);
    EXPECT_EQ (tavrinBar().getMenu()->getPosition(), juce::Point<int> (50, 60)) << "the position kept in memory";
    EXPECT_FALSE (stateFile().exists());
    EXPECT_EQ (desktop->added.size(), 2u);
}

TEST_F (PowerBarTest, QuittingWithTheBarOpenSavesItsState)
{
    writeDefinition (notesAndFlip);
    trigger();
    tavrinBar().getMenu()->setTopLeftPosition (70, 80);
    // Taking the product away while its bar is open must save the state without any click on the
    // close button.
    products.removeProduct ("TVB");

    const auto saved = juce::parseXML (stateFile());
    ASSERT_NE (saved, nullptr);
    // There is no selectedTab here: the first tab was shown by default and none was chosen by a
    // click, unlike in the test with the third tab.
    EXPECT_EQ (saved->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               R"(<STATE><POSITION_STATE x="70" y="80"/></STATE>)");
}

TEST_F (PowerBarTest, ButtonClicksSendPerformToTheBarsHostPlugin)
{
    writeDefinition ("[TAB]\n"
                     "[BUTTON]\npluginName: Tools\npluginMethod: Run\n"
                     "[BUTTON]\nlabel: Nothing\n"
                     "[BUTTON]\ncommandId: 42\n"
                     "[BUTTON]\nmessage: flip\n");
    trigger();
    auto* bar = tavrinBar().getMenu();
    ASSERT_NE (bar, nullptr);

    // Each mode sends its own fields only. A button without action keys still sends a Plugin call,
    // with empty names.
    const juce::StringArray expected {
        R"({"mode": "Plugin", "pluginName": "Tools", "pluginMethod": "Run"})",
        R"({"mode": "Plugin", "pluginName": "", "pluginMethod": ""})",
        R"({"mode": "Command", "commandId": "42"})",
        R"({"mode": "Message", "message": "flip"})",
    };
    for (auto i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (expected[i]);
        // Buttons start at 5 + 75 * i and are 70 wide, so these points hit their centres: 40, 115,
        // 190 and 265.
        pressAndRelease (*bar, { 40 + 75 * i, 70 });
        ASSERT_EQ (calls.size(), static_cast<size_t> (i + 1));
        // The call goes to the bar's own host plugin; the plugin named on the button travels in
        // the arguments.
        EXPECT_EQ (calls.back().pluginName, "TSL_TavrinBar");
        EXPECT_EQ (calls.back().methodName, "perform");
        EXPECT_EQ (juce::JSON::toString (calls.back().args, true), expected[i]);
        EXPECT_FALSE (calls.back().reply) << "the answer is not read";
    }

    // A mode outside the three known ones gives an empty object, without even a mode field.
    PowerAction unknown;
    unknown.mode = 5;
    EXPECT_EQ (juce::JSON::toString (TvbActionPerform (unknown).getArgs(), true), "{}");
}

TEST_F (PowerBarTest, TheOskerBarSendsTheExactPerformFramesToSibeliusConnect)
{
    hostsim::SibeliusConnectServer server;
    server.setReply ("TSL_OskerBar", "perform", { "null", 0, false });
    tsl::test::MemoryTokenStore tokens;
    tsl::test::CollectedAlerts alerts;
    // Locals end in reverse order, so the manager goes before the alerts, tokens and server it was
    // given.
    comm::WebSocketManager manager (tokens, alerts, "127.0.0.1", juce::String (server.getPort()));
    link->setPluginInvoker (std::make_unique<tsl::test::WebSocketInvoker> (manager));

    const auto folder = tree.getRoot().getChildFile ("Preferences/OskerBar/Presets/Default");
    ASSERT_TRUE (folder.createDirectory());
    // The file name is free as long as it ends in .txt. This bar reads from the folder under its
    // own id, not from that of the other bar.
    ASSERT_TRUE (folder.getChildFile ("osker.txt").replaceWithText ("[TAB]\n[BUTTON]\npluginName: Tools\npluginMethod: Run\n[BUTTON]\nmessage: flip\n"));
    products.processHostMessageStr ("OKB", "USER_TRIGGER", "");
    auto* bar = dynamic_cast<OkbProduct*> (products.getProduct ("OKB"))->getMenu();
    ASSERT_NE (bar, nullptr);

    // Keeps the plugin calls and passes over other frames of the connection, so that those cannot
    // upset the counts below.
    const auto invokes = [&server]
    {
        juce::StringArray found;
        for (const auto& frame : server.getFrames())
            if (juce::String (frame).contains ("\"invokePlugin\""))
                found.add (frame);
        return found;
    };
    // The second click waits until the first frame has arrived, so the two frames come in a known
    // order.
    pressAndRelease (*bar, { 40, 70 });
    ASSERT_TRUE (pumpUntil ([&]
                            { return invokes().size() == 1; }));
    pressAndRelease (*bar, { 115, 70 });
    ASSERT_TRUE (pumpUntil ([&]
                            { return invokes().size() == 2; }));

    // The first argument numbers the calls, 1 and then 2. The frames are compared as whole texts,
    // so the order of the keys and the absence of blanks are checked too.
    const juce::StringArray expected {
        R"({"message":"invokePlugin","name":"TSE","method":"callMethod","args":[1,"TSL_OskerBar","perform",{"mode":"Plugin","pluginName":"Tools","pluginMethod":"Run"}]})",
        R"({"message":"invokePlugin","name":"TSE","method":"callMethod","args":[2,"TSL_OskerBar","perform",{"mode":"Message","message":"flip"}]})",
    };
    EXPECT_EQ (invokes(), expected);
    EXPECT_TRUE (alerts.shown.isEmpty());
    products.removeProduct ("OKB");
    // The invoker replaced here was built on `manager`, a local that ends before the fixture's
    // link does; putting a recorder back keeps the link from holding on to it.
    link->setPluginInvoker (std::make_unique<tsl::test::RecordingInvoker> (calls));
}
