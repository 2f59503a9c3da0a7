#pragma once

#include "comm/WebSocketAction.h"

namespace rcl
{

// The panel's transport buttons.
enum TransportAction : int
{
    PlayStop = 1,
    Rewind = 2,
    FastForward = 3
};

// Asks Sibelius where playback is; the reply is a playback-state object. Goes out with a
// null argument.
class ActionUpdatePlaybackState final : public WebSocketAction
{
public:
    juce::String getMethodName() const override { return "updatePlaybackState"; }
};

} // namespace rcl

// Starts or stops Sibelius playback, or moves the playback line; the reply is the
// playback-state object after the change.
class RclActionTransport final : public WebSocketAction
{
public:
    // The argument becomes {"transportAction": "PlayStop" | "Rewind" | "FastForward"},
    // "Unknown" for any other value.
    void setTransportAction (int action)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("transportAction", getTransportActionName (action));
        setArgs (juce::var (object));
    }

    static juce::String getTransportActionName (int action)
    {
        switch (action)
        {
            case rcl::PlayStop:
                return "PlayStop";
            case rcl::Rewind:
                return "Rewind";
            case rcl::FastForward:
                return "FastForward";
            default:
                return "Unknown";
        }
    }

    juce::String getMethodName() const override { return "transport"; }
};

// Asks the host side for the open score; the reply is Reelcast's score object. Goes out
// with a null argument.
class RclActionInit final : public WebSocketAction
{
public:
    juce::String getMethodName() const override { return "init"; }
};

// Asks the host side to export the score's audio into a folder; the reply is
// {"success": bool, "destFile": the audio file's full path}.
class RclActionExportAudio final : public WebSocketAction
{
public:
    // The argument becomes {"tempDir": the folder's full path}.
    void setTempDir (const juce::File& folder)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("tempDir", folder.getFullPathName());
        setArgs (juce::var (object));
    }

    juce::String getMethodName() const override { return "exportAudio"; }
};
