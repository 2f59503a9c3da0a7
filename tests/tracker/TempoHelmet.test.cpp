// The tempo helmet's controls in a tray on the X display, pressed and dragged with mouse
// events given to the window's peer: each control writes the TEMPO tree and shows only what
// the tree holds.

#include "TempoTestSupport.h"
#include "model/TrackerState.h"
#include "support/Screenshots.h"
#include "tracker/tempo/TempoTray.h"
#include "tracker/timePort/TimePort.h"

namespace tsl::test
{
namespace
{

// Adds mouse gestures to the tray fixture. The helpers send events through the window's peer, so
// JUCE's own hit testing and drag handling decide which control gets them, as with a real pointer.
class TempoHelmetTest : public TempoTrayTest
{
protected:
    TempoHelmet& helmet() { return tray->getHelmet(); }
    Pendulum& pendulum() { return helmet().getPendulum(); }
    juce::ValueTree snapping() { return model::getTempoSnapping (tempo); }

    // A mouse event at a point of a component, through the peer of the window that holds it.
    void mouse (juce::Component& component, juce::Point<float> at, juce::ModifierKeys buttons)
    {
        auto* window = component.getTopLevelComponent();
        auto* peer = window->getPeer();
        // This assertion leaves only the helper, not the test that called it, but it keeps the
        // null peer from being used below.
        ASSERT_NE (peer, nullptr);
        // All helpers share this clock, so the times rise through a whole gesture and from one
        // gesture to the next.
        eventTime += 300;
        // The peer takes positions relative to its window, so the component's own point has to be
        // converted first.
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, window->getLocalPoint (&component, at), buttons,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, eventTime);
    }

    static juce::ModifierKeys left() { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier); }

    // The pointer is first moved there with no button down, and the same point is then sent with
    // the left button, which makes the change a press.
    void press (juce::Component& c, float x, float y)
    {
        mouse (c, { x, y }, {});
        mouse (c, { x, y }, left());
    }
    // Needs a press() before it. JUCE keeps sending drags to the component that was pressed, so
    // the point may lie far outside it.
    void drag (juce::Component& c, float x, float y) { mouse (c, { x, y }, left()); }
    void release (juce::Component& c, float x, float y) { mouse (c, { x, y }, {}); }
    void click (juce::Component& c, float x, float y)
    {
        press (c, x, y);
        release (c, x, y);
    }

    // Pressed on a weight's centre, dragged to a height of the pendulum, released there.
    void dragWeight (PendulumWeight& weight, const std::vector<float>& pendulumYs)
    {
        const auto centre = weight.getLocalBounds().getCentre().toFloat();
        press (weight, centre.x, centre.y);
        auto y = centre.y;
        for (auto target : pendulumYs)
        {
            // The weight moves during the drag, so its top is read again for each target. With the
            // top at 169 a target of 100 is -69 in the weight's own coordinates, and after the
            // move the same target would be another number.
            y = target - (float) weight.getY();
            drag (weight, centre.x, y);
        }
        release (weight, centre.x, y);
    }

    static juce::Colour pixelOf (juce::Component& c, int x, int y)
    {
        return c.createComponentSnapshot (c.getLocalBounds()).getPixelAt (x, y);
    }

    // Pixels of the combo's label area (left of the arrow) that are not the pressed background.
    static int inkedInLabelArea (juce::Component& combo)
    {
        // Counts pixels that differ from the pressed colour in an area of 24 by 12. The count
        // means "label ink" only while the combo shows that background; on the raised one the
        // background itself would be counted.
        const auto picture = combo.createComponentSnapshot (combo.getLocalBounds());
        auto inked = 0;
        for (int y = 4; y < 16; ++y)
            for (int x = 4; x < 28; ++x)
                inked += picture.getPixelAt (x, y) != juce::Colour (TempoComboSnap::pressedColour) ? 1 : 0;
        return inked;
    }

    juce::String range() { return tempo[ids::bpmViewRange].toString(); }
};

TEST_F (TempoHelmetTest, TheHelmetHoldsItsControlsInAColumnLeftOfTheLane)
{
    struct Case
    {
        int height;
        const char* child;
        std::function<juce::Component&()> component;
        juce::Rectangle<int> bounds;
    };
    // The pendulum keeps its 190 pixels whatever the tray's height, while the knob takes what is
    // left below 120: 200 gives 80 and 355 gives 235. At 100 nothing is left and its height is
    // held at 0 instead of going negative. The lane takes the full height from x 100 on.
    const Case cases[] = {
        { 200, "helmet", [this]() -> juce::Component&
          { return helmet(); },
          { 0, 0, 100, 200 } },
        { 200, "lane", [this]() -> juce::Component&
          { return tray->getLane(); },
          { 100, 0, laneWidth, 200 } },
        { 200, "snap combo", [this]() -> juce::Component&
          { return helmet().getSnapCombo(); },
          { 10, 16, 40, 20 } },
        { 200, "chomp button", [this]() -> juce::Component&
          { return helmet().getChompButton(); },
          { 10, 51, 40, 30 } },
        { 200, "reach-shape switch", [this]() -> juce::Component&
          { return helmet().getReachShapeSwitch(); },
          { 10, 96, 40, 20 } },
        { 200, "size knob", [this]() -> juce::Component&
          { return helmet().getSizeKnob(); },
          { 10, 120, 40, 80 } },
        { 200, "pendulum", [this]() -> juce::Component&
          { return pendulum(); },
          { 55, 5, 40, 190 } },
        { 355, "size knob, tray 355 high", [this]() -> juce::Component&
          { return helmet().getSizeKnob(); },
          { 10, 120, 40, 235 } },
        { 355, "pendulum, tray 355 high", [this]() -> juce::Component&
          { return pendulum(); },
          { 55, 5, 40, 190 } },
        { 100, "size knob, tray 100 high", [this]() -> juce::Component&
          { return helmet().getSizeKnob(); },
          { 10, 120, 40, 0 } },
        { 100, "lane, tray 100 high", [this]() -> juce::Component&
          { return tray->getLane(); },
          { 100, 0, laneWidth, 100 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.child);
        tray->setSize (TempoTray::helmetWidth + laneWidth, c.height);
        EXPECT_EQ (c.component().getBounds(), c.bounds);
        EXPECT_TRUE (c.component().isVisible());
    }

    // The captions are drawn in brown above their controls, on the amber column.
    tray->setSize (TempoTray::helmetWidth + laneWidth, trayHeight);
    auto picture = juce::Image (juce::Image::ARGB, 100, trayHeight, true);
    {
        // paint() is called directly, so the image holds only what the helmet draws itself. The
        // child controls are absent and cannot add dark pixels to the caption areas.
        juce::Graphics g (picture);
        helmet().paint (g);
    }
    for (const auto& [caption, top] : { std::pair { "SNAP", 0 }, { "CHOMP", 35 }, { "TYPE", 80 } })
    {
        SCOPED_TRACE (caption);
        auto inked = 0;
        // A red value below 0xc0 separates the brown letters from the amber column behind them.
        for (int y = top; y < top + 20; ++y)
            for (int x = 10; x < 50; ++x)
                inked += picture.getPixelAt (x, y).getRed() < 0xc0 ? 1 : 0;
        EXPECT_GT (inked, 10) << "letters in brown";
    }
    EXPECT_EQ (picture.getPixelAt (70, 100), juce::Colour (TempoHelmet::amber));
}

TEST_F (TempoHelmetTest, TheSnapComboWritesThePickedStepAndShowsOnlyTheStoredOne)
{
    auto& combo = helmet().getSnapCombo();
    ASSERT_EQ (combo.getSelectedId(), "64") << "the TEMPO default";

    juce::StringArray reported;
    // The wrapper must pass the id on to the original callback, which is what writes the tree;
    // without that call the stored step would not change.
    const auto store = combo.onChange;
    combo.onChange = [&] (const juce::String& id)
    {
        reported.add (id);
        store (id);
    };

    struct Case
    {
        const char* label;
        bool enabled;
        int ticks;
        juce::uint32 background;
    };
    // A whole bar is 1024 ticks, so "1/8" is 1024 / 8 = 128. "Off" clears the enabled flag and
    // stores 0 ticks, and it is the case with the raised background.
    for (const auto& c : { Case { "1/8", true, 128, TempoComboSnap::pressedColour }, Case { "Off", false, 0, TempoComboSnap::raisedColour },
                           Case { "1", true, 1024, TempoComboSnap::pressedColour } })
    {
        SCOPED_TRACE (c.label);
        click (combo, 5.0f, 5.0f);
        auto* list = combo.getPopUpMenu();
        ASSERT_NE (list, nullptr);
        pump (20);

        // The row belongs to the open list. The click below closes that list, so the pointer must
        // not be used after it.
        ui::ComboPopUpMenu::OptionRect* row = nullptr;
        for (const auto& option : list->getOptionRects())
            if (option->getItem().label == c.label)
                row = option.get();
        ASSERT_NE (row, nullptr);
        click (*row, 5.0f, 5.0f);
        pump (20);

        EXPECT_EQ (combo.getPopUpMenu(), nullptr);
        EXPECT_EQ ((bool) snapping()[ids::enabled], c.enabled);
        EXPECT_EQ ((int) snapping()[ids::ticks], c.ticks);
        EXPECT_EQ (combo.findItem (combo.getSelectedId())->label, c.label);
        EXPECT_EQ (pixelOf (combo, 2, 10), juce::Colour (c.background));
    }
    // One report for each pick. Off is reported by its own id and not as "0".
    EXPECT_EQ (reported, juce::StringArray ({ "128", "off", "1024" }));

    // Ticks written elsewhere are shown without a call of the change callback.
    reported.clear();
    // The last pick left snapping enabled, so changing the ticks alone is enough to select another
    // entry.
    snapping().setProperty (ids::ticks, 256, nullptr);
    EXPECT_EQ (combo.getSelectedId(), "256");
    EXPECT_EQ (combo.findItem (combo.getSelectedId())->label, "1/4");

    // No entry for 48 ticks: no label, on the pressed background.
    EXPECT_GT (inkedInLabelArea (combo), 0) << "\"1/4\"";
    // The combo keeps "48" as its selected id although no item has it. The ink check just above
    // shows that the count does find a label, which gives the zero below its meaning.
    snapping().setProperty (ids::ticks, 48, nullptr);
    EXPECT_EQ (combo.getSelectedId(), "48");
    EXPECT_FALSE (combo.findItem ("48").has_value());
    EXPECT_EQ (pixelOf (combo, 2, 10), juce::Colour (TempoComboSnap::pressedColour));
    EXPECT_EQ (inkedInLabelArea (combo), 0);
    EXPECT_TRUE (reported.isEmpty());
}

TEST_F (TempoHelmetTest, TheChompButtonFlipsTheTreeAndShowsOnlyWhatItHolds)
{
    auto& button = helmet().getChompButton();
    auto& tool = tray->getTool();

    struct Case
    {
        const char* step;
        std::function<void()> act;
        bool chomp;
        int cursor;
    };
    // The steps run on one button and each starts from the state the one before it left, beginning
    // with chomp on, so their order matters. A right click flips the mode just as a left one does.
    const Case cases[] = {
        { "a click turns chomp off", [&]
          { click (button, 20.0f, 15.0f); },
          false, 4 },
        { "a right click turns it on", [&]
          {
              mouse (button, { 20.0f, 15.0f }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
              release (button, 20.0f, 15.0f);
          },
          true, 10 },
        { "written elsewhere", [&]
          { model::setTempoChompMode (tempo, false); },
          false, 4 },
        { "a click turns it on again", [&]
          { click (button, 5.0f, 5.0f); },
          true, 10 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.step);
        c.act();
        EXPECT_EQ (model::getTempoChompMode (tempo), c.chomp);
        EXPECT_EQ (tool.getCursor(), c.cursor) << "the tool reads the same tree at once";
        EXPECT_EQ (button.isOn(), c.chomp);
        // The background is read from the tree's state too, so a write from elsewhere must repaint
        // the button as a click does.
        EXPECT_EQ (pixelOf (button, 4, 26), juce::Colour (c.chomp ? ChompBtn::pressedColour : ChompBtn::raisedColour));
    }
}

TEST_F (TempoHelmetTest, TheReachSwitchChoosesByItsIntegerHalf)
{
    auto& reach = helmet().getReachShapeSwitch();
    ASSERT_EQ (reach.getWidth(), 40);

    struct Case
    {
        float x;
        const char* written;
    };
    // The half is 40 / 2 = 20 and the right side begins beyond it: 20.0 still gives J and 20.5
    // gives R. The expected values alternate, so a click that did nothing would leave the wrong
    // one and fail.
    for (const auto& c : { Case { 30.0f, "R" }, Case { 20.0f, "J" }, Case { 20.5f, "R" }, Case { 0.0f, "J" }, Case { 39.0f, "R" },
                           Case { 19.5f, "J" } })
    {
        SCOPED_TRACE (c.x);
        click (reach, c.x, 10.0f);
        EXPECT_EQ (tempo[ids::nodeReachShape].toString(), c.written);
        EXPECT_EQ (reach.getSelectedShape(), juce::String (c.written) == "R" ? 1 : 0);
    }

    // The chosen half is pressed (orange), the other raised (amber); an unknown text shows jump.
    struct Shown
    {
        const char* text;
        int shape;
        juce::uint32 leftHalf;
        juce::uint32 rightHalf;
    };
    // R comes first, so the unknown text has to bring the switch back to jump and cannot pass by
    // keeping the shape it had.
    for (const auto& s : { Shown { "R", 1, NodeReachShapeSwitch::raisedColour, NodeReachShapeSwitch::baseColour },
                           Shown { "X", 0, NodeReachShapeSwitch::baseColour, NodeReachShapeSwitch::raisedColour } })
    {
        SCOPED_TRACE (s.text);
        tempo.setProperty (ids::nodeReachShape, s.text, nullptr);
        EXPECT_EQ (reach.getSelectedShape(), s.shape);
        const auto picture = reach.createComponentSnapshot (reach.getLocalBounds());
        EXPECT_EQ (picture.getPixelAt (3, 10), juce::Colour (s.leftHalf));
        EXPECT_EQ (picture.getPixelAt (36, 10), juce::Colour (s.rightHalf));
    }
}

TEST_F (TempoHelmetTest, TheSizeKnobWritesTheTogglePositionOfItsLeversThird)
{
    auto& lever = helmet().getSizeKnob().getLever();
    ASSERT_EQ (lever.getHeight(), 75);

    struct Case
    {
        float y;
        const char* written;
        int shown;
    };
    // A third of the lever is 75 / 3 = 25 pixels, so 5 is in the top one, 40 in the middle one (25
    // to 50) and 70 in the bottom one.
    for (const auto& c : { Case { 40.0f, "M", 2 }, Case { 70.0f, "B", 3 }, Case { 5.0f, "T", 1 } })
    {
        SCOPED_TRACE (c.written);
        click (lever, 20.0f, c.y);
        EXPECT_EQ (tempo[ids::togglePosition].toString(), c.written);
        EXPECT_EQ (lever.getShownPicture(), c.shown);
    }

    // The last click left T, so picture 3 can come only from this write.
    tempo.setProperty (ids::togglePosition, "B", nullptr);
    EXPECT_EQ (lever.getShownPicture(), 3) << "the knob follows the tree";
}

//==============================================================================
TEST_F (TempoHelmetTest, ThePendulumPlacesItsWeightsAndMarksOnTheScale)
{
    ASSERT_EQ (pendulum().getHeight(), 190);
    // The scale runs from y 15, for 200, to y 180, for 0, which is 165 pixels for 200 units or
    // 0.825 for each. A weight is 22 high and centred on its value, so the tops are 180 - 11 = 169
    // and 15 - 11 = 4.
    EXPECT_EQ (pendulum().getScaleHeight(), 165);
    EXPECT_EQ (pendulum().getLowWeight().getBounds(), juce::Rectangle<int> (0, 169, 40, 22));
    EXPECT_EQ (pendulum().getHighWeight().getBounds(), juce::Rectangle<int> (0, 4, 40, 22));

    // The rod alone: a mark every 16 px from y 15 to 175, the rod colour between them.
    auto rod = juce::Image (juce::Image::ARGB, 40, 190, true);
    {
        juce::Graphics g (rod);
        pendulum().paint (g);
    }
    const auto rodColour = juce::Colour (Pendulum::rodColour);
    for (int i = 0; i <= 10; ++i)
    {
        // The exact spacing is 165 / 10 = 16.5, cut to 16. The eleventh mark therefore lies at
        // 175, five pixels above the 0 line.
        const auto y = 15 + i * 16;
        SCOPED_TRACE (y);
        EXPECT_NE (rod.getPixelAt (20, y), rodColour) << "a mark";
        EXPECT_EQ (rod.getPixelAt (20, y + 1), rodColour);
    }
    EXPECT_EQ (rod.getPixelAt (20, 180), rodColour) << "no mark on the 0 line: the spacing is truncated";
}

TEST_F (TempoHelmetTest, DraggingTheWeightsSetsTheRangeInStepsWithinTheRod)
{
    auto& low = pendulum().getLowWeight();
    auto& high = pendulum().getHighWeight();

    struct Case
    {
        const char* gesture;
        const char* before;
        PendulumWeight& weight;
        std::vector<float> ys; // pendulum heights the pointer is dragged through
        const char* after;
        int lowTop;
        int highTop;
    };
    // Values go in steps of 20: y 131 is (180 - 131) / 0.825 = 59.4 and gives 60. The weights keep
    // one step apart, so the low one stops at 180 below 200 and the high one at 80 above 60. Tops
    // follow from the value: 60 lies at 15 + 140 * 0.825 = 130.5, less 11 is 119.5, rounded to
    // 120.
    const Case cases[] = {
        { "low weight to the top of the rod", "0,200", low, { 100.0f, -40.0f }, "180,200", 21, 4 },
        { "low weight below the rod", "100,200", low, { 250.0f }, "0,200", 169, 4 },
        { "low weight to 60", "0,200", low, { 131.0f }, "60,200", 120, 4 },
        { "high weight onto the low one", "60,200", high, { 150.0f, 185.0f }, "60,80", 120, 103 },
        { "high weight far above, not extended", "0,160", high, { -200.0f }, "0,200", 169, 4 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.gesture);
        tempo.setProperty (ids::bpmViewRange, c.before, nullptr);
        // Writing the range does not move the weights. Without this layout a drag would start from
        // the places the case before it left.
        pendulum().resized();
        dragWeight (c.weight, c.ys);
        EXPECT_EQ (range(), c.after);
        EXPECT_EQ (low.getY(), c.lowTop);
        EXPECT_EQ (high.getY(), c.highTop);
    }
}

TEST_F (TempoHelmetTest, TheHighWeightPressedAtTheTopPullsTheRangeBeyondTheScale)
{
    auto& high = pendulum().getHighWeight();
    // The high weight has to start below 200, because pulling beyond the scale is allowed only
    // when the press finds it already at the top.
    tempo.setProperty (ids::bpmViewRange, "0,160", nullptr);
    pendulum().resized();

    dragWeight (high, { -100.0f });
    EXPECT_EQ (range(), "0,200") << "not above the scale on the first pull";
    EXPECT_FALSE (pendulum().isExtended());
    EXPECT_EQ (high.getLabelColour(), juce::Colour (PendulumWeight::labelColour));

    // Pressed again at 200: each step above the rod adds 20 (one step is 16.5 px).
    const auto centre = high.getLocalBounds().getCentre().toFloat();
    press (high, centre.x, centre.y);
    // The extension is decided at the press, before the pointer has moved.
    EXPECT_TRUE (pendulum().isExtended());
    juce::StringArray ranges;
    // The scale is carried on above the rod: (180 + 1) / 0.825 = 219.4 gives 220, (180 + 17) /
    // 0.825 = 238.8 gives 240 and (180 + 34) / 0.825 = 259.4 gives 260. The weight itself cannot
    // follow, so its top stays at 1.
    for (const auto y : { -1.0f, -17.0f, -34.0f })
    {
        drag (high, centre.x, y - (float) high.getY());
        ranges.add (range());
        EXPECT_EQ (high.getY(), 1) << "the weight stays at the top of the rod";
    }
    release (high, centre.x, 0.0f);
    EXPECT_EQ (ranges, juce::StringArray ({ "0,220", "0,240", "0,260" }));
    // The label keeps the extended colour after the release, since the range still ends above 200.
    EXPECT_EQ (high.getLabelColour(), juce::Colour (PendulumWeight::extendedLabelColour));
}

TEST_F (TempoHelmetTest, ARangeWrittenElsewhereReachesTheLabelsNowAndTheWeightsAtTheNextLayout)
{
    auto& low = pendulum().getLowWeight();
    // The bounds and the picture are taken before the write, because the test needs to tell a
    // changed label from a moved weight.
    const auto lowBefore = low.getBounds();
    const auto labelBefore = low.createComponentSnapshot (low.getLocalBounds());

    tempo.setProperty (ids::bpmViewRange, "40,100", nullptr);
    EXPECT_EQ (pendulum().getLow(), 40);
    EXPECT_EQ (pendulum().getHigh(), 100);
    EXPECT_EQ (low.getBounds(), lowBefore);
    const auto labelAfter = low.createComponentSnapshot (low.getLocalBounds());
    auto changed = 0;
    for (int y = 0; y < labelAfter.getHeight(); ++y)
        for (int x = 0; x < labelAfter.getWidth(); ++x)
            changed += labelAfter.getPixelAt (x, y) != labelBefore.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (changed, 0) << "the label now reads 40";

    pendulum().resized();
    // 40 lies at 15 + 160 * 0.825 = 147; 100 at 97.5.
    EXPECT_EQ (low.getY(), 136);
    EXPECT_EQ (pendulum().getHighWeight().getY(), 87);
}

TEST_F (TempoHelmetTest, APendulumTooShortForAScaleIgnoresDrags)
{
    // The ends of the rod take up 25 pixels, so at 25 or less the scale height is 0. A position
    // then has no value, and bpmAtY() returns an empty optional instead of dividing by zero.
    for (const auto height : { 25, 10, 0 })
    {
        SCOPED_TRACE (height);
        pendulum().setBounds (55, 5, 40, height);
        EXPECT_EQ (pendulum().getScaleHeight(), 0);
        EXPECT_FALSE (pendulum().bpmAtY (0.0f).has_value());
        auto& weight = pendulum().getLowWeight();
        // The handler is called directly because a pendulum this short, down to no height at all,
        // offers no dependable place to press through the window.
        weight.mouseDrag (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f }, left(), 0.0f, 0.0f,
                                            0.0f, 0.0f, 0.0f, &weight, &weight, {}, {}, {}, 1, false));
        pendulum().getHighWeight().mouseDrag (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, -50.0f },
                                                                left(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &pendulum().getHighWeight(),
                                                                &pendulum().getHighWeight(), {}, {}, {}, 1, false));
        EXPECT_EQ (range(), "0,200");
    }
}

TEST_F (TempoHelmetTest, TheLaneDrawsInTheRangeSetWithThePendulum)
{
    // With chomp and snapping both off, a click stores one node at the tick it hits, with no
    // restoring node beside it, so the result depends on the range alone.
    model::setTempoChompMode (tempo, false);
    model::setTempoSnapFromText (snapping(), "off");

    // Range 0 to 100: the high weight's centre at 15 + 100 * 0.825.
    dragWeight (pendulum().getHighWeight(), { 97.0f });
    ASSERT_EQ (range(), "0,100");

    click (tray->getLane(), 264.0f, 55.0f);
    // The lane must read the range from the tree when it turns a height into a tempo. On the
    // default range of 0 to 200 the same click would give a much higher value.
    EXPECT_EQ (corePoints(), juce::StringArray ("N 2,32 73 J"));
}

TEST_F (TempoHelmetTest, TheOpenTrayLooksFinished)
{
    tempoCurve::setStartLevel (curve, 120.0f);
    addMark (2, 256, 150.0f, "2,768", "Allegro moderato");
    addPoint (model::CurvePoint::node, 3, 0, 90.0f);
    addPoint (model::CurvePoint::node, 3, 512, 100.0f, model::CurvePoint::ramp);
    // The tray is made larger than in the other tests so that a long mark label and a ramp have
    // room. The picture is only saved, not compared.
    tray->setSize (600, 300);
    pump (50);
    EXPECT_TRUE (saveScreenshotPng (tray->createComponentSnapshot (tray->getLocalBounds()), "tempo-tray-helmet.png"));
}

} // namespace
} // namespace tsl::test
