/*
 * Checks the Reelcast video export at two levels against a fake encoder and a temporary program
 * folder. The Exporting tests drive RclVideoExporter directly: a score drawn by a 640 by 360 roll
 * goes to the encoder as raw frames, and the shared encoder record shows the arguments, bytes and
 * frame hashes that arrived. The ExportFlow tests start from the panel's button, where the
 * plug-in's audio reply has to be given by hand before the encoder runs and the panel returns. The
 * record can be touched by the export while a test runs, so its mutex is held where the two may
 * overlap.
 */
#include "products/gadget/GadgetTestSupport.h"
#include "support/FakeApplication.h"
#include "support/GuiTestSupport.h"
#include "tools/FakeEncoder.h"
#include "tools/ReelcastTestSupport.h"

#include "comm/Comm.h"
#include "comm/MailboxFiles.h"
#include "hostsim/ReelcastHost.h"
#include "platform/DesktopOpen.h"
#include "products/ProductMgr.h"
#include "support/SibeliusConnectFakes.h"
#include "support/TempProgramTree.h"
#include "tools/reelcast/RclProduct.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>

using tsl::test::pixelText;
using tsl::test::pumpUntil;

namespace
{
using tsl::test::RecordingInvoker;
using tsl::test::RecordedCall;
using tsl::test::findAlert;
using tsl::test::closeAlerts;
namespace rc = tsl::test::reelcast;

// Text that is not valid JSON gives a void var here, on which getDynamicObject() returns null, so
// sampleScoreWith relies on the sample being a JSON object.
juce::var parse (const std::string& json)
{
    return juce::JSON::parse (juce::String (json));
}

// The sample score with other values for some of its top-level properties.
juce::var sampleScoreWith (std::initializer_list<std::pair<const char*, juce::var>> changes)
{
    // Parsed afresh on each call, so a changed property never leaks into another test's score.
    auto score = parse (hostsim::getReelcastSampleScoreJson());
    // A name the sample already has is overwritten, and a new one is added.
    for (const auto& [name, value] : changes)
        score.getDynamicObject()->setProperty (name, value);
    return score;
}

// A roll sized like the export's, as the product builds it.
std::shared_ptr<RclRollPort> exportRoll (rcl::Score score, double zoom = 0.5)
{
    // The zoom has to be set before the port is made from the view.
    rcl::ScoreView view (score);
    view.setHorizontalZoom (zoom);
    auto port = std::make_shared<RclRollPort> (view);
    port->setSilent (true);
    // The port's size is the frame size: 640 x 360 pixels at 3 bytes each make the 691200 bytes
    // per frame that the byte counts and read limits below are built on.
    port->setSize (640, 360);
    return port;
}

// Fixture for tests that use the exporter without the product around it. Each test gets its own
// program tree, fake encoder and progress list.
class Exporting : public tsl::test::GadgetTest
{
protected:
    Exporting()
    {
        // An empty file is enough, because the exporter only has to find something at this path;
        // the fake encoder stands in for running it. Without the file an export ends with a "not
        // found" error.
        encoderFile.create();
    }

    // Runs an export to its end; the error text it finished with.
    juce::String exportAndWait (RclVideoExporter& exporter, const juce::var& scoreJson, double zoom = 0.5)
    {
        auto score = rc::loadScore (scoreJson);
        rcl::ScorePlaybackNoteHighlighter highlighter (score);
        std::mutex mutex;
        std::optional<juce::String> result;
        exporter.onProgress = [&] (float value)
        {
            // The callbacks may arrive on another thread than the one waiting below, so both they
            // and the wait condition take the lock.
            const std::scoped_lock lock (mutex);
            progress.push_back (value);
        };
        // An empty error means success. The optional tells "finished without error" apart from
        // "not finished yet".
        exporter.onFinished = [&] (const juce::String& error)
        {
            const std::scoped_lock lock (mutex);
            result = error;
        };
        exporter.start (exportRoll (score, zoom), score);
        // EXPECT and not ASSERT, because ASSERT can only be used in functions returning void.
        // After a timeout the code goes on to stop the exporter.
        EXPECT_TRUE (pumpUntil ([&]
                                {
                                    const std::scoped_lock lock (mutex);
                                    return result.has_value(); },
                                60000));
        // The callbacks hold references to this function's locals, so the exporter must be stopped
        // before they go out of scope. It also lets tests read progress afterwards without a lock.
        exporter.stop();
        // The text for a timeout differs from "", so a test that expects success cannot pass on an
        // export that never ended.
        return result.value_or ("(no end)");
    }

    // The exporter is expected to use the same folder, and to create it if it is missing.
    juce::File videos() const { return tree.getRoot().getChildFile ("Videos"); }

    // Must stay declared before encoderFile, whose initializer asks the tree for its program
    // folder.
    tsl::test::TempProgramTree tree;
    juce::File encoderFile = tree.getProgramFolder().getChildFile ("ffmpeg/ffmpeg");
    tsl::test::ScopedFakeEncoder encoder;
    // Grows with each call of exportAndWait and is not cleared between calls, so check it only in
    // tests that export once.
    std::vector<float> progress;
};
} // namespace

// The padding adds 2000 ms and the rate is 30 frames a second, so a score of no length still gives
// 60 frames. A part of a frame counts as a whole one: 61234 + 2000 = 63234 ms is 1897.02 frames,
// which becomes 1898.
TEST_F (Exporting, FrameCountsCoverTheDurationAndItsPadding)
{
    const struct
    {
        int durationMs;
        int frames;
    } cases[] = { { 0, 60 }, { 10000, 360 }, { 61234, 1898 }, { 4000, 180 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.durationMs);
        RclVideoExporter exporter;
        exporter.setDurationMs (c.durationMs + RclProduct::exportPaddingMs);
        EXPECT_EQ (exporter.getFrameCount(), c.frames);
    }
}

// The name is what follows the last slash of either kind, less its extension and the characters a
// file name can't have. "C:\S/a:b?.sib" is cut to "a:b?.sib", then "a:b?", then "ab", and gets
// ".mp4". Only the last dot starts an extension, so "My.Song.sib" keeps its first one, and a dot
// in a folder name doesn't count. An empty result falls back to "video".
TEST_F (Exporting, OutputNamesAreAlwaysChildrenOfVideos)
{
    const struct
    {
        const char* fileName;
        const char* output;
    } cases[] = {
        { "C:\\Scores\\My Song.sib", "My Song.mp4" },
        { "C:\\old.files\\take", "take.mp4" },
        { "My.Song.sib", "My.Song.mp4" },
        { ".sib", ".sib.mp4" },
        { "", "video.mp4" },
        { "/data/x/Waltz.sib", "Waltz.mp4" },
        { "C:\\S/a:b?.sib", "ab.mp4" },
        { "..\\..\\x", "x.mp4" },
        { "../../etc/passwd", "passwd.mp4" },
        { "..", "..mp4" },
        { "C:\\Scores\\", "video.mp4" },
        { "\"quoted\" -y.sib", "quoted -y.mp4" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fileName);
        const auto output = RclVideoExporter::getOutputFile (c.fileName);
        EXPECT_EQ (output.getFileName(), c.output);
        // Paths with ".." in them must not lead out of the folder, which is why the parent is
        // compared as well as the name.
        EXPECT_EQ (output.getParentDirectory(), videos());
    }
}

TEST_F (Exporting, WritesEveryFrameAsUnpaddedBgrRowsIntoTheEncoder)
{
    RclVideoExporter exporter;
    // The exporter adds no padding of its own; the caller passes the padded total. 6000 ms at 30
    // frames a second is 180 frames.
    exporter.setDurationMs (4000 + 2000);
    // An empty File means no audio, so the expected arguments have neither a second input nor an
    // audio codec.
    exporter.setAudioFile (juce::File());
    EXPECT_EQ (exportAndWait (exporter, sampleScoreWith ({ { "fileName", "C:\\Scores\\Waltz.sib" } })), "");

    const std::scoped_lock lock (encoder.record->mutex);
    ASSERT_EQ (encoder.record->starts.size(), 1u);
    // The order matters to ffmpeg: options before an "-i" describe that input, and those after the
    // last input describe the output. The raw stream has no header, so its pixel format, size and
    // rate must be given and must match the roll.
    const juce::StringArray expected { encoderFile.getFullPathName(), "-y", "-f", "rawvideo", "-pixel_format", "bgr24",
                                       "-video_size", "640x360", "-framerate", "30", "-i", "-", "-vf", "scale=1920:1080",
                                       "-c:v", "libx264", "-pix_fmt", "yuv420p", "-shortest",
                                       videos().getChildFile ("Waltz.mp4").getFullPathName() };
    EXPECT_EQ (encoder.record->starts[0], expected);
    // 180 frames x 691200 bytes. A padded row or a fourth byte per pixel would make this larger.
    EXPECT_EQ (encoder.record->bytes, 124416000);
    EXPECT_EQ (encoder.record->frameHashes.size(), 180u);
    // The end of the input is how the encoder learns that there are no more frames, so it has to
    // be closed for the video to be completed.
    EXPECT_TRUE (encoder.record->inputClosed);
    EXPECT_EQ (exporter.getFramesWritten(), 180);

    // The play line, frame 0, row 10, column 397.
    ASSERT_GE (encoder.record->firstFrame.size(), 20394u);
    // Row 10 starts at 10 x 640 x 3 = 19200 and column 397 lies 397 x 3 = 1191 bytes further, at
    // 20391. The bytes come in the order blue, green, red, so the colour is 21ed15 in the usual
    // notation.
    EXPECT_EQ (encoder.record->firstFrame[20391], 0x15);
    EXPECT_EQ (encoder.record->firstFrame[20392], 0xed);
    EXPECT_EQ (encoder.record->firstFrame[20393], 0x21);

    // Progress is reported once per frame, never goes back and ends at exactly 1.
    ASSERT_EQ (progress.size(), 180u);
    EXPECT_FLOAT_EQ (progress.back(), 1.0f);
    EXPECT_TRUE (std::is_sorted (progress.begin(), progress.end()));
    EXPECT_TRUE (videos().isDirectory()) << "created when missing";
}

TEST_F (Exporting, TheAudioInputComesBeforeTheOutputEncodedAsAac)
{
    // The space in the name shows that a path is passed as one argument, without quotes.
    const auto wav = tree.getRoot().getChildFile ("Videos/audio file.wav");
    // The file has to exist, or the audio arguments are left out, as the end of this test shows.
    // It may be empty, since only the argument list is built and nothing runs.
    wav.create();
    // Only the exact spelling "NotePerformer" skips the first second of the audio; the lower case
    // name does not.
    const struct
    {
        const char* soundSet;
        juce::StringArray audio;
    } cases[] = {
        { "NotePerformer", { "-ss", "1", "-i", wav.getFullPathName() } },
        { "noteperformer", { "-i", wav.getFullPathName() } },
        { "Sibelius Player", { "-i", wav.getFullPathName() } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.soundSet);
        RclVideoExporter exporter;
        exporter.setAudioFile (wav);
        exporter.setSoundSet (c.soundSet);
        // A name with a leading dash can't be taken for an option, because the full path is what
        // gets passed.
        const auto output = videos().getChildFile ("-x.mp4");
        const auto arguments = exporter.getEncoderArguments (encoderFile, 640, 360, output);

        juce::StringArray expected { encoderFile.getFullPathName(), "-y", "-f", "rawvideo", "-pixel_format", "bgr24",
                                     "-video_size", "640x360", "-framerate", "30", "-i", "-" };
        // "-ss" must stand directly before the audio's own "-i", so that it seeks in the audio and
        // leaves the frames from the pipe alone.
        expected.addArray (c.audio);
        expected.addArray (juce::StringArray { "-vf", "scale=1920:1080", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-shortest",
                                               "-c:a", "aac", output.getFullPathName() });
        EXPECT_EQ (arguments, expected);
    }

    // A file that is not there: no audio.
    RclVideoExporter exporter;
    exporter.setAudioFile (wav.getSiblingFile ("missing.wav"));
    EXPECT_FALSE (exporter.getEncoderArguments (encoderFile, 640, 360, videos().getChildFile ("v.mp4")).contains ("-c:a"));
}

TEST_F (Exporting, FrameIShowsTimeIOverThirtyEvenBeforeTheFirstBar)
{
    // The first bar starts at 500 ms: frames 0 to 15 show bar 1, tick 0; frame 16 moves on.
    RclVideoExporter exporter;
    exporter.setDurationMs (2000);
    // Bar 1 runs from 500 to 2500 ms, so the whole 2000 ms export ends inside it. The notes fill
    // the bar, one in each half.
    auto json = rc::score ({ rc::bar (1, 1024, 500), rc::bar (2, 1024, 2500) },
                           { rc::staff (1, { rc::staffBar (1, { rc::note ("C5", 0, 512), rc::note ("E5", 512, 512) }) }) });
    EXPECT_EQ (exportAndWait (exporter, json), "");

    const std::scoped_lock lock (encoder.record->mutex);
    const auto& hashes = encoder.record->frameHashes;
    ASSERT_EQ (hashes.size(), 60u);
    // Frame 15 is at 15 / 30 s = 500 ms, exactly the start of the bar, so it still equals the
    // frames before it. Frame 16, at about 533 ms, is the first to differ.
    for (size_t i = 1; i <= 15; ++i)
        EXPECT_EQ (hashes[i], hashes[0]) << "frame " << i;
    EXPECT_NE (hashes[16], hashes[0]);
    EXPECT_NE (hashes[59], hashes[16]);
}

TEST_F (Exporting, AScoreWithoutBarsStillGivesEveryFrame)
{
    RclVideoExporter exporter;
    exporter.setDurationMs (0 + 2000);
    // No bars and no staves leave nothing to look a time up in, but the padding alone must still
    // give 2000 ms x 30 / 1000 = 60 frames.
    EXPECT_EQ (exportAndWait (exporter, rc::score ({}, {}, 0)), "");
    const std::scoped_lock lock (encoder.record->mutex);
    EXPECT_EQ (encoder.record->frameHashes.size(), 60u);
    EXPECT_FLOAT_EQ (progress.back(), 1.0f);
}

TEST_F (Exporting, EncoderFailuresAreReportedAndLeaveNoVideo)
{
    // The error text has to tell the stages apart: finding the encoder, starting it, feeding it
    // and its exit status. In the last case the encoder both stops reading and exits 1, and the
    // message names the former.
    const struct
    {
        const char* name;
        bool noEncoder;
        bool refuseStart;
        int exitStatus;
        long long readLimit;
        const char* message;
    } cases[] = {
        { "no encoder", true, false, 0, -1, "not found" },
        { "cannot start", false, true, 0, -1, "could not be started" },
        { "exits 1", false, false, 1, -1, "exit status 1" },
        { "stops reading after 10 frames, exits 1", false, false, 1, 10 * 691200LL, "stopped reading" },
    };

    // PATH belongs to the whole process, so it is put back after each case, or later tests would
    // run with the changed one.
    const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", {});
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto output = videos().getChildFile ("Waltz.mp4");
        videos().createDirectory();
        // What an encoder that started had written before it failed.
        if (! c.noEncoder && ! c.refuseStart)
            output.replaceWithText ("half a video");
        // Both places have to be emptied: the program folder, and PATH, where an encoder installed
        // on the machine could otherwise be found.
        if (c.noEncoder)
        {
            encoderFile.deleteFile();
            ::setenv ("PATH", tree.getRoot().getFullPathName().toRawUTF8(), 1);
        }
        {
            // The record lives through the whole loop, so every case sets all of these fields and
            // takes nothing over from the one before.
            const std::scoped_lock lock (encoder.record->mutex);
            encoder.record->refuseStart = c.refuseStart;
            encoder.record->exitStatus = c.exitStatus;
            encoder.record->readLimit = c.readLimit;
            encoder.record->bytes = 0;
        }

        RclVideoExporter exporter;
        exporter.setDurationMs (6000);
        const auto error = exportAndWait (exporter, sampleScoreWith ({ { "fileName", "Waltz.sib" } }));
        ::setenv ("PATH", path.toRawUTF8(), 1);
        // Puts back the file that the first case deleted, so that the later cases fail for their
        // own reason and not with "not found".
        encoderFile.create();

        EXPECT_TRUE (error.contains (c.message)) << error;
        EXPECT_FALSE (output.exists()) << "a partial video is deleted";
        EXPECT_EQ (encoder.record->getRunning(), 0);
        if (c.readLimit > 0)
        {
            // The limit of 6912000 bytes holds exactly ten frames. The eleventh, which fails, is
            // not counted as written.
            EXPECT_EQ (exporter.getFramesWritten(), 10);
        }
    }
}

// Counterpart of the last case above: the encoder stops reading early in both, and the exit status
// decides whether that is an error. With 0 the export succeeds, although only 20 of the 180 frames
// were taken.
TEST_F (Exporting, AnEncoderThatStopsReadingAndExitsZeroKeepsItsShortVideo)
{
    // "-shortest" met the end of a short audio file.
    encoder.record->readLimit = 20 * 691200LL;
    RclVideoExporter exporter;
    exporter.setDurationMs (6000);
    EXPECT_EQ (exportAndWait (exporter, sampleScoreWith ({})), "");
    EXPECT_EQ (exporter.getFramesWritten(), 20);
}

TEST_F (Exporting, StoppingEndsAHangingEncoderAndJoinsWithinSeconds)
{
    encoder.record->hang = true;
    auto score = rc::loadScore (sampleScoreWith ({}));
    auto exporter = std::make_unique<RclVideoExporter>();
    auto finished = false;
    exporter->onFinished = [&finished] (const juce::String&)
    { finished = true; };
    // 1800 frames, far more than can be done before the exporter is destroyed.
    exporter->setDurationMs (60000);
    exporter->start (exportRoll (score), score);
    // The encoder must be running first, or the test would only show that an export can be dropped
    // before it begins.
    ASSERT_TRUE (pumpUntil ([&]
                            { return encoder.record->getRunning() == 1; }));
    juce::Thread::sleep (100);

    const auto started = juce::Time::getMillisecondCounter();
    // There is no call to stop() here: the destructor itself has to end the encoder and wait for
    // the export.
    exporter.reset();
    EXPECT_LT (juce::Time::getMillisecondCounter() - started, 6000u);
    EXPECT_EQ (encoder.record->getRunning(), 0);
    EXPECT_TRUE (encoder.record->terminated);
    EXPECT_FALSE (finished) << "a stopped export reports nothing";
    EXPECT_FALSE (videos().getChildFile ("Sample Score.mp4").exists());
}

TEST_F (Exporting, TheExportWindowShowsStatusAndProgress)
{
    RclExportWindow window;
    EXPECT_EQ (window.getName(), "Exporting...");
    EXPECT_EQ (window.getContent().getWidth(), 300);
    EXPECT_EQ (window.getContent().getHeight(), 200);
    EXPECT_TRUE (window.isAlwaysOnTop());
    // The bar spans x from 40 to 260, so half progress fills 110 of its 220 pixels and ends at x =
    // 150. The samples at 148 and 152 lie just to either side of that edge, and y = 75 is the
    // middle of its height.
    EXPECT_EQ (window.getContent().getProgressBar().getBounds(), juce::Rectangle<int> (40, 60, 220, 30));

    window.setStatus ("Generating video.");
    window.setProgress (0.5f);
    auto image = tsl::test::makeCanvas (300, 200);
    {
        juce::Graphics g (image);
        window.getContent().paintEntireComponent (g, true);
    }
    EXPECT_EQ (pixelText (image, 5, 150), "fff5d362");
    for (const auto x : { 42, 100, 148 })
        EXPECT_EQ (pixelText (image, x, 75), "ff8ab033") << x;
    EXPECT_NE (pixelText (image, 152, 75), "ff8ab033");
    EXPECT_NE (pixelText (image, 250, 75), "ff8ab033");
}

//==============================================================================
namespace
{
// Fixture for the whole way from the host's trigger to the finished video. Calls to the plug-in
// are only recorded, and each test answers them itself, so it decides when and how the audio step
// ends.
class ExportFlow : public Exporting
{
protected:
    ExportFlow()
    {
        tsl::test::ignoreXErrors();
        comm::getMailboxFolder().createDirectory();
        link = std::make_unique<comm::Comm> (juce::ValueTree ("APP_STATE"), products);
        link->setPluginInvoker (std::make_unique<RecordingInvoker> (calls));
        application = tsl::test::FakeApplication::create (link.get());
        // Keeps the tests from opening a real folder window. Returning true reports that the
        // opening worked.
        previousOpener = platform::setDesktopOpener ([this] (const juce::File& opened)
                                                     {
                                                         opens.add (opened.getFullPathName());
                                                         return true; });
    }

    // The product goes first, while the link and the application it works with still exist; the
    // application was made from the link, so it goes before it. The opener must be restored too,
    // as the fake one refers to this object.
    ~ExportFlow() override
    {
        closeAlerts();
        products.removeProduct ("RCL");
        platform::setDesktopOpener (std::move (previousOpener));
        application.reset();
        link.reset();
    }

    // The cast result is not checked, so call this only while the "RCL" product is in the manager.
    RclProduct& reelcast() { return *dynamic_cast<RclProduct*> (products.getProduct ("RCL")); }

    // Sibelius triggers the tool and answers "init" with the score.
    RclGadget& openPanel (const juce::var& scoreJson)
    {
        // The trigger alone shows no panel. It makes the product ask the plug-in for "init", and
        // the gadget is there once that call has been answered with a score.
        products.processHostMessageStr ("RCL", "USER_TRIGGER", "");
        EXPECT_EQ (calls.back().methodName, "init");
        calls.back().reply (scoreJson);
        EXPECT_NE (reelcast().getGadget(), nullptr);
        return *reelcast().getGadget();
    }

    // A click on "Export Video"; the "exportAudio" request it sends.
    RecordedCall& clickExport (RclGadget& panel)
    {
        tsl::test::clickAt (panel, panel.getExportButton().getBounds().getCentre());
        EXPECT_EQ (calls.back().methodName, "exportAudio");
        // The reference points into the calls vector, so use it before another call is recorded,
        // which may move the elements.
        return calls.back();
    }

    // Waits for the panel to come back after an export.
    bool waitForPanel()
    {
        // Both conditions are needed: the panel has to exist again and the export window has to be
        // gone, or a test could look at a state halfway between.
        return pumpUntil ([this]
                          { return reelcast().getGadget() != nullptr && reelcast().getExportWindow() == nullptr; },
                          60000);
    }

    // products and calls come before link because the link and its invoker refer to them, and
    // members are destroyed in reverse order.
    products::ProductMgr products;
    std::vector<RecordedCall> calls;
    std::unique_ptr<comm::Comm> link;
    std::unique_ptr<tsl::test::FakeApplication> application;
    platform::DesktopOpener previousOpener;
    juce::StringArray opens;
};
} // namespace

TEST_F (ExportFlow, ExportVideoClosesThePanelRendersAndBringsItBack)
{
    auto& panel = openPanel (sampleScoreWith ({ { "fileName", "C:\\Scores\\Waltz.sib" }, { "duration", 4000 } }));
    // The click may delete the panel, which would leave the plain reference dangling. The
    // SafePointer turns null in that case, so both a deleted and a hidden panel can be checked.
    juce::Component::SafePointer<RclGadget> closed (&panel);
    auto& request = clickExport (panel);

    EXPECT_TRUE (closed == nullptr || ! closed->isVisible()) << "the panel closes";
    EXPECT_TRUE (juce::parseXML (tree.getProgramFolder().getChildFile ("temp/Reelcast/Reelcast.xml")) != nullptr) << "its place saved";
    auto* window = reelcast().getExportWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getContent().getStatus(), "Exporting audio.");
    EXPECT_EQ (request.pluginName, "TSL_Reelcast");
    // The path goes through JSON::toString so that it is quoted and escaped in the same way as in
    // the arguments.
    EXPECT_EQ (juce::JSON::toString (request.args, true), "{\"tempDir\": " + juce::JSON::toString (videos().getFullPathName()) + "}");
    EXPECT_TRUE (videos().isDirectory());
    EXPECT_EQ (encoder.record->starts.size(), 0u) << "nothing before the audio";

    // A reply without success is not a failure of the export: the video is made all the same, just
    // without sound.
    request.reply (rc::object ({ { "success", false } }));
    EXPECT_EQ (reelcast().getExportWindow()->getContent().getStatus(), "Generating video.");

    // Collects the distinct values the bar shows. Polling can miss some, so the test asks only for
    // a few rising ones and not for one per frame.
    std::vector<float> seen;
    ASSERT_TRUE (pumpUntil ([&]
                            {
                                if (auto* w = reelcast().getExportWindow())
                                    if (seen.empty() || seen.back() != w->getContent().getProgressBar().getValue())
                                        seen.push_back (w->getContent().getProgressBar().getValue());
                                return reelcast().getExportWindow() == nullptr; },
                            60000));
    EXPECT_GE (seen.size(), 3u) << "progress rises";
    EXPECT_TRUE (std::is_sorted (seen.begin(), seen.end()));

    ASSERT_NE (reelcast().getGadget(), nullptr);
    EXPECT_TRUE (reelcast().getGadget()->isVisible()) << "the panel is back";
    // The folder is opened, not the video, and just once.
    EXPECT_EQ (opens, juce::StringArray { videos().getFullPathName() });
    EXPECT_EQ (findAlert(), nullptr);

    const std::scoped_lock lock (encoder.record->mutex);
    ASSERT_EQ (encoder.record->starts.size(), 1u);
    EXPECT_EQ (encoder.record->starts[0][encoder.record->starts[0].size() - 1], videos().getChildFile ("Waltz.mp4").getFullPathName());
    // The score's 4000 ms plus 2000 ms of padding give 180 frames of 691200 bytes, so the product
    // adds the padding before it starts the exporter.
    EXPECT_EQ (encoder.record->bytes, 124416000);
}

TEST_F (ExportFlow, AnAudioFileGoesUnderTheVideo)
{
    const auto wav = videos().getChildFile ("Sample Score.wav");
    videos().createDirectory();
    wav.create();
    auto& request = clickExport (openPanel (sampleScoreWith ({ { "soundSet", "NotePerformer" } })));
    request.reply (rc::object ({ { "success", true }, { "destFile", wav.getFullPathName() } }));
    ASSERT_TRUE (waitForPanel());

    const std::scoped_lock lock (encoder.record->mutex);
    ASSERT_EQ (encoder.record->starts.size(), 1u);
    const auto& arguments = encoder.record->starts[0];
    // Cuts out what lies between the frame input "-i -" and the video filter, which is where the
    // audio input belongs. The sound set comes from the score, hence the skipped second.
    EXPECT_EQ (arguments.joinIntoString ("|").fromFirstOccurrenceOf ("-i|-|", false, false).upToFirstOccurrenceOf ("|-vf", false, false),
               "-ss|1|-i|" + wav.getFullPathName());
    EXPECT_EQ (arguments[arguments.size() - 3], "-c:a");
    EXPECT_EQ (arguments[arguments.size() - 2], "aac");
}

// A reply that is not an object ends the export before any encoder starts, unlike an object with
// success false, which goes on to the video. The last case uses such an object to reach the
// encoder and fail there.
TEST_F (ExportFlow, FailuresShowAMessageCloseTheWindowAndBringThePanelBack)
{
    const struct
    {
        const char* name;
        juce::var reply;
        int exitStatus;
        bool starts;
    } cases[] = {
        { "reply not an object", juce::var ("no"), 0, false },
        { "reply an array", juce::var (juce::Array<juce::var> { 1 }), 0, false },
        { "encoder exits 1", rc::object ({ { "success", false } }), 1, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        encoder.record->exitStatus = c.exitStatus;
        // The record keeps the starts of earlier cases, so each case is measured by the
        // difference.
        const auto startsBefore = encoder.record->starts.size();
        auto& request = clickExport (openPanel (sampleScoreWith ({})));
        request.reply (c.reply);
        ASSERT_TRUE (waitForPanel());
        ASSERT_TRUE (pumpUntil ([]
                                { return findAlert() != nullptr; }));
        // An alert left open would satisfy the wait of the next case before that case had shown
        // its own.
        closeAlerts();

        EXPECT_TRUE (reelcast().getGadget()->isVisible());
        EXPECT_EQ (encoder.record->starts.size(), startsBefore + (c.starts ? 1u : 0u));
        EXPECT_FALSE (videos().getChildFile ("Sample Score.mp4").exists());
        EXPECT_TRUE (opens.isEmpty());
    }
}

TEST_F (ExportFlow, QuittingDuringAnExportStopsTheEncoderAndJoins)
{
    // A hanging encoder never finishes by itself, so the export is certain to be under way when
    // the product is removed.
    encoder.record->hang = true;
    auto& request = clickExport (openPanel (sampleScoreWith ({})));
    request.reply (rc::object ({ { "success", false } }));
    ASSERT_TRUE (pumpUntil ([&]
                            { return encoder.record->getRunning() == 1; }));

    const auto started = juce::Time::getMillisecondCounter();
    // Removing the product destroys it with its export still running, so it has to end the encoder
    // and join before this call returns. The fixture's destructor makes the same call again, which
    // must do no harm.
    products.removeProduct ("RCL");
    EXPECT_LT (juce::Time::getMillisecondCounter() - started, 6000u);
    EXPECT_EQ (encoder.record->getRunning(), 0);
    EXPECT_TRUE (encoder.record->terminated);
    EXPECT_FALSE (videos().getChildFile ("Sample Score.mp4").exists());
}
