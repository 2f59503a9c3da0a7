#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace model
{

class ITrackBar
{
public:
    virtual int getBarId() const = 0;
    virtual int getTrackId() const = 0;
    virtual int getGlobalPos() const = 0;
    virtual ~ITrackBar() = default;
};

// A track's entry for one bar: a "TRACKBAR" node of the track's "TRACKBARLIST". Copies
// share the node.
class TrackBar : public ITrackBar
{
public:
    explicit TrackBar (juce::ValueTree trackBarTree) : tree (std::move (trackBarTree)) {}

    TrackBar (const TrackBar&) = default;
    TrackBar (TrackBar&&) noexcept = default;
    TrackBar& operator= (const TrackBar&) = default;
    TrackBar& operator= (TrackBar&&) noexcept = default;
    ~TrackBar() override = default;

    const juce::ValueTree& getTree() const noexcept { return tree; }

    int getBarId() const override;
    void setBarId (int barId);

    // The owning track's id.
    int getTrackId() const override;
    void setTrackId (int trackId);

    // Ticks from the start of the score to the bar.
    int getGlobalPos() const override;
    void setGlobalPos (int ticks);

    int getLength() const;
    void setLength (int ticks);

private:
    juce::ValueTree tree;
};

} // namespace model
