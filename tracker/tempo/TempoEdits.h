#pragma once

#include "model/CurvePoint.h"
#include "model/Poser.h"
#include "products/Action.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <optional>
#include <vector>

namespace comm
{
class IEditorProduct;
}

namespace model
{
class Score;
class Transport;
} // namespace model

namespace tempoEdits
{

// Runs a function once after a delay. The default is juce::Timer::callAfterDelay; tests
// install their own clock. Gives back the runner it replaces.
using DelayedCall = std::function<void (int milliseconds, std::function<void()> function)>;
DelayedCall setDelayedCallRunner (DelayedCall runner);

// After a drawing or an erase went to the host, the editor reads the host's play state again
// (the play status left alone) once the host has had time to apply it.
void scheduleTransportSync();
inline constexpr int transportSyncDelayMs = 500;

// "%.2f" in the C locale, whatever locale the process runs in.
juce::String formatTwoDecimals (float value);

} // namespace tempoEdits

// Draws tempo points while the left button is held ("EDIT_TEMPO_CURVE"). Every addPoint
// changes the local curve at once; the message at the end describes the whole gesture. The
// tempo tool keeps one and reuses it for every gesture.
class ActionEditTempoCurve : public products::Action
{
public:
    // The score and transport of the editor; the TEMPO state gives the snapping, the chomp
    // mode and the reach shape of new points.
    ActionEditTempoCurve (model::Score& score, model::Transport& transport, juce::ValueTree tempoState);

    juce::String getMethodId() const override { return "EDIT_TEMPO_CURVE"; }
    void prepare() override;
    void onAfterCommit() override;
    juce::String getArgs() override;

    // Places one drawn point at the snapped position; a position the score does not hold
    // is ignored.
    void addPoint (int barId, int pos, float bpm);

    const model::Poser& getEditStart() const noexcept { return editStart; }
    const model::Poser& getEditEnd() const noexcept { return editEnd; }
    const std::vector<juce::ValueTree>& getMutedMarks() const noexcept { return mutedMarks; }

private:
    int getSnapStep() const;
    // The drawn change stays inside the snap segment [start, end]: the tempo that was in
    // force before the gesture comes back at its end.
    void chomp (const model::Poser& start, const model::Poser& end);
    void replaceMark (model::CurvePoint mark);
    void extendEditRange (const model::Poser& position);
    // The point as CORE holds it once put: itself, or the point at its place it merged into.
    model::CurvePoint put (model::CurvePoint point);

    model::Score& score;
    juce::ValueTree curve;
    model::Transport& transport;
    model::Poser editStart;
    model::Poser editEnd;
    std::vector<juce::ValueTree> mutedMarks;
    std::optional<model::CurvePoint> lastDrawn;
    std::optional<model::CurvePoint> chompStart;
    std::optional<model::CurvePoint> chompEnd;
    juce::ValueTree tempo;
};

// Erases the drawn points over the range the pointer sweeps while the right button is held
// ("ERASE_TEMPO_CURVE"). An erase that erased nothing sends nothing.
class ActionEraseTempoCurve : public products::Action
{
public:
    ActionEraseTempoCurve (juce::ValueTree tempoCurve, model::Transport& transport);

    juce::String getMethodId() const override { return "ERASE_TEMPO_CURVE"; }
    void prepare() override;
    void execute() override;
    void onAfterCommit() override;
    juce::String getArgs() override;

    // Widens the erase range to the position and erases every drawn point inside it, ends
    // included.
    void eraseAt (const model::Poser& position);

    const model::Poser& getEraseStart() const noexcept { return eraseStart; }
    const model::Poser& getEraseEnd() const noexcept { return eraseEnd; }
    const std::vector<juce::ValueTree>& getErased() const noexcept { return erased; }

private:
    model::Poser eraseStart;
    model::Poser eraseEnd;
    juce::ValueTree curve;
    model::Transport& transport;
    std::vector<juce::ValueTree> erased;
};

// Gives a host tempo mark that a drawing muted its effect back ("RESTORE_MARK").
class ActionRestoreMark : public products::Action
{
public:
    explicit ActionRestoreMark (model::Transport& transport);

    juce::String getMethodId() const override { return "RESTORE_MARK"; }
    void prepare() override;
    void execute() override;
    juce::String getArgs() override;

    // Unmutes the mark in the local curve at once and keeps it for the message.
    void setPoint (model::CurvePoint mark);

private:
    model::Transport& transport;
    std::optional<model::CurvePoint> point;
};

// The handler of "RE_RESTORE_HOST_NODE": the host's tempo points ("[" records "]") put into
// the score's tempo curve; a mark first removes the drawn points over its span. Throws
// model::Exception on a syntax error, keeping the points put before it. After the closing
// "]" the editor reads the host's play state again.
void restoreTempoHostNode (model::Score& score, comm::IEditorProduct& editor, const juce::String& payload);
