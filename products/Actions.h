#pragma once

#include "model/HitPoint.h"
#include "model/Poser.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/Transport.h"
#include "products/Action.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace products
{

// The mailbox requests of the host link and the editor. The transport actions act on the
// editor's transport, which the requester hands over.

//==============================================================================
// Transport

class A_Play final : public Action
{
public:
    explicit A_Play (model::Transport& editorTransport)
        : transport (editorTransport)
    {
    }

    juce::String getMethodId() const override { return "PLAY"; }
    void applyLocally() override { transport.play(); }

private:
    model::Transport& transport;
};

// Plays from a position: the play line moves there and the local transport starts.
class A_PlayFrom final : public Action
{
public:
    A_PlayFrom (model::Transport& editorTransport, const model::Poser& from)
        : transport (editorTransport)
        , poser (from)
    {
    }

    juce::String getMethodId() const override { return "PLAY_FROM"; }
    // "<bar id>,<position>"; empty for the null position.
    juce::String getArgs() override { return poser.toString(); }
    void applyLocally() override;

private:
    model::Transport& transport;
    model::Poser poser;
};

class A_SetPlayLinePos final : public Action
{
public:
    A_SetPlayLinePos (model::Transport& editorTransport, const model::Poser& position)
        : transport (editorTransport)
        , poser (position)
    {
    }

    juce::String getMethodId() const override { return "SET_PLAY_LINE_POS"; }
    // "<bar id>,<position>", the numbers also for the null position ("-1,-1").
    juce::String getArgs() override;
    void applyLocally() override { transport.setPlayLinePoser (poser); }

private:
    model::Transport& transport;
    model::Poser poser;
};

class A_SkipToStart final : public Action
{
public:
    juce::String getMethodId() const override { return "SKIP_TO_START"; }
};

class A_Stop final : public Action
{
public:
    explicit A_Stop (model::Transport& editorTransport)
        : transport (editorTransport)
    {
    }

    juce::String getMethodId() const override { return "STOP"; }
    void applyLocally() override { transport.stop(); }

private:
    model::Transport& transport;
};

//==============================================================================
// Tracks

// Mute states are Track::MuteState: sent as "M", "H" or "N".
class A_TrackMute final : public Action
{
public:
    A_TrackMute (model::Track trackToMute, int newMuteState)
        : track (std::move (trackToMute))
        , muteState (newMuteState)
    {
    }

    juce::String getMethodId() const override { return "STAFF_MUTE"; }
    // "<track id>,<state letter>"
    juce::String getArgs() override;
    void applyLocally() override;

private:
    model::Track track;
    int muteState;
};

class A_TrackSolo final : public Action
{
public:
    A_TrackSolo (model::Track trackToSolo, bool newSolo, model::Score trackScore)
        : track (std::move (trackToSolo))
        , solo (newSolo)
        , score (std::move (trackScore))
    {
    }

    juce::String getMethodId() const override { return "STAFF_SOLO"; }
    // "<track id>;<T or F>;<ids of all the score's tracks, joined by ",">"
    juce::String getArgs() override;
    void applyLocally() override { track.setSolo (solo); }

private:
    model::Track track;
    bool solo;
    model::Score score;
};

// Renames a track: begin() keeps the current names (an abandoned edit can show them), the
// requester sets the new ones, perform() writes them into the track and sends them.
class ActionSetTrackProps final : public Action
{
public:
    explicit ActionSetTrackProps (model::Track trackToEdit)
        : track (std::move (trackToEdit))
    {
    }

    juce::String getMethodId() const override { return "TSL.GM_SetTrackProps"; }
    void prepare() override;
    void execute() override;
    // "staffIndex:<track id>|name:<name>|shortName:<short name>", read back from the track.
    juce::String getArgs() override;

    const juce::String& getName() const noexcept { return name; }
    void setName (const juce::String& newName) { name = newName; }
    const juce::String& getShortName() const noexcept { return shortName; }
    void setShortName (const juce::String& newShortName) { shortName = newShortName; }

private:
    juce::String name, shortName;
    model::Track track;
};

//==============================================================================
// Region

// Grows the active region by one bar: at its end for direction 1, else at its start.
class ActionExpandRegion final : public Action
{
public:
    static constexpr int growAtEnd = 1;
    static constexpr int growAtStart = 0;

    ActionExpandRegion (int growDirection, model::Score editorScore)
        : direction (growDirection)
        , score (std::move (editorScore))
    {
    }

    juce::String getMethodId() const override { return "EXPAND_REGION"; }
    // "<track ids without 0>|<target bar>|<low>-<high>"
    juce::String getArgs() override;

private:
    int direction;
    model::Score score;
};

//==============================================================================
// Host commands

// The host answers with "RE_TEST_PLUGIN_KEY", which the set-up wizard awaits.
class ActionTestPluginKey final : public Action
{
public:
    juce::String getMethodId() const override { return "TEST_PLUGIN_KEY"; }
};

class ActionUndo final : public Action
{
public:
    juce::String getMethodId() const override { return "UNDO"; }
};

class ActionRedo final : public Action
{
public:
    juce::String getMethodId() const override { return "REDO"; }
};

// Stores a product's state with the score: "<product id>|<state as one line of XML>".
class ActionStoreScoreState final : public Action
{
public:
    // The tree is written out now; later changes to it are not sent.
    ActionStoreScoreState (const juce::String& productId, const juce::ValueTree& state);

    juce::String getMethodId() const override { return "TSE.StoreScoreState"; }
    juce::String getArgs() override { return identifier + "|" + stateXml; }

private:
    juce::String identifier;
    juce::String stateXml;
};

//==============================================================================
// Hit points. Each holds the "HITPOINT" tree itself, so the caller changes the model through
// it before perform() sends the request; the host answers with its whole list. A held hit
// point without a host id yet is not sent as an edit or a deletion: the host would take the
// id 0 for its first hit point. Labels go out through cleanHitPointLabel.

class ActionAddHitPoint final : public Action
{
public:
    juce::String getMethodId() const override { return "ADD_HIT_POINT"; }
    void prepare() override { hitPoint.reset(); }
    // "<label>;<bar id>,<pos>"; empty without a hit point.
    juce::String getArgs() override;

    void setHitPoint (const model::HitPoint& added) { hitPoint = added; }
    const std::optional<model::HitPoint>& getHitPoint() const noexcept { return hitPoint; }

private:
    std::optional<model::HitPoint> hitPoint;
};

class ActionEditHitPoint final : public Action
{
public:
    juce::String getMethodId() const override { return "EDIT_HIT_POINT"; }
    void prepare() override;
    void execute() override;
    // "<id>;<label>;" and, for a move, "<bar id>,<pos>" of the hit point; empty without one.
    juce::String getArgs() override;

    void setHitPoint (const model::HitPoint& edited) { hitPoint = edited; }
    const std::optional<model::HitPoint>& getHitPoint() const noexcept { return hitPoint; }
    void setNewPosition (const model::Poser& position) { newPosition = position; }
    const std::optional<model::Poser>& getNewPosition() const noexcept { return newPosition; }

private:
    std::optional<model::HitPoint> hitPoint;
    std::optional<model::Poser> newPosition;
};

class ActionDeleteHitPoint final : public Action
{
public:
    juce::String getMethodId() const override { return "DELETE_HIT_POINT"; }
    void prepare() override { hitPoint.reset(); }
    void execute() override;
    // "<id>"; empty without a hit point.
    juce::String getArgs() override;

    void setHitPoint (const model::HitPoint& deleted) { hitPoint = deleted; }
    const std::optional<model::HitPoint>& getHitPoint() const noexcept { return hitPoint; }

private:
    std::optional<model::HitPoint> hitPoint;
};

} // namespace products
