/*
 * Tests gui::Tab through a subclass that records its state changes and the rectangle offered for
 * its content. Presses are hand-made mouse events passed straight to mouseDown, so neither a
 * window nor a real mouse is involved. Painting goes to a small canvas whose pixels are then
 * compared.
 */
#include "gui/Tab.h"
#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace tsl::test
{
namespace
{

// Records its state changes and the content rectangle it was given.
class ProbeTab final : public gui::Tab
{
public:
    ProbeTab()
        : gui::Tab (juce::Colour (0xff2050a0))
    {
    }

    std::vector<int> changes;
    juce::Rectangle<float> content;

protected:
    // Keeps the rectangle but draws nothing, so the pixels checked below come from the tab itself.
    void paintContent (juce::Graphics&, juce::Rectangle<float> area) override { content = area; }
    void stateChanged (int newState) override { changes.push_back (newState); }
};

// Builds a single left click at (3, 3) that has not been dragged, with the component as both the
// target and the origin of the event.
juce::MouseEvent pressOn (juce::Component& component)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 3.0f, 3.0f },
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, { 3.0f, 3.0f }, now, 1,
                             false);
}

using TabTest = GuiTest;

TEST_F (TabTest, PressTogglesBetweenOffAndOn)
{
    ProbeTab tab;
    tab.setSize (30, 20);

    tab.mouseDown (pressOn (tab));
    EXPECT_EQ (tab.getState(), 1);
    tab.mouseDown (pressOn (tab));
    EXPECT_EQ (tab.getState(), 0);
    EXPECT_EQ (tab.changes, (std::vector<int> { 1, 0 }));

    // Other states are left alone by a press.
    tab.setState (5);
    // A press switches only between 0 and 1. In state 5 it changes nothing, so the 5 in the log
    // comes from setState alone.
    tab.mouseDown (pressOn (tab));
    EXPECT_EQ (tab.getState(), 5);
    EXPECT_EQ (tab.changes, (std::vector<int> { 1, 0, 5 }));
}

TEST_F (TabTest, SetStateReportsOnlyChanges)
{
    ProbeTab tab;
    // A new tab is already in state 0, so this call reports nothing, and neither does the second
    // setState (1).
    tab.setState (0);
    tab.setState (1);
    tab.setState (1);
    EXPECT_EQ (tab.changes, (std::vector<int> { 1 }));
}

TEST_F (TabTest, PaintsSquareTopRoundedBottomAndALitFaceWhileOn)
{
    ProbeTab tab;
    tab.setSize (30, 20);
    const auto render = [&tab]
    {
        auto image = makeCanvas (30, 20);
        juce::Graphics g (image);
        tab.paintEntireComponent (g, true);
        return image;
    };

    auto image = render();
    EXPECT_EQ (tab.content, juce::Rectangle<float> (0, 0, 30, 20));
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 255) << "square top corner";
    EXPECT_EQ (image.getPixelAt (0, 19).getAlpha(), 0) << "rounded bottom corner";
    EXPECT_EQ (pixelText (image, 15, 10), "ff2050a0");

    tab.setState (1);
    image = render();
    // While on, the content moves one pixel right and down but keeps its full size.
    EXPECT_EQ (tab.content, juce::Rectangle<float> (1, 1, 30, 20));
    // White at alpha 0x66 is 40 percent: red goes from 32 to about 32 + 0.4 * 223 = 121. The
    // tolerance of 2 below allows for rounding in the blend.
    const auto lit = juce::Colour (0xff2050a0).overlaidWith (juce::Colour (0x66ffffff));
    const auto face = image.getPixelAt (15, 10);
    EXPECT_NEAR (face.getRed(), lit.getRed(), 2);
    EXPECT_NEAR (face.getGreen(), lit.getGreen(), 2);
    EXPECT_NEAR (face.getBlue(), lit.getBlue(), 2);
    // Outside the face (between the outline and the face) the tab colour shows.
    EXPECT_EQ (pixelText (image, 1, 10), "ff2050a0");
}

TEST_F (TabTest, TinyTabHasNoNegativeFace)
{
    ProbeTab tab;
    // A 3 x 3 tab leaves hardly any room for a face inside the outline; painting must still get
    // through and pass on the shifted rectangle.
    tab.setSize (3, 3);
    tab.setState (1);
    auto image = makeCanvas (3, 3);
    juce::Graphics g (image);
    tab.paintEntireComponent (g, true);
    EXPECT_EQ (tab.content, juce::Rectangle<float> (1, 1, 3, 3));
}

} // namespace
} // namespace tsl::test
