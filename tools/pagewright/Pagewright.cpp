/*
 * Turns the host's trigger into an "init" request, loads the reply into the state, writes the
 * first layout script from it and opens the panel. Edits from the panel come back here: a changed
 * first bar or bar count is checked against the page list and sent, and the pages change only when
 * the reply is loaded, while a new page count is stored before its request goes out. Replies and
 * posted calls hold the product weakly, so they do nothing once it is gone.
 */
#include "tools/pagewright/Pagewright.h"

#include "products/ProductRegistry.h"
#include "tools/pagewright/PgwLayoutScript.h"

#include <TslBinaryData.h>

namespace
{
const products::ProductRegistration registration { "PGW", []
                                                   { return std::make_unique<Pagewright>(); } };

// The product behind a reply or a posted call, or null when it is gone.
Pagewright* alive (const juce::WeakReference<products::Product>& product)
{
    // The cast holds because each reference passed in was made from a Pagewright's own this.
    return static_cast<Pagewright*> (product.get());
}

juce::var makeObject (std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    // The object is reference-counted; the returned var takes it over, so nobody has to delete it.
    auto* object = new juce::DynamicObject();
    for (const auto& [name, value] : properties)
        object->setProperty (name, value);
    return object;
}
} // namespace

Pagewright::~Pagewright()
{
    // Both panels refer to this product as their action sender, so they go while it is still
    // whole.
    gadget.reset();
    closedGadget.reset();
}

juce::String Pagewright::getHostPluginSource() const
{
    return decompressEmbedded ({ TslBinaryData::TSL_Pagewright_plg_gz, TslBinaryData::TSL_Pagewright_plg_gzSize });
}

void Pagewright::processHostMessageStr (juce::StringRef methodId, juce::StringRef)
{
    if (juce::String (methodId) == "USER_TRIGGER")
        init();
}

void Pagewright::init()
{
    PgwActions::Init action;
    action.setReply ([self = juce::WeakReference<products::Product> (this)] (const juce::var& reply)
                     {
                         if (auto* product = alive (self))
                             product->onInitReply (reply); });
    sendAction (action);
}

void Pagewright::onInitReply (const juce::var& reply)
{
    applyReply (reply);
    // Runs even when the reply was ignored: the panel then opens on the pages the state already
    // holds. The script comes before the panel because the editor reads it while being built.
    state.setLayoutScript (state.toLayoutScript());
    createAndShowGadget();
}

void Pagewright::applyReply (const juce::var& reply)
{
    // JUCE counts arrays as objects too.
    if (reply.getDynamicObject() == nullptr || ! static_cast<bool> (reply.getProperty (pgw::ids::pageCount, {})))
        return;
    state.loadFromReply (reply);
}

void Pagewright::sendWithCommonReply (WebSocketAction& action)
{
    action.setReply ([self = juce::WeakReference<products::Product> (this)] (const juce::var& reply)
                     {
                         if (auto* product = alive (self))
                             product->applyReply (reply); });
    sendAction (action);
}

void Pagewright::increasePageCount()
{
    state.setPageCount (state.getPageCount() + 1);
    PgwActions::SetPageCount action (state.getPageCount());
    sendWithCommonReply (action);
}

void Pagewright::decreasePageCount()
{
    if (state.getPageCount() < 2)
        return;
    state.setPageCount (state.getPageCount() - 1);
    PgwActions::SetPageCount action (state.getPageCount());
    sendWithCommonReply (action);
}

void Pagewright::applyLayoutScript (juce::String script)
{
    const auto parsed = pgw::parseLayoutScript (script);
    // The parser reports failure through an "error" property, so its result is either a message to
    // show or the arguments to send.
    if (parsed.hasProperty ("error"))
    {
        state.setScriptError (parsed["error"].toString());
        return;
    }

    state.setScriptError ({});
    PgwActions::ApplyLayoutScript action;
    action.setArgs (parsed);
    sendAction (action);
}

void Pagewright::setPageFirstBar (int pageIndex, int newFirstBar)
{
    const auto pages = state.getPageList();
    // Indices count from 0, so the first page looks for index -1 here and drops out.
    const auto previous = pages.findPage (pageIndex - 1);
    const auto page = pages.findPage (pageIndex);
    if (! previous.has_value() || ! page.has_value())
        return;

    PgwActions::SetPageFirstBar action;
    // The two fixed ends around the moved border go along with it. With pages of bars 1 to 8 and 9
    // to 16, moving the second page's start to 10 sends 10, 1 and 16.
    action.setArgs (makeObject ({ { "aux", makeObject ({ { "newFirstBar", newFirstBar },
                                                         { "previousPageFirstBar", previous->getFirstBar() },
                                                         { "pageLastBar", page->getLastBar() } }) } }));
    sendWithCommonReply (action);
}

void Pagewright::setPageBarCount (int pageIndex, int newBarCount)
{
    const auto pages = state.getPageList();
    const auto page = pages.findPage (pageIndex);
    if (! page.has_value())
        return;

    // Summed in 64 bits so that a large count cannot wrap. From first bar 9, four bars end at 9 +
    // 4 - 1 = 12, while a count of 0 gives 8 and is refused below.
    const auto newLastBar = static_cast<juce::int64> (page->getFirstBar()) + newBarCount - 1;
    if (newLastBar < page->getFirstBar() || newLastBar > std::numeric_limits<int>::max())
        return;

    // Bars gained or lost here are taken from or given to the next page, so there has to be one.
    const auto next = pages.findPage (pageIndex + 1);
    if (! next.has_value())
        return;

    PgwActions::SetPageBarCount action;
    action.setArgs (makeObject ({ { "pageFirstBar", page->getFirstBar() },
                                  { "pageLastBar", static_cast<int> (newLastBar) },
                                  { "nextPageLastBar", next->getLastBar() } }));
    sendWithCommonReply (action);
}

void Pagewright::createAndShowGadget()
{
    // A closed panel still waiting for its posted deletion goes now instead.
    closedGadget.reset();
    gadget = std::make_unique<PgwGadget> (state, *this);

    gadget->onClose = [this]
    { closeGadget(); };
    gadget->onIncreasePageCount = [this]
    { increasePageCount(); };
    gadget->onDecreasePageCount = [this]
    { decreasePageCount(); };

    placeAndShowGadget (gadget.get(), state.asGadgetState());
}

void Pagewright::closeGadget()
{
    if (gadget == nullptr)
        return;

    // The click may still be inside the panel: hide it now and delete it once the click has
    // returned.
    closedGadget = std::move (gadget);
    closedGadget->setVisible (false);
    juce::MessageManager::callAsync ([self = juce::WeakReference<products::Product> (this), closed = closedGadget.get()]
                                     {
                                         auto* product = alive (self);
                                         // The plain pointer is only compared, not followed, since
                                         // its panel may have been deleted by then.
                                         if (product != nullptr && product->closedGadget.get() == closed)
                                             product->closedGadget.reset(); });
}
