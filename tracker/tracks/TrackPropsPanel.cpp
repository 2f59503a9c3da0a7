#include "tracker/tracks/TrackPropsPanel.h"

#include "gui/Drawing.h"
#include "gui/Fonts.h"
#include "model/Identifiers.h"
#include "products/Actions.h"

namespace
{
constexpr int editorFontStyle = 14;

// The editors hold one line: a line break in a name from the host shows as a space.
juce::String asOneLine (const juce::String& text)
{
    return text.replaceCharacters ("\r\n", "  ");
}

// The names go to the host as "name:value" pairs joined by "|", one message a line, with no
// escaping: "|" and line breaks are refused as they are typed or pasted.
class TrackNameFilter final : public juce::TextEditor::InputFilter
{
public:
    juce::String filterNewText (juce::TextEditor&, const juce::String& newInput) override
    {
        return newInput.removeCharacters ("|\r\n");
    }
};
} // namespace

TrackPropsPanel::TrackPropsPanel (model::Track trackToEdit)
    : track (std::move (trackToEdit))
    , tree (track.getTree())
{
    for (auto* editor : { &nameEditor, &shortNameEditor })
    {
        editor->setFont (gui::getFont (editorFontStyle));
        editor->setInputFilter (new TrackNameFilter(), true);
        editor->onReturnKey = [this]
        { applyEdits(); };
        addAndMakeVisible (*editor);
    }

    // The editors must hold the current names before the panel is first shown: closing it
    // applies whatever they hold.
    refreshFromTrack();
    tree.addListener (this);
}

TrackPropsPanel::~TrackPropsPanel()
{
    tree.removeListener (this);
}

void TrackPropsPanel::applyEdits()
{
    products::ActionSetTrackProps action (track);
    action.begin();
    action.setName (nameEditor.getText());
    action.setShortName (shortNameEditor.getText());
    action.perform();

    if (onDone)
        onDone();
}

void TrackPropsPanel::refreshFromTrack()
{
    nameEditor.setText (asOneLine (track.getName()), false);
    shortNameEditor.setText (asOneLine (track.getShortName()), false);
    repaint();
}

void TrackPropsPanel::resized()
{
    nameEditor.setBounds (8, 4, getWidth() - 20, 20);
    shortNameEditor.setBounds (10, 50, getWidth() - 20, 20);
}

void TrackPropsPanel::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff666666));
    gui::fillRoundedRectangle (g, getLocalBounds().toFloat(), 3.0f, false, false, true, true);

    g.setColour (juce::Colours::white);
    g.drawText ("Short Name:", juce::Rectangle<int> (10, 30, getWidth() - 20, 20), juce::Justification::centredLeft, false);
}

void TrackPropsPanel::valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property)
{
    if (changed == tree && (property == ids::name || property == ids::shortName))
        refreshFromTrack();
}
