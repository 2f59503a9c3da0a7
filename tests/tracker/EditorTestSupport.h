#pragma once

// A score, a transport and a host link with its mailbox, for tests of the editor's window
// and its views without the editor product.

#include "comm/Comm.h"
#include "comm/HostScoreLoader.h"
#include "comm/MailboxFiles.h"
#include "comm/StructuredTextReader.h"
#include "hostsim/SampleScore.h"
#include "model/Identifiers.h"
#include "model/Score.h"
#include "model/TrackStyles.h"
#include "model/Transport.h"
#include "model/settings/UiStateStore.h"
#include "support/FakeApplication.h"
#include "support/GuestOutbox.h"
#include "support/GuiTestSupport.h"
#include "support/TempProgramTree.h"

#include <gtest/gtest.h>

namespace tsl::test
{

class EditorTest : public ::testing::Test
{
protected:
    EditorTest()
    {
        ignoreXErrors();
        model::UiStateStore::deleteInstance();
        comm::getMailboxFolder().createDirectory();
        link = std::make_unique<comm::Comm> (appState, products);
        application = FakeApplication::create (link.get());
        trackStyles::resetToDefaults (trackStyles);
    }

    ~EditorTest() override
    {
        application.reset();
        link.reset();
        model::UiStateStore::deleteInstance();
    }

    // Loads the host's sample score: four bars, two staves (a flute and a cello).
    void loadSampleScore()
    {
        StructuredTextReader reader { juce::String (hostsim::sampleScoreText) };
        ASSERT_TRUE (HostScoreLoader (reader, score).load (HostScoreLoader::fullLoad, transport, trackStyles));
    }

    // The texts of the guest outbox's messages, without their "G<id>:" prefixes.
    static juce::StringArray guestMessages() { return readGuestOutboxTexts(); }

    void useWebSocket (bool webSocket)
    {
        appState.setProperty (ids::hostVersion, webSocket ? 20240300 : 20230000, nullptr);
    }

    class NoProducts final : public IProductMessageHandler
    {
    public:
        void processHostMessageStr (const juce::String&, const juce::String&, const juce::String&) override {}
    };

    juce::ScopedJuceInitialiser_GUI juce;
    TempProgramTree tree;
    juce::ValueTree appState { "APP_STATE" };
    NoProducts products;
    std::unique_ptr<comm::Comm> link;
    std::unique_ptr<FakeApplication> application;
    model::Transport transport;
    model::Score score { juce::ValueTree (ids::SCORE) };
    juce::ValueTree uiState { ids::UISTATE };
    juce::ValueTree trackStyles { ids::TRACKSTYLES };
};

} // namespace tsl::test
