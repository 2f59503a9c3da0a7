#pragma once

#include "model/Transport.h"
#include "tracker/tools/Toolboard.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace model
{

class Score;

} // namespace model

namespace tracker::tools
{
class RollTool;
}

// Starts and stops playback in the host. Its look follows the transport's "playStatus",
// whoever changes it.
class PlayButton : public juce::Component,
                   private juce::ValueTree::Listener
{
public:
    explicit PlayButton (model::Transport& transport);
    ~PlayButton() override;

    static constexpr int width = 40;
    static constexpr juce::uint32 stoppedColour = 0xff7ec4e0;
    static constexpr juce::uint32 playingColour = 0xff009640;

    bool isPlaying() const noexcept { return playing != 0; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    model::Transport& transport;
    juce::ValueTree transportTree;
    int playing = 0;
};

// The play line as bar, beat and ticks.
class PoserDisplay : public juce::Component,
                     private juce::ValueTree::Listener
{
public:
    explicit PoserDisplay (model::Transport& transport);
    ~PoserDisplay() override;

    static constexpr int width = 110;
    static constexpr int designHeight = 28;
    static constexpr juce::uint32 backgroundColour = 0xff141f3d;
    static constexpr juce::uint32 labelColour = 0xb2f39200;
    static constexpr juce::uint32 digitColour = 0xfff9b233;

    const model::BeatPos& getShownPosition() const noexcept { return shown; }

    void paint (juce::Graphics& g) override;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void update();

    const juce::Rectangle<int> barArea { 5, 0, 34, designHeight - 5 };
    const juce::Rectangle<int> beatArea { 44, 1, 26, 16 };
    const juce::Rectangle<int> beatLabelArea { 44, 16, 26, 9 };
    const juce::Rectangle<int> ticksArea { 73, 1, 31, 16 };
    const juce::Rectangle<int> ticksLabelArea { 73, 16, 31, 9 };
    model::BeatPos shown;
    model::Transport& transport;
    juce::ValueTree transportTree;
};

// The playback time the host reports, as minutes, seconds and centiseconds.
class TimeDisplay : public juce::Component,
                    private juce::ValueTree::Listener
{
public:
    explicit TimeDisplay (model::Transport& transport);
    ~TimeDisplay() override;

    static constexpr int width = 110;
    static constexpr juce::uint32 textColour = 0xff63daea;

    // "-" below 0, else "mm:ss:cc" (the minutes may run past two digits).
    static juce::String formatTime (int millis);

    const juce::String& getShownText() const noexcept { return text; }

    void paint (juce::Graphics& g) override;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void update();

    juce::String text;
    model::Transport& transport;
    juce::ValueTree transportTree;
    std::unique_ptr<juce::Drawable> clockIcon;
};

// The tempo at the play line. It is worked out again when a time report arrives or the tempo
// curve changes; a move of the play line alone leaves it.
class TempoDisplay : public juce::Component,
                     private juce::ValueTree::Listener
{
public:
    TempoDisplay (model::Transport& transport, model::Score& score);
    ~TempoDisplay() override;

    static constexpr int width = 60;
    static constexpr juce::uint32 textColour = 0xfff9b233;

    float getShownTempo() const noexcept { return tempo; }
    juce::String getShownText() const;

    void paint (juce::Graphics& g) override;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    void update();

    model::Transport& transport;
    model::Score& score;
    juce::ValueTree transportTree;
    float tempo = 0.0f;
    juce::ValueTree tempoCurve;
    std::unique_ptr<juce::Drawable> noteIcon;
};

// The strip along the top of the tracker: the toolboard, the play button and the position,
// time and tempo displays, left to right.
class TopBar : public juce::Component
{
public:
    TopBar (tracker::tools::RollTool& rollTool, model::Transport& transport, model::Score& score);

    static constexpr int height = 30;
    static constexpr int toolboardWidth = 240;

    Toolboard& getToolboard() noexcept { return toolboard; }
    PlayButton& getPlayButton() noexcept { return playButton; }
    PoserDisplay& getPoserDisplay() noexcept { return poserDisplay; }
    TimeDisplay& getTimeDisplay() noexcept { return timeDisplay; }
    TempoDisplay& getTempoDisplay() noexcept { return tempoDisplay; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    TimeDisplay timeDisplay;
    PoserDisplay poserDisplay;
    TempoDisplay tempoDisplay;
    PlayButton playButton;
    Toolboard toolboard;
};
