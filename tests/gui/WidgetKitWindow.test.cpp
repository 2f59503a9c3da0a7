/*
 * Puts the widgets of the kit together in a real window, works a few of them and checks the result
 * by the colour of single pixels. The panel sets up the widgets and paints their labels, and the
 * window only wraps it. The test opens one drop-down list, scrolls once and lets the message loop
 * run before it takes a picture. The list is a window of its own, so its picture is drawn over
 * that of the main window, and the result is written to a PNG file and then probed.
 */
#include "support/GuiTestSupport.h"

#include "gui/ClickOutsideWatcher.h"
#include "gui/DarkTextEditor.h"
#include "gui/Drawing.h"
#include "gui/Fonts.h"
#include "gui/MessageBus.h"
#include "gui/NumberEditor.h"
#include "gui/PathDisplay.h"
#include "gui/ToggleSizeKnob.h"
#include "gui/TsxLookAndFeel.h"
#include "gui/UiCheckBox.h"
#include "gui/UiCombo.h"
#include "gui/UiScrollBar.h"
#include "gui/ValueCombo.h"
#include "gui/Zoomer.h"

using tsl::test::pixelText;

namespace
{
const juce::Colour panelColour { 0xff2b2b2b };

// A dark tool panel with one of each widget of the kit, wired as their owners wire them:
// choices come back through the callbacks and are stored by the panel. The snapshot is kept
// as tessarel-widget-kit.png in the temp folder.
class WidgetKitPanel final : public juce::Component,
                             private gui::MessageListener
{
public:
    WidgetKitPanel()
    {
        // snapCombo stays at its default id, while shapeCombo below has "J" as its default and "R"
        // selected, so the panel shows a box in each of the two cases.
        snapCombo.addItem ("off", "Off");
        snapCombo.addItem ("8", "Eighths");
        snapCombo.addItem ("16", "Sixteenths");
        snapCombo.setDefaultId ("off");
        snapCombo.setSelectedId ("off");
        snapCombo.onChange = [this] (const juce::String& id) { snapCombo.setSelectedId (id); };

        shapeCombo.addItem ("J", "Jump");
        shapeCombo.addItem ("R", "Ramp");
        shapeCombo.addItem ("S", "Smooth ramp");
        shapeCombo.setDefaultId ("J");
        shapeCombo.setSelectedId ("R");
        shapeCombo.onChange = [this] (const juce::String& id) { shapeCombo.setSelectedId (id); };

        const std::pair<ui::CheckBox*, int> boxes[] { { &velocitiesBox, ui::CheckBox::ticked },
                                                       { &chompBox, ui::CheckBox::empty },
                                                       { &tracksBox, ui::CheckBox::partlyTicked } };
        for (const auto& [box, state] : boxes)
        {
            box->setState (state);
            // The capture copies the pointer out of the structured binding. The binding and the
            // array end with the constructor, but the check box it points to is a member and lives
            // as long as the callback.
            box->onClick = [box = box] (int requested) {
                box->setState (requested);
                box->repaint();
            };
        }

        nameEditor.setText ("Violin I");
        velocityEditor.setText ("96");

        // This combo gets no callback: it keeps the picked value itself, so the panel has nothing
        // to store.
        lengthCombo.addOption ("0", "No snap");
        lengthCombo.addOption ("480", "Half");
        lengthCombo.addOption ("240", "Quarter");
        lengthCombo.addOption ("120", "Eighth");
        lengthCombo.setValue ("240");

        // With a centre of 50, the first wheel stands exactly on it and the second, at 78, well
        // off it. The test relies on the first one showing the green centre marker.
        zoomAtCentre.setZoomQuietly (50.0f);
        zoomOffCentre.setZoomQuietly (78.0f);
        verticalZoom.setVertical (true);
        verticalZoom.setZoomQuietly (30.0f);

        scrollBar.setLengths (2304.0f, 640.0f);
        scrollBar.position = 700.0f;
        // The new position is stored before updateThumb runs, so the thumb is placed by the new
        // value. The message goes out last, when the bar is already up to date.
        scrollBar.onScroll = [this] (float p) {
            scrollBar.position = p;
            scrollBar.updateThumb();
            relay.sendMessage (gui::Message (1, "scrolled"));
        };
        relay.addListener (this);

        folderText = gui::shortenPathForDisplay ("C:\\Users\\someone\\Documents\\Scores\\Symphony No. 2 in D minor\\"
                                                 "Exports\\2024-05-17 rehearsal\\Stems");

        for (auto* c : std::initializer_list<juce::Component*> { &snapCombo, &shapeCombo, &velocitiesBox, &chompBox,
                                                                 &tracksBox, &nameEditor, &velocityEditor, &lengthCombo,
                                                                 &zoomAtCentre, &zoomOffCentre, &verticalZoom, &sizeKnob,
                                                                 &scrollBar })
            addAndMakeVisible (c);

        watcher.watch (&nameEditor);
        // Setting the size calls resized(), which gives the children their bounds, so it comes
        // after they are set up and added.
        setSize (640, 320);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (panelColour);

        const juce::Rectangle<float> header (10.0f, 8.0f, 620.0f, 36.0f);
        g.setColour (juce::Colour (0xff3a3a3a));
        // Fill and outline get the same rectangle, radius and corner flags; if they differed, the
        // line would not follow the edge of the fill.
        gui::fillRoundedRectangle (g, header, 6.0f, true, true, false, false);
        g.setColour (juce::Colour (0xff111111));
        gui::drawRoundedRectangle (g, header, 6.0f, 1.0f, true, true, false, false);
        g.setColour (juce::Colours::white);
        gui::setFont (g, 16);
        g.drawText ("Widget kit", header.reduced (12.0f, 0.0f), juce::Justification::centredLeft, false);
        g.setColour (juce::Colour (0xffbbbbbb));
        gui::setFont (g, 12);
        g.drawText (folderText, header.reduced (12.0f, 0.0f), juce::Justification::centredRight, false);

        g.setColour (juce::Colour (0xffdddddd));
        gui::setFont (g, 11);
        // Labels are painted text, not components, so their positions have to be kept in step with
        // resized() by hand. For example, "Snap" at y = 56 is 22 high and ends at 78, where
        // snapCombo begins.
        const auto label = [&] (const char* text, int x, int y, int w = 90) {
            g.drawText (text, x, y, w, 22, juce::Justification::centredLeft, false);
        };
        label ("Track name", 20, 60);
        label ("Velocity", 20, 92);
        label ("Length", 20, 124);
        label ("Show velocities", 50, 164, 150);
        label ("Chomp mode", 50, 192, 150);
        label ("Selected tracks", 50, 220, 150);
        label ("Snap", 300, 56);
        label ("Node shape", 300, 108);
        label ("Zoom", 460, 56);
        label ("Lane size", 460, 124);

        // The tempo lane's light strip that the size knob stands on.
        const juce::Rectangle<float> lane (460.0f, 148.0f, 100.0f, 150.0f);
        g.setColour (juce::Colour (0xffd9d9d9));
        gui::fillRoundedRectangle (g, lane, 4.0f, true, true, true, true);
        g.setColour (juce::Colour (0xff111111));
        gui::drawRoundedRectangle (g, lane, 4.0f, 1.0f, true, true, true, true);
    }

    void resized() override
    {
        nameEditor.setBounds (110, 60, 170, 22);
        velocityEditor.setBounds (110, 92, 44, 22);
        lengthCombo.setBounds (110, 124, 150, 24);
        velocitiesBox.setBounds (22, 166, 18, 18);
        chompBox.setBounds (22, 194, 18, 18);
        tracksBox.setBounds (22, 222, 18, 18);
        snapCombo.setBounds (300, 78, 140, 22);
        shapeCombo.setBounds (300, 130, 140, 22);
        zoomAtCentre.setBounds (460, 78, 110, 16);
        zoomOffCentre.setBounds (460, 100, 110, 16);
        verticalZoom.setBounds (580, 58, 16, 110);
        // The knob has to stay on the painted lane, which spans x 460 to 560 and y 148 to 298.
        // Here it covers x 482 to 537 and y 162 to 282.
        sizeKnob.setBounds (482, 162, 55, 120);
        scrollBar.setBounds (610, 58, 20, 250);
    }

    // Only counts, so that the test can tell whether a scroll made its way through the relay.
    void handleMessage (const gui::Message&) override { ++messagesHeard; }

    // Declared before sizeKnob, because members are built in this order and the knob's initialiser
    // uses the tree.
    juce::ValueTree uiState { "UISTATE" };
    ui::Combo snapCombo, shapeCombo;
    ui::CheckBox velocitiesBox, chompBox, tracksBox;
    DarkTextEditor nameEditor;
    gui::NumberEditor velocityEditor;
    gui::Combo lengthCombo;
    gui::Zoomer zoomAtCentre, zoomOffCentre, verticalZoom;
    ToggleSizeKnob sizeKnob { uiState };
    ui::ScrollBar scrollBar;
    gui::MessageThrough relay;
    // Declared after the editor it watches, so it is destroyed before it.
    ClickOutsideWatcher watcher;
    juce::String folderText;
    int messagesHeard = 0;
};

class WidgetKitWindow final : public juce::DocumentWindow
{
public:
    WidgetKitWindow()
        : DocumentWindow ("Tessarel - Widget kit", panelColour, juce::DocumentWindow::closeButton)
    {
        // With a title bar drawn by JUCE itself, the bar belongs to the component and shows up in
        // its snapshot.
        setUsingNativeTitleBar (false);
        // The panel is a member, so the window must not delete it. The second argument makes the
        // window fit itself to the panel's 640 by 320.
        setContentNonOwned (&panel, true);
        setTopLeftPosition (40, 40);
    }

    // The test's scope decides how long the window lives, so a press on the close button does
    // nothing.
    void closeButtonPressed() override {}

    WidgetKitPanel panel;
};

using WidgetKitWindowTest = tsl::test::GuiTest;
} // namespace

TEST_F (WidgetKitWindowTest, AWindowOfEveryWidgetRendersOnTheDisplay)
{
    tsl::test::ignoreXErrors();
    TsxLookAndFeel laf;
    // The window is built in the block below, after this call, and is gone before the default is
    // reset and laf itself is destroyed. No widget is left using a look and feel that no longer
    // exists.
    juce::LookAndFeel::setDefaultLookAndFeel (&laf);

    {
        WidgetKitWindow window;
        window.setVisible (true);
        ASSERT_TRUE (window.isOnDesktop());
        auto& p = window.panel;

        // The drop-down list opens as a real window of its own, below its box.
        p.shapeCombo.showPopUpMenu();
        auto* list = p.shapeCombo.getPopUpMenu();
        ASSERT_NE (list, nullptr);
        EXPECT_TRUE (list->isOnDesktop());
        EXPECT_EQ (list->getScreenBounds().getTopLeft(),
                   p.shapeCombo.getScreenBounds().getBottomLeft());
        // The row is told of the mouse directly, so the real pointer need not move.
        list->getOptionRects()[0]->mouseEnter (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {},
                                                                 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, list, list, {}, {}, {}, 1, false));

        // The step runs onScroll, the relay and handleMessage in one go: the count is already 1
        // with no message pumped in between.
        p.scrollBar.stepForward();
        EXPECT_EQ (p.messagesHeard, 1);

        // Gives queued messages, such as those from the newly opened windows, 300 ms to be handled
        // before the picture is taken.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);

        // The window and the open list, composed as they stand on the screen.
        auto shot = window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f);
        {
            juce::Graphics g (shot);
            const auto listShot = list->createComponentSnapshot (list->getLocalBounds(), true, 1.0f);
            // The difference of the screen positions gives the list's place inside the window's
            // picture. It hangs from the panel point (300, 152), since the box starts at y = 130
            // and is 22 high, so it begins to the right of lengthCombo.
            g.drawImageAt (listShot, list->getScreenX() - window.getScreenX(), list->getScreenY() - window.getScreenY());
        }

        const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tessarel-widget-kit.png");
        // A juce::FileOutputStream appends to a file that exists, so an old picture would stay in
        // front of the new one.
        file.deleteFile();
        {
            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk());
            juce::PNGImageFormat().writeImageToStream (shot, out);
        }

        const auto at = [&] (juce::Component& widget, int x, int y) {
            // Probes are given in the widget's own coordinates. This adds the widget's place in
            // the panel and the title bar above it, and at scale 1 a window point is also a pixel
            // of the picture.
            const auto point = window.getLocalPoint (&widget, juce::Point<int> (x, y));
            return pixelText (shot, point.x, point.y);
        };

        juce::StringArray colours;
        // Every seventh pixel in both directions is enough to tell a drawn window from an empty
        // one, which would have only a few colours.
        for (int y = 0; y < shot.getHeight(); y += 7)
            for (int x = 0; x < shot.getWidth(); x += 7)
                colours.addIfNotAlreadyThere (pixelText (shot, x, y));
        EXPECT_GT (colours.size(), 40) << "a blank or nearly blank window";

        EXPECT_EQ (at (p.snapCombo, 100, 19), "ff888888") << "idle drop-down list";
        EXPECT_EQ (at (p.velocitiesBox, 2, 2), "ffffffff") << "check box";
        EXPECT_EQ (at (p.nameEditor, 150, 11), "ff333333") << "dark text editor";
        EXPECT_EQ (at (p.lengthCombo, 100, 20), "ff666666") << "value combo";
        // x = 55 is the middle of the 110 wide wheel, where the marker stands for the value 50.
        EXPECT_EQ (at (p.zoomAtCentre, 55, 12), "ff5eb273") << "zoom wheel at its centre";
        EXPECT_EQ (at (p.scrollBar, 10, 240), "ffdddddd") << "scroll bar arrow";
        EXPECT_EQ (at (p.sizeKnob, 27, 117), "ffcccccc") << "size knob base";
    }

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
