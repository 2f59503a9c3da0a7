/*
 * Turns what the user does in a hit point's edit window into edit and delete actions. The buttons
 * and the Return key lead to those actions or to the owner's onClose, while a press elsewhere
 * arrives through a global mouse listener and leads to onDismiss. The form never deletes itself:
 * its owner reacts to the callbacks. It reads the hit point through a reference to the label's own
 * optional, so the label's member must outlive the form.
 */
#include "tracker/ruler/HitPointForm.h"

#include "gui/DesktopAccess.h"
#include "gui/Drawing.h"
#include "gui/Fonts.h"
#include "products/Actions.h"

#include <algorithm>

namespace tracker::ruler
{
namespace
{
// Keeps ";" and line breaks out of a label, whether typed or pasted.
class LabelInputFilter final : public juce::TextEditor::InputFilter
{
public:
    juce::String filterNewText (juce::TextEditor&, const juce::String& newInput) override
    {
        return model::cleanHitPointLabel (newInput);
    }
};
} // namespace

HitPointForm::HitPointForm (const std::optional<model::HitPoint>& labelHitPoint)
    : hitPoint (labelHitPoint)
{
    setSize (preferredWidth, preferredHeight);

    editor.setMultiLine (false);
    // The second argument hands the filter to the editor, which then deletes it.
    editor.setInputFilter (new LabelInputFilter(), true);
    editor.onReturnKey = [this]
    { save(); };
    addAndMakeVisible (editor);

    saveButton.onClick = [this]
    { save(); };
    addAndMakeVisible (saveButton);

    cancelButton.onClick = [this]
    {
        if (onClose)
            onClose();
    };
    addAndMakeVisible (cancelButton);

    if (hitPoint)
    {
        deleteButton.onClick = [this]
        { deleteHitPoint(); };
        addAndMakeVisible (deleteButton);
    }

    updateFromHitPoint();

    // Presses outside the form never reach it as a component, so it listens on the whole desktop.
    // The flag lets close() unregister exactly once, however often it runs.
    gui::getDesktopAccess().addGlobalMouseListener (this);
    listening = true;
}

HitPointForm::~HitPointForm()
{
    // Unregisters the global listener before the members go; after an earlier close() this changes
    // nothing more.
    close();

    auto& desktop = gui::getDesktopAccess();
    if (desktop.isOnDesktop (*this))
        desktop.removeFromDesktop (*this);
}

void HitPointForm::updateFromHitPoint()
{
    if (hitPoint)
    {
        saveButton.setButtonText ("Save");
        editor.setText (hitPoint->getLabel(), true);
        editor.selectAll();
        deleteButton.setVisible (true);
    }
    else
    {
        saveButton.setButtonText ("Add");
        editor.setText ({}, true);
        deleteButton.setVisible (false);
    }
}

bool HitPointForm::canSendEdits() const
{
    return ! closed && hitPoint && hitPoint->hasId();
}

void HitPointForm::save()
{
    // Return reaches this point as well as the button, so the check belongs here and not in the
    // button's state.
    if (! canSendEdits())
        return;

    // A copy of the wrapper still changes the hit point's own tree.
    auto edited = *hitPoint;
    products::ActionEditHitPoint action;
    action.setHitPoint (edited);
    // The input filter sees just the piece being inserted, so the whole text is cleaned once more
    // here.
    edited.setLabel (model::cleanHitPointLabel (editor.getText()));
    action.perform();
}

void HitPointForm::deleteHitPoint()
{
    if (! canSendEdits())
        return;

    products::ActionDeleteHitPoint action;
    action.setHitPoint (*hitPoint);
    action.perform();
}

void HitPointForm::close()
{
    closed = true;
    onClose = nullptr;
    onDismiss = nullptr;

    if (listening)
    {
        gui::getDesktopAccess().removeGlobalMouseListener (this);
        listening = false;
    }

    setVisible (false);
}

juce::String HitPointForm::getTitle() const
{
    return hitPoint ? "Edit hit point" : "New hit point";
}

void HitPointForm::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // At the preferred 200 by 100, Save starts at x 140, Cancel at 80 and Delete at 10, all at y
    // 70.
    editor.setBounds (10, 40, w - 20, 20);
    saveButton.setBounds (w - 60, h - 30, 50, 20);
    cancelButton.setBounds (w - 120, h - 30, 50, 20);
    deleteButton.setBounds (10, h - 30, 50, 20);
}

void HitPointForm::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();

    g.setColour (juce::Colour (0xff666666));
    gui::fillRoundedRectangle (g, area, 2.0f, true, true, true, true);
    g.setColour (juce::Colour (0xff000000));
    gui::drawRoundedRectangle (g, area, 2.0f, 1.0f, true, true, true, true);

    g.setColour (juce::Colours::white);
    gui::setFont (g, 7);
    g.drawText (getTitle(), juce::Rectangle<int> (4, 4, std::max (getWidth() - 8, 0), 20),
                juce::Justification::centredLeft, true);
}

void HitPointForm::mouseDown (const juce::MouseEvent& event)
{
    // The global listener also reports presses on the form's own children. Walking up the parents
    // finds the form from the editor or a button, so those presses do not dismiss it.
    for (auto* c = event.originalComponent; c != nullptr; c = c->getParentComponent())
        if (c == this)
            return;

    if (isVisible() && onDismiss)
        onDismiss();
}

} // namespace tracker::ruler
