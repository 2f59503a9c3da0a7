#pragma once

// Strideline as its panel reaches it.
class IStrideline
{
public:
    virtual ~IStrideline() = default;

    // Asks the host plug-in for the selected passage; the answer comes back as "RE_FETCH".
    virtual void requestFetch() = 0;
    // Takes the panel away; nothing when none is open.
    virtual void closeGadget() = 0;
};
