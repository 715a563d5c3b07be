// Reads arbitrary commodity quote frames (130) as the commodity sorter does: the quote through
// ReadCommodityQuote (bounded by the bytes received and the size word, whichever is less), its symbol,
// and the quote rules applied to a row's record with the texts of its cells. A row per symbol named
// lives across the steps, so quotes of one contract meet.
//
// Input: steps of [length lo][length hi][size-word choice][length bytes]. The size word is the frame's
// length, or the record's, or what the bytes say (choice 0, 1, 2).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "protocol/CMsgCommodityQuote.h"
#include "protocol/CommodityList.h"
#include "windows/sorters/model/CommoditySorterColumns.h"
#include "windows/sorters/model/StockSorterText.h"

// What the texts came to, kept where the optimiser must leave it.
volatile size_t g_textBytes = 0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    std::map<std::string, std::unique_ptr<CCommoditySorterListItem>> rows;
    std::vector<uint32_t> storage;
    size_t texts = 0;
    while (size >= 3) {
        std::size_t length = data[0] | (static_cast<std::size_t>(data[1]) << 8);
        const unsigned choice = data[2] % 3;
        data += 3;
        size -= 3;
        length = std::min(length, size);
        storage.assign((std::max<std::size_t>(length, 4) + 3) / 4, 0);
        auto* frame = reinterpret_cast<uint8_t*>(storage.data());
        std::memcpy(frame, data, length);
        if (length >= 8 && choice != 2) {
            const int32_t word = choice == 0 ? static_cast<int32_t>(length) : static_cast<int32_t>(sizeof(CMsgCommodityQuote));
            std::memcpy(frame + 4, &word, 4);
        }
        CMsgCommodityQuote quote;
        // The raw reader on the bytes received; the message reader only where the size word fits them.
        bool read = ReadCommodityQuote(frame, length, quote);
        int32_t word = 0;
        if (length >= 8)
            std::memcpy(&word, frame + 4, 4);
        if (length >= kMessageHeaderSize && word > 0 && static_cast<std::size_t>(word) <= length)
            read = ReadCommodityQuote(reinterpret_cast<const CMessage*>(frame), quote) || read;
        std::string symbol;
        if (read && commoditysorter::CommoditySymbol(quote, symbol)) {
            std::unique_ptr<CCommoditySorterListItem>& row = rows[symbol];
            if (!row)
                row = std::make_unique<CCommoditySorterListItem>(symbol, static_cast<int>(rows.size()));
            const commoditysorter::QUOTE_STEP step = commoditysorter::ApplyQuote(*row, quote, row->tick);
            row->tick = step.direction;
            texts += stocksorter::PriceText(row->last, 2).size() + stocksorter::PriceText(quote.bid, 4, true).size() +
                     stocksorter::WholeText(quote.volume).size() +
                     commoditysorter::BidAskSizeText(quote.bidSize, quote.askSize).size();
            if (step.newHigh || step.newLow)
                texts += stocksorter::PriceText(row->high, 2).size() + stocksorter::PriceText(row->low, 2).size();
        }
        data += length;
        size -= length;
    }
    g_textBytes = texts;
    return 0;
}
