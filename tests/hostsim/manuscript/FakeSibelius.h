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
    std::weak_ptr<FakeNoteRest> parent;
};

class FakeText : public Object
{
public:
    std::string typeName() const override { return "Text"; }
    bool getProperty (Interpreter&, const std::string& name, Value& result) override;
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
    bool callMethod (Interpreter&, const std::string& name, std::vector<Value>& args, Value& result) override;
    bool getElements (Interpreter&, std::vector<Value>& elements) override;

    std::shared_ptr<FakeBar> addBar (int length = 1024);

    int number = 1;
    std::string styleId = "instrument.other.percussion";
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
    /** Selects every note-rest of the bars firstBar..lastBar of the staves top..bottom. */
    void selectPassage (int top, int bottom, int firstBar, int lastBar);

    std::string fileName = "Sample Score";
    int pageCount = 1;
    bool redraw = true;
    std::vector<std::shared_ptr<FakeStaff>> staves;
    std::shared_ptr<FakeSelection> selection = std::make_shared<FakeSelection>();
    ChangeLog changes = std::make_shared<std::vector<std::string>>();
};

/** A drum staff of one 4/4 bar: right-hand, left-hand, accented right and a two-note
    chord, all selected (what the end-to-end tests give Stickwise). */
std::shared_ptr<FakeScore> makeDrumScore();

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
};

} // namespace manuscript
