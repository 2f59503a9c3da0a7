/*
 * Paints a component once per video frame and pipes the raw pixels to an ffmpeg process, which
 * encodes them into an MP4. start() ends any earlier export, then gives the roll and the score to
 * a Worker thread whose body is the private run(). That method moves a playback state through the
 * score's time, paints, copies and writes each frame, then closes the encoder's input and judges
 * the result by its exit status. The two threads share the atomic stop flag and frame counter, and
 * the process pointer under processMutex. Duration, audio file and sound set are read without a
 * lock, so set them before start().
 */
#include "tools/reelcast/RclVideoExporter.h"

#include "platform/Paths.h"

#include <cmath>
#include <cstring>
#include <vector>

class RclVideoExporter::Worker final : public juce::Thread
{
public:
    Worker (RclVideoExporter& owner, std::shared_ptr<juce::Component> rollToPaint, rcl::Score scoreToPlay)
        : juce::Thread ("Reelcast video export")
        , exporter (owner)
        , roll (std::move (rollToPaint))
        , score (std::move (scoreToPlay))
    {
    }

    // Waits without limit because run() still uses roll and score, which are destroyed right after
    // this body and before the base class destructor runs.
    ~Worker() override { waitForThreadToExit (-1); }

    void run() override { exporter.run (*roll, score); }

private:
    RclVideoExporter& exporter;
    std::shared_ptr<juce::Component> roll;
    rcl::Score score;
};

RclVideoExporter::RclVideoExporter() = default;

RclVideoExporter::~RclVideoExporter()
{
    stop();
}

int RclVideoExporter::getFrameCount() const
{
    // A part of a frame counts as a whole one: 1010 ms / 33.33 ms = 30.3 gives 31 frames. A
    // negative duration gives 0.
    const auto frameMs = 1000.0 / fps;
    return juce::jmax (0, static_cast<int> (std::ceil (static_cast<double> (durationMs) / frameMs)));
}

juce::File RclVideoExporter::getVideosFolder()
{
    return platform::getPaths().getVideosFolder();
}

juce::String RclVideoExporter::getOutputStem (const juce::String& scoreFileName)
{
    // lastIndexOfChar returns -1 when the character is absent, so the larger value is the last
    // separator of either kind, or -1 for a bare name.
    const auto separator = juce::jmax (scoreFileName.lastIndexOfChar ('\\'), scoreFileName.lastIndexOfChar ('/'));
    const auto dot = scoreFileName.lastIndexOfChar ('.');

    juce::String stem;
    // The dot ends the stem only when at least one character lies between it and the separator.
    // "C:\a.b\song" has its separator at 6 and its dot at 4, so it gives "song"; "Trio.v2.sib"
    // gives "Trio.v2"; ".sib" is kept whole.
    if (separator + 1 < dot)
        stem = scoreFileName.substring (separator + 1, dot);
    else if (separator >= 0)
        stem = scoreFileName.substring (separator + 1);
    else
        stem = scoreFileName;

    stem = juce::File::createLegalFileName (stem.removeCharacters ("\r\n\t"));
    return stem.isEmpty() ? juce::String ("video") : stem;
}

juce::File RclVideoExporter::getOutputFile (const juce::String& scoreFileName)
{
    return getVideosFolder().getChildFile (getOutputStem (scoreFileName) + ".mp4");
}

std::optional<juce::File> RclVideoExporter::findEncoder()
{
    const auto beside = platform::getPaths().getFfmpegFolder().getChildFile ("ffmpeg");
    if (beside.existsAsFile())
        return beside;
    return platform::findProgramOnPath ("ffmpeg");
}

juce::StringArray RclVideoExporter::getEncoderArguments (const juce::File& encoder, int width, int height, const juce::File& output) const
{
    // ffmpeg applies options to the input that follows them. Raw frames carry no header, so pixel
    // format, size and rate must stand before "-i -". "-y" overwrites an existing file without
    // asking, as standard input is taken up by the frames.
    juce::StringArray arguments { encoder.getFullPathName(),
                                  "-y",
                                  "-f",
                                  "rawvideo",
                                  "-pixel_format",
                                  "bgr24",
                                  "-video_size",
                                  juce::String (width) + "x" + juce::String (height),
                                  "-framerate",
                                  juce::String (fps),
                                  "-i",
                                  "-" };

    const auto withAudio = audioFile.has_value() && audioFile->existsAsFile();
    if (withAudio)
    {
        // NotePerformer's audio lags a second behind the score: that second is skipped.
        if (soundSet == "NotePerformer")
            arguments.addArray (juce::StringArray { "-ss", "1" });
        arguments.addArray (juce::StringArray { "-i", audioFile->getFullPathName() });
    }

    // Frames of whatever size are scaled to 1920x1080, three times each way for 640x360.
    // "-shortest" ends the video with the shorter of picture and sound.
    arguments.addArray (juce::StringArray { "-vf", "scale=1920:1080", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-shortest" });
    if (withAudio)
        arguments.addArray (juce::StringArray { "-c:a", "aac" });
    arguments.add (output.getFullPathName());
    return arguments;
}

void RclVideoExporter::start (std::shared_ptr<juce::Component> roll, rcl::Score score)
{
    // The earlier thread must be gone before stopRequested is cleared, or it could miss its
    // request and carry on beside the new one.
    stop();
    stopRequested = false;
    framesWritten = 0;
    worker = std::make_unique<Worker> (*this, std::move (roll), std::move (score));
    worker->startThread();
}

bool RclVideoExporter::isRunning() const
{
    return worker != nullptr && worker->isThreadRunning();
}

// Call this from a thread other than the export thread, since it waits for that thread to exit.
void RclVideoExporter::stop()
{
    if (worker == nullptr)
        return;

    // The wait of 3000 ms is longer than the 2000 ms that waitForEncoder() grants after a stop, so
    // a worker already past its frame loop normally ends the encoder itself.
    stopRequested = true;
    // The thread sees the request between frames. One stuck writing to an encoder that no
    // longer reads is freed by ending the encoder.
    if (! worker->waitForThreadToExit (encoderStopWaitMs + 1000))
    {
        // The copy shares ownership, so the process object outlives a reset by run() in the
        // meantime, and terminate() is called without holding the lock.
        std::shared_ptr<platform::EncoderProcess> running;
        {
            const std::scoped_lock lock (processMutex);
            running = process;
        }
        if (running != nullptr)
            running->terminate();
    }
    worker.reset();
}

// Waits in slices of 50 ms so that a stop request is noticed soon. 255 stands for an exit status
// that could not be obtained, which run() treats as a failure.
int RclVideoExporter::waitForEncoder (platform::EncoderProcess& encoder)
{
    for (;;)
    {
        if (stopRequested)
        {
            if (const auto status = encoder.waitForExit (encoderStopWaitMs))
                return *status;
            encoder.terminate();
            return encoder.waitForExit (-1).value_or (255);
        }
        if (const auto status = encoder.waitForExit (50))
            return *status;
    }
}

void RclVideoExporter::finish (const juce::String& error)
{
    if (onFinished)
        onFinished (error);
}

void RclVideoExporter::run (juce::Component& roll, rcl::Score score)
{
    const auto width = roll.getWidth();
    const auto height = roll.getHeight();
    const auto frameMs = 1000.0 / fps;
    const auto count = getFrameCount();

    const auto encoder = findEncoder();
    if (! encoder.has_value())
        return finish ("The video encoder (ffmpeg) was not found.");

    const auto output = getOutputFile (score.getFileName());
    if (! output.getParentDirectory().createDirectory())
        return finish ("The folder " + output.getParentDirectory().getFullPathName() + " could not be created.");

    std::shared_ptr<platform::EncoderProcess> encoding = platform::getEncoderRunner().start (getEncoderArguments (*encoder, width, height, output));
    if (encoding == nullptr)
        return finish ("The video encoder (" + encoder->getFullPathName() + ") could not be started.");
    {
        // Published so that stop() can end the encoder while this thread is blocked in a write.
        const std::scoped_lock lock (processMutex);
        process = encoding;
    }

    // The image's bytes are sent as they lie in memory, so their order must match the "bgr24"
    // given to the encoder. The size is at least 1 by 1 even for an empty roll.
    juce::Image image (juce::Image::RGB, juce::jmax (1, width), juce::jmax (1, height), false, juce::SoftwareImageType());
    std::vector<juce::uint8> frame (static_cast<size_t> (width) * static_cast<size_t> (height) * 3);
    rcl::PlaybackState playback (score.getPlaybackState());
    auto inputClosedEarly = false;

    // The time comes from the frame index rather than a running sum, so rounding errors do not
    // build up: frame 45 is at 1500 ms.
    for (auto i = 0; i < count && ! stopRequested; ++i)
    {
        // Every frame is written, so that the video keeps time with the audio: a time
        // without a tick value (before the first bar, or no bars) shows the start.
        const auto ticks = score.msToTicks (static_cast<float> (i * frameMs)).value_or (0.0f);
        const auto place = score.getBarAndPos (static_cast<int> (ticks));
        playback.setBar (place.bar);
        playback.setPos (place.pos);

        {
            juce::Graphics g (image);
            // The one image is reused for each frame and created uncleared, so old pixels would
            // show through wherever the roll does not paint.
            g.fillAll (juce::Colours::black);
            roll.paintEntireComponent (g, true);
        }

        {
            const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
            // Image rows may be padded in memory. Copying row by row packs them: 640 pixels take
            // 1920 bytes, and the next row follows directly.
            const auto rowBytes = static_cast<size_t> (width) * 3;
            for (auto y = 0; y < height; ++y)
                std::memcpy (frame.data() + static_cast<size_t> (y) * rowBytes, pixels.getLinePointer (y), rowBytes);
        }

        if (! encoding->write (frame.data(), frame.size()))
        {
            // The encoder stopped reading: it failed, or "-shortest" met the end of the audio.
            inputClosedEarly = true;
            break;
        }
        ++framesWritten;

        if (onProgress)
            onProgress (static_cast<float> (i + 1) / static_cast<float> (count));
    }

    // End of input tells the encoder that no more frames come. It must precede the wait, or the
    // encoder would keep waiting for frames.
    encoding->closeInput();
    const auto status = waitForEncoder (*encoding);
    {
        const std::scoped_lock lock (processMutex);
        process.reset();
    }

    // The exit status decides, not inputClosedEarly: an encoder that stopped reading at the end of
    // the audio and exited with 0 has succeeded. A stopped export loses its file even with status
    // 0.
    if (stopRequested || status != 0)
    {
        output.deleteFile();
        if (! stopRequested)
            finish ("The video encoder failed (exit status " + juce::String (status) + ")"
                    + (inputClosedEarly ? " and stopped reading frames" : "") + "; no video was written.");
        return;
    }

    finish ({});
}
