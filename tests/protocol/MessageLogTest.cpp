// The message log line of every type that has one, from one fixture record per type.

#include <gtest/gtest.h>

#include <memory>

#include "protocol/CMsgCustomOrder.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageLog.h"
#include "protocol/OrderRecords.h"

namespace {

// Works on any record with these members, so orders, executions, positions, cancels and rejects
// share it. The numbers all differ (77, 11, 12), so two ids swapped in a log line show up as a
// mismatch.
template <typename R>
void FillUser(R& m) {
    m.SetSymbol("MSFT");
    m.market = FEED_INET;
    m.userId = 77;
    m.serverId = 11;
    m.orderId = 12;
    SetField(m.waveId, "123456789B");
    SetField(m.basketId, "BSK1");
}

// Takes the base type, so order status, custom order and cancel/replace records are filled through
// it too. A value changed here changes the expected text of every case built on it.
void FillOrder(CMsgOrder& m) {
    FillUser(m);
    m.side = SIDE_BUY;
    m.quantity = 300;
    m.price = 25.1f;
    // A zero price prints as a bare 0, giving "Stop=0", while a nonzero one gets four decimals.
    m.stopPrice = 0;
    m.executed = 100;
    // Expected to print as the word DAY, not as a number.
    m.timeInForce = 99999;
    m.status = STATUS_MARKET;
    m.orderType = 104;
    m.locateId = 5;
    m.clientOrderId = 9;
    SetField(m.destination, "INET");
    SetField(m.reference, "R1");
    SetField(m.account, "ACC1");
}

// The shared_ptr is made from the concrete type and keeps that type's deleter, so holding the
// record as a CMessage still destroys the whole object.
struct LogCase {
    const char* name;
    std::shared_ptr<CMessage> record;
    bool verbose;
    // With nullptr the formatter must return false and leave the output string as it was.
    const char* line;  // nullptr: no line
};

// Each block builds its own record. Cases hold pointers, not copies, so a record changed after it
// was pushed would also change the case already in the list.
std::vector<LogCase> Cases() {
    std::vector<LogCase> cases;
    {
        auto m = std::make_shared<CMsgLogin>();
        m->userId = 77;
        SetField(m->userName, "trader1");
        SetField(m->version, "4.2.0");
        cases.push_back({"login", m, false, "<== Login: Name=trader1, UserID=77, Version=4.2.0, "});
    }
    {
        auto m = std::make_shared<CMsgSubscribe>();
        m->SetSymbol("MSFT");
        // The same record is pushed twice: without verbose it gives no line, with verbose it does.
        cases.push_back({"subscribe quiet", m, false, nullptr});
        cases.push_back({"subscribe", m, true, "<== Subscribe: 'MSFT', Type=Symbol, Subscribe=1, "});
    }
    {
        auto m = std::make_shared<CMsgSymbolData>("MSFT");
        // The record has no books or trades, and its size is shown in whole K, hence 0K.
        cases.push_back({"symbol data", m, true, "<== Symbol data: MSFT, size=0K"});
    }
    {
        auto m = std::make_shared<CMsgOrder>();
        FillOrder(*m);
        cases.push_back({"order", m, false,
                         "<== Order: BUY 300 MSFT @ 25.1000, INET on INET, Stop=0, Exec.= 100, Timeout=DAY, "
                         "Sts=Market, Type=Hunt market, SmID=11, OrdID=12, Ref=R1, WaveID=123456789B, BsktID=BSK1, "
                         "LocateID=5, UID=77, ClntID=9, Account=ACC1"});
    }
    {
        auto m = std::make_shared<CMsgOrder>();
        FillOrder(*m);
        m->side = 7;
        m->orderType = 5;
        m->price = 1234.5f;
        cases.push_back({"odd codes", m, false,
                         "<== Order: ??? 300 MSFT @ 1,234.5000, INET on INET, Stop=0, Exec.= 100, Timeout=DAY, "
                         "Sts=Market, Type=???, SmID=11, OrdID=12, Ref=R1, WaveID=123456789B, BsktID=BSK1, "
                         "LocateID=5, UID=77, ClntID=9, Account=ACC1"});
    }
    {
        // Typed prices the floats hold a hair off show as typed, as in every window.
        auto m = std::make_shared<CMsgOrder>();
        FillOrder(*m);
        // The nearest float to 4096.07 is about 4096.0698, and to 1234.56 about 1234.5601. Plain
        // four-decimal printing would show those digits, so the expected 4,096.0700 and 1,234.5600
        // need the formatter to round back to the typed price first.
        m->price = 4096.07f;
        m->stopPrice = 1234.56f;
        cases.push_back({"typed prices", m, false,
                         "<== Order: BUY 300 MSFT @ 4,096.0700, INET on INET, Stop=1,234.5600, Exec.= 100, "
                         "Timeout=DAY, Sts=Market, Type=Hunt market, SmID=11, OrdID=12, Ref=R1, WaveID=123456789B, "
                         "BsktID=BSK1, LocateID=5, UID=77, ClntID=9, Account=ACC1"});
    }
    {
        auto m = std::make_shared<CMsgOrderStatus>();
        FillOrder(*m);
        // Size and type are set by hand so that the record presents itself as an order status with
        // all its bytes, including the status text behind the order fields.
        m->size = sizeof(CMsgOrderStatus);
        m->type = M_ORDER_STATUS;
        SetField(m->statusText, "Pending");
        // This line leaves out Timeout, WaveID, BsktID and Account, although FillOrder has set
        // them.
        cases.push_back({"order status", m, false,
                         "<== OrderStatus: BUY 300 MSFT @ 25.1000, INET on INET, Stop=0, Exec.= 100, Sts=Market, "
                         "Rep.Status=Pending Type=Hunt market, SmID=11, OrdID=12, Ref=R1, LocateID=5, UID=77, ClntID=9"});
    }
    {
        auto m = std::make_shared<CMsgExecution>();
        FillUser(*m);
        // Executions word the side in the past tense: a short sale reads SHORTED here.
        m->side = SIDE_SHORT;
        m->quantity = 100;
        m->price = 10.5f;
        SetField(m->venue, "INET");
        m->left = 200;
        m->status = STATUS_DONE;
        SetField(m->reference, "R1");
        SetField(m->branchCode, "NYC");
        // Branch numbers are padded to four digits: 42 prints as 0042.
        m->branchNumber = 42;
        m->executionId = 1001;
        m->positionSize = -100;
        SetField(m->account, "ACC1");
        cases.push_back({"execution", m, false,
                         "<== Exec: SHORTED 100 of MSFT at 10.5000, INET on INET, Left=200, Status=Done, SmID=11, "
                         "OrdID=12, Ref=R1, Brn=NYC 0042, ExecID=1001, PosSize=-100, UID=77, Account=ACC1"});
        // A copy, because the execution case above shares m and would lose its line if the status
        // were cleared there. Status 0 suppresses the line even when verbose is set.
        auto quiet = std::make_shared<CMsgExecution>(*m);
        quiet->status = 0;
        cases.push_back({"execution status 0", quiet, true, nullptr});
    }
    {
        auto m = std::make_shared<CMsgCustomOrder>("VWAP");
        FillOrder(*m);
        m->priceOffset = 0.05f;
        m->discretionAmount = 0.1f;
        m->reserveShares = 200;
        // Points at the CMsgOrder part of the object but shares ownership with m, so the complete
        // CMsgCustomOrder is destroyed with the last case. The formatter has to find the derived
        // fields starting from this base pointer.
        std::shared_ptr<CMessage> base(m, static_cast<CMsgOrder*>(m.get()));
        // Offset, Discretion and Reserve come between Stop and Exec., and the account is not part
        // of the line.
        cases.push_back({"custom order", base, false,
                         "<== Custom Order: BUY 300 MSFT @ 25.1000, INET on INET, Stop=0, Offset=0.0500, "
                         "Discretion=0.1000, Reserve=200, Exec.= 100, Timeout=DAY, Sts=Market, Type=Hunt market, "
                         "SmID=11, OrdID=12, Ref=R1, WaveID=123456789B, BsktID=BSK1, LocateID=5, UID=77, ClntID=9"});
    }
    {
        auto m = std::make_shared<CMsgPosition>();
        FillUser(*m);
        m->shares = 500;
        m->price = 10.25f;
        m->amount = 5125.0;
        m->profit = -12.5;
        // Positions are logged only when verbose is set, like subscriptions.
        cases.push_back({"position quiet", m, false, nullptr});
        cases.push_back({"position", m, true,
                         "<== Pos: 500 of MSFT at 10.2500, Amt=5,125.0000, Prof=-12.5000, UID=77"});
    }
    {
        auto m = std::make_shared<CMsgCancel>();
        FillUser(*m);
        m->side = SIDE_SELL;
        m->quantity = 100;
        // As with the stop price, zero prints without decimals: "at 0". The status is not set
        // here, and its default prints as None.
        m->price = 0;
        SetField(m->reference, "R1");
        SetField(m->branchCode, "NYC");
        m->branchNumber = 7;
        m->cancelId = 3;
        SetField(m->account, "ACC1");
        cases.push_back({"cancel", m, false,
                         "<== Cancel: SELL 100 of MSFT at 0 on INET, Sts=None, SmID=11, OrderID=12, "
                         "WaveID=123456789B, BsktID=BSK1Ref=R1, Brn=NYC 0007, CncID=3, UserID=77, Account=ACC1"});
    }
    {
        auto m = std::make_shared<CMsgCancelReplace>();
        FillOrder(*m);
        // The embedded cancel identifies the order being replaced: 21 and 22 come out as OrigSmID
        // and OrigOrdID, while 11 and 12 from FillUser remain the ids of the new order.
        m->cancel.serverId = 21;
        m->cancel.orderId = 22;
        SetField(m->cancel.branchCode, "BOS");
        m->cancel.branchNumber = 12;
        cases.push_back({"cancel replace", m, false,
                         "<== Cancel/Replace: BUY 300 MSFT @ 25.1000, INET on INET, Stop=0, Timeout=DAY, Sts=Market, "
                         "Type=Hunt market, SmID=11, OrdID=12, OrigSmID=21, OrigOrdID=22, OrigBrn=BOS 0012, UID=77, "
                         "ClntID=9"});
    }
    {
        auto m = std::make_shared<CMsgReject>();
        FillUser(*m);
        m->kind = 9;
        m->side = SIDE_COVER;
        m->quantity = 100;
        m->price = 10.0f;
        SetField(m->reason, "No shares");
        SetField(m->reference, "R1");
        m->cancelId = 4;
        m->status = STATUS_REJECTED;
        m->clientOrderId = 9;
        cases.push_back({"reject", m, false,
                         "<== Reject ???: COVER 100 of MSFT at 10.0000 on INET, Rsn='No shares', SmID=11, OrdID=12, "
                         "Ref=R1, CncID=4, Sts=Rejected, UID=77, ClntID=9"});
    }
    {
        auto m = std::make_shared<CMsgRequest>();
        m->userId = 77;
        cases.push_back({"request", m, false, "<== Request: UserID=77"});
    }
    {
        auto m = std::make_shared<CMsgAccount>();
        m->userId = 77;
        // Account amounts have two decimals and no thousands separator, unlike order prices:
        // 100000.50. Amounts not set here print as 0.00, so the test relies on the record starting
        // out zeroed.
        m->buyingPower = 100000.5;
        m->sharesTraded = 1000;
        cases.push_back({"account", m, true,
                         "<== Accnt: Pwr=100000.50, OpEq=0.00, ClPrf=0.00, OpPrf=0.00, Traded=1000, OpShares=0, "
                         "UserID=77"});
    }
    {
        auto m = std::make_shared<CMsgPnlExposure>();
        m->size = sizeof(CMsgPnlExposure);
        m->type = M_PNL_EXPOSURE;
        m->openOrders = 2;
        m->netExposure = -1.5;
        cases.push_back({"pnl exposure", m, true,
                         "<== PnL Exposure: OpenOrders=2, Cancels=0, OptExp=0.00, ShortOptExp=0.00, LongExp=0.00, "
                         "ShortExp=0.00, NetExp=-1.50"});
    }
    {
        auto m = std::make_shared<CMsgRiskPnlExposure>();
        // Uses the minimum size constant instead of sizeof, so this also checks that a record of
        // just that size still yields the full line.
        m->size = kMinRiskPnlExposureSize;
        m->type = M_RISK_PNL_EXPOSURE;
        m->optionShares = 5;
        m->houseRequirement = 2.5f;
        m->houseRequirementType = -2;
        cases.push_back({"risk pnl exposure", m, true,
                         "<== Risk PnL Exposure: OptionShares=5, LongExposureMOC=0.00, ShortExposureMOC=0.00, "
                         "NetExposureMOC=0.00, MaxExpTime=0, HouseReq=2.50, OCCReq=0.00, HouseReqType=-2"});
    }
    {
        // ShortRule=1 and BalanceMul=1.00 in the expected line are defaults of a new record; the
        // other unset fields print as zero.
        auto m = std::make_shared<CMsgRisk>();
        m->userId = 77;
        m->maxOrderSize = 1000;
        cases.push_back({"risk", m, true,
                         "<== Risk: UserID=77, MaxOrdSize=1000, MaxPosSize=0, MaxGrossLoss=0.00, OpeningEquity=0.00, "
                         "MaxNetLoss=0.00, MaxOpenOrd=0, MaxPos=0, CanTrade=0, ShortRule=1, ShortMult=0.00, "
                         "Balance=0.00, BalanceMul=1.00"});
    }
    // These two types have no line at all, not even with verbose set.
    cases.push_back({"level 1", std::make_shared<CMsgLevel1>(), true, nullptr});
    cases.push_back({"text", std::make_shared<CMsgText>(), true, nullptr});
    return cases;
}

}  // namespace

// The string is preset so that a formatter that returns false but has already written to it is
// caught. The case name is added to each failure, since all cases share the same checks.
TEST(MessageLog, EveryTypeGivesItsLine) {
    for (const LogCase& c : Cases()) {
        std::string text = "untouched";
        // The sent direction is what puts "<==" in front of every expected line above.
        const bool made = FormatMessageLogLine(c.record.get(), kLogDirectionSent, text, c.verbose);
        if (c.line == nullptr) {
            EXPECT_FALSE(made) << c.name;
            EXPECT_EQ(text, "untouched") << c.name;
        } else {
            EXPECT_TRUE(made) << c.name;
            EXPECT_EQ(text, c.line) << c.name;
        }
    }
}

TEST(MessageLog, DirectionArrows) {
    const char* expected[] = {"-->", "<--", "==>", "<==", ">>>", "<<<", "???"};
    for (int32_t d = 0; d <= 6; ++d) EXPECT_STREQ(GetDirectionArrow(d), expected[d]);
    EXPECT_STREQ(GetDirectionArrow(-1), "???");
}

TEST(MessageLog, ReceivedRecordsAreReadWithinTheirBytes) {
    // A received order whose texts fill their fields without a terminating zero and whose size word is
    // too short for the fields the line reads.
    CMsgOrder m;
    FillOrder(m);
    // Overwrites the terminating zero as well, so the reader must stop at the end of the field.
    // Running on would pull in the bytes of the next member.
    std::memset(m.account, 'A', sizeof(m.account));
    std::memset(m.destination, 'D', sizeof(m.destination));
    std::string text;
    ASSERT_TRUE(FormatMessageLogLine(&m, kLogDirectionReceived, text));
    // rfind with position 0 matches only at the start, so this is a prefix check.
    EXPECT_EQ(text.rfind("==> Order: BUY 300 MSFT @ 25.1000, DDDDDDDDDDDDDDDD on INET", 0), 0u) << text;
    // "Account=" is 8 characters and the full field 16, together the last 24 of the line.
    EXPECT_EQ(text.substr(text.size() - 24), "Account=AAAAAAAAAAAAAAAA");
    // The object itself is still complete; only its size word shrinks. The formatter must go by
    // that word, refuse the line and leave the text alone.
    m.size = 200;
    text = "untouched";
    EXPECT_FALSE(FormatMessageLogLine(&m, kLogDirectionReceived, text));
    EXPECT_EQ(text, "untouched");
}
