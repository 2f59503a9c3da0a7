/*
 * Declares the panel as a nest of components: PdmGadget owns a body and a drawer, and the drawer
 * owns the two choice widgets. A single PdmState is handed down by value through the constructors,
 * and since its copies share one tree, that tree is the link between the parts. The getters return
 * references to members, valid as long as the panel lives.
 */
#pragma once

#include "products/gadget/Gadget2.h"
#include "products/gadget/GadgetBody.h"
#include "products/gadget/GadgetButton.h"
#include "tools/pedalmap/PdmPedalboard.h"
#include "tools/pedalmap/PdmState.h"

// Three buttons choosing the note value of the glissando's notes: 16th, 32nd, 64th.
class PdmBeamsWidget final : public juce::Component
{
public:
    explicit PdmBeamsWidget (PdmState state);

    // The index runs from 0 to 2, in the order Beams2, Beams3, Beams4, and is not checked.
    products::GadgetButton& getButton (int index) { return buttons[index]; }
    void resized() override;

private:
    PdmState state;
    // The callbacks hold references to these elements, so they have to stay where they are for the
    // widget's lifetime.
    products::GadgetButton buttons[3];

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PdmBeamsWidget)
};

// The straight and the wavy glissando line; exactly one of them is selected.
class PdmLineTypeWidget final : public juce::Component
{
public:
    explicit PdmLineTypeWidget (PdmState state);

    products::GadgetButton& getStraightButton() noexcept { return straight; }
    products::GadgetButton& getWavyButton() noexcept { return wavy; }
    void resized() override;

private:
    PdmState state;
    products::GadgetButton straight;
    products::GadgetButton wavy;
    // Fetched once in the constructor; the painters reach both pictures through this widget.
    juce::Image straightImage;
    juce::Image wavyImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PdmLineTypeWidget)
};

// The glissando options in the panel's side drawer.
class PdmGadgetDrawer final : public juce::Component
{
public:
    explicit PdmGadgetDrawer (PdmState state);

    PdmBeamsWidget& getBeamsWidget() noexcept { return beams; }
    PdmLineTypeWidget& getLineTypeWidget() noexcept { return lineType; }
    products::GadgetButton& getGlissButton() noexcept { return gliss; }
    products::GadgetButton& getSlurButton() noexcept { return slur; }
    products::GadgetButton& getFirstNoteBeamsButton() noexcept { return firstNoteBeams; }
    products::GadgetButton& getWritePlaybackButton() noexcept { return writePlayback; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Distance between the tops of two rows, used for the controls, the headings and the drawer's
    // height alike.
    static constexpr int rowStep = 65;
    // PdmGadget passes the same width to setDrawer, which keeps the panel and the drawer's own
    // size in step.
    static constexpr int drawerWidth = 200;

private:
    PdmState state;
    PdmBeamsWidget beams;
    PdmLineTypeWidget lineType;
    products::GadgetButton gliss;
    products::GadgetButton slur;
    products::GadgetButton firstNoteBeams;
    products::GadgetButton writePlayback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PdmGadgetDrawer)
};

// The panel's body: the pedalboard, the glissando buttons and the diagram preview.
class PdmGadgetBody final : public products::GadgetBody
{
public:
    // The panel has to outlive the body, whose Options button calls back into it.
    PdmGadgetBody (products::IGadget& panel, PdmState state);

    PdmPedalboard& getPedalboard() noexcept { return pedalboard; }
    PdmPedalDiagram& getDiagram() noexcept { return diagram; }
    products::GadgetButton& getApplyButton() noexcept { return apply; }
    products::GadgetButton& getWrittenOutButton() noexcept { return writtenOut; }
    products::GadgetButton& getInsertDiagramButton() noexcept { return insertDiagram; }
    products::GadgetButton& getOptionsButton() noexcept { return options; }

    void resized() override;

protected:
    // Draws the title picture and the two labels; the buttons, pedalboard and diagram are children
    // and paint themselves.
    void paintContent (juce::Graphics& g) override;

private:
    PdmState state;
    PdmPedalboard pedalboard;
    PdmPedalDiagram diagram;
    products::GadgetButton apply;
    products::GadgetButton writtenOut;
    products::GadgetButton insertDiagram;
    products::GadgetButton options;
    juce::Image title;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PdmGadgetBody)
};

// Pedalmap's panel, without a head, with its options in a drawer that opens on the left.
class PdmGadget final : public products::Gadget2
{
public:
    explicit PdmGadget (PdmState state);
    // Detaches the drawer from the base class before the members go.
    ~PdmGadget() override;

    PdmGadgetBody& getPdmBody() noexcept { return pdmBody; }
    PdmGadgetDrawer& getPdmDrawer() noexcept { return pdmDrawer; }

protected:
    void layoutBody() override;

private:
    PdmState pdmState;
    // Held by value and added as a child in the constructor, so the panel owns it and no component
    // is deleted by hand.
    PdmGadgetBody pdmBody;
    PdmGadgetDrawer pdmDrawer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PdmGadget)
};
