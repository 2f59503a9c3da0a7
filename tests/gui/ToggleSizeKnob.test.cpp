/*
 * Tests ToggleSizeKnob against the value tree it shares with the rest of the interface. Control
 * runs in a circle: a press or drag on the lever stores "T", "M" or "B" as the TEMPO state's
 * "togglePosition", and the knob follows that property to position 1, 2 or 3 and the matching
 * lever picture. The tests enter this circle from either side, by setting the property or by
 * sending made-up mouse events to the lever. The fixture gives each test a fresh state and a knob
 * of 55 x 120 pixels.
 */
#include "FakeDesktopAccess.h"

#include "gui/ToggleSizeKnob.h"
#include "model/TempoState.h"

using tsl::test::FakeDesktopAccess;
using tsl::test::makeCanvas;
using tsl::test::pixelText;

namespace
{
// Records every value the TEMPO state's "togglePosition" takes.
class TogglePositionLog final : private juce::ValueTree::Listener
{
public:
    // Listeners belong to one ValueTree object, not to the data it refers to, so the log listens
    // through its own member and uses the same member to stop.
    explicit TogglePositionLog (juce::ValueTree tempoState) : tempo (std::move (tempoState)) { tempo.addListener (this); }
    ~TogglePositionLog() override { tempo.removeListener (this); }

    juce::StringArray values;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override
    {
        // A property set to the value it already has sends no notification, so the log holds real
        // changes only.
        if (property.toString() == "togglePosition")
            values.add (tree[property].toString());
    }

    juce::ValueTree tempo;
};

class ToggleSizeKnobTest : public tsl::test::GuiTest
{
protected:
    ToggleSizeKnobTest() { knob.setBounds (0, 0, 55, 120); }

    // Must be declared before the knob, which is built from it.
    juce::ValueTree uiState { "UISTATE" };
    ToggleSizeKnob knob { uiState };
};
} // namespace

TEST_F (ToggleSizeKnobTest, ShowsTheStoredPositionFromTheStart)
{
    // Two ValueTrees are equal when they refer to the same node, so this also shows that the knob
    // put the new node into the given tree.
    EXPECT_EQ (knob.getTempoState(), uiState.getChildWithName ("TEMPO")) << "the TEMPO state is made when missing";
    EXPECT_EQ (knob.getPosition(), 1) << "a new TEMPO state holds \"T\"";
    EXPECT_EQ (knob.getLever().getShownPicture(), 1);
    EXPECT_EQ (knob.getLever().getBounds(), juce::Rectangle<int> (5, 0, 45, 75));

    juce::ValueTree other ("UISTATE");
    // Stored before the knob exists, so no notification can help: the constructor itself has to
    // read the position.
    model::setTempoTogglePosition (model::getTempoState (other), 2);
    ToggleSizeKnob middle (other);
    EXPECT_EQ (middle.getPosition(), 2);
    EXPECT_EQ (middle.getLever().getShownPicture(), 2);
}

TEST_F (ToggleSizeKnobTest, FollowsTheTogglePositionOfTheState)
{
    auto tempo = uiState.getChildWithName ("TEMPO");

    // The order of the rows matters. Each text differs from the one before, so a notification is
    // sent, and the "X" row shows picture 1 because "T" came just before it.
    const struct
    {
        const char* stored;
        int position;
        int picture;
    } cases[] {
        { "B", 3, 3 },
        { "M", 2, 2 },
        { "T", 1, 1 },
        { "X", 0, 1 }, // an unknown text changes no picture
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("stored \"") + c.stored + "\"");
        tempo.setProperty ("togglePosition", c.stored, nullptr);
        EXPECT_EQ (knob.getPosition(), c.position);
        EXPECT_EQ (knob.getLever().getShownPicture(), c.picture);
    }

    tempo.setProperty ("togglePosition", "B", nullptr);
    tempo.setProperty ("chompMode", false, nullptr);
    EXPECT_EQ (knob.getPosition(), 3) << "other properties are ignored";
}

TEST_F (ToggleSizeKnobTest, APressOnTheLeverStoresTheZoneItFallsIn)
{
    auto& lever = knob.getLever();

    // The lever is 75 pixels high and split into three zones of 25: 0 to 24 is "T", 25 to 49 "M"
    // and 50 to 74 "B".
    const struct
    {
        int y;
        const char* stored;
    } cases[] { { 74, "B" }, { 50, "B" }, { 49, "M" }, { 25, "M" }, { 24, "T" }, { 0, "T" }, { 60, "B" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("press at y " + juce::String (c.y));
        lever.mouseDown (FakeDesktopAccess::makeEvent (lever, { 20.0f, static_cast<float> (c.y) }));
        EXPECT_EQ (knob.getTempoState()["togglePosition"].toString(), c.stored);
        EXPECT_EQ (lever.getShownPicture(), model::getTempoTogglePosition (knob.getTempoState()));
    }
}

TEST_F (ToggleSizeKnobTest, DraggingDownTheLeverPassesThroughEveryPosition)
{
    auto& lever = knob.getLever();
    TogglePositionLog log (knob.getTempoState());

    // This press falls in the "T" zone, which is already stored, so it adds nothing to the log.
    lever.mouseDown (FakeDesktopAccess::makeEvent (lever, { 20.0f, 2.0f }));
    // y runs 2, 8, up to 74. It enters the middle zone at 26 and the bottom zone at 50; the steps
    // within a zone store nothing new.
    for (int y = 2; y < 75; y += 6)
        lever.mouseDrag (FakeDesktopAccess::makeEvent (lever, { 20.0f, static_cast<float> (y) }, { 20.0f, 2.0f }));

    // The state starts at "T", so the first change is to "M".
    EXPECT_EQ (log.values, (juce::StringArray { "M", "B" }));
    EXPECT_EQ (knob.getPosition(), 3);

    // A jump from the bottom to y 1 goes straight to "T", without "M" in between.
    lever.mouseDrag (FakeDesktopAccess::makeEvent (lever, { 20.0f, 1.0f }, { 20.0f, 2.0f }));
    EXPECT_EQ (log.values, (juce::StringArray { "M", "B", "T" }));
}

TEST_F (ToggleSizeKnobTest, PaintsASpringOnABasePlateUnderTheLever)
{
    auto canvas = makeCanvas (55, 120);
    {
        juce::Graphics g (canvas);
        knob.paintEntireComponent (g, false);
    }

    EXPECT_EQ (pixelText (canvas, 27, 117), "ffcccccc") << "base plate";
    EXPECT_EQ (pixelText (canvas, 27, 115), "ff666666") << "base plate outline";
    // The lever ends at y 75, so row 76 shows what the knob itself paints.
    EXPECT_GT (canvas.getPixelAt (10, 76).getAlpha(), 0) << "spring, below the lever";
    EXPECT_EQ (canvas.getPixelAt (2, 100).getAlpha(), 0) << "beside the spring";

    // The lever pictures: the orange knob around its hub.
    const auto knobColour = canvas.getPixelAt (16, 37);
    EXPECT_GT (knobColour.getRed(), 200);
    EXPECT_GT (knobColour.getGreen(), 100);
    EXPECT_LT (knobColour.getBlue(), 80);
}

TEST_F (ToggleSizeKnobTest, StopsListeningWhenDestroyed)
{
    auto tempo = uiState.getChildWithName ("TEMPO");
    {
        // A second knob on the same state finds the existing TEMPO node. Once it is destroyed, the
        // change below must reach only the first knob.
        ToggleSizeKnob second (uiState);
        EXPECT_EQ (second.getTempoState(), tempo);
    }
    tempo.setProperty ("togglePosition", "M", nullptr);
    EXPECT_EQ (knob.getPosition(), 2);
}
