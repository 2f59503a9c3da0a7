#pragma once

#include "model/PhantomIdf.h"

#include <juce_data_structures/juce_data_structures.h>

namespace model
{

// A "NOTE" node: a score note (type 1) or a phantom note (type 2) of a track's "NOTELIST".
// Copies share the node.
class Note
{
public:
    enum Type : int
    {
        neither = 0,
        scoreNote = 1,
        phantomNote = 2
    };

    explicit Note (juce::ValueTree noteTree) : tree (std::move (noteTree)) {}

    const juce::ValueTree& getTree() const noexcept { return tree; }

    bool isScoreNote() const;
    bool isPhantom() const;

    // The "id" of the track whose "NOTELIST" holds the note; 0 when the note is in no list
    // or the list in no track.
    int getTrackId() const;

    // Playback overrides. The duration override is "soundDur" while "useSoundDur" is true;
    // the start is "pos" plus "soundDelta" whatever "useSoundDelta" says.
    int getSoundDur() const;
    void setSoundDur (int ticks);
    int getSoundPos() const;
    void setSoundStart (int ticksInBar);
    // Drops the duration and start overrides; the velocity override stays.
    void resetSoundTiming();
    // The note plays at another start or for another length than written.
    bool isSoundShifted() const;

    int getBarId() const;
    void setBarId (int barId);

    int getPos() const;
    void setPos (int ticks);

    int getDur() const;
    void setDur (int ticks);

    int getPitch() const;
    void setPitch (int pitch);

    int getVel() const;
    void setVel (int velocity);

    // 1 or 2 as stored; any other stored value, or none, reads as 0. Writing anything but
    // 1 or 2 stores 0.
    int getType() const;
    void setType (int type);

    int getPotNum() const;
    void setPotNum (int potNum);

    int getIndex() const;
    void setIndex (int index);

    int getSoundVel() const;
    void setSoundVel (int velocity);

    bool getUseSoundVel() const;
    void setUseSoundVel (bool use);

    bool getUseSoundDur() const;
    void setUseSoundDur (bool use);

    int getSoundDelta() const;
    void setSoundDelta (int ticks);

    bool getUseSoundDelta() const;
    void setUseSoundDelta (bool use);

    PhantomIdf getPhantomIdf() const;
    void setPhantomIdf (const PhantomIdf& phantomIdf);

    bool getSelected() const;
    void setSelected (bool selected);

    bool getDeleteRequested() const;
    void setDeleteRequested (bool requested);

private:
    juce::ValueTree tree;
};

} // namespace model
