#pragma once

#include "tools/bowchart/BwcState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One crossing of a string and a position line. It shows what the fingering
// holds and, when clicked, asks for the next state through its callback instead
// of changing itself.
class BwcSpotWidget final : public juce::Component
{
public:
    using Change =
        std::function<void (bool active, int stringNumber, int fretNumber,
                            std::optional<int> fingerNumber)>;

    BwcSpotWidget (int stringNumber, int fretNumber);

    int getStringNumber() const noexcept { return stringNumber; }
    int getFretNumber() const noexcept { return fretNumber; }
    bool isActive() const noexcept { return active; }
    std::optional<int> getFingerNumber() const noexcept { return fingerNumber; }
    void show (bool isActive, std::optional<int> finger);

    Change onChange;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    const int stringNumber;
    const int fretNumber;
    bool active = false;
    std::optional<int> fingerNumber;
    bool hover = false;
};

// The open/muted mark above a string: a click asks for none -> muted -> open ->
// none.
class BwcStringModeComp final : public juce::Component
{
public:
    using Change =
        std::function<void (int stringNumber, BwcFingering::StringMode mode)>;

    explicit BwcStringModeComp (int stringNumber);

    int getStringNumber() const noexcept { return stringNumber; }
    BwcFingering::StringMode getMode() const noexcept { return mode; }
    void setMode (BwcFingering::StringMode newMode);

    Change onChange;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    const int stringNumber;
    BwcFingering::StringMode mode = BwcFingering::none;
    juce::Colour colour { 0xff666666 };
    bool hover = false;
};

// A one-line, centred text field for a chord or bass-note name.
class BwcChordNameEditor final : public juce::TextEditor
{
public:
    BwcChordNameEditor();
};

// The fingerboard editor: four strings, the nut and ten positions with a spot
// at every crossing, a mark above every string, the chord name above the grid
// and the bass note left of it. It keeps no fingering of its own: every click
// rewrites the state's fingering, and every change of it redraws the builder.
class BwcDiagramBuilder final : public juce::Component,
                                private juce::ValueTree::Listener
{
public:
    explicit BwcDiagramBuilder (BwcState state);
    ~BwcDiagramBuilder() override;

    int getPreferredWidth() const;
    int getPreferredHeight() const;

    juce::Rectangle<int> getSpotBounds (int stringNumber, int fretNumber) const;
    juce::Rectangle<int> getStringModeBounds (int stringNumber) const;
    juce::Rectangle<int> getBassNoteEditorBounds (int fretNumber) const;
    juce::Rectangle<float> getGridBounds() const;
    float getFretY (int fretNumber) const;

    // Shows the state's fingering in every child.
    void refresh();

    BwcSpotWidget& getSpot (int stringNumber, int fretNumber);
    BwcStringModeComp& getStringModeComp (int stringNumber);
    BwcChordNameEditor& getChordNameEditor() noexcept { return chordNameEditor; }
    BwcChordNameEditor& getBassNoteEditor() noexcept { return bassNoteEditor; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;

    static constexpr int gridTop = 80;
    static constexpr int bottomMargin = 40;
    static constexpr int gridLeft = 60;
    static constexpr int rightMargin = 30;
    static constexpr int numStrings = 4;
    static constexpr int numFrets = 10;
    static constexpr int stringModeSize = 25;
    static constexpr int spotSize = 30;
    static constexpr float stringSep = 40.0f;
    static constexpr float fretSep = 40.0f;
    static constexpr float lineThickness = 2.0f;
    static constexpr float stringThickness = 2.0f;
    static constexpr std::array<int, 2> thickFrets { 2, 7 };

private:
    void buildSpots();
    void buildStringModeComps();
    void paintGrid (juce::Graphics& g) const;
    void editFingering (const std::function<void (BwcFingering&)>& edit);
    void valueTreePropertyChanged (juce::ValueTree& tree,
                                   const juce::Identifier& property) override;
    void valueTreeRedirected (juce::ValueTree&) override { refresh(); }

    BwcState state;
    BwcChordNameEditor chordNameEditor;
    BwcChordNameEditor bassNoteEditor;
    std::vector<std::unique_ptr<BwcStringModeComp>> stringModeComps;
    std::vector<std::unique_ptr<BwcSpotWidget>> spots;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BwcDiagramBuilder)
};
