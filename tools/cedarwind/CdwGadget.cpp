/*
 * Assembles the panel: the flute-type switch in the head, the diagram and its buttons in the body,
 * and a drawer on the right that holds one of two widgets at a time. The flute-type buttons write
 * straight into the state tree, while insert, auto and chart selection only forward to callbacks
 * set by the owner, so a click does nothing when its callback is unset. Both drawer buttons share
 * one toggle that opens, shuts or swaps the drawer's content. The drawer widgets and the body
 * picture are members lent out by pointer, so they must be taken back before the panel's members
 * are destroyed.
 */
#include "tools/cedarwind/CdwGadget.h"

#include "gui/Drawing.h"
#include "gui/Fonts.h"

#include <functional>

namespace
{
const juce::Colour accent { 0xffd85521 };
const juce::Colour shade { 0xffbc4211 };
const juce::Colour parchment { 0xffefd09a };
const juce::Colour lightParchment { 0xfff2d3a5 };
const juce::Colour bark { 0xff432614 };
const juce::Colour selectedAmber { 0xffe2852c };

// The cache key is built from the name alone, without the size, so each picture needs its own
// name. The maker captures by reference and is valid only during this call. The image starts
// cleared, so whatever draw leaves untouched stays transparent.
juce::Image cached (const char* name, int width, int height, const std::function<void (juce::Graphics&)>& draw)
{
    return gui::cachedPicture (juce::String ("Cedarwind/") + name, [&]
                               {
                                   juce::Image image (juce::Image::ARGB, width, height, true);
                                   juce::Graphics g (image);
                                   draw (g);
                                   return image;
                               });
}

// Growth rings of a cut cedar log: wavy ellipses around a point, darker towards the bark.
void drawRings (juce::Graphics& g, juce::Point<float> centre, int count, float step, juce::Colour ink)
{
    // Ring i has a base radius of i steps, starting at 1 because ring 0 would be a point. With 18
    // rings and a step of 9 the outermost radius is 162 vertically and 202.5 horizontally, before
    // the wobble.
    for (int i = 1; i <= count; ++i)
    {
        const auto r = step * static_cast<float> (i);
        juce::Path ring;
        // Points lie 5 degrees apart. The last one, at 72, falls on the first again, so closing
        // the path adds no visible edge.
        for (int a = 0; a <= 72; ++a)
        {
            const auto angle = juce::MathConstants<float>::twoPi * static_cast<float> (a) / 72.0f;
            // Five waves per turn push the radius in and out by up to 3.5 percent. The factor must
            // stay a whole number or the ring would not meet itself after a full turn. Adding i
            // shifts the waves from ring to ring, so the bumps do not line up.
            const auto wobble = 1.0f + 0.035f * std::sin (angle * 5.0f + static_cast<float> (i));
            const juce::Point<float> p (centre.x + r * 1.25f * wobble * std::cos (angle),
                                        centre.y + r * wobble * std::sin (angle));
            if (a == 0)
                ring.startNewSubPath (p);
            else
                ring.lineTo (p);
        }
        ring.closeSubPath();
        // Alpha grows from 0.062 at ring 1 to 0.266 at ring 18.
        g.setColour (ink.withAlpha (0.05f + 0.012f * static_cast<float> (i)));
        g.strokePath (ring, juce::PathStrokeType (1.2f));
    }
}
} // namespace

//==============================================================================
CdwFluteTypeWidget::CdwFluteTypeWidget (CdwState stateToEdit)
    : state (std::move (stateToEdit))
{
    // The stored text passes through fromText and toText before it is compared, so text other than
    // "FiveHole" counts as the six-hole flute. The type is copied into the callbacks, but the
    // button is held by reference, which works because it is a member.
    const auto bind = [this] (products::GadgetButton& button, const juce::String& type)
    {
        button.setOnColour (selectedAmber);
        // Pressing the selected button writes its type again: it stays selected.
        button.attach (
            state.getTree(), cdw::ids::fluteType,
            [type, &button] (juce::ValueTree& tree, const juce::Identifier&, bool)
            {
                CdwState (tree).setFluteType (type);
                // A ValueTree sends no change message when a property is set to the value it
                // already has, so the button is brought up to date by hand.
                button.refresh();
            },
            [type] (const juce::ValueTree& tree, const juce::Identifier&)
            { return CdwFluteType::toText (CdwFluteType::fromText (CdwState (tree).getFluteType())) == type; });
        addAndMakeVisible (button);
    };
    fiveHole.setText ("5-hole");
    sixHole.setText ("6-hole");
    bind (fiveHole, "FiveHole");
    bind (sixHole, "SixHole");
    fiveHole.setCorners (true, false, false, true);
    sixHole.setCorners (false, true, true, false);
}

void CdwFluteTypeWidget::resized()
{
    // Integer halving leaves the last pixel column empty at an odd width; the 100 pixels set in
    // layoutBody split evenly.
    const auto half = getWidth() / 2;
    fiveHole.setBounds (0, 0, half, getHeight());
    sixHole.setBounds (half, 0, half, getHeight());
}

//==============================================================================
CdwExtrasWidget::CdwExtrasWidget()
{
    selectOnlyCharts.setText ("Select Only Charts");
    // The callback is looked up at click time, so the owner can set it after construction.
    selectOnlyCharts.onClick = [this]
    {
        if (onSelectOnlyCharts)
            onSelectOnlyCharts();
    };
    addAndMakeVisible (selectOnlyCharts);
}

void CdwExtrasWidget::resized()
{
    selectOnlyCharts.setBounds (10, 70, getWidth() - 20, 20);
}

void CdwExtrasWidget::paint (juce::Graphics& g)
{
    g.setColour (lightParchment);
    // Leaves a one-pixel frame in which whatever lies behind the widget shows.
    g.fillRect (1, 1, getWidth() - 2, getHeight() - 2);
    g.setColour (bark);
    g.setFont (gui::getFont (25));
    g.drawText ("EXTRAS", 10, 10, getWidth() - 20, 20, juce::Justification::centredLeft, true);
    g.setFont (gui::getFont (26));
    g.drawText ("FILTER SELECTION", 10, 40, getWidth() - 20, 20, juce::Justification::centredLeft, true);
}

//==============================================================================
CdwGadget::CdwGadget (products::IProduct& productToServe, CdwState stateToEdit, CdwPreferences preferences)
    : products::Gadget2 (stateToEdit.asGadgetState())
    , product (productToServe)
    , state (stateToEdit)
    , fluteType (stateToEdit)
    , container (stateToEdit)
    , presetManager (productToServe, preferences)
{
    // These sizes match the 340 x 280 body picture and the fixed offsets in layoutBody, so change
    // them together.
    setBodyWidth (340);
    setBodyHeight (280);
    setShowHead (true);
    setColours (accent, shade);
    setLabelColour (parchment);

    container.onInsert = [this]
    {
        if (onInsert)
            onInsert();
    };
    addAndMakeVisible (container);

    autoButton.setText ("Auto");
    autoButton.onClick = [this]
    {
        if (onAuto)
            onAuto();
    };
    addAndMakeVisible (autoButton);

    addAndMakeVisible (fluteType);

    presetsButton.setText ("Presets");
    presetsButton.onClick = [this]
    { togglePresetsDrawer(); };
    addAndMakeVisible (presetsButton);

    // Supplies the text that createPreset writes into a new file; without this callback the file
    // would be written empty.
    presetManager.getDefaultPresetText = []
    { return getDefaultPresetFileText(); };

    headStrip = getHeadStripImage();
    bodyImage = getBodyImage();
    // The body receives the address of the member, not a copy, so bodyImage must stay in place
    // until the destructor withdraws it.
    getBody().setBackgroundImage (&bodyImage);

    // Half the side length as corner size turns the 15-pixel square into a circle.
    extrasButton.setCornerSize (static_cast<float> (extrasButtonSize) / 2.0f);
    extrasButton.setFillColour (accent);
    extrasButton.setText ("+");
    extrasButton.onClick = [this]
    { toggleExtrasDrawer(); };
    addAndMakeVisible (extrasButton);

    extras.onSelectOnlyCharts = [this]
    {
        if (onSelectCharts)
            onSelectCharts();
    };

    // The body size was set before the children were added, so the layout is run once more now
    // that they are in place.
    resized();
}

// Members are destroyed before the base class, so the drawer and the body must let go of the
// widgets and the picture here, while these still exist.
CdwGadget::~CdwGadget()
{
    closeDrawers();
    getBody().setBackgroundImage (nullptr);
}

void CdwGadget::closeDrawers()
{
    setDrawer (nullptr, 1, 0);
}

void CdwGadget::togglePresetsDrawer()
{
    toggleDrawerShowing (presetManager, presetsDrawerWidth);
}

void CdwGadget::toggleExtrasDrawer()
{
    toggleDrawerShowing (extras, extrasDrawerWidth);
}

// With no drawer shown the widget opens, and with the same widget shown it shuts. With the other
// one shown a swap follows: if presets are open and extras are asked for, presets slide shut and
// extras then open at 140 wide.
void CdwGadget::toggleDrawerShowing (juce::Component& widget, int width)
{
    if (! isDrawerShown())
    {
        openDrawer (widget, width);
        return;
    }
    if (getDrawerContent() == &widget)
    {
        concealDrawer ({});
        return;
    }

    // The other drawer slides shut first. Its window runs this follow-up, so the new window
    // (which replaces it) is made only after the follow-up has returned.
    concealDrawer ([panel = juce::Component::SafePointer<CdwGadget> (this), &widget, width]
                   { juce::MessageManager::callAsync ([panel, &widget, width]
                                                      {
                                                            // The widget is a member of the panel, so its
                                                            // reference is valid exactly as long as this pointer
                                                            // is not null.
                                                            if (panel != nullptr)
                                                                panel->openDrawer (widget, width); }); });
}

void CdwGadget::openDrawer (juce::Component& widget, int width)
{
    // The content has to be installed before the toggle, which then slides it open. Callers come
    // here only when no drawer is shown.
    setDrawer (&widget, 1, width);
    toggleDrawer();
}

void CdwGadget::layoutBody()
{
    const auto headArea = getHeadBounds();
    const auto bodyArea = getBodyBounds();
    // The right-hand buttons hang from this edge. For a body at x 0 and 340 wide it is 330, which
    // puts Auto at 230 to 310 and the extras button at 308 to 323.
    const auto right = bodyArea.getX() + 10 + std::max (bodyArea.getWidth() - 20, 0);

    fluteType.setBounds (headArea.getX() + 105, headArea.getY() + 13, 100, 30);
    // Sits on the light panel painted in getBodyImage, with 5 pixels free at each side and 10
    // above; both end at 271. Move them together.
    container.setBounds (bodyArea.getX() + 20, bodyArea.getY() + 56, 180, 215);
    autoButton.setBounds (right - 100, bodyArea.getY() + 136, 80, 95);
    presetsButton.setBounds (autoButton.getX(), autoButton.getBottom() + 10, autoButton.getWidth(), 20);
    extrasButton.setBounds (right - extrasButtonSize - 7, bodyArea.getY() + 16 + 7, extrasButtonSize, extrasButtonSize);
}

void CdwGadget::paintHead (juce::Graphics& g)
{
    const auto headArea = getHeadBounds();
    // The height of 15 equals the picture's height, so the tiling repeats sideways only.
    const juce::Rectangle<int> strip (headArea.getX() + 5, headArea.getBottom() - 20, headArea.getWidth() - 10, 15);
    g.setOpacity (1.0f);
    g.setTiledImageFill (headStrip, strip.getX(), strip.getY(), 1.0f);
    g.fillRect (strip);

    g.setColour (lightParchment);
    g.setFont (gui::getFont (26));
    g.drawText ("FLUTE TYPE", headArea.getX() + 25, headArea.getY() + 15, 80, 20, juce::Justification::centredLeft, true);
}

juce::Image CdwGadget::getHeadStripImage()
{
    return cached ("headStrip", 221, 15, [] (juce::Graphics& g)
                   {
        // A carved band: a dark groove with light notches like the holes of a flute.
        g.setColour (bark.withAlpha (0.55f));
        g.fillRoundedRectangle (0.0f, 3.0f, 221.0f, 9.0f, 4.5f);
        g.setColour (lightParchment.withAlpha (0.8f));
        // Thirteen notches 17 pixels apart fill exactly 221 pixels, so the spacing carries on into
        // the next tile: the last notch starts at 210 and the next tile's first at 227.
        for (int i = 0; i < 13; ++i)
            g.fillEllipse (6.0f + 17.0f * static_cast<float> (i), 5.0f, 5.0f, 5.0f);
        g.setColour (shade.darker (0.4f));
        g.drawHorizontalLine (3, 0.0f, 221.0f);
        g.drawHorizontalLine (11, 0.0f, 221.0f); });
}

juce::Image CdwGadget::getBodyImage()
{
    return cached ("body", 340, 280, [] (juce::Graphics& g)
                   {
        g.setGradientFill (juce::ColourGradient (accent, 0.0f, 0.0f, shade.darker (0.15f), 340.0f, 280.0f, false));
        g.fillAll();
        // Both sets of rings run past the picture's edges and are clipped there.
        drawRings (g, { 250.0f, 60.0f }, 18, 9.0f, bark);
        drawRings (g, { 60.0f, 250.0f }, 10, 8.0f, bark);
        // A light panel behind the diagram and its button.
        g.setColour (lightParchment.withAlpha (0.85f));
        g.fillRoundedRectangle (15.0f, 46.0f, 190.0f, 225.0f, 8.0f);
        g.setColour (bark.withAlpha (0.5f));
        // The half-pixel inset and the size reduced by one keep the one-pixel outline on whole
        // pixels inside the panel's edge.
        g.drawRoundedRectangle (15.5f, 46.5f, 189.0f, 224.0f, 8.0f, 1.0f); });
}
