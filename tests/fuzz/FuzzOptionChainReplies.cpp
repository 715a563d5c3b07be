// Feeds arbitrary records to the option chain as its window reads them from the network thread: chain
// replies (133) become the items, the series keys and rows in each of the three orders, and the series
// data of the rows (Level 1, prints and symbol snapshots of option symbols) becomes the cell texts.
// Every row's key reads back into its fields and its Series text back into an option symbol.
//
// Input: steps of [op][length lo][length hi][length bytes]. op bits 0-1: the record (0 reply, 1 Level 1,
// 2 print, 3 snapshot), bits 2-3: the chain order, bits 4-6: the price decimals.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "protocol/RecordAs.h"
#include "protocol/ServiceRecords.h"
#include "tests/fuzz/FuzzRecordSteps.h"
#include "windows/quotes/model/OptionChainBuild.h"
#include "windows/quotes/model/OptionChainText.h"
#include "windows/quotes/model/OptionSeriesOrder.h"

namespace {

struct SERIES {
    float bid = 0, ask = 0;
    int32_t bidSize = 0, askSize = 0, volume = 0;
};

constexpr ChainOrder kOrders[] = {ChainOrder::Month, ChainOrder::Strike, ChainOrder::Symbol, ChainOrder::Month};

std::size_t g_chars = 0;   // keeps the texts from being optimised away

void Use(const std::string& text) { g_chars += text.size(); }

void ShowSeries(const SERIES& s, int decimals)
{
    Use(OptionPriceText(s.bid, decimals));
    Use(OptionPriceText(s.ask, decimals));
    Use(OptionChangeText(s.ask - s.bid, decimals));
    Use(OptionVolumeText(s.volume));
    Use(OptionSizesText(s.bidSize, s.askSize));
}

void Chain(const CMessage& reply, std::size_t received, ChainOrder order, std::map<std::string, SERIES>& series)
{
    const std::vector<std::string> items = ReadOptionReplyItems(reply, received);
    if (items.size() > received)
        abort();   // every item takes at least a byte of the frame
    const OPTION_CHAIN_BUILD chain = BuildOptionChain(items, order);
    series.clear();
    for (const OPTION_CHAIN_ROW& row : chain.rows) {
        if (SeriesMonth(row.key) < 0 || SeriesMonth(row.key) > 12)
            abort();
        Use(SeriesRoot(row.key));
        g_chars += static_cast<std::size_t>(SeriesYear(row.key));
        g_chars += SeriesStrike(row.key) > 0;
        if (NormalizeSeriesText(row.shownText) != NormalizeSeriesText(row.seriesText))
            abort();   // the padding of the strike order is only blanks
        for (bool call : {true, false}) {
            const std::string option = MakeOptionSymbol(row.seriesText, call);
            if (!option.empty())
                Use(OptionToSeries(option));
        }
        series[row.seriesText];
    }
    std::vector<std::string> keys = chain.keys;
    for (ChainOrder other : kOrders)
        SortSeries(keys, other);
    const std::vector<COLORREF> colors = OptionGroupColors(chain.sortedKeys, order);
    g_chars += colors.size();
    for (std::size_t i = 0; i + 1 < chain.rows.size(); ++i)
        g_chars += static_cast<std::size_t>(CompareChainCellTexts(&chain.rows[i].shownText, &chain.rows[i + 1].shownText,
                                                                  i % 2 == 0) + 1);
}

// The series of an option symbol, as the window finds it; null for the underlying or an unknown series.
SERIES* Find(std::map<std::string, SERIES>& series, const std::string& symbol, bool& call)
{
    const std::size_t blank = symbol.find(' ');
    if (blank == std::string::npos)
        return nullptr;
    call = blank + 1 < symbol.size() && symbol[blank + 1] == 'C';
    auto it = series.find(OptionToSeries(symbol));
    return it == series.end() ? nullptr : &it->second;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    std::map<std::string, SERIES> series;
    std::vector<uint32_t> storage;
    ForEachRecordStep(data, size, [&](unsigned op, const uint8_t* bytes, std::size_t length) {
        const ChainOrder order = kOrders[(op >> 2) & 3];
        const int decimals = static_cast<int>((op >> 4) & 7);
        std::size_t received = 0;
        switch (op & 3) {
        case 0: {
            const auto* reply = reinterpret_cast<const CMessage*>(
                BuildRecordFrame(storage, bytes, length, sizeof(CMessage), M_OPTION_RESPONSE, received));
            if (received >= sizeof(CMsgOptionResponseHead) &&
                static_cast<const CMsgOptionResponseHead*>(reply)->itemsToRead > 0)
                Chain(*reply, received, order, series);
            break;
        }
        case 1: {
            const auto* message = reinterpret_cast<const CMessage*>(
                BuildRecordFrame(storage, bytes, length, sizeof(CMessage), M_LEVEL1, received));
            const auto* quote = As<CMsgLevel1>(message);
            if (!quote)
                break;
            bool call = false;
            if (SERIES* s = Find(series, std::string(quote->Symbol()), call)) {
                s->bid = quote->bidPrice;
                s->ask = quote->askPrice;
                s->bidSize = quote->bidSize;
                s->askSize = quote->askSize;
                ShowSeries(*s, decimals);
            } else {
                Use(HundredsText(quote->bidSize) + "x" + HundredsText(quote->askSize));
                Use(OptionPriceText(quote->bidPrice, decimals) + "-" + OptionPriceText(quote->askPrice, decimals));
            }
            break;
        }
        case 2: {
            const auto* message = reinterpret_cast<const CMessage*>(
                BuildRecordFrame(storage, bytes, length, sizeof(CMessage), M_TRADE, received));
            const auto* trade = As<CMsgTrade>(message);
            if (!trade)
                break;
            bool call = false;
            if (SERIES* s = Find(series, std::string(trade->Symbol()), call)) {
                s->volume = AddOptionVolume(s->volume, trade->shares);
                ShowSeries(*s, decimals);
            } else {
                Use(UnderlyingSizeText(trade->shares));
                Use(OptionPriceText(trade->price, decimals));
            }
            break;
        }
        default: {
            std::vector<char> frame(bytes, bytes + length);
            CMsgSymbolData snapshot;
            if (!snapshot.Unpack(frame.data(), static_cast<int32_t>(frame.size())))
                break;
            bool call = false;
            if (SERIES* s = Find(series, std::string(snapshot.Symbol()), call)) {
                s->bid = snapshot.level1.bidPrice;
                s->ask = snapshot.level1.askPrice;
                s->bidSize = snapshot.level1.bidSize;
                s->askSize = snapshot.level1.askSize;
                s->volume = OptionVolumeOf(snapshot.summary.volume);
                ShowSeries(*s, decimals);
            }
            break;
        }
        }
    });
    return 0;
}
