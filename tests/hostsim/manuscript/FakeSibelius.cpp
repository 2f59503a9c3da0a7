/*
 * Models the part of Sibelius that plug-ins see: a tree of score, staves, bars and note-rests or
 * texts, plus hit points, a selection and the application itself. The interpreter reaches each
 * object by name through getProperty(), setProperty() and callMethod(), which return false for a
 * name they do not know. Parents own their children, and children point back weakly, so there are
 * no ownership cycles. Edits made by a plug-in add a line to a change log handed down from the
 * score, while the C++ helpers that build a score log nothing.
 */
#include "hostsim/manuscript/FakeSibelius.h"

#include "hostsim/manuscript/Interpreter.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

namespace manuscript
{
namespace
{
const Value& arg (const std::vector<Value>& args, std::size_t i)
{
    static const Value none;
    return i < args.size() ? args[i] : none;
}

// A position, pitch or index is narrowed to int here.
int argInt (const std::vector<Value>& args, std::size_t i) { return static_cast<int> (arg (args, i).toInt()); }

// Gives an empty Value once the parent is gone, so a plug-in that still holds the child gets no
// dangling object.
template <typename T>
Value parentOf (const std::weak_ptr<T>& parent)
{
    if (auto locked = parent.lock())
        return Value (ObjectPtr (locked));
    return {};
}

// Without a log the edit still takes place but leaves no line.
void record (const ChangeLog& changes, std::string line)
{
    if (changes != nullptr)
        changes->push_back (std::move (line));
}

// Note-rests and notes keep no log of their own and use the one of their bar.
ChangeLog changesOf (const std::weak_ptr<FakeBar>& bar)
{
    auto locked = bar.lock();
    return locked != nullptr ? locked->changes : nullptr;
}

std::string inQuotes (const std::string& text) { return "'" + text + "'"; }

// Drops the carriage return, so files with CRLF and LF endings read alike, including those written
// by AppendLineToFile. An empty file is a success with no lines; false means it could not be
// opened.
bool readLines (const std::string& path, std::vector<Value>& lines)
{
    std::ifstream in (path, std::ios::binary);
    if (! in)
        return false;
    std::string line;
    while (std::getline (in, line))
    {
        if (! line.empty() && line.back() == '\r')
            line.pop_back();
        lines.emplace_back (line);
    }
    return true;
}

// Opens for appending, which creates the file when it does not exist.
bool appendText (const std::string& path, const std::string& text)
{
    std::ofstream out (path, std::ios::binary | std::ios::app);
    out << text;
    return static_cast<bool> (out);
}
} // namespace

//==============================================================================
bool FakeNote::getProperty (Interpreter&, const std::string& name, Value& result)
{
    // An unknown name leaves the result untouched and returns false.
    if (name == "Pitch")
        result = pitch;
    else if (name == "NoteStyle")
        result = noteStyle;
    else if (name == "ParentNoteRest")
        result = parentOf (parent);
    else if (name == "OriginalVelocity")
        result = originalVelocity;
    else if (name == "UseOriginalVelocityForPlayback")
        result = useOriginalVelocity;
    else if (name == "OriginalDuration")
        result = originalDuration;
    else if (name == "UseOriginalDurationForPlayback")
        result = useOriginalDuration;
    else if (name == "OriginalDeltaSr")
        result = originalDeltaSr;
    else if (name == "UseOriginalDeltaSrForPlayback")
        result = useOriginalDeltaSr;
    else
        return false;
    return true;
}

bool FakeNote::setProperty (Interpreter&, const std::string& name, const Value& value)
{
    // Converted up front for the numeric properties; the Use... flags take the truth of the value
    // instead. Pitch and ParentNoteRest are missing below, which makes them read-only.
    const auto number = static_cast<int> (value.toInt());
    if (name == "NoteStyle")
        noteStyle = number;
    else if (name == "OriginalVelocity")
        originalVelocity = number;
    else if (name == "UseOriginalVelocityForPlayback")
        useOriginalVelocity = value.isTrue();
    else if (name == "OriginalDuration")
        originalDuration = number;
    else if (name == "UseOriginalDurationForPlayback")
        useOriginalDuration = value.isTrue();
    else if (name == "OriginalDeltaSr")
        originalDeltaSr = number;
    else if (name == "UseOriginalDeltaSrForPlayback")
        useOriginalDeltaSr = value.isTrue();
    else
        return false;
    // The pitch tells the notes of a chord apart, as in "staff 1 bar 2 at 256: note 72
    // OriginalVelocity = 90". A NoteStyle line leaves it out: "staff 1 bar 2 at 256: NoteStyle =
    // 31". A note without a parent is changed but not logged.
    if (auto noteRest = parent.lock())
        record (changesOf (noteRest->parent), noteRest->where() + ": " + (name == "NoteStyle" ? std::string() : "note " + std::to_string (pitch) + " ") + name + " = " + value.toString());
    return true;
}

//==============================================================================
bool FakeText::getProperty (Interpreter&, const std::string& name, Value& result)
{
    if (name == "Text")
        result = text;
    else if (name == "Position")
        result = position;
    else if (name == "StyleId")
        result = styleId;
    else if (name == "ParentBar")
        result = parentOf (parent);
    else
        return false;
    return true;
}

bool FakeText::setProperty (Interpreter&, const std::string& name, const Value& value)
{
    // Position, style and bar can be read but not set.
    if (name != "Text")
        return false;
    text = value.toString();
    if (auto bar = parent.lock())
        record (bar->changes, bar->where() + ": text at " + std::to_string (position) + " = " + inQuotes (text));
    return true;
}

bool FakeText::callMethod (Interpreter&, const std::string& name, std::vector<Value>&, Value&)
{
    if (name != "Delete")
        return false;
    if (auto bar = parent.lock())
    {
        // Logged before the removal, because remove() gives up the bar's reference and may destroy
        // this text. Nothing may use its members after that.
        record (bar->changes, bar->where() + ": Delete text " + inQuotes (text) + " at " + std::to_string (position));
        bar->remove (this);
    }
    // Deleting a text whose bar is gone does nothing and still counts as a known method.
    return true;
}

//==============================================================================
std::shared_ptr<FakeNote> FakeNoteRest::addNote (int pitch, int noteStyle)
{
    // The note goes at the end of the chord whatever its pitch. Lowest, Highest and the index
    // expect ascending pitches, so add them from low to high or sort afterwards, as AddNote does.
    auto note = std::make_shared<FakeNote>();
    note->pitch = pitch;
    note->noteStyle = noteStyle;
    // shared_from_this() needs a note-rest that a shared_ptr already owns, so note-rests must be
    // made with make_shared.
    note->parent = std::static_pointer_cast<FakeNoteRest> (shared_from_this());
    notes.push_back (note);
    return note;
}

// Begins the log lines of this note-rest and its notes: "staff 1 bar 2 at 256", or "no bar at 256"
// once the bar is gone.
std::string FakeNoteRest::where() const
{
    auto bar = parent.lock();
    return (bar != nullptr ? bar->where() : std::string ("no bar")) + " at " + std::to_string (position);
}

bool FakeNoteRest::getProperty (Interpreter&, const std::string& name, Value& result)
{
    // Lowest and Highest are simply the first and last stored note, and an empty Value when there
    // are no notes.
    if (name == "Position")
        result = position;
    else if (name == "Duration")
        result = duration;
    else if (name == "Dy")
        result = dy;
    else if (name == "VoiceNumber")
        result = voice;
    else if (name == "NoteCount")
        result = static_cast<int> (notes.size());
    else if (name == "GraceNote")
        result = graceNote;
    else if (name == "ParentBar")
        result = parentOf (parent);
    else if (name == "Lowest" || name == "Highest")
        result = notes.empty() ? Value() : Value (ObjectPtr (name == "Lowest" ? notes.front() : notes.back()));
    else
        return false;
    return true;
}

bool FakeNoteRest::callMethod (Interpreter&, const std::string& name, std::vector<Value>& args, Value& result)
{
    if (name == "GetArticulation")
        result = articulations.count (argInt (args, 0)) > 0;
    else if (name == "SetArticulation")
    {
        // A line is logged even when nothing changes, such as when an articulation is cleared that
        // was not set.
        const auto on = arg (args, 1).isTrue();
        if (on)
            articulations.insert (argInt (args, 0));
        else
            articulations.erase (argInt (args, 0));
        record (changesOf (parent), where() + ": SetArticulation(" + std::to_string (argInt (args, 0)) + ", " + (on ? "true" : "false") + ")");
    }
    else if (name == "Delete")
    {
        if (auto bar = parent.lock())
        {
            // As with texts, the line is written while this note-rest surely still exists.
            record (bar->changes, where() + ": Delete note-rest");
            bar->remove (this);
        }
    }
    else if (name == "RemoveNote")
    {
        // Notes are compared by identity, so of two notes with the same pitch exactly the given
        // one goes. An argument that is not a note gives null and matches nothing.
        const auto* note = arg (args, 0).as<FakeNote>();
        const auto found = std::find_if (notes.begin(), notes.end(), [note] (const auto& n)
                                         { return n.get() == note; });
        if (found != notes.end())
        {
            // The pitch must be read before erase() invalidates the iterator. A note-rest that
            // loses its last note stays in the bar with no notes.
            record (changesOf (parent), where() + ": RemoveNote " + std::to_string ((*found)->pitch));
            notes.erase (found);
        }
    }
    else
        return false;
    return true;
}

bool FakeNoteRest::getIndex (Interpreter&, const Value& index, Value& result)
{
    // Counts from 0, and an index outside the chord gives an empty Value, not an error.
    const auto i = index.toInt();
    result = i >= 0 && static_cast<std::size_t> (i) < notes.size() ? Value (ObjectPtr (notes[static_cast<std::size_t> (i)])) : Value();
    return true;
}

bool FakeNoteRest::getElements (Interpreter&, std::vector<Value>& elements)
{
    elements.assign (notes.begin(), notes.end());
    return true;
}

//==============================================================================
std::shared_ptr<FakeNoteRest> FakeBar::addNoteRest (int position, int duration)
{
    // Appended without regard to position, because getElements() sorts when the bar is read.
    auto noteRest = std::make_shared<FakeNoteRest>();
    noteRest->position = position;
    noteRest->duration = duration;
    noteRest->parent = std::static_pointer_cast<FakeBar> (shared_from_this());
    items.push_back (noteRest);
    return noteRest;
}

std::shared_ptr<FakeText> FakeBar::addText (int position, const std::string& text, const std::string& styleId)
{
    auto item = std::make_shared<FakeText>();
    item->position = position;
    item->text = text;
    item->styleId = styleId;
    item->parent = std::static_pointer_cast<FakeBar> (shared_from_this());
    items.push_back (item);
    return item;
}

// Removes by identity and does nothing when the item is not here. A selection holds its own
// references, so a removed note-rest stays selected until the selection is rebuilt.
void FakeBar::remove (const Object* item)
{
    std::erase_if (items, [item] (const ObjectPtr& candidate)
                   { return candidate.get() == item; });
}

std::string FakeBar::where() const
{
    auto staff = parent.lock();
    // The system staff has number 0, and a bar whose staff is gone also reads as staff 0.
    return "staff " + std::to_string (staff != nullptr ? staff->number : 0) + " bar " + std::to_string (number);
}

bool FakeBar::getProperty (Interpreter&, const std::string& name, Value& result)
{
    // ExternalBarNumberString falls back to the plain number when no external one is set.
    if (name == "BarNumber")
        result = number;
    else if (name == "ExternalBarNumberString")
        result = externalNumber.empty() ? std::to_string (number) : externalNumber;
    else if (name == "Length")
        result = length;
    else if (name == "ParentStaff")
        result = parentOf (parent);
    else
        return false;
    return true;
}

bool FakeBar::callMethod (Interpreter&, const std::string& name, std::vector<Value>& args, Value& result)
{
    if (name == "AddText")
    {
        // Logs the arguments as given: position, text and style.
        record (changes, where() + ": AddText(" + std::to_string (argInt (args, 0)) + ", " + inQuotes (arg (args, 1).toString()) + ", " + inQuotes (arg (args, 2).toString()) + ")");
        result = Value (ObjectPtr (addText (argInt (args, 0), arg (args, 1).toString(), arg (args, 2).toString())));
    }
    else if (name == "AddNote")
    {
        // The arguments are position, pitch, duration, one that is not read here, and the voice,
        // so a voice is present only from five arguments on.
        record (changes, where() + ": AddNote(" + std::to_string (argInt (args, 0)) + ", " + std::to_string (argInt (args, 1)) + ", " + std::to_string (argInt (args, 2)) + (args.size() > 4 ? ", voice " + std::to_string (argInt (args, 4)) : std::string()) + ")");
        // With a voice given, a note at the position and duration of a chord in that voice
        // joins the chord, as Sibelius does.
        std::shared_ptr<FakeNoteRest> noteRest;
        // AddNote at 0 with pitch 60, duration 256 and voice 1, then the same with pitch 64, gives
        // one chord of two notes. With duration 512 the second would get its own note-rest.
        // Without a voice every call makes a new one.
        if (args.size() > 4)
            for (const auto& item : items)
                if (auto candidate = std::dynamic_pointer_cast<FakeNoteRest> (item); candidate != nullptr && candidate->position == argInt (args, 0) && candidate->duration == argInt (args, 2) && candidate->voice == argInt (args, 4))
                    noteRest = candidate;
        // The voice is set only when given; otherwise the note-rest keeps its default.
        if (noteRest == nullptr)
        {
            noteRest = addNoteRest (argInt (args, 0), argInt (args, 2));
            if (args.size() > 4)
                noteRest->voice = argInt (args, 4);
        }
        auto note = noteRest->addNote (argInt (args, 1));
        // addNote() put the note last, so the order by pitch must be restored for Lowest, Highest
        // and the index. Notes of equal pitch stay in the order they were added.
        std::stable_sort (noteRest->notes.begin(), noteRest->notes.end(), [] (const auto& a, const auto& b)
                          { return a->pitch < b->pitch; });
        result = Value (ObjectPtr (note));
    }
    else
        return false;
    return true;
}

bool FakeBar::getElements (Interpreter&, std::vector<Value>& elements)
{
    // Sorts a copy, so the stored order stays as added and a plug-in may edit the bar while it
    // walks the elements.
    auto sorted = items;
    // Stable, so a text and a note-rest at the same position keep the order in which they were
    // added.
    std::stable_sort (sorted.begin(), sorted.end(), [] (const ObjectPtr& a, const ObjectPtr& b)
                      {
                          const auto position = [] (const ObjectPtr& o)
                          {
                              if (const auto* noteRest = dynamic_cast<const FakeNoteRest*> (o.get()))
                                  return noteRest->position;
                              // Relies on a bar holding only note-rests and texts. Another kind of
                              // item would need its own branch here, since this cast is not
                              // checked.
                              return static_cast<const FakeText*> (o.get())->position;
                          };
                          return position (a) < position (b); });
    elements.assign (sorted.begin(), sorted.end());
    return true;
}

//==============================================================================
bool FakeKeySignature::getProperty (Interpreter&, const std::string& name, Value& result)
{
    if (name == "Position")
        result = position;
    else if (name == "Sharps")
        result = sharps;
    else if (name == "Major")
        result = major;
    else if (name == "AsText")
        result = text;
    else
        return false;
    return true;
}

//==============================================================================
std::shared_ptr<FakeBar> FakeStaff::addBar (int length)
{
    auto bar = std::make_shared<FakeBar>();
    // Bars count from 1 in the order they are added, so bar n is bars[n - 1].
    bar->number = static_cast<int> (bars.size()) + 1;
    bar->length = length;
    bar->parent = std::static_pointer_cast<FakeStaff> (shared_from_this());
    // Copied at this moment, so a log given to the staff later does not reach the bars it already
    // has.
    bar->changes = changes;
    bars.push_back (bar);
    return bar;
}

bool FakeStaff::getProperty (Interpreter&, const std::string& name, Value& result)
{
    if (name == "StaffNum")
        result = number;
    else if (name == "InitialStyleId")
        result = styleId;
    else if (name == "BarCount")
        result = static_cast<int> (bars.size());
    else if (name == "FullInstrumentName")
        result = fullName;
    else if (name == "ShortInstrumentName")
        result = shortName;
    else if (name == "Solo")
        result = solo;
    else if (name == "MuteMode")
        result = muteMode;
    else
        return false;
    return true;
}

bool FakeStaff::setProperty (Interpreter&, const std::string& name, const Value& value)
{
    // Only the names, Solo and MuteMode can be set. Other names return before the log line is
    // written.
    if (name == "FullInstrumentName")
        fullName = value.toString();
    else if (name == "ShortInstrumentName")
        shortName = value.toString();
    else if (name == "Solo")
        solo = value.isTrue();
    else if (name == "MuteMode")
        muteMode = static_cast<int> (value.toInt());
    else
        return false;
    record (changes, "staff " + std::to_string (number) + ": " + name + " = " + value.toString());
    return true;
}

bool FakeStaff::callMethod (Interpreter&, const std::string& name, std::vector<Value>& args, Value& result)
{
    if (name == "CurrentKeySignature")
    {
        // The bar argument is not looked at: a staff has one key signature throughout.
        result = Value (ObjectPtr (keySignature));
        return true;
    }
    if (name == "CurrentTimeSignature")
    {
        auto signature = std::make_shared<FakeTimeSignature>();
        // The last entry at or before the bar wins, which needs the entries in ascending bar
        // order. With 4/4 at bar 1 and 3/4 at bar 5, bar 4 gives 4/4 and bar 6 gives 3/4. Without
        // a match the new object keeps its defaults.
        for (const auto& [bar, fraction] : timeSignatures)
            if (bar <= argInt (args, 0))
                std::tie (signature->numerator, signature->denominator) = fraction;
        result = Value (ObjectPtr (signature));
        return true;
    }
    if (name != "NthBar")
        return false;
    // Counts from 1, unlike the index of chords and hit points: NthBar(1) is bars[0], while 0 or a
    // number past the end gives an empty Value.
    const auto n = argInt (args, 0);
    result = n >= 1 && n <= static_cast<int> (bars.size()) ? Value (ObjectPtr (bars[static_cast<std::size_t> (n - 1)])) : Value();
    return true;
}

bool FakeStaff::getElements (Interpreter&, std::vector<Value>& elements)
{
    elements.assign (bars.begin(), bars.end());
    return true;
}

//==============================================================================
bool FakeTimeSignature::getProperty (Interpreter&, const std::string& name, Value& result)
{
    if (name == "Numerator")
        result = numerator;
    else if (name == "Denominator")
        result = denominator;
    else
        return false;
    return true;
}

//==============================================================================
bool FakeHitPoint::getProperty (Interpreter&, const std::string& name, Value& result)
{
    // Worked out at each read from the time, so Bar and Position follow later changes of tempo.
    // Without a score they are bar 1, position 0.
    const auto owner = score.lock();
    const auto where = owner != nullptr ? owner->positionOfTime (time) : std::make_pair (1, 0);
    if (name == "Time")
        result = time;
    else if (name == "Label")
        result = label;
    else if (name == "Bar")
        result = where.first;
    else if (name == "Position")
        result = where.second;
    else
        return false;
    return true;
}

int FakeHitPointList::add (int time, const std::string& label)
{
    auto hitPoint = std::make_shared<FakeHitPoint>();
    hitPoint->time = time;
    hitPoint->label = label;
    // Copied from the list, so the list needs its score before hit points are added.
    hitPoint->score = score;
    // Keeps the list sorted by time and puts a new hit point after those of equal time. With 1000
    // and 4000 present, adding 2000 gives index 1, and adding 4000 gives index 2.
    const auto at = std::upper_bound (items.begin(), items.end(), time, [] (int t, const auto& h)
                                      { return t < h->time; });
    // Taken before insert(), which may invalidate the iterator.
    const auto index = static_cast<int> (at - items.begin());
    items.insert (at, hitPoint);
    return index;
}

bool FakeHitPointList::getProperty (Interpreter&, const std::string& name, Value& result)
{
    if (name != "NumChildren")
        return false;
    result = static_cast<int> (items.size());
    return true;
}

bool FakeHitPointList::callMethod (Interpreter&, const std::string& name, std::vector<Value>& args, Value& result)
{
    if (name == "CreateHitPoint")
    {
        record (changes, "CreateHitPoint(" + std::to_string (argInt (args, 0)) + ", " + inQuotes (arg (args, 1).toString()) + ")");
        // The result is the index in time order. It can change when an earlier hit point is added
        // or removed.
        result = add (argInt (args, 0), arg (args, 1).toString());
    }
    else if (name == "Remove")
    {
        const auto index = argInt (args, 0);
        // An index outside the list is ignored without a log line. After a removal the later hit
        // points move down by one.
        if (index >= 0 && index < static_cast<int> (items.size()))
        {
            record (changes, "Remove hit point " + inQuotes (items[static_cast<std::size_t> (index)]->label));
            items.erase (items.begin() + index);
        }
    }
    else if (name == "Clear")
    {
        record (changes, "Clear hit points");
        items.clear();
    }
    else
        return false;
    return true;
}

bool FakeHitPointList::getIndex (Interpreter&, const Value& index, Value& result)
{
    const auto i = index.toInt();
    result = i >= 0 && static_cast<std::size_t> (i) < items.size() ? Value (ObjectPtr (items[static_cast<std::size_t> (i)])) : Value();
    return true;
}

bool FakeHitPointList::getElements (Interpreter&, std::vector<Value>& elements)
{
    elements.assign (items.begin(), items.end());
    return true;
}

//==============================================================================
bool FakeSelection::getProperty (Interpreter&, const std::string& name, Value& result)
{
    if (name == "IsPassage")
        result = isPassage;
    else if (name == "TopStaff")
        result = topStaff;
    else if (name == "BottomStaff")
        result = bottomStaff;
    else if (name == "FirstBarNumber")
        result = firstBar;
    else if (name == "LastBarNumber")
        result = lastBar;
    else
        return false;
    return true;
}

bool FakeSelection::getElements (Interpreter&, std::vector<Value>& elements)
{
    // In stored order: staff by staff, and bar by bar within a staff.
    elements.assign (items.begin(), items.end());
    return true;
}

//==============================================================================
FakeScore::FakeScore() = default;

std::shared_ptr<FakeStaff> FakeScore::addStaff (const std::string& styleId)
{
    auto staff = std::make_shared<FakeStaff>();
    // Staves count from 1 in the order they are added, which NthStaff relies on.
    staff->number = static_cast<int> (staves.size()) + 1;
    staff->styleId = styleId;
    // The staff takes the log as it is now and passes it to its bars, so the score needs its log
    // before staves are added.
    staff->changes = changes;
    staves.push_back (staff);
    return staff;
}

void FakeScore::selectPassage (int top, int bottom, int firstBar, int lastBar)
{
    // Replaces the former selection instead of adding to it.
    selection->items.clear();
    selection->isPassage = true;
    selection->topStaff = top;
    selection->bottomStaff = bottom;
    selection->firstBar = firstBar;
    selection->lastBar = lastBar;
    // Both bounds are inclusive. Only note-rests are taken, not texts. The list is a snapshot, so
    // notes added to these bars later are not selected until this is called again.
    for (const auto& staff : staves)
        if (staff->number >= top && staff->number <= bottom)
            for (const auto& bar : staff->bars)
                if (bar->number >= firstBar && bar->number <= lastBar)
                    for (const auto& item : bar->items)
                        if (dynamic_cast<FakeNoteRest*> (item.get()) != nullptr)
                            selection->items.push_back (item);
}

bool FakeScore::getProperty (Interpreter&, const std::string& name, Value& result)
{
    if (name == "Selection")
        result = Value (ObjectPtr (selection));
    else if (name == "StaffCount")
        result = static_cast<int> (staves.size());
    else if (name == "Redraw")
        result = redraw;
    else if (name == "FileName")
        result = fileName;
    else if (name == "PageCount")
        result = pageCount;
    else if (name == "SystemStaff")
        result = Value (ObjectPtr (getSystemStaff()));
    else if (name == "HitPoints")
    {
        // Made at the first read and then kept, so the plug-in gets the same list each time. The
        // link to the score is what lets hit points turn times into bars.
        if (hitPoints == nullptr)
        {
            hitPoints = std::make_shared<FakeHitPointList>();
            hitPoints->score = std::static_pointer_cast<FakeScore> (shared_from_this());
            hitPoints->changes = changes;
        }
        result = Value (ObjectPtr (hitPoints));
    }
    else
        return false;
    return true;
}

std::shared_ptr<FakeStaff> FakeScore::getSystemStaff()
{
    // Built at the first call from the bars the first staff has then. Bars added to the staves
    // later are not mirrored, so build the staves first. It is not part of the staves, so
    // StaffCount and NthStaff leave it out.
    if (systemStaff == nullptr)
    {
        systemStaff = std::make_shared<FakeStaff>();
        systemStaff->number = 0;
        systemStaff->styleId = "";
        // Set before addBar(), which copies it into each bar.
        systemStaff->changes = changes;
        systemStaff->timeSignatures[1] = { 4, 4 };
        if (! staves.empty())
            for (const auto& bar : staves.front()->bars)
                systemStaff->addBar (bar->length);
    }
    return systemStaff;
}

// A beat has 256 ticks, and the tempo is 120 until a mark changes it. With bars of 1024 ticks at
// 120, a bar lasts 2000 ms, so 4000 ms is the start of bar 3.
std::pair<int, int> FakeScore::positionOfTime (int timeMillis) const
{
    // Walks the bars of the system staff, changing the tempo at each metronome mark.
    double beatsPerMinute = 120.0;
    double millis = 0.0;
    // Both conversions hold the tempo by reference, so they follow each change made in the walk.
    // Adding 0.5 rounds to the nearest tick: 125 ms at 120 gives 64.
    const auto ticksIn = [&beatsPerMinute] (double ms)
    { return static_cast<int> (ms * beatsPerMinute * 256.0 / 60000.0 + 0.5); };
    const auto millisOf = [&beatsPerMinute] (int ticks)
    { return ticks * 60000.0 / (beatsPerMinute * 256.0); };

    // Being const, this cannot build the system staff. Without one, time runs on in bar 1 at 120,
    // so 1000 ms is position 512.
    if (systemStaff == nullptr || systemStaff->bars.empty())
        return { 1, ticksIn (timeMillis) };

    for (const auto& bar : systemStaff->bars)
    {
        std::vector<std::pair<int, double>> marks;
        // The tempo is the number after the equals sign, 120 in "q = 120"; marks without the sign
        // are skipped. The minimum of 1 avoids a division by zero and keeps 0 free for the end
        // mark below.
        for (const auto& item : bar->items)
            if (const auto* text = dynamic_cast<const FakeText*> (item.get()); text != nullptr && text->styleId == "text.system.metronome")
                if (const auto equals = text->text.find ('='); equals != std::string::npos)
                    marks.emplace_back (text->position, std::max (1.0, std::atof (text->text.c_str() + equals + 1)));
        // Items are stored as added, but the walk needs the marks by position.
        std::stable_sort (marks.begin(), marks.end(), [] (const auto& a, const auto& b)
                          { return a.first < b.first; });
        // A closing entry with tempo 0 stands for the end of the bar, so the stretch after the
        // last mark is counted too. It is added after the sort so that it comes last.
        marks.emplace_back (bar->length, 0.0);

        int position = 0;
        for (const auto& [markPosition, markTempo] : marks)
        {
            const auto span = millisOf (markPosition - position);
            const auto isEnd = markTempo == 0.0;
            // The comparison is strict, so a time exactly on a bar line belongs to the next bar.
            // The last bar takes all the time that is left: with four such bars at 120, 9000 ms
            // gives bar 4 at position 1536, beyond its length.
            if (millis + span > timeMillis || (isEnd && bar == systemStaff->bars.back()))
                return { bar->number, position + ticksIn (timeMillis - millis) };
            millis += span;
            position = markPosition;
            // The new tempo holds from the mark on and into later bars. With a mark of 60 at
            // position 512 of bar 1, 2000 ms is 1000 ms at 120 and 1000 ms at 60, so position 512
            // + 256 = 768.
            if (! isEnd)
                beatsPerMinute = markTempo;
        }
    }
    return { 1, 0 };
}

bool FakeScore::setProperty (Interpreter&, const std::string& name, const Value& value)
{
    if (name != "Redraw")
        return false;
    // Stored so that it can be read back; nothing is drawn here.
    redraw = value.isTrue();
    return true;
}

bool FakeScore::callMethod (Interpreter&, const std::string& name, std::vector<Value>& args, Value& result)
{
    if (name != "NthStaff")
        return false;
    // Counts from 1, as NthBar does.
    const auto n = argInt (args, 0);
    result = n >= 1 && n <= static_cast<int> (staves.size()) ? Value (ObjectPtr (staves[static_cast<std::size_t> (n - 1)])) : Value();
    return true;
}

bool FakeScore::getElements (Interpreter&, std::vector<Value>& elements)
{
    elements.assign (staves.begin(), staves.end());
    return true;
}

std::shared_ptr<FakeScore> makeDrumScore()
{
    auto score = std::make_shared<FakeScore>();
    auto staff = score->addStaff ("instrument.unpitched.drums.snare");
    auto bar = staff->addBar (1024);
    // Four note-rests of 256 ticks fill the 1024 of the bar. They differ in one thing each: the
    // second in its note style, the third in an articulation and the fourth in being a chord.
    bar->addNoteRest (0, 256)->addNote (72, 0);
    bar->addNoteRest (256, 256)->addNote (72, 31);
    auto accented = bar->addNoteRest (512, 256);
    accented->addNote (72, 0);
    accented->articulations.insert (5);
    auto chord = bar->addNoteRest (768, 256);
    chord->addNote (72, 0);
    chord->addNote (76, 0);
    // Comes last because the selection takes only the note-rests that exist at the call.
    score->selectPassage (1, 1, 1, 1);
    return score;
}

std::shared_ptr<FakeScore> makeSampleScore()
{
    auto score = std::make_shared<FakeScore>();
    score->fileName = "/home/user/Scores/Sample Score.sib";
    // Each staff gets four bars of 1024 ticks, filled in below.
    const auto addStaff = [&score] (const char* styleId, const char* name, const char* shortName)
    {
        auto staff = score->addStaff (styleId);
        staff->fullName = name;
        staff->shortName = shortName;
        for (int i = 0; i < 4; ++i)
            staff->addBar (1024);
        return staff;
    };
    // Pitches must be listed from low to high, since they are stored in the given order.
    const auto addNotes = [] (const std::shared_ptr<FakeBar>& bar, int position, int duration, std::initializer_list<int> pitches)
    {
        auto noteRest = bar->addNoteRest (position, duration);
        for (const auto pitch : pitches)
            noteRest->addNote (pitch);
    };

    auto flute = addStaff ("instrument.wind.flute", "Flute", "Fl.");
    addNotes (flute->bars[0], 0, 256, { 72 });
    addNotes (flute->bars[0], 256, 256, { 74 });
    addNotes (flute->bars[0], 512, 512, { 76 });
    flute->bars[0]->addText (0, "~C1,20", "text.staff.technique");
    flute->bars[0]->addText (768, "~C1,60", "text.staff.technique");
    addNotes (flute->bars[1], 0, 512, { 77 });
    addNotes (flute->bars[1], 512, 512, { 76 });
    addNotes (flute->bars[2], 0, 256, { 74 });
    addNotes (flute->bars[2], 256, 256, { 72 });
    addNotes (flute->bars[2], 512, 512, { 71 });
    addNotes (flute->bars[3], 0, 1024, { 72 });

    auto cello = addStaff ("instrument.strings.cello", "Cello", "Vc.");
    addNotes (cello->bars[0], 0, 1024, { 48, 55 });
    addNotes (cello->bars[1], 0, 1024, { 53 });
    addNotes (cello->bars[2], 0, 512, { 55 });
    addNotes (cello->bars[2], 512, 512, { 43 });
    addNotes (cello->bars[3], 0, 1024, { 48 });

    // Comes after the staves, because the system staff copies its bars from the first one.
    auto systemStaff = score->getSystemStaff();
    systemStaff->bars[0]->addText (0, "q = 120", "text.system.metronome");
    // Made here instead of at the first read, since it starts with an entry. Score and log are set
    // by hand in the same way, and before add(), which passes the score on.
    score->hitPoints = std::make_shared<FakeHitPointList>();
    score->hitPoints->score = score;
    score->hitPoints->changes = score->changes;
    // At the tempo of 120 this falls on the start of bar 3.
    score->hitPoints->add (4000, "Chorus");
    // The sample score starts with nothing selected; a passage needs a call of selectPassage().
    score->selection->isPassage = false;
    score->selection->items.clear();
    return score;
}

//==============================================================================
bool FakeSibelius::getProperty (Interpreter& interpreter, const std::string& name, Value& result)
{
    // An empty Value when no score is open.
    if (name == "ActiveScore")
        result = activeScore != nullptr ? Value (ObjectPtr (activeScore)) : Value();
    else if (name == "IsPlaying")
        result = playing;
    else if (name == "PathSeparator")
        result = pathSeparator;
    else if (name == "Plugins")
    {
        // A new list at each read, so changes a plug-in makes to it do not affect the loaded
        // plug-ins.
        auto list = std::make_shared<ArrayObject>();
        for (const auto& plugin : interpreter.getPluginNames())
            list->items.push_back (interpreter.pluginObject (plugin));
        result = Value (ObjectPtr (list));
    }
    else
        return false;
    return true;
}

bool FakeSibelius::callMethod (Interpreter& interpreter, const std::string& name, std::vector<Value>& args, Value& result)
{
    // The first argument of every method. It is the message for the two message boxes and the
    // command for LaunchApplication.
    const auto path = arg (args, 0).toString();
    // Makes the file system calls report errors here instead of throwing, so a failure reaches the
    // plug-in as false.
    std::error_code error;

    if (name == "MessageBox")
        messageBoxes.push_back (path);
    else if (name == "YesNoMessageBox")
    {
        // The text is collected instead of shown, and the answer is yes at once, so a plug-in
        // never waits for a user.
        messageBoxes.push_back (path);
        result = true;
    }
    else if (name == "CreateTextFile")
        result = static_cast<bool> (std::ofstream (path, std::ios::binary | std::ios::trunc));
    else if (name == "AppendTextFile")
        result = appendText (path, arg (args, 1).toString());
    else if (name == "AppendLineToFile")
        result = appendText (path, arg (args, 1).toString() + "\r\n");
    else if (name == "ReadTextFile")
    {
        // When the file cannot be opened the result is left as it came in, which tells this case
        // from an empty file with its empty array.
        auto lines = std::make_shared<ArrayObject>();
        if (readLines (path, lines->items))
            result = Value (ObjectPtr (lines));
    }
    else if (name == "FileExists")
        result = std::filesystem::is_regular_file (path, error);
    else if (name == "FolderExists")
        result = std::filesystem::is_directory (path, error);
    else if (name == "CreateFolder")
    {
        std::filesystem::create_directories (path, error);
        // create_directories() returns false for a folder that already exists, so success is
        // judged by whether the folder is there afterwards.
        result = std::filesystem::is_directory (path, error);
    }
    else if (name == "DeleteFile")
        result = std::filesystem::remove (path, error);
    else if (name == "MoveFile")
    {
        // The result is true only when the rename went through.
        std::filesystem::rename (path, arg (args, 1).toString(), error);
        result = ! error;
    }
    else if (name == "Play" || name == "Stop")
    {
        // IsPlaying follows the last call, and the calls are also kept in order.
        playing = name == "Play";
        playbackCalls.push_back (name);
        result = true;
    }
    else if (name == "LaunchApplication")
    {
        // The command is kept even when no launcher is set or the launch fails; without a launcher
        // the plug-in gets false.
        launched.push_back (path);
        result = launcher ? launcher (path) : false;
    }
    else
        return false;
    (void) interpreter;
    return true;
}

} // namespace manuscript
