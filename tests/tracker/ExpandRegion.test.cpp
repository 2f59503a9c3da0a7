/*
 * Tests the two strips beside the active region that ask the host for one more bar. Mouse events
 * given to a lane reach its buttons, the root tool passes an entered button to the expand tool,
 * and a press there writes an EXPAND_REGION line to the guest outbox, while callbacks on the
 * expander record the arrows showing and hiding. The lane works on a real score and time port, so
 * the button widths follow from the bar lengths.
 */
#include "tracker/tools/ExpandRegion.h"
#include "comm/Comm.h"
#include "comm/MailboxFiles.h"
#include "model/Bar.h"
#include "model/Identifiers.h"
#include "model/Score.h"
#include "model/Transport.h"
#include "support/FakeApplication.h"
#include "support/GuestOutbox.h"
#include "support/GuiTestSupport.h"
#include "support/TempProgramTree.h"
#include "tracker/timePort/TimePort.h"

#include <gtest/gtest.h>

namespace tsl::test
{
namespace
{

struct NoProducts final : IProductMessageHandler
{
    void processHostMessageStr (const juce::String&, const juce::String&, const juce::String&) override { }
};

// A lane with the two expand-region buttons, as the tempo lane has them.
class Lane final : public ToolCanvas,
                   public tracker::timePort::TimeCanvas1
{
public:
    explicit Lane (tracker::timePort::ITimePort& port)
        : TimeCanvas1 (port)
        , left (port, *this, HorizontalDirection::left)
        , right (port, *this, HorizontalDirection::right)
    {
        for (auto* button : { &left, &right })
        {
            getRoot().addChild (button);
            listenToTarget (*button);
        }
    }

    ExpandRegionButton left;
    ExpandRegionButton right;
};

// What the lane's root tool does with the buttons: the mouse entering one hands it to the
// expand-region tool.
class RootTool final : public Tool2
{
public:
    RootTool()
    {
        addSubTool (expandTool);
    }

    void onTargetMouseEnter (ToolTarget& target, const gui::MouseEvent&) override
    {
        if (auto* button = dynamic_cast<ExpandRegionButton*> (&target))
            expandTool.takeOver (*button);
    }

    // Must stay above expandTool, whose initializer takes it: members are built in the order of
    // their declaration.
    RegionExpander expander;
    ExpandRegionTool expandTool { expander };
};

// Builds an event without modifiers or buttons whose press position and time equal the current
// ones, so it stands for a single click with no drag.
juce::MouseEvent mouseAt (juce::Component& component, float x, float y)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, {}, juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &component, &component, now,
                             { x, y }, now, 1, false);
}

// Ten bars of 256 ticks (40 px each) and tracks 0 to 3; a lane 60 px high.
class ExpandRegionTest : public GuiTest
{
protected:
    ExpandRegionTest()
    {
        comm::getMailboxFolder().createDirectory();
        application = FakeApplication::create (&link);

        for (int id = 1; id <= 10; ++id)
        {
            score.getOrCreateBar (id);
            score.setBarLength (id, 256);
        }
        for (int id = 0; id < 4; ++id)
            score.getOrCreateTrack (id);

        port.setBounds (0, 0, 600, 200);
        lane.setBounds (0, 0, 600, 60);
        root.attachTo (lane);
        root.expander.onShow = [this] (HorizontalDirection side)
        { shows.add (side == HorizontalDirection::left ? "left" : "right"); };
        root.expander.onHide = [this]
        { shows.add ("hide"); };
    }

    ~ExpandRegionTest() override { application.reset(); }

    // The move comes before the press because entering a button is what makes RootTool hand it to
    // the expand tool.
    void click (float x)
    {
        lane.mouseMove (mouseAt (lane, x, 30.0f));
        lane.mouseDown (mouseAt (lane, x, 30.0f));
        lane.mouseUp (mouseAt (lane, x, 30.0f));
    }

    TempProgramTree tree;
    NoProducts products;
    comm::Comm link { juce::ValueTree ("APP_STATE"), products };
    std::unique_ptr<FakeApplication> application;
    model::Score score { juce::ValueTree (ids::SCORE) };
    model::Transport transport;
    tracker::timePort::TimePort port { score, transport, juce::ValueTree ("TRACKER") };
    Lane lane { port };
    RootTool root;
    juce::StringArray shows;
};

TEST_F (ExpandRegionTest, TheButtonsCoverTheStripsBesideTheRegion)
{
    // At 40 px a bar, the three bars before bar 4 give the left strip 3 * 40 = 120 px; the region
    // ends at 8 * 40 = 320, and bars 9 and 10 leave 80 px on the right.
    score.setActiveRegionBars (4, 8);
    EXPECT_EQ (lane.left.getBounds(), juce::Rectangle<float> (0.0f, 0.0f, 120.0f, 60.0f));
    EXPECT_EQ (lane.right.getBounds(), juce::Rectangle<float> (320.0f, 0.0f, 80.0f, 60.0f));

    score.setActiveRegionBars (1, 10);
    EXPECT_EQ (lane.left.getWidth(), 0.0f);
    EXPECT_EQ (lane.right.getWidth(), 0.0f);
}

TEST_F (ExpandRegionTest, ClickingAButtonAsksForABarOnItsSideAndLeavingItHidesTheArrows)
{
    score.setActiveRegionBars (4, 8);

    click (360.0f);
    EXPECT_EQ (root.getActiveSubTool(), &root.expandTool);
    // Still on the right button, so there is no second entry: another request goes out, but shows
    // gets no second "right".
    click (390.0f);
    lane.mouseMove (mouseAt (lane, 200.0f, 30.0f));
    EXPECT_EQ (root.getActiveSubTool(), nullptr);

    click (60.0f);
    lane.mouseMove (mouseAt (lane, 200.0f, 30.0f));

    EXPECT_EQ (shows, juce::StringArray ({ "right", "hide", "left", "hide" }));
    // The last two fields are the bar asked for and the widened region: 8 + 1 = 9 gives 4-9, and 4
    // - 1 = 3 gives 3-8. The two right-hand lines are equal because a request does not itself move
    // the region in the score.
    EXPECT_EQ (readGuestOutboxTexts(),
               juce::StringArray ({ "EXPAND_REGION|1,2,3|9|4-9", "EXPAND_REGION|1,2,3|9|4-9", "EXPAND_REGION|1,2,3|3|3-8" }));
}

TEST_F (ExpandRegionTest, NoBarBeyondTheRegionNoRequest)
{
    score.setActiveRegionBars (1, 10);
    click (5.0f);
    click (590.0f);

    // Even a press that reaches the tool: nothing to widen the region by.
    const gui::MouseEvent event;
    // The strips are 0 px wide here, so the clicks above miss them; calling the tool directly
    // tests its own check for a bar beyond the region.
    root.expandTool.onTargetMouseDown (lane.left, event);
    root.expandTool.onTargetMouseDown (lane.right, event);

    EXPECT_TRUE (shows.isEmpty());
    EXPECT_TRUE (readGuestOutboxTexts().isEmpty());
}

} // namespace
} // namespace tsl::test
