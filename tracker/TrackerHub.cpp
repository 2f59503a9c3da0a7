/*
 * Builds and runs the content of the tracker window: self-painted buttons, a strip that drags the
 * window, and a hub that lays them out around one tracker. Clicks on the tabs, the settings button
 * and the key notice reach the hub as messages or callbacks, and it then changes the tracker's
 * lanes or passes a command to the window's sender. Undo and redo send their actions without the
 * hub, and the maximize button and drag strip act on the window directly. Which lanes are shown is
 * known by the tracker, so the velocity tab is set from it after an automation tab toggles a lane.
 */
#include "tracker/TrackerHub.h"

#include "comm/Comm.h"
#include "gui/Drawing.h"
#include "gui/Fonts.h"
#include "products/Actions.h"
#include "products/AppBridge.h"
#include "products/ITessarel.h"
#include "products/prefs/AuTabPresets.h"
#include "tracker/WindowIcons.h"

namespace tracker
{
namespace
{
// Used in opposite directions: the close button is darkened by it at rest, the maximize button is
// brightened by it under the mouse.
constexpr float shadeFactor = 0.8333333f;


constexpr int webSocketConnection = 2;

bool isWebSocketConnection()
{
    // With no comm object the answer is false, so the key notice can still be shown.
    auto* comm = products::getComm();
    return comm != nullptr && comm->getConnectionMode() == webSocketConnection;
}
} // namespace

//==============================================================================
CloseButton::CloseButton() : icon (icons::createCloseIcon()) {}

// Both flags from JUCE are ignored; the look depends on the hovered field, which the enter and
// exit handlers keep and repaint for.
void CloseButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto base = juce::Colour (baseColour);
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (hovered ? base : gui::darkerChannels (base, shadeFactor));
    g.fillRoundedRectangle (bounds, 2.0f);
    g.setColour (juce::Colour (0x66000000));
    // The half-pixel inset puts the one-pixel outline on pixel centres, inside the bounds, so it
    // is neither blurred nor clipped.
    g.drawRoundedRectangle (bounds.reduced (0.5f), 2.0f, 1.0f);
    // Images are drawn with the current opacity, and the outline colour left it at 0x66, so
    // without this the icon would be translucent.
    g.setOpacity (1.0f);
    g.drawImageAt (icon, 9, 9);
}

void CloseButton::mouseEnter (const juce::MouseEvent& event)
{
    hovered = true;
    juce::TextButton::mouseEnter (event);
    repaint();
}

void CloseButton::mouseExit (const juce::MouseEvent& event)
{
    hovered = false;
    juce::TextButton::mouseExit (event);
    repaint();
}

//==============================================================================
MaximizeButton::MaximizeButton (juce::ResizableWindow& windowToSwitch)
    : window (windowToSwitch)
    , normalIcon (icons::createMaximizeIcon (icons::maximizeIconSize))
    , hoverIcon (icons::createMaximizeIcon (icons::maximizeHoverIconSize))
    , fullScreenIcon (icons::createMaximizeIcon (icons::fullScreenIconSize))
{
}

const juce::Image& MaximizeButton::getShownIcon() const
{
    // Full screen is tested first, so hovering does not change the icon while the window fills the
    // screen.
    if (window.isFullScreen())
        return fullScreenIcon;

    return hovered ? hoverIcon : normalIcon;
}

void MaximizeButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto base = juce::Colour (baseColour);
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (hovered ? gui::brighterChannels (base, shadeFactor) : base);
    g.fillRoundedRectangle (bounds, 2.0f);
    g.setColour (juce::Colour (0x66000000));
    gui::drawRoundedRectangle (g, bounds, 4.0f, 1.0f, true, true, false, false);

    const auto& icon = getShownIcon();
    g.setOpacity (1.0f);
    // Centred from the chosen icon's own size, since each of the three is created with its own
    // size constant.
    g.drawImageAt (icon, (getWidth() - icon.getWidth()) / 2, (getHeight() - icon.getHeight()) / 2);
}

void MaximizeButton::mouseEnter (const juce::MouseEvent& event)
{
    hovered = true;
    juce::TextButton::mouseEnter (event);
    repaint();
}

void MaximizeButton::mouseExit (const juce::MouseEvent& event)
{
    hovered = false;
    juce::TextButton::mouseExit (event);
    repaint();
}

// Acts on the press and does not call the base handler, so the usual button click is not started.
// The current mode is asked of the window each time, not remembered here.
void MaximizeButton::mouseDown (const juce::MouseEvent&)
{
    window.setFullScreen (! window.isFullScreen());
    repaint();
}

//==============================================================================
UndoRedoButton::UndoRedoButton (const char* svgText) : icon (icons::createDrawable (svgText))
{
    // If no drawable could be created, the button still paints and works, only without its icon.
    if (icon != nullptr)
    {
        // The icon is a child lying over the button; if it took the mouse, presses and hover
        // changes on it would miss the button's handlers.
        icon->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*icon);
        // One view-box unit per pixel, the view box's origin at (3, 6).
        icon->setTransform (juce::AffineTransform::translation (3.0f, 6.0f));
    }
}

void UndoRedoButton::setState (int newState)
{
    state = newState;
    repaint();
}

void UndoRedoButton::paint (juce::Graphics& g)
{
    static constexpr juce::uint32 fills[] = { 0xffcccccc, 0xffdddddd, 0xff999999 };
    // The state doubles as the index into fills, e.g. pressed (2) gives 0xff999999; the clamp
    // keeps any other int inside the table.
    g.fillAll (juce::Colour (fills[juce::jlimit (0, 2, state)]));
    g.setColour (juce::Colour (0x99ffffff));
    g.fillRect (0, 1, getWidth(), 1);
    g.setColour (juce::Colour (0xff666666));
    gui::drawRoundedRectangle (g, getLocalBounds().toFloat(), 2.0f, 1.0f, true, true, false, false);
}

void UndoRedoButton::mouseEnter (const juce::MouseEvent&) { setState (hovered); }
void UndoRedoButton::mouseExit (const juce::MouseEvent&) { setState (normal); }
void UndoRedoButton::mouseUp (const juce::MouseEvent&) { setState (hovered); }

// The action goes out on the press, not on the release; mouseUp only restores the hovered look.
void UndoRedoButton::mouseDown (const juce::MouseEvent&)
{
    setState (pressed);
    sendAction();
}

UndoButton::UndoButton() : UndoRedoButton (icons::undoSvg) {}

void UndoButton::sendAction()
{
    products::ActionUndo().applyAndSend();
}

RedoButton::RedoButton() : UndoRedoButton (icons::redoSvg) {}

void RedoButton::sendAction()
{
    products::ActionRedo().applyAndSend();
}

//==============================================================================
PluginKeyNotValidatedNotice::PluginKeyNotValidatedNotice() : icon (icons::createNoticeIcon())
{
    // The size is fixed here because the hub sets only the notice's position.
    setSize (300, 80);
}

void PluginKeyNotValidatedNotice::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xcc000000));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 5.0f);
    g.setOpacity (1.0f);
    g.drawImageWithin (icon, 20, 20, 20, 20, juce::RectanglePlacement::centred);

    g.setColour (juce::Colours::white);
    g.setFont (gui::getFont (0));
    // The text starts at 55, clear of the icon that ends at 40. At 300 by 80 it gets 240 by 70
    // pixels, leaving 5 at the right, and three lines for the text's two line breaks.
    g.drawFittedText (text, 55, 5, getWidth() - 60, getHeight() - 10, juce::Justification::centredLeft, 3);
}

void PluginKeyNotValidatedNotice::mouseDown (const juce::MouseEvent&)
{
    // Goes to the notice's listeners; the hub adds itself as one when it creates the notice, and
    // forwards the request.
    sendMessage ({ products::ITessarel::showPluginKeyWizard, 0, {} });
}

//==============================================================================
TrackerHub::MiniBar::MiniBar (juce::Component& windowToDrag) : window (&windowToDrag) {}

void TrackerHub::MiniBar::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xffcccccc));
    gui::fillRoundedRectangle (g, bounds, 8.0f, true, true, false, false);
    g.setColour (juce::Colour (0xff000000));
    gui::drawRoundedRectangle (g, bounds, 8.0f, 1.0f, true, true, false, false);
}

// Records where the window was grabbed, which mouseDrag needs to move it. The safe pointer turns
// null once the window is deleted, and the cast then yields null, so nothing happens.
void TrackerHub::MiniBar::mouseDown (const juce::MouseEvent& event)
{
    if (auto* target = dynamic_cast<juce::DocumentWindow*> (window.getComponent()))
        dragger.startDraggingComponent (target, event);
}

void TrackerHub::MiniBar::mouseDrag (const juce::MouseEvent& event)
{
    if (auto* target = dynamic_cast<juce::DocumentWindow*> (window.getComponent()))
        dragger.dragComponent (target, event, nullptr);
}

TrackerHub::ResizableBorder::ResizableBorder (juce::Component& window, juce::ComponentBoundsConstrainer& limits)
    : juce::ResizableBorderComponent (&window, &limits)
{
}

//==============================================================================
TrackerHub::TrackerHub (juce::DocumentWindow& window, comm::AppMsgSender& commands,
                        model::Score& score, model::Transport& transport, juce::ValueTree uiState, products::AuTabPresets& presets)
    : windowCommands (commands)
    , auTabPresets (presets)
    , tracker (score, transport, std::move (uiState))
    , maximizeButton (window)
    , resizableBorder (window, constrainer)
    , miniBar (window)
    , auToolbar (presets)
{
    // The resizable border was given this constrainer at construction, so the minimum applies to
    // drags on the window's edges.
    constrainer.setMinimumSize (200, 200);

    settingsButton.onClick = [this] { windowCommands.sendMessage ({ products::ITessarel::openPreferencesWindow, 0, {} }); };

    velTab.addListener (this);
    auToolbar.rebuildTabs();
    auToolbar.addListener (this);

    // The order of adding is the stacking order: undo and redo lie over the drag strip, the border
    // over the tracker, and the tabs and window buttons over the border, so they get the clicks
    // where they overlap it.
    addAndMakeVisible (miniBar);
    addAndMakeVisible (undoButton);
    addAndMakeVisible (redoButton);
    addAndMakeVisible (tracker);
    addAndMakeVisible (resizableBorder);
    addAndMakeVisible (auToolbar);
    addAndMakeVisible (velTab);
    addAndMakeVisible (settingsButton);
    addAndMakeVisible (closeButton);
    addAndMakeVisible (maximizeButton);
}

TrackerHub::~TrackerHub() = default;

void TrackerHub::showPluginKeyNotice (bool show)
{
    if (isWebSocketConnection())
        return;

    if (show)
    {
        // Showing again while a notice exists replaces it: the assignment deletes the old one, and
        // a JUCE component leaves its parent when deleted.
        notice = std::make_unique<PluginKeyNotValidatedNotice>();
        notice->addListener (this);
        addAndMakeVisible (*notice);
        notice->setTopLeftPosition (20, 20);
        notice->toFront (true);
        return;
    }

    // Hiding when there is no notice does nothing, so the call may be repeated.
    if (notice != nullptr)
    {
        removeChildComponent (notice.get());
        notice.reset();
    }
}

void TrackerHub::reloadAuTabs()
{
    // Must come first, as both the tab bar and the lanes are rebuilt from these presets.
    products::loadAuTabPresets (auTabPresets);
    auToolbar.rebuildTabs();

    // The lanes follow the new presets at once rather than at the next rebuild of the tracks.
    const auto shownTab = tracker.getActiveAuLaneId();
    for (size_t i = 0; i < tracker.getNumTrackCons(); ++i)
        tracker.getTrackCon (i).getPane().getAuCon().buildLanes (auTabPresets);

    // Zero means that no automation lane was active. For a tab 3 shown before, the lane is applied
    // again only if some container still shows 3 after the rebuild.
    if (shownTab != 0 && tracker.isAuLaneShown (shownTab))
        tracker.showAuLane (shownTab);
}

void TrackerHub::handleMessage (const au::AuToolbarMsg& message)
{
    if (message.type != 1)
        return;

    // The tab becomes the active one even when the toggle below hides its lane.
    auTabPresets.setActiveTabId (message.tabId);
    tracker.toggleAuLane (message.tabId);
    syncVelocityTab();
}

// Reads the tracker's present state, so a caller must change the lanes first and call this
// afterwards.
void TrackerHub::syncVelocityTab()
{
    // The tab's own message only repeats what the lanes already show.
    velTab.setState (tracker.isVelConShown() ? 1 : 0);
    velTab.repaint();
}

void TrackerHub::handleMessage (const TrackerHubMsg& message)
{
    if (message.type == 0)
        tracker.showVelocityLanes();
    else if (message.type == 1)
        tracker.hideVelocityLanes();
}

void TrackerHub::handleMessage (const comm::AppMsg& message)
{
    windowCommands.sendMessage (message);
}

// Worked for 800 by 600: the border spans y 10 to 570, the drag strip 10 to 30 and the tracker 30
// to 570, leaving the bottom 30 for the velocity tab and settings button. The toolbar runs from x
// 70 to 770, where the close button begins.
void TrackerHub::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto tabsLeft = tracker.getTabsLeft();
    // Keeps sizes from going negative in a small window: at height 50 the tracker would get 50 -
    // 30 - 30 = -10 and gets 0.
    const auto positive = [] (int v) { return juce::jmax (0, v); };

    resizableBorder.setBounds (0, stripBottom - stripHeight, w, positive (h - bottomBand - stripBottom + stripHeight));
    miniBar.setBounds (0, stripBottom - stripHeight, w, stripHeight);

    // Derived from the strip's bounds, so the strip must be placed first. The buttons start 2
    // pixels above it, at 8, and their height of 22 ends them level with it at 30.
    const auto buttonY = miniBar.getY() - 2;
    const auto buttonHeight = miniBar.getHeight() + 2;
    undoButton.setBounds (15, buttonY, 20, buttonHeight);
    redoButton.setBounds (38, buttonY, 20, buttonHeight);

    tracker.setBounds (0, stripBottom, w, positive (h - stripBottom - bottomBand));
    closeButton.setBounds (w - closeSize, 0, closeSize, closeSize);
    // At width 800 this covers x 735 to 763, over the toolbar's right end; it stays clickable
    // because it was added after the toolbar.
    maximizeButton.setBounds (w - 65, 2, 28, 28);
    auToolbar.setBounds (tabsLeft, 0, positive (w - tabsLeft - closeSize), bandHeight);
    velTab.setBounds (tabsLeft, h - bottomBand, tabWidth, bandHeight);
    settingsButton.setBounds (w - 40, h - bottomBand, 40, bandHeight);
}

} // namespace tracker
