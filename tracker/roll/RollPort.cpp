#include "tracker/roll/RollPort.h"

#include "tracker/TrackerStateIdentifiers.h"

namespace tracker::roll
{

//==============================================================================
_RollGrid::_RollGrid (timePort::ITimePort& timePort, _IRollPort& rollPortToUse, juce::ValueTree trackToUse)
    : TimeCanvas1 (timePort)
    , rollPort (rollPortToUse)
    , track (std::move (trackToUse))
{
    setOpaque (true);
}

_RollGrid::~_RollGrid() = default;

float _RollGrid::getScrollY() const { return rollPort.getScrollY(); }
void _RollGrid::collectSelection() {}
void _RollGrid::deselectAll() {}
float _RollGrid::getZoomedRowHeight() const { return rollPort.getZoomedRowHeight(); }
float _RollGrid::getRowHeight() const { return 18.0f; }
float _RollGrid::contentToScreenY (float y) const { return rollPort.contentToScreenY (y); }
int _RollGrid::getMeanPitch() const { return 60; }

void _RollGrid::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffe6e6e6));
}

//==============================================================================
PianoRollKeyboard::PianoRollKeyboard (_IRollPort& portToUse) : port (portToUse) {}

void PianoRollKeyboard::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    juce::ignoreUnused (port);
}

//==============================================================================
_RollPort::_RollPort (timePort::ITimePort& port, juce::ValueTree trackToUse, juce::ValueTree trackerStateToUse)
    : track (std::move (trackToUse))
    , trackerState (std::move (trackerStateToUse))
    , grid (port, *this, track)
    , keyboard (*this)
{
    scrollBar.setAutoHide (false);
    scrollBar.addListener (this);
    addAndMakeVisible (grid);
    addAndMakeVisible (scrollBar);
    scrollBar.setRangeLimits (0.0, 128.0 * rowHeight, juce::dontSendNotification);
    trackerState.addListener (this);
}

_RollPort::~_RollPort()
{
    trackerState.removeListener (this);
    scrollBar.removeListener (this);
}

void _RollPort::setScrollY (float y)
{
    scrollY = juce::jmax (0.0f, y);
}

float _RollPort::whiteKeyToY (int index) const
{
    return contentToScreenY (rowHeight * 128.0f - rowHeight * 12.0f / 7.0f * (float) (index + 1));
}

void _RollPort::setVerticalZoom (float z)
{
    zoom = z == 0.0f ? 1.0f : z;
}

void _RollPort::centreOnNotes() {}

void _RollPort::resized()
{
    grid.setBounds (0, 0, getWidth() - 20, getHeight());
    scrollBar.setBounds (getWidth() - 20, 0, 20, getHeight());
}

void _RollPort::paintOverChildren (juce::Graphics& g)
{
    g.setColour (juce::Colours::black);
    g.fillRect (0, getHeight() - 1, getWidth(), 1);
}

void _RollPort::scrollBarMoved (juce::ScrollBar*, double newRangeStart)
{
    scrollY = (float) newRangeStart;
    keyboard.repaint();
    repaint();
}

void _RollPort::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree == trackerState && property == ids::verticalZoom)
    {
        setVerticalZoom ((float) tree.getProperty (property));
        repaint();
    }
}

} // namespace tracker::roll
