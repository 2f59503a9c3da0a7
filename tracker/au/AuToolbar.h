#pragma once

#include "model/MessageSender.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tracker::au
{

// A choice on the automation tab bar: type 1 = the tab with tabId was chosen.
struct AuToolbarMsg
{
    int type = 0;
    int tabId = 0;
};

using AuToolbarMsgSender = gfx::MessageSender<AuToolbarMsg>;
using AuToolbarMsgListener = gfx::MessageListener<AuToolbarMsg>;

// The automation tab bar along the top of the window. The automation presets are not part of
// this build, so the bar has no tabs yet; it lets clicks through to its tabs only.
class AuToolbar : public juce::Component,
                  public AuToolbarMsgSender
{
public:
    AuToolbar();

    // Builds the tabs from the presets (none in this build).
    void rebuildTabs();
    int getNumTabs() const noexcept { return 0; }
};

} // namespace tracker::au
