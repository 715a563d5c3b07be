// Header, user part and record constructors and copies. Sizes and offsets are checked at compile time
// in the record headers; these tests cover what the code does with the fields.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/core/CClock.h"
#include "protocol/CMsgCommodityResponse.h"
#include "protocol/DataRecords.h"
#include "protocol/OrderRecords.h"
#include "protocol/ScannerRecords.h"
#include "protocol/ServiceRecords.h"

namespace {

// Holds the clock still for tests that compare time fields, since the record constructors read it.
// The value ends in 123 milliseconds so that seconds and milliseconds can be told apart. TearDown
// also runs after a failed ASSERT, so the pinned time does not leak into later tests.
class PinnedClock : public ::testing::Test {
protected:
    void SetUp() override { CClock::Pin(1700000000123LL); }
    void TearDown() override { CClock::Unpin(); }
};

bool AllBytes(const void* p, std::size_t n, unsigned char value) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i)
        if (b[i] != value) return false;
    return true;
}

}  // namespace

TEST(WireText, TrimBlanks) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Only spaces at the two ends go; inner spaces and tabs stay. The text is changed in place, so
    // each sample is first copied into a writable buffer, which must hold the longest one and its
    // terminating zero.
    const Case cases[] = {{"  ab c  ", "ab c"}, {"\tab\t", "\tab\t"}, {"", ""}, {"    ", ""}, {"x", "x"}, {" x", "x"}};
    for (const Case& c : cases) {
        char text[16];
        std::strcpy(text, c.in);
        TrimBlanks(text);
        EXPECT_STREQ(text, c.out) << '"' << c.in << '"';
    }
}

TEST(WireText, SettersCutAtTheFieldAndNormaliseSymbols) {
    CMessage m;
    m.SetSymbol(" msft ");
    EXPECT_STREQ(m.symbol, "MSFT");
    // Twenty letters go in and fifteen stay, leaving room for the terminating zero. The same holds
    // for the MMID below, cut from ten letters to seven.
    m.SetSymbol("abcdefghijklmnopqrst");
    EXPECT_STREQ(m.symbol, "ABCDEFGHIJKLMNO");
    CMsgLevel2 e;
    e.SetMMID("nsdq");
    EXPECT_STREQ(e.mmid, "NSDQ");
    e.SetMMID("abcdefghij");
    EXPECT_STREQ(e.mmid, "ABCDEFG");
    // A source without a terminating zero is never read past the field's capacity.
    const char unterminated[4] = {'A', 'B', 'C', 'D'};
    char field[3];
    // With a capacity of 3, two characters are copied and the third byte becomes the terminating
    // zero.
    CopyText(field, sizeof(field), unterminated);
    EXPECT_STREQ(field, "AB");
}

TEST(WireRecords, UserPartDefaultsAndCopy) {
    CUserMessage fresh;
    EXPECT_STREQ(fresh.basketId, "_NAB_");
    EXPECT_STREQ(fresh.waveId, "000000000-00000000");
    EXPECT_EQ(fresh.userId, 0);
    EXPECT_STREQ(fresh.userText1, "");
    EXPECT_STREQ(fresh.userText5, "");
    EXPECT_EQ(fresh.size, 0);

    CUserMessage source;
    source.size = 300;
    source.type = 202;
    source.reserved = 5;
    source.userId = 7;
    source.serverWord2 = 9;
    SetField(source.waveId, "123456789012345678");  // 18 characters: all of them travel
    SetField(source.userText2, "  padded text  ");
    // Filling the whole field leaves no zero to stop at. The copy must end at the field's own
    // length and put a zero in the last place, which costs one Z.
    std::memset(source.userText3, 'Z', sizeof(source.userText3));  // no terminating zero
    CUserMessage copy;
    copy.CopyFrom(source);
    // Size and type travel with the user part, so a record that copies through it has to set its
    // own header again if it differs from the source's.
    EXPECT_EQ(copy.size, 300);
    EXPECT_EQ(copy.type, 202);
    EXPECT_EQ(copy.reserved, 5);
    EXPECT_EQ(copy.userId, 7);
    EXPECT_EQ(copy.serverWord2, 9);
    EXPECT_STREQ(copy.waveId, "123456789012345678");
    EXPECT_STREQ(copy.userText2, "padded text");
    EXPECT_STREQ(copy.userText3, "ZZZZZZZZZZZZZZZ");
}

TEST_F(PinnedClock, ConstructorDefaults) {
    CMsgOrder order;
    EXPECT_EQ(order.size, 300);
    EXPECT_EQ(order.type, M_ORDER);
    EXPECT_EQ(order.time, 1700000000);
    EXPECT_STREQ(order.basketId, "_NAB_");
    // The check runs over 52 bytes from price onwards, past the field itself, so it relies on the
    // order of the fields in the record.
    EXPECT_TRUE(AllBytes(&order.price, 244 - 192, 0));
    EXPECT_TRUE(AllBytes(order.destination, 56, 0));

    CMsgTrade trade;
    EXPECT_EQ(trade.time, 1700000000);
    EXPECT_STREQ(trade.marketCenter, "");
    CMsgLevel1 level1;
    EXPECT_EQ(level1.word60, 1);
    CMsgLevel1 zero;
    // word60 is the one field after the first 12 bytes that does not start at zero. With it
    // cleared, the remaining 60 bytes up to the record's size of 72 can be checked in one go.
    zero.word60 = 0;
    EXPECT_TRUE(AllBytes(reinterpret_cast<const char*>(&zero) + 12, 60, 0));

    CMsgMarketSorter sorter;
    // The ages start with every bit set and not at zero, so they need a check apart from the
    // counts.
    EXPECT_TRUE(AllBytes(sorter.upAges, 48, 0xFF));
    EXPECT_TRUE(AllBytes(reinterpret_cast<const char*>(&sorter.upCount), 28, 0));

    CMsgRisk risk;
    EXPECT_EQ(risk.shortRule, 1);
    EXPECT_DOUBLE_EQ(risk.softMultiplier, 1.0);
    EXPECT_DOUBLE_EQ(risk.hardMultiplier, 1.0);
    EXPECT_FLOAT_EQ(risk.maxStockPrice, 1000.0f);
    EXPECT_EQ(risk.extendedHours, 1);

    CMsgLogin login;
    EXPECT_STREQ(login.version, "5.0");
    EXPECT_EQ(login.size, 588);

    CMsgCancel cancel;
    EXPECT_EQ(cancel.time, 1700000000);
    CMsgImbalanceDetailRec rec;
    EXPECT_EQ(rec.code, ' ');
    EXPECT_EQ(rec.currentTime, 1700000000);
    CMsgSorterRequest sorterRequest;
    EXPECT_EQ(sorterRequest.market, 52);
    EXPECT_EQ(sorterRequest.exchange, 2);
    CMsgPing ping;
    EXPECT_EQ(ping.market, FEED_CLNT);
    // The ping splits the pinned 1700000000123 into whole seconds and the remaining 123
    // milliseconds; the other records checked here keep only the seconds.
    EXPECT_EQ(ping.seconds, 1700000000);
    EXPECT_EQ(ping.milliseconds, 123);

    struct SizeType {
        int32_t size, type, expectedSize, expectedType;
    };
    // Each row builds temporary records and reads the size and type their constructors wrote. The
    // expected types are plain numbers, so that a changed constant shows up as a failure instead
    // of changing both sides.
    const SizeType records[] = {
        {CMsgSubscribe().size, CMsgSubscribe().type, 72, 101},
        {CMsgInfo().size, CMsgInfo().type, 248, 103},
        {CMsgLevel2().size, CMsgLevel2().type, 60, 105},
        {CMsgImbalance().size, CMsgImbalance().type, 200, 110},
        {CMsgImbalanceDetail().size, CMsgImbalanceDetail().type, 216, 136},
        {CMsgMarketFilter().size, CMsgMarketFilter().type, 536, 114},
        {CMsgCommodityRequest().size, CMsgCommodityRequest().type, 64, 128},
        {CMsgOptionRequest().size, CMsgOptionRequest().type, 56, 132},
        {CMsgChartRequest().size, CMsgChartRequest().type, 212, 501},
        {CMsgReject().size, CMsgReject().type, 348, 204},
        {CMsgExecution().size, CMsgExecution().type, 304, 205},
        {CMsgText().size, CMsgText().type, 700, 210},
        {CMsgOrderStatus().size, CMsgOrderStatus().type, 812, 222},
        {CMsgLinkTrader().size, CMsgLinkTrader().type, 200, 230},
        {CMsgPing().size, CMsgPing().type, 44, 402},
    };
    for (const SizeType& r : records) {
        EXPECT_EQ(r.size, r.expectedSize) << r.expectedType;
        EXPECT_EQ(r.type, r.expectedType);
    }
}

TEST(WireRecords, CancelReplaceCarriesTwoHeaders) {
    CMsgCancelReplace cr;
    EXPECT_EQ(cr.size, 596);
    EXPECT_EQ(cr.type, M_CANCEL_REPLACE);
    EXPECT_EQ(cr.cancel.size, 292);
    EXPECT_EQ(cr.cancel.type, M_CANCEL);
    cr.quantity = 100;
    cr.cancel.serverId = 33;
    // The copy constructor has to restore the outer size and type after copying the order part,
    // which by itself would leave an order's header. The inner cancel keeps its own header and
    // fields.
    CMsgCancelReplace copy(cr);
    EXPECT_EQ(copy.size, 596);
    EXPECT_EQ(copy.type, M_CANCEL_REPLACE);
    EXPECT_EQ(copy.quantity, 100);
    EXPECT_EQ(copy.cancel.serverId, 33);

    // The order copy on its own resets the header to an order's, until the owner sets its own.
    CMsgOrderStatus status;
    // The status record was built with size 812 and type 222. After this call its header describes
    // a 300-byte order, so whoever uses the order copy for a larger record must write the header
    // afterwards.
    status.CMsgOrder::CopyFrom(cr);
    EXPECT_EQ(status.size, 300);
    EXPECT_EQ(status.type, M_ORDER);
}

// Assignment takes only the first four bytes of text284, while venue and executionId come over in
// full.
TEST(WireRecords, ExecutionAssignmentCopiesFourBytesOfItsText) {
    CMsgExecution source;
    SetField(source.text284, "ABCDEFGH");
    SetField(source.venue, "  INET ");
    source.executionId = 5;
    CMsgExecution target;
    // Filled with z so that untouched bytes can be seen: ABCD replaces four of them and eleven
    // remain.
    SetField(target.text284, "zzzzzzzzzzzzzzz");
    target = source;
    // Built with an explicit length, so the comparison does not depend on where a terminating zero
    // stands.
    EXPECT_EQ(std::string(target.text284, 15), "ABCDzzzzzzzzzzz");
    EXPECT_STREQ(target.venue, "INET");
    EXPECT_EQ(target.executionId, 5);
}

TEST(WireRecords, ChartRequestCopyKeepsItsOwnTags) {
    CMsgChartRequest source;
    source.SetSymbol("msft");
    source.userId = 4;
    source.kind = 1;
    // Different from the 501 the constructor sets, so the check below proves that the type was
    // copied.
    source.type = 506;
    SetField(source.basketId, "OTHER");
    SetField(source.waveId, "W1");
    source.market = 9;
    CMsgChartRequest copy;
    copy = source;
    EXPECT_STREQ(copy.symbol, "MSFT");
    EXPECT_EQ(copy.type, 506);
    // What was asked for is copied, but basketId, waveId and market keep the values the copy was
    // constructed with.
    EXPECT_EQ(copy.userId, 4);
    EXPECT_EQ(copy.kind, 1);
    EXPECT_STREQ(copy.basketId, "_NAB_");
    EXPECT_STREQ(copy.waveId, "000000000-00000000");
    EXPECT_EQ(copy.market, 0);
}

TEST(WireRecords, CompactScannerForms) {
    CMsgImbalanceDetail full;
    full.SetSymbol("IBM");
    full.market = 2;
    // The fields get different values so that two of them swapped in the conversion would be
    // noticed.
    full.time = 1;
    full.imbalance = 2;
    full.volume = 3;
    full.pairedVolume = 4;
    full.estimatedPrice = 5.5f;
    full.currentTime = 6;
    full.currentImbalance = 7;
    CMsgImbalanceDetailRec rec;
    rec.FromImbalanceDetail(full);
    EXPECT_STREQ(rec.symbol, "IBM");
    EXPECT_EQ(rec.market, 2);
    EXPECT_EQ(rec.time, 1);
    EXPECT_EQ(rec.volume, 3);
    EXPECT_FLOAT_EQ(rec.estimatedPrice, 5.5f);
    EXPECT_EQ(rec.currentImbalance, 7);
    // The compact record keeps its own type; the type of the full record must not come along.
    EXPECT_EQ(rec.type, M_IMBALANCE_DETAIL_REC);
}

TEST(WireRecords, CommodityListSerialisesHeadAndFilledItems) {
    CMsgCommodityResponse empty;
    // The caller owns the buffer that Serialize returns, and the array form of unique_ptr frees
    // it.
    std::unique_ptr<char[]> bytes(empty.Serialize());
    int32_t sizeWord;
    // Read with memcpy because the buffer is plain bytes; the size word stands at offset 4. An
    // empty list is just its head of 76 bytes.
    std::memcpy(&sizeWord, bytes.get() + 4, 4);
    EXPECT_EQ(sizeWord, 76);

    CMsgCommodityResponse list;
    list.AllocateItems(2);
    // The size covers the allocated items before any is filled: two slots of 16 bytes after the
    // head make 108.
    EXPECT_EQ(list.size, 76 + 32);
    EXPECT_TRUE(list.AddItem("ESH5"));
    EXPECT_TRUE(list.AddItem("A_VERY_LONG_CONTRACT_NAME"));
    // Both slots are taken, so a third item is refused and the list does not grow.
    EXPECT_FALSE(list.AddItem("NQ"));
    bytes.reset(list.Serialize());
    EXPECT_STREQ(bytes.get() + 76, "ESH5");
    // The second item starts 16 bytes after the first, at 76 + 16 = 92, and its name is cut to 15
    // characters to leave room for the zero.
    EXPECT_STREQ(bytes.get() + 92, "A_VERY_LONG_CON");
    int32_t filled;
    std::memcpy(&filled, bytes.get() + 64, 4);
    EXPECT_EQ(filled, 2);
}

TEST(WireRecords, RecordListEntriesAreBoundedByTheSizeWord) {
    // A head of 192 bytes and two entries of 88, 368 in all. The alignment is needed because the
    // bytes are read through a record pointer.
    alignas(8) char frame[192 + 2 * 88] = {};
    auto* list = reinterpret_cast<CMsgRecordList*>(frame);
    list->size = sizeof(frame);
    list->count = 5;  // claims more than the frame holds
    // The lower of the two limits wins: count says 5, but (368 - 192) / 88 leaves room for 2, so
    // Entry(2) is null.
    EXPECT_EQ(list->UsableCount(), 2);
    EXPECT_NE(list->Entry(1), nullptr);
    EXPECT_EQ(list->Entry(2), nullptr);
    // The count limits too: there is room for two entries, yet none may be handed out.
    list->count = 0;
    EXPECT_EQ(list->Entry(0), nullptr);
    list->count = -3;
    // A negative count is treated as none, so a loop up to UsableCount does not run.
    EXPECT_EQ(list->UsableCount(), 0);
}

TEST(WireText, FieldToFieldCopiesStayInsideTheSource) {
    // Two adjacent 4-byte fields without terminating zeros: copying the first must not run into the second.
    struct {
        char first[4];
        char second[4];
    } source;
    std::memcpy(source.first, "abcd", 4);
    std::memcpy(source.second, "WXYZ", 4);
    CMessage m;
    // Reading on past the first field would give ABCDWXYZ; the second field is there to make that
    // visible.
    m.SetSymbol(source.first);
    EXPECT_STREQ(m.symbol, "ABCD");
    CMsgLevel2 e;
    e.SetMMID(source.first);
    EXPECT_STREQ(e.mmid, "ABCD");
    char wide[16];
    // The target has room for more than the source holds, so here the source's four bytes set the
    // limit.
    SetField(wide, source.first);
    EXPECT_STREQ(wide, "abcd");
}
