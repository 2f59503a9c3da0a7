/*
 * Pins down the stem naming rules and the two state classes that keep their data in a
 * juce::ValueTree. Many checks go to the tree itself, its property names, child types and XML,
 * because that is the stored form and a renamed property would lose saved values. The rest cover
 * what is read when a property is absent or holds an unknown text.
 */
#include "tools/splitwave/SpwState.h"

#include <gtest/gtest.h>

using Status = SpwScoreState::Stem::ExportStatus;

TEST (SplitwaveModel, StemNamesComeFromTheStaffNames)
{
    // A bar becomes an underscore, a space a hyphen, and dots and the other listed punctuation
    // vanish. In "..|. ." the dots go first from view, leaving a bar and a space, hence "_-".
    // Empty staff names still keep their bars, so "A||B" gives two underscores.
    const struct
    {
        const char* staffNames;
        const char* expected;
    } cases[] {
        { "Vln. I|Vln. II", "Vln-I_Vln-II" },
        { "Fl. 1/2", "Fl-12" },
        { "A||B", "A__B" },
        { "", "" },
        { "Vc.|", "Vc_" },
        { "|", "_" },
        { "Cl. in B\xe2\x99\xad", "Cl-in-B\xe2\x99\xad" },
        { "a\"b#c@d,e;f:g<h>i*j^k?l\\m", "abcdefghijklm" },
        { "..|. .", "_-" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.staffNames);
        EXPECT_EQ (makeStemName (juce::String::fromUTF8 (c.staffNames)), juce::String::fromUTF8 (c.expected));
    }

    // 50 times "Vln " is 200 characters; the cut at 128 leaves 128 / 4 = 32 whole repeats.
    const auto longName = makeStemName (juce::String::repeatedString ("Vln ", 50));
    EXPECT_EQ (longName.length(), 128);
    EXPECT_EQ (longName, juce::String::repeatedString ("Vln-", 32));
}

TEST (SplitwaveModel, OptionsReadDefaultUntilWritten)
{
    SpwState options;
    EXPECT_EQ (options.getTree().getType().toString(), "SPW_STATE");
    EXPECT_EQ (options.getAudioFormat(), "Default");
    EXPECT_EQ (options.getBitDepth(), "Default");
    EXPECT_EQ (options.getBitRate(), "Default");
    EXPECT_EQ (options.getSampleRate(), "Default");

    options.setAudioFormat ("Aiff");
    options.setBitDepth ("24bit");
    options.setBitRate ("320kbps");
    options.setSampleRate ("48khz");
    // Copies of a ValueTree share their data, so this second state sees what is written through
    // the first, even the empty format set further down.
    SpwState other (options.getTree());
    EXPECT_EQ (other.getAudioFormat(), "Aiff");
    EXPECT_EQ (other.getBitDepth(), "24bit");
    EXPECT_EQ (other.getBitRate(), "320kbps");
    EXPECT_EQ (other.getSampleRate(), "48khz");
    options.setAudioFormat ("");
    EXPECT_EQ (other.getAudioFormat(), "") << "only an absent option reads Default";
}

TEST (SplitwaveModel, StemIdsOnlyGrow)
{
    SpwScoreState state;
    EXPECT_EQ (state.getTree().getNumChildren(), 0);
    EXPECT_EQ (state.nextStemId(), 1);
    EXPECT_EQ (state.nextStemId(), 2);
    state.addStem (SpwScoreState::Stem (1, "Fl"));
    state.addStem (SpwScoreState::Stem (2, "Ob"));

    auto second = state.findStem (2);
    ASSERT_TRUE (second.has_value());
    state.eraseStem (*second);
    EXPECT_FALSE (state.findStem (2).has_value());
    // The highest id left is 1, so counting from the stems would hand out 2 again. The counter is
    // a property of the stem list and survives the erasure.
    EXPECT_EQ (state.nextStemId(), 3);
    EXPECT_EQ (static_cast<int> (state.getStemList()["stemIdAutoIncr"]), 3);
}

TEST (SplitwaveModel, ReadingTheStemListAddsItOnce)
{
    SpwScoreState state;
    state.setExportFolder ("/data/Stems");
    EXPECT_EQ (state.getStemList().getType().toString(), "STEM_LIST");
    // ValueTree equality means the same underlying node, so this shows that a repeated call
    // returns the existing child and not a fresh list.
    EXPECT_EQ (state.getStemList(), state.getTree().getChild (0));
    EXPECT_EQ (state.getTree().getNumChildren(), 1);
    EXPECT_EQ (state.getTree().toXmlString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               R"(<SCORE_STATE exportFolder="/data/Stems"><STEM_LIST/></SCORE_STATE>)");
}

TEST (SplitwaveModel, StemsAreFoundByIdAndOnlyNonZeroIdsAreAdded)
{
    SpwScoreState state;
    state.addStem (SpwScoreState::Stem (0, "zero"));
    EXPECT_EQ (state.getStemList().getNumChildren(), 0);

    state.addStem (SpwScoreState::Stem (4, "Hn"));
    // Appended directly, since addStem turns away a stem without a usable id. A missing id reads
    // as 0, which is why findStem (0) finds this one below.
    state.getStemList().appendChild (juce::ValueTree ("STEM").setProperty ("name", "no id", nullptr), nullptr);
    state.addStem (SpwScoreState::Stem (4, "Tpt"));

    EXPECT_EQ (state.findStem (4)->getName(), "Hn") << "the first of equal ids";
    EXPECT_EQ (state.findStem (0)->getName(), "no id");
    EXPECT_FALSE (state.findStem (5).has_value());

    SpwScoreState::Stem stray (9, "not in the list");
    state.eraseStem (stray);
    // Hn, the stem without an id and Tpt remain; erasing a stem that is not in the list changes
    // nothing.
    EXPECT_EQ (state.getStemList().getNumChildren(), 3);
}

TEST (SplitwaveModel, SelectionReadsTickedWhenAbsent)
{
    const struct
    {
        const char* xml;
        bool selected;
    } cases[] {
        { R"(<STEM id="1"/>)", true },
        { R"(<STEM id="1" selected="1"/>)", true },
        { R"(<STEM id="1" selected="0"/>)", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.xml);
        SpwScoreState::Stem stem (juce::ValueTree::fromXml (c.xml));
        EXPECT_EQ (stem.isSelected(), c.selected);
    }

    SpwScoreState::Stem stem (1, "Fl");
    stem.setSelected (false);
    // The constructor writes just id and name; selected appears in the XML once it has been set.
    EXPECT_EQ (stem.getTree().toXmlString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               R"(<STEM id="1" name="Fl" selected="0"/>)");
}

TEST (SplitwaveModel, ExportStatusesAreStoredAsTheirTexts)
{
    const struct
    {
        const char* stored;
        // Matching is exact: other case, a trailing space or a number falls back to Idle.
        Status expected;
    } reads[] {
        { "Idle", Status::Idle },
        { "Cued", Status::Cued },
        { "Processing", Status::Processing },
        { "Failed", Status::Failed },
        { "Exported", Status::Exported },
        { "exported", Status::Idle },
        { "EXPORTED", Status::Idle },
        { "Exported ", Status::Idle },
        { "4", Status::Idle },
        { "", Status::Idle },
    };
    for (const auto& r : reads)
    {
        SCOPED_TRACE (juce::String ("'") + r.stored + "'");
        SpwScoreState::Stem stem (1, "Fl");
        stem.getTree().setProperty ("exportStatus", r.stored, nullptr);
        EXPECT_EQ (stem.getExportStatus(), r.expected);
    }

    SpwScoreState::Stem stem (1, "Fl");
    EXPECT_EQ (stem.getExportStatus(), Status::Idle) << "absent";
    stem.setExportStatus (Status::Processing);
    EXPECT_EQ (stem.getTree()["exportStatus"].toString(), "Processing");
    // A value outside the named statuses is stored as an empty text. The property stays present
    // and reads back as Idle, like the "" row above.
    stem.setExportStatus (static_cast<Status> (7));
    EXPECT_TRUE (stem.getTree().hasProperty ("exportStatus"));
    EXPECT_EQ (stem.getTree()["exportStatus"].toString(), "");
    EXPECT_EQ (stem.getExportStatus(), Status::Idle);
}
