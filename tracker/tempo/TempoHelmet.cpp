/*
 * Builds the tempo tray's control column and ties its widgets to a shared ValueTree state. A press
 * writes the choice to the tree through the model functions; the listener callback then reads it
 * back into the widget and repaints, so a change made elsewhere shows up the same way. The chomp
 * button and the shape switch move their icons by a transform, which is why a state change there
 * also runs the layout. The helmet hands the state to its children, places them and paints the
 * background and titles.
 */
#include "tracker/tempo/TempoHelmet.h"

#include "gui/Drawing.h"
#include "gui/Fonts.h"
#include "model/Identifiers.h"
#include "model/TempoState.h"

#include <algorithm>

namespace
{
// The three icons share a 20 x 20 view box.
const juce::Rectangle<float> iconViewBox { 0.0f, 0.0f, 20.0f, 20.0f };

// A biscuit with a bite taken out of its upper right and three chips.
constexpr const char* biscuitSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
<path d="M 12.32 1.82 A 8.5 8.5 0 1 0 18.18 7.68 A 4.5 4.5 0 0 1 12.32 1.82 Z" fill="#ca9e67" stroke="#432918" stroke-width="1"/>
<circle cx="7" cy="7.5" r="1.4" fill="#936037"/>
<circle cx="6.5" cy="13" r="1.4" fill="#936037"/>
<circle cx="12" cy="13.5" r="1.4" fill="#936037"/>
</svg>)";

// A step: a square whose left and top edges are drawn as the jump.
constexpr const char* jumpSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
<rect x="3" y="3" width="10" height="10" fill="#89635b"/>
<path d="M 3 13 L 3 3 L 13 3" fill="none" stroke="#42210b" stroke-width="2"/>
</svg>)";

// A slope from the lower left to the upper right.
constexpr const char* rampSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
<path d="M 0 20 L 20 0 L 20 20 Z" fill="#89635b"/>
<path d="M 0 20 L 20 0" fill="none" stroke="#42210b" stroke-width="3"/>
</svg>)";

// Text that does not parse stops at the assertion in a debug build and gives null in a release
// build, so callers test the icon. The icon lies over its button as a child; if it took clicks, a
// press on the picture would not reach the button's mouseDown.
std::unique_ptr<juce::Drawable> makeIcon (const char* svg)
{
    auto xml = juce::parseXML (juce::String::fromUTF8 (svg));
    jassert (xml != nullptr);
    auto icon = xml != nullptr ? juce::Drawable::createFromSVG (*xml) : nullptr;
    if (icon != nullptr)
        icon->setInterceptsMouseClicks (false, false);
    return icon;
}

// Maps the view box onto the area with a transform. An area of 14 x 14 at (5, 5) gives a scale of
// 0.7 and an offset of 5, so the point (10, 10) lands on (12, 12); strokes shrink by the same
// factor.
void placeIcon (juce::Drawable* icon, juce::Rectangle<float> area)
{
    if (icon != nullptr)
        icon->setTransform (juce::RectanglePlacement (juce::RectanglePlacement::stretchToFit).getTransformToFit (iconViewBox, area));
}

const juce::Colour highlightColour { 0x99ffffff };
} // namespace

//==============================================================================
TempoComboSnap::TempoComboSnap (juce::ValueTree tempoState)
    : snapping (model::getTempoSnapping (tempoState))
{
    // The ids are the texts exchanged with the model, in ticks, while the labels are note values:
    // 1024 / 4 = 256 shows as 1/4. An id has to match what getTempoSnapText returns, or the stored
    // step finds no entry.
    for (const auto& [id, label] : { std::pair { "off", "Off" }, { "1024", "1" }, { "512", "1/2" }, { "256", "1/4" }, { "128", "1/8" }, { "64", "1/16" }, { "32", "1/32" } })
        addItem (id, label);

    setDefaultId ("off");
    setActiveFillColour (juce::Colour (pressedColour));
    setIdleFillColour (juce::Colour (raisedColour));
    setOutlineColour (juce::Colour (lineColour));
    setTextColour (juce::Colour (lineColour));

    setSelectedId (model::getTempoSnapText (snapping));
    // Set after the first selection, so showing the stored value cannot write it back to the tree.
    onChange = [this] (const juce::String& id)
    { model::setTempoSnapFromText (snapping, id); };
    snapping.addListener (this);
}

TempoComboSnap::~TempoComboSnap()
{
    snapping.removeListener (this);
}

void TempoComboSnap::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A ValueTree listener also hears changes in child trees, so both the node and the property
    // are tested.
    if (tree != snapping || property != ids::ticks)
        return;

    setSelectedId (model::getTempoSnapText (snapping));
    repaint();
}

//==============================================================================
ChompBtn::ChompBtn (juce::ValueTree tempoState)
    : icon (makeIcon (biscuitSvg))
    , tempo (std::move (tempoState))
{
    if (icon != nullptr)
        addAndMakeVisible (*icon);

    on = model::getTempoChompMode (tempo);
    // JUCE keeps listeners with the ValueTree object rather than the shared node, so this has to
    // be the member, which lives as long as the button.
    tempo.addListener (this);
}

ChompBtn::~ChompBtn()
{
    tempo.removeListener (this);
}

void ChompBtn::mouseDown (const juce::MouseEvent&)
{
    model::setTempoChompMode (tempo, ! model::getTempoChompMode (tempo));
}

void ChompBtn::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree != tempo || property != ids::chompMode)
        return;

    on = model::getTempoChompMode (tempo);
    // The size has not changed, so JUCE would not call this itself, yet the icon's position
    // depends on the state.
    resized();
    repaint();
}

void ChompBtn::resized()
{
    // Pressed in, the icon sits one pixel lower and further right.
    const auto shift = on ? 1 : 0;
    placeIcon (icon.get(), juce::Rectangle<int> ((getWidth() - 20) / 2 + shift, (getHeight() - 20) / 2 + shift, 20, 20).toFloat());
}

void ChompBtn::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto box = juce::Rectangle<int> (0, 0, w, h).toFloat();

    g.setColour (juce::Colour (on ? pressedColour : raisedColour));
    gui::fillRoundedRectangle (g, box, 3.0f, true, true, true, true);
    g.setColour (juce::Colour (lineColour));
    gui::drawRoundedRectangle (g, box, 3.0f, 1.0f, true, true, true, true);

    if (on)
    {
        // Starts at (1, 1) and ends at the box's own right and bottom edges, so this second
        // outline thickens the left and top sides alone, like a shadow. The clamp prevents a
        // negative size before the first layout.
        const auto edge = juce::Rectangle<int> (1, 1, std::max (0, w - 1), std::max (0, h - 1)).toFloat();
        gui::drawRoundedRectangle (g, edge, 3.0f, 1.0f, true, true, true, true);
    }
    else
    {
        g.setColour (highlightColour);
        g.fillRect (3, 2, w - 6, 1);
    }
}

//==============================================================================
NodeReachShapeSwitch::NodeReachShapeSwitch (juce::ValueTree tempoState)
    : tempo (std::move (tempoState))
    , jumpIcon (makeIcon (jumpSvg))
    , rampIcon (makeIcon (rampSvg))
{
    for (auto* icon : { jumpIcon.get(), rampIcon.get() })
        if (icon != nullptr)
            addAndMakeVisible (*icon);

    selectedShape = model::getTempoNodeReachShape (tempo);
    tempo.addListener (this);
}

NodeReachShapeSwitch::~NodeReachShapeSwitch()
{
    tempo.removeListener (this);
}

void NodeReachShapeSwitch::mouseDown (const juce::MouseEvent& event)
{
    // Integer half: at a width of 40, x 20 is still the jump half.
    const auto ramp = event.position.x > static_cast<float> (getWidth() / 2);
    model::setTempoNodeReachShape (tempo, ramp ? model::CurvePoint::ramp : model::CurvePoint::jump);
}

void NodeReachShapeSwitch::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree != tempo || property != ids::nodeReachShape)
        return;

    selectedShape = model::getTempoNodeReachShape (tempo);
    resized();
    repaint();
}

void NodeReachShapeSwitch::resized()
{
    const auto jumpShift = selectedShape == 0 ? 1 : 0;
    const auto rampShift = selectedShape == 1 ? 1 : 0;
    // The areas differ so that the drawn shapes match: the jump square covers 10 of the 20 view
    // box units, 10 x 0.7 = 7 pixels, and the ramp spans all 20, 20 x 0.35 = 7 pixels.
    placeIcon (jumpIcon.get(), juce::Rectangle<int> (5 + jumpShift, 5 + jumpShift, 14, 14).toFloat());
    placeIcon (rampIcon.get(), juce::Rectangle<int> (22 + rampShift, 5 + rampShift, 7, 7).toFloat());
}

void NodeReachShapeSwitch::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto half = w / 2;
    const auto line = juce::Colour (lineColour);

    // The whole switch is first painted as pressed, with base colour and offset outline; the
    // raised half then covers its side and leaves the chosen half visible.
    g.setColour (juce::Colour (baseColour));
    gui::fillRoundedRectangle (g, juce::Rectangle<int> (0, 0, w, h).toFloat(), 3.0f, true, true, true, true);
    g.setColour (line);
    gui::drawRoundedRectangle (g, juce::Rectangle<int> (1, 1, std::max (0, w - 1), std::max (0, h - 1)).toFloat(), 3.0f, 1.0f, true, true,
                               true, true);

    // The half not chosen is raised.
    if (selectedShape == 0)
    {
        g.setColour (juce::Colour (raisedColour));
        gui::fillRoundedRectangle (g, juce::Rectangle<int> (half, 0, half, h).toFloat(), 3.0f, false, true, false, true);
        g.setColour (highlightColour);
        g.fillRect (half, 2, half - 3, 1);
    }
    else
    {
        g.setColour (juce::Colour (raisedColour));
        gui::fillRoundedRectangle (g, juce::Rectangle<int> (0, 0, half, h).toFloat(), 3.0f, true, false, true, false);
        g.setColour (line);
        // The raised left half has covered the offset outline's left side, so this line gives the
        // pressed right half its dark left edge.
        g.fillRect (half, 0, 1, h);
        g.setColour (highlightColour);
        g.fillRect (3, 2, half - 3, 1);
    }

    g.setColour (line);
    gui::drawRoundedRectangle (g, juce::Rectangle<int> (0, 0, w, h).toFloat(), 3.0f, 1.0f, true, true, true, true);
}

//==============================================================================
TempoHelmet::TempoHelmet (juce::ValueTree tempoState)
    : pendulum (tempoState)
    , snapCombo (tempoState)
    , reachShapeSwitch (tempoState)
    , chompButton (tempoState)
    , sizeKnob (tempoState.getParent())
{
    // The size knob was given tempoState.getParent(), so tempoState must already be attached to
    // the editor's state when the helmet is made; a detached tree has an invalid parent.
    for (auto* child : std::initializer_list<juce::Component*> { &snapCombo, &chompButton, &reachShapeSwitch, &sizeKnob, &pendulum })
        addAndMakeVisible (child);
}

void TempoHelmet::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // Controls start 16 pixels below the top of their title in paint: SNAP at 0 and 16, CHOMP at
    // 35 and 51, TYPE at 80 and 96. Move a pair together.
    snapCombo.setBounds (10, 16, 40, 20);
    chompButton.setBounds (10, 51, 40, 30);
    reachShapeSwitch.setBounds (10, 96, 40, 20);
    // The knob takes the height left below knobTop: 80 pixels in a helmet 200 high, none at 120 or
    // less.
    sizeKnob.setBounds (10, knobTop, 40, std::max (0, h - knobTop));
    pendulum.setBounds (w - pendulumWidth - 5, 5, pendulumWidth, pendulumAreaHeight - 10);
}

void TempoHelmet::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();

    g.fillAll (juce::Colour (0xff333333));
    g.setColour (juce::Colour (amber));
    gui::fillRoundedRectangle (g, area, 10.0f, false, false, true, false);

    g.setColour (juce::Colour (brown));
    g.setFont (gui::getFont (2));
    g.drawText ("SNAP", 10, 0, 40, 20, juce::Justification::centredLeft, false);
    g.drawText ("CHOMP", 10, 35, 40, 20, juce::Justification::centredLeft, false);
    g.drawText ("TYPE", 10, 80, 40, 20, juce::Justification::centredLeft, false);

    g.setColour (juce::Colour (0x22000000));
    gui::drawRoundedRectangle (g, area, 10.0f, 1.0f, false, false, true, false);
}
