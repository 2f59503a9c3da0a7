#pragma once

#include "products/Product.h"
#include "tools/pagewright/PgwActions.h"
#include "tools/pagewright/PgwGadget.h"
#include "tools/pagewright/PgwState.h"

#include <memory>

// Pagewright lays out the score's pages: the user writes the wanted pages as a layout script
// and applies it; the host plug-in reports the score's pages, from which the first script is
// written. Everything goes over Sibelius Connect; the state lives in memory only.
class Pagewright final : public products::Product,
                         public IPgwActionSender
{
public:
    Pagewright() = default;
    ~Pagewright() override;

    juce::String getCode() const override { return "PGW"; }
    juce::String getId() const override { return "Pagewright"; }
    juce::String getName() const override { return "Pagewright"; }

    juce::String getHostPluginSource() const override;

    // "USER_TRIGGER" asks the host for the pages (init); other methods are ignored.
    void processHostMessageStr (juce::StringRef methodId, juce::StringRef payload) override;

    // Asks for the score's pages; the panel opens when they come.
    void init();
    void increasePageCount();
    // Nothing below two pages.
    void decreasePageCount();

    // A script that does not parse, or that asks for an impossible page, is not sent: its
    // error shows in the panel until a script is sent.
    void applyLayoutScript (juce::String script) override;
    // Nothing for the first page (it always begins at bar 1) or a page that is not listed.
    void setPageFirstBar (int pageIndex, int newFirstBar) override;
    // Nothing for the last page, a page that is not listed, or fewer than one bar.
    void setPageBarCount (int pageIndex, int newBarCount) override;

    // Replaces the current panel by a new one at the kept place and shows it.
    void createAndShowGadget();

    PgwGadget* getGadget() const noexcept { return gadget.get(); }
    PgwState& getState() noexcept { return state; }

private:
    // Reloads the pages from an object reply with a non-zero "pageCount"; anything else
    // changes nothing.
    void applyReply (const juce::var& reply);
    void onInitReply (const juce::var& reply);
    // The reply goes to applyReply while the product lives.
    void sendWithCommonReply (WebSocketAction& action);
    void closeGadget();

    PgwState state;
    std::unique_ptr<PgwGadget> gadget;
    std::unique_ptr<PgwGadget> closedGadget;
};
