/*
 * Gives typed access to Splitwave's two ValueTrees, the export options and the score state with
 * its stem list. The classes hold no data beyond a tree handle, so copies share one node and a
 * setter's change reaches every holder and listener. Getters supply a default for an absent
 * property, which lets old or empty trees be read without preparation. A new stem takes its id
 * from nextStemId() and enters the list through addStem(). Setters pass no undo manager, so
 * changes cannot be undone.
 */
#include "tools/splitwave/SpwState.h"

namespace
{
const juce::String defaultOption { "Default" };

juce::String readOption (const juce::ValueTree& tree, const juce::Identifier& name)
{
    // Only an absent property reads as "Default"; an empty text that was stored comes back empty.
    return tree.hasProperty (name) ? tree[name].toString() : defaultOption;
}
} // namespace

//==============================================================================
SpwState::SpwState()
    : tree (spw::ids::SPW_STATE)
{
}

SpwState::SpwState (juce::ValueTree stateTree)
    : tree (std::move (stateTree))
{
}

juce::String SpwState::getAudioFormat() const { return readOption (tree, spw::ids::audioFormat); }
void SpwState::setAudioFormat (const juce::String& format) { tree.setProperty (spw::ids::audioFormat, format, nullptr); }
juce::String SpwState::getBitDepth() const { return readOption (tree, spw::ids::bitDepth); }
void SpwState::setBitDepth (const juce::String& depth) { tree.setProperty (spw::ids::bitDepth, depth, nullptr); }
juce::String SpwState::getBitRate() const { return readOption (tree, spw::ids::bitRate); }
void SpwState::setBitRate (const juce::String& rate) { tree.setProperty (spw::ids::bitRate, rate, nullptr); }
juce::String SpwState::getSampleRate() const { return readOption (tree, spw::ids::sampleRate); }
void SpwState::setSampleRate (const juce::String& rate) { tree.setProperty (spw::ids::sampleRate, rate, nullptr); }

//==============================================================================
SpwScoreState::Stem::Stem (int id, const juce::String& name)
    : tree (spw::ids::STEM)
{
    tree.setProperty (spw::ids::id, id, nullptr);
    tree.setProperty (spw::ids::name, name, nullptr);
}

SpwScoreState::Stem::Stem (juce::ValueTree stemTree)
    : tree (std::move (stemTree))
{
}

// An absent id reads as 0, the value addStem() refuses.
int SpwScoreState::Stem::getId() const { return tree.getProperty (spw::ids::id, 0); }
juce::String SpwScoreState::Stem::getName() const { return tree[spw::ids::name].toString(); }
void SpwScoreState::Stem::setName (const juce::String& name) { tree.setProperty (spw::ids::name, name, nullptr); }
// A stem is exported until it is unticked, so a new one needs no property for it.
bool SpwScoreState::Stem::isSelected() const { return tree.getProperty (spw::ids::selected, true); }
void SpwScoreState::Stem::setSelected (bool selected) { tree.setProperty (spw::ids::selected, selected, nullptr); }

juce::String SpwScoreState::Stem::toText (ExportStatus status)
{
    // Has no default label, so compilers can warn when a new status lacks its text.
    switch (status)
    {
        case ExportStatus::Idle:
            return "Idle";
        case ExportStatus::Cued:
            return "Cued";
        case ExportStatus::Processing:
            return "Processing";
        case ExportStatus::Failed:
            return "Failed";
        case ExportStatus::Exported:
            return "Exported";
    }
    return {};
}

SpwScoreState::Stem::ExportStatus SpwScoreState::Stem::getExportStatus() const
{
    const auto text = tree[spw::ids::exportStatus].toString();
    // Idle is left out because it is the fallback. A new status must be added here as well as in
    // toText(), or it would read back as Idle.
    for (const auto status : { ExportStatus::Cued, ExportStatus::Processing, ExportStatus::Failed, ExportStatus::Exported })
        if (text == toText (status))
            return status;
    return ExportStatus::Idle;
}

void SpwScoreState::Stem::setExportStatus (ExportStatus status)
{
    tree.setProperty (spw::ids::exportStatus, toText (status), nullptr);
}

//==============================================================================
SpwScoreState::SpwScoreState()
    : tree (spw::ids::SCORE_STATE)
{
}

SpwScoreState::SpwScoreState (juce::ValueTree stateTree)
    : tree (std::move (stateTree))
{
}

juce::String SpwScoreState::getExportFolder() const { return tree[spw::ids::exportFolder].toString(); }
void SpwScoreState::setExportFolder (const juce::String& folder) { tree.setProperty (spw::ids::exportFolder, folder, nullptr); }

juce::ValueTree SpwScoreState::getStemList()
{
    // The returned handle refers to the node inside the tree, so edits to it are edits to the
    // score state. Appending a missing list notifies the listeners.
    auto list = tree.getChildWithName (spw::ids::STEM_LIST);
    if (! list.isValid())
    {
        list = juce::ValueTree (spw::ids::STEM_LIST);
        tree.appendChild (list, nullptr);
    }
    return list;
}

std::optional<SpwScoreState::Stem> SpwScoreState::findStem (int id)
{
    // Searching may append an empty list too. The Stem returned shares the node, so its setters
    // change the stored stem.
    for (const auto& child : getStemList())
        if (child.hasType (spw::ids::STEM) && static_cast<int> (child.getProperty (spw::ids::id, 0)) == id)
            return Stem (child);
    return std::nullopt;
}

int SpwScoreState::nextStemId()
{
    auto list = getStemList();
    // Counts from 1, which leaves 0 free to mean no id. After stems 1, 2 and 3, erasing 3 still
    // makes the next id 4, since the counter does not look at the stems.
    const int next = static_cast<int> (list.getProperty (spw::ids::stemIdAutoIncr, 0)) + 1;
    list.setProperty (spw::ids::stemIdAutoIncr, next, nullptr);
    return next;
}

void SpwScoreState::addStem (const Stem& stem)
{
    // Duplicate ids are not refused; findStem() would then return the earlier stem.
    if (stem.getId() != 0)
        getStemList().appendChild (stem.getTree(), nullptr);
}

void SpwScoreState::eraseStem (const Stem& stem)
{
    auto list = getStemList();
    // Trees compare by node, not by content, so a stem already removed, or one from another list,
    // is left alone.
    if (stem.getTree().getParent() == list)
        list.removeChild (stem.getTree(), nullptr);
}

//==============================================================================
juce::String makeStemName (const juce::String& staffNames)
{
    if (staffNames.isEmpty())
        return {};

    // "Vln. 1|Vln. 2" is split into two names, which become "Vln-1" and "Vln-2" and are joined as
    // "Vln-1_Vln-2".
    juce::StringArray names;
    names.addTokens (staffNames, "|", {});
    for (auto& name : names)
        name = name.removeCharacters (".").replaceCharacter (' ', '-');

    // Runs last, on the joined text, so that the length limit covers the whole name and not each
    // staff.
    return juce::File::createLegalFileName (names.joinIntoString ("_"));
}
