#pragma once

#include "platform/EncoderRunner.h"
#include "tools/reelcast/RclScore.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// Renders a roll frame by frame, as it looks while the score plays, into the video
// encoder (ffmpeg), which writes an MP4 into the "Videos" folder, with the score's audio
// when there is an audio file. Frames are 24-bit rows of blue, green and red bytes, never
// padded; the encoder gets an argument vector, never a command line.
//
// The work runs on a thread the exporter owns and joins. Frame i always shows the score at
// i / 30 seconds. A failed export leaves no video behind; stopping (at shutdown) closes
// the encoder's input, gives it a few seconds to end, then ends it.
class RclVideoExporter
{
public:
    static constexpr int fps = 30;
    static constexpr int frameWidth = 640;
    static constexpr int frameHeight = 360;
    // How long a stopped export waits for the encoder to end before it is ended by force.
    static constexpr int encoderStopWaitMs = 2000;

    RclVideoExporter();
    // Stops a running export and joins its thread.
    ~RclVideoExporter();

    RclVideoExporter (const RclVideoExporter&) = delete;
    RclVideoExporter& operator= (const RclVideoExporter&) = delete;

    // Called on the export thread with the share of frames done (0 to 1).
    std::function<void (float)> onProgress;
    // Called on the export thread when the export ends by itself: an empty text when the
    // video was written, else what went wrong. Not called for a stopped export.
    std::function<void (const juce::String& error)> onFinished;

    void setDurationMs (int milliseconds) { durationMs = static_cast<float> (milliseconds); }
    float getDurationMs() const noexcept { return durationMs; }
    // The audio to put under the video; used only when it is an existing file when the
    // export starts.
    void setAudioFile (const juce::File& file) { audioFile = file; }
    std::optional<juce::File> getAudioFile() const { return audioFile; }
    // "NotePerformer" audio starts a second late: its first second is skipped.
    void setSoundSet (const juce::String& name) { soundSet = name; }

    // ceil (duration / frame period).
    int getFrameCount() const;

    // "Videos" beside the program's folder.
    static juce::File getVideosFolder();
    // The stem of a score's file name as the host gives it: after the last "/" or "\",
    // without the last extension, made a legal file name; "video" when nothing is left.
    static juce::String getOutputStem (const juce::String& scoreFileName);
    // "Videos/<stem>.mp4": always a child of the Videos folder.
    static juce::File getOutputFile (const juce::String& scoreFileName);
    // "ffmpeg/ffmpeg" in the program's folder, else "ffmpeg" on PATH.
    static std::optional<juce::File> findEncoder();

    // The encoder's argument vector (the encoder first) for frames of the given size.
    juce::StringArray getEncoderArguments (const juce::File& encoder, int width, int height, const juce::File& output) const;

    // Starts rendering the roll (an off-screen, silent component sized to the frame) of
    // the score into a video named after the score's file name. The thread shares
    // ownership of both.
    void start (std::shared_ptr<juce::Component> roll, rcl::Score score);
    bool isRunning() const;
    // Asks a running export to stop and waits for its thread: the encoder gets its input
    // closed and a bounded time to end, then is ended; the unfinished video is deleted.
    void stop();

    // Frames written to the encoder so far.
    int getFramesWritten() const noexcept { return framesWritten.load(); }

private:
    class Worker;

    void run (juce::Component& roll, rcl::Score score);
    // Waits for the encoder to end: without limit unless a stop is asked, then for a
    // bounded time before ending it.
    int waitForEncoder (platform::EncoderProcess& process);
    void finish (const juce::String& error);

    float durationMs = 0.0f;
    std::optional<juce::File> audioFile;
    juce::String soundSet;
    std::atomic<bool> stopRequested { false };
    std::atomic<int> framesWritten { 0 };
    std::mutex processMutex;
    std::shared_ptr<platform::EncoderProcess> process;
    std::unique_ptr<Worker> worker;
};
