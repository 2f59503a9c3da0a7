/*
 * Drives tools with mouse, target and paint events and checks that the active sub-tool gets them,
 * or the tool itself when no sub-tool is active. Each recording tool appends a line per handler
 * call to one shared log, so a single list comparison shows both which tool answered and in what
 * order. The fixture empties the log and gives a root tool two sub-tools; a test then attaches a
 * tool to a canvas, which passes on what its targets hear.
 */
#include "tracker/tools/Tool2.h"
#include "gui/Cursors.h"
#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace tsl::test
{
namespace
{

// A tool that writes down what reaches its own handlers.
class RecordingTool final : public Tool2
{
public:
    RecordingTool (juce::String toolName, int cursor)
        : name (std::move (toolName))
        , cursorId (cursor)
    {
    }

    int getCursor() const override { return cursorId; }
    void onMouseDown (const juce::MouseEvent&) override { log.add (name + " down"); }
    void onMouseDrag (const juce::MouseEvent&) override { log.add (name + " drag"); }
    void onMouseUp (const juce::MouseEvent&) override { log.add (name + " up"); }
    void onTargetMouseEnter (ToolTarget&, const gui::MouseEvent&) override { log.add (name + " target enter"); }
    void onTargetMouseDown (ToolTarget&, const gui::MouseEvent&) override { log.add (name + " target down"); }
    void onOwnPaintHints (juce::Graphics&) override { log.add (name + " hints"); }
    void onActivate() override { log.add (name + " activate"); }
    void onDeactivate() override { log.add (name + " deactivate"); }

    // Static, so that calls on different tools fall into one sequence. It outlives a single test,
    // which is why the fixture clears it first.
    static inline juce::StringArray log;

private:
    juce::String name;
    int cursorId;
};

class Canvas final : public ToolCanvas
{
};

juce::MouseEvent eventOn (juce::Component& component)
{
    const auto now = juce::Time::getCurrentTime();
    // Position, modifiers and pen values stay at zero, because the handlers under test record only
    // that they were called.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &component, &component, now, {}, now, 1, false);
}

class Tool2Test : public GuiTest
{
protected:
    Tool2Test()
    {
        RecordingTool::log.clear();
        root.addSubTool (first);
        root.addSubTool (second);
    }

    RecordingTool root { "root", 0 };
    RecordingTool first { "first", 7 };
    RecordingTool second { "second", 3 };
    Canvas canvas;
};

TEST_F (Tool2Test, MouseEventsAndTargetsReachTheActiveSubToolElseTheToolItself)
{
    root.attachTo (canvas);
    auto upsAfter = 0;
    // Runs after a mouse up whichever tool handles it: once for the root's own gesture and once
    // for the first sub-tool's, hence 2 at the end.
    root.afterMouseUp = [&upsAfter] (const juce::MouseEvent&)
    { ++upsAfter; };
    ToolTarget target;
    canvas.listenToTarget (target);
    juce::Image image (juce::Image::ARGB, 4, 4, true);
    juce::Graphics g (image);

    const auto gesture = [&]
    {
        root.mouseDown (eventOn (canvas));
        root.mouseDrag (eventOn (canvas));
        root.mouseUp (eventOn (canvas));
        target.onMouseEnter ({});
        target.onMouseDown ({});
        canvas.hintsPainter->paintHints (g);
    };

    gesture();
    root.setActiveSubTool (first);
    gesture();
    root.setActiveSubTool (second);
    // Choosing the active sub-tool again activates it a second time with no deactivation between,
    // so the log holds "second activate" twice but "second deactivate" once.
    root.setActiveSubTool (second);
    root.clearActiveSubTool();

    EXPECT_EQ (RecordingTool::log,
               juce::StringArray ({ "root down", "root drag", "root up", "root target enter", "root target down", "root hints",
                                    "first activate", "first down", "first drag", "first up", "first target enter",
                                    "first target down", "first hints", "first deactivate", "second activate",
                                    "second activate", "second deactivate" }));
    EXPECT_EQ (upsAfter, 2);
    EXPECT_EQ (first.getParent(), &root);
    EXPECT_EQ (&second.getRootTool(), &root);
}

TEST_F (Tool2Test, TargetsFollowWhicheverToolIsAttachedWhenTheEventHappens)
{
    ToolTarget target;
    canvas.listenToTarget (target);
    target.onMouseDown ({});
    EXPECT_TRUE (RecordingTool::log.isEmpty()) << "no tool attached: nothing happens";

    first.attachTo (canvas);
    target.onMouseDown ({});
    // The target was registered before either tool was attached, so the canvas has to find its
    // tool at the time of the event. Attaching the second tool replaces the first.
    second.attachTo (canvas);
    target.onMouseDown ({});
    EXPECT_EQ (RecordingTool::log, juce::StringArray ({ "first target down", "second target down" }));
}

TEST_F (Tool2Test, SubToolCursorsGoOnTheRootToolsCanvases)
{
    root.attachTo (canvas);
    const auto normal = canvas.getMouseCursor();
    root.setActiveSubTool (first);
    EXPECT_NE (canvas.getMouseCursor(), normal) << "cursor 7 of the first sub-tool";

    RecordingTool stranger { "stranger", 3 };
    root.setActiveSubTool (stranger);
    EXPECT_EQ (root.getActiveSubTool(), &first) << "a tool that is not a sub-tool is not taken";

    root.clearActiveSubTool();
    EXPECT_EQ (canvas.getMouseCursor(), normal) << "the root tool's own cursor again";
    // The sub-tool is inactive here, yet its explicit update still changes the cursor on the
    // root's canvas.
    first.updateCursor();
    EXPECT_NE (canvas.getMouseCursor(), normal) << "set on the root's canvases, not on the sub-tool's own list";
    EXPECT_TRUE (first.getCanvases().empty());
}

} // namespace
} // namespace tsl::test
