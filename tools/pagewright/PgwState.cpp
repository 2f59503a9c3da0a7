/*
 * Converts between the host's reply, the PAGE nodes of the state tree and the script text. Loading
 * and script writing both go through getPageList, which adds the list node when it is missing, so
 * even asking for the script can change the tree.
 */
#include "tools/pagewright/PgwState.h"

#include <limits>

int PgwState::Page::getLastBar() const
{
    // Added up in 64 bits and then clamped, so large values can't overflow. First bar 9 with 8
    // bars gives 16; a page without properties gives -1.
    return static_cast<int> (juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                                                        static_cast<juce::int64> (getFirstBar()) + getBarCount() - 1));
}

std::optional<PgwState::Page> PgwState::PageList::findPage (int index) const
{
    for (const auto& child : tree)
        if (static_cast<int> (child[pgw::ids::index]) == index)
            return Page (child);
    return std::nullopt;
}

PgwState::PgwState()
    : tree (pgw::ids::STATE)
{
}

PgwState::PgwState (juce::ValueTree stateTree)
    : tree (std::move (stateTree))
{
}

PgwState::PageList PgwState::getPageList()
{
    auto list = tree.getChildWithName (pgw::ids::PAGE_LIST);
    if (! list.isValid())
    {
        list = juce::ValueTree (pgw::ids::PAGE_LIST);
        tree.appendChild (list, nullptr);
    }
    return PageList (list);
}

void PgwState::loadFromReply (const juce::var& reply)
{
    auto list = getPageList();
    list.setLoading (true);
    list.getTree().removeAllChildren (nullptr);

    setPageCount (static_cast<int> (reply.getProperty (pgw::ids::pageCount, {})));

    if (const auto* pages = reply.getProperty ("pageList", {}).getArray())
    {
        for (const auto& element : *pages)
        {
            // JUCE counts arrays as objects too: only real objects make pages.
            if (element.getDynamicObject() == nullptr)
                continue;

            // Filled before it joins the list, so the list's listeners get one complete page
            // instead of separate property changes.
            juce::ValueTree page (pgw::ids::PAGE);
            for (const auto& property : { pgw::ids::index, pgw::ids::firstBar, pgw::ids::barCount, pgw::ids::systemCount })
                page.setProperty (property, element.getProperty (property, {}), nullptr);
            list.getTree().appendChild (page, nullptr);
        }
    }

    list.setLoading (false);
}

juce::String PgwState::toLayoutScript()
{
    juce::StringArray entries;
    const auto list = getPageList();
    for (const auto& child : list.getTree())
    {
        const Page page (child);
        // The first bar is left out since the script format derives it from the page before: pages
        // 1-8 with 2 systems and 9-16 with 3 become "8a2 - 16a3".
        entries.add (juce::String (page.getLastBar()) + "a" + juce::String (page.getSystemCount()));
    }
    return entries.joinIntoString (" - ");
}
