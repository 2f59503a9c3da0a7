#pragma once

// What the roll canvas, its objects and the keyboard ask of the roll that frames them: the
// pitch axis. Higher pitches lie higher up; the row of a pitch spans from getPitchY down by
// one row height.
class RclIRollPort
{
public:
    virtual ~RclIRollPort() = default;

    virtual float getRowHeight() const = 0;
    // Top y of the row of a MIDI pitch.
    virtual float getPitchY (int pitch) const = 0;
    // Centres the notes vertically again.
    virtual void recentre() = 0;
    virtual float getVerticalOffset() const = 0;
};
