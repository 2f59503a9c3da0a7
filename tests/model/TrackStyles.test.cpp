/*
 * Checks how a track gets its colour from a list of styles held as children of a ValueTree. The
 * lookup tries the instrument type first, where the last style whose type begins the track's type
 * wins, then the exact track name, where the first one wins, and at last the default style. A
 * missing default is appended to the list, so a lookup can change the tree it is given. The tests
 * therefore look at the number of children as well as at the colour found.
 */
#include "model/Identifiers.h"
#include "model/TrackStyles.h"

#include <gtest/gtest.h>

namespace
{
model::Track makeTrack (const juce::String& name, const juce::String& instrumentType)
{
    model::Track track { juce::ValueTree (ids::TRACK) };
    track.setName (name);
    track.setInstrumentType (instrumentType);
    return track;
}

juce::ValueTree defaultStyles()
{
    juce::ValueTree styles (ids::TRACKSTYLES);
    trackStyles::resetToDefaults (styles);
    return styles;
}

// The by-value parameter is still the caller's list, because copies of a ValueTree share one node.
// A default appended during the lookup would show up in the caller's child count.
juce::uint32 colourFor (juce::ValueTree styles, const model::Track& track)
{
    return TrackStyle (trackStyles::findStyleFor (styles, track)).getColor();
}
} // namespace

TEST (TrackStyles, ResetGivesTheSevenDefaultStylesInOrder)
{
    juce::ValueTree styles (ids::TRACKSTYLES);
    // These two styles must be gone after the reset, which replaces the list and does not add to
    // it.
    trackStyles::addStyle (styles, "Flute", "", 0xff000001);
    trackStyles::addStyle (styles, "", "instrument", 0xff000002);
    trackStyles::resetToDefaults (styles);

    const std::pair<const char*, juce::uint32> expected[] = {
        { "", 0xffdd240b },
        { "instrument.wind", 0xff48c3ee },
        { "instrument.brass", 0xfffcd638 },
        { "instrument.unpitched", 0xff39b54a },
        { "instrument.pitchedpercussion", 0xffb7509e },
        { "instrument.keyboard", 0xffee794b },
        { "instrument.string", 0xffef4136 },
    };

    // Stops here on a wrong count, since getChild beyond the end returns an invalid tree and the
    // checks below would only add noise.
    ASSERT_EQ (styles.getNumChildren(), 7);

    for (int i = 0; i < 7; ++i)
    {
        SCOPED_TRACE ("style " + juce::String (i));
        const auto child = styles.getChild (i);
        const TrackStyle style (child);
        EXPECT_EQ (child.getType(), ids::TRACKSTYLE);
        EXPECT_EQ (style.getInstrumentType(), expected[i].first);
        // The default style has no instrumentType property at all; reading it through TrackStyle
        // still gives an empty text.
        EXPECT_EQ (child.hasProperty (ids::instrumentType), i != 0);
        EXPECT_EQ (style.getColor(), expected[i].second);
        EXPECT_EQ (style.getIsDefault(), i == 0);
        EXPECT_FALSE (child.hasProperty (ids::trackName));
    }

    // The colour is stored as hex text without a prefix, not as a number.
    EXPECT_EQ (styles.getChild (1)[ids::color].toString(), "ff48c3ee");
}

TEST (TrackStyles, DefaultListColoursTracksByFamily)
{
    const auto styles = defaultStyles();

    // A style's type has to stand at the very start of the track's type, in the same case. So
    // "instrument.wind" covers "instrument.wind.flute", but neither "Instrument.wind" nor
    // "voice.instrument.wind". The bare "instrument" is shorter than each family and falls through
    // to the default colour, as does a family without a style.
    const std::pair<const char*, juce::uint32> cases[] = {
        { "instrument.wind.flute", 0xff48c3ee },
        { "instrument.wind", 0xff48c3ee },
        { "instrument.keyboard.piano", 0xffee794b },
        { "instrument.brass", 0xfffcd638 },
        { "instrument.string.violin", 0xffef4136 },
        { "instrument.pitchedpercussion.marimba", 0xffb7509e },
        { "instrument.unpitched.snare", 0xff39b54a },
        { "instrument", 0xffdd240b },
        { "", 0xffdd240b },
        { "instrument.voice", 0xffdd240b },
        { "Instrument.wind", 0xffdd240b },
        { "voice.instrument.wind", 0xffdd240b },
    };

    for (const auto& [type, colour] : cases)
    {
        SCOPED_TRACE (juce::String ("instrument type \"") + type + "\"");
        EXPECT_EQ (colourFor (styles, makeTrack ("Any", type)), colour);
    }

    EXPECT_EQ (styles.getNumChildren(), 7) << "nothing appended";
}

TEST (TrackStyles, TheLaterQualifyingStyleWins)
{
    // Both styles match the violin, so position decides, not how specific the type is: with the
    // order reversed the general "instrument" style wins.
    juce::ValueTree styles (ids::TRACKSTYLES);
    trackStyles::addStyle (styles, "", "instrument", 0xff000001);
    trackStyles::addStyle (styles, "", "instrument.string", 0xff000002);
    EXPECT_EQ (colourFor (styles, makeTrack ("Violin", "instrument.string.violin")), 0xff000002u);

    juce::ValueTree reversed (ids::TRACKSTYLES);
    trackStyles::addStyle (reversed, "", "instrument.string", 0xff000002);
    trackStyles::addStyle (reversed, "", "instrument", 0xff000001);
    EXPECT_EQ (colourFor (reversed, makeTrack ("Violin", "instrument.string.violin")), 0xff000001u);
}

TEST (TrackStyles, AFamilyMatchBeatsANameMatch)
{
    auto styles = defaultStyles();
    // Two styles with one name show that name matches go to the first, the opposite of type
    // matches. The name counts only when no type matches, as for "instrument" and the empty type
    // below.
    trackStyles::addStyle (styles, "Solo Flute", "", 0xff123456);
    trackStyles::addStyle (styles, "Solo Flute", "", 0xff654321);

    EXPECT_EQ (colourFor (styles, makeTrack ("Solo Flute", "instrument.wind.flute")), 0xff48c3eeu);
    EXPECT_EQ (colourFor (styles, makeTrack ("Solo Flute", "instrument")), 0xff123456u) << "first name match";
    EXPECT_EQ (colourFor (styles, makeTrack ("Solo Flute", "")), 0xff123456u);
    EXPECT_EQ (colourFor (styles, makeTrack ("solo flute", "")), 0xffdd240bu) << "names match exactly";
}

TEST (TrackStyles, AStyleWithoutTrackNameNeverMatchesByName)
{
    juce::ValueTree styles (ids::TRACKSTYLES);
    // Track name and style name are both empty here, which must not count as a match. The lookup
    // goes on to the default, finds none and appends one, hence two children.
    trackStyles::addStyle (styles, "", "", 0xff000001);
    const auto found = trackStyles::findStyleFor (styles, makeTrack ("", ""));

    EXPECT_TRUE (TrackStyle (found).getIsDefault());
    EXPECT_EQ (styles.getNumChildren(), 2);
}

TEST (TrackStyles, AnEmptyListGetsADefaultStyle)
{
    juce::ValueTree styles (ids::TRACKSTYLES);
    const auto found = trackStyles::findStyleFor (styles, makeTrack ("Flute", "instrument.wind.flute"));

    ASSERT_EQ (styles.getNumChildren(), 1);
    // ValueTree equality means the same shared node, so this proves that the returned style is the
    // one in the list and not a detached copy with equal values.
    EXPECT_EQ (found, styles.getChild (0));
    EXPECT_TRUE (TrackStyle (found).getIsDefault());
    EXPECT_EQ (found[ids::color].toString(), "ffdd240b");

    EXPECT_EQ (trackStyles::getDefaultStyle (styles), found) << "found, not appended again";
    EXPECT_EQ (styles.getNumChildren(), 1);
}

TEST (TrackStyles, AddStyleLeavesOutEmptyTexts)
{
    juce::ValueTree styles (ids::TRACKSTYLES);
    // An empty name or type leaves its property out, and so does the default flag. The hex text is
    // not padded to eight digits: 0xff00 becomes "ff00" and 0 becomes "0".
    trackStyles::addStyle (styles, "Flute", "", 0xff00);
    trackStyles::addStyle (styles, "", "instrument.wind", 0);

    const auto named = styles.getChild (0);
    EXPECT_TRUE (named.hasProperty (ids::trackName));
    EXPECT_FALSE (named.hasProperty (ids::instrumentType));
    EXPECT_EQ (named[ids::color].toString(), "ff00");
    EXPECT_FALSE (named.hasProperty (ids::isDefault));

    const auto family = styles.getChild (1);
    EXPECT_FALSE (family.hasProperty (ids::trackName));
    EXPECT_EQ (family[ids::color].toString(), "0");
}

TEST (TrackStyles, AnInvalidListFindsNothingAndAppendsNothing)
{
    // A default-constructed ValueTree has no node to hold children, so reset and add have no
    // effect. The lookup still returns a usable style with the default colour, but one without a
    // parent, so callers need no check for a missing list.
    juce::ValueTree invalid;
    trackStyles::resetToDefaults (invalid);
    trackStyles::addStyle (invalid, "Flute", "instrument.wind", 0xff000001);

    const auto style = trackStyles::findStyleFor (invalid, makeTrack ("Flute", "instrument.wind.flute"));
    EXPECT_TRUE (style.isValid());
    EXPECT_FALSE (style.getParent().isValid());
    EXPECT_EQ (TrackStyle (style).getColor(), trackStyles::defaultColor);
    EXPECT_FALSE (invalid.isValid());
}
