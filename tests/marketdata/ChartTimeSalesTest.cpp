// The time-and-sales store: history replies, the window's filter, live lines, damaged replies.

#include "ChartFixture.h"

using namespace chartfixture;

namespace {

// Appends the raw bytes of a record, so the buffer ends up as records lying back to back with no
// separators.
void Put(std::vector<char>& out, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    out.insert(out.end(), p, p + size);
}

// Builds the uncompressed body of a history reply. T and Q each append one record and return the
// object, so calls chain in time order, and count follows along to fill the reply's header.
struct TosHistory {
    std::vector<char> plain;
    int32_t count = 0;

    // Appends one trade record; mark defaults to 0, meaning no bits set.
    TosHistory& T(int32_t time, float price, int32_t size, const char* exchange, uint8_t mark = 0)
    {
        TOS_TRADE_RECORD r{time, 'T', price, size, {}, mark};
        // The exchange field holds four bytes without room for a terminator of its own. A
        // three-letter code leaves the zero from the braces behind it, and a longer code is cut at
        // four.
        std::memcpy(r.exchange, exchange, std::min<size_t>(4, std::strlen(exchange)));
        Put(plain, &r, sizeof r);
        ++count;
        return *this;
    }
    TosHistory& Q(int32_t time, float bid, uint32_t bidSize, float ask, uint32_t askSize, const char* exchange,
               uint8_t mark = 0)
    {
        // The record stores ask before bid, while this helper takes bid first, so the pairs are
        // swapped here. Keep the two orders apart when adding a field.
        TOS_QUOTE_RECORD r{time, 'Q', ask, bid, askSize, bidSize, {}, mark};
        std::memcpy(r.exchange, exchange, std::min<size_t>(4, std::strlen(exchange)));
        Put(plain, &r, sizeof r);
        ++count;
        return *this;
    }
};

std::vector<char> Compress(const std::vector<char>& plain)
{
    // compressBound gives the worst-case length for the buffer. compress then overwrites size with
    // the length really written, and the resize below drops the unused tail.
    uLongf size = compressBound(plain.size());
    std::vector<char> out(size);
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(plain.data()), plain.size());
    out.resize(size);
    return out;
}

// A 506 reply for a symbol and day; payload as given (compressed unless raw).
std::vector<char> TosReply(const char* symbol, int64_t day, const std::vector<char>& payload, int32_t count,
                           const char* status = "")
{
    CMsgChartReply head;
    head.SetSymbol(symbol);
    head.type = M_TIME_SALES_HISTORY;
    // The header's start time is what ties the reply to a day; the cast narrows it to the 32-bit
    // field.
    head.fromTime = static_cast<int32_t>(day);
    head.count = count;
    // Copies at most one character less than the field holds, leaving its last byte as it was.
    std::strncpy(head.statusText, status, sizeof head.statusText - 1);
    std::vector<char> frame(sizeof head);
    std::memcpy(frame.data(), &head, sizeof head);
    frame.insert(frame.end(), payload.begin(), payload.end());
    const int32_t size = static_cast<int32_t>(frame.size());
    // The total length sits in bytes 4 to 7 of the frame. It can be written only after the payload
    // is appended, because it counts header and payload together.
    std::memcpy(frame.data() + 4, &size, 4);
    return frame;
}

// Reduces lines to their exchange codes, so one comparison checks both which lines passed the
// filter and their order.
std::vector<std::string> Exchanges(const CLabelList& lines)
{
    std::vector<std::string> out;
    for (const CLabelItem& l : lines)
        out.emplace_back(l.Exchange());
    return out;
}

}  // namespace

// Gives the tests two ways to see the same lines: Load returns what a history reply hands out as
// it arrives, Fill asks the store afterwards. Comparing the two shows what was stored but
// filtered.
class ChartTimeSalesTest : public ChartCacheTest {
protected:
    // Compresses the history, wraps it in a reply and feeds it to the cache. A day of 0 stands for
    // today at 9:00.
    CLabelList Load(const char* symbol, const TosHistory& h, bool exclusions = false, int64_t day = 0)
    {
        CLabelList out;
        std::vector<char> frame = TosReply(symbol, day ? day : Today(9, 0), Compress(h.plain), h.count);
        // The message is a view into frame, so frame has to stay alive and unchanged during the
        // call.
        cache->LoadTimeSalesReply(reinterpret_cast<const CMessage*>(frame.data()), out, exclusions, true, true);
        return out;
    }
    // Expects the day to be in the store and fails the test if it is not. Tests that look for a
    // missing day call FillTimeSales directly.
    CLabelList Fill(const char* symbol, bool exclusions, int64_t day = 0)
    {
        CLabelList out;
        EXPECT_TRUE(cache->FillTimeSales(Request(symbol, CHART_TICKS, day ? day : Today(9, 0), 0), out, exclusions,
                                         true, true));
        return out;
    }
};

TEST_F(ChartTimeSalesTest, HistoryIsStoredWholeAndHandedOutFiltered)
{
    TosHistory h;
    // One quote and three trades. The ADF trade is the one that Load must leave out, and the later
    // checks show it was stored all the same.
    h.Q(100, 10.0f, 1000, 10.1f, 500, "NAS", 0x50).T(101, 10.1f, 300, "NYS", 0x10).T(102, 10.05f, 200, "ADF")
        .T(103, 10.2f, 100, "NAS", 0x30);
    const CLabelList out = Load("MSFT", h);
    EXPECT_EQ(Exchanges(out), (std::vector<std::string>{"NAS", "NYS", "NAS"})) << "without exclusions";
    // Stops the test here on a wrong count, since the indexing below would run past the end.
    ASSERT_EQ(out.size(), 3u);
    const CLabelItem& quote = out[0];
    EXPECT_EQ(quote.kind, 4);
    // 1000 shares become 10 lots and 500 become 5, while the trade's 300 below stays in shares.
    EXPECT_EQ(quote.size, 10) << "bid size in round lots";
    EXPECT_EQ(quote.askSize, 5);
    EXPECT_FLOAT_EQ(quote.price, 10.0f);
    EXPECT_FLOAT_EQ(quote.askPrice, 10.1f);
    const CLabelItem& trade = out[1];
    EXPECT_EQ(trade.kind, 1);
    EXPECT_EQ(trade.size, 300);
    EXPECT_EQ(static_cast<uint8_t>(trade.mark), 0x10);
    EXPECT_FLOAT_EQ(trade.bid, 10.0f) << "the quote before it is in force";
    EXPECT_FLOAT_EQ(trade.ask, 10.1f);
    EXPECT_EQ(static_cast<uint8_t>(trade.quoteMark), 0x50);
    EXPECT_EQ(trade.askSize, 5) << "one line object serves the reply";

    EXPECT_EQ(Fill("MSFT", false).size(), 3u) << "all four stored; ADF not handed out";
    // With exclusions on, the host's list decides instead of the built-in rule: both NAS lines go,
    // and ADF, hidden before, comes out.
    host.excluded = {"NAS"};
    EXPECT_EQ(Exchanges(Fill("MSFT", true)), (std::vector<std::string>{"NYS", "ADF"}));

    // Three-character symbol: without exclusions the store drops "NAS" lines (quotes too).
    Load("IBM", h);
    // Of the four lines the NAS quote, the ADF trade and the NAS trade are dropped, which leaves
    // NYS.
    EXPECT_EQ(Exchanges(Fill("IBM", false)), std::vector<std::string>{"NYS"});
    // A dotted symbol is longer than three characters but follows the same rule as IBM: its NAS
    // line is dropped and AMX remains.
    TosHistory dotted;
    dotted.T(1, 1.0f, 1, "NAS").T(2, 1.0f, 1, "AMX");
    Load("BRK.A", dotted);
    EXPECT_EQ(Exchanges(Fill("BRK.A", false)), std::vector<std::string>{"AMX"});

    // Starts with one item in the list, so the size check below proves that a failed lookup
    // neither clears nor extends it.
    CLabelList untouched{CLabelItem{}};
    EXPECT_FALSE(cache->FillTimeSales(Request("MSFT", CHART_TICKS, At(2026, 6, 1, 9, 0), 0), untouched, false, true,
                                      true))
        << "a day never loaded";
    EXPECT_EQ(untouched.size(), 1u);
}

// Walks one day through a chain of live messages. Each expected mark depends on the quote sent
// before it, so the order of the Send calls matters.
TEST_F(ChartTimeSalesTest, LiveLinesClassifyAgainstThePreviousLine)
{
    CMsgTrade early = Trade("MSFT", 10.0f, 100, Today(10, 0), 1, "NAS");
    Send(early);   // no day loaded yet: nothing kept
    TosHistory h;
    h.Q(100, 10.0f, 1000, 10.1f, 500, "NAS");
    Load("MSFT", h);
    // The single line is the loaded quote; the trade sent before the load left no trace.
    EXPECT_EQ(Fill("MSFT", true).size(), 1u);
    // A live two-sided quote puts a bid and an ask in force for the trades after it.
    CMsgLevel1 inside;
    SetSymbolField(inside, "MSFT");
    inside.market = 1;
    inside.bidPrice = 10.0f;
    inside.bidSize = 1000;
    inside.askPrice = 10.1f;
    inside.askSize = 500;
    Send(inside);

    struct Row {
        float price;
        uint8_t mark;
    };
    // Against a bid of 10.0 and an ask of 10.1: 10.1 is at the ask (0x10), 10.2 above it (0x30),
    // 9.9 below the bid (0x20) and 10.05 between the two (0x40).
    for (const Row& row : {Row{10.1f, 0x10}, Row{10.2f, 0x30}, Row{9.9f, 0x20}, Row{10.05f, 0x40}}) {
        CMsgTrade t = Trade("MSFT", row.price, 100, Today(10, 0), 1, "NAS");
        Send(t);
        // Live lines are appended, so the one just sent is at the back.
        const CLabelItem line = Fill("MSFT", true).back();
        EXPECT_EQ(line.kind, 1);
        EXPECT_EQ(static_cast<uint8_t>(line.mark), row.mark) << row.price;
        EXPECT_FLOAT_EQ(line.bid, 10.0f) << "the quote in force carries on";
        EXPECT_FLOAT_EQ(line.ask, 10.1f);
        EXPECT_EQ(line.time, Today(10, 0)) << "stamped now";
    }

    // A lower bid alone: a bid-only line (not handed out) whose figures the next trade inherits.
    CMsgLevel1 q;
    SetSymbolField(q, "MSFT");
    q.market = 1;
    // Chosen to need rounding: 9.9549 becomes 9.95, and the trade at 9.95 further down then counts
    // as exactly at the bid.
    q.bidPrice = 9.9549f;
    q.bidSize = 300;
    Send(q);
    EXPECT_FLOAT_EQ(q.bidPrice, 9.95f) << "rounded in the record";
    // The loaded quote, the live two-sided quote and four trades make six. The bid-only line would
    // be the seventh if it were handed out.
    EXPECT_EQ(Fill("MSFT", true).size(), 6u) << "kinds 2 and 3 are never handed out";
    CMsgTrade after = Trade("MSFT", 9.95f, 100, Today(10, 0), 1, "NAS");
    Send(after);
    const CLabelItem line = Fill("MSFT", true).back();
    EXPECT_FLOAT_EQ(line.bid, 9.95f);
    EXPECT_EQ(line.ask, 0.0f) << "the absent side stays 0";
    // The trade takes over the mark of the bid-only line, set because 9.95 is below the earlier
    // bid of 10.0.
    EXPECT_EQ(static_cast<uint8_t>(line.quoteMark), 0x60);
    EXPECT_EQ(static_cast<uint8_t>(line.mark), 0) << "at the bid: no trade bits";

    // Both sides, the ask higher: a two-sided line (handed out as a quote), exchange by market.
    CMsgLevel1 both;
    SetSymbolField(both, "MSFT");
    both.market = 2;
    both.bidPrice = 9.95f;
    both.bidSize = 500;
    both.askPrice = 10.3f;
    both.askSize = 1000;
    Send(both);
    const CLabelItem quote = Fill("MSFT", true).back();
    EXPECT_EQ(quote.kind, 4);
    // Market 2 reads as NYS; the message itself carries no exchange text here.
    EXPECT_EQ(quote.Exchange(), "NYS");
    EXPECT_EQ(quote.size, 5);
    EXPECT_EQ(quote.askSize, 10);
    EXPECT_EQ(static_cast<uint8_t>(quote.mark), 0x60) << "an equal bid repeats the mark in force; no ask was";
}

TEST_F(ChartTimeSalesTest, ALineIsCompactAndAListDropsItsOldestPastTheLimit)
{
    // 32 bytes a line: a day of 5 M prints stays within 200 MB.
    static_assert(sizeof(CLabelItem) <= 32);
    CLabelItem line;
    EXPECT_EQ(line.Exchange(), "");
    // NYS comes round twice, so a code seen before must still read back correctly after others
    // were set in between.
    for (const char* code : {"NYS", "ADF", "NASDAQ-X", "NYS"}) {
        line.SetExchange(code);
        EXPECT_EQ(line.Exchange(), code);
    }
    line.SetExchange("AVERYLONGCODE");
    EXPECT_EQ(line.Exchange(), "AVERYLONGCO") << "cut to the table's length";
    line.SetExchange("");
    EXPECT_EQ(line.Exchange(), "");

    // A stored day keeps its newest lines; the log says so once.
    cache->SetTimeSalesLineLimit(5);
    TosHistory h;
    for (int i = 1; i <= 4; ++i)
        h.T(i, 10.0f + i, 100, "NYS");
    Load("MSFT", h);
    // Live prices run from 15 to 19, following 11 to 14 from the history, so a price tells which
    // line survived.
    for (int i = 5; i <= 9; ++i) {
        CMsgTrade t = Trade("MSFT", 10.0f + i, 100, Today(10, 0), 1, "NAS");
        Send(t);
    }
    const CLabelList stored = Fill("MSFT", false);
    ASSERT_EQ(stored.size(), 5u);
    EXPECT_FLOAT_EQ(stored.front().price, 15.0f) << "the oldest went first";
    EXPECT_FLOAT_EQ(stored.back().price, 19.0f);
    // Four lines have to go, yet the message must appear a single time.
    EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "Time and sales MSFT: more than 5 lines held, the oldest go"),
              1);
}

// The store keeps six days for a symbol. Loading a seventh pushes out June 1, the first one
// loaded, and June 2 to 7 must all still answer.
TEST_F(ChartTimeSalesTest, SeventhDayEvictsTheFirstStored)
{
    TosHistory h;
    h.T(1, 1.0f, 1, "NYS");
    for (int day = 1; day <= 7; ++day)
        Load("IBM", h, false, At(2026, 6, day, 9, 0));
    CLabelList out;
    EXPECT_FALSE(cache->FillTimeSales(Request("IBM", CHART_TICKS, At(2026, 6, 1, 9, 0), 0), out, false, true, true));
    for (int day = 2; day <= 7; ++day)
        EXPECT_TRUE(cache->FillTimeSales(Request("IBM", CHART_TICKS, At(2026, 6, day, 9, 0), 0), out, false, true, true))
            << day;
}

// Loads today and one other day, then breaks the feed. Today's stored lines would have a gap, so
// that lookup must fail and make the caller ask again; the other day is still found.
TEST_F(ChartTimeSalesTest, TodayIsAskedAgainAfterTheFeedStoppedAndEarlierDaysStay)
{
    TosHistory h;
    h.T(static_cast<int32_t>(Today(9, 30)), 10.0f, 100, "NYS");
    Load("IBM", h);
    Load("IBM", h, false, At(2026, 6, 9, 9, 0));
    cache->FeedStopped();
    cache->FeedResumed();
    CLabelList out;
    EXPECT_FALSE(cache->FillTimeSales(Request("IBM", CHART_TICKS, Today(9, 0), 0), out, false, true, true))
        << "today's lines miss the trades of the spell";
    EXPECT_TRUE(cache->FillTimeSales(Request("IBM", CHART_TICKS, At(2026, 6, 9, 9, 0), 0), out, false, true, true));
}

// Each row damages the reply in one way. Records read before the damage are kept, and reading must
// stop there without running past the buffer.
TEST_F(ChartTimeSalesTest, DamagedRepliesStopAtTheirEnd)
{
    TosHistory h;
    h.T(1, 1.0f, 1, "NYS").T(2, 2.0f, 2, "NYS");
    struct Row {
        const char* name;
        std::vector<char> payload;
        int32_t count;
        const char* status;
        // How many lines the reply hands out; a null logged below means the log must stay empty.
        size_t stored;
        const char* logged;
    };
    std::vector<char> unknown = h.plain;
    // Records are 18 bytes, so the second starts at 18, and its type letter follows the four-byte
    // time, at offset 22.
    unknown[18 + 4] = 'X';
    std::vector<char> cut = h.plain;
    // Leaves the first record whole and 10 of the second one's 18 bytes.
    cut.resize(18 + 10);
    const std::vector<Row> rows = {
        {"count beyond the records", Compress(h.plain), 1000, "", 2, nullptr},
        {"negative count", Compress(h.plain), -1, "", 0, nullptr},
        {"an unknown record type ends the reply", Compress(unknown), 2, "", 1, nullptr},
        {"a record cut short", Compress(cut), 2, "", 1, nullptr},
        {"status text", Compress(h.plain), 2, "No history", 0, nullptr},
        {"not a zlib stream", std::vector<char>(40, 'z'), 2, "", 0, "Error Uncompress - inflate -3"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new cache for each row keeps lines from an earlier row out of the result. The log is
        // cleared after it is built, so just the load is judged.
        cache = std::make_unique<ChartCache>(host);
        host.log.clear();
        CLabelList out;
        std::vector<char> frame = TosReply("IBM", Today(9, 0), row.payload, row.count, row.status);
        cache->LoadTimeSalesReply(reinterpret_cast<const CMessage*>(frame.data()), out, false, true, true);
        EXPECT_EQ(out.size(), row.stored);
        if (row.logged)
            EXPECT_EQ(host.log, std::vector<std::string>{row.logged});
        else
            EXPECT_TRUE(host.log.empty());
    }
    // The stream is reset between uses: a good reply after a bad one still loads.
    CLabelList out;
    // Runs on the cache left by the last row, the one whose payload is no zlib stream. That row
    // must stay last, or this check no longer follows a failed inflate.
    std::vector<char> good = TosReply("IBM", Today(9, 0), Compress(h.plain), 2);
    cache->LoadTimeSalesReply(reinterpret_cast<const CMessage*>(good.data()), out, false, true, true);
    EXPECT_EQ(out.size(), 2u);
}
