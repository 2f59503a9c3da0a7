/*
 * Measures how long Splitwave takes to turn an exported WAV into an AIFF, and how long the message
 * thread is held up meanwhile. A synthetic WAV is copied into the stem folder before each
 * iteration, an export message starts the conversion, and the same thread then keeps dispatching
 * messages until no conversion is left. The platform paths and desktop opener are replaced before
 * the product is built and put back after it is gone.
 */
#include "platform/DesktopOpen.h"
#include "platform/Paths.h"
#include "tools/splitwave/Splitwave.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>

namespace
{
// Ten minutes of 48 kHz, 24-bit stereo, as Sibelius renders a stem: written once per run.
juce::File tenMinuteWav (const juce::File& folder)
{
    const auto file = folder.getChildFile ("TenMinutes.wav");
    if (file.existsAsFile())
        return file;

    constexpr double sampleRate = 48000.0;
    constexpr juce::int64 frames = 10 * 60 * 48000;
    juce::WavAudioFormat wav;
    auto output = std::make_unique<juce::FileOutputStream> (file);
    // A created writer deletes the stream itself, so output must let go of it or it would be
    // deleted twice.
    std::unique_ptr<juce::AudioFormatWriter> writer { wav.createWriterFor (output.get(), sampleRate, 2, 24, {}, 0) };
    output.release();

    juce::AudioBuffer<float> block (2, 48000);
    for (juce::int64 start = 0; start < frames; start += block.getNumSamples())
    {
        // The phase comes from start + i, so the sine runs on across the 600 one-second blocks;
        // the second channel has twice the frequency.
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < block.getNumSamples(); ++i)
                block.setSample (channel, i, 0.3f * static_cast<float> (std::sin (static_cast<double> (start + i) * 0.02 * (channel + 1))));
        writer->writeFromAudioSampleBuffer (block, 0, block.getNumSamples());
    }
    return file;
}
} // namespace

// Splitwave receives "Exported" for a 10-minute WAV while AIFF is the chosen format. The
// time is that of the whole rewrite; "maxStallMs" is the longest the message thread was
// kept from running a posted call meanwhile (the status handler included).
static void BM_SplitwaveRewritesTenMinuteWavAsAiff (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::TemporaryFile root;
    const auto previousPaths = platform::getPaths();
    platform::setPaths (platform::Paths (root.getFile().getChildFile ("bin")));
    auto previousOpener = platform::setDesktopOpener ([] (const juce::File&)
                                                      { return true; });

    const auto stems = root.getFile().getChildFile ("Stems");
    stems.createDirectory();
    const auto source = tenMinuteWav (root.getFile());
    const auto exported = stems.getChildFile ("Mix.wav");
    // JSON::toString quotes and escapes the path, so a backslash in it cannot break the message.
    // The id 1 matches the stem added below.
    const auto payload = R"({"stemId":1,"status":"Exported","file":)" + juce::JSON::toString (exported.getFullPathName()) + "}";

    auto product = std::make_unique<Splitwave>();
    product->getOptions().setAudioFormat ("Aiff");
    product->getScoreState().setExportFolder (stems.getFullPathName());
    product->getScoreState().addStem (SpwScoreState::Stem (1, "Mix"));

    double longestStall = 0.0;
    for (auto _ : state)
    {
        // The conversion removes the WAV, so each iteration needs a new copy, made while the clock
        // is stopped.
        state.PauseTiming();
        source.copyFileTo (exported);
        state.ResumeTiming();

        const auto handlerStart = juce::Time::getMillisecondCounterHiRes();
        product->processHostMessageStr ("STEM_EXPORT_STATUS", payload);
        longestStall = std::max (longestStall, juce::Time::getMillisecondCounterHiRes() - handlerStart);

        // Each round posts a call and times its wait. The inner loop must see it run before going
        // on, as the lambda uses posted and ran by reference.
        while (! product->waitForFileConversions (0))
        {
            const auto posted = juce::Time::getMillisecondCounterHiRes();
            bool ran = false;
            juce::MessageManager::callAsync ([&]
                                             {
                longestStall = std::max (longestStall, juce::Time::getMillisecondCounterHiRes() - posted);
                ran = true; });
            while (! ran)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        }

        if (! stems.getChildFile ("Mix.aiff").existsAsFile() || exported.exists())
            state.SkipWithError ("the WAV was not rewritten");
    }
    state.counters["maxStallMs"] = longestStall;
    state.SetBytesProcessed (state.iterations() * source.getSize());

    product.reset();
    platform::setDesktopOpener (std::move (previousOpener));
    platform::setPaths (previousPaths);
    root.getFile().deleteRecursively();
}
// Wall-clock time also counts the waiting in the dispatch loop, which CPU time would largely miss.
BENCHMARK (BM_SplitwaveRewritesTenMinuteWavAsAiff)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);
