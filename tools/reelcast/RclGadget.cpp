/*
 * Builds Reelcast's panel and ties it to the score tree. Clicks leave through the callbacks the
 * owner sets, and the result comes back by another way: a change of "playing" in the tree reaches
 * the listener, which sets the play button. The panel therefore holds no playback state of its
 * own. The listener is added at the end of construction and removed first in destruction.
 */
#include "tools/reelcast/RclGadget.h"

RclGadget::RclGadget (juce::ValueTree rclState, rcl::Score scoreToShow, rcl::ScoreView view)
    : products::Gadget2 (products::GadgetState (std::move (rclState)))
    , score (std::move (scoreToShow))
    , scoreTree (score.getTree())
    , rollPort (std::move (view))
{
    setBodyWidth (600);
    setBodyHeight (600);
    setShowHead (true);
    setColours (juce::Colour (0xfff5d362), juce::Colour (0xffff8d46));
    setLabelColour (juce::Colour (0xff111111));

    playButton.setText ("Play");
    playButton.setOnColour (juce::Colour (playColour));
    playButton.setCorners (false, false, false, false);
    // Sticky: a press lights it at once; only the playback state puts it out.
    playButton.onPress = [this]
    {
        playButton.setOn (true);
        transport (rcl::PlayStop);
    };

    rewindButton.setText ("<<");
    rewindButton.setOnColour (juce::Colour (windColour));
    rewindButton.setCorners (true, false, false, true);
    rewindButton.onClick = [this]
    { transport (rcl::Rewind); };

    forwardButton.setText (">>");
    forwardButton.setOnColour (juce::Colour (windColour));
    forwardButton.setCorners (false, true, true, false);
    forwardButton.onClick = [this]
    { transport (rcl::FastForward); };

    exportButton.setText ("Export Video");
    exportButton.onClick = [this]
    {
        if (onExportVideo)
            onExportVideo();
    };

    maximizeButton.setText ("M");
    maximizeButton.onClick = [this]
    { toggleMaximized(); };

    for (auto* button : { &rewindButton, &playButton, &forwardButton, &exportButton, &maximizeButton })
        addAndMakeVisible (button);
    addAndMakeVisible (rollPort);

    // A listener hears only later changes, so the present playback state is read once here.
    showPlaying();
    resized();
    scoreTree.addListener (this);
}

RclGadget::~RclGadget()
{
    scoreTree.removeListener (this);
}

void RclGadget::transport (rcl::TransportAction action)
{
    // An unset callback would throw when called; until the owner sets it, a press has no effect
    // beyond the button.
    if (onTransport)
        onTransport (action);
}

void RclGadget::showPlaying()
{
    const rcl::PlaybackState playback (score.findPlaybackState());
    playButton.setOn (playback.isPlaying());
}

void RclGadget::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    // The listener hears changes in the whole score tree, including the "currentlyPlaying" marks
    // on notes; without this test each of them would repaint the panel.
    if (property != rcl::ids::playing)
        return;
    showPlaying();
    repaint();
}

void RclGadget::paintHead (juce::Graphics& g)
{
    g.setColour (getLabelColour());
}

void RclGadget::layoutBody()
{
    const auto headArea = getHeadBounds();
    const auto bodyArea = getBodyBounds();
    const auto hx = headArea.getX();
    const auto hy = headArea.getY();
    const auto hw = headArea.getWidth();
    const auto hh = headArea.getHeight();

    const auto x0 = hx + 5;
    // Centres the 40 high buttons in the head less a margin of 5: with hy = 0 and hh = 60 this
    // gives (50 - 40) / 2 + 5 = 10.
    const auto y0 = juce::roundToInt ((juce::jmax (hh - 10, 0) - 40) * 0.5 + hy + 5);
    rewindButton.setBounds (x0, y0, 50, 40);
    playButton.setBounds (x0 + 50, y0, 50, 40);
    forwardButton.setBounds (x0 + 100, y0, 50, 40);

    // These two hang from the right edge: with hx = 0 and hw = 600, right is 595, so export spans
    // 415 to 495 and "M" 535 to 555.
    const auto right = hx + 5 + juce::jmax (hw - 10, 0);
    exportButton.setBounds (right - 180, y0, 80, 40);
    maximizeButton.setBounds (right - 60, hy + 15, 20, 20);

    const auto bw = bodyArea.getWidth();
    const auto bh = bodyArea.getHeight();
    // The margins come off in steps, each held at 0 so that a small body gives no negative size. A
    // 600 by 600 body leaves the roll 570 by 564.
    rollPort.setBounds (bodyArea.getX() + 15, bodyArea.getY() + 21, juce::jmax (juce::jmax (bw - 20, 0) - 10, 0),
                        juce::jmax (juce::jmax (juce::jmax (bh - 6, 0) - 20, 0) - 10, 0));
}
