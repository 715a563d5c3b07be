// The supervisor's trader table and risk records, and the linking worker against the loopback server.

#include "LoopbackSession.h"

namespace sessiontest {
namespace {

// Builds a Record List frame by hand, gives it to the client as if the order connection had
// delivered it, and reads the trader table back through the client's getters; a risk message takes
// the same direct path. The second test logs in to the loopback server and counts the link
// messages that the worker sends there. The table test needs no login because it calls
// OnServerMessage itself, while the linking test has to be logged in before it starts the worker.
struct Trader {
    const char* group;
    const char* first;
    const char* second;
    int32_t id;
};

// A Record List message (type 231) with the traders as its entries.
std::vector<uint8_t> RecordList(const std::vector<Trader>& traders)
{
    std::vector<uint8_t> frame(kRecordListHeadSize + traders.size() * sizeof(LIST_ENTRY_RECORD));
    CMsgRecordList head;
    head.count = static_cast<int32_t>(traders.size());
    head.size = static_cast<int32_t>(frame.size());
    // Only kRecordListHeadSize bytes of the head are copied, so the entries begin right at that
    // offset.
    std::memcpy(frame.data(), &head, kRecordListHeadSize);
    for (size_t i = 0; i < traders.size(); ++i) {
        LIST_ENTRY_RECORD e;
        e.Clear();
        SetField(e.shortText, traders[i].group);
        SetField(e.text4, traders[i].first);
        SetField(e.text24, traders[i].second);
        e.word44 = traders[i].id;
        std::memcpy(frame.data() + kRecordListHeadSize + i * sizeof(e), &e, sizeof(e));
    }
    return frame;
}

class TraderTableTest : public LoopbackSession {};

TEST_F(TraderTableTest, GroupsIdsTextsAndLimitsOfTheTraderTable)
{
    // Trader 11 comes twice with different texts and 12 has an empty group, so the groups must
    // drop the blank and the repeat, and the ids must hold 11 once.
    const std::vector<uint8_t> list = RecordList({{"A", "Ann", "a1", 11}, {"", "Bob", "b1", 12}, {"B", "Cy", "c1", 13},
                                                  {"A", "Ann2", "a2", 11}});
    m_client->OnServerMessage(reinterpret_cast<const CMessage*>(list.data()), CONNECTION_ORDER);
    EXPECT_EQ(m_client->GetTraderGroups(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(m_client->GetTraderMap(), (std::vector<int32_t>{11, 12, 13}));
    std::string first = "-", group = "-", second = "-";
    m_client->GetTraderInfo(11, first, group, second);
    EXPECT_EQ(first + "|" + group + "|" + second, "Ann2|A|a2") << "the last matching entry wins";
    // Reset so that the unchanged "-" shows that an unknown id leaves the output alone.
    first = "-";
    m_client->GetTraderInfo(99, first, group, second);
    EXPECT_EQ(first, "-");

    m_client->SetTraderLimit(11, 2.5f);
    const std::vector<LIST_ENTRY_RECORD> table = m_client->GetAdminTraders();
    float limit = 0;
    // The limit lies in word48 as the bits of a float, so it is copied out and not converted.
    std::memcpy(&limit, &table[0].word48, sizeof(limit));
    EXPECT_FLOAT_EQ(limit, 2.5f);
    EXPECT_EQ(table[3].word48, 0) << "only the first entry of the trader";

    CMsgRisk risk;
    risk.userId = 12;
    risk.maxOrderSize = 500;
    m_client->OnServerMessage(&risk, CONNECTION_ORDER);
    CMsgRisk out;
    m_client->GetRiskTraderRecord(out, 12);
    EXPECT_EQ(out.maxOrderSize, 500);
    // out still holds 500 from trader 12, so the default value proves that the call overwrites it.
    m_client->GetRiskTraderRecord(out, 13);
    EXPECT_EQ(out.maxOrderSize, CMsgRisk().maxOrderSize) << "no record: the default one";
}

TEST_F(TraderTableTest, LinkingSendsOneMessagePerTraderUntilTheSessionDisconnects)
{
    ASSERT_TRUE(ConnectAndLogIn());
    m_client->StartTraderThread({21, 22, 23}, true);
    ASSERT_TRUE(WaitFor([&] { return m_server.ReceivedCount(CONNECTION_ORDER, M_LINK_TRADER) == 3; }));
    const std::vector<CMsgLinkTrader> sent = Sent<CMsgLinkTrader>(CONNECTION_ORDER, M_LINK_TRADER);
    EXPECT_EQ(sent[0].traderId, 21);
    EXPECT_EQ(sent[2].traderId, 23);
    EXPECT_EQ(sent[0].start, 1);
    EXPECT_EQ(sent[0].userId, 77) << "the login trader links";

    std::vector<int32_t> many(2000);
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = static_cast<int32_t>(100 + i);
    m_client->StartTraderThread(many, false);
    // The condition is never true, which makes this a pause of 50 ms for the worker to get going.
    WaitFor([] { return false; }, 50);
    m_client->Disconnect();   // stops and joins the worker
    const size_t after = m_server.ReceivedCount(CONNECTION_ORDER, M_LINK_TRADER);
    // All messages of both runs would make 2003; fewer means that the worker stopped inside its
    // list.
    EXPECT_LT(after, 3 + many.size());
}

}  // namespace
}  // namespace sessiontest
