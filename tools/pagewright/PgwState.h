#pragma once

#include "products/gadget/GadgetState.h"
#include "tools/pagewright/PgwIdentifiers.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

// Pagewright's state, over its "STATE" tree, kept in memory for the run: the score's pages
// as the host last reported them, the script shown in the editor, and the panel's place.
// Copies share the tree; an absent property reads 0 (or an empty text); writers use no
// undo manager.
class PgwState
{
public:
    // One "PAGE" node.
    class Page
    {
    public:
        explicit Page (juce::ValueTree pageTree)
            : tree (std::move (pageTree))
        {
        }

        const juce::ValueTree& getTree() const noexcept { return tree; }

        int getIndex() const { return tree[pgw::ids::index]; }
        int getFirstBar() const { return tree[pgw::ids::firstBar]; }
        int getBarCount() const { return tree[pgw::ids::barCount]; }
        int getSystemCount() const { return tree[pgw::ids::systemCount]; }
        // firstBar + barCount - 1.
        int getLastBar() const;

    private:
        juce::ValueTree tree;
    };

    // The "PAGE_LIST" node: the pages in page order.
    class PageList
    {
    public:
        explicit PageList (juce::ValueTree listTree)
            : tree (std::move (listTree))
        {
        }

        juce::ValueTree& getTree() noexcept { return tree; }
        const juce::ValueTree& getTree() const noexcept { return tree; }

        bool isLoading() const { return tree[pgw::ids::loading]; }
        void setLoading (bool loading) { tree.setProperty (pgw::ids::loading, loading, nullptr); }

        // The first page whose "index" is the given one (an absent index reads 0).
        std::optional<Page> findPage (int index) const;

    private:
        juce::ValueTree tree;
    };

    PgwState();
    explicit PgwState (juce::ValueTree stateTree);

    juce::ValueTree& getTree() noexcept { return tree; }
    const juce::ValueTree& getTree() const noexcept { return tree; }
    products::GadgetState asGadgetState() const { return products::GadgetState (tree); }

    int getPageCount() const { return tree[pgw::ids::pageCount]; }
    void setPageCount (int pageCount) { tree.setProperty (pgw::ids::pageCount, pageCount, nullptr); }

    juce::String getLayoutScript() const { return tree[pgw::ids::layoutScript].toString(); }
    void setLayoutScript (const juce::String& script) { tree.setProperty (pgw::ids::layoutScript, script, nullptr); }

    juce::String getScriptError() const { return tree[pgw::ids::scriptError].toString(); }
    void setScriptError (const juce::String& error) { tree.setProperty (pgw::ids::scriptError, error, nullptr); }

    // The "PAGE_LIST" child, created and appended when missing.
    PageList getPageList();

    // Rebuilds the page list from the host's encoded score: "pageCount", and one page for
    // every object of the array "pageList" with "index", "firstBar", "barCount" and
    // "systemCount" as they come. Listeners see "loading" turn true, the pages removed and
    // added, then "loading" turn false (also when the reply has no page array).
    void loadFromReply (const juce::var& reply);

    // The script of the current pages: "<last bar>a<systems>" per page, joined by " - ".
    juce::String toLayoutScript();

private:
    juce::ValueTree tree;
};
