/*
 * Sets up the surroundings of a tempo test and gives access to what an edit leaves behind. The
 * TempoTest constructor connects link, application and editor, then takes the curve and tempo
 * trees from the editor. Points go in through addPoint and addMark; results are read with
 * corePoints, guestMessages and the delayed queue, whose calls run only when a test calls
 * runDelayedCalls. TempoTrayTest adds a tray on the desktop and does so in SetUp, where a missing
 * display can still skip the test.
 */
#pragma once

// The editor product with a score of four 1024-tick bars and a host link writing into a
// temporary mailbox, for the tempo edits, lane and tools. The half-second resync after a
// sent edit runs on a clock the test advances.

#include "TimeAxisTestSupport.h"
#include "comm/Comm.h"
#include "comm/MailboxFiles.h"
#include "model/Identifiers.h"
#include "model/TempoCurve.h"
#include "model/TempoState.h"
#include "model/TrackerState.h"
#include "model/settings/UiStateStore.h"
#include "support/FakeApplication.h"
#include "support/GuestOutbox.h"
#include "support/GuiTestSupport.h"
#include "support/TempProgramTree.h"
#include "tracker/Tessarel.h"
#include "tracker/tempo/TempoEdits.h"
#include "tracker/tempo/TempoTray.h"
#include "tracker/timePort/TimePort.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace tsl::test
{

class TempoTest : public ::testing::Test
{
protected:
    TempoTest()
    {
        ignoreXErrors();
        // Removed before the editor is built and again after it is gone, so no instance of the
        // store is carried from one test to the next.
        model::UiStateStore::deleteInstance();
        comm::getMailboxFolder().createDirectory();
        // The link is needed before the editor exists, so it gets a function that looks the editor
        // up at each call. The function returns null until the editor is built and again once it
        // is reset.
        link = std::make_unique<comm::Comm> (appState, products, [this]
                                             { return editor.get(); });
        application = FakeApplication::create (link.get());
        editor = std::make_unique<Tessarel>();
        application->setTessarel (editor.get());

        for (int barId = 1; barId <= 4; ++barId)
            timeAxis::addBar (score(), barId, 1024);

        curve = score().getTempoCurve();
        tempo = model::getTempoState (editor->getUiState());

        // The runner captures this fixture, so the one it replaces is kept and put back by the
        // destructor.
        previousRunner = tempoEdits::setDelayedCallRunner ([this] (int ms, std::function<void()> f)
                                                           { delayed.push_back ({ ms, std::move (f) }); });
    }

    ~TempoTest() override
    {
        // The teardown order matters: first the runner that refers to this fixture goes, then the
        // application lets go of the editor before the editor is destroyed. The link goes after
        // the application, which was created with a plain pointer to it.
        tempoEdits::setDelayedCallRunner (std::move (previousRunner));
        application->setTessarel (nullptr);
        editor.reset();
        application.reset();
        link.reset();
        model::UiStateStore::deleteInstance();
    }

    model::Score& score() { return editor->getScore(); }
    model::Transport& transport() { return editor->getTransport(); }

    model::CurvePoint addPoint (model::CurvePoint::Type type, int barId, int pos, float bpm,
                                model::CurvePoint::ReachShape shape = model::CurvePoint::jump)
    {
        model::CurvePoint point { juce::ValueTree (ids::CURVEPOINT) };
        point.setType (type);
        point.setBarId (barId);
        point.setPos (pos);
        point.setVal (bpm);
        point.setReachShape (shape);
        point.setMuted (model::CurvePoint::played);
        // The point is put into the curve only when all its properties are set. The returned
        // wrapper holds the same tree that was passed in, and tests go on changing the point
        // through it, for instance to mute it.
        tempoCurve::putPoint (curve, point.getTree());
        return point;
    }

    // A sounding host mark whose span ends at the given position.
    model::CurvePoint addMark (int barId, int pos, float bpm, const juce::String& spanTo, const juce::String& label = "Allegro")
    {
        auto mark = addPoint (model::CurvePoint::mark, barId, pos, bpm);
        // ValueTree copies share their data, so setting the property on this temporary changes the
        // mark itself. It happens after the point was put into the curve, and without an undo
        // manager.
        juce::ValueTree (mark.getTree()).setProperty (ids::spanToPoser, spanTo, nullptr);
        mark.setLabel (label);
        return mark;
    }

    // Every CORE point as "type bar,pos val shape[ muted]".
    juce::StringArray corePoints()
    {
        // A node at bar 2, position 64 with 145 bpm and a jump reads "N 2,64 145 J". The order is
        // that of the CORE children, so comparisons check the order too.
        juce::StringArray texts;
        for (const auto& child : tempoCurve::getCore (curve))
        {
            const model::CurvePoint p (child);
            texts.add (model::CurvePoint::typeToText (p.getType()) + " " + p.getPoser().toString() + " "
                       + juce::String (p.getVal()) + " " + model::CurvePoint::reachShapeToText (p.getReachShape())
                       + (p.getMuted() ? " muted" : ""));
        }
        return texts;
    }

    void writePlayState (const juce::String& firstLine)
    {
        // ASSERT_TRUE returns from the function it stands in, which is why this helper is void; a
        // failure ends the helper but not the calling test.
        ASSERT_TRUE (comm::getPlayStateFile().replaceWithText (firstLine + "\r\n"));
    }

    static juce::StringArray guestMessages() { return readGuestOutboxTexts(); }

    // Runs the delayed calls the clock holds, as if their time had come.
    void runDelayedCalls()
    {
        // The queue is emptied before the calls run. A call that schedules another one then adds
        // to the new queue, which neither disturbs this loop nor runs before the next
        // runDelayedCalls.
        auto due = std::move (delayed);
        delayed.clear();
        for (auto& call : due)
            call.function();
    }

    struct DelayedCall
    {
        int ms;
        std::function<void()> function;
    };

    // Stands in for the product handler the link's constructor asks for and ignores whatever it is
    // given.
    class NoProducts final : public IProductMessageHandler
    {
    public:
        void processHostMessageStr (const juce::String&, const juce::String&, const juce::String&) override { }
    };

    // Declared first and so destroyed last, which keeps JUCE initialised for as long as the
    // members below exist.
    juce::ScopedJuceInitialiser_GUI juceGui;
    TempProgramTree tree;
    juce::ValueTree appState { "APP_STATE" };
    NoProducts products;
    std::unique_ptr<comm::Comm> link;
    std::unique_ptr<FakeApplication> application;
    std::unique_ptr<Tessarel> editor;
    juce::ValueTree curve;
    juce::ValueTree tempo;
    std::vector<DelayedCall> delayed;
    tempoEdits::DelayedCall previousRunner;
};

// A tempo tray in a window of its own on the X display: the lane 1024 pixels wide at 0.25
// pixels a tick over four bars (the active region), 200 high; the play line at bar 1, 512.
class TempoTrayTest : public TempoTest
{
protected:
    static constexpr int laneWidth = 1024;
    static constexpr int trayHeight = 200;
    static constexpr float zoom = 0.25f;

    void SetUp() override
    {
        // A skip here leaves SetUp at once and the test body does not run, but TearDown still
        // does, with no tray made. That is why TearDown checks for null.
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";

        score().setActiveRegionBars (1, 4);
        transport().setPlayLinePoser ({ 1, 512 });
        port.setBounds (0, 0, laneWidth, 300);
        port.setZoomX (zoom);
        port.setScrollX (0.0f, false);

        tray = std::make_unique<TempoTray> (port, score(), transport(), tempo);
        // The helmet takes the left part of the tray, so its width is added to leave the lane the
        // full 1024 pixels.
        tray->setBounds (0, 0, TempoTray::helmetWidth + laneWidth, trayHeight);
        tray->addToDesktop (0);
        tray->setVisible (true);
        pump (50);
    }

    void TearDown() override
    {
        if (tray != nullptr)
            tray->removeFromDesktop();
        tray.reset();
    }

    static void pump (int millis = 10) { juce::MessageManager::getInstance()->runDispatchLoopUntil (millis); }

    tracker::timePort::TimePort port { score(), transport(), model::getTrackerState (editor->getUiState()) };
    std::unique_ptr<TempoTray> tray;
    // The time given to simulated mouse events; it starts at the current time and the tests move
    // it on themselves.
    juce::int64 eventTime = juce::Time::currentTimeMillis();
};

} // namespace tsl::test
