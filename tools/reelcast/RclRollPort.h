#pragma once

#include "tools/reelcast/RclIRollPort.h"
#include "tools/reelcast/RclRollCanvas.h"
#include "tools/reelcast/RclScore.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <vector>

// The piano keyboard at the left of a roll: each row of the pitch axis is a key, and the
// keys of the notes that sound are lit in the notes' colours.
class RclRollKeyboard final : public juce::Component,
                              private juce::ValueTree::Listener
{
public:
    static constexpr float blackKeyFraction = 0.75f;

    RclRollKeyboard (RclIRollPort& port, juce::ValueTree score);
    ~RclRollKeyboard() override;

    // Reads the sounding notes again: every staff counts, the first sounding note of a
    // pitch (in score order) gives its key's colour.
    void refreshLitKeys();
    // The lit keys as they are now (read again first when a note started or stopped
    // sounding since the last read).
    const std::map<int, juce::uint32>& getLitKeys();

    // Top y of a white key: an octave's seven white keys share its twelve rows.
    float getWhiteKeyTop (int whitePitch) const;

    void setSilent (bool shouldBeSilent);
    bool isSilent() const noexcept { return silent; }

    const std::vector<int>& getWhiteKeys() const noexcept { return whiteKeys; }
    const std::vector<int>& getBlackKeys() const noexcept { return blackKeys; }

    void paint (juce::Graphics& g) override;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    RclIRollPort& port;
    juce::ValueTree score;
    std::vector<int> blackKeys;
    std::vector<int> whiteKeys;
    std::map<int, juce::uint32> litKeys;
    // A note started or stopped sounding: the lit keys are read again before they are used,
    // once for a whole position change rather than once for every note it touches.
    bool litKeysOutdated = false;
    bool silent = false;
};

// One complete roll: the keyboard at the left and the roll canvas at the right, with the
// pitch axis (rows that fit 28 to the height, centred on the notes) and the scroll that
// keeps the playback position under the play line. It only draws.
class RclRollPort final : public RclIRollPort,
                          public juce::Component,
                          private juce::ValueTree::Listener
{
public:
    static constexpr float visibleRows = 28.0f;
    static constexpr float keyboardFraction = 0.15f;
    static constexpr float maxKeyboardWidth = 200.0f;
    static constexpr int pitchCount = 128;
    static constexpr float rowPixels = 20.0f;

    explicit RclRollPort (rcl::ScoreView view);
    ~RclRollPort() override;

    // RclIRollPort
    float getRowHeight() const override { return rowPixels * verticalScale; }
    float getPitchY (int pitch) const override;
    void recentre() override;
    float getVerticalOffset() const override { return verticalOffset; }

    float getVerticalScale() const noexcept { return verticalScale; }

    // "scrollTicks" = the playback position in global ticks.
    void updateScroll();

    // An off-screen export roll: no repaints, opaque children.
    void setSilent (bool shouldBeSilent);
    bool isSilent() const noexcept { return silent; }

    RclRollKeyboard& getKeyboard() noexcept { return keyboard; }
    RclRollCanvas& getCanvas() noexcept { return canvas; }

    void resized() override;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    rcl::Score score;
    // Listeners stay with the tree object they were added to: this one is kept.
    juce::ValueTree scoreTree;
    juce::ValueTree viewState;
    RclRollKeyboard keyboard;
    RclRollCanvas canvas;
    float verticalOffset = 1000.0f;
    float verticalScale = 1.0f;
    bool silent = false;
};
