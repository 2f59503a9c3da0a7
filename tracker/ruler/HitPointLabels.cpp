/*
 * Shows hit points as labels on the ruler and keeps them in step with the score's list. Changes to
 * the tree come back through the listener, which adds, removes or redraws labels, so code that
 * edits the list need not touch them. A click travels from a label's mouseUp through onClick to
 * selectLabel, which clears the old selection and opens the form. Dragging needs a label that is
 * already selected, and the drop writes the new position to the tree before performing the action.
 */
#include "tracker/ruler/HitPointLabels.h"

#include "gui/DesktopAccess.h"
#include "gui/Drawing.h"
#include "gui/Fonts.h"
#include "model/Identifiers.h"
#include "products/Actions.h"
#include "tracker/ruler/HitPointForm.h"
#include "tracker/timePort/ITimePort.h"

#include <algorithm>
#include <cmath>

namespace tracker::ruler
{

//==============================================================================
HitPointLabel::HitPointLabel (timePort::ITimePort* portToUse)
    : TimeObject (portToUse)
{
    blocksCanvas = true;
}

HitPointLabel::~HitPointLabel()
{
    destroyForm();
}

// The drag position wins over the stored one, so the label follows the pointer while the hit point
// itself stays unchanged until the drop.
float HitPointLabel::getX() const
{
    if (state == 3)
        return (float) dragX;

    if (hitPoint)
        return port->positionToX (hitPoint->getBarId(), hitPoint->getPos());

    return port->positionToX (poser.barId, poser.pos);
}

void HitPointLabel::mouseEnter (const gui::MouseEvent&)
{
    state = 1;
    repaint();
}

void HitPointLabel::mouseExit (const gui::MouseEvent&)
{
    state = 0;
    repaintCanvas();
}

void HitPointLabel::mouseDown (const gui::MouseEvent&)
{
    state = 2;
    repaintCanvas();
}

void HitPointLabel::mouseDrag (const gui::MouseEvent& event)
{
    // A hit point the host has not numbered yet stays where it is.
    if (selected != 1 || ! hitPoint || ! hitPoint->hasId())
        return;

    state = 3;
    // Starts from the stored position on every move, so rounding never adds up and the grabbed
    // spot stays under the pointer. With the hit point at x 300 and a pointer moved from 500 to
    // 530, dragX becomes 330.
    const auto x = port->positionToX (hitPoint->getBarId(), hitPoint->getPos());
    dragX = (int) (x + (event.screenX - event.downScreenX));
    repaintCanvas();
}

void HitPointLabel::mouseUp (const gui::MouseEvent&)
{
    // Selection happens on release, so the press that selects a label cannot also drag it:
    // mouseDrag refuses while selected is 0.
    if (selected == 0 && onClick)
        onClick (*this);

    if (hitPoint && state == 3)
    {
        // If the drop point has no position, nothing is written, and resetting the state puts the
        // label back at its stored place.
        if (const auto position = port->xToPosition ((float) dragX))
        {
            products::ActionEditHitPoint action;
            action.setHitPoint (*hitPoint);
            action.setNewPosition (*position);
            hitPoint->setBarId (position->barId);
            hitPoint->setPos (position->pos);
            action.perform();
        }

        state = 0;
    }

    repaintCanvas();
}

void HitPointLabel::paint (juce::Graphics& g)
{
    const auto x = getX();
    const auto w = (float) width;
    const auto h = (float) labelHeight;
    const auto y = (float) top;
    const auto raisedY = selected == 1 ? y - 3.0f : y;

    if (selected == 1)
    {
        // The highlights turn with x, as wheels rolling along the ruler.
        const auto spin = juce::Point<float> (2.0f + 2.0f * std::cos (x / 3.0f), 2.0f + 2.0f * std::sin (x / 3.0f));

        // With a width of 100 the wheels start at 12, 20, 80 and 88. They use y rather than
        // raisedY, so they stay put while the body rises by 3 and show 3 pixels below it. Dividing
        // x by 3, the wheel's radius, gives one turn per 18.8 pixels, which is the wheel's
        // circumference.
        for (const auto wheelX : { x + 12.0f, x + 20.0f, x + w - 20.0f, x + w - 12.0f })
        {
            g.setColour (juce::Colour (0xff443e0a));
            g.fillEllipse (wheelX, y + 6.0f, 6.0f, 6.0f);
            g.setColour (juce::Colour (0x99ffffff));
            g.fillEllipse (wheelX + spin.x, y + 6.0f + spin.y, 2.0f, 2.0f);
        }
    }

    auto body = fillColour;
    if (selected == 0 && state == 1)
        body = body.withBrightness (0.6f);
    // Comes after the hover shade on purpose: a label without a hit point is half transparent
    // whatever the pointer does.
    if (! hitPoint)
        body = fillColour.withAlpha ((juce::uint8) 0x80);

    const juce::Rectangle<float> area (x, raisedY, w, h);
    g.setColour (body);
    gui::fillRoundedRectangle (g, area, 3.0f, false, true, false, true);

    if (hitPoint)
    {
        g.setColour (textColour);
        gui::setFont (g, 0);
        g.drawText (hitPoint->getLabel(),
                    juce::Rectangle<float> (x + 4.0f, raisedY + 4.0f, std::max (w - 8.0f, 0.0f), std::max (h - 8.0f, 0.0f)),
                    juce::Justification::centredLeft, true);
    }

    g.setColour (outlineColour);
    gui::drawRoundedRectangle (g, area, 3.0f, 1.0f, false, true, false, true);
}

void HitPointLabel::showHitPointForm()
{
    if (! hitPoint)
        return;

    // An earlier form must go first, so that a label never has two on the screen.
    destroyForm();
    form = std::make_unique<HitPointForm> (hitPoint);

    auto& desktop = gui::getDesktopAccess();
    // Once on the desktop the form has no parent, so the bounds set below are screen coordinates.
    // Its top lands 48 pixels below the port's screen origin: 28 for the label and 20 for the
    // offset.
    desktop.addToDesktop (*form, juce::ComponentPeer::windowHasDropShadow);
    form->setAlwaysOnTop (true);
    form->setBounds (port->getScreenX() + (int) getX(), port->getScreenY() + (int) getY() + formOffsetY,
                     HitPointForm::preferredWidth, HitPointForm::preferredHeight);
    form->setVisible (true);
    form->toFront (true);

    // Only a form on the screen can take the focus (not one on a test's desktop).
    if (form->isShowing())
        form->getEditor().grabKeyboardFocus();

    // Both callbacks run inside one of the form's own methods, hence the true: deleting the form
    // there would destroy it while its code is still running.
    form->onDismiss = [this]
    { destroyForm (true); };
    form->onClose = [this]
    {
        selected = 0;
        destroyForm (true);
        repaint();
    };
}

void HitPointLabel::destroyForm (bool fromFormCallback)
{
    if (form == nullptr)
        return;

    // Releasing first makes getForm() return null from here on, even while the hidden form waits
    // for deletion. The pointer is shared because callAsync stores its function in a
    // std::function, which needs a copyable capture.
    std::shared_ptr<HitPointForm> closing (form.release());
    closing->close();

    // The captured copy keeps the form alive until the message runs. Without it, the form is
    // deleted when this method returns.
    if (fromFormCallback)
        juce::MessageManager::callAsync ([closing]() mutable
                                         { closing.reset(); });
}

void HitPointLabel::repaintCanvas()
{
    if (getCanvas)
        if (auto* canvas = getCanvas())
            canvas->repaint();
}

//==============================================================================
HitPointLabelsContainer::HitPointLabelsContainer (juce::ValueTree list, timePort::ITimePort& port,
                                                  timePort::TimeObject& root, juce::Component& canvas)
    : hitPointList (std::move (list))
    , labelPort (port)
    , labelRoot (root)
    , labelCanvas (canvas)
{
    hitPointList.addListener (this);
}

HitPointLabelsContainer::~HitPointLabelsContainer()
{
    hitPointList.removeListener (this);
}

void HitPointLabelsContainer::addHitPointAt (const model::Poser& position)
{
    products::ActionAddHitPoint action;

    model::HitPoint hitPoint { juce::ValueTree (ids::HITPOINT) };
    hitPoint.setBarId (position.barId);
    hitPoint.setPos (position.pos);
    hitPoint.setLabel (newHitPointLabel);
    // Appending fires valueTreeChildAdded, which creates the label, so no label is made here. No
    // id is set in this method; until the hit point has one, its label refuses drags and its form
    // sends no edits.
    model::appendHitPoint (hitPointList, hitPoint.getTree());

    action.setHitPoint (hitPoint);
    action.perform();
}

HitPointLabel& HitPointLabelsContainer::addHitPointLabel (std::optional<model::HitPoint> hitPoint)
{
    // Labels are held by pointer so that their addresses survive growth of the vector; the root,
    // the callbacks and the returned reference rely on that.
    auto& label = *labels.emplace_back (std::make_unique<HitPointLabel> (&labelPort));
    label.hitPoint = std::move (hitPoint);
    label.onClick = [this] (HitPointLabel& clicked)
    { selectLabel (clicked); };
    label.getCanvas = [this]
    { return &labelCanvas; };
    labelRoot.addChild (&label);
    return label;
}

void HitPointLabelsContainer::syncLabels()
{
    // Adds without clearing, so call it while the container is empty; a second call would give
    // every hit point another label.
    for (const auto& child : hitPointList)
        addHitPointLabel (model::HitPoint (child));
}

void HitPointLabelsContainer::removeHitPointLabel (const juce::ValueTree& hitPointTree)
{
    // ValueTree's == compares the shared underlying object and not the contents, so two hit points
    // with equal properties are still told apart.
    const auto found = std::find_if (labels.begin(), labels.end(), [&hitPointTree] (const auto& label)
                                     { return label->hitPoint && label->hitPoint->getTree() == hitPointTree; });

    if (found == labels.end())
        return;

    // The root holds a plain pointer, so it must let go before erase deletes the label, whose
    // destructor takes its form away too.
    labelRoot.removeChild (found->get());
    labels.erase (found);
}

void HitPointLabelsContainer::selectLabel (HitPointLabel& label)
{
    // Clears every label, the clicked one included, before selecting, which keeps the selection to
    // one label and one form.
    for (auto& each : labels)
    {
        each->selected = 0;
        each->destroyForm();
        each->repaint();
    }

    label.selected = 1;
    label.showHitPointForm();
    label.repaint();
}

void HitPointLabelsContainer::paintLabels (juce::Graphics& g)
{
    for (auto& label : labels)
        label->paint (g);
}

HitPointLabel* HitPointLabelsContainer::findLabelById (int hitPointId) const
{
    // Hit points without an id are skipped, so they can never match a requested number.
    for (auto& label : labels)
        if (label->hitPoint && label->hitPoint->hasId() && label->hitPoint->getId() == hitPointId)
            return label.get();

    return nullptr;
}

void HitPointLabelsContainer::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&)
{
    // Labels read position and text from the tree when they paint, so a redraw is enough.
    if (tree.hasType (ids::HITPOINT))
        labelCanvas.repaint();
}

void HitPointLabelsContainer::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree& child)
{
    // The listener also hears changes deeper in the tree, so other child types are passed over.
    if (! child.hasType (ids::HITPOINT))
        return;

    addHitPointLabel (model::HitPoint (child));
    labelCanvas.repaint();
}

void HitPointLabelsContainer::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree& child, int)
{
    if (! child.hasType (ids::HITPOINT))
        return;

    removeHitPointLabel (child);
    labelCanvas.repaint();
}

} // namespace tracker::ruler
