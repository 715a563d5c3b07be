// Feeds arbitrary records to the sorter windows' readers as they take them from the network thread:
// the market sorter's recent moves (301) and top movers (314), ranked into a bounded list by the
// window's kind and aged by its clock, and the personal stock sorter's imbalances (306, 317) into the
// cells of a listed symbol. A record is read only when the frame holds all of it.
//
// Input: steps of [op][length lo][length hi][length bytes]. op bits 0-1: the record type, bits 2-5: the
// market sorter's kind (0 ages the rows instead), bits 6-7: the criteria.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "foundation/PriceText.h"
#include "protocol/MessageTypes.h"
#include "protocol/RecordAs.h"
#include "protocol/ScannerRecords.h"
#include "settings/WindowSettings.h"
#include "tests/fuzz/FuzzRecordSteps.h"
#include "windows/common/model/ShowExchanges.h"
#include "windows/sorters/model/SorterCriteria.h"
#include "windows/sorters/model/SorterExpiry.h"
#include "windows/sorters/model/SorterKinds.h"
#include "windows/sorters/model/SorterOrder.h"
#include "windows/sorters/model/StockSorterText.h"

namespace {

constexpr int32_t kTypes[] = {M_MARKET_SORTER, M_SORTER_ENTRY, M_IMBALANCE_REC, M_IMBALANCE_DETAIL_REC};
constexpr std::size_t kRowLimit = 40;

std::size_t g_chars = 0;   // keeps the texts from being optimised away

void Use(const std::string& text) { g_chars += text.size(); }

// The window's list: a new row goes before the first row it does not rank below.
template <class Record, class Compare>
void Insert(std::deque<Record>& rows, const Record& record, Compare compare)
{
    const std::string symbol(record.Symbol());
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const Record& r) { return CompareSorterSymbols(r.symbol, record.symbol) == 0; }),
               rows.end());
    rows.insert(std::find_if(rows.begin(), rows.end(), [&](const Record& r) { return compare(record, r) <= 0; }),
                record);
    if (rows.size() > kRowLimit)
        rows.pop_back();
}

WINDOW_SORTER_FILTER Criteria(unsigned pick)
{
    WINDOW_SORTER_FILTER c;
    if (pick & 1) {
        c.timeSpan = 15;
        c.minPrice = 1.0f;
        c.maxPrice = 500.0f;
        c.minChange = 0.1f;
        c.exchange = 1 | 2 | 4 | 8;
    }
    if (pick & 2) {
        c.minAvgVolume = 1000;
        c.maxRange = 20.0f;
    }
    return c;
}

void ImbalanceCells(int32_t shares, int32_t volume)
{
    g_chars += static_cast<std::size_t>(stocksorter::SignedItem(shares));
    Use(stocksorter::WholeText(shares));
    const double percent = volume == 0 ? 0.0 : static_cast<double>(shares) / volume * 100.0;
    Use(stocksorter::DecimalsText(percent, 2));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    std::deque<CMsgMarketSorter> moves;
    std::deque<CMsgTopMover> movers;
    SHOW_EXCHANGES show;
    std::vector<uint32_t> storage;
    int32_t clock = 930;
    ForEachRecordStep(data, size, [&](unsigned op, const uint8_t* bytes, std::size_t length) {
        const int kind = static_cast<int>((op >> 2) & 15);
        const WINDOW_SORTER_FILTER criteria = Criteria(op >> 6);
        std::size_t received = 0;
        const auto* message = reinterpret_cast<const CMessage*>(
            BuildRecordFrame(storage, bytes, length, sizeof(CMessage), kTypes[op & 3], received));
        switch (op & 3) {
        case 0: {
            const auto* record = As<CMsgMarketSorter>(message);
            if (!record || IsIgnoredSorterRecord(record->Symbol(), record->market) ||
                !ShowsExchangeOfMarket(show, record->market))
                break;
            if (kind == 0) {
                // The window's timer: every row counts its moves and ages them.
                for (CMsgMarketSorter& row : moves) {
                    row.CountMoves();
                    row.AgeMoves();
                    if (row.upCount < 0 || row.upCount > 16 || row.printCount < 0 || row.printCount > 16)
                        abort();
                }
                break;
            }
            CMsgMarketSorter copy(*record);
            copy.size = sizeof(CMsgMarketSorter);
            Insert(moves, copy, [&](const CMsgMarketSorter& a, const CMsgMarketSorter& b) { return CompareMoves(a, b, kind); });
            for (std::size_t i = 1; i < moves.size(); ++i)
                g_chars += static_cast<std::size_t>(CompareMovesForResort(moves[i], moves[i - 1], kind));
            Use(SorterCaption(kind, criteria.timeSpan));
            break;
        }
        case 1: {
            const auto* record = As<CMsgTopMover>(message);
            if (!record || IsIgnoredSorterRecord(record->Symbol(), record->market))
                break;
            if (kind == 0) {
                clock = LocalHourMinute(static_cast<int64_t>(record->time) * 60);
                movers.erase(std::remove_if(movers.begin(), movers.end(),
                                            [&](const CMsgTopMover& r) {
                                                return IsSorterRowExpired(clock, r.time, criteria.timeSpan);
                                            }),
                             movers.end());
                g_chars += static_cast<std::size_t>(MinutesOfDay(record->time) & 0xFF);
                break;
            }
            if (!MatchesCriteria(*record, kind, criteria) || !PassesSignTest(*record, kind))
                break;
            CMsgTopMover copy(*record);
            copy.size = sizeof(CMsgTopMover);
            Insert(movers, copy, [&](const CMsgTopMover& a, const CMsgTopMover& b) { return CompareTopMovers(a, b, kind); });
            const float value = TopMoverValue(copy, kind);
            std::string text;
            FormatNumber(value, text, true, true, false, 2, true);
            Use(value == 0 ? std::string("0.00") : text);
            g_chars += SorterValueColor(kind) & 0xFF;
            break;
        }
        case 2:
            if (const auto* record = As<CMsgImbalanceRec>(message))
                ImbalanceCells(record->imbalance, record->volume);
            break;
        default:
            if (const auto* record = As<CMsgImbalanceDetailRec>(message))
                ImbalanceCells(record->imbalance, record->volume);
            break;
        }
    });
    return 0;
}
