// Feeds arbitrary records to the scanner windows' readers as they take them from the network thread:
// imbalances (110, 136 and the kept 306, 317), indications (111, 312), security statuses (113, 313), new
// highs and lows (302), market filter hits (303) and crossed or locked markets (304). Each record is read
// only when the frame holds all of it, then goes through the window's filters, row keys, ordering and
// cell texts; rows are kept per symbol so that later records update them.
//
// Input: steps of [op][length lo][length hi][length bytes]. op bits 0-3: the record type, bits 4-7: the
// window's switches (shown exchanges, basic mode, price decimals).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "foundation/ClockText.h"
#include "foundation/PriceText.h"
#include "protocol/MessageTypes.h"
#include "protocol/RecordAs.h"
#include "protocol/ScannerRecords.h"
#include "settings/ListCodecs.h"
#include "tests/fuzz/FuzzRecordSteps.h"
#include "windows/scanners/model/CrossLockRules.h"
#include "windows/scanners/model/HighLowRules.h"
#include "windows/scanners/model/ImbalanceFilter.h"
#include "windows/scanners/model/ImbalanceText.h"
#include "windows/scanners/model/IndicationText.h"
#include "windows/scanners/model/ListingFilter.h"
#include "windows/scanners/model/ScannerMarket.h"
#include "windows/scanners/model/ScannerRowKey.h"
#include "windows/scanners/model/SecurityStatusText.h"

namespace {

// The low four bits of op index this table. It holds 11 entries, so values 11 to 15 choose nothing
// and the step is skipped. Only 16 entries could ever be reached. A type added here also needs its
// own case in the switch below, because the default case reads whatever is left as CMsgCrossed.
constexpr int32_t kTypes[] = {M_IMBALANCE,      M_IMBALANCE_DETAIL, M_IMBALANCE_REC, M_IMBALANCE_DETAIL_REC,
                              M_INDICATION,     M_INDICATION_REC,   M_SECURITY_STATUS, M_SECURITY_STATUS_REC,
                              M_NEW_HIGH_LOW,   M_MARKET_FILTER_ENTRY, M_CROSSED};
constexpr std::size_t kTypeCount = sizeof(kTypes) / sizeof(kTypes[0]);

std::size_t g_chars = 0;   // keeps the texts from being optimised away

void Use(const std::string& text) { g_chars += text.size(); }

// What outlives a single record: a status row per symbol, the ranked crossed rows and a fixed
// symbol list. The entry point makes a new one for each input, so a result depends on that input's
// bytes alone.
struct WINDOWS {
    std::map<std::string, SECURITY_STATUS_CELLS> statuses;
    std::deque<CMsgCrossed> crossed;   // most crossed first
    STRING_LIST highLowSymbols{"IBM", "MSFT"};
};

// Takes both imbalance forms. detail is null for the plain one; otherwise it points at the same
// object as record and adds the current and paired figures.
void Imbalance(const CMsgImbalanceRec& record, const CMsgImbalanceDetailRec* detail, unsigned switches)
{
    IMBALANCE_OPTIONS options;
    options.showNasdaq = switches & 1;
    options.showNyse = switches & 2;
    options.showBuy = switches & 4;
    options.basicMode = switches & 8;
    // Basic mode takes no detail records, so they end here, before any filter or text.
    if (detail && options.basicMode)
        return;
    IMBALANCE_LIMITS limits;
    limits.minPercent = (switches & 1) ? 5.0f : 0.0f;
    limits.minVolume = (switches & 2) ? 1000u : 0u;
    IMBALANCE_CANDIDATE candidate;
    candidate.symbol = record.Symbol();
    candidate.market = record.market;
    candidate.time = record.time;
    candidate.imbalance = record.imbalance;
    candidate.volume = record.volume;
    candidate.close = 12.5f;
    // The verdict is only counted, as 0 or 1. A refused record still goes on to the texts, so the
    // formatters also meet values the filters would have hidden.
    g_chars += PassesImbalanceFilters(candidate, options, limits);
    // 2147483648 is the magnitude of the lowest int32_t, -2147483648. It does not fit in an
    // int32_t itself, hence the unsigned compare; a larger result means the negation went wrong.
    if (AbsoluteShares(record.imbalance) > 2147483648u)
        abort();
    // Gives 2, 3 or 4 decimals: switches 5 leaves remainder 2 and so 4.
    const int precision = 2 + static_cast<int>(switches % 3);
    Use(ImbalanceWholeText(record.volume));
    Use(ImbalanceWholeText(record.imbalance));
    Use(TraderClockText(record.time));
    Use(ImbalancePercentText(record.imbalance, record.volume));
    if (detail) {
        Use(ImbalanceWholeText(detail->currentImbalance));
        Use(TraderClockText(detail->currentTime));
        Use(ImbalanceWholeText(detail->pairedVolume));
        Use(ImbalancePriceText(detail->estimatedPrice, precision));
    }
}

void Indication(const CMsgIndicationRec& record, unsigned switches)
{
    const std::string symbol = ScannerRowKey(record);
    // An empty key cannot name a row, so it is tested before the listing filter sees the symbol.
    if (symbol.empty() || !PassesListingFilter(record.market, symbol.c_str(), switches & 1, switches & 2))
        return;
    // Gives 0 to 4 decimals: switches 7 gives 2.
    const int decimals = static_cast<int>(switches % 5);
    const INDICATION_TEXTS t = MakeIndicationTexts(record.bidPrice, record.askPrice, record.price3, decimals);
    // The list holds pointers so that the strings are not copied; t stays alive for the whole
    // loop.
    for (const std::string* text : {&t.bid, &t.ask, &t.close, &t.bidChange, &t.askChange, &t.bidPercent,
                                    &t.askPercent, &t.spread})
        Use(*text);
    Use(IndicationPriceText(record.price3, decimals));
}

// The first record of a symbol makes its row, and each later one moves the current cells to the
// previous ones through ShiftSecurityStatus.
void Status(const CMsgSecurityStatusRec& record, unsigned switches, WINDOWS& windows)
{
    const std::string symbol = ScannerRowKey(record);
    if (symbol.empty() || !PassesListingFilter(record.market, symbol.c_str(), switches & 1, switches & 2))
        return;
    const std::string time = TraderClockText(record.time);
    g_chars += IsDownStatus(record.status);
    auto it = windows.statuses.find(symbol);
    if (it == windows.statuses.end()) {
        // Bounds the rows an input can build. The test sits in the not-found branch, so with 64
        // rows held a new symbol is dropped while the known ones keep updating.
        if (windows.statuses.size() >= 64)
            return;
        SECURITY_STATUS_CELLS cells;
        cells.currTime = time;
        cells.currStatus = GetSecurityStatusText(record.status);
        cells.haltCondition = GetHaltReasonText(record.reason);
        windows.statuses.emplace(symbol, cells);
        return;
    }
    // A copy, because the next line overwrites the row and the check after it still needs the time
    // the row had before.
    const SECURITY_STATUS_CELLS old = it->second;
    it->second = ShiftSecurityStatus(old, time, record.status, record.reason);
    // A row showing time A that gets a record of time B must now show A as previous and B as
    // current. This holds for equal times too, so a repeated record must also shift.
    if (it->second.prevTime != old.currTime || it->second.currTime != time)
        abort();
}

void HighLow(const CMsgNewHighLow& record, unsigned switches, const WINDOWS& windows)
{
    const std::string symbol(record.Symbol());
    const HIGH_LOW_ENTRY entry = ClassifyHighLow(record);
    if (entry.list == HighLowList::None || IsDroppedHighLowSymbol(symbol.c_str()))
        return;
    SHOW_EXCHANGES show;
    show.nasdaq = switches & 1;
    show.otc = switches & 2;
    // The three filters run one by one instead of being joined with &&, so a refusal by one does
    // not keep the others from being tried.
    g_chars += ShowsScannerRecord(show, record.market, symbol.c_str());
    g_chars += PassesHighLowSymbols(switches & 4, windows.highLowSymbols, symbol);
    g_chars += InHighLowPriceRange(entry.price, (switches & 8) ? 1.0f : 0.0f, 100.0f);
}

void FilterHit(const CMsgMarketFilterHit& hit, unsigned switches)
{
    // Only a record marked kHit with a non-zero hit carries on to the texts.
    if (hit.market != CMsgMarketFilterHit::kHit || hit.hit == 0)
        return;
    const int decimals = static_cast<int>(switches % 5);
    // The prices come straight from input bytes, so they can be NaN, infinite or huge, and the
    // formatter has to cope with each.
    for (float price : {hit.bid, hit.ask, hit.last, hit.open, hit.close, hit.high, hit.low, hit.sma}) {
        std::string text;
        FormatNumber(price, text, true, true, false, decimals, true);
        Use(text);
    }
    for (int32_t count : {hit.bidSize, hit.askSize, hit.lastSize, hit.volume})
        Use(std::to_string(count));
    Use(std::string(hit.Symbol()).substr(0, 15));
}

// Keeps at most one row per symbol, in CompareCrossed order. A record hidden by the exchange
// filter returns before the list is touched, so an earlier row of that symbol stays.
void Crossed(const CMsgCrossed& record, unsigned switches, WINDOWS& windows)
{
    SHOW_EXCHANGES show;
    show.nyse = switches & 1;
    const std::string symbol(record.Symbol());
    if (!ShowsScannerRecord(show, record.market, symbol.c_str()))
        return;
    auto& rows = windows.crossed;
    // The old row goes before the crossed test, so a record that is no longer crossed or locked
    // takes its symbol off the list. It also lets the new row find its place afresh.
    rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const CMsgCrossed& r) { return symbol == r.Symbol(); }),
               rows.end());
    if (!IsCrossedOrLocked(record))
        return;
    g_chars += CrossAmount(record) > 0;
    // Stops at the first row the record does not rank after, so on a tie the newer record goes in
    // front. This relies on the rows already being in the same order.
    auto at = std::find_if(rows.begin(), rows.end(), [&](const CMsgCrossed& r) { return CompareCrossed(record, r) <= 0; });
    rows.insert(at, record);
    // Trimming after the insert lets the new row compete: if it ranks last in a full list, it is
    // the one dropped. One insert adds one row, so one pop is enough.
    if (rows.size() > static_cast<std::size_t>(kCrossLockRowLimit))
        rows.pop_back();
    for (const std::string& text : CrossLockCells(record))
        Use(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    WINDOWS windows;
    // Shared by all steps, so a message is good only within its own step; a row that must last is
    // copied, as Crossed does.
    std::vector<uint32_t> storage;
    ForEachRecordStep(data, size, [&](unsigned op, const uint8_t* bytes, std::size_t length) {
        const std::size_t pick = op & 15;
        if (pick >= kTypeCount)
            return;
        const unsigned switches = op >> 4;
        std::size_t received = 0;
        // The header size is given as the least frame length, so even a step with no bytes has a
        // header for As to look at. As then gives null for a record the frame does not hold in
        // full, and the step does nothing.
        const auto* message = reinterpret_cast<const CMessage*>(
            BuildRecordFrame(storage, bytes, length, sizeof(CMessage), kTypes[pick], received));
        switch (kTypes[pick]) {
        case M_IMBALANCE:
            if (const auto* m = As<CMsgImbalance>(message)) {
                // The older form is first turned into the kept record, so both types share one
                // path from here on.
                CMsgImbalanceRec record;
                record.FromImbalance(*m);
                Imbalance(record, nullptr, switches);
            }
            break;
        case M_IMBALANCE_DETAIL:
            if (const auto* m = As<CMsgImbalanceDetail>(message)) {
                CMsgImbalanceDetailRec record;
                record.FromImbalanceDetail(*m);
                // The same record is passed twice, as the plain part and as the detail.
                Imbalance(record, &record, switches);
            }
            break;
        case M_IMBALANCE_REC:
            if (const auto* m = As<CMsgImbalanceRec>(message))
                Imbalance(*m, nullptr, switches);
            break;
        case M_IMBALANCE_DETAIL_REC:
            if (const auto* m = As<CMsgImbalanceDetailRec>(message))
                Imbalance(*m, m, switches);
            break;
        case M_INDICATION:
            if (const auto* m = As<CMsgIndication>(message)) {
                CMsgIndicationRec record;
                record.FromIndication(*m);
                Indication(record, switches);
            }
            break;
        case M_INDICATION_REC:
            if (const auto* m = As<CMsgIndicationRec>(message))
                Indication(*m, switches);
            break;
        case M_SECURITY_STATUS:
            if (const auto* m = As<CMsgSecurityStatus>(message)) {
                CMsgSecurityStatusRec record;
                record.FromSecurityStatus(*m);
                Status(record, switches, windows);
            }
            break;
        case M_SECURITY_STATUS_REC:
            if (const auto* m = As<CMsgSecurityStatusRec>(message))
                Status(*m, switches, windows);
            break;
        case M_NEW_HIGH_LOW:
            if (const auto* m = As<CMsgNewHighLow>(message))
                HighLow(*m, switches, windows);
            break;
        case M_MARKET_FILTER_ENTRY:
            if (const auto* m = As<CMsgMarketFilterHit>(message))
                FilterHit(*m, switches);
            break;
        // Only M_CROSSED arrives here, since pick was bounded above and the other ten types have
        // their cases.
        default:
            if (const auto* m = As<CMsgCrossed>(message))
                Crossed(*m, switches, windows);
            break;
        }
    });
    return 0;
}
