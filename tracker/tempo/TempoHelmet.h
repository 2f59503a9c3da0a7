#pragma once

#include "gui/ToggleSizeKnob.h"
#include "gui/UiCombo.h"
#include "tracker/tempo/Pendulum.h"
#include "tracker/tracks/TrackHelmet.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The snap step of drawn tempo points, as note values of a 1024-tick whole note. It shows
// the TEMPO "SNAPPING" ticks and writes a choice there; a tick count that is none of its
// entries shows no label.
class TempoComboSnap : public ui::Combo,
                       private juce::ValueTree::Listener
{
public:
    explicit TempoComboSnap (juce::ValueTree tempoState);
    ~TempoComboSnap() override;

    static constexpr juce::uint32 pressedColour = 0xfff49f16;
    static constexpr juce::uint32 raisedColour = 0xfff9b233;
    static constexpr juce::uint32 lineColour = 0xff432918;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    juce::ValueTree snapping;
};

// Chomp mode of the tempo drawing tool: a press flips the TEMPO "chompMode"; the button
// looks pressed while the tree holds true.
class ChompBtn : public juce::Component,
                 public juce::SettableTooltipClient,
                 private juce::ValueTree::Listener
{
public:
    explicit ChompBtn (juce::ValueTree tempoState);
    ~ChompBtn() override;

    bool isOn() const noexcept { return on; }
    juce::Drawable* getIcon() const noexcept { return icon.get(); }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;

    static constexpr juce::uint32 raisedColour = 0xfff9b233;
    static constexpr juce::uint32 pressedColour = 0xfff49f16;
    static constexpr juce::uint32 lineColour = 0xff432918;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    std::unique_ptr<juce::Drawable> icon;
    bool on = true;
    juce::ValueTree tempo;
};

// The reach shape given to new tempo points: the left half chooses jump, the right half
// ramp. The chosen half looks pressed.
class NodeReachShapeSwitch : public juce::Component,
                             private juce::ValueTree::Listener
{
public:
    explicit NodeReachShapeSwitch (juce::ValueTree tempoState);
    ~NodeReachShapeSwitch() override;

    // 0 jump, 1 ramp.
    int getSelectedShape() const noexcept { return selectedShape; }
    juce::Drawable* getJumpIcon() const noexcept { return jumpIcon.get(); }
    juce::Drawable* getRampIcon() const noexcept { return rampIcon.get(); }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;

    static constexpr juce::uint32 raisedColour = 0xfff9b233;
    static constexpr juce::uint32 baseColour = 0xfff49f16;
    static constexpr juce::uint32 lineColour = 0xff432918;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    int selectedShape = 0;
    juce::ValueTree tempo;
    std::unique_ptr<juce::Drawable> jumpIcon;
    std::unique_ptr<juce::Drawable> rampIcon;
};

// The column of controls at the left of the tempo tray: snap, chomp, reach shape, the
// tray's size knob and the pendulum of the lane's tempo range.
class TempoHelmet : public TrayHelmet
{
public:
    // tempoState: the "TEMPO" child of the editor's UI state.
    explicit TempoHelmet (juce::ValueTree tempoState);

    Pendulum& getPendulum() noexcept { return pendulum; }
    TempoComboSnap& getSnapCombo() noexcept { return snapCombo; }
    NodeReachShapeSwitch& getReachShapeSwitch() noexcept { return reachShapeSwitch; }
    ChompBtn& getChompButton() noexcept { return chompButton; }
    ToggleSizeKnob& getSizeKnob() noexcept { return sizeKnob; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr juce::uint32 amber = 0xfff9b233;
    static constexpr juce::uint32 brown = 0xff432918;
    static constexpr int pendulumWidth = 40;
    static constexpr int pendulumAreaHeight = 200;
    static constexpr int knobTop = 120;

private:
    Pendulum pendulum;
    TempoComboSnap snapCombo;
    NodeReachShapeSwitch reachShapeSwitch;
    ChompBtn chompButton;
    ToggleSizeKnob sizeKnob;
};
