#pragma once

#include "model/Note.h"
#include "tracker/timePort/TimeCanvas.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <unordered_map>

namespace tracker::roll
{

class IRollGrid;
class NoteNameStamps;

// What the editing tools do with a note object at the end of an edit.
class IRollNote
{
public:
    virtual ~IRollNote() = default;
    // Writes the preview span into the NOTE: a score note gets playback overrides, any other
    // note is moved and resized.
    virtual void applyPreviewSpan() = 0;
};

// One NOTE of a track drawn on the roll grid. Its geometry is computed from the NOTE (or from
// the preview span while a tool edits it) each time it is asked; it has no mouse behaviour.
class RollNote : public IRollNote,
                 public timePort::TimeObject,
                 private juce::ValueTree::Listener
{
public:
    static constexpr juce::uint32 phantomColour = 0xff003300;

    RollNote (timePort::ITimePort& port, IRollGrid& grid, juce::ValueTree note);
    ~RollNote() override;

    const juce::ValueTree& getNote() const noexcept { return note; }

    // The colour the note's shade is made from: the track's colour, or phantomColour.
    juce::uint32 getBaseColour() const noexcept { return colour; }
    void setBaseColour (juce::uint32 argb);

    // The base colour at the lightness of the note's playback velocity (louder is darker).
    juce::Colour getShade() const;
    static float lightnessForVelocity (int velocity) noexcept;

    // Preview span, driven by the tools while they drag. While edited, the note is drawn
    // from the preview span.
    bool isEdited() const noexcept { return edited; }
    int getPreviewBarId() const noexcept { return previewBarId; }
    int getPreviewStart() const noexcept { return previewStart; }
    int getPreviewLength() const noexcept { return previewLength; }
    // Copies the note's current span (as played, for a score note) into the preview span
    // and marks the note edited.
    void captureNoteSpan();
    // A length below 1 becomes 1.
    void setPreviewSpan (int barId, int start, int newLength);
    void clearEdited();
    void applyPreviewSpan() override;

    float getX() const override;
    float getWidth() const override;
    float getY() const override;
    float getHeight() const override;
    juce::Rectangle<float> getBounds() const override;
    // The bounds in the note's own row, before a note out of view becomes a marker.
    juce::Rectangle<float> getRowBounds() const;
    void paint (juce::Graphics& g) override;
    // The same painting with the note names of the caller, so that a grid paints many notes
    // without laying out their names each time.
    // barPositions, when given, holds the global ticks of every bar by id (as the time port
    // places them) so that a note is placed without looking up its bar in the score.
    void paintWith (juce::Graphics& g, NoteNameStamps& names,
                    const std::unordered_map<int, juce::int64>* barPositions = nullptr);

    // Ticks of the note's length as drawn (preview length while edited).
    int getDrawnLength() const;
    // The note plays at another start or for another length than written.
    bool isShiftedScoreNote() const;

    // Told when the note's position or length in the NOTE changes, and when it starts or
    // stops being edited.
    std::function<void (RollNote&)> onSpanChanged;
    std::function<void (RollNote&)> onEditedChanged;
    // Called when the note is selected or deselected: only its own area looks different.
    std::function<void (RollNote&)> onSelectedChanged;

    // Creation order among the grid's note objects; the grid paints in this order.
    juce::int64 sequence = 0;
    // The global ticks under which the grid's index holds the note; kept by the grid.
    juce::int64 indexStart = 0;
    bool indexed = false;
    bool indexStale = false;

private:
    // The NOTE's properties a note object is drawn from, read once per use.
    struct NoteFields
    {
        explicit NoteFields (const juce::ValueTree& t);

        bool isScoreNote() const noexcept { return type == model::Note::scoreNote; }
        // Where the note plays: a score note's "soundDelta" counts whether or not it is used.
        int drawnStart() const noexcept;
        int drawnLength() const noexcept { return isScoreNote() && useSoundDur ? soundDur : dur; }
        bool isShifted() const noexcept;

        int type;
        int barId, pos, dur, pitch, soundDelta, soundDur;
        bool useSoundDelta, useSoundDur;
    };

    // Everything a paint reads from the NOTE, kept until a property of the NOTE changes: a
    // grid paints thousands of notes, each of which would otherwise look up a dozen
    // properties.
    struct PaintFields
    {
        explicit PaintFields (const juce::ValueTree& t);

        NoteFields fields;
        int velocity;
        bool selected, deleteRequested;
    };

    const PaintFields& getPaintFields() const;
    juce::Colour getShadeFor (int velocity) const;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void setEdited (bool shouldBeEdited);
    template <typename Fields>
    juce::Rectangle<float> getRowBounds (const Fields& fields,
                                         const std::unordered_map<int, juce::int64>* barPositions) const;
    float positionToX (int barId, int pos, const std::unordered_map<int, juce::int64>* barPositions) const;
    juce::Rectangle<float> toMarker (juce::Rectangle<float> rowBounds) const;

    juce::ValueTree note;
    IRollGrid& grid;
    juce::uint32 colour = 0;
    // The shade is remade only when the velocity it was made for changes.
    mutable int shadeVelocity = -1;
    mutable juce::Colour shade;
    mutable std::optional<PaintFields> paintFields;
    bool edited = false;
    int previewBarId = 0;
    int previewStart = 0;
    int previewLength = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (RollNote)
    JUCE_DECLARE_NON_COPYABLE (RollNote)
};

} // namespace tracker::roll
