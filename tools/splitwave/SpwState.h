#pragma once

#include "products/gadget/GadgetState.h"
#include "tools/splitwave/SpwIdentifiers.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

// Splitwave's export options ("SPW_STATE"), kept in "Splitwave.xml". Every option is a text
// and reads "Default" while absent. The panel keeps its place in the same tree.
class SpwState
{
public:
    SpwState();
    explicit SpwState (juce::ValueTree stateTree);

    juce::ValueTree& getTree() noexcept { return tree; }
    const juce::ValueTree& getTree() const noexcept { return tree; }
    products::GadgetState asGadgetState() const { return products::GadgetState (tree); }

    juce::String getAudioFormat() const;
    void setAudioFormat (const juce::String& format);
    juce::String getBitDepth() const;
    void setBitDepth (const juce::String& depth);
    juce::String getBitRate() const;
    void setBitRate (const juce::String& rate);
    juce::String getSampleRate() const;
    void setSampleRate (const juce::String& rate);

private:
    juce::ValueTree tree;
};

// The export folder and the stem list ("SCORE_STATE"): the host keeps it inside the score
// and hands it back whenever the tool starts.
class SpwScoreState
{
public:
    // One "STEM" of the stem list: a named group of staves exported to one audio file.
    class Stem
    {
    public:
        enum class ExportStatus
        {
            Idle = 0,
            Cued = 1,
            Processing = 2,
            Failed = 3,
            Exported = 4
        };

        // A new node, not yet in any list.
        Stem (int id, const juce::String& name);
        explicit Stem (juce::ValueTree stemTree);

        juce::ValueTree& getTree() noexcept { return tree; }
        const juce::ValueTree& getTree() const noexcept { return tree; }

        int getId() const;
        juce::String getName() const;
        void setName (const juce::String& name);
        // Ticked for export; true while absent.
        bool isSelected() const;
        void setSelected (bool selected);
        // Stored as its text; a value outside the five stores the empty text, and any text
        // but the five exact ones reads as Idle.
        ExportStatus getExportStatus() const;
        void setExportStatus (ExportStatus status);

        static juce::String toText (ExportStatus status);

    private:
        juce::ValueTree tree;
    };

    SpwScoreState();
    explicit SpwScoreState (juce::ValueTree stateTree);

    juce::ValueTree& getTree() noexcept { return tree; }
    const juce::ValueTree& getTree() const noexcept { return tree; }

    juce::String getExportFolder() const;
    void setExportFolder (const juce::String& folder);

    // The "STEM_LIST" child; an empty one is appended the first time it is asked for.
    juce::ValueTree getStemList();
    // The first stem whose id (0 when absent) equals the id.
    std::optional<Stem> findStem (int id);
    // The last id handed out plus one, stored at once: ids are never reused.
    int nextStemId();
    // Appends the stem unless its id is 0.
    void addStem (const Stem& stem);
    // Removes the stem when it is in the list.
    void eraseStem (const Stem& stem);

private:
    juce::ValueTree tree;
};

// A stem name from the host's "|"-joined staff names: dots removed, blanks turned into "-",
// the names joined by "_", then made a legal file name of at most 128 characters.
juce::String makeStemName (const juce::String& staffNames);
