#pragma once

#include "hostsim/manuscript/Value.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace manuscript
{
class FakeScore;
class FakeStaff;
class FakeBar;
class FakeNoteRest;

/** Every change a plug-in makes to a fake score, one line each, in order. */
using ChangeLog = std::shared_ptr<std::vector<std::string>>;

class FakeNote : public Object
{
public:
    std::string typeName() const override { return "Note"; }
    bool getProperty (Interpreter&, const std::string& name, Value& result) override;
    bool setProperty (Interpreter&, const std::string& name, const Value& value) override;

    int pitch = 60;
    int noteStyle = 0;
    // The playback overrides of the Playback Properties ("live" values).
    int originalVelocity = 64;
    bool useOriginalVelocity = false;
    int originalDuration = 0;
    bool useOriginalDuration = false;
    int originalDeltaSr = 0;
    bool useOriginalDeltaSr = false;
    std::weak_ptr<FakeNoteRest> parent;
};

class FakeText : public Object
{
public:
    std::string typeName() const override { return "Text"; }
    bool getProperty (Interpreter&, const std::string& name, Value& result) override;
    bool setProperty (Interpreter&, const std::string& name, const Value& value) override;
    bool callMethod (Interpreter&, const std::string& name, std::vector<Value>& args, Value& result) override;

    int position = 0;
    std::string text;
    std::string styleId;
    std::weak_ptr<FakeBar> parent;
};

class FakeNoteRest : public Object
{
public:
    std::string typeName() const override { return "NoteRest"; }
    bool getProperty (Interpreter&, const std::string& name, Value& result) override;
    bool callMethod (Interpreter&, const std::string& name, std::vector<Value>& args, Value& result) override;
    bool getIndex (Interpreter&, const Value& index, Value& result) override;
    bool getElements (Interpreter&, std::vector<Value>& elements) override;

    std::shared_ptr<FakeNote> addNote (int pitch, int noteStyle = 0);
    std::string where() const;

    int position = 0;
    int duration = 256;
    int dy = 0; // vertical offset, 1/32 of a staff space
    int voice = 1;
    bool graceNote = false;
    std::set<int> articulations;
    std::vector<std::shared_ptr<FakeNote>> notes;
    std::weak_ptr<FakeBar> parent;
};

class FakeBar : public Object
{
public:
    std::string typeName() const override { return "Bar"; }
    bool getProperty (Interpreter&, const std::string& name, Value& result) override;
    bool callMethod (Interpreter&, const std::string& name, std::vector<Value>& args, Value& result) override;
    bool getElements (Interpreter&, std::vector<Value>& elements) override;

    std::shared_ptr<FakeNoteRest> addNoteRest (int position, int duration);
    std::shared_ptr<FakeText> addText (int position, const std::string& text, const std::string& styleId);
    void remove (const Object* item);
    std::string where() const;

    int number = 1;
    int length = 1024;
    std::string externalNumber; // empty: the bar number
    std::vector<ObjectPtr> items;
    std::weak_ptr<FakeStaff> parent;
    ChangeLog changes;
};

/** A key signature: C major unless set. */
class FakeKeySignature : public Object
{
public:
    std::string typeName() const override { return "KeySignature"; }
    bool getProperty (Interpreter&, const std::string& name, Value& result) override;

    int position = 0;
    int sharps = 0;
    bool major = true;
    std::string text = "C";
};

class FakeStaff : public Object
{
public:
    std::string typeName() const override { return "Staff"; }
    bool getProperty (Interpreter&, const std::string& name, Value& result) override;
    bool setProperty (Interpreter&, const std::string& name, const Value& value) override;
    bool callMethod (Interpreter&, const std::string& name, std::vector<Value>& args, Value& result) override;
    bool getElements (Interpreter&, std::vector<Value>& elements) override;

    std::shared_ptr<FakeBar> addBar (int length = 1024);

    int number = 1;
    std::string styleId = "instrument.other.percussion";
    std::string fullName;
    std::string shortName;
    bool solo = false;
    int muteMode = 2; // 0 muted, 1 half muted, 2 not muted
    // The system staff's time signatures: bar number -> {numerator, denominator}.
    std::map<int, std::pair<int, int>> timeSignatures;
    std::shared_ptr<FakeKeySignature> keySignature = std::make_shared<FakeKeySignature>();
    std::vector<std::shared_ptr<FakeBar>> bars;
    ChangeLog changes;
};

/** The selection: the objects selected, in score order, and the passage they span. */
class FakeSelection : public Object
{
public:
    std::string typeName() const override { return "Selection"; }
    bool getProperty (Interpreter&, const std::string& name, Value& result) override;
    bool getElements (Interpreter&, std::vector<Value>& elements) override;

    std::vector<ObjectPtr> items;
    bool isPassage = true;
    int topStaff = 1;
    int bottomStaff = 1;
    int firstBar = 1;
    int lastBar = 1;
};

/** A time signature of the system staff. */
class FakeTimeSignature : public Object
{
public:
    std::string typeName() const override { return "TimeSignature"; }
    bool getProperty (Interpreter&, const std::string& name, Value& result) override;

    int numerator = 4;
    int denominator = 4;
};

/** A hit point: a time in milliseconds and a label; its bar and position follow from the
    time and the score's tempo. */
class FakeHitPoint : public Object
{
public:
    std::string typeName() const override { return "HitPoint"; }
    bool getProperty (Interpreter&, const std::string& name, Value& result) override;

    int time = 0;
    std::string label;
    std::weak_ptr<FakeScore> score;
};

/** The score's hit points, kept in time order. */
class FakeHitPointList : public Object
{
public:
    std::string typeName() const override { return "HitPointList"; }
    bool getProperty (Interpreter&, const std::string& name, Value& result) override;
    bool callMethod (Interpreter&, const std::string& name, std::vector<Value>& args, Value& result) override;
    bool getIndex (Interpreter&, const Value& index, Value& result) override;
    bool getElements (Interpreter&, std::vector<Value>& elements) override;

    /** Adds a hit point in time order; returns its index. */
    int add (int time, const std::string& label);

    std::vector<std::shared_ptr<FakeHitPoint>> items;
    std::weak_ptr<FakeScore> score;
    ChangeLog changes;
};

class FakeScore : public Object
{
public:
    FakeScore();
    std::string typeName() const override { return "Score"; }
    bool getProperty (Interpreter&, const std::string& name, Value& result) override;
    bool setProperty (Interpreter&, const std::string& name, const Value& value) override;
    bool callMethod (Interpreter&, const std::string& name, std::vector<Value>& args, Value& result) override;
    bool getElements (Interpreter&, std::vector<Value>& elements) override;

    std::shared_ptr<FakeStaff> addStaff (const std::string& styleId);
    /** The system staff with bars as long as those of the first staff. */
    std::shared_ptr<FakeStaff> getSystemStaff();
    /** Where a time in milliseconds falls: {bar number, ticks}, at the tempo of the first
        metronome mark (120 a minute without one), a quarter note of 256 ticks. */
    std::pair<int, int> positionOfTime (int timeMillis) const;
    /** Selects every note-rest of the bars firstBar..lastBar of the staves top..bottom. */
    void selectPassage (int top, int bottom, int firstBar, int lastBar);

    std::string fileName = "Sample Score";
    int pageCount = 1;
    bool redraw = true;
    std::vector<std::shared_ptr<FakeStaff>> staves;
    std::shared_ptr<FakeSelection> selection = std::make_shared<FakeSelection>();
    ChangeLog changes = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<FakeStaff> systemStaff;
    std::shared_ptr<FakeHitPointList> hitPoints;
    // How many times Undo and Redo were asked for (the fake keeps no history).
    int undos = 0;
    int redos = 0;
};

/** A drum staff of one 4/4 bar: right-hand, left-hand, accented right and a two-note
    chord, all selected (what the end-to-end tests give Stickwise). */
std::shared_ptr<FakeScore> makeDrumScore();

/** The simulator's sample score as a Sibelius score: four bars of 4/4, "q = 120" at the
    start, the hit point "Chorus" at 4 s, a flute with a short tune and the MIDI messages
    "~C1,20" and "~C1,60" in its first bar, and a cello with a bass line; nothing selected. */
std::shared_ptr<FakeScore> makeSampleScore();

/**
    The global "Sibelius": the active score, message boxes, the loaded plug-ins and the file
    functions on real files. LaunchApplication calls the launcher given to it (the
    simulator starts the program there).
*/
class FakeSibelius : public Object
{
public:
    std::string typeName() const override { return "Sibelius"; }
    bool getProperty (Interpreter&, const std::string& name, Value& result) override;
    bool callMethod (Interpreter&, const std::string& name, std::vector<Value>& args, Value& result) override;

    std::shared_ptr<FakeScore> activeScore;
    std::string pathSeparator = "/";
    std::function<bool (const std::string& path)> launcher;

    std::vector<std::string> messageBoxes;
    std::vector<std::string> launched;
    bool playing = false;
    /** "Play" and "Stop", in the order asked for. */
    std::vector<std::string> playbackCalls;
};

} // namespace manuscript
