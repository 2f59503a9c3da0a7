#pragma once

#include "gui/DesktopAccess.h"
#include "gui/DisplayAreas.h"
#include "support/GuiTestSupport.h"

#include <memory>
#include <utility>
#include <vector>

namespace tsl::test
{

// One display whose user area the test chooses.
class FakeDisplayAreas final : public gui::DisplayAreas
{
public:
    juce::Rectangle<int> getUserAreaFor (juce::Rectangle<int>) const override { return userArea; }
    juce::Rectangle<int> getMainUserArea() const override { return userArea; }

    juce::Rectangle<int> userArea { 0, 0, 1280, 1000 };
};

// Records the windows put on the desktop, with their style flags, instead of making them.
class RecordingDesktop final : public gui::DesktopAccess
{
public:
    void addToDesktop (juce::Component& component, int windowStyleFlags) override
    {
        added.emplace_back (&component, windowStyleFlags);
    }

    std::vector<std::pair<juce::Component*, int>> added;
};

// Tool panels without a display: JUCE's GUI side is set up, the display's user area and the
// desktop are fakes the test can look at.
class GadgetTest : public GuiTest
{
protected:
    GadgetTest()
    {
        auto areas = std::make_unique<FakeDisplayAreas>();
        displays = areas.get();
        previousAreas = gui::setDisplayAreas (std::move (areas));

        auto recording = std::make_unique<RecordingDesktop>();
        desktop = recording.get();
        previousDesktop = gui::setDesktopAccess (std::move (recording));
    }

    ~GadgetTest() override
    {
        gui::setDesktopAccess (std::move (previousDesktop));
        gui::setDisplayAreas (std::move (previousAreas));
    }

    FakeDisplayAreas* displays = nullptr;
    RecordingDesktop* desktop = nullptr;

private:
    std::unique_ptr<gui::DisplayAreas> previousAreas;
    std::unique_ptr<gui::DesktopAccess> previousDesktop;
};

// A mouse event of the main mouse at a position of the component (button held).
inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position,
                                      juce::Point<float> downPosition)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, downPosition, now, 1,
                             false);
}

// A press and release at a point of the panel, delivered to the component under it.
inline void clickAt (juce::Component& panel, juce::Point<int> where)
{
    auto* target = panel.getComponentAt (where);
    ASSERT_NE (target, nullptr);
    const auto local = target->getLocalPoint (&panel, where).toFloat();
    target->mouseDown (mouseEventAt (*target, local, local));
    target->mouseUp (mouseEventAt (*target, local, local));
}

} // namespace tsl::test
