/*
 * Lays out and paints a small panel whose body is set to 300 by 300, and turns its clicks into
 * requests. The "All parts" button is attached to a property of the state tree, while the other
 * four buttons pass a sub-action through apply to onApply. Painted captions and child buttons meet
 * only because layoutBody and paintHead use the same column start and hard-coded y values, so a
 * change to one needs the same change in the other.
 */
#include "tools/vennick/VntGadget.h"

#include "gui/Drawing.h"
#include "gui/Fonts.h"

#include <TslBinaryData.h>

#include <algorithm>

namespace
{
const juce::Colour textColour { 0xfff3cfbe };
constexpr int columnWidth = 180;
} // namespace

// A copied VntState still refers to the same juce::ValueTree data, so what the panel writes here
// reaches the tree of whoever passed the state in.
VntGadget::VntGadget (VntState stateToEdit)
    : products::Gadget2 (stateToEdit.asGadgetState())
    , state (stateToEdit)
{
    setBodyWidth (300);
    setBodyHeight (300);
    setShowHead (false);
    setColours (juce::Colour (0xff265572), juce::Colour (0xff012841));
    setLabelColour (textColour);

    logo = getLogo();

    allParts.setText ("All parts");
    allParts.attach (state.getTree(), vnt::ids::applyToAll);
    allParts.setCorners (false, true, true, false);

    resetSpaces.setText ("Reset Spaces");
    resetSpaces.setOnColour (textColour);
    resetSpaces.onClick = [this]
    { apply (VntActionApply::SubAction::resetSpaces); };
    optimize.setText ("Optimize");
    optimize.setOnColour (textColour);
    optimize.onClick = [this]
    { apply (VntActionApply::SubAction::optimize); };
    above.setText ("Above");
    above.onClick = [this]
    { apply (VntActionApply::SubAction::boxedTextsUp); };
    right.setText ("Right");
    right.onClick = [this]
    { apply (VntActionApply::SubAction::boxedTextsRight); };

    for (auto* button : { &resetSpaces, &optimize, &right, &above, &allParts })
        addAndMakeVisible (*button);
    resized();
}

VntGadget::~VntGadget() = default;

juce::Image VntGadget::getLogo()
{
    return juce::ImageCache::getFromMemory (TslBinaryData::VennickLogo_png, TslBinaryData::VennickLogo_pngSize);
}

void VntGadget::apply (VntActionApply::SubAction action)
{
    // Calling an empty std::function would throw, so a click before onApply is set does nothing.
    if (onApply)
        onApply (action);
}

int VntGadget::getColumnX() const
{
    // In a panel 300 wide the 180 px column starts at x 60.
    return (getWidth() - columnWidth) / 2;
}

void VntGadget::layoutBody()
{
    const auto x0 = getColumnX();
    // The button takes only the right half of the column, because paintHead draws "APPLY TO" in
    // the left half at the same y and height.
    allParts.setBounds (x0 + 90, 100, 90, 30);
    resetSpaces.setBounds (x0, 150, 180, 30);
    optimize.setBounds (x0, 200, 180, 30);
    above.setBounds (x0, 260, 90, 30);
    right.setBounds (x0 + 90, 260, 90, 30);
}

void VntGadget::paintHead (juce::Graphics& g)
{
    const auto bodyArea = getBodyBounds();
    const auto left = bodyArea.getX() + 10;
    const auto width = std::max (0, bodyArea.getWidth() - 20);
    const auto centre = left + width / 2;
    const auto iw = logo.getWidth();

    g.drawImageAt (logo, centre - iw / 2, bodyArea.getY() + 13);

    // A frame around the content, open at the top where the logo stands.
    const auto top = bodyArea.getY() + 26;
    // A body 300 high gives 300 - 6 - 20 - 10 = 264, so a frame starting at 26 ends at 290, 10 px
    // above the bottom. Each max stops a tiny body from giving a negative height.
    const auto height = std::max (0, std::max (0, std::max (0, bodyArea.getHeight() - 6) - 20) - 10);
    // Each top piece stops 2 px short of the logo. With a frame 280 wide and a logo 120 wide it is
    // 78 long: the left piece covers 10 to 88, the logo 90 to 210, and the right piece 212 to 290.
    const auto topPiece = (width - iw) / 2 - 2;
    g.setColour (textColour);
    g.fillRect (left, top, 2, height);
    g.fillRect (left, top + height - 2, width, 2);
    g.fillRect (left + width - 2, top, 2, height);
    g.fillRect (left, top, topPiece, 2);
    g.fillRect (centre + iw / 2 + 2, top, topPiece, 2);

    // "APPLY TO" reads as one control with "All parts" to its right.
    const auto x0 = getColumnX();
    g.setColour (juce::Colour (0x66000000));
    gui::fillRoundedRectangle (g, juce::Rectangle<float> (static_cast<float> (x0), 100.0f, 90.0f, 30.0f), 5.0f,
                               true, false, true, false);
    g.setColour (textColour);
    g.setFont (gui::getFont (26));
    g.drawText ("APPLY TO", x0, 100, 90, 30, juce::Justification::centred, true);
    g.drawText ("POSITION BOXED TEXTS", x0, 245, 180, 30, juce::Justification::topLeft, true);
}
