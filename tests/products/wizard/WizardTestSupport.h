/*
 * Sets up a Comm link and a FakeApplication for wizard tests before the test body runs. The link
 * is built on the shared appState, and the application keeps a raw pointer to it. Tests choose a
 * connection mode through appState, press buttons with click() and look on the desktop for message
 * boxes. The destructor removes those boxes before the application and link go.
 */
#pragma once

#include "support/FakeApplication.h"

#include "comm/Comm.h"
#include "comm/MailboxFiles.h"
#include "model/Identifiers.h"
#include "model/settings/PreferencesStore.h"
#include "products/DesktopPanelTest.h"
#include "support/GuiTestSupport.h"
#include "support/Screenshots.h"
#include "support/TempProgramTree.h"

#include <gtest/gtest.h>

namespace tsl::test
{

class NoProductMessages final : public IProductMessageHandler
{
public:
    void processHostMessageStr (const juce::String&, const juce::String&, const juce::String&) override {}
};

// A running application whose host link uses the keystroke connection (mode 1) or Sibelius
// Connect (mode 2), in a temporary program tree; windows go on the X display.
class WizardTestBase : public ::testing::Test
{
protected:
    WizardTestBase()
    {
        ignoreXErrors();
        comm::getMailboxFolder().createDirectory();
        platform::getPaths().getPreferencesFolder().createDirectory();
        // The mailbox and preferences folders already exist when the link is constructed; the
        // application comes last because it needs the link's address.
        link = std::make_unique<comm::Comm> (appState, productMessages);
        application = FakeApplication::create (link.get());
    }

    ~WizardTestBase() override
    {
        // Counts down because deleting an alert takes it off the desktop list, which would shift
        // the indices still to be visited.
        for (auto i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i)))
                delete alert;

        // The application goes first, as it holds a raw pointer to the link.
        application.reset();
        link.reset();
    }

    void useConnectionMode (int mode)
    {
        // Any mode other than 2 gets the 20230101 version.
        appState.setProperty (ids::hostVersion, mode == 2 ? 20250101 : 20230101, nullptr);
    }

    // Clicks as the user does: through the button's command message.
    static void click (juce::Button& button)
    {
        button.triggerClick();
        pump();
    }

    static juce::String setting (const juce::String& key)
    {
        return model::PreferencesStore::getInstance()->getValue ("general", "general", key);
    }

    static juce::AlertWindow* findAlert()
    {
        for (auto i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i)))
                return alert;
        return nullptr;
    }

    // <build>/screenshots/<name>.png
    static juce::File saveScreenshot (juce::Component& component, const juce::String& name)
    {
        saveScreenshotPng (component.createComponentSnapshot (component.getLocalBounds()), name + ".png");
        return getScreenshotFolder().getChildFile (name + ".png");
    }

    // Declared first so that JUCE is running before the other members are made and until they are
    // gone.
    juce::ScopedJuceInitialiser_GUI juce;
    TempProgramTree tree;
    juce::ValueTree appState { "APP_STATE" };
    NoProductMessages productMessages;
    std::unique_ptr<comm::Comm> link;
    std::unique_ptr<FakeApplication> application;
};

} // namespace tsl::test
