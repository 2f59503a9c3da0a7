/*
 * Builds Splitwave's panel on two shared trees: the export options and the score state with its
 * stems. Clicks either write to a tree or go out through the on... callbacks; the panel itself
 * neither adds, removes nor exports stems. Changes come back through the ValueTree listener, which
 * recounts the ticked stems, sets the toggle-all box and repaints. The box therefore follows the
 * stems whoever changed them. The constructor attaches the listener and the drawer, and the
 * destructor must detach both.
 */
#include "tools/splitwave/SpwGadget.h"

#include "gui/Fonts.h"
#include "gui/PathDisplay.h"
#include "platform/DesktopOpen.h"

namespace
{
const juce::Colour panelText { 0xff333333 };
const juce::Colour panelAccent { 0xfffde15a };
const juce::Colour panelShade { 0xfff69220 };
constexpr int drawerWidth = 200;
} // namespace

// Both states are handles on shared tree nodes, so the copies given to the base, the list and the
// options panel all edit the same data. Members are initialised in the order of their declaration,
// which puts each std::move after the last copy taken from its parameter.
SpwGadget::SpwGadget (SpwState optionsToShow, SpwScoreState scoreStateToShow)
    : products::Gadget2 (optionsToShow.asGadgetState())
    , stemList (scoreStateToShow)
    , scoreState (std::move (scoreStateToShow))
    , options (optionsToShow)
    , optionsPanel (std::move (optionsToShow))
{
    toggleAllBox.setState (ui::CheckBox::empty);
    toggleAllBox.setColour (juce::Colour (0xff111111));

    setBodyWidth (bodyWidth);
    setShowHead (true);
    setHeadColour (juce::Colour (0xff29a9e1));
    setDrawer (&optionsPanel, 1, drawerWidth);
    setColours (panelAccent, panelShade);
    setLabelColour (panelText);

    stemList.onRemove = [this] (int stemId)
    {
        // The callback is looked up at the click, so the owner may assign it after construction;
        // while it is empty the click does nothing. Add and export work the same way.
        if (onRemoveStem)
            onRemoveStem (stemId);
    };
    addAndMakeVisible (stemList);

    selectFolderButton.setText ("Select Folder");
    selectFolderButton.onClick = [this]
    { selectFolder(); };
    showButton.setText ("Show");
    showButton.onClick = [this]
    { showExportFolder(); };
    addButton.setText ("Add");
    addButton.onClick = [this]
    {
        if (onAddFromSelection)
            onAddFromSelection();
    };
    exportButton.onClick = [this]
    {
        if (onExport)
            onExport();
    };
    exportButton.setGradient (juce::ColourGradient (panelAccent, 0.0f, 0.0f, panelShade, static_cast<float> (getWidth()), 0.0f, false));
    optionsButton.setText ("Options >");
    optionsButton.onClick = [this]
    { toggleDrawer(); };
    for (auto* component : std::initializer_list<juce::Component*> { &selectFolderButton, &showButton, &addButton, &exportButton, &optionsButton })
        addAndMakeVisible (component);

    updateToggleAllState();
    repaint();

    // JUCE ties a listener to the ValueTree object, not to the shared node, so it must be added to
    // and removed from the member that getTree() refers to. Changes in the stems below the root
    // are reported here too.
    scoreState.getTree().addListener (this);
    addAndMakeVisible (toggleAllBox);
    toggleAllBox.onClick = [this] (int requestedState)
    { toggleAll (requestedState); };

    resized();
}

SpwGadget::~SpwGadget()
{
    scoreState.getTree().removeListener (this);
    // The base outlives this class's members, so it must let go of optionsPanel before that member
    // is destroyed.
    setDrawer (nullptr, 1, drawerWidth);
}

void SpwGadget::selectFolder()
{
    folderChooser = gui::makeFolderChooser();
    const auto current = scoreState.getExportFolder();
    // juce::File expects an absolute path; an unset or relative folder starts the dialog without
    // one.
    const auto start = juce::File::isAbsolutePath (current) ? juce::File (current) : juce::File();
    folderChooser->chooseFolder ("Select output folder...", start,
                                 [state = scoreState] (const juce::File& chosen) mutable
                                 {
                                     // An empty or non-existent choice leaves the stored folder as
                                     // it was.
                                     if (chosen != juce::File() && chosen.exists())
                                         state.setExportFolder (chosen.getFullPathName());
                                 });
}

void SpwGadget::showExportFolder()
{
    const auto folder = scoreState.getExportFolder();
    // The path is tested as text before a juce::File is made from it; an unset, relative or
    // vanished folder makes the button do nothing.
    if (folder.isNotEmpty() && juce::File::isAbsolutePath (folder) && juce::File (folder).isDirectory())
        platform::openInDesktop (juce::File (folder));
}

void SpwGadget::toggleAll (int boxState)
{
    // Each tick that changes comes back through the listener and updates the box. Ticking three
    // cleared stems takes it through partly, partly and ticked.
    for (const auto& child : scoreState.getStemList())
        if (child.hasType (spw::ids::STEM))
            SpwScoreState::Stem (child).setSelected (boxState == ui::CheckBox::ticked);
}

void SpwGadget::updateToggleAllState()
{
    auto stems = 0;
    auto selected = 0;
    // Looks the list up directly because getStemList() would append a missing one, and a mere
    // refresh must not change the tree. A missing list counts as no stems.
    for (const auto& child : scoreState.getTree().getChildWithName (spw::ids::STEM_LIST))
    {
        if (! child.hasType (spw::ids::STEM))
            continue;
        ++stems;
        selected += SpwScoreState::Stem (child).isSelected() ? 1 : 0;
    }

    // Without the test for stems, an empty list would show a tick, as 0 equals 0. With three
    // stems, 3 selected give ticked, 1 or 2 partly ticked, 0 empty.
    if (stems > 0 && selected == stems)
        toggleAllBox.setState (ui::CheckBox::ticked);
    else if (selected > 0)
        toggleAllBox.setState (ui::CheckBox::partlyTicked);
    else
        toggleAllBox.setState (ui::CheckBox::empty);
    repaint();
}

juce::Rectangle<int> SpwGadget::getAddLabelArea() const
{
    const auto content = getContentArea();
    return juce::Rectangle<float> (content.getX() + 10.0f, content.getY() + 15.0f, 60.0f, 40.0f).toNearestInt();
}

juce::Rectangle<int> SpwGadget::getToggleAllLabelArea() const
{
    // Follows the list's bounds, so it holds only after layoutBody(). With the list 280 wide, the
    // label ends at 200 and the box starts at 204, a gap of 4.
    return { stemList.getX() + 140, stemList.getBottom() + 10, 60, 12 };
}

juce::Rectangle<int> SpwGadget::getFolderLabelArea() const
{
    const auto headBounds = getHeadBounds();
    return { headBounds.getX() + 25, headBounds.getY() + 15, 400, 20 };
}

juce::Rectangle<int> SpwGadget::getFolderArea() const
{
    const auto headBounds = getHeadBounds();
    return { headBounds.getX() + 25, headBounds.getY() + 35, 400, 20 };
}

void SpwGadget::paintHead (juce::Graphics& g)
{
    g.setColour (panelText);
    paintTitle (g, "SPLITWAVE");
    gui::setFont (g, 26);
    g.drawFittedText ("ADD FROM SELECTION", getAddLabelArea(), juce::Justification::centred, 2, 1.0f);
    g.drawText ("TOGGLE ALL", getToggleAllLabelArea(), juce::Justification::centredRight, false);
    g.drawText ("EXPORT FOLDER", getFolderLabelArea(), juce::Justification::centredLeft, false);
    g.setFont (gui::getFont (0));
    g.drawText (gui::shortenPathForDisplay (scoreState.getExportFolder()), getFolderArea(), juce::Justification::centredLeft, true);
}

// The order matters: showButton is placed from selectFolderButton, and toggleAllBox from stemList.
void SpwGadget::layoutBody()
{
    const auto content = getContentArea();
    const auto headBounds = getHeadBounds().toFloat();
    // Drops the fraction instead of rounding, unlike toNearestInt() in getAddLabelArea().
    const auto cut = [] (float x, float y, float w, float h)
    { return juce::Rectangle<int> (static_cast<int> (x), static_cast<int> (y), static_cast<int> (w), static_cast<int> (h)); };

    stemList.setBounds (cut (content.getX() + 100.0f, content.getY() + 20.0f, 280.0f, content.getHeight() - 40.0f));
    exportButton.setBounds (cut (content.getRight() - 160.0f, content.getY() + 40.0f, 200.0f, 200.0f));
    addButton.setBounds (cut (content.getX() + 10.0f, content.getY() + 60.0f, 60.0f, 80.0f));
    // In a head at x 0, 600 wide and 60 high, "Select Folder" starts at x 405 and y 10, and "Show"
    // follows at 485. The max calls keep a head smaller than its margins from giving negative
    // sizes.
    const auto folderButtonX = headBounds.getX() + 5.0f + std::max (headBounds.getWidth() - 10.0f, 0.0f) - 190.0f;
    const auto folderButtonY = (std::max (headBounds.getHeight() - 10.0f, 0.0f) - 30.0f) / 2.0f;
    selectFolderButton.setBounds (cut (folderButtonX, folderButtonY, 80.0f, 30.0f));
    showButton.setBounds (selectFolderButton.getRight(), selectFolderButton.getY(), 60, 30);
    toggleAllBox.setBounds (stemList.getRight() - 76, stemList.getBottom() + 10, 12, 12);
    optionsButton.setBounds (cut (content.getRight() - 60.0f, content.getBottom() - 20.0f, 60.0f, 20.0f));
}

void SpwGadget::visibilityChanged()
{
    products::Gadget2::visibilityChanged();
    followStems();
}

void SpwGadget::followStems()
{
    updateToggleAllState();
    repaint();
}

void SpwGadget::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // The tree holds more than the panel draws, so other properties are ignored, as is a selected
    // property on a node that is no stem.
    if (property == spw::ids::exportFolder || (property == spw::ids::selected && tree.hasType (spw::ids::STEM)))
        followStems();
}

void SpwGadget::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree& child)
{
    // The empty STEM_LIST that getStemList() appends arrives here as well and is passed over.
    if (child.hasType (spw::ids::STEM))
        followStems();
}

void SpwGadget::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree& child, int)
{
    // JUCE reports a removal after the child has gone, so the recount no longer includes it.
    if (child.hasType (spw::ids::STEM))
        followStems();
}
