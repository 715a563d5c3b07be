// Lists and records whose texts fill their fields without a zero, from the loopback server: a trader's
// name in the Risk Monitor's list, an option symbol, a commodity item, a headline's texts, a symbol. Each
// reaches the windows whole, read within its fields, and costs no connection: no failover, no relogin,
// the record behind it on the same connection arrives, and a list looked at entry by entry says so in
// one log line.

#include "LoopbackSession.h"

#include <cstring>
#include <functional>

#include "protocol/CMsgCommodityResponse.h"
#include "protocol/NewsRecords.h"
#include "protocol/OrderRecords.h"
#include "protocol/ScannerRecords.h"

using namespace sessiontest;

namespace {

using Bytes = CLoopbackServer::Bytes;

const std::string kName32 = "Alexandra Konstantinopoulou-Smit";
const std::string kSymbol16 = "BRK.A.WI.XNYS.PR";

void Fill(Bytes& frame, size_t at, const std::string& text)
{
    ASSERT_LE(at + text.size(), frame.size());
    std::memcpy(frame.data() + at, text.data(), text.size());
}

CP_WIRE_OFFSET_CHECKS_BEGIN

// Three traders; the second one's four texts fill their fields.
Bytes TraderList()
{
    CMsgRecordList head;
    head.type = M_RECORD_LIST;
    head.userId = 77;   // the supervisor logged in: his own list
    head.count = 3;
    head.size = static_cast<int32_t>(kRecordListHeadSize + 3 * sizeof(LIST_ENTRY_RECORD));
    Bytes f(static_cast<size_t>(head.size), 0);
    std::memcpy(f.data(), &head, sizeof(head));
    for (size_t i = 0; i < 3; ++i) {
        const size_t e = kRecordListHeadSize + i * sizeof(LIST_ENTRY_RECORD);
        const std::string id = std::to_string(601 + i);
        Fill(f, e + offsetof(LIST_ENTRY_RECORD, text4), "TR" + id);
        Fill(f, e + offsetof(LIST_ENTRY_RECORD, text52), "Trader " + id);
        const int32_t recordId = static_cast<int32_t>(601 + i);
        std::memcpy(f.data() + e + offsetof(LIST_ENTRY_RECORD, word44), &recordId, 4);
    }
    const size_t e = kRecordListHeadSize + sizeof(LIST_ENTRY_RECORD);
    Fill(f, e + offsetof(LIST_ENTRY_RECORD, shortText), "BR07");
    Fill(f, e + offsetof(LIST_ENTRY_RECORD, text4), "TRADERLOGIN000000602");
    Fill(f, e + offsetof(LIST_ENTRY_RECORD, text24), "ACCOUNT-000000000602");
    Fill(f, e + offsetof(LIST_ENTRY_RECORD, text52), kName32);
    return f;
}

// Three options of MSFT, the second a 16-character symbol.
Bytes OptionChain()
{
    Bytes f(sizeof(CMsgOptionResponseHead), 0);
    Fill(f, offsetof(CMessage, symbol), "MSFT");
    for (const char* option : {"MSFT C0119 125", "MSFT C0119 127.5", "MSFT P0119 130"}) {
        Bytes item(16, 0);
        std::memcpy(item.data(), option, std::strlen(option));
        f.insert(f.end(), item.begin(), item.end());
    }
    const int32_t words[] = {0, static_cast<int32_t>(f.size()), M_OPTION_RESPONSE};
    std::memcpy(f.data(), words, sizeof(words));
    const int32_t counts[] = {3, 3, 16};
    std::memcpy(f.data() + offsetof(CMsgOptionResponseHead, itemsCarried), counts, sizeof(counts));
    return f;
}

// The commodity roots, the first a full 16-character item.
Bytes CommodityList()
{
    CMsgCommodityResponse list;
    list.AllocateItems(3);
    for (const char* item : {"placeholder", "NQ", "CC"})
        list.AddItem(item);
    std::unique_ptr<char[]> bytes(list.Serialize());
    Bytes f(bytes.get(), bytes.get() + CMsgCommodityResponse::kHeadSize + 3 * CMsgCommodityResponse::kItemSize);
    Fill(f, CMsgCommodityResponse::kHeadSize, "ESZ6|Dec 26 E-mi");
    return f;
}

// A headline of the first source whose texts all fill their fields.
Bytes Headline()
{
    CMsgNewsHeadline h{};
    h.size = sizeof(h);
    h.type = M_NEWS_HEADLINE;
    h.source = 1;
    Bytes f = CLoopbackServer::Frame(h);
    Fill(f, offsetof(CMessage, symbol), kSymbol16);
    Fill(f, offsetof(CMsgNewsHeadline, dateTime), "12/15/2026 09:31:07 ");
    Fill(f, offsetof(CMsgNewsHeadline, storyId), std::string(40, 'S'));
    Fill(f, offsetof(CMsgNewsHeadline, headline), std::string(260, 'H'));
    Fill(f, offsetof(CMsgNewsHeadline, synopsis), std::string(260, 'Y'));
    return f;
}

CP_WIRE_OFFSET_CHECKS_END

// A market sorter's entry whose symbol fills its field.
Bytes SorterEntry()
{
    CMsgTopMover entry;
    entry.size = sizeof(entry);
    entry.type = M_SORTER_ENTRY;
    Bytes f = CLoopbackServer::Frame(entry);
    Fill(f, 12, kSymbol16);
    return f;
}

class FullTextListsTest : public LoopbackSession {
protected:
    size_t LogCount(const std::string& part) const
    {
        size_t n = 0;
        for (const std::string& l : m_folder.LogLines())
            n += l.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
};

TEST_F(FullTextListsTest, ATextWithoutItsZeroCostsNoConnection)
{
    struct Row {
        const char* name;
        int kind;
        Bytes frame;
        bool logged;   // a list whose entries are looked at as they arrive
    };
    const Row rows[] = {
        {"the Risk Monitor's trader list", CONNECTION_ORDER, TraderList(), true},
        {"an option chain", CONNECTION_DATA, OptionChain(), true},
        {"the commodity roots", CONNECTION_DATA, CommodityList(), true},
        {"a headline", CONNECTION_DATA, Headline(), false},
        {"a market sorter's entry", CONNECTION_DATA, SorterEntry(), false},
    };
    WINDOW_SETTINGS saved;
    saved.windowId = WT_LEVEL2;
    m_client->GetSettings()->layout.windows = {saved};
    ASSERT_TRUE(ConnectAndLogIn());
    auto* window = static_cast<CTestWindow*>(m_client->FindDialog(WT_LEVEL2));
    ASSERT_NE(window, nullptr);
    const size_t failovers = LogLinesStartingWith("Failover to Ostrelle").size();
    const size_t logins = Sent<CMsgRequest>(CONNECTION_ORDER, M_REQUEST).size();
    const std::string note = "a text that fills its field without its zero: read within its field";
    int32_t execution = 900;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int32_t type;
        std::memcpy(&type, row.frame.data() + 8, 4);
        const size_t got = window->Count(type);
        const size_t notes = LogCount(note);
        // The record behind it on the same connection: an execution, or a crossed market.
        Bytes wire = row.frame;
        Bytes behind;
        int32_t behindType;
        if (row.kind == CONNECTION_ORDER) {
            CMsgExecution fill;
            fill.size = sizeof(fill);
            fill.type = behindType = M_EXECUTION;
            fill.SetSymbol("IBM");
            fill.userId = 77;
            fill.executionId = ++execution;
            fill.quantity = 100;
            behind = CLoopbackServer::Frame(fill);
        } else {
            CMsgCrossed crossed;
            crossed.size = sizeof(crossed);
            crossed.type = behindType = M_CROSSED;
            crossed.SetSymbol("INTC");
            behind = CLoopbackServer::Frame(crossed);
        }
        const size_t behindGot = window->Count(behindType);
        wire.insert(wire.end(), behind.begin(), behind.end());
        m_server.SendToKind(row.kind, wire);
        ASSERT_TRUE(WaitFor([&] { return window->Count(behindType) > behindGot; })) << "the record behind it";
        EXPECT_EQ(window->Count(type), got + 1) << "delivered to the window";
        EXPECT_EQ(LogCount(note), notes + (row.logged ? 1 : 0));
        EXPECT_EQ(LogLinesStartingWith("Failover to Ostrelle").size(), failovers) << "no failover";
        EXPECT_FALSE(LogHas("socket error"));
        EXPECT_EQ(Sent<CMsgRequest>(CONNECTION_ORDER, M_REQUEST).size(), logins) << "no relogin";
        EXPECT_TRUE(m_client->IsLoggedIn());
    }
    // The Risk Monitor's list holds all three traders, the full name read within its field.
    const std::vector<LIST_ENTRY_RECORD> traders = m_client->GetAdminTraders();
    ASSERT_EQ(traders.size(), 3u);
    EXPECT_EQ(FieldText(traders[1].text52), kName32);
    EXPECT_EQ(FieldText(traders[1].text4), "TRADERLOGIN000000602");
    EXPECT_EQ(FieldText(traders[2].text52), "Trader 603");
}

}  // namespace
