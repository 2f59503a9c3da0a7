#include "tracker/tools/RollTools.h"

#include "gui/Cursors.h"
#include "gui/Drawing.h"
#include "model/Identifiers.h"
#include "model/Note.h"
#include "tracker/roll/RollGrid.h"
#include "tracker/timePort/TimePort.h"
#include "tracker/tracks/TrackCon.h"

#include <algorithm>

namespace
{
const juce::String snapTicksKey { "snapTicks" };

// An SVG drawn once into an image of the given size.
juce::Image drawSvgIcon (const char* svg, int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    const auto xml = juce::parseXML (juce::String (svg));
    if (xml == nullptr)
        return image;

    // The view box is the image: drawn at its own coordinates, the margins stay.
    if (auto drawable = juce::Drawable::createFromSVG (*xml))
    {
        juce::Graphics g (image);
        drawable->draw (g, 1.0f);
    }

    return image;
}

juce::Image pointerIcon()
{
    return gui::cachedPicture ("Tracker/pointerTool", []
                               { return drawSvgIcon (R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 30 31">
<path d="M9 4 L9 25 L14 20.5 L17.6 28.5 L21 27 L17.4 19.2 L24 19.2 Z" fill="#000000" stroke="#d9d9d9" stroke-width="1" stroke-linejoin="round"/>
</svg>)svg",
                                                     30, 31); });
}

juce::Image ghostIcon()
{
    return gui::cachedPicture ("Tracker/phantomTool", []
                               { return drawSvgIcon (R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 30 30">
<path d="M15 4 C9.5 4 7 8 7 13 L7 25 L10 22.5 L12.5 25 L15 22.5 L17.5 25 L20 22.5 L23 25 L23 13 C23 8 20.5 4 15 4 Z" fill="#ffffff"/>
<circle cx="12" cy="13" r="1.8" fill="#005d28"/>
<circle cx="18" cy="13" r="1.8" fill="#005d28"/>
</svg>)svg",
                                                     30, 30); });
}

tracker::timePort::GridSpec makeGridSpec (juce::ValueTree snapProps)
{
    tracker::timePort::GridSpec spec;
    spec.colour = 0x66666600;
    spec.alpha = 255;
    spec.snapProps = std::move (snapProps);
    spec.extra = 0;
    return spec;
}

void loadSnapTicks (const model::UiStateKeeper::ValueMap& values, juce::ValueTree snapProps)
{
    if (const auto ticks = model::UiStateKeeper::readInt (values, snapTicksKey))
        snapProps.setProperty (ids::snapTicks, *ticks, nullptr);
}

void saveSnapTicks (model::UiStateKeeper::ValueMap& values, const juce::ValueTree& snapProps)
{
    model::UiStateKeeper::writeInt (values, snapTicksKey, tracker::ruler::SnapProps (snapProps).getSnapTicks());
}
} // namespace

juce::ValueTree getSnapPropsTree (juce::ValueTree toolState)
{
    return toolState.getOrCreateChildWithName (ids::SNAPPROPS, nullptr);
}

//==============================================================================
EditNoteTool1::EditNoteTool1 (DocPane& docPaneToUse)
    : docPane (docPaneToUse)
{
}

void EditNoteTool1::setTarget (const NoteHit& hit)
{
    target = hit;
}

//==============================================================================
LassoTool::LassoTool (DocPane& docPaneToUse)
    : docPane (docPaneToUse)
{
}

LassoTool::~LassoTool()
{
    if (isActive())
        docPane.paintOver = nullptr;
}

void LassoTool::onActivate()
{
    for (auto* pane : docPane.getTrackPanes())
    {
        if (auto* cursors = gui::Cursors::getInstance())
            cursors->setCursor (pane, cursorId);
        listenTo (*pane);
    }

    docPane.paintOver = [this] (juce::Graphics& g)
    { paintOverlay (g); };
}

void LassoTool::onDeactivate()
{
    for (auto* pane : docPane.getTrackPanes())
    {
        pane->setMouseCursor (juce::MouseCursor::NormalCursor);
        stopListeningTo (*pane);
    }

    pressed = false;
    drawing = false;
    docPane.paintOver = nullptr;
    docPane.repaint();
}

juce::Point<int> LassoTool::mouseOnDocPane (const juce::MouseEvent& event) const
{
    return event.getEventRelativeTo (&docPane).getPosition();
}

void LassoTool::mouseDown (const juce::MouseEvent& event)
{
    const auto mouse = mouseOnDocPane (event);
    startX = mouse.x;
    startY = mouse.y;
    rect = { (float) startX, (float) startY, 0.0f, 0.0f };
    drawing = true;
    pressed = true;
    additive = event.mods.isShiftDown();
}

void LassoTool::mouseDrag (const juce::MouseEvent& event)
{
    if (! pressed)
        return;

    const auto mouse = mouseOnDocPane (event);
    rect = { (float) juce::jmin (startX, mouse.x), (float) juce::jmin (startY, mouse.y),
             (float) std::abs (mouse.x - startX), (float) std::abs (mouse.y - startY) };
    selectWith (rect);
    repaintChanges();
}

void LassoTool::mouseUp (const juce::MouseEvent&)
{
    if (! pressed)
        return;

    pressed = false;
    drawing = false;
    repaintChanges();
}

void LassoTool::repaintChanges()
{
    // The lasso's corners are whole pixels: its outline and fill stay inside rect. Inside both
    // the old and the new rectangle, away from their outlines, nothing changed but the notes.
    const auto now = drawing ? rect.getSmallestIntegerContainer() : juce::Rectangle<int>();
    juce::RectangleList<int> strips;
    strips.addWithoutMerging (paintedRect);
    strips.addWithoutMerging (now);
    strips.subtract (paintedRect.getIntersection (now).reduced (1));

    // A note changes where a strip meets it, and repaints whole: each strip grows to hold the
    // notes it meets. Notes no strip meets (selected before the gesture) go together. A few
    // rectangles, however many notes changed.
    std::vector<juce::Rectangle<int>> areas (strips.begin(), strips.end());
    juce::Rectangle<int> elsewhere;

    for (const auto& note : changedNotes)
    {
        const auto area = std::find_if (areas.begin(), areas.end(), [&] (const auto& a)
                                        { return a.intersects (note); });

        if (area != areas.end())
            *area = area->getUnion (note);
        else
            elsewhere = elsewhere.isEmpty() ? note : elsewhere.getUnion (note);
    }

    paintedRect = now;
    changedNotes.clear();

    for (const auto& area : areas)
        docPane.repaint (area);

    if (! elsewhere.isEmpty())
        docPane.repaint (elsewhere);
}

void LassoTool::paintOverlay (juce::Graphics& g)
{
    if (! drawing)
        return;

    // On whole pixels (the lasso's always are) as g.drawRect (rect, 1.0f) and g.fillRect (rect)
    // draw it, without the edge tables those build for float rectangles.
    const auto whole = rect.toNearestInt();
    const auto onWholePixels = whole.toFloat() == rect;
    g.setColour (juce::Colour (outlineColour));
    if (onWholePixels)
        g.drawRect (whole, 1);
    else
        g.drawRect (rect, 1.0f);

    g.setColour (juce::Colour (fillColour));
    if (onWholePixels)
        g.fillRect (whole);
    else
        g.fillRect (rect);
}

void LassoTool::selectWith (juce::Rectangle<float> r)
{
    for (auto* pane : docPane.getTrackPanes())
    {
        auto* samePane = docPane.findTrackPane (pane->getTrack());
        if (samePane == nullptr)
            continue;

        const auto b = samePane->getBounds().toFloat();
        const auto left = juce::jmax (b.getX(), r.getX());
        const auto right = juce::jmin (b.getRight(), r.getRight());
        const auto top = juce::jmax (b.getY(), r.getY());
        const auto bottom = juce::jmin (b.getBottom(), r.getBottom());
        const auto clipped = (right - left < 0.0f || bottom - top < 0.0f)
                                 ? juce::Rectangle<float>()
                                 : juce::Rectangle<float> (left, top - b.getY(), right - left, bottom - top);

        auto& grid = pane->getRollPort().getGrid();

        for (const auto& noteObject : grid.getNoteObjects())
        {
            const auto n = noteObject->getBounds();
            const auto overlaps = clipped.getWidth() > 0.0f && clipped.getHeight() > 0.0f && n.getWidth() > 0.0f
                                  && n.getHeight() > 0.0f && clipped.getRight() > n.getX() && clipped.getBottom() > n.getY()
                                  && clipped.getX() < n.getRight() && clipped.getY() < n.getBottom();

            model::Note note (noteObject->getNote());
            const auto changes = overlaps ? ! note.getSelected() : (! additive && note.getSelected());

            if (! changes)
                continue;

            note.setSelected (overlaps);

            // With its selection frame, which reaches a pixel beyond the note.
            const auto onDocPane = docPane.getLocalArea (&grid, n).getSmallestIntegerContainer().expanded (2);
            changedNotes.push_back (onDocPane);
        }
    }
}

//==============================================================================
PointerTool1::PointerTool1 (DocPane& docPaneToUse)
    : RollNoteSeekerTool (docPaneToUse)
    , model::UiStateKeeper ("pointerTool")
    , gridSpec (makeGridSpec (getSnapPropsTree (getState())))
    , panel (gridSpec.snapProps)
    , lassoTool (docPaneToUse)
    , editNoteTool (docPaneToUse)
    , eraserTool (docPaneToUse)
{
    setIcon (pointerIcon());
    setColour (juce::Colour (toolColour));
    panel.setColour (juce::Colour (toolColour));
    gridSpec.snapProps.setProperty (ids::gridColor, "ffff0000", nullptr);
    restore();
}

PointerTool1::~PointerTool1()
{
    keep();
}

void PointerTool1::loadUiState (ValueMap& values)
{
    loadSnapTicks (values, gridSpec.snapProps);
}

void PointerTool1::saveUiState (ValueMap& values)
{
    saveSnapTicks (values, gridSpec.snapProps);
}

void PointerTool1::onActivate()
{
    listenToTrackPanes();
    docPane.getTimePort().setGrid (gridSpec);
}

void PointerTool1::onDeactivate()
{
    stopListeningToTrackPanes();
}

void PointerTool1::route (const juce::MouseEvent& event)
{
    const auto hit = seekNote (event);

    if (hit.note != nullptr)
    {
        setActiveChild (editNoteTool);
        editNoteTool.setTarget (hit);
    }
    else
    {
        setActiveChild (lassoTool);
    }
}

void PointerTool1::mouseMove (const juce::MouseEvent& event)
{
    if (! isActiveChild (eraserTool))
        route (event);
}

void PointerTool1::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        setActiveChild (eraserTool);
}

void PointerTool1::mouseUp (const juce::MouseEvent& event)
{
    route (event);
}

//==============================================================================
PhantomTool::PhantomTool (DocPane& docPaneToUse)
    : RollNoteSeekerTool (docPaneToUse)
    , model::UiStateKeeper ("phantomTool")
    , gridSpec (makeGridSpec (getSnapPropsTree (getState())))
    , panel (gridSpec.snapProps)
    , addPhantomNoteTool (docPaneToUse)
    , eraserTool (docPaneToUse)
{
    setIcon (ghostIcon());
    setColour (juce::Colour (toolColour));
    panel.setColour (juce::Colour (toolColour));
    gridSpec.snapProps.setProperty (ids::gridColor, "ff167c13", nullptr);
    restore();
}

PhantomTool::~PhantomTool()
{
    keep();
}

void PhantomTool::loadUiState (ValueMap& values)
{
    loadSnapTicks (values, gridSpec.snapProps);
}

void PhantomTool::saveUiState (ValueMap& values)
{
    saveSnapTicks (values, gridSpec.snapProps);
}

void PhantomTool::onActivate()
{
    listenToTrackPanes();
    docPane.getTimePort().setGrid (gridSpec);
    setActiveChild (addPhantomNoteTool);
}

void PhantomTool::onDeactivate()
{
    stopListeningToTrackPanes();
}

//==============================================================================
ExpanderTool::ExpanderTool (DocPane& docPaneToUse)
    : docPane (docPaneToUse)
{
}

//==============================================================================
namespace tracker::tools
{

RollTool::RollTool (DocPane& docPaneToUse)
    : pointerTool (docPaneToUse)
    , phantomTool (docPaneToUse)
    , docPane (docPaneToUse)
{
}

void RollTool::onActivate()
{
    if (auto* last = getLastChild())
        setActiveChild (*last);
}

void RollTool::onDeactivate()
{
    for (auto* pane : docPane.getTrackPanes())
        stopListeningTo (*pane);
}

} // namespace tracker::tools

//==============================================================================
DocPaneTool::DocPaneTool (DocPane& docPaneToUse)
    : rollTool (docPaneToUse)
    , docPane (docPaneToUse)
    , expanderTool (docPaneToUse)
{
}

void DocPaneTool::onActivate()
{
    listenTo (docPane);
}

void DocPaneTool::onDeactivate()
{
    stopListeningTo (docPane);
}

void DocPaneTool::route (const juce::MouseEvent& event)
{
    const auto x = event.getEventRelativeTo (&docPane).position.x;
    auto& port = docPane.getTimePort();
    const auto regionStart = port.getRegionStartX();
    const auto regionEnd = port.getRegionEndX();
    const auto scoreStart = port.getScoreStartX();
    const auto scoreEnd = port.getScoreEndX();

    if (regionEnd > 0.0f && regionEnd < x && x < scoreEnd)
    {
        expanderTool.setDirection (HorizontalDirection::right);
        setActiveChild (expanderTool);
    }
    else if (regionStart > 0.0f && scoreStart < (float) docPane.getWidth() && scoreStart < x && x < regionStart)
    {
        expanderTool.setDirection (HorizontalDirection::left);
        setActiveChild (expanderTool);
    }
    else
    {
        setActiveChild (rollTool);
    }
}
