/*
 * Exercises the widget with which the user chooses, creates, loads and edits Cedarwind presets.
 * The fixture puts the widget straight on a product's preferences, with no drawer around it, and
 * replaces the desktop opener and the file chooser with ones that record and answer at once.
 * Presses change the preferences or the presets folder, and the tests read the result from there,
 * from opened and choice, and from the message box if one shows. Both replacements are global, so
 * the fixture keeps the previous ones and puts them back.
 */
#include "products/gadget/GadgetTestSupport.h"
#include "support/FakeApplication.h"
#include "support/GuiTestSupport.h"

#include "comm/Comm.h"
#include "comm/MailboxFiles.h"
#include "gui/FileChooser.h"
#include "platform/DesktopOpen.h"
#include "products/ProductMgr.h"
#include "support/Screenshots.h"
#include "support/SibeliusConnectFakes.h"
#include "support/TempProgramTree.h"
#include "tools/cedarwind/Cedarwind.h"

#include <gtest/gtest.h>

#include <memory>

using tsl::test::pumpUntil;

namespace
{
using tsl::test::findAlert;
// The message of the box that shows, which is then closed; empty when none shows.
juce::String takeAlertMessage()
{
    // Waits up to 2 seconds, as the box may appear only once the message loop has run. A test that
    // expects no box spends the whole wait.
    if (! pumpUntil ([]
                     { return findAlert() != nullptr; },
                     2000))
        return {};
    auto* alert = findAlert();
    // The window describes itself as its title, ". " and the message.
    const auto message = alert->getDescription().fromFirstOccurrenceOf (alert->getName() + ". ", false, false);
    // The message was copied out above, so the box can go; left in place it would be found again
    // by the next call.
    delete alert;
    return message;
}

// A chooser that answers at once with the file the test chose, and remembers what it was asked.
struct Choice
{
    juce::File answer;
    juce::String title, patterns;
    juce::File startFolder;
    int asked = 0;
};

class ScriptedFileChooser final : public gui::FileChooser
{
public:
    explicit ScriptedFileChooser (Choice& c)
        : choice (c)
    {
    }

    // done runs before this returns, so a press on Load has its result by the next line. What was
    // asked is kept in Choice, which outlives the chooser.
    void chooseFileToOpen (const juce::String& title, const juce::File& startFolder, const juce::String& patterns, Done done) override
    {
        ++choice.asked;
        choice.title = title;
        choice.startFolder = startFolder;
        choice.patterns = patterns;
        done (choice.answer);
    }

private:
    Choice& choice;
};

struct NoProducts final : IProductMessageHandler
{
    void processHostMessageStr (const juce::String&, const juce::String&, const juce::String&) override { }
};

class PresetManagerTest : public tsl::test::GadgetTest
{
protected:
    // The members, manager included, exist before this body runs. The opener and the chooser
    // matter only at a press, so replacing them here is early enough.
    PresetManagerTest()
    {
        tsl::test::ignoreXErrors();
        comm::getMailboxFolder().createDirectory();
        link = std::make_unique<comm::Comm> (juce::ValueTree ("APP_STATE"), noProducts);
        application = tsl::test::FakeApplication::create (link.get());
        // This lambda and the one below hold this, so leaving either in place after the test would
        // call into a destroyed fixture.
        previousOpener = platform::setDesktopOpener ([this] (const juce::File& file)
                                                     {
                                                         opened.add (file.getFullPathName());
                                                         return true; });
        previousMaker = gui::setFileChooserMaker ([this]
                                                  { return std::make_unique<ScriptedFileChooser> (choice); });
        manager.setBounds (0, 0, 240, 250);
        manager.setVisible (true);
    }

    // Boxes left over from a test are deleted first, or the next test would take them for its own.
    ~PresetManagerTest() override
    {
        while (auto* alert = findAlert())
            delete alert;
        gui::setFileChooserMaker (std::move (previousMaker));
        platform::setDesktopOpener (std::move (previousOpener));
        application.reset();
        link.reset();
    }

    Cedarwind& cedarwind() { return *dynamic_cast<Cedarwind*> (products.getProduct ("CDW")); }
    // Names the folder without creating it, so a test can see whether the widget made it.
    juce::File presetsFolder() const { return tree.getRoot().getChildFile ("Preferences/Cedarwind/Presets"); }

    // A button's bounds are in its parent's coordinates, so this fits buttons that sit directly in
    // manager; those of the dialog are pressed through its content.
    void press (products::GadgetButton& button) { tsl::test::clickAt (manager, button.getBounds().getCentre()); }

    tsl::test::TempProgramTree tree;
    products::ProductMgr products;
    NoProducts noProducts;
    std::unique_ptr<comm::Comm> link;
    std::unique_ptr<tsl::test::FakeApplication> application;
    platform::DesktopOpener previousOpener;
    gui::FileChooserMaker previousMaker;
    juce::StringArray opened;
    Choice choice;
    // This initializer and the next call cedarwind(), so they must stay below products, and
    // products below tree. manager comes last and is destroyed first, while the preferences it
    // refers to are alive.
    CdwPreferences& preferences = cedarwind().getPreferences();
    cdw::PresetManagerWidget manager { cedarwind(), preferences };
};
} // namespace

TEST_F (PresetManagerTest, ButtonsStandInPlaceAndFollowTheMode)
{
    struct Case
    {
        const char* text;
        products::GadgetButton& button;
        juce::Rectangle<int> bounds;
        // The three buttons that deal with a user file are off in factory mode; the two mode
        // buttons stay enabled.
        bool enabledInFactoryMode;
    };
    const Case cases[] = {
        { "Factory Preset", manager.getFactoryButton(), { 10, 40, 110, 40 }, true },
        { "Custom Preset", manager.getCustomButton(), { 120, 40, 110, 40 }, true },
        { "Load Preset", manager.getLoadButton(), { 10, 100, 80, 40 }, false },
        { "Create New", manager.getCreateNewButton(), { 10, 160, 80, 40 }, false },
        { "Edit...", manager.getEditButton(), { 170, 160, 60, 20 }, false },
    };
    EXPECT_EQ (manager.getLabel().getBounds(), juce::Rectangle<int> (110, 100, 120, 40));

    // No mode stored: factory.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (c.button.getText(), c.text);
        EXPECT_EQ (c.button.getBounds(), c.bounds);
        EXPECT_EQ (c.button.isEnabled(), c.enabledInFactoryMode);
    }
    EXPECT_TRUE (manager.getFactoryButton().isOn());
    EXPECT_FALSE (manager.getCustomButton().isOn());
    EXPECT_FALSE (manager.getLabel().isActive());

    // A press on a disabled button does nothing.
    press (manager.getEditButton());
    press (manager.getCreateNewButton());
    EXPECT_EQ (manager.getDialogNew(), nullptr);
    // In user mode Edit shows a box for an empty path, so no box here means the press was ignored.
    EXPECT_EQ (takeAlertMessage(), "");

    press (manager.getCustomButton());
    EXPECT_EQ (preferences.getTree()["presetMode"].toString(), "User");
    for (const auto& c : cases)
        EXPECT_TRUE (c.button.isEnabled()) << c.text;
    EXPECT_TRUE (manager.getCustomButton().isOn());
    EXPECT_FALSE (manager.getFactoryButton().isOn());
    EXPECT_TRUE (manager.getLabel().isActive());

    preferences.setUserPresetFile ("/presets/mine.cdw-preset.txt");
    press (manager.getFactoryButton());
    // The second press must leave factory mode on: the pair chooses and does not toggle.
    press (manager.getFactoryButton());
    EXPECT_EQ (preferences.getTree()["presetMode"].toString(), "Factory");
    EXPECT_TRUE (manager.getFactoryButton().isOn());
    EXPECT_EQ (preferences.getUserPresetFile(), "/presets/mine.cdw-preset.txt") << "the file is kept";
    EXPECT_FALSE (manager.getLoadButton().isEnabled());
}

TEST_F (PresetManagerTest, TitleAndLabelPaintInTheirColours)
{
    preferences.setUserPresetFile ("/presets/user-preset-1.cdw-preset.txt");
    // Just the last extension goes, so .cdw-preset stays visible.
    EXPECT_EQ (manager.getLabel().getShownName(), "user-preset-1.cdw-preset");
    const auto snapshot = [&]
    { return manager.createComponentSnapshot (manager.getLocalBounds(), true, 1.0f); };

    auto image = snapshot();
    // The label starts at (110, 100): that point is its edge, and (112, 102) lies in the fill.
    EXPECT_EQ (image.getPixelAt (112, 102), juce::Colour (0xff9f9f9f)) << "grey in factory mode";
    EXPECT_EQ (image.getPixelAt (110, 100), juce::Colour (0xff383838));
    auto titlePixels = 0;
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 230; ++x)
            titlePixels += image.getPixelAt (x, y) == juce::Colour (0xfff2d3a5) ? 1 : 0;
    EXPECT_GT (titlePixels, 20);

    // Set in the preferences and not by a press: the widget must follow a change made elsewhere.
    preferences.setPresetMode (true);
    image = snapshot();
    EXPECT_EQ (image.getPixelAt (112, 102), juce::Colour (0xffffffff));
    EXPECT_EQ (image.getPixelAt (110, 100), juce::Colour (0xff111111));
    tsl::test::saveScreenshotPng (image, "CedarwindPresetManager.png");

    // A backslash parts folders too, so the second path shows as name. A name without an extension
    // stays whole, and an empty path shows nothing.
    for (const auto& [path, shown] : std::initializer_list<std::pair<const char*, const char*>> {
             { "", "" }, { "relative\\name.txt", "name" }, { "/a/b/no-extension", "no-extension" } })
    {
        preferences.setUserPresetFile (path);
        EXPECT_EQ (manager.getLabel().getShownName(), shown) << path;
    }
}

TEST_F (PresetManagerTest, EditOpensTheFileOrSaysItIsMissing)
{
    preferences.setPresetMode (true);
    // None of these is an existing file to edit: no path at all, a folder, a name with nothing
    // behind it and a path that is not absolute. They share one message and do not reach the
    // opener.
    for (const auto& path : { juce::String(), presetsFolder().getFullPathName(), presetsFolder().getChildFile ("gone.cdw-preset.txt").getFullPathName(),
                              juce::String ("relative.cdw-preset.txt") })
    {
        SCOPED_TRACE (path);
        preferences.setUserPresetFile (path);
        manager.getPresetsFolder();
        press (manager.getEditButton());
        EXPECT_EQ (takeAlertMessage(), "Could not find the file on disk. Please create a new one or load it again.");
        EXPECT_TRUE (opened.isEmpty());
    }

    const auto file = presetsFolder().getChildFile ("mine.cdw-preset.txt");
    ASSERT_TRUE (file.replaceWithText ("F#4 = 111 111\n"));
    preferences.setUserPresetFile (file.getFullPathName());
    press (manager.getEditButton());
    EXPECT_EQ (opened, juce::StringArray { file.getFullPathName() });
    EXPECT_EQ (takeAlertMessage(), "");
}

TEST_F (PresetManagerTest, CreateWritesTheBuiltInPresetAndOpensIt)
{
    // The widget asks this function for the text of a new file, so the test hands it the real
    // default text.
    manager.getDefaultPresetText = []
    { return getDefaultPresetFileText(); };
    preferences.setPresetMode (true);
    press (manager.getCreateNewButton());
    auto* window = manager.getDialogNew();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), "New Preset");
    EXPECT_EQ (window->getWidth(), 400);
    EXPECT_EQ (window->getHeight(), 200);
    EXPECT_TRUE (window->isAlwaysOnTop());
    EXPECT_TRUE (window->isVisible());
    auto& content = window->getContent();
    EXPECT_EQ (content.getEditor().getText(), "user-preset-1");
    EXPECT_EQ (content.getEditor().getBounds(), juce::Rectangle<int> (10, 50, 380, 20));
    EXPECT_EQ (content.getCreateButton().getBounds(), juce::Rectangle<int> (230, 150, 160, 40));
    EXPECT_EQ (content.getCancelButton().getBounds(), juce::Rectangle<int> (10, 150, 80, 40));
    tsl::test::saveScreenshotPng (window->createComponentSnapshot (window->getLocalBounds(), true, 1.0f), "CedarwindNewPreset.png");

    // Makes sure that creating the preset is what creates the folder.
    ASSERT_FALSE (presetsFolder().exists());
    tsl::test::clickAt (content, content.getCreateButton().getBounds().getCentre());

    const auto file = presetsFolder().getChildFile ("user-preset-1.cdw-preset.txt");
    ASSERT_TRUE (file.existsAsFile());
    juce::MemoryBlock written;
    // Read as raw bytes, so that the line ends are compared as they stand on disk.
    ASSERT_TRUE (file.loadFileAsData (written));
    const auto text = written.toString();
    EXPECT_TRUE (text.startsWith (juce::String::repeatedString ("/", 44) + "\r\n"));
    EXPECT_TRUE (text.contains ("\r\n[SixHole]\r\n"));
    EXPECT_TRUE (text.contains ("\r\n[FiveHole]\r\n"));
    EXPECT_TRUE (text.endsWith ("\r\nA#5 = 01 100\r\n"));
    EXPECT_FALSE (text.replace ("\r\n", "").containsAnyOf ("\r\n")) << "every line ends with CR LF";

    // Parses the new file and the built-in table side by side. Equal tables mean that a new preset
    // starts with the factory fingerings, whatever headings and slash lines the file has around
    // them.
    CdwFingeringLibrary fromFile { CdwPreferences() };
    fromFile.parse (text);
    CdwFingeringLibrary builtIn { CdwPreferences() };
    builtIn.parse (getDefaultFingeringTable());
    EXPECT_EQ (fromFile.getTable (CdwFluteType::SixHole), builtIn.getTable (CdwFluteType::SixHole));
    EXPECT_EQ (fromFile.getTable (CdwFluteType::FiveHole), builtIn.getTable (CdwFluteType::FiveHole));

    EXPECT_EQ (preferences.getUserPresetFile(), file.getFullPathName());
    EXPECT_EQ (manager.getLabel().getShownName(), "user-preset-1.cdw-preset");
    EXPECT_EQ (manager.getDialogNew(), nullptr);
    EXPECT_EQ (opened, juce::StringArray { file.getFullPathName() });
    EXPECT_EQ (takeAlertMessage(), "");

    // The same name again: the file stays as it is and the window stays open.
    ASSERT_TRUE (file.replaceWithText ("mine"));
    press (manager.getCreateNewButton());
    ASSERT_NE (manager.getDialogNew(), nullptr);
    // Typed in, so that the clash does not depend on the name the new window suggests. The click
    // at (310, 170) is the middle of Create: 230 + 160 / 2 and 150 + 40 / 2.
    manager.getDialogNew()->getContent().getEditor().setText ("user-preset-1");
    tsl::test::clickAt (manager.getDialogNew()->getContent(), { 310, 170 });
    EXPECT_EQ (takeAlertMessage(), "File already exists. Please choose another name.");
    EXPECT_EQ (file.loadFileAsString(), "mine");
    ASSERT_NE (manager.getDialogNew(), nullptr);
    EXPECT_TRUE (manager.getDialogNew()->isVisible());

    tsl::test::clickAt (manager.getDialogNew()->getContent(), { 50, 170 });
    EXPECT_EQ (manager.getDialogNew(), nullptr) << "Cancel";
}

TEST_F (PresetManagerTest, TypedNamesStayInsideThePresetsFolder)
{
    struct Case
    {
        const char* typed;
        const char* fileName;
    };
    // Dots and separators at the front are dropped and a separator inside becomes a dash, so
    // /etc/passwd gives etc-passwd. The colon, star, question mark and line break vanish, and
    // blanks at the ends are cut.
    const Case cases[] = {
        { "../evil", "evil.cdw-preset.txt" },
        { "..\\..\\evil2", "evil2.cdw-preset.txt" },
        { "/etc/passwd", "etc-passwd.cdw-preset.txt" },
        { "a:b*c?", "abc.cdw-preset.txt" },
        { "line\nbreak", "linebreak.cdw-preset.txt" },
        { "  padded  ", "padded.cdw-preset.txt" },
    };
    const auto outside = tree.getRoot().getChildFile ("Preferences/Cedarwind");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        opened.clear();
        manager.createPreset (c.typed);
        EXPECT_EQ (takeAlertMessage(), "");
        const auto file = presetsFolder().getChildFile (c.fileName);
        EXPECT_TRUE (file.existsAsFile());
        EXPECT_EQ (opened, juce::StringArray { file.getFullPathName() });
        EXPECT_EQ (preferences.getUserPresetFile(), file.getFullPathName());
    }
    // Taken literally, ../evil would have ended up here, one level above Presets.
    EXPECT_EQ (outside.findChildFiles (juce::File::findFiles, false).size(), 0);
    EXPECT_FALSE (tree.getRoot().getChildFile ("Preferences/evil.cdw-preset.txt").exists());

    // Nothing that can name a file: refused, the window stays.
    preferences.setUserPresetFile ("/kept");
    // Opened to show that a refusal leaves the window there for another try, while a preset that
    // is created closes it.
    manager.showDialogNew();
    // Nothing is left of these names once dots, separators and blanks are gone.
    for (const auto* typed : { "", "   ", "..", "/", "\\..\\", "\t" })
    {
        SCOPED_TRACE (typed);
        manager.createPreset (typed);
        EXPECT_EQ (takeAlertMessage(), "Could not create preset file.");
        EXPECT_NE (manager.getDialogNew(), nullptr);
        EXPECT_EQ (preferences.getUserPresetFile(), "/kept");
    }

    // A folder standing where the file would go.
    ASSERT_TRUE (presetsFolder().getChildFile ("taken.cdw-preset.txt").createDirectory());
    // A folder of that name gives the general message and not the one about a file that already
    // exists.
    manager.createPreset ("taken");
    EXPECT_EQ (takeAlertMessage(), "Could not create preset file.");
    EXPECT_EQ (preferences.getUserPresetFile(), "/kept");
}

TEST_F (PresetManagerTest, LoadPicksAFileInThePresetsFolder)
{
    preferences.setPresetMode (true);
    const auto file = presetsFolder().getChildFile ("picked.cdw-preset.txt");
    presetsFolder().createDirectory();
    ASSERT_TRUE (file.replaceWithText ("F#4 = 000 000\n"));

    choice.answer = file;
    press (manager.getLoadButton());
    EXPECT_EQ (choice.asked, 1);
    EXPECT_EQ (choice.title, "Select preset file folder...");
    EXPECT_EQ (choice.startFolder, presetsFolder());
    EXPECT_EQ (choice.patterns, "*.txt");
    EXPECT_EQ (preferences.getUserPresetFile(), file.getFullPathName());

    // A cancelled chooser, a file that is not there and a folder: each leaves the path chosen
    // before.
    for (const auto& answer : { juce::File(), presetsFolder().getChildFile ("vanished.txt"), presetsFolder() })
    {
        SCOPED_TRACE (answer.getFullPathName());
        choice.answer = answer;
        press (manager.getLoadButton());
        EXPECT_EQ (preferences.getUserPresetFile(), file.getFullPathName());
    }
    EXPECT_TRUE (preferences.isUserMode()) << "the mode never changes";
    preferences.setPresetMode (false);
    // Load is disabled in factory mode, so the method is called directly.
    manager.loadPreset();
    EXPECT_FALSE (preferences.isUserMode());
}
