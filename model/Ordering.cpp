/*
 * Orders nodes by bar and position, by id or by bar id, and sorts a node's children accordingly.
 * ValueTree::sort wants an object whose compareElements returns a negative, zero or positive int,
 * so the comparisons are wrapped in small comparator types. The sorts work in place on the shared
 * node and can't be undone through an undo manager.
 */
#include "model/Ordering.h"
#include "model/Identifiers.h"
#include "model/ModelAccessors.h"

#include <limits>

namespace model
{

namespace
{
// The difference of two ints as an int of the same sign (a plain subtraction could
// overflow for extreme values).
int signedDifference (int a, int b) noexcept
{
    // 2147483647 minus -1 is 2147483648, returned as 2147483647: the size is lost but the sign
    // holds.
    const auto difference = static_cast<juce::int64> (a) - static_cast<juce::int64> (b);
    return static_cast<int> (juce::jlimit<juce::int64> (std::numeric_limits<int>::min(),
                                                        std::numeric_limits<int>::max(),
                                                        difference));
}

struct PoserComparator
{
    int compareElements (const juce::ValueTree& a, const juce::ValueTree& b) const { return compareByPoser (a, b); }
};

template <bool (*less) (const juce::ValueTree&, const juce::ValueTree&)>
struct LessComparator
{
    int compareElements (const juce::ValueTree& a, const juce::ValueTree& b) const
    {
        // Both directions are asked, because a false result alone doesn't separate equal from
        // greater.
        if (less (a, b))
            return -1;

        return less (b, a) ? 1 : 0;
    }
};
} // namespace

int compareByPoser (const juce::ValueTree& a, const juce::ValueTree& b)
{
    // Position counts only within one bar: bar 2, pos 960 comes before bar 3, pos 0, while pos 100
    // against pos 40 in the same bar gives 60.
    if (a.getProperty (ids::barId) == b.getProperty (ids::barId))
        return signedDifference (property::getInt (a, ids::pos), property::getInt (b, ids::pos));

    return signedDifference (property::getInt (a, ids::barId), property::getInt (b, ids::barId));
}

bool lessById (const juce::ValueTree& a, const juce::ValueTree& b)
{
    return property::getInt (a, ids::id) < property::getInt (b, ids::id);
}

bool lessByBarId (const juce::ValueTree& a, const juce::ValueTree& b)
{
    return property::getInt (a, ids::barId) < property::getInt (b, ids::barId);
}

bool isBeforeByBarAndPos (const juce::ValueTree& a, const juce::ValueTree& b)
{
    const auto barA = property::getInt (a, ids::barId);
    const auto barB = property::getInt (b, ids::barId);

    return barA < barB || (barA == barB && property::getInt (a, ids::pos) < property::getInt (b, ids::pos));
}

void sortChildrenByPoser (juce::ValueTree node, bool stable)
{
    PoserComparator comparator;
    // Unless stable is true, children at the same bar and position may change places.
    node.sort (comparator, nullptr, stable);
}

void sortChildrenById (juce::ValueTree node)
{
    LessComparator<lessById> comparator;
    // Not a stable sort, so children with equal ids may change places; one without an id sorts as
    // 0.
    node.sort (comparator, nullptr, false);
}

void sortChildrenByBarId (juce::ValueTree node)
{
    LessComparator<lessByBarId> comparator;
    node.sort (comparator, nullptr, false);
}

} // namespace model
