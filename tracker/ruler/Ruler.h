#pragma once

#include "gui/MessageBus.h"
#include "model/MessageSender.h"
#include "model/Poser.h"
#include "tracker/ruler/HitPointLabels.h"
#include "tracker/ruler/PlayFromBtn.h"
#include "tracker/ruler/Ranger.h"
#include "tracker/timePort/TimeCanvas.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace model
{

class Score;
class Transport;

} // namespace model

namespace tracker::ruler
{

// A zoom asked for on the ruler: the tick under anchorX stays under it.
struct RulerMsg
{
    float anchorTicks = 0.0f;
    float anchorX = 0.0f;
    // Pixels per tick.
    float zoomX = 0.0f;
    bool ignore = false;
};

using RulerMsgSender = gfx::MessageSender<RulerMsg>;
using RulerMsgListener = gfx::MessageListener<RulerMsg>;

// The 40-pixel strip above the lanes: bars and their numbers, beats, the active region with
// the track names, the hit-point labels and the play-from button.
//
// Upper half (y < 20): a vertical drag zooms around the pressed tick. Lower half: a click
// sets the play-from position and the play line at the start of the beat under the pointer
// (Ctrl: at the tick itself); with Shift it adds a hit point there, unsnapped.
class Ruler : public timePort::TimeCanvas1,
              public gui::MessageSender,
              public RulerMsgSender,
              public HitPointLabelsContainer
{
public:
    Ruler (timePort::ITimePort& port, model::Score& score, model::Transport& transport);
    ~Ruler() override;

    using gui::MessageSender::addListener;
    using gui::MessageSender::sendMessage;
    using RulerMsgSender::addListener;
    using RulerMsgSender::sendMessage;

    static constexpr int height = 40;
    // Presses above this y zoom; at or below it they place the play line.
    static constexpr int zoomStripHeight = 20;
    static constexpr int normalCursorId = 0;
    static constexpr int hitPointCursorId = 11;

    // Where a click at x would put the play-from position: the start of its beat (unless
    // Ctrl is held), and only strictly before the end of the score.
    std::optional<model::Poser> snapToBeat (float x, const juce::ModifierKeys& mods) const;

    Ranger& getRanger() noexcept { return ranger; }
    PlayFromBtn& getPlayFromBtn() noexcept { return playFromBtn; }
    bool isZoomDragging() const noexcept { return zoomDragging; }
    // The id of the last cursor the Shift rule set; -1 before any.
    int getCursorId() const noexcept { return cursorId; }

    void paint (juce::Graphics& g) override;
    void modifierKeysChanged (const juce::ModifierKeys& mods) override;

protected:
    void onMouseDown (const juce::MouseEvent& event) override;
    void onMouseUp (const juce::MouseEvent& event) override;
    void onMouseMove (const juce::MouseEvent& event) override;
    void onMouseDrag (const juce::MouseEvent& event) override;
    void onMouseEnter (const juce::MouseEvent& event) override;
    void onMouseExit (const juce::MouseEvent& event) override;

private:
    void applyShiftCursorRule (const juce::ModifierKeys& mods);
    void setCursorId (int id);

    model::Score& score;
    model::Transport& transport;
    float zoomAnchorTicks = 0.0f;
    float zoomAnchorX = 0.0f;
    float zoomAtPress = 0.0f;
    Ranger ranger;
    PlayFromBtn playFromBtn;
    bool zoomDragging = false;
    int cursorId = -1;

    JUCE_DECLARE_NON_COPYABLE (Ruler)
};

} // namespace tracker::ruler
