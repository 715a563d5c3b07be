/*
 * Ranks two book rows by side price, breaking ties by size or by the preference list; a second
 * comparison looks at size alone for rows already level in price.
 */
#include "windows/level2/model/Level2Order.h"

#include <strings.h>

namespace {
int PreferencePosition(const STRING_VECTOR& list, std::string_view mmid)
{
    // The lengths are compared first because mmid need not end in a null, and strncasecmp alone
    // would accept a prefix.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].size() == mmid.size() && strncasecmp(list[i].data(), mmid.data(), mmid.size()) == 0)
            return static_cast<int>(i);
    return -1;
}
}  // namespace

int CompareLevel2Rows(const LEVEL2_ROW& a, const LEVEL2_ROW& b, const LEVEL2_ORDER_RULES& rules)
{
    const bool bid = rules.bidList;
    const float pa = a.SidePrice(bid), pb = b.SidePrice(bid);
    if (pa > pb)
        return 1;
    if (pa < pb)
        return -1;
    const int first = bid ? 1 : -1;
    const int after = -first;
    // Equal sizes give after, never 0, so swapping a and b does not flip the result.
    if (rules.preferenceBySize)
        return a.SideSize(bid) - b.SideSize(bid) >= 1 ? first : after;
    if (rules.preferenceList && !rules.preferenceList->empty() && a.entry && b.entry) {
        const int ia = PreferencePosition(*rules.preferenceList, a.entry->MMID());
        const int ib = PreferencePosition(*rules.preferenceList, b.entry->MMID());
        if (ia >= 0 && ib >= 0)
            return ia < ib ? first : after;
        // With neither row listed, a goes after b.
        return ia >= 0 ? first : after;
    }
    return 0;
}

int CompareLevel2ForResort(const LEVEL2_ROW& a, const LEVEL2_ROW& b, bool bid)
{
    if (a.SidePrice(bid) != b.SidePrice(bid))
        return 0;
    const int d = a.SideSize(bid) - b.SideSize(bid);
    return d > 0 ? 1 : (d < 0 ? -1 : 0);
}
