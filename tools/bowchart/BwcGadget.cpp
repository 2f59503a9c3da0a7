#include "tools/bowchart/BwcGadget.h"

BwcGadget::BwcGadget (BwcState stateToShow, BwcLibraryState libraryToShow)
    : products::Gadget2 (stateToShow.asGadgetState())
    , state (std::move (stateToShow))
    , library (std::move (libraryToShow))
{
    setBodyWidth (bodyWidth);
    setBodyHeight (bodyHeight);
    setShowHead (false);
    setColours (juce::Colour (0xffa04f18), juce::Colour (0xff723b16));
    setLabelColour (juce::Colour (0xfff7bd77));

    insertDiagram.setText ("Insert Diagram");
    insertDiagram.onClick = [this]
    {
        if (onInsertDiagram)
            onInsertDiagram();
    };
    addAndMakeVisible (insertDiagram);

    resized();
}

BwcGadget::~BwcGadget() = default;

void BwcGadget::layoutBody()
{
    const auto bodyArea = getBodyBounds();
    // The builder's place: the buttons stand right of it.
    const juce::Rectangle<int> builder { bodyArea.getX() + 30, bodyArea.getY() + 56, 210, 520 };
    insertDiagram.setBounds (builder.getRight() + 20, builder.getY() + 40, 140, 80);
}
