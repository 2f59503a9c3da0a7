#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace comm
{
class Comm;
}

namespace products
{

class ITessarel;

// What the application object offers every part of the program.
class IAppTslBridge
{
public:
    virtual ~IAppTslBridge() = default;

    // The editor product; null when it cannot be made.
    virtual ITessarel* getTessarel() = 0;
    virtual comm::Comm* getComm() = 0;
};

inline const juce::String applicationName { "Quorvane - Tessarel" };
inline const juce::String applicationVersion { "2025.12.31" };

// The running application's editor product and host link; null when no application runs
// (tests without an application object).
ITessarel* getTessarel();
comm::Comm* getComm();

// "major.minor.patch", or "major.minor" when the patch is 0; leading zeros disappear.
juce::String formatVersion (const juce::String& version = applicationVersion);

// "Quorvane - Tessarel 2025.12.31": the title of message boxes and of the program's own
// windows.
juce::String getAppTitle();

// An asynchronous message box with the information icon, the application title, the
// message and one "OK" button, attached to the component when one is given.
void showMessageBox (juce::String message, juce::Component* attachTo = nullptr);

} // namespace products
