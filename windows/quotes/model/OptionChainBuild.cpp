/*
 * Turns an option chain reply into display rows. ReadOptionReplyItems copies the item texts out of
 * the frame; BuildOptionChain reduces them to distinct series keys, sorts these and makes a
 * coloured row of each key that has a series text. Strike widths are gathered over the keyed items
 * before the first row is made, because padding needs the widest strike.
 */
#include "windows/quotes/model/OptionChainBuild.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_set>

#include "protocol/CMessage.h"
#include "protocol/ServiceRecords.h"
#include "windows/quotes/model/OptionSeriesOrder.h"

std::vector<std::string> ReadOptionReplyItems(const CMessage& reply, size_t received)
{
    std::vector<std::string> items;
    const int64_t sizeWord = reply.size < 0 ? 0 : reply.size;
    const int64_t frame = std::min<int64_t>(sizeWord, static_cast<int64_t>(received));
    // The head's fields may be read only after this check, since a shorter frame would not contain
    // them.
    if (frame < static_cast<int64_t>(sizeof(CMsgOptionResponseHead)))
        return items;
    const auto& head = static_cast<const CMsgOptionResponseHead&>(reply);
    const int64_t itemSize = head.itemSize;
    if (itemSize < 1)
        return items;
    const int64_t carried = std::max<int32_t>(head.itemsCarried, 0);
    const int64_t toRead = std::max<int32_t>(head.itemsToRead, 0);
    const char* base = reinterpret_cast<const char*>(&reply);
    // Items at or past the count carried are empty: past the carried ones nothing is read, and the
    // walk never goes past the frame (the empties it would add are skipped by every reader anyway).
    const int64_t walk = std::min(toRead, carried);
    for (int64_t i = 0; i < walk; ++i) {
        const int64_t offset = kOptionItemsOffset + i * itemSize;
        if (offset >= frame)
            break;
        // The last item may be cut off by the frame: with an item size of 32 and 20 bytes left, at
        // most 20 are searched for the ending zero.
        const size_t room = static_cast<size_t>(std::min(itemSize, frame - offset));
        items.emplace_back(base + offset, ::strnlen(base + offset, room));
    }
    return items;
}

void SortSeries(std::vector<std::string>& keys, ChainOrder order)
{
    switch (order) {
    case ChainOrder::Month:
        std::sort(keys.begin(), keys.end(), CompareSeriesByMonth);
        break;
    case ChainOrder::Strike:
        std::sort(keys.begin(), keys.end(), CompareSeriesByStrike);
        break;
    case ChainOrder::Symbol:
        std::sort(keys.begin(), keys.end(), CompareSeriesBySymbol);
        break;
    }
}

OPTION_CHAIN_BUILD BuildOptionChain(const std::vector<std::string>& items, ChainOrder order)
{
    OPTION_CHAIN_BUILD out;
    std::unordered_set<std::string> seenKeys, seenRoots;
    for (const std::string& item : items) {
        if (item.empty())
            continue;
        out.options.push_back(item);
        const std::string key = SeriesKey(item);
        if (key.empty())
            continue;
        // The key has no side letter, so "XYZ C0109 30" and "XYZ P0109 30" share one key and later
        // one row, while both stay in the options list.
        if (seenKeys.insert(key).second)
            out.keys.push_back(key);
        std::string root, expiry, strike;
        SplitOptionSymbol(item, root, expiry, strike);
        if (seenRoots.insert(root).second)
            out.roots.push_back(root);
        const size_t point = strike.find('.');
        // Only the digits before the point count towards the width: "32.5" gives 2. A strike that
        // starts with its point keeps its whole length, as in PadSeriesText.
        if (point != std::string::npos && point > 0) {
            out.anyDecimals = true;
            strike.resize(point);
        }
        out.maxIntegerLength = std::max(out.maxIntegerLength, static_cast<int>(strike.size()));
    }
    out.sortedKeys = out.keys;
    SortSeries(out.sortedKeys, order);

    std::vector<std::string> shownKeys;
    for (const std::string& key : out.sortedKeys) {
        OPTION_CHAIN_ROW row;
        row.key = key;
        row.seriesText = SeriesText(key);
        if (row.seriesText.empty())
            continue;
        row.shownText = order == ChainOrder::Strike
                            ? PadSeriesText(row.seriesText, out.maxIntegerLength, out.anyDecimals)
                            : row.seriesText;
        out.rows.push_back(std::move(row));
        // Kept in step with the rows, since a key without a series text is skipped; otherwise
        // colors[i] would belong to another row.
        shownKeys.push_back(key);
    }
    const std::vector<COLORREF> colors = OptionGroupColors(shownKeys, order);
    for (size_t i = 0; i < out.rows.size(); ++i)
        out.rows[i].color = colors[i];
    return out;
}
