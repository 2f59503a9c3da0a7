#pragma once

#include "model/Track.h"

#include <juce_data_structures/juce_data_structures.h>

// A "TRACKSTYLE" node: the colour given to tracks of one instrument family (or of one
// track name). Copies share the node.
class TrackStyle
{
public:
    explicit TrackStyle (juce::ValueTree styleTree) : tree (std::move (styleTree)) {}

    const juce::ValueTree& getTree() const noexcept { return tree; }

    // Present only on a style made for one track name.
    juce::String getTrackName() const;
    void setTrackName (const juce::String& trackName);

    // Leading part of the instrument types the style is for ("instrument.wind"); absent
    // on the default style.
    juce::String getInstrumentType() const;
    void setInstrumentType (const juce::String& instrumentType);

    juce::uint32 getColor() const;
    void setColor (juce::uint32 argb);

    bool getIsDefault() const;
    void setIsDefault (bool isDefault);

private:
    juce::ValueTree tree;
};

// The list of track styles, a "TRACKSTYLES" node whose "TRACKSTYLE" children stay in the
// order they were added. It lives in memory only. On an invalid list, lookups find
// nothing and appends do nothing.
namespace trackStyles
{

inline constexpr juce::uint32 defaultColor = 0xffdd240b;

// Replaces the children by the default style followed by the six family styles.
void resetToDefaults (juce::ValueTree styles);

// Appends a style; an empty name or instrument type is left out.
void addStyle (juce::ValueTree styles, const juce::String& trackName, const juce::String& instrumentType, juce::uint32 argb);

// The first style marked default; when there is none, a new default style is appended
// and returned. Never an invalid tree: on an invalid list the new style is returned
// without a parent.
juce::ValueTree getDefaultStyle (juce::ValueTree styles);

// The style for a track: the last style whose instrument type begins the track's
// (dotted) instrument type; else the first style made for the track's name; else the
// default style. Never an invalid tree.
juce::ValueTree findStyleFor (juce::ValueTree styles, const model::Track& track);

} // namespace trackStyles
