#include "tracker/roll/RollTestSupport.h"

#include "support/Screenshots.h"

#include <gtest/gtest.h>

namespace tsl::test
{
namespace
{

// Two track rows, each a keyboard strip beside its roll port, as the track pane shows them.
class TwoTrackRoll : public juce::Component
{
public:
    void addRow (tracker::roll::RollPort& port)
    {
        rows.push_back (&port);
        addAndMakeVisible (port.getKeyboard());
        addAndMakeVisible (port);
    }

    void resized() override
    {
        const auto rowHeight = getHeight() / (int) rows.size();

        for (size_t i = 0; i < rows.size(); ++i)
        {
            const auto y = (int) i * rowHeight;
            rows[i]->getKeyboard().setBounds (0, y, 30, rowHeight);
            rows[i]->setBounds (30, y, getWidth() - 30, rowHeight);
        }
    }

private:
    std::vector<tracker::roll::RollPort*> rows;
};

class RollScreenshotTest : public RollTest
{
protected:
};

TEST_F (RollScreenshotTest, TwoTrackRollWithChordsPhantomAndVelocities)
{
    ignoreXErrors();
    addBars (8);
    auto piano = addTrack (1, 0xff3a7bd5);
    auto strings = addTrack (2, 0xffe0a020);

    // Piano: a chord on every beat of bars 1-2 growing louder, and a melody above.
    const int chord[] = { 60, 64, 67 };

    for (int beat = 0; beat < 8; ++beat)
    {
        for (const auto pitch : chord)
        {
            auto note = piano.addNote (1 + beat / 4, (beat % 4) * 256, pitch + (beat >= 4 ? 2 : 0), 224,
                                       model::Note::scoreNote);
            note.setSoundVel (20 + beat * 15);
            note.setUseSoundVel (true);
        }
    }

    auto melody = piano.addNote (3, 0, 72, 512, model::Note::scoreNote);
    melody.setSoundVel (120);
    melody.setUseSoundVel (true);
    auto shifted = piano.addNote (3, 512, 74, 256, model::Note::scoreNote);
    shifted.setSoundDelta (96);
    shifted.setUseSoundDelta (true);
    auto selected = piano.addNote (3, 768, 76, 256, model::Note::scoreNote);
    selected.setSelected (true);
    piano.addNote (4, 0, 79, 1024, model::Note::phantomNote);
    // Far above the view: a marker in the top band.
    piano.addNote (4, 512, 100, 256, model::Note::scoreNote);

    // Strings: long chords of three velocities and a phantom note.
    const int voicing[] = { 48, 55, 64 };

    for (int bar = 1; bar <= 4; ++bar)
    {
        for (const auto pitch : voicing)
        {
            auto note = strings.addNote (bar, 0, pitch + (bar % 2) * 5, 1024, model::Note::scoreNote);
            note.setSoundVel (bar * 30);
            note.setUseSoundVel (true);
        }
    }

    strings.addNote (5, 256, 60, 512, model::Note::phantomNote);

    timePort.setZoomX (0.25f);
    trackerState.setProperty (ids::verticalZoom, 0.75, nullptr);
    auto pianoPort = makePort (piano, 1180, 260);
    auto stringsPort = makePort (strings, 1180, 260);
    TwoTrackRoll roll;
    roll.addRow (*pianoPort);
    roll.addRow (*stringsPort);
    roll.setSize (1210, 520);
    pianoPort->centreOnNotes();
    stringsPort->centreOnNotes();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    // The piano row shows G#5 down to A3: the melody, the shifted and the selected note too.
    pianoPort->setScrollY ((127 - 80) * 18.0f);

    const auto image = roll.createComponentSnapshot (roll.getLocalBounds());
    EXPECT_TRUE (saveScreenshotPng (image, "piano-roll-two-tracks.png"));

    EXPECT_GT (pianoPort->getGrid().getLastPaintedNoteCount(), 20u);
}

} // namespace
} // namespace tsl::test
