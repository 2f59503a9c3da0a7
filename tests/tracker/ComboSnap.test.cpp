/*
 * Drives a snap combo bound to a SNAPPROPS tree and reads snapTicks back from that tree after a
 * choice by number, by a mouse press in the open list and by option id. The steps share one combo
 * and one tree, so a later expectation can rest on what an earlier step left behind.
 */
#include "tracker/ruler/ComboSnap.h"
#include "gui/FakeDesktopAccess.h"
#include "model/Identifiers.h"

#include <gtest/gtest.h>

namespace tsl::test
{
namespace
{

using ComboSnapTest = WidgetTest;

TEST_F (ComboSnapTest, WritesTheChosenStepIntoTheToolsSnapProps)
{
    juce::ValueTree snapTree (ids::SNAPPROPS);
    tracker::ruler::ComboSnap combo { tracker::ruler::SnapProps (snapTree) };
    snapTree.setProperty (ids::snapTicks, 128, nullptr);

    juce::StringArray labels;
    for (auto* option : combo.getOptions())
        labels.add (option->id + "=" + option->label);
    EXPECT_EQ (labels.joinIntoString (" "), "off=Off 1024=1 512=1/2 256=1/4 128=1/8 64=1/16 32=1/32");

    combo.setSnapTicks (0);
    ASSERT_NE (combo.findSelectedOption(), nullptr);
    EXPECT_EQ (combo.findSelectedOption()->label, "Off");
    EXPECT_EQ ((int) snapTree[ids::snapTicks], 0);

    // Choosing "1/16" in the open list.
    combo.mouseDown (desktop->makeEvent (combo, { 5.0f, 5.0f }));
    EXPECT_TRUE (desktop->isOnDesktop (combo.getMenu()));
    auto* sixteenth = combo.getOptions()[5];
    ASSERT_EQ (sixteenth->label, "1/16");
    sixteenth->mouseDown (desktop->makeEvent (*sixteenth, { 5.0f, 5.0f }));
    EXPECT_EQ ((int) snapTree[ids::snapTicks], 64);
    EXPECT_FALSE (desktop->isOnDesktop (combo.getMenu()));

    struct Case
    {
        const char* id;
        int snapTicks;
    };
    // The rows depend on their order: "48", "1/16" and "Off" keep the 64 written just before them,
    // since a label is not taken for an id, whereas "0" works like "off" and replaces the 512.
    const Case cases[] = { { "1024", 1024 }, { "32", 32 }, { "off", 0 }, { "512", 512 }, { "0", 0 }, { "256", 256 }, { "", 0 }, { "64", 64 }, { "48", 64 }, { "1/16", 64 }, { "Off", 64 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        combo.setValue (c.id);
        EXPECT_EQ ((int) snapTree[ids::snapTicks], c.snapTicks);
    }

    combo.setSnapTicks (256);
    EXPECT_EQ (combo.findSelectedOption()->label, "1/4");
}

} // namespace
} // namespace tsl::test
