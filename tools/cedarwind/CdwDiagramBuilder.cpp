/*
 * Shows a flute as clickable holes over an SVG outline, with the state's tree as the one source of
 * what is shown. A click runs from CdwDiagramHole through setHolePosition into the state's pattern
 * text, and the tree's change notice then brings it back through refreshHoles to the hole. A
 * change of flute type replaces the holes, after which refreshHoles has to run because new holes
 * start open. The container sets the diagram beside a button and forwards the button's click.
 */
#include "tools/cedarwind/CdwDiagramBuilder.h"

#include "gui/Fonts.h"

namespace
{
const juce::Colour holeInk { 0xff333333 };
const juce::Colour hintInk { 0xff432614 };

// Each channel multiplied by 1 / 1.6 and truncated, alpha kept.
juce::Colour darkened (juce::Colour colour)
{
    // The cast drops the fraction: 0x43 is 67, and 67 / 1.6 = 41.875 becomes 41.
    const auto scale = [] (juce::uint8 channel)
    { return static_cast<juce::uint8> (static_cast<double> (channel) / 1.6); };
    return juce::Colour (scale (colour.getRed()), scale (colour.getGreen()), scale (colour.getBlue()), colour.getAlpha());
}
} // namespace

const char* const CdwDiagramBuilder::outlineSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 50 195"><defs><style>.a{fill:#fff;stroke:#000;stroke-miterlimit:10;stroke-width:3.39px;}</style></defs><path class="a" d="M34.33,14c-.79-1-1.59-2-2.38-2.87a9.85,9.85,0,0,1-13.9,0c-.79.91-1.59,1.86-2.38,2.87A85,85,0,0,0,7.5,26.49V185h35V26.49A85,85,0,0,0,34.33,14Z"/></svg>)";

//==============================================================================
CdwDiagramHole::CdwDiagramHole()
{
    setSize (size, size);
}

void CdwDiagramHole::setPosition (CdwHolePosition newPosition)
{
    position = newPosition;
    repaint();
}

void CdwDiagramHole::paint (juce::Graphics& g)
{
    // The 3 wide stroke lies half outside the ring, so a ring at 1.5 with size 17 fills the 20
    // pixels exactly without being clipped.
    const juce::Rectangle<float> ring (1.5f, 1.5f, 17.0f, 17.0f);
    g.setColour (holeInk);
    g.drawEllipse (ring, 3.0f);
    if (position == CdwHolePosition::Covered)
    {
        g.fillEllipse (ring);
    }
    else if (position == CdwHolePosition::HalfCovered)
    {
        // The clip spans x 2 to 10, the left half of the hole, and the saved state lifts it again
        // at the end of the block.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (2, 2, 8, 17);
        g.fillEllipse (ring);
    }
}

void CdwDiagramHole::mouseDown (const juce::MouseEvent& e)
{
    CdwHolePosition next;
    if (e.mods.isShiftDown())
    {
        if (position == CdwHolePosition::HalfCovered)
            return;
        next = CdwHolePosition::HalfCovered;
    }
    else
    {
        next = position == CdwHolePosition::Open ? CdwHolePosition::Covered : CdwHolePosition::Open;
    }

    if (onClick)
        onClick (next);
}

//==============================================================================
CdwDiagramBuilder::CdwDiagramBuilder (CdwState stateToShow)
    : state (std::move (stateToShow))
{
    if (const auto svg = juce::parseXML (juce::String (outlineSvg)))
        outline = juce::Drawable::createFromSVG (*svg);
    // paint and getOutline dereference the outline, so an empty drawable takes its place when
    // parsing fails.
    if (outline == nullptr)
        outline = std::make_unique<juce::DrawableComposite>();

    buildHoles();
    refreshHoles();
    state.getTree().addListener (this);
}

CdwDiagramBuilder::~CdwDiagramBuilder()
{
    state.getTree().removeListener (this);
}

void CdwDiagramBuilder::buildHoles()
{
    const auto count = CdwFluteType::getHoleCount (CdwFluteType::fromText (state.getFluteType()));
    holes.clear();
    for (int i = 0; i < count; ++i)
    {
        auto hole = std::make_unique<CdwDiagramHole>();
        hole->onClick = [this, i] (CdwHolePosition position)
        { setHolePosition (i, position); };
        addAndMakeVisible (*hole);
        holes.push_back (std::move (hole));
    }
    layoutHoles();
}

void CdwDiagramBuilder::layoutHoles()
{
    // During construction the width is still 0, and resized lays the holes out again once it is
    // known. At 50 wide x is 15; six holes start at y 30, 53, 76, 109, 132 and 155, five at 40,
    // 63, 99, 122 and 145.
    const auto x = static_cast<int> (static_cast<float> (getWidth() - CdwDiagramHole::size) * 0.5f);
    const auto fiveHole = holes.size() == 5;
    // The two groups of holes stand further apart: after hole 2 of six, after hole 1 of five.
    const size_t lastOfFirstGroup = fiveHole ? 1 : 2;
    const auto groupGap = fiveHole ? 13.0f : 10.0f;

    auto y = firstHoleTop + (fiveHole ? 10.0f : 0.0f);
    for (size_t i = 0; i < holes.size(); ++i)
    {
        holes[i]->setBounds (x, static_cast<int> (y), CdwDiagramHole::size, CdwDiagramHole::size);
        y += static_cast<float> (CdwDiagramHole::size) + holeGap;
        if (i == lastOfFirstGroup)
            y += groupGap;
    }
}

void CdwDiagramBuilder::refreshHoles()
{
    const auto fingering = CdwFingering::fromPattern (state.getFingering());
    for (int i = 0; i < refreshedHoleCount && i < getNumHoles(); ++i)
        holes[static_cast<size_t> (i)]->setPosition (fingering.getHole (i));
}

void CdwDiagramBuilder::setHolePosition (int index, CdwHolePosition position)
{
    auto fingering = CdwFingering::fromPattern (state.getFingering());
    fingering.setHole (index, position);
    state.setFingering (fingering.toPattern());
}

void CdwDiagramBuilder::resized()
{
    layoutHoles();
}

void CdwDiagramBuilder::paint (juce::Graphics& g)
{
    // At the outline's own coordinates, one unit to the pixel, under the holes.
    outline->draw (g, 1.0f);
}

void CdwDiagramBuilder::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A listener also hears of changes in child trees, where a property of the same name would not
    // concern this diagram.
    if (tree != state.getTree())
        return;
    if (property == cdw::ids::fingering)
    {
        // The holes are updated in place: rebuilding them here could destroy the clicked hole
        // while its mouseDown is still running.
        refreshHoles();
    }
    else if (property == cdw::ids::fluteType)
    {
        buildHoles();
        refreshHoles();
    }
}

//==============================================================================
CdwDiagBuilderContainer::CdwDiagBuilderContainer (CdwState stateToShow)
    : diagram (stateToShow)
    , state (std::move (stateToShow))
{
    insert.setText ("Insert");
    insert.onClick = [this]
    {
        if (onInsert)
            onInsert();
    };
    addAndMakeVisible (diagram);
    addAndMakeVisible (insert);
}

void CdwDiagBuilderContainer::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    diagram.setBounds (20, (h - 205) / 2, 50, 205);
    // The button ends 20 above the bottom edge, which keeps it clear of the hint strip that paint
    // draws there.
    insert.setBounds (w - insertWidth - 20, 20, insertWidth, h - 40);
}

void CdwDiagBuilderContainer::paint (juce::Graphics& g)
{
    g.setFont (gui::getFont (26));
    g.setColour (darkened (hintInk));
    g.drawText ("USE SHIFT FOR HALF-HOLE", 0, getHeight() - 20, getWidth(), 20, juce::Justification::centred, true);
}
