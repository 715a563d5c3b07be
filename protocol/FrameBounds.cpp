#include "protocol/FrameBounds.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "protocol/CMsgCommodityQuote.h"
#include "protocol/CMsgCommodityResponse.h"
#include "protocol/CMsgCustomOrder.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/ChartRecords.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "protocol/NewsRecords.h"
#include "protocol/OrderRecords.h"
#include "protocol/ScannerRecords.h"
#include "protocol/ServiceRecords.h"

// The counts are found by their records' own offsets (checked against the wire layout in each header).
CP_WIRE_OFFSET_CHECKS_BEGIN

namespace {

// Frames may sit at any address in the receive buffer: words are copied out, never read in place.
int32_t WordAt(const uint8_t* frame, size_t offset)
{
    int32_t word;
    std::memcpy(&word, frame + offset, 4);
    return word;
}

// head + count x item, as a frame limit: a negative count counts nothing, and no product passes the
// stream's own limit.
uint32_t Counted(uint32_t head, int64_t count, int64_t item)
{
    const int64_t size = static_cast<int64_t>(head) + std::max<int64_t>(count, 0) * std::max<int64_t>(item, 0);
    return static_cast<uint32_t>(std::min<int64_t>(size, kFrameSizeLimit));
}

// Symbol data (102): the fixed part, then four sections of feed blocks, each block a feed, a count and that
// many entries. The whole message is known once its last section is held: the frame is exactly that long.
// A record that runs past its size word, or a negative count, refutes the size word: 0.
uint32_t SymbolDataLimit(const uint8_t* frame, uint32_t held, uint32_t claimed)
{
    int64_t at = CMsgSymbolData::kFixedPackedSize;
    for (int section = 0; section < 4; ++section) {
        const int64_t entry = section < 3 ? sizeof(CMsgLevel2) : sizeof(CMsgTrade);
        if (at + 4 > claimed)
            return 0;
        if (at + 4 > held)
            return kFrameSizeLimit;
        const int32_t feeds = WordAt(frame, static_cast<size_t>(at));
        at += 4;
        if (feeds < 0)
            return 0;
        for (int32_t f = 0; f < feeds; ++f) {
            if (at + 8 > claimed)
                return 0;
            if (at + 8 > held)
                return kFrameSizeLimit;
            const int32_t n = WordAt(frame, static_cast<size_t>(at + 4));
            at += 8;
            if (n < 0)
                return 0;
            at += n * entry;
            if (at > claimed)
                return 0;
        }
    }
    return static_cast<uint32_t>(at);
}

// Commodity list (129): the head, then one item per slot (the sender's size word counts its slots). The
// list is read in items of its own fixed size whatever the head's item-size word says, so that word
// cannot make the frame longer.
uint32_t CommodityListLimit(const uint8_t* frame, uint32_t held, uint32_t)
{
    if (held < CMsgCommodityResponse::kHeadSize)
        return kFrameSizeLimit;
    return Counted(CMsgCommodityResponse::kHeadSize,
                   std::max(WordAt(frame, offsetof(COMMODITY_RESPONSE_HEAD, itemSlots)),
                            WordAt(frame, offsetof(COMMODITY_RESPONSE_HEAD, itemsFilled))),
                   std::min<int64_t>(WordAt(frame, offsetof(COMMODITY_RESPONSE_HEAD, itemSize)),
                                     CMsgCommodityResponse::kItemSize));
}

// Option chain (133): the head, then the items the frame carries, each one option symbol in an item of
// the size the head gives (16 as a rule, never more than kOptionItemLimit).
uint32_t OptionListLimit(const uint8_t* frame, uint32_t held, uint32_t)
{
    if (held < sizeof(CMsgOptionResponseHead))
        return kFrameSizeLimit;
    return Counted(sizeof(CMsgOptionResponseHead),
                   std::max(WordAt(frame, offsetof(CMsgOptionResponseHead, itemsCarried)),
                            WordAt(frame, offsetof(CMsgOptionResponseHead, itemsToRead))),
                   std::min<int64_t>(WordAt(frame, offsetof(CMsgOptionResponseHead, itemSize)), kOptionItemLimit));
}

// Custom order (225): the fixed packed part alone, or it and a count of dispersion entries.
uint32_t CustomOrderLimit(const uint8_t* frame, uint32_t held, uint32_t claimed)
{
    if (claimed <= static_cast<uint32_t>(CMsgCustomOrder::kFixedPackedSize))
        return CMsgCustomOrder::kFixedPackedSize;
    if (held < static_cast<uint32_t>(CMsgCustomOrder::kFixedPackedSize) + 4)
        return kFrameSizeLimit;
    return Counted(CMsgCustomOrder::kFixedPackedSize + 4, WordAt(frame, CMsgCustomOrder::kFixedPackedSize),
                   CMsgCustomOrder::kEntryPackedSize);
}

// Trader record list (231): the head, then its count of entries.
uint32_t RecordListLimit(const uint8_t* frame, uint32_t held, uint32_t)
{
    if (held < static_cast<uint32_t>(kRecordListHeadSize))
        return kFrameSizeLimit;
    return Counted(kRecordListHeadSize, WordAt(frame, offsetof(CMsgRecordList, count)),
                   sizeof(LIST_ENTRY_RECORD));
}

// News story (316): the text runs from its offset to its zero; the frame ends there, or at the next word.
uint32_t NewsStoryLimit(const uint8_t* frame, uint32_t held, uint32_t)
{
    if (held <= static_cast<uint32_t>(kNewsStoryTextOffset))
        return kFrameSizeLimit;
    const void* zero = std::memchr(frame + kNewsStoryTextOffset, 0, held - kNewsStoryTextOffset);
    if (!zero)
        return kFrameSizeLimit;
    const uint32_t end = static_cast<uint32_t>(static_cast<const uint8_t*>(zero) - frame) + 1;
    return (end + 3) & ~3u;
}

// Chart reply (501): a bare request-shaped head, or the full head and its count of bars.
uint32_t ChartReplyLimit(const uint8_t* frame, uint32_t held, uint32_t claimed)
{
    if (claimed < static_cast<uint32_t>(kChartReplyHeadSize))
        return kChartReplyHeadSize;
    if (held < static_cast<uint32_t>(kChartReplyHeadSize))
        return kFrameSizeLimit;
    return Counted(kChartReplyHeadSize, WordAt(frame, offsetof(CMsgChartReply, count)),
                   sizeof(CHART_BAR_RECORD));
}

// Time-and-sales history (506): the head, then one zlib stream of its count of records, each at most a
// quote long and all of them no more than the inflate buffer takes. Deflate never grows its input by more
// than zlib's own bound.
uint32_t TimeSalesHistoryLimit(const uint8_t* frame, uint32_t held, uint32_t claimed)
{
    constexpr int64_t kInflatedLimit = 4194304;   // the chart cache's inflate buffer
    if (claimed < static_cast<uint32_t>(kChartReplyHeadSize))
        return kChartReplyHeadSize;
    if (held < static_cast<uint32_t>(kChartReplyHeadSize))
        return kFrameSizeLimit;
    const int64_t count = std::max<int32_t>(WordAt(frame, offsetof(CMsgChartReply, count)), 0);
    const int64_t inflated = std::min<int64_t>(count * static_cast<int64_t>(sizeof(TOS_QUOTE_RECORD)), kInflatedLimit);
    return Counted(kChartReplyHeadSize, 1, static_cast<int64_t>(compressBound(static_cast<uLong>(inflated))));
}


// --- The entries of counted records, looked at as they arrive ---

// The end of what may be looked at: the bytes held, never past the size word.
uint32_t HeldEnd(const uint8_t* frame, uint32_t held)
{
    return std::min(held, static_cast<uint32_t>(WordAt(frame, 4)));
}

// Entries of one size from `head` on, each judged by `sound`.
template <typename Sound>
bool WalkEntries(const uint8_t* frame, uint32_t end, uint32_t head, uint32_t stride, FRAME_WALK& walk, Sound sound)
{
    if (walk.at < head)
        walk.at = head;
    for (; stride != 0 && walk.at + stride <= end; walk.at += stride)
        if (!sound(frame + walk.at, stride))
            return false;
    return true;
}

// One text field of an entry: whether it is text, and the first that fills its field is noted (its
// frame is delivered all the same, and the reader logs where).
bool EntryText(const uint8_t* frame, const uint8_t* field, size_t length, FRAME_WALK& walk)
{
    const FieldTextKind kind = ReadFieldTextKind(field, length);
    if (kind == FieldTextKind::Full && walk.fullTextAt == 0)
        walk.fullTextAt = static_cast<uint32_t>(field - frame);
    return kind != FieldTextKind::NotText;
}

// A price as the chart's bars and the dispersion lists carry it: a number of this world, where a word of
// another record read as a double gives a denormal or an astronomic figure.
bool IsPlausibleAmount(double value)
{
    return std::isfinite(value) && std::fabs(value) < 1e9 && (value == 0 || std::isnormal(value));
}

// Trader record list (231): four texts in each entry.
bool RecordListEntries(const uint8_t* frame, uint32_t held, FRAME_WALK& walk)
{
    return WalkEntries(frame, HeldEnd(frame, held), kRecordListHeadSize, sizeof(LIST_ENTRY_RECORD), walk,
                       [frame, &walk](const uint8_t* entry, uint32_t) {
                           return EntryText(frame, entry + offsetof(LIST_ENTRY_RECORD, shortText), 4, walk) &&
                                  EntryText(frame, entry + offsetof(LIST_ENTRY_RECORD, text4), 20, walk) &&
                                  EntryText(frame, entry + offsetof(LIST_ENTRY_RECORD, text24), 20, walk) &&
                                  EntryText(frame, entry + offsetof(LIST_ENTRY_RECORD, text52), 32, walk);
                       });
}

// The end of a list's items that its reader reads: `items` of `stride` bytes from `head`, never past the
// bytes held. The slots behind them are read by no one and may hold anything.
uint32_t ItemsEnd(const uint8_t* frame, uint32_t held, uint32_t head, int64_t items, uint32_t stride)
{
    const int64_t end = static_cast<int64_t>(head) + std::max<int64_t>(items, 0) * stride;
    return static_cast<uint32_t>(std::min<int64_t>(end, HeldEnd(frame, held)));
}

// Commodity list (129): one text per item of the list's own size, for the items filled (in their slots).
bool CommodityListEntries(const uint8_t* frame, uint32_t held, FRAME_WALK& walk)
{
    if (held < static_cast<uint32_t>(CMsgCommodityResponse::kHeadSize))
        return true;
    const int64_t items = std::min(WordAt(frame, offsetof(COMMODITY_RESPONSE_HEAD, itemSlots)),
                                   WordAt(frame, offsetof(COMMODITY_RESPONSE_HEAD, itemsFilled)));
    return WalkEntries(frame,
                       ItemsEnd(frame, held, CMsgCommodityResponse::kHeadSize, items, CMsgCommodityResponse::kItemSize),
                       CMsgCommodityResponse::kHeadSize, CMsgCommodityResponse::kItemSize, walk,
                       [frame, &walk](const uint8_t* item, uint32_t size) { return EntryText(frame, item, size, walk); });
}

// Option chain (133): one option symbol per item of the size its head gives, for the items read.
bool OptionListEntries(const uint8_t* frame, uint32_t held, FRAME_WALK& walk)
{
    if (held < sizeof(CMsgOptionResponseHead))
        return true;
    const int32_t itemSize = WordAt(frame, offsetof(CMsgOptionResponseHead, itemSize));
    if (itemSize <= 0 || itemSize > kOptionItemLimit)
        return true;   // no item fits: the frame is its head alone (its limit says so)
    const int64_t items = std::min(WordAt(frame, offsetof(CMsgOptionResponseHead, itemsCarried)),
                                   WordAt(frame, offsetof(CMsgOptionResponseHead, itemsToRead)));
    const uint32_t stride = static_cast<uint32_t>(itemSize);
    return WalkEntries(frame, ItemsEnd(frame, held, sizeof(CMsgOptionResponseHead), items, stride),
                       sizeof(CMsgOptionResponseHead), stride, walk,
                       [frame, &walk](const uint8_t* item, uint32_t size) { return EntryText(frame, item, size, walk); });
}

// Custom order (225): dispersion entries of a time span and a percentage of the order.
bool CustomOrderEntries(const uint8_t* frame, uint32_t held, FRAME_WALK& walk)
{
    return WalkEntries(frame, HeldEnd(frame, held), CMsgCustomOrder::kFixedPackedSize + 4,
                       CMsgCustomOrder::kEntryPackedSize, walk, [](const uint8_t* entry, uint32_t) {
                           Dispersion d;
                           std::memcpy(&d, entry, sizeof(d));
                           return IsPlausibleAmount(d.percentage) && d.percentage >= 0 && d.percentage <= 100;
                       });
}

// Chart replies in bars (501 to 505, 509): each bar a time, four prices and a volume.
bool ChartBarEntries(const uint8_t* frame, uint32_t held, FRAME_WALK& walk)
{
    return WalkEntries(frame, HeldEnd(frame, held), kChartReplyHeadSize, sizeof(CHART_BAR_RECORD), walk,
                       [](const uint8_t* entry, uint32_t) {
                           CHART_BAR_RECORD bar;
                           std::memcpy(&bar, entry, sizeof(bar));
                           return IsPlausibleAmount(bar.open) && IsPlausibleAmount(bar.close) &&
                                  IsPlausibleAmount(bar.high) && IsPlausibleAmount(bar.low) && bar.volume >= 0;
                       });
}

// Histories packed with zlib (506 to 508): the body is one zlib stream, inflated as it arrives. Its
// first byte that no zlib stream can hold there, or that inflates to a time-and-sales line of neither kind
// (506, whose lines the head counts), is where something else took its place; once the stream has ended,
// the rest of the frame is not looked at (the cache reads no further).
bool PackedHistoryEntries(const uint8_t* frame, uint32_t held, FRAME_WALK& walk)
{
    enum : int32_t { kBeforeHead = 0, kInflating = 1, kDone = 2 };
    const uint32_t end = HeldEnd(frame, held);
    const uint32_t head = kChartReplyHeadSize;
    if (walk.section == kDone || static_cast<uint32_t>(WordAt(frame, 4)) < head + 2 || end < head + 2)
        return true;
    if (walk.section == kBeforeHead) {
        walk.at = head;
        const uint32_t cmf = frame[head];
        const uint32_t flg = frame[head + 1];
        // Deflate, a window zlib takes, no preset dictionary, and the header's own check.
        if ((cmf & 0x0F) != 8 || (cmf >> 4) > 7 || (flg & 0x20) != 0 || ((cmf << 8) | flg) % 31 != 0)
            return false;
        if (!walk.packed)
            walk.packed = std::make_unique<CPackedStreamCheck>();
        const int32_t lines = WordAt(frame, 8) == M_TIME_SALES_HISTORY
                                  ? std::max(WordAt(frame, offsetof(CMsgChartReply, count)), 0)
                                  : -1;
        walk.packed->Restart(lines);
        walk.section = kInflating;
    }
    if (end <= walk.at)
        return true;
    const CPackedStreamCheck::Verdict verdict = walk.packed->Take(frame + walk.at, end - walk.at);
    walk.at = head + walk.packed->Taken();
    switch (verdict) {
    case CPackedStreamCheck::Verdict::Continues:
        return true;
    case CPackedStreamCheck::Verdict::Broken:
        return false;
    case CPackedStreamCheck::Verdict::Ended:
    case CPackedStreamCheck::Verdict::Unknown:
        walk.section = kDone;
        return true;
    }
    return true;
}

// Symbol data (102): four sections of feed blocks, each entry a whole record: a Level 2 quote in the
// first three, a trade in the last. An entry of the combined book carries a bid or an ask (its reader
// fails the snapshot otherwise).
bool SymbolDataEntries(const uint8_t* frame, uint32_t held, FRAME_WALK& walk)
{
    const uint32_t end = HeldEnd(frame, held);
    if (walk.section == 0) {
        walk.at = CMsgSymbolData::kFixedPackedSize;
        walk.blocksLeft = 0;
        walk.entriesLeft = 0;
    }
    for (;;) {
        if (walk.entriesLeft > 0) {
            const bool trade = walk.section == 4;
            const uint32_t size = trade ? sizeof(CMsgTrade) : sizeof(CMsgLevel2);
            if (walk.at + size > end)
                return true;
            const uint8_t* entry = frame + walk.at;
            if (WordAt(entry, offsetof(CMessage, size)) != static_cast<int32_t>(size) ||
                WordAt(entry, offsetof(CMessage, type)) != (trade ? M_TRADE : M_LEVEL2))
                return false;
            if (walk.section == 3) {
                CMsgLevel2 level;
                std::memcpy(static_cast<void*>(&level), entry, sizeof(level));
                if (!(level.bidPrice != 0 && level.bidSize != 0) && !(level.askPrice != 0 && level.askSize != 0))
                    return false;
            }
            walk.at += size;
            --walk.entriesLeft;
        } else if (walk.blocksLeft > 0) {
            if (walk.at + 8 > end)
                return true;
            walk.entriesLeft = std::max(WordAt(frame, walk.at + 4), 0);
            walk.at += 8;
            --walk.blocksLeft;
        } else {
            if (walk.section == 4 || walk.at + 4 > end)
                return true;
            walk.blocksLeft = std::max(WordAt(frame, walk.at), 0);
            walk.at += 4;
            ++walk.section;
        }
    }
}

}  // namespace

CP_WIRE_OFFSET_CHECKS_END

namespace {

constexpr FRAME_BOUND Fixed(int32_t type, size_t size)
{
    return {type, static_cast<uint32_t>(size), static_cast<uint32_t>(size), nullptr, nullptr};
}

constexpr FRAME_BOUND AtLeast(int32_t type, size_t size)
{
    return {type, static_cast<uint32_t>(size), kLengthenedRecordLimit, nullptr, nullptr};
}

constexpr FRAME_BOUND Counting(int32_t type, size_t head, FrameHeadLimit limit, FrameEntryCheck entries)
{
    return {type, static_cast<uint32_t>(head), kFrameSizeLimit, limit, entries};
}

}  // namespace

// Sent-only types are listed too: a server that echoes one sends it back in its own shape. Of the chart
// replies other than 501 and 506 the program reads only the end notice's header (510); the others carry
// bars (502 to 505, 509: bounded as a 501) or ticks and time-and-sales lines (507, 508: bounded as a 506).
const FRAME_BOUND kFrameBounds[] = {
    Fixed(M_SUBSCRIBE, sizeof(CMsgSubscribe)),
    Counting(M_SYMBOL_DATA, CMsgSymbolData::kEmptyPackedSize, SymbolDataLimit, SymbolDataEntries),
    Fixed(M_INFO, sizeof(CMsgInfo)),
    Fixed(M_LEVEL1, sizeof(CMsgLevel1)),
    Fixed(M_LEVEL2, sizeof(CMsgLevel2)),
    Fixed(M_LEVEL1_SUMMARY, sizeof(CMsgLevel1Summary)),
    Fixed(M_TRADE, sizeof(CMsgTrade)),
    Fixed(M_IMBALANCE, sizeof(CMsgImbalance)),
    Fixed(M_INDICATION, sizeof(CMsgIndication)),
    Fixed(M_SECURITY_STATUS, sizeof(CMsgSecurityStatus)),
    Fixed(M_MARKET_FILTER, sizeof(CMsgMarketFilter)),
    Fixed(M_RECOVERY_REQUEST, sizeof(CMsgRecoveryRequest)),
    Fixed(M_SORTER_REQUEST, sizeof(CMsgSorterRequest)),
    AtLeast(M_COMPRESSION, kMinCompressionSize),
    // Recovered records are rewritten in place into their live types: they must hold those records.
    AtLeast(M_RECOVERED_LEVEL1, sizeof(CMsgLevel1)),
    AtLeast(M_RECOVERED_LEVEL2, sizeof(CMsgLevel2)),
    AtLeast(M_RECOVERED_INFO, sizeof(CMsgInfo)),
    AtLeast(M_SETTINGS, kMinSettingsSize),
    AtLeast(M_BRANCH_SUBSCRIBE_REPLY, kMinBranchSubscribeReplySize),
    Fixed(M_GROUP_INFO_REQUEST, sizeof(CMsgGroupInfoRequest)),
    AtLeast(M_BRANCH_INIT, kMinBranchInitSize),
    Fixed(M_NEWS_REQUEST, sizeof(CMsgNewsRequest)),
    Fixed(M_NEWS_STORY_REQUEST, sizeof(CMsgNewsStoryRequest)),
    Fixed(M_COMMODITY_REQUEST, sizeof(CMsgCommodityRequest)),
    Counting(M_COMMODITY_RESPONSE, CMsgCommodityResponse::kHeadSize, CommodityListLimit, CommodityListEntries),
    Fixed(M_COMMODITY_DATA, sizeof(CMsgCommodityQuote)),
    Fixed(M_OPTION_REQUEST, sizeof(CMsgOptionRequest)),
    Counting(M_OPTION_RESPONSE, sizeof(CMsgOptionResponseHead), OptionListLimit, OptionListEntries),
    Fixed(M_IMBALANCE_DETAIL, sizeof(CMsgImbalanceDetail)),
    Fixed(M_LOGIN, sizeof(CMsgLogin)),
    Fixed(M_ORDER, sizeof(CMsgOrder)),
    Fixed(M_CANCEL, sizeof(CMsgCancel)),
    Fixed(M_REJECT, sizeof(CMsgReject)),
    Fixed(M_EXECUTION, sizeof(CMsgExecution)),
    Fixed(M_POSITION, sizeof(CMsgPosition)),
    Fixed(M_REQUEST, sizeof(CMsgRequest)),
    Fixed(M_ACCOUNT, sizeof(CMsgAccount)),
    Fixed(M_RISK, sizeof(CMsgRisk)),
    Fixed(M_TEXT, sizeof(CMsgText)),
    Fixed(M_ORDER_STATUS, sizeof(CMsgOrderStatus)),
    Fixed(M_CANCEL_REPLACE, sizeof(CMsgCancelReplace)),
    Counting(M_CUSTOM_ORDER, CMsgCustomOrder::kFixedPackedSize, CustomOrderLimit, CustomOrderEntries),
    Fixed(M_CONVERSION_ORDER, sizeof(CMsgConversionOrder)),
    Fixed(M_LINK_TRADER, sizeof(CMsgLinkTrader)),
    Counting(M_RECORD_LIST, kRecordListHeadSize, RecordListLimit, RecordListEntries),
    AtLeast(M_PNL_EXPOSURE, kMinPnlExposureSize),
    AtLeast(M_RISK_PNL_EXPOSURE, kMinRiskPnlExposureSize),
    Fixed(M_RISK_PNL, sizeof(CMsgRiskPnl)),
    Fixed(M_MARKET_SORTER, sizeof(CMsgMarketSorter)),
    Fixed(M_NEW_HIGH_LOW, sizeof(CMsgNewHighLow)),
    Fixed(M_MARKET_FILTER_ENTRY, sizeof(CMsgMarketFilterHit)),
    Fixed(M_CROSSED, sizeof(CMsgCrossed)),
    Fixed(M_IMBALANCE_REC, sizeof(CMsgImbalanceRec)),
    Fixed(M_INDICATION_REC, sizeof(CMsgIndicationRec)),
    Fixed(M_SECURITY_STATUS_REC, sizeof(CMsgSecurityStatusRec)),
    Fixed(M_SORTER_ENTRY, sizeof(CMsgTopMover)),
    Fixed(M_NEWS_HEADLINE, sizeof(CMsgNewsHeadline)),
    Counting(M_NEWS_STORY, kNewsStoryTextOffset, NewsStoryLimit, nullptr),
    Fixed(M_IMBALANCE_DETAIL_REC, sizeof(CMsgImbalanceDetailRec)),
    Fixed(M_PING, sizeof(CMsgPing)),
    AtLeast(M_TIME, kMinTimeSize),
    // The chart connection's notice comes in the shape of a login record.
    AtLeast(M_CHART_NOTICE, sizeof(CMessage)),
    Counting(M_CHART_REQUEST, sizeof(CMsgChartRequest), ChartReplyLimit, ChartBarEntries),
    Counting(M_TIME_SALES_HISTORY, sizeof(CMsgChartRequest), TimeSalesHistoryLimit, PackedHistoryEntries),
    Counting(M_CHART_DATA_FIRST, sizeof(CMsgChartRequest), ChartReplyLimit, ChartBarEntries),
    Counting(503, sizeof(CMsgChartRequest), ChartReplyLimit, ChartBarEntries),
    Counting(504, sizeof(CMsgChartRequest), ChartReplyLimit, ChartBarEntries),
    Counting(505, sizeof(CMsgChartRequest), ChartReplyLimit, ChartBarEntries),
    Counting(507, sizeof(CMsgChartRequest), TimeSalesHistoryLimit, PackedHistoryEntries),
    Counting(M_CHART_CACHE_LAST, sizeof(CMsgChartRequest), TimeSalesHistoryLimit, PackedHistoryEntries),
    Counting(M_CHART_RELOAD, sizeof(CMsgChartRequest), ChartReplyLimit, ChartBarEntries),
    AtLeast(M_CHART_DATA_LAST, sizeof(CMessage)),
};

const size_t kFrameBoundCount = sizeof(kFrameBounds) / sizeof(kFrameBounds[0]);

namespace {

// Every type code of the table is below this: a frame's row is found by its type at once.
constexpr int32_t kTypeIndexSize = 512;

struct TypeIndex {
    const FRAME_BOUND* rows[kTypeIndexSize] = {};
    TypeIndex()
    {
        for (size_t i = 0; i < kFrameBoundCount; ++i)
            if (kFrameBounds[i].type >= 0 && kFrameBounds[i].type < kTypeIndexSize)
                rows[kFrameBounds[i].type] = &kFrameBounds[i];
    }
};

// The type codes a connection brings: its own side's, the service records' and, on the data and chart
// connections, the login reply.
bool ArrivesOn(int32_t type, int connectionKind)
{
    const bool service = type >= kFirstServiceType && type <= kLastServiceType;
    switch (connectionKind) {
    case CONNECTION_DATA:
        return (type >= 100 && type < 200) || (type >= 300 && type < 400) || service || type == M_LOGIN;
    case CONNECTION_ORDER:
        return (type >= 200 && type < 300) || service;
    case CONNECTION_CHART:
        return (type >= 500 && type < 600) || service || type == M_LOGIN;
    default:
        return true;
    }
}

}  // namespace

const FRAME_BOUND* FindFrameBound(int32_t type)
{
    static const TypeIndex index;
    return type >= 0 && type < kTypeIndexSize ? index.rows[type] : nullptr;
}

uint32_t UnknownFrameLimit(int connectionKind)
{
    uint32_t largest = sizeof(CMessage);
    for (size_t i = 0; i < kFrameBoundCount; ++i)
        if (!kFrameBounds[i].headLimit && ArrivesOn(kFrameBounds[i].type, connectionKind))
            largest = std::max(largest, kFrameBounds[i].maximum);
    return largest;
}

int32_t MinimumFrameSize(int32_t type)
{
    const FRAME_BOUND* bound = FindFrameBound(type);
    return bound ? static_cast<int32_t>(bound->minimum) : static_cast<int32_t>(sizeof(CMessage));
}

uint32_t MaximumFrameSize(int32_t type)
{
    const FRAME_BOUND* bound = FindFrameBound(type);
    return bound ? bound->maximum : kFrameSizeLimit;
}

uint32_t FrameSizeLimit(const uint8_t* frame, uint32_t held)
{
    if (held < 12)
        return kFrameSizeLimit;
    uint32_t claimed;
    int32_t type;
    std::memcpy(&claimed, frame + 4, 4);
    std::memcpy(&type, frame + 8, 4);
    const FRAME_BOUND* bound = FindFrameBound(type);
    if (!bound)
        return kFrameSizeLimit;
    if (!bound->headLimit)
        return bound->maximum;
    return std::min(bound->maximum, bound->headLimit(frame, std::min(held, claimed), claimed));
}

bool FrameEntriesSound(const uint8_t* frame, uint32_t held, FRAME_WALK& walk)
{
    if (held < 12)
        return true;
    const FRAME_BOUND* bound = FindFrameBound(WordAt(frame, 8));
    return !bound || !bound->entryCheck || bound->entryCheck(frame, held, walk);
}

FieldTextKind ReadFieldTextKind(const uint8_t* field, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        const uint8_t c = field[i];
        if (c == 0)
            return FieldTextKind::Ended;
        if ((c < 0x20 && c != '\t') || c == 0x7F)
            return FieldTextKind::NotText;
    }
    return FieldTextKind::Full;
}

bool IsFieldText(const uint8_t* field, size_t length)
{
    return ReadFieldTextKind(field, length) != FieldTextKind::NotText;
}
