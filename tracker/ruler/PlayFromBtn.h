#pragma once

#include "model/Poser.h"
#include "tracker/timePort/TimeCanvas.h"

#include <juce_data_structures/juce_data_structures.h>

namespace model
{

class Transport;

} // namespace model

namespace tracker::ruler
{

// The small button whose left edge marks the play-from position: green with a play
// triangle while stopped (a click plays from there), red with a stop square while playing
// (a click stops). It follows the transport, whoever changes it. It also draws the outline
// of where a click in the ruler would move it.
class PlayFromBtn : public timePort::TimeObject,
                    private juce::ValueTree::Listener
{
public:
    PlayFromBtn (timePort::ITimePort& port, model::Transport& transport);
    ~PlayFromBtn() override;

    static constexpr juce::uint32 stoppedLampColour = 0xff95c11f;
    static constexpr juce::uint32 playingLampColour = 0xffe30613;

    float getX() const override;
    float getY() const override { return (float) (39 - height); }
    float getWidth() const override { return (float) width; }
    float getHeight() const override { return (float) height; }

    void mouseDown (const gui::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    void showHover (const model::Poser& position);
    void hideHover();
    void refreshPlayFrom();

    bool isPlaying() const noexcept { return playing; }
    bool isHoverShown() const noexcept { return hoverShown; }
    const model::Poser& getHoverPoser() const noexcept { return hoverPoser; }
    const model::Poser& getPlayFromPoser() const noexcept { return playFromPoser; }

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    int width = 18;
    int height = 18;
    model::Poser hoverPoser;
    bool hoverShown = false;
    bool playing = false;
    model::Transport& transport;
    juce::ValueTree transportTree;
    model::Poser playFromPoser;
};

} // namespace tracker::ruler
