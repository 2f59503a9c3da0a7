/*
 * Gives typed access to a note's properties in the shared ValueTree, and derives how the note
 * sounds as opposed to how it is written. The duration override replaces the written length,
 * whereas the start override is kept as an offset from the written position, so it moves along
 * when setPos is called. resetSoundTiming undoes what setSoundDur and setSoundStart set up.
 */
#include "model/Note.h"
#include "model/Identifiers.h"
#include "model/ModelAccessors.h"

#include <limits>

namespace model
{

namespace
{
// Callers must widen to 64 bits before adding or subtracting, or the overflow happens before the
// clamp. Position 2147483647 with delta 1 stays 2147483647.
int clampedSum (juce::int64 value) noexcept
{
    return static_cast<int> (juce::jlimit<juce::int64> (std::numeric_limits<int>::min(),
                                                        std::numeric_limits<int>::max(),
                                                        value));
}

// Applied on reading as well as writing, so a 7 already in the tree reads as 0.
int toNoteType (int value) noexcept
{
    return (value == Note::scoreNote || value == Note::phantomNote) ? value : Note::neither;
}
} // namespace

int Note::getBarId() const { return property::getInt (tree, ids::barId); }
void Note::setBarId (int barId) { property::setInt (tree, ids::barId, barId); }

int Note::getPos() const { return property::getInt (tree, ids::pos); }
void Note::setPos (int ticks) { property::setInt (tree, ids::pos, ticks); }

int Note::getDur() const { return property::getInt (tree, ids::dur); }
void Note::setDur (int ticks) { property::setInt (tree, ids::dur, ticks); }

int Note::getPitch() const { return property::getInt (tree, ids::pitch); }
void Note::setPitch (int pitch) { property::setInt (tree, ids::pitch, pitch); }

int Note::getVel() const { return property::getInt (tree, ids::vel); }
void Note::setVel (int velocity) { property::setInt (tree, ids::vel, velocity); }

int Note::getType() const { return toNoteType (property::getInt (tree, ids::type)); }
void Note::setType (int type) { property::setInt (tree, ids::type, toNoteType (type)); }

int Note::getPotNum() const { return property::getInt (tree, ids::potNum); }
void Note::setPotNum (int potNum) { property::setInt (tree, ids::potNum, potNum); }

int Note::getIndex() const { return property::getInt (tree, ids::index); }
void Note::setIndex (int index) { property::setInt (tree, ids::index, index); }

// Returned as stored, whatever useSoundVel says; unlike getSoundDur, this doesn't fall back to the
// written value.
int Note::getSoundVel() const { return property::getInt (tree, ids::soundVel); }
void Note::setSoundVel (int velocity) { property::setInt (tree, ids::soundVel, velocity); }

bool Note::getUseSoundVel() const { return property::getBool (tree, ids::useSoundVel); }
void Note::setUseSoundVel (bool use) { property::setBool (tree, ids::useSoundVel, use); }

bool Note::getUseSoundDur() const { return property::getBool (tree, ids::useSoundDur); }
void Note::setUseSoundDur (bool use) { property::setBool (tree, ids::useSoundDur, use); }

int Note::getSoundDelta() const { return property::getInt (tree, ids::soundDelta); }
void Note::setSoundDelta (int ticks) { property::setInt (tree, ids::soundDelta, ticks); }

bool Note::getUseSoundDelta() const { return property::getBool (tree, ids::useSoundDelta); }
void Note::setUseSoundDelta (bool use) { property::setBool (tree, ids::useSoundDelta, use); }

// Each call parses the text into a new object; a change to it reaches the note only through
// setPhantomIdf.
PhantomIdf Note::getPhantomIdf() const { return PhantomIdf::fromString (property::getText (tree, ids::phantomIdf)); }
void Note::setPhantomIdf (const PhantomIdf& phantomIdf) { property::setText (tree, ids::phantomIdf, phantomIdf.toString()); }

bool Note::getSelected() const { return property::getBool (tree, ids::selected); }
void Note::setSelected (bool selected) { property::setBool (tree, ids::selected, selected); }

bool Note::getDeleteRequested() const { return property::getBool (tree, ids::deleteRequested); }
void Note::setDeleteRequested (bool requested) { property::setBool (tree, ids::deleteRequested, requested); }

bool Note::isScoreNote() const { return getType() == scoreNote; }
bool Note::isPhantom() const { return getType() == phantomNote; }

int Note::getTrackId() const
{
    // JUCE gives an invalid tree as the parent of a tree that has none, so the two steps need no
    // check in between.
    const auto track = tree.getParent().getParent();
    return track.isValid() ? property::getInt (track, ids::id) : 0;
}

int Note::getSoundDur() const
{
    return getUseSoundDur() ? property::getInt (tree, ids::soundDur) : getDur();
}

void Note::setSoundDur (int ticks)
{
    setUseSoundDur (true);
    property::setInt (tree, ids::soundDur, ticks);
}

int Note::getSoundPos() const
{
    return clampedSum (static_cast<juce::int64> (getPos()) + getSoundDelta());
}

void Note::setSoundStart (int ticksInBar)
{
    // With pos 256, a start of 240 stores -16, and getSoundPos adds it back to give 240. Moving
    // the note to 512 then makes it sound at 496.
    setSoundDelta (clampedSum (static_cast<juce::int64> (ticksInBar) - getPos()));
    setUseSoundDelta (true);
}

void Note::resetSoundTiming()
{
    setUseSoundDur (false);
    setUseSoundDelta (false);
    setSoundDelta (0);
    // Copies the written length, so that turning useSoundDur on later starts from it and not from
    // the dropped override.
    property::setInt (tree, ids::soundDur, getDur());
}

bool Note::isSoundShifted() const
{
    // An override equal to the written value doesn't count: soundDur 240 on a dur of 240 gives
    // false.
    return (getUseSoundDelta() && getSoundDelta() != 0)
        || (getUseSoundDur() && getSoundDur() != getDur());
}

} // namespace model
