// How long a frame of each type may be: the sizes the wire's type table gives, the limits the counted
// records read from their heads, and the reader refusing a frame outside them before it swallows the
// records behind it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "protocol/CMsgCommodityResponse.h"
#include "protocol/CMsgCustomOrder.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/CWebSocket.h"
#include "protocol/ChartRecords.h"
#include "protocol/FrameBounds.h"
#include "protocol/MessageTypes.h"
#include "protocol/ServiceRecords.h"
#include "tests/protocol/LinkTestFrames.h"

using namespace linktest;

namespace {

// Writes a word at a byte offset, growing the frame with zeros when the word would end past it.
// PutWord(f, f.size(), n) therefore appends, which the builders below rely on; offsets 4 and 8 are
// the header's size and type words.
void PutWord(Bytes& frame, size_t at, int32_t word)
{
    if (frame.size() < at + 4)
        frame.resize(at + 4, 0);
    std::memcpy(frame.data() + at, &word, 4);
}

// Builds a frame of which `held` bytes have arrived while its size word claims `claimed`, so that
// limits can be asked for before the rest comes. `held` must be at least kMessageHeaderSize, or
// the length to clear would wrap around.
Bytes Head(int32_t type, uint32_t claimed, size_t held)
{
    // Made with its held length first. The body is then cleared, so counts not set later read 0,
    // and the size word is overwritten last.
    Bytes frame = MakeFrame(type, static_cast<uint32_t>(held), 0);
    std::memset(frame.data() + kMessageHeaderSize, 0, held - kMessageHeaderSize);
    PutWord(frame, 4, static_cast<int32_t>(claimed));
    return frame;
}

// The sizes are written as plain numbers, not taken from sizeof, so a record that changes its
// length fails here even if the table follows it.
TEST(FrameBounds, EveryTypeOfTheWireTableHasTheSizeItsRecordCanHold)
{
    struct Row { int32_t type; uint32_t minimum; uint32_t maximum; };
    // Fixed records: exactly their size. Records the server may lengthen: their start, up to the allowance.
    // Counted records: their head, up to the stream's limit until the head is read.
    const Row rows[] = {
        {M_SUBSCRIBE, 72, 72},        {M_INFO, 248, 248},           {M_LEVEL1, 72, 72},
        {M_LEVEL2, 60, 60},           {M_LEVEL1_SUMMARY, 44, 44},   {M_TRADE, 72, 72},
        {M_IMBALANCE, 200, 200},      {M_INDICATION, 200, 200},     {M_SECURITY_STATUS, 200, 200},
        {M_MARKET_FILTER, 536, 536},  {M_RECOVERY_REQUEST, 48, 48}, {M_SORTER_REQUEST, 88, 88},
        {M_GROUP_INFO_REQUEST, 36, 36}, {M_NEWS_REQUEST, 40, 40},   {M_NEWS_STORY_REQUEST, 72, 72},
        {M_COMMODITY_REQUEST, 64, 64}, {M_COMMODITY_DATA, 100, 100}, {M_OPTION_REQUEST, 56, 56},
        {M_IMBALANCE_DETAIL, 216, 216}, {M_LOGIN, 588, 588},        {M_ORDER, 300, 300},
        {M_CANCEL, 292, 292},         {M_REJECT, 348, 348},         {M_EXECUTION, 304, 304},
        {M_POSITION, 220, 220},       {M_REQUEST, 192, 192},        {M_ACCOUNT, 228, 228},
        {M_RISK, 428, 428},           {M_TEXT, 700, 700},           {M_ORDER_STATUS, 812, 812},
        {M_CANCEL_REPLACE, 596, 596}, {M_CONVERSION_ORDER, 196, 196}, {M_LINK_TRADER, 200, 200},
        {M_RISK_PNL, 152, 152},       {M_MARKET_SORTER, 108, 108},  {M_NEW_HIGH_LOW, 40, 40},
        {M_MARKET_FILTER_ENTRY, 92, 92}, {M_CROSSED, 44, 44},       {M_IMBALANCE_REC, 44, 44},
        {M_INDICATION_REC, 44, 44},   {M_SECURITY_STATUS_REC, 44, 44}, {M_SORTER_ENTRY, 68, 68},
        {M_NEWS_HEADLINE, 628, 628},  {M_IMBALANCE_DETAIL_REC, 72, 72}, {M_PING, 44, 44},
        {M_COMPRESSION, 36, kLengthenedRecordLimit},   {M_SETTINGS, 36, kLengthenedRecordLimit},
        {M_RECOVERED_LEVEL1, 72, kLengthenedRecordLimit}, {M_RECOVERED_LEVEL2, 60, kLengthenedRecordLimit},
        {M_RECOVERED_INFO, 248, kLengthenedRecordLimit}, {M_BRANCH_SUBSCRIBE_REPLY, 56, kLengthenedRecordLimit},
        {M_BRANCH_INIT, 40, kLengthenedRecordLimit},   {M_PNL_EXPOSURE, 236, kLengthenedRecordLimit},
        {M_RISK_PNL_EXPOSURE, 270, kLengthenedRecordLimit}, {M_TIME, 36, kLengthenedRecordLimit},
        {M_CHART_NOTICE, 32, kLengthenedRecordLimit},
        {M_SYMBOL_DATA, 488, kFrameSizeLimit},         {M_COMMODITY_RESPONSE, 76, kFrameSizeLimit},
        {M_OPTION_RESPONSE, 68, kFrameSizeLimit},      {M_CUSTOM_ORDER, 372, kFrameSizeLimit},
        {M_RECORD_LIST, 192, kFrameSizeLimit},         {M_NEWS_STORY, 72, kFrameSizeLimit},
        {M_CHART_REQUEST, 212, kFrameSizeLimit},       {M_TIME_SALES_HISTORY, 212, kFrameSizeLimit},
        {M_CHART_DATA_FIRST, 212, kFrameSizeLimit},    {503, 212, kFrameSizeLimit},
        {504, 212, kFrameSizeLimit},                   {505, 212, kFrameSizeLimit},
        {507, 212, kFrameSizeLimit},                   {M_CHART_CACHE_LAST, 212, kFrameSizeLimit},
        {M_CHART_RELOAD, 212, kFrameSizeLimit},        {M_CHART_DATA_LAST, 32, kLengthenedRecordLimit},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        // Stops the test on a type without a bound, since headLimit is read through this pointer
        // below.
        ASSERT_NE(FindFrameBound(r.type), nullptr);
        EXPECT_EQ(MinimumFrameSize(r.type), static_cast<int32_t>(r.minimum));
        EXPECT_EQ(MaximumFrameSize(r.type), r.maximum);
        // Only the counted records read anything past the header to bound themselves.
        EXPECT_EQ(FindFrameBound(r.type)->headLimit != nullptr, r.maximum == kFrameSizeLimit);
    }
    // The loop finds a bound for each row listed here; the equal counts catch the other direction,
    // a type added to the table but not to this list.
    EXPECT_EQ(kFrameBoundCount, std::size(rows)) << "a type without a row here";
    // A type the program does not know has no row: its connection bounds it.
    for (int32_t unknown : {0, 109, 999, -1, 0x7fffffff})
        EXPECT_EQ(FindFrameBound(unknown), nullptr) << unknown;
}

// Every type the program names has a row: a named type without one could claim the stream's whole limit.
TEST(FrameBounds, EveryNamedTypeHasARow)
{
    // Read from the source tree while the test runs, so the tree at CP_SOURCE_DIR must still be
    // there, and a newly added name is covered without a change here.
    std::ifstream header(std::string(CP_SOURCE_DIR) + "/protocol/MessageTypes.h");
    ASSERT_TRUE(header) << "protocol/MessageTypes.h";
    std::stringstream text;
    text << header.rdbuf();
    const std::string all = text.str();
    // Cut at the first closing "};" so that constants defined behind the enumeration are not taken
    // for message types.
    const std::string enumeration = all.substr(0, all.find("};"));
    // Group 1 is the name, shown on failure, and group 2 its decimal code. The pattern needs
    // exactly one blank on either side of the equals sign; a name written otherwise would be
    // passed over.
    const std::regex named(R"((M_[A-Z0-9_]+) = (\d+))");
    size_t found = 0;
    for (auto it = std::sregex_iterator(enumeration.begin(), enumeration.end(), named); it != std::sregex_iterator();
         ++it, ++found)
        EXPECT_NE(FindFrameBound(std::stoi((*it)[2])), nullptr) << (*it)[1];
    // Without a match the loop above checks nothing and passes, so a changed layout of the header
    // has to show up here.
    EXPECT_GT(found, 60u) << "the header was not read";
}

// A type the program does not know may be as long as the longest record of a fixed or lengthened shape
// its connection brings, and no longer.
TEST(FrameBounds, UnknownTypesAreBoundedByTheirConnection)
{
    // CONNECTION_NONE is asked too: a reader without a particular connection still gets a bound
    // for types it doesn't know.
    for (int kind : {CONNECTION_ORDER, CONNECTION_DATA, CONNECTION_CHART, CONNECTION_NONE}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(UnknownFrameLimit(kind), kLengthenedRecordLimit);
    }
}

TEST(FrameBounds, CountedRecordsAreBoundedByTheirHeadsOnceHeld)
{
    // `frame` holds just the bytes that have arrived, and `limit` is the longest the whole frame
    // may be as far as those bytes tell.
    struct Case { const char* name; Bytes frame; uint32_t limit; };
    // Each inner list is one section and each number in it the entry count of one block. A section
    // is its block count, then per block a word, the entry count and the entries: 60 bytes each in
    // the first three sections, 72 in the fourth. {3} thus gives 4 + 8 + 180 = 192 bytes. Sections
    // left out at the end stand for bytes not yet received.
    auto symbolData = [](std::vector<std::vector<int32_t>> sections, uint32_t claimed) {
        Bytes f = Head(M_SYMBOL_DATA, claimed, CMsgSymbolData::kFixedPackedSize);
        for (size_t s = 0; s < sections.size(); ++s) {
            PutWord(f, f.size(), static_cast<int32_t>(sections[s].size()));
            for (int32_t n : sections[s]) {
                PutWord(f, f.size(), 8);
                PutWord(f, f.size(), n);
                // A negative count is written but gets no entries; converted to size_t it would
                // ask for an enormous resize.
                if (n > 0)
                    f.resize(f.size() + static_cast<size_t>(n) * (s < 3 ? 60 : 72), 0);
            }
        }
        return f;
    };
    // A frame from Head with single words set at byte offsets. A word past `held` lengthens the
    // frame, so `held` should already cover the words meant to count as received.
    auto withWords = [](int32_t type, uint32_t claimed, size_t held, std::vector<std::pair<size_t, int32_t>> words) {
        Bytes f = Head(type, claimed, held);
        for (auto [at, word] : words)
            PutWord(f, at, word);
        return f;
    };
    // The frame's 200 bytes are held while it claims 1 MiB. Its text starts at 72 and the cleared
    // byte at 152 ends it, so the expected limit of 156 leaves three bytes behind that zero.
    Bytes story = Head(M_NEWS_STORY, 0x100000, 200);
    std::memset(story.data() + 72, 'a', 80);   // text of 80 characters, its zero at 152
    // The text fills all that is held, 72 + 128 = 200, so its end is unknown and the limit must
    // stay at the stream's.
    Bytes storyNoZeroYet = Head(M_NEWS_STORY, 0x100000, 200);
    std::memset(storyNoZeroYet.data() + 72, 'a', 128);
    // The limits are head plus count times item: 76 + 5 * 16 = 156 for the commodity list, 192 + 3
    // * 88 = 456 for the record list, 320 + 10 * 40 = 720 for the chart reply. An option chain
    // takes the item size from its head, 68 + 2 * 40 = 148, but no more than 64 bytes an item. A
    // history is compressed, so its limit is zlib's worst case for 100 records of 26 bytes.
    const Case cases[] = {
        // A book of 3 quotes and a list of 2 trades: 488 + 188 + 152, and exactly that.
        {"symbol data, whole", symbolData({{3}, {}, {}, {2}}, 0x100000), 828},
        {"symbol data, empty", symbolData({{}, {}, {}, {}}, 0x100000), 488},
        {"symbol data, books not yet held", symbolData({{3}}, 0x100000), kFrameSizeLimit},
        {"symbol data running past its size word", symbolData({{3}, {}, {}, {2}}, 600), 0},
        {"symbol data with a negative count", symbolData({{-1}}, 0x100000), 0},
        {"commodity list of 5 slots", withWords(M_COMMODITY_RESPONSE, 0x100000, 76, {{60, 5}, {64, 5}, {68, 16}}), 156},
        {"commodity list, head not held", Head(M_COMMODITY_RESPONSE, 0x100000, 70), kFrameSizeLimit},
        {"commodity list of -4 slots", withWords(M_COMMODITY_RESPONSE, 0x100000, 76, {{60, -4}, {68, 16}}), 76},
        // Read in items of 16 bytes whatever the head says.
        {"commodity list claiming items of 1,000 bytes",
         withWords(M_COMMODITY_RESPONSE, 0x100000, 76, {{60, 1000}, {64, 1000}, {68, 1000}}), 16076},
        {"option chain of 7 items", withWords(M_OPTION_RESPONSE, 0x100000, 68, {{52, 7}, {56, 7}, {60, 16}}), 180},
        {"option chain of 2 items of 40 bytes", withWords(M_OPTION_RESPONSE, 0x100000, 68, {{52, 2}, {56, 2}, {60, 40}}),
         148},
        {"option chain claiming items of 1,000 bytes",
         withWords(M_OPTION_RESPONSE, 0x100000, 68, {{52, 1000}, {56, 1000}, {60, 1000}}), 68 + 1000 * 64},
        {"custom order without entries", Head(M_CUSTOM_ORDER, 372, 372), 372},
        {"custom order of 2 entries", withWords(M_CUSTOM_ORDER, 0x100000, 376, {{372, 2}}), 408},
        {"record list of 3", withWords(M_RECORD_LIST, 0x100000, 192, {{188, 3}}), 456},
        {"news story ending at its zero", story, 156},
        {"news story, zero not yet held", storyNoZeroYet, kFrameSizeLimit},
        {"chart reply of 10 bars", withWords(M_CHART_REQUEST, 0x100000, 320, {{316, 10}}), 720},
        {"chart reply, request-shaped", Head(M_CHART_REQUEST, 212, 212), 320},
        {"chart reply with a negative count", withWords(M_CHART_REQUEST, 0x100000, 320, {{316, -9}}), 320},
        {"history of 100 records", withWords(M_TIME_SALES_HISTORY, 0x100000, 320, {{316, 100}}),
         320 + static_cast<uint32_t>(compressBound(2600))},
        {"history of no records", withWords(M_TIME_SALES_HISTORY, 0x100000, 320, {{316, 0}}),
         320 + static_cast<uint32_t>(compressBound(0))},
    };
    // Three kinds of answer are told apart: a size once the counts are held, kFrameSizeLimit while
    // they are not, and 0 when they can't be true, as with a negative count or 828 counted bytes
    // in a frame claiming 600. A negative slot count is read as none and gives the bare head.
    for (const Case& c : cases)
        EXPECT_EQ(FrameSizeLimit(c.frame.data(), static_cast<uint32_t>(c.frame.size())), c.limit) << c.name;
}

// A reader fed in memory, as the connections' sockets are.
class Reader : public CWebSocket
{
public:
    explicit Reader(asio::io_context& io) : CWebSocket(io, 0x500000, 0) {}
    // What a Feed led to, each list in the order it happened: the types delivered, the errors
    // raised and the lines logged.
    std::vector<int32_t> types;
    std::vector<std::string> errors;
    std::vector<std::string> logs;

protected:
    void OnSend(int) override {}
    // Copies out the type alone, so no pointer to the message is kept after the call.
    void ProcessMessage(CMessage* message) override { types.push_back(message->type); }
    void OnError(const char* text, int) override { errors.emplace_back(text); }
    void OnLog(const char* text) override { logs.emplace_back(text); }
};

// Each lie stands between sound quotes. A reader that believed its size word would wait for up to
// 1 MiB and take the quotes behind it as its body; here it has to stop within the same Feed.
TEST(FrameBounds, AFrameClaimingMoreOrLessThanItsRecordStopsTheStreamAtOnce)
{
    struct Case { const char* name; Bytes bad; };
    Bytes storyLie = MakeFrame(M_NEWS_STORY, 0x100000);
    // Shortened after it was made, so the size word still claims 1 MiB while 200 bytes are there.
    storyLie.resize(200);
    std::memset(storyLie.data() + 72, 'a', 40);
    // Ends the text of 40 characters that starts at 72. The name below counts this zero as the
    // 41st.
    storyLie[112] = 0;
    Bytes symbolLie = MakeFrame(M_SYMBOL_DATA, 0x100000);
    symbolLie.resize(CMsgSymbolData::kEmptyPackedSize);
    // With the body cleared all four section counts read 0, which bounds the frame at its empty
    // size, far below the claim.
    std::memset(symbolLie.data() + kMessageHeaderSize, 0, symbolLie.size() - kMessageHeaderSize);
    Bytes listLie = MakeFrame(M_COMMODITY_RESPONSE, 0x100000);
    // The head of 76 bytes and both items of 16 are there in full, so the counts set below bound
    // the list at 108 bytes.
    listLie.resize(76 + 32);
    PutWord(listLie, 60, 2);
    PutWord(listLie, 64, 2);
    PutWord(listLie, 68, 16);
    Bytes chartLie = MakeFrame(M_CHART_REQUEST, 0x100000);
    // A reply head of 320 bytes and one bar of 40. The count at 316 is the head's last word, so
    // the whole frame can be no longer than 360 bytes.
    chartLie.resize(320 + 40);
    PutWord(chartLie, 316, 1);
    const Case cases[] = {
        {"news story of 41 characters claiming 1 MiB", storyLie},
        {"empty symbol data claiming 1 MiB", symbolLie},
        {"commodity list of 2 claiming 1 MiB", listLie},
        {"chart reply of 1 bar claiming 1 MiB", chartLie},
        {"summary claiming 1 MiB", MakeFrame(M_LEVEL1_SUMMARY, 0x100000)},
        {"sorter entry claiming 1 MiB", MakeFrame(M_SORTER_ENTRY, 0x100000)},
        {"time claiming 1 MiB", MakeFrame(M_TIME, 0x100000)},
        {"market sorter entry of 60 bytes", MakeFrame(M_MARKET_SORTER, 60)},
        {"symbol data shorter than its fixed part", MakeFrame(M_SYMBOL_DATA, 400)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asio::io_context io;
        Reader r(io);
        Bytes wire = MakeFrame(M_LEVEL1, 72, 1);
        // Of a long lie just the first 4,096 bytes are sent, as if the stream went on with other
        // records from there.
        Append(wire, c.bad.size() > 4096 ? Bytes(c.bad.begin(), c.bad.begin() + 4096) : c.bad);
        // The records behind the lie: a second of a real feed.
        for (int i = 0; i < 40; ++i)
            Append(wire, MakeFrame(M_LEVEL1, 72, static_cast<uint8_t>(i)));
        r.Feed(wire.data(), wire.size());
        // The record in front of the lie can't be told from one cut short on its way: it is not delivered.
        EXPECT_EQ(r.types, std::vector<int32_t>{});
        EXPECT_EQ(r.errors, std::vector<std::string>{"Bad message size received"});
        // One line for the quote in front, whose successor is no frame, and one for the lie
        // itself.
        ASSERT_EQ(r.logs.size(), 2u);
        // rfind with position 0 can match at the start alone, so this compares the beginning of
        // the line and leaves its ending open.
        EXPECT_EQ(r.logs[0].rfind("Socket : a frame of type 104 claiming 72 bytes is not followed by a frame", 0), 0u)
            << r.logs[0];
        // The type is put together from the two low bytes of its little-endian word at 8, enough
        // for the codes used here.
        EXPECT_EQ(r.logs[1].rfind("Socket : a frame of type " + std::to_string(c.bad[8] | c.bad[9] << 8) + " claims ", 0),
                  0u)
            << r.logs[1];
        // The claimed megabyte must be refused before room is made for it.
        EXPECT_EQ(r.ReceiveBufferSize(), CWebSocket::kInitialReceiveSize) << "nothing grew for the lie";
    }
}

TEST(FrameBounds, AFrameOfAnUnknownTypeIsSteppedOverWithOneLineForItsType)
{
    asio::io_context io;
    Reader r(io);
    Bytes wire = MakeFrame(M_LEVEL1, 72, 1);
    // Type 999 comes twice with different lengths but is logged once, with the size of the first.
    // Type 109 gets a line of its own, so what was already reported is kept by type and not once
    // for the whole stream.
    Append(wire, MakeFrame(999, 40));
    Append(wire, MakeFrame(M_LEVEL1, 72, 2));
    // Exactly the longest an unknown frame may be: the limit itself is still accepted.
    Append(wire, MakeFrame(999, kLengthenedRecordLimit));
    Append(wire, MakeFrame(109, 36));
    Append(wire, MakeFrame(M_TRADE, 72, 3));
    r.Feed(wire.data(), wire.size());
    EXPECT_TRUE(r.errors.empty());
    EXPECT_EQ(r.types, (std::vector<int32_t>{M_LEVEL1, M_LEVEL1, M_TRADE}));
    EXPECT_EQ(r.logs, (std::vector<std::string>{
                          "Socket : skipped a frame of type 999 (40 bytes), a type this program does not read",
                          "Socket : skipped a frame of type 109 (36 bytes), a type this program does not read"}));

    // Longer than any record: the stream is out of step, as for a known type.
    Reader lie(io);
    // Four bytes past the limit, which turns the same unknown type from a skipped record into an
    // error.
    Bytes bad = MakeFrame(999, kLengthenedRecordLimit + 4);
    for (int i = 0; i < 20; ++i)
        Append(bad, MakeFrame(M_LEVEL1, 72, static_cast<uint8_t>(i)));
    lie.Feed(bad.data(), bad.size());
    EXPECT_TRUE(lie.types.empty());
    EXPECT_EQ(lie.errors, std::vector<std::string>{"Bad message size received"});
}

// A type word that is no type code of the wire (a price or a symbol's letters read out of step) is no head,
// whatever size its size word gives: the stream stops there, never skipping what follows as a record.
TEST(FrameBounds, ATypeWordOutsideTheWiresCodesStopsTheStream)
{
    // 99 and 1000 lie just outside the accepted codes, while the unknown 109 and 999 of the test
    // above are inside and are stepped over. The others are far off, one of them negative.
    for (int32_t type : {0, 7, 99, 1000, 1138088346, -104}) {
        SCOPED_TRACE(type);
        asio::io_context io;
        Reader r(io);
        Bytes wire = MakeFrame(M_LEVEL1, 72, 1);
        Append(wire, MakeFrame(M_LEVEL1, 72, 2));
        Append(wire, MakeFrame(type, 300));
        for (int i = 0; i < 10; ++i)
            Append(wire, MakeFrame(M_LEVEL1, 72, static_cast<uint8_t>(i)));
        r.Feed(wire.data(), wire.size());
        // The first quote is delivered because the second one's head follows it. The second is
        // followed by the bad type word and is held back, though it is sound itself.
        EXPECT_EQ(r.types, std::vector<int32_t>{M_LEVEL1}) << "only what a sound head follows";
        EXPECT_EQ(r.errors, std::vector<std::string>{"Bad message size received"});
        ASSERT_EQ(r.logs.size(), 2u);
        EXPECT_EQ(r.logs[1], "Socket : a frame of type " + std::to_string(type) +
                                 " claims 300 bytes, a type word of no record");
    }
}

CP_WIRE_OFFSET_CHECKS_BEGIN

// Real lists and snapshots of every type whose entries are looked at, as their senders build them.
struct SoundList { const char* name; Bytes frame; size_t badAt; uint8_t badByte; uint32_t badEntry; };

// One quote as its 60 bytes stand in a snapshot. A side passed as price 0 and size 0 is absent,
// which is how the one-sided levels below are made. The market is FEED_ARCA whatever block the
// entry goes into.
Bytes Level2Entry(const char* mmid, uint32_t reference, float bid, int32_t bidSize, float ask, int32_t askSize)
{
    CMsgLevel2 quote;
    quote.SetSymbol("IBM");
    quote.market = FEED_ARCA;
    quote.SetMMID(mmid);
    quote.reference = reference;
    quote.bidPrice = bid;
    quote.bidSize = bidSize;
    quote.askPrice = ask;
    quote.askSize = askSize;
    quote.size = sizeof(quote);
    quote.type = M_LEVEL2;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&quote);
    return Bytes(p, p + sizeof(quote));
}

// A snapshot of all four sections: a market-maker book, an order book, a combined book with a bid-only
// and an ask-only level, and a trade list. Its entries start at `entries`.
Bytes FullSnapshot()
{
    // Packing an empty record gives a valid fixed part followed by four section counts of 0. The
    // resize to kFixedPackedSize drops those 16 bytes, so that the blocks can append sections of
    // their own.
    CMsgSymbolData empty;
    empty.SetSymbol("IBM");
    Bytes frame(CMsgSymbolData::kEmptyPackedSize);
    int32_t written = 0;
    empty.Pack(reinterpret_cast<char*>(frame.data()), static_cast<int32_t>(frame.size()), &written);
    frame.resize(CMsgSymbolData::kFixedPackedSize);
    // Appends a whole section: a block count of 1, the feed, the entry count and the entries. Its
    // first entry starts 12 bytes in, which the offsets in SoundLists depend on. The order of the
    // calls decides which section each one becomes.
    auto block = [&](int32_t feed, std::vector<Bytes> entries) {
        PutWord(frame, frame.size(), 1);
        PutWord(frame, frame.size(), feed);
        PutWord(frame, frame.size(), static_cast<int32_t>(entries.size()));
        for (const Bytes& e : entries)
            Append(frame, e);
    };
    block(FEED_NASDAQ, {Level2Entry("GSCO", 0, 10.0f, 100, 10.2f, 200), Level2Entry("MSCO", 0, 9.9f, 300, 0, 0)});
    block(FEED_ARCA, {Level2Entry("ARCA", 71, 10.0f, 100, 0, 0), Level2Entry("ARCA", 72, 0, 0, 10.1f, 500)});
    block(FEED_ARCA, {Level2Entry("ARCA", 0, 10.0f, 100, 0, 0), Level2Entry("ARCA", 0, 0, 0, 10.1f, 500)});
    CMsgTrade trade;
    trade.SetSymbol("IBM");
    trade.price = 10.05f;
    trade.shares = 100;
    trade.size = sizeof(trade);
    trade.type = M_TRADE;
    block(FEED_ARCA, {Bytes(reinterpret_cast<const uint8_t*>(&trade), reinterpret_cast<const uint8_t*>(&trade) + 72)});
    // Set last, when the length is known: 472 + 3 * (12 + 2 * 60) + 12 + 72 = 952.
    PutWord(frame, 4, static_cast<int32_t>(frame.size()));
    return frame;
}

// Pairs each sound frame with one byte that spoils it: badAt is where the byte goes, badByte its
// new value and badEntry the offset of the entry in which the look must stop. These are offsets
// into the finished frame, so a change to a builder's entries or their order has to be carried
// over here.
std::vector<SoundList> SoundLists()
{
    std::vector<SoundList> lists;
    // The first combined-book level (section 3) with its bid size gone: neither side.
    const size_t combined = CMsgSymbolData::kFixedPackedSize + 2 * (12 + 2 * 60) + 12;
    // The level starts at 472 + 2 * 132 + 12 = 748. Its bid size of 100 fits in the lowest byte,
    // so clearing that one byte makes it 0, and this level has no ask to fall back on.
    lists.push_back({"symbol data, a combined level without a side", FullSnapshot(),
                     combined + offsetof(CMsgLevel2, bidSize), 0, static_cast<uint32_t>(combined)});
    // The second quote of the first book, at 472 + 12 + 60 = 544. Its size word is 4 bytes in, and
    // 61 there no longer matches the 60 bytes of a quote.
    const size_t quote = CMsgSymbolData::kFixedPackedSize + 12 + 60;
    lists.push_back(
        {"symbol data, a quote of another size", FullSnapshot(), quote + 4, 61, static_cast<uint32_t>(quote)});

    CMsgCommodityResponse commodities;
    commodities.AllocateItems(5);
    for (const char* item : {"ES|E-mini S&P", "NQ", "CC", "SB|Sugar #11", "\xabYM\xbb"})
        commodities.AddItem(item);
    // Serialize hands over an array that the caller must free and gives no length with it, so the
    // length is worked out again below from the head and five items of 16 bytes.
    std::unique_ptr<char[]> serialized(commodities.Serialize());
    Bytes commodityList(serialized.get(), serialized.get() + CMsgCommodityResponse::kHeadSize + 5 * 16);
    // Replaces the '|' of the fourth item, which starts at 76 + 48 = 124. The fifth item holds
    // letters above 127 and must still pass as text.
    lists.push_back(
        {"commodity list, a control character in an item", commodityList, 76 + 3 * 16 + 2, 0x07, 76 + 3 * 16});

    Bytes chain(sizeof(CMsgOptionResponseHead), 0);
    // Written ahead of the items: the head plus three of 16 bytes, so the number of options in the
    // loop below must stay 3.
    PutWord(chain, 4, static_cast<int32_t>(chain.size() + 3 * 16));
    PutWord(chain, 8, M_OPTION_RESPONSE);
    PutWord(chain, offsetof(CMsgOptionResponseHead, itemsCarried), 3);
    PutWord(chain, offsetof(CMsgOptionResponseHead, itemsToRead), 3);
    PutWord(chain, offsetof(CMsgOptionResponseHead, itemSize), 16);
    for (const char* option : {"MSFT C0119 25", "MSFT P0119 25", "MSFT C0119 27.5"}) {
        // Zero-filled to the full 16 bytes, so each option text has its terminator; the longest
        // here takes 15.
        Bytes item(16, 0);
        std::memcpy(item.data(), option, std::strlen(option));
        Append(chain, item);
    }
    lists.push_back({"option chain, a control character in an item", chain, 68 + 16 + 3, 0x1B, 68 + 16});

    CMsgCustomOrder custom("VWAP");
    custom.SetSymbol("IBM");
    for (Dispersion d : {Dispersion{34200, 36000, 25.0}, Dispersion{36000, 43200, 0.0}, Dispersion{43200, 57600, 75.0}})
        custom.dispersions.Add(d);
    Bytes customOrder(static_cast<size_t>(custom.GetPackedSize()));
    int32_t packed = 0;
    custom.Pack(reinterpret_cast<char*>(customOrder.data()), static_cast<int32_t>(customOrder.size()), &packed);
    // The entries start at 376, behind the count, so the second is at 392 and its percentage fills
    // the last 8 of its 16 bytes. Byte 15 is the top byte of that double: 0x7F there turns 0.0
    // into a number of some 300 digits.
    lists.push_back({"custom order, a percentage past 100", customOrder, 376 + 16 + 15, 0x7F, 376 + 16});

    // The third entry, at 192 + 2 * 88 = 368, is spoiled 60 bytes in, so two sound entries have to
    // be passed first.
    lists.push_back(
        {"trader list, a control character in a name", TraderList(4), 192 + 2 * 88 + 60, 0x01, 192 + 2 * 88});
    // The sixth bar, at 320 + 5 * 40 = 520. Byte 11 is the top byte of the float at 8, and 0x7F
    // there makes it at least 1.7e38 or no number at all, whatever its other bytes are.
    lists.push_back({"chart bars, a price of another world", ChartHistory(8), 320 + 5 * 40 + 11, 0x7F, 320 + 5 * 40});

    Bytes history = MakeFrame(M_TIME_SALES_HISTORY, kChartReplyHeadSize);
    std::fill(history.begin() + kMessageHeaderSize, history.end(), 0);
    PutWord(history, offsetof(CMsgChartReply, count), 40);
    // 40 records of one repeated letter, compressed as a history's body is. The deflated length
    // isn't known beforehand, so the size word is set after this.
    Append(history, Deflate(Bytes(40 * sizeof(TOS_QUOTE_RECORD), 'Q')));
    PutWord(history, 4, static_cast<int32_t>(history.size()));
    // Clears the first byte of the zlib stream. Its low four bits name the method and must be 8
    // for deflate, so the body fails at its very start, 320.
    lists.push_back({"history, a body that is no zlib stream", history, 320, 0x00, 320});
    return lists;
}

CP_WIRE_OFFSET_CHECKS_END

// Every sound list passes the look at its entries, in one look or read by read as its bytes come; a list
// with one entry that can't be its record fails there, however it was read.
TEST(FrameBounds, TheEntriesOfEveryListAreLookedAtAsTheyArrive)
{
    std::vector<int32_t> seen;
    for (const SoundList& c : SoundLists()) {
        SCOPED_TRACE(c.name);
        int32_t type;
        std::memcpy(&type, c.frame.data() + 8, 4);
        seen.push_back(type);
        ASSERT_NE(FindFrameBound(type)->entryCheck, nullptr);
        Bytes bad = c.frame;
        ASSERT_LT(c.badAt, bad.size());
        bad[c.badAt] = c.badByte;
        // One byte at a time, steps that fall across the words, steps of one quote, and the whole
        // frame at once.
        for (uint32_t step : {1u, 7u, 60u, 0x100000u}) {
            SCOPED_TRACE(step);
            // A walk remembers how far its frame has been checked from one call to the next, so
            // the sound and the spoiled frame each need their own, begun anew for every step.
            FRAME_WALK sound;
            FRAME_WALK broken;
            bool brokenSound = true;
            // Runs one step past the frame's end and clamps `held`, so the last look has the whole
            // frame whatever the step. With a step of 0x100000 there are two looks, at 12 bytes
            // and at the full length.
            for (uint32_t held = 12; held < c.frame.size() + step; held += step) {
                const uint32_t h = std::min<uint32_t>(held, static_cast<uint32_t>(c.frame.size()));
                ASSERT_TRUE(FrameEntriesSound(c.frame.data(), h, sound)) << "at " << sound.at;
                // Once the spoiled frame has failed it is not looked at again, so `at` keeps
                // pointing to the entry that failed.
                if (brokenSound)
                    brokenSound = FrameEntriesSound(bad.data(), h, broken);
            }
            EXPECT_FALSE(brokenSound);
            EXPECT_EQ(broken.at, c.badEntry);
        }
        // The whole frame reaches the reader's owner.
        asio::io_context io;
        Reader r(io);
        Bytes wire = c.frame;
        // The quote behind the list shows that the reader ended the list at the right byte and is
        // still in step.
        Append(wire, MakeFrame(M_LEVEL1, 72, 1));
        r.Feed(wire.data(), wire.size());
        EXPECT_EQ(r.errors, std::vector<std::string>{});
        EXPECT_EQ(r.types, (std::vector<int32_t>{type, M_LEVEL1}));
    }
    // Every type whose entries are looked at has a sound list here.
    for (size_t i = 0; i < kFrameBoundCount; ++i) {
        const FRAME_BOUND& row = kFrameBounds[i];
        if (!row.entryCheck)
            continue;
        // Compares the check functions and not the types, as several types may share one check: a
        // single list then covers them all. A new check without a list in SoundLists fails here.
        const bool sameCheck = std::any_of(seen.begin(), seen.end(), [&](int32_t t) {
            return FindFrameBound(t)->entryCheck == row.entryCheck;
        });
        EXPECT_TRUE(sameCheck) << row.type;
    }
}

// Texts as records carry them: characters of the Western code page up to a zero inside the field (what
// lies behind the zero means nothing), or filling the field when the sender left its zero out.
TEST(FrameBounds, AFieldTextIsItsCharactersUpToItsZeroOrItsLength)
{
    using K = FieldTextKind;
    // Fields with zeros inside are built with an explicit length, as a plain literal would end at
    // its first zero and lose what lies behind it.
    struct Case { const char* name; std::string field; K kind; };
    const Case cases[] = {
        {"empty", std::string(8, '\0'), K::Ended},
        {"a name with Latin-1 letters", std::string("D\xe9sk \xbb", 6) + std::string(2, '\0'), K::Ended},
        {"blanks and punctuation", std::string("A B|&.$", 7) + std::string(1, '\0'), K::Ended},
        {"a tab, which texts keep", std::string("A\tB", 3) + std::string(5, '\0'), K::Ended},
        {"bytes behind the zero", std::string("ESZ6\0\x01\x02\x03", 8), K::Ended},
        {"a word behind an empty text", std::string("\0\0\0\0\x94\x01\0\0", 8), K::Ended},
        {"full, without its zero", "ABCDEFGH", K::Full},
        {"full of Latin-1 letters", "\xe9\xe8\xbb\xff\xa0" "ABC", K::Full},
        {"a control character", std::string("AB\x01", 3) + std::string(5, '\0'), K::NotText},
        {"a control character in a full field", "ABCDEFG\x1b", K::NotText},
        {"delete", std::string("A\x7f", 2) + std::string(6, '\0'), K::NotText},
    };
    for (const Case& c : cases) {
        // Guards the table itself: a row padded to another length would test a different field
        // than its name says.
        ASSERT_EQ(c.field.size(), 8u) << c.name;
        // Read as unsigned bytes, since where char is signed the Latin-1 letters would be negative
        // and look like control characters.
        const auto* field = reinterpret_cast<const uint8_t*>(c.field.data());
        EXPECT_EQ(ReadFieldTextKind(field, c.field.size()), c.kind) << c.name;
        // The yes-or-no form accepts both a terminated and a full field and refuses just what is
        // no text.
        EXPECT_EQ(IsFieldText(field, c.field.size()), c.kind != K::NotText) << c.name;
    }
}

// The counterpart to the lies above: frames whose claims are true, fed in one piece, must all pass
// the same limits.
TEST(FrameBounds, TruthfulCountedFramesArriveWhole)
{
    CMsgSymbolData record;
    record.SetSymbol("IBM");
    CMsgLevel2 quote;
    quote.SetSymbol("IBM");
    quote.market = FEED_NASDAQ;
    quote.SetMMID("GSCO");
    quote.bidPrice = 10.0f;
    quote.bidSize = 100;
    quote.size = sizeof(quote);
    quote.type = M_LEVEL2;
    // Puts the quote into the record's book, so the packed snapshot carries an entry and not just
    // empty sections.
    ASSERT_TRUE(record.Update(&quote));
    std::vector<char> packed(static_cast<size_t>(record.GetDataSize()));
    int32_t written = 0;
    ASSERT_TRUE(record.Pack(packed.data(), static_cast<int32_t>(packed.size()), &written));
    // Makes sure the entry really was packed, as an empty snapshot would pass below without trying
    // the counts.
    ASSERT_GT(written, CMsgSymbolData::kEmptyPackedSize);
    Bytes symbol(packed.begin(), packed.end());
    Bytes story = MakeFrame(M_NEWS_STORY, 72 + 6);
    // Copies the first five characters, "<p>A<", to 72 through 76. The zero at 77 is then the last
    // of the frame's 78 bytes, so the text ends exactly where the size word says.
    std::memcpy(story.data() + 72, "<p>A</p>", 5);
    story[77] = 0;
    Bytes list = TraderList(2);
    asio::io_context io;
    Reader r(io);
    Bytes wire;
    for (const Bytes* f : {&symbol, &story, &list})
        Append(wire, *f);
    Append(wire, MakeFrame(M_LEVEL1, 72, 1));
    r.Feed(wire.data(), wire.size());
    // The message is evaluated only when the check fails, and there is a first error to show then.
    EXPECT_TRUE(r.errors.empty()) << r.errors.front();
    EXPECT_EQ(r.types, (std::vector<int32_t>{M_SYMBOL_DATA, M_NEWS_STORY, M_RECORD_LIST, M_LEVEL1}));
}

}  // namespace
