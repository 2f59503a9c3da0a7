/*
 * Routes mouse gestures over the tracker's lanes to small tools that edit, erase, select or draw
 * notes, or widen the active region. Parent tools choose the active child from the mouse position,
 * button or modifier keys, and children attach to the panes when activated and detach when
 * deactivated. Note edits are previewed or written to the model during a gesture and sent to the
 * host in one message at its end, which can be a release or a change of tool. The pointer and
 * phantom tools also hand the time port their own snap grid, whose step is kept with the tool's
 * state.
 */
#include "tracker/tools/RollTools.h"

#include "comm/Comm.h"
#include "comm/GuestMessages.h"
#include "gui/Cursors.h"
#include "gui/Drawing.h"
#include "model/Bar.h"
#include "model/Identifiers.h"
#include "model/Note.h"
#include "model/Rounding.h"
#include "model/Track.h"
#include "products/AppBridge.h"
#include "tracker/roll/RollGrid.h"
#include "tracker/timePort/TimePort.h"
#include "tracker/tools/ExpandRegion.h"

#include "tracker/tracks/TrackCon.h"
#include <algorithm>

#include <algorithm>

namespace
{
// Loading and saving share this key, so a stored step is found again only while both use the same
// text.
const juce::String snapTicksKey { "snapTicks" };

// An SVG drawn once into an image of the given size.
juce::Image drawSvgIcon (const char* svg, int width, int height)
{
    // Cleared to transparent at creation, so an SVG that cannot be parsed yields an empty picture
    // of the right size.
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
    // A ValueTree copy refers to the same node, so a step changed in the tool's panel is seen
    // through each copy of this grid too.
    spec.snapProps = std::move (snapProps);
    spec.extra = 0;
    return spec;
}

void loadSnapTicks (const model::UiStateKeeper::ValueMap& values, juce::ValueTree snapProps)
{
    // With no stored step the property keeps the value it has.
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
    // Created on first use inside the tool's state, so the snap settings live with that tool and
    // not with the time port.
    return toolState.getOrCreateChildWithName (ids::SNAPPROPS, nullptr);
}

//==============================================================================
namespace
{
template <typename Function>
void forEachGrid (DocPane& docPane, Function&& function)
{
    for (auto* pane : docPane.getTrackPanes())
        function (pane->getRollPort().getGrid());
}

void sendGuestMessage (comm::guestMessages::GuestMessage& message)
{
    // Without a link to the host the message is dropped.
    if (auto* link = products::getComm())
        link->sendGuestMessage (message);
}

// The snap step the time port applies now: 0 while it does not snap (no grid, no step, or
// Ctrl held, as the port itself decides).
int activeSnapStep (const tracker::timePort::ITimePort& port)
{
    const auto grid = port.getGrid();
    if (! grid.has_value())
        return 0;

    const auto step = tracker::ruler::SnapProps (grid->snapProps).getSnapTicks();
    if (step <= 0 || juce::ModifierKeys::currentModifiers.isCtrlDown())
        return 0;

    return step;
}

// A phantom note whose "phantomIdf" is not three whole numbers is known to the host by the
// place the model holds for it: that place becomes its identity before it is sent.
void keepPhantomIdfReadable (model::Note& note)
{
    juce::StringArray parts;
    parts.addTokens (note.getTree()[ids::phantomIdf].toString(), ",", "");

    // "3,-64,128" passes. An empty text, two parts, a lone minus sign or a part with a blank in it
    // does not, and is replaced.
    const auto readable = parts.size() == 3 && std::all_of (parts.begin(), parts.end(), [] (const juce::String& part)
                                                            {
                                                                const auto digits = part.startsWithChar ('-') ? part.substring (1) : part;
                                                                return digits.isNotEmpty() && digits.containsOnly ("0123456789"); });
    if (! readable)
        note.setPhantomIdf ({ note.getBarId(), note.getPos(), note.getDur() });
}
} // namespace

EditNoteTool1::EditNoteTool1 (DocPane& docPaneToUse)
    : docPane (docPaneToUse)
{
}

void EditNoteTool1::setTarget (const NoteHit& hit)
{
    target = hit;
}

void EditNoteTool1::onActivate()
{
    forEachGrid (docPane, [this] (tracker::roll::RollGrid& grid)
                 { listenTo (grid); });
    showModeCursor();
}

void EditNoteTool1::onDeactivate()
{
    // Switching tools in the middle of a drag keeps the edit instead of losing it. Clearing the
    // flag makes a release that arrives later do nothing, so the edit is not sent twice.
    if (pressed)
    {
        commit();
        pressed = false;
    }

    // The resize arrows belong to this tool: the grids get the plain arrow back.
    forEachGrid (docPane, [this] (tracker::roll::RollGrid& grid)
                 {
                     stopListeningTo (grid);
                     grid.setMouseCursor (juce::MouseCursor::NormalCursor); });
}

void EditNoteTool1::showModeCursor()
{
    forEachGrid (docPane, [this] (tracker::roll::RollGrid& grid)
                 {
                     if (mode == move)
                         grid.setMouseCursor (juce::MouseCursor::NormalCursor);
                     else if (auto* cursors = gui::Cursors::getInstance())
                         cursors->setCursor (&grid, mode); });
}

void EditNoteTool1::mouseMove (const juce::MouseEvent& event)
{
    auto* note = target.note.get();
    // The note object can be gone by the time the mouse moves, so the reference is checked on each
    // use.
    if (note == nullptr)
        return;

    const auto d = event.position.x - target.offsetX;
    const auto w = note->getWidth();

    // A note this narrow has no room for separate zones, so it can only be lengthened.
    if (w <= 3.0f)
    {
        mode = dragEnd;
        return;
    }

    // The start zone is tested first, so it wins where both zones overlap on a note narrower than
    // two edges.
    mode = d < (float) edgeWidth ? dragStart : (d > w - (float) edgeWidth ? dragEnd : move);
    showModeCursor();
}

void EditNoteTool1::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    captured.clear();

    auto* note = target.note.get();
    if (note == nullptr)
        return;

    model::Note targetNote (note->getNote());
    // Pressing an unselected note makes it the sole selection, while pressing a selected one keeps
    // the group, so that the whole group is dragged.
    if (! targetNote.getSelected())
    {
        forEachGrid (docPane, [] (tracker::roll::RollGrid& grid)
                     { grid.deselectAll(); });
        targetNote.setSelected (true);
    }

    forEachGrid (docPane, [this] (tracker::roll::RollGrid& grid)
                 {
                     // This list fixes which notes the drag and the commit work on, across all
                     // panes, whatever happens to the selection afterwards.
                     for (const auto& object : grid.getNoteObjects())
                     {
                         if (model::Note (object->getNote()).getSelected())
                         {
                             object->captureNoteSpan();
                             captured.emplace_back (object.get());
                         }
                     } });
}

void EditNoteTool1::mouseDrag (const juce::MouseEvent& event)
{
    if (! pressed)
        return;

    auto& port = docPane.getTimePort();
    const auto* score = port.getScore();
    // The distance counts from the press and not from the last event. It is added to the model's
    // start, which stays as it was until the commit, so rounding does not build up during a drag.
    const auto dt = utils::roundHalfToEvenToInt (port.pixelsToTicks (event.getDistanceFromDragStartX()));
    const auto step = activeSnapStep (port);

    for (const auto& reference : captured)
    {
        auto* object = reference.get();
        if (object == nullptr)
            continue;

        const model::Note note (object->getNote());
        // Notes from the score are edited by how they sound, so their sound position and length
        // are the base; other notes use their own position and length.
        const auto scoreNote = note.isScoreNote();
        const auto start = scoreNote ? note.getSoundPos() : note.getPos();
        const auto length = scoreNote ? note.getSoundDur() : note.getDur();

        auto newStart = start;
        auto newLength = length;

        if (mode == move)
        {
            newStart = port.snapTicks (start + dt, 1);
        }
        else if (mode == dragStart)
        {
            newStart = port.snapTicks (start + dt, 1);
            // The end stays where it was: with start 100, length 200 and a snapped start of 128,
            // the length becomes 172 and the end is still 300.
            newLength = length + start - newStart;
        }
        else
        {
            // With snapping, the end never comes closer to the start than one step, however
            // far it is dragged to the left.
            newLength = port.snapTicks (length + dt, 2);
            if (step > 0)
                newLength = juce::jmax (step, newLength);
        }

        // A start dragged past the end would give a length of zero or less; one tick is the least
        // a note keeps.
        newLength = juce::jmax (1, newLength);

        if (note.isPhantom())
        {
            if (score == nullptr)
                continue;

            // A start that no bar holds leaves the preview where it was.
            if (const auto placed = score->normalizePoser (note.getBarId(), newStart))
                object->setPreviewSpan (placed->barId, placed->pos, newLength);
        }
        else
        {
            // The note keeps its bar, and the start may lie before or beyond it, because the
            // commit stores the shift as a difference from the written position.
            object->setPreviewSpan (note.getBarId(), newStart, newLength);
        }
    }

    forEachGrid (docPane, [] (tracker::roll::RollGrid& grid)
                 { grid.repaint(); });
}

void EditNoteTool1::mouseUp (const juce::MouseEvent&)
{
    if (! pressed)
        return;

    commit();
    pressed = false;
}

void EditNoteTool1::commit()
{
    comm::guestMessages::GM_NoteSound message;
    const auto* score = docPane.getTimePort().getScore();

    // The captured notes are in pane order and, within a pane, in grid order.
    for (const auto& reference : captured)
    {
        auto* object = reference.get();
        // A note that was pressed but not dragged is not edited and stays out of the message.
        if (object == nullptr || ! object->isEdited())
            continue;

        object->clearEdited();
        model::Note note (object->getNote());

        if (note.isPhantom())
        {
            // The message carries the identity the host knows and the new place.
            const auto reached = score != nullptr ? score->getBarAtOffset (object->getPreviewBarId(), object->getPreviewStart())
                                                  : model::Score::BarOffset {};
            if (! reached.bar.isValid())
                continue;

            // The order of these steps matters. The fallback identity is built from the place the
            // note holds now, so it must come before the move. The message then takes the note
            // with the old identity and the new place, and only afterwards does the identity
            // follow, ready for the next message.
            keepPhantomIdfReadable (note);
            note.setBarId (model::Bar (reached.bar).getId());
            note.setPos (reached.ticks);
            note.setDur (object->getPreviewLength());
            message.addNote (note);
            note.setPhantomIdf ({ note.getBarId(), note.getPos(), note.getDur() });
        }
        else
        {
            note.setUseSoundDur (true);
            note.setSoundDur (object->getPreviewLength());
            // The written position is left alone: with a position of 256 and a preview start of
            // 240, the delta is -16.
            note.setSoundDelta (object->getPreviewStart() - note.getPos());
            note.setUseSoundDelta (true);
            message.addNote (note);
        }
    }

    forEachGrid (docPane, [] (tracker::roll::RollGrid& grid)
                 { grid.repaint(); });

    // Emptied so that a later commit cannot handle the same notes again.
    captured.clear();
    sendGuestMessage (message);
}

//==============================================================================
namespace
{
// The note objects of the doc pane's track panes as the erase message lists them.
class DocPaneTrackViews final : public comm::guestMessages::ITrackViewList
{
public:
    // Copies the list of pane pointers, so an instance is good only as long as those panes exist;
    // the commit uses it as a local.
    explicit DocPaneTrackViews (DocPane& docPaneToUse)
        : panes (docPaneToUse.getTrackPanes())
    {
    }

    int getNumTrackViews() const override { return (int) panes.size(); }

    // The index is not checked and must lie below getNumTrackViews(). Selection is read at the
    // time of the call.
    std::vector<NoteItem> getNoteItems (int trackViewIndex) const override
    {
        std::vector<NoteItem> items;
        for (const auto& object : panes[(size_t) trackViewIndex]->getRollPort().getGrid().getNoteObjects())
            items.push_back ({ object->getNote(), model::Note (object->getNote()).getSelected() });
        return items;
    }

private:
    std::vector<TrackPane*> panes;
};
} // namespace

void EraserTool::onActivate()
{
    erasedAny = false;

    takeTrackPanes (docPane, cursorId);
}

void EraserTool::onDeactivate()
{
    releaseTrackPanes (docPane);

    // The erasure is sent when the tool is left, so one message covers what was touched while it
    // was active.
    commit();
}

void EraserTool::mouseDrag (const juce::MouseEvent& event)
{
    const auto hit = seekNote (event);
    if (hit.note == nullptr)
        return;

    // The note under the mouse joins the selection and the loop below then handles the whole
    // selection, so notes selected before the gesture are erased along with it.
    model::Note (hit.note->getNote()).setSelected (true);
    erasedAny = true;

    for (auto* pane : docPane.getTrackPanes())
    {
        for (const auto& child : model::Track (pane->getTrack()).getNoteList())
        {
            model::Note note (child);
            if (! note.getSelected())
                continue;

            // A phantom note is only marked here, with an identity the host can read, and removed
            // at the commit. Any other note stays in the track and loses its changed sound timing.
            if (note.isPhantom())
            {
                keepPhantomIdfReadable (note);
                note.setDeleteRequested (true);
            }
            else
                note.resetSoundTiming();
        }
    }
}

void EraserTool::commit()
{
    // A gesture that touched no note changed nothing here, so the host hears nothing either.
    if (! erasedAny)
        return;

    erasedAny = false;

    const DocPaneTrackViews trackViews (docPane);
    comm::guestMessages::GM_NoteErase message (trackViews);
    // The message must gather its notes before the loop below removes the marked ones from the
    // model.
    message.collectNotes();

    if (message.getPayload().isNotEmpty())
        sendGuestMessage (message);

    for (auto* pane : docPane.getTrackPanes())
    {
        auto noteList = model::Track (pane->getTrack()).getNoteList();

        // Runs from the back so that a removal does not shift the indices still to be visited.
        for (auto i = noteList.getNumChildren(); --i >= 0;)
            if (model::Note (noteList.getChild (i)).getDeleteRequested())
                noteList.removeChild (i, nullptr);
    }
}

//==============================================================================
LassoTool::LassoTool (DocPane& docPaneToUse)
    : docPane (docPaneToUse)
{
}

LassoTool::~LassoTool()
{
    // The paint callback holds a pointer to this tool, so it must not outlive it. An inactive tool
    // leaves the callback alone, as it may belong to another by then.
    if (isActive())
        docPane.paintOver = nullptr;
}

void LassoTool::onActivate()
{
    takeTrackPanes (docPane, cursorId);

    docPane.paintOver = [this] (juce::Graphics& g)
    { paintOverlay (g); };
}

void LassoTool::onDeactivate()
{
    releaseTrackPanes (docPane);

    pressed = false;
    drawing = false;
    docPane.paintOver = nullptr;
    docPane.repaint();
}

juce::Point<int> LassoTool::mouseOnDocPane (const juce::MouseEvent& event) const
{
    // Events arrive relative to the component that was hit, while the lasso spans panes and is
    // painted by the doc pane, so its corners are kept in doc pane coordinates.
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
    // Shift is read once at the press; pressing or releasing it during the drag changes nothing.
    // The selection itself is untouched until the mouse is dragged.
    additive = event.mods.isShiftDown();
}

void LassoTool::mouseDrag (const juce::MouseEvent& event)
{
    if (! pressed)
        return;

    const auto mouse = mouseOnDocPane (event);
    // Sorting the corners lets the lasso open in any direction: from (100, 80) to (60, 120) it
    // starts at (60, 80) and is 40 by 40.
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
    // With drawing off, the current rectangle counts as empty, so the repaint below wipes the last
    // outline and fill.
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
    // Growing from 50 by 40 to 60 by 40 at the same corner cuts a 48 by 38 core out of both,
    // leaving the new strip and the one-pixel outlines, which moved or have to be drawn again.
    strips.subtract (paintedRect.getIntersection (now).reduced (1));

    // A note changes where a strip meets it, and repaints whole: each strip grows to hold the
    // notes it meets. Notes no strip meets (selected before the gesture) go together. A few
    // rectangles, however many notes changed.
    std::vector<juce::Rectangle<int>> areas (strips.begin(), strips.end());
    juce::Rectangle<int> elsewhere;

    for (const auto& note : changedNotes)
    {
        // The first area that meets the note takes it, and having grown it may meet notes further
        // on in the list.
        const auto area = std::find_if (areas.begin(), areas.end(), [&] (const auto& a)
                                        { return a.intersects (note); });

        if (area != areas.end())
            *area = area->getUnion (note);
        else
            elsewhere = elsewhere.isEmpty() ? note : elsewhere.getUnion (note);
    }

    // Remembered for the next call, which has to wipe what this one causes to be painted.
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

        // The lasso is cut to the pane and its top moved by the pane's y, because notes are
        // measured within their grid. For a pane at y 200 to 300 and a lasso from 180 to 260, the
        // cut runs from 0 to 60. The x is not shifted, so panes are taken to start at the doc
        // pane's left edge.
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
            // Edges that merely touch do not count, and a lasso without width or height meets
            // nothing.
            const auto overlaps = clipped.getWidth() > 0.0f && clipped.getHeight() > 0.0f && n.getWidth() > 0.0f
                                  && n.getHeight() > 0.0f && clipped.getRight() > n.getX() && clipped.getBottom() > n.getY()
                                  && clipped.getX() < n.getRight() && clipped.getY() < n.getBottom();

            model::Note note (noteObject->getNote());
            // Without Shift the selection follows the lasso, so a note it leaves is deselected.
            // With Shift notes are only added, and those caught earlier in the same drag stay
            // selected when the lasso shrinks.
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
    // Runs last, because the stored step is written into snapProps, which has to exist first.
    restore();
}

PointerTool1::~PointerTool1()
{
    // Has to happen in this destructor: once the base class is being destroyed, saveUiState and
    // the grid it reads are already gone.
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
    // The port now snaps and paints with this tool's step. Its copy shares the snapProps node, so
    // later changes of the step need no second call.
    docPane.getTimePort().setGrid (gridSpec);
}

void PointerTool1::onDeactivate()
{
    stopListeningToTrackPanes();
}

// Runs on moves and releases, so the fitting child is already active when the next press comes:
// the edit tool over a note, the lasso elsewhere. The edit tool needs the hit for its edge zones.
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
    // Routing would deactivate the eraser and so end the erasure early; it stays in charge until a
    // button is released.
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
    // Leaving the eraser here is what sends its erasure. If the edit tool is replaced while still
    // pressed, its deactivation commits the drag.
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
    // As in the pointer tool, the stored step can be loaded only once snapProps exists.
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
    // Activation begins with drawing, whichever child was used last.
    setActiveChild (addPhantomNoteTool);
}

void PhantomTool::onDeactivate()
{
    stopListeningToTrackPanes();
}

void PhantomTool::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        setActiveChild (eraserTool);
}

void PhantomTool::mouseUp (const juce::MouseEvent& event)
{
    // A release reports the button that went up.
    if (event.mods.isRightButtonDown())
        setActiveChild (addPhantomNoteTool);
}

void PhantomTool::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    // Any modifier change that leaves Shift up, such as pressing Ctrl, goes back to drawing.
    if (modifiers.isShiftDown())
        setActiveChild (eraserTool);
    else
        setActiveChild (addPhantomNoteTool);
}

//==============================================================================
void AddPhantomNoteTool::onActivate()
{
    takeTrackPanes (docPane, cursorId);
}

void AddPhantomNoteTool::onDeactivate()
{
    releaseTrackPanes (docPane);
}

void AddPhantomNoteTool::mouseDown (const juce::MouseEvent& event)
{
    if (! event.mods.isLeftButtonDown())
        return;

    // Only a press that began on a grid itself starts a note, and that grid's pane supplies the
    // track.
    auto* pane = [this, &event]() -> TrackPane*
    {
        for (auto* p : docPane.getTrackPanes())
            if (event.originalComponent == &p->getRollPort().getGrid())
                return p;
        return nullptr;
    }();
    if (pane == nullptr)
        return;

    auto& rollPort = pane->getRollPort();
    auto& rollGrid = rollPort.getGrid();
    const auto mouse = event.getEventRelativeTo (&rollGrid).position;
    // Rows count down from pitch 127 at the top: with rows 10 high, a content y of 675 falls in
    // row 67, which is pitch 60. Positions above or below the range are held at 127 and 0.
    const auto row = (int) std::floor (rollPort.screenToContentY (mouse.y) / rollPort.getRowHeight());
    const auto pitch = juce::jlimit (0, 127, 127 - row);

    auto& port = docPane.getTimePort();
    const auto at = port.xToPosition (mouse.x);
    if (! at.has_value())
        return;

    // Rounds down, so the note starts at the grid line left of the mouse: offset 100 with a step
    // of 64 gives 64. The offset is counted within the bar.
    position = model::Poser (at->barId, port.snapTicks (at->pos, 0));
    // One tick in length mode yields exactly one step, or a single tick while nothing snaps.
    const auto dur = port.snapTicks (1, 2);

    // The note enters the model at once so that it can be seen while it is drawn; the host hears
    // of it on release.
    auto added = model::Track (pane->getTrack()).addNote (position.barId, position.pos, pitch, dur, model::Note::phantomNote);
    added.setVel (velocity);
    note = added.getTree();
    grid = &rollGrid;
    rollGrid.repaint();
    drawing = true;
}

void AddPhantomNoteTool::mouseDrag (const juce::MouseEvent& event)
{
    if (! drawing || ! note.isValid())
        return;

    auto& port = docPane.getTimePort();
    // Dragging to the left of the press counts as one pixel. The length is measured from the press
    // and not from the snapped start: 150 ticks with a step of 64 give 128.
    const auto dx = juce::jmax (1, event.getDistanceFromDragStartX());
    const auto dur = port.snapTicks ((int) port.pixelsToTicks (dx), 2);

    model::Note drawn (note);
    drawn.setDur (dur);
    // The length is part of the identity, so the identity has to follow each change of it.
    drawn.setPhantomIdf ({ drawn.getBarId(), drawn.getPos(), drawn.getDur() });

    // The grid that holds the note, wherever the mouse has gone.
    if (grid != nullptr)
        grid->repaint();
}

void AddPhantomNoteTool::mouseUp (const juce::MouseEvent&)
{
    // A release without a note under way, as after a press outside the bars, sends nothing.
    if (note.isValid())
    {
        comm::guestMessages::GM_CommandNoteInsert message (note);
        sendGuestMessage (message);
    }

    // Resetting the state keeps a further drag or release from touching the finished note.
    drawing = false;
    note = juce::ValueTree();
    grid = nullptr;
}

//==============================================================================
ExpanderTool::ExpanderTool (DocPane& docPaneToUse)
    : docPane (docPaneToUse)
{
}

void ExpanderTool::onActivate()
{
    for (auto* pane : docPane.getTrackPanes())
    {
        listenTo (*pane);
        // The callback gets the direction as it is now, so setDirection has to come before
        // activation, as in DocPaneTool::route.
        if (pane->onShow)
            pane->onShow (direction);
    }

    docPane.repaint();
}

void ExpanderTool::onDeactivate()
{
    for (auto* pane : docPane.getTrackPanes())
    {
        stopListeningTo (*pane);
        if (pane->onHide)
            pane->onHide();
    }

    docPane.repaint();
}

void ExpanderTool::mouseDown (const juce::MouseEvent&)
{
    auto& port = docPane.getTimePort();
    const auto* score = port.getScore();

    // No bar beyond the region on that side: there is nothing to widen it by.
    if (score == nullptr || ! findExpandTargetBar (*score, direction).has_value())
        return;

    // The port's codes: 1 widens past the end bar, 2 before the start bar.
    port.expandRegion (direction == HorizontalDirection::right ? 1 : 2);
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
    // Brings back the child used last, so crossing an expand strip does not lose the user's choice
    // of tool. Before a first choice there is none and nothing is activated.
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

    // With a region from 200 to 600 and a score from -100 to 900, x 700 is the right strip, x 100
    // the left one and x 400 goes to the roll tools. An x exactly on a region edge also goes to
    // them. A region that ends at or left of 0 offers no right strip.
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
