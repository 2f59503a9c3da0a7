/*
 * Runs the gestures that draw a tempo curve, erase it or restore a mark, and compares both the
 * local curve and the text sent to the other side. A gesture goes from begin() through its point
 * calls, which change the local curve at once, to perform(), which sends one message or cancels
 * when there is nothing to send. Sent drawings and erasures also queue a delayed call that reads
 * the play state again. The last tests go the opposite way and put points from a received payload
 * into the same curve.
 */
#include "TempoTestSupport.h"
#include "comm/AppMsg.h"
#include "comm/IEditorProduct.h"
#include "model/Exception.h"

namespace tsl::test
{
namespace
{

using Shape = model::CurvePoint::ReachShape;

class TempoEditsTest : public TempoTest
{
protected:
    TempoEditsTest()
    {
        // This position is the first field of the messages sent below. It also differs from the
        // play states written later, so a resync can be seen to move the line.
        transport().setPlayLinePoser ({ 3, 0 });
    }

    // These settings go into the tempo tree, not into the action. The action reads the shape there
    // for each point, so a test can change it in the middle of a gesture.
    void setDrawing (bool chomp, const juce::String& snap, Shape shape = model::CurvePoint::jump)
    {
        model::setTempoChompMode (tempo, chomp);
        model::setTempoSnapFromText (model::getTempoSnapping (tempo), snap);
        model::setTempoNodeReachShape (tempo, shape);
    }

    // If nothing was sent the index is -1, for which juce::StringArray returns an empty string, so
    // a comparison fails instead of crashing.
    juce::String lastMessage() { return guestMessages()[guestMessages().size() - 1]; }

    ActionEditTempoCurve drawing { score(), transport(), tempo };
    ActionEraseTempoCurve eraser { curve, transport() };
};

TEST_F (TempoEditsTest, WithoutChompTheDrawnPointGoesToTheNearestSnapStep)
{
    struct Case
    {
        const char* what;
        const char* snap;
        int pos;
        const char* expected;
    };
    // With step 64, 100 / 64 is 1.56 and rounds to step 2 at 128, 90 / 64 is 1.41 and rounds to
    // 64, and 96 is exactly 1.5 and rounds up. A bar has 1024 ticks, so 1020 rounds to 1024, which
    // is written as tick 0 of bar 3.
    for (const auto& c : { Case { "snap 64, past the middle", "64", 100, "N 2,128 150 J" },
                           Case { "snap 64, before the middle", "64", 90, "N 2,64 150 J" },
                           Case { "a half step goes up", "64", 96, "N 2,128 150 J" },
                           Case { "snapping off", "off", 100, "N 2,100 150 J" },
                           Case { "the step after the bar's end", "64", 1020, "N 3,0 150 J" } })
    {
        SCOPED_TRACE (c.what);
        tempoCurve::clear (curve);
        setDrawing (false, c.snap);
        drawing.begin();
        drawing.addPoint (2, c.pos, 150.0f);
        EXPECT_EQ (corePoints(), juce::StringArray (c.expected));
    }
}

TEST_F (TempoEditsTest, ChompModeBringsTheOldTempoBackAtTheSegmentEnd)
{
    struct Case
    {
        const char* what;
        Shape shape;
        const char* snap;
        juce::StringArray expected;
        model::Poser editStart;
        model::Poser editEnd;
    };
    // Chomp takes the step that contains the point, not the nearest one: tick 100 lies in 64 to
    // 128. A jump needs the new tempo at the start and the old one at the end. A ramp first pins
    // the old tempo at the start, reaches the new one a tick before the end, at 127, and drops
    // back at 128. With step 1, start and "a tick before the end" would be the same tick, so the
    // end moves from 101 to 102.
    for (const auto& c : {
             Case { "jump, step 64", model::CurvePoint::jump, "64", { "N 2,64 150 J", "N 2,128 100 J" }, { 2, 64 }, { 2, 128 } },
             Case { "ramp, step 64", model::CurvePoint::ramp, "64", { "N 2,64 100 J", "N 2,127 150 R", "N 2,128 100 J" }, { 2, 64 }, { 2, 128 } },
             Case { "ramp, step 1: the end two ticks on", model::CurvePoint::ramp, "off", { "N 2,100 100 J", "N 2,101 150 R", "N 2,102 100 J" }, { 2, 100 }, { 2, 102 } },
             Case { "jump, step 1", model::CurvePoint::jump, "off", { "N 2,100 150 J", "N 2,101 100 J" }, { 2, 100 }, { 2, 101 } } })
    {
        SCOPED_TRACE (c.what);
        tempoCurve::clear (curve);
        // The curve has no nodes yet, so the start level is the old tempo that the segment end
        // brings back.
        tempoCurve::setStartLevel (curve, 100.0f);
        setDrawing (true, c.snap, c.shape);
        drawing.begin();
        drawing.addPoint (2, 100, 150.0f);
        EXPECT_EQ (corePoints(), c.expected);
        EXPECT_EQ (drawing.getEditStart(), c.editStart);
        EXPECT_EQ (drawing.getEditEnd(), c.editEnd);
    }
}

TEST_F (TempoEditsTest, ADragMovesTheRestoringPointRightAndLeavesNoNodeBetweenDrawnPoints)
{
    tempoCurve::setStartLevel (curve, 100.0f);
    addPoint (model::CurvePoint::node, 2, 200, 90.0f);
    addPoint (model::CurvePoint::probe, 2, 300, 95.0f, model::CurvePoint::ramp);
    setDrawing (true, "64");

    drawing.begin();
    drawing.addPoint (2, 100, 150.0f);
    // Tick 400 lies in the step from 384 to 448. The restoring point still carries 100, the tempo
    // from before the gesture's first point, although the node at 200 had set 90. The probe at 300
    // survives because just the nodes are cleared between two drawn points.
    drawing.addPoint (2, 400, 160.0f);
    EXPECT_EQ (corePoints(), juce::StringArray ({ "N 2,64 150 J", "P 2,300 95 R", "N 2,384 160 J", "N 2,448 100 J" }))
        << "the node at 200 between the drawn points is gone; the restoring point moved from 128 to 448";

    // Tick 10 falls in the step starting at 0. Nodes between it and the previous drawn point at
    // 384 go, including the one this same gesture put at 64.
    drawing.addPoint (2, 10, 170.0f);
    EXPECT_EQ (corePoints(), juce::StringArray ({ "N 2,0 170 J", "P 2,300 95 R", "N 2,384 160 J", "N 2,448 100 J" }))
        << "going left never moves the restoring point back";
}

TEST_F (TempoEditsTest, DrawnValuesAreLimitedAndKeptToTwoDecimals)
{
    setDrawing (false, "off");
    struct Case
    {
        float drawn;
        float stored;
    };
    // Values are held between 0 and 1200 and rounded to the nearest hundredth, so 97.456 becomes
    // 97.46.
    for (const auto& c : { Case { 1500.0f, 1200.0f }, Case { 97.456f, 97.46f }, Case { -3.0f, 0.0f } })
    {
        SCOPED_TRACE (c.drawn);
        tempoCurve::clear (curve);
        drawing.begin();
        drawing.addPoint (2, 0, c.drawn);
        ASSERT_EQ (tempoCurve::getCore (curve).getNumChildren(), 1);
        EXPECT_FLOAT_EQ (model::CurvePoint (tempoCurve::getCore (curve).getChild (0)).getVal(), c.stored);
    }
}

TEST_F (TempoEditsTest, TheThreeMessagesDescribeTheGestureExactly)
{
    addPoint (model::CurvePoint::node, 1, 0, 100.0f);
    setDrawing (false, "off");

    drawing.begin();
    drawing.addPoint (2, 0, 120.0f);
    model::setTempoNodeReachShape (tempo, model::CurvePoint::ramp);
    drawing.addPoint (2, 512, 130.0f);
    model::setTempoNodeReachShape (tempo, model::CurvePoint::jump);
    drawing.addPoint (3, 0, 140.0f);
    drawing.perform();
    // The fields are the play line, the muted marks (empty here), the point before the drawing,
    // the first and last drawn points, the point after (empty here), and then the nodes. Nodes are
    // grouped by bar: "|" parts those of one bar and "#" starts the next bar. The 130 carries R
    // because the shape was changed just before it was added.
    EXPECT_EQ (lastMessage(), "EDIT_TEMPO_CURVE|3,0;;1,0,100.00;2,0,120.00,J;3,0,140.00,J;;2:0,120.00,J|512,130.00,R#3:0,140.00,J");

    // Swept from right to left: the erased points are put in order for the message.
    eraser.begin();
    eraser.eraseAt ({ 2, 512 });
    eraser.eraseAt ({ 2, 0 });
    eraser.perform();
    EXPECT_EQ (lastMessage(), "ERASE_TEMPO_CURVE|3,0;1,0,100,;E;3,0,140,J;E");
    EXPECT_EQ (corePoints(), juce::StringArray ({ "N 1,0 100 J", "N 3,0 140 J" }));

    struct Case
    {
        const char* what;
        model::Poser from;
        model::Poser to;
        const char* sent;
    };
    addPoint (model::CurvePoint::node, 2, 256, 97.5f);
    for (const auto& c : { Case { "nothing after: the last erased point itself", { 2, 256 }, { 3, 0 }, "ERASE_TEMPO_CURVE|3,0;1,0,100,;E;3,0,140,J;I" },
                           Case { "nothing before: the first erased point itself", { 1, 0 }, { 1, 0 }, "ERASE_TEMPO_CURVE|3,0;1,0,100,;I;2,256,97.5,J;E" } })
    {
        SCOPED_TRACE (c.what);
        eraser.begin();
        eraser.eraseAt (c.from);
        eraser.eraseAt (c.to);
        eraser.perform();
        EXPECT_EQ (lastMessage(), c.sent);
        // This puts back the point at 1,0 for the second case, which expects two nodes and erases
        // the first. The first case has removed everything from 2,256 on.
        tempoCurve::clear (curve);
        addPoint (model::CurvePoint::node, 1, 0, 100.0f);
        addPoint (model::CurvePoint::node, 2, 256, 97.5f);
    }

    auto mark = addMark (2, 512, 88.0f, "2,768");
    mark.setMuted (model::CurvePoint::muted);
    ActionRestoreMark restore (transport());
    restore.begin();
    restore.setPoint (mark);
    EXPECT_FALSE (mark.getMuted()) << "unmuted in the local curve at once";
    restore.perform();
    EXPECT_EQ (lastMessage(), "RESTORE_MARK|3,0;2|512");
    // One drawing, three erasures and one restore.
    EXPECT_EQ (guestMessages().size(), 5);
}

TEST_F (TempoEditsTest, EmptyEraseAndRestoreSendNothingButAnEmptyDrawingIsSent)
{
    addPoint (model::CurvePoint::probe, 2, 0, 90.0f);
    addMark (2, 512, 88.0f, "2,768");

    eraser.begin();
    // The sweep from bar 1 to bar 4 passes over both the probe and the mark, but neither is a
    // node, so perform() has nothing to send and cancels.
    eraser.eraseAt ({ 1, 0 });
    eraser.eraseAt ({ 4, 0 });
    eraser.perform();
    EXPECT_TRUE (eraser.isCancelled()) << "marks and probes are never erased";
    EXPECT_FALSE (eraser.isRunning());

    ActionRestoreMark restore (transport());
    restore.begin();
    restore.perform();
    EXPECT_TRUE (guestMessages().isEmpty());

    setDrawing (false, "64");
    drawing.begin();
    drawing.addPoint (9, 0, 120.0f);
    drawing.perform();
    EXPECT_EQ (guestMessages(), juce::StringArray ({ "EDIT_TEMPO_CURVE|3,0;;" })) << "a bar the score does not hold";
    EXPECT_FALSE (delayed.empty()) << "a sent drawing resyncs";
}

TEST_F (TempoEditsTest, DrawingOverASoundingMarkMutesItOnceAndTakesOverItsSpan)
{
    transport().setPlayLinePoser ({ 1, 0 });
    auto mark = addMark (2, 256, 90.0f, "2,768");
    auto unreadable = addMark (2, 310, 80.0f, "7", "Lento");
    addPoint (model::CurvePoint::probe, 2, 512, 95.0f, model::CurvePoint::ramp);
    addPoint (model::CurvePoint::probe, 2, 768, 97.5f, model::CurvePoint::ramp);
    addPoint (model::CurvePoint::probe, 2, 900, 99.0f, model::CurvePoint::ramp);
    setDrawing (false, "off");

    drawing.begin();
    // The point falls inside the mark's span, from 256 to 768. The mark is muted and a node with
    // its tempo 90 takes its place at 256. The probes at 512 and 768 become nodes, the one on the
    // span's end included, while 900 stays a probe. The second point lies in the same span and
    // must not add the mark to the muted list again.
    drawing.addPoint (2, 300, 150.0f);
    drawing.addPoint (2, 350, 155.0f);

    EXPECT_TRUE (mark.getMuted());
    EXPECT_FALSE (unreadable.getMuted()) << "a span end that is not a position keeps the mark out";
    ASSERT_EQ (drawing.getMutedMarks().size(), 1u);
    EXPECT_EQ (drawing.getMutedMarks()[0], mark.getTree());
    EXPECT_EQ (corePoints(), juce::StringArray ({ "M 2,256 90 J muted", "N 2,256 90 J", "N 2,300 150 J", "M 2,310 80 J",
                                                  "N 2,350 155 J", "N 2,512 95 R", "N 2,768 97.5 R", "P 2,900 99 R" }));

    drawing.perform();
    // The last edited point is 768, not the last drawn 350, because the probes turned into nodes
    // belong to the edit. The node at 256 is sent as the point before it, and the probe at 900 as
    // the point after.
    EXPECT_EQ (lastMessage(), "EDIT_TEMPO_CURVE|1,0;2,256,M;2,256,90.00;2,300,150.00,J;2,768,97.50,R;2,900,99.00,R;"
                              "2:300,150.00,J|350,155.00,J|512,95.00,R|768,97.50,R");
}

TEST_F (TempoEditsTest, SentEditsReadThePlayStateAgainHalfASecondLater)
{
    setDrawing (false, "off");
    addPoint (model::CurvePoint::node, 2, 0, 100.0f);
    transport().play();

    struct Case
    {
        const char* what;
        std::function<void()> gesture;
        const char* playState;
        model::Poser playLine;
    };
    for (const auto& c : { Case { "a drawing", [this]
                                  { drawing.begin(); drawing.addPoint (2, 100, 120.0f); drawing.perform(); },
                                  "F;1,512;4/4;500",
                                  { 1, 512 } },
                           Case { "an erase", [this]
                                  { eraser.begin(); eraser.eraseAt ({ 2, 0 }); eraser.perform(); },
                                  "F;2,64;4/4;900",
                                  { 2, 64 } } })
    {
        SCOPED_TRACE (c.what);
        c.gesture();
        ASSERT_EQ (delayed.size(), 1u);
        EXPECT_EQ (delayed[0].ms, 500);
        // The state is written after perform() and before the delayed call runs, so the new play
        // line proves that it is read at that later time and not when the edit was sent.
        writePlayState (c.playState);
        EXPECT_EQ (transport().getPlayLinePoser(), model::Poser (3, 0)) << "nothing before the time comes";
        runDelayedCalls();
        EXPECT_EQ (transport().getPlayLinePoser(), c.playLine);
        EXPECT_TRUE (transport().isPlaying()) << "the play status is left alone";
        // The next case checks again that the line stands at 3,0 until its delayed call runs.
        transport().setPlayLinePoser ({ 3, 0 });
    }

    eraser.begin();
    eraser.eraseAt ({ 4, 0 });
    eraser.perform();
    ActionRestoreMark restore (transport());
    restore.begin();
    restore.setPoint (addMark (2, 512, 88.0f, "2,768"));
    restore.perform();
    EXPECT_TRUE (delayed.empty()) << "neither an empty erase nor a restore resyncs";
}

// Keeps the flag of each syncTransport() call, so a test can tell both how often a resync was
// asked for and whether it included the play status.
class SyncRecorder final : public comm::IEditorProduct
{
public:
    void handleAppMessage (const comm::AppMsg&) override { }
    void syncTransport (bool syncPlayStatus) override { syncs.push_back (syncPlayStatus); }
    bool isTransportPlaying() const override { return false; }
    std::vector<bool> syncs;
};

TEST_F (TempoEditsTest, RestoredHostNodesGoIntoTheCurveUntilASyntaxError)
{
    struct Case
    {
        const char* what;
        const char* payload;
        const char* error;
        juce::StringArray points;
    };
    const juce::StringArray drawn { "N 2,256 100 J", "N 2,600 110 J", "N 3,0 120 J" };
    // A bad opening bracket is found before anything is read, so the curve is unchanged. A bad
    // closing one is found after the first point has been stored, and that point stays. In the
    // last case the mark removes the nodes at 256 and 600 but not the one at 3,0, and the doubled
    // comma is accepted.
    for (const auto& c : { Case { "an empty list", "[]", "", drawn },
                           Case { "not a list", "{N|2|0|130|J}", "beginArray: expected '[', found {", drawn },
                           Case { "no closing bracket", "[N|2|0|130|J", "endArray: expected ']', found ", { "N 2,0 130 J", "N 2,256 100 J", "N 2,600 110 J", "N 3,0 120 J" } },
                           Case { "a brace for the bracket", "[N|2|0|130|J}", "endArray: expected ']', found }", { "N 2,0 130 J", "N 2,256 100 J", "N 2,600 110 J", "N 3,0 120 J" } },
                           Case { "a mark clears the drawn points over its span", "[M|2|256|90||512|Allegro|P,,N|4|0|60|R]", "", { "M 2,256 90 J", "N 3,0 120 J", "N 4,0 60 R" } } })
    {
        SCOPED_TRACE (c.what);
        tempoCurve::clear (curve);
        addPoint (model::CurvePoint::node, 2, 256, 100.0f);
        addPoint (model::CurvePoint::node, 2, 600, 110.0f);
        addPoint (model::CurvePoint::node, 3, 0, 120.0f);

        SyncRecorder recorder;
        juce::String error;
        try
        {
            restoreTempoHostNode (score(), recorder, c.payload);
        }
        catch (const model::Exception& e)
        {
            error = e.getMessage();
        }

        EXPECT_EQ (error, c.error);
        EXPECT_EQ (corePoints(), c.points);
        // A full restore asks for exactly one resync, without the play status. After an exception
        // none is asked for, even if points were already put in.
        EXPECT_EQ (recorder.syncs, error.isEmpty() ? std::vector<bool> { false } : std::vector<bool> {});
    }
}

TEST_F (TempoEditsTest, TheEditorAbandonsABadRestoreQuietly)
{
    // The first entry is complete and the second breaks the syntax, so the parse stops with one
    // point stored and the editor must swallow the exception.
    editor->handleAppMessage ({ comm::appMsgIds::reRestoreHostNode, 0, "[N|2|0|130|J,{" });
    EXPECT_EQ (corePoints(), juce::StringArray ("N 2,0 130 J")) << "points put before the error stay";
    EXPECT_EQ (findAlert(), nullptr);
}

} // namespace
} // namespace tsl::test
