/*
 * Compares two rows for sorting, column texts first and the rows' own fields once those tie. Each
 * comparison returns -1, 0 or 1, and the first difference found decides.
 */
#include "windows/indexarb/model/IndexArbRowOrder.h"

#include <cstdint>

#include "windows/indexarb/model/CIndexArbListItem.h"

namespace {

int Sign(int value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

}  // namespace

int CompareBySortKeys(const void* a, const void* b, std::span<const INDEX_ARB_SORT_KEY> keys, int decimals)
{
    for (const INDEX_ARB_SORT_KEY& key : keys) {
        if (key.name.empty() || !key.column)
            continue;
        // The texts are compared, not the numbers behind them: "10.00" comes before "9.00".
        const int c = key.column->text(a, decimals).compare(key.column->text(b, decimals));
        if (c != 0)
            return Sign(c);
    }
    return 0;
}

int CompareOrderRowsFallback(const CIndexArbListItem& a, const CIndexArbListItem& b)
{
    if (a.m_nShares != 0) {
        // Unsigned, so an id held as -1 counts as 4294967295 and comes before id 5.
        const auto ua = static_cast<uint32_t>(a.m_nClientOrderId);
        const auto ub = static_cast<uint32_t>(b.m_nClientOrderId);
        return ua > ub ? -1 : ua < ub ? 1 : 0;
    }
    if (const int c = a.m_strBasketId.compare(b.m_strBasketId))
        return Sign(c);
    if (const int c = a.m_strSymbol.compare(b.m_strSymbol))
        return Sign(c);
    // Sides are ordered by their words, not by their numbers.
    return Sign(OrderSideText(a.m_nSide).compare(OrderSideText(b.m_nSide)));
}

int CompareOrderRows(const CIndexArbListItem& a, const CIndexArbListItem& b, std::span<const INDEX_ARB_SORT_KEY> keys,
                     int mode, int decimals)
{
    if (mode == 0)
        if (const int c = CompareBySortKeys(&a, &b, keys, decimals))
            return c;
    return CompareOrderRowsFallback(a, b);
}
