#include "comm/Comm.h"
#include "comm/HostTrigger.h"
#include "comm/MailboxFiles.h"
#include "support/HostWindowStandIn.h"
#include "support/TempProgramTree.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

using namespace std::chrono_literals;

namespace
{
struct NoProducts final : IProductMessageHandler
{
    void processHostMessageStr (const juce::String&, const juce::String&, const juce::String&) override {}
};
} // namespace

// The keystroke through the real X11 layer: the Sibelius stand-in comes to the front and
// receives the plug-in key, pressed and released.
TEST (HostTriggerX11, TheSibeliusWindowReceivesThePluginKey)
{
    // Comes before JUCE's GUI start-up and the windows, which need the display.
    if (! tsl::test::hasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    juce::ScopedJuceInitialiser_GUI juceGui;
    tsl::test::TempProgramTree tree;
    comm::getMailboxFolder().createDirectory();

    // Its title has the same ending, so a trigger that looked for the program name alone could
    // pick the wrong window.
    tsl::test::HostWindowStandIn other ("Other - Sibelius");
    tsl::test::HostWindowStandIn sibelius ("Song - Sibelius");
    ASSERT_TRUE (sibelius.isShown());

    NoProducts products;
    comm::Comm link (juce::ValueTree ("APP_STATE"), products);
    // The callback supplies the score name that tells the two titles apart.
    link.setHostTrigger (std::make_unique<comm::HostTrigger> (link, []
                                                              { return juce::String ("Song"); }));
    link.setPluginKey ("F5");

    link.sendGuestText ("UNDO|");

    EXPECT_EQ (sibelius.waitForKeyEvents (2, 5s).joinIntoString (", "), "press F5, release F5");
    EXPECT_EQ (other.waitForKeyEvents (1, 200ms).joinIntoString (", "), "") << "only the score's window is typed into";
    EXPECT_EQ (comm::getVirtualStrokeFlagFile().loadFileAsString(), "1");
}
