// Risk records: message updates, branch deltas and copies, clamps, filters and totals.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "protocol/OrderRecords.h"
#include "windows/risk/model/CRiskBook.h"
#include "windows/risk/model/RiskWire.h"

namespace {

// Records what the book asks the view to draw.
struct RowLog : IRiskRowSink {
    // One entry for each row draw the book asks for, in call order, so a test can check both how
    // often it drew and which group it passed.
    std::vector<int> groups;
    std::vector<uint32_t> deleted;
    std::vector<float> limits;
    int listed = 0;
    void UpdateGridItems(const RISK_RECORD&, const RISK_RECORD&, RISK_RECORD&, int group, bool) override
    {
        groups.push_back(group);
    }
    // Equity draws go into the same vector as a plain 1, which keeps their order relative to the
    // grid draws.
    void UpdateEquityRows(const RISK_RECORD&, const RISK_RECORD&, RISK_RECORD&, bool) override { groups.push_back(1); }
    void ShowTraderListItem(RISK_RECORD&, RISK_RECORD&) override { ++listed; }
    void DeleteTraderRow(uint32_t id) override { deleted.push_back(id); }
    void EnableFilterControls(bool) override {}
    void TraderLimitChanged(uint32_t, float equity) override { limits.push_back(equity); }
    void MarkDataChanged() override {}
};

// The defaults give a trader with status 2, the value whose text is "Enable", and no opening
// equity, so a test spells out just the arguments it depends on. The record's own field names say
// little; the parameter names tell what each slot carries.
LIST_ENTRY_RECORD Entry(int32_t id, const char* branch, const char* account = "ACC", int32_t status = 2,
                        float equity = 0)
{
    LIST_ENTRY_RECORD e;
    e.Clear();
    SetField(e.shortText, branch);
    SetField(e.text24, account);
    SetField(e.text4, "login");
    SetField(e.text52, "name");
    e.word44 = id;
    e.word84 = status;
    // The word carries the bit pattern of the float, so the bytes are copied. Assigning 1000 to an
    // integer word would store the number 1000, which read back as a float is close to 0 and not
    // 1000.
    std::memcpy(&e.word48, &equity, sizeof(equity));
    return e;
}

CMsgAccount Account(int32_t id, double power, int32_t shares, double closed = 0, double open = 0)
{
    CMsgAccount m;
    m.userId = id;
    m.buyingPower = power;
    m.sharesTraded = shares;
    m.closedProfit = closed;
    m.openProfit = open;
    return m;
}

CMsgRiskPnl RiskPnl(int32_t id, int32_t closed, int32_t maxExposure)
{
    CMsgRiskPnl m;
    // Clears the whole message first, so each figure not set below is 0 and cannot disturb a
    // test's sums. The cast to void* tells the compiler that overwriting a class object bytewise
    // is intended.
    std::memset(static_cast<void*>(&m), 0, sizeof(m));
    m.word32 = id;
    m.words36[RP_CLOSED_PNL] = closed;
    m.words36[RP_MAX_EXPOSURE] = maxExposure;
    m.words36[RP_SHARES] = 100;
    return m;
}

class RiskBookTest : public ::testing::Test {
protected:
    RowLog log;
    // Declared after the log, so it is destroyed before it: the pointer the book holds stays valid
    // for the book's whole life.
    CRiskBook book{&log};
    void SetUp() override
    {
        // With both flags off, trader messages move their branches and CalculateTotals adds up the
        // traders. The server totals test shows that in the other mode a trader's message leaves
        // its branch alone.
        book.serverSentTotals = book.serverTotals = false;  // a list without a total record
    }
};

}  // namespace

// A message carries absolute figures, so the branch must move by new minus old. Trader 1 goes from
// 100 to 300 and adds just 200 the second time; with trader 2's 50 the branch ends at 100 + 200 +
// 50 = 350. Adding whole messages would give 450.
TEST_F(RiskBookTest, AccountMessagesMoveTheBranchByTheirDifference)
{
    book.UpdateTraderListItem(Entry(1, "A", "ACC", 2, 1000));
    book.UpdateTraderListItem(Entry(2, "A", "ACC", 2, 500));
    EXPECT_FLOAT_EQ(book.FindBranch("A")->openingEquity, 1500);
    book.OnAccount(Account(1, 100, 10, 20, 5));
    book.OnAccount(Account(1, 300, 40, 50, -5));
    book.OnAccount(Account(2, 50, 5));
    const RISK_RECORD& a = *book.FindBranch("A");
    EXPECT_FLOAT_EQ(a.buyingPower, 350);
    EXPECT_EQ(a.shares, 45);
    // Closed plus open: trader 1 ends at 50 - 5 = 45 and trader 2 adds 0. Account equity is
    // opening equity plus this figure, 1500 + 45 for the branch and 1000 + 45 for trader 1.
    EXPECT_FLOAT_EQ(a.totalPnl, 45);
    EXPECT_FLOAT_EQ(a.accountEquity, 1545);
    EXPECT_FLOAT_EQ(book.FindTrader(1)->accountEquity, 1045);
    // One draw for each account message; the two list entries add nothing to this log.
    EXPECT_EQ(log.groups, (std::vector<int>{2, 2, 2}));
}

TEST_F(RiskBookTest, BranchFiguresAreClampedAndSilentRecordsStaySilent)
{
    book.UpdateTraderListItem(Entry(1, "A"));
    book.OnAccount(Account(1, 0, 0));
    // An old record with more than the branch holds: buying power and counts stop at 0.
    RISK_RECORD before = *book.FindTrader(1);
    // The difference applied to the branch is new minus old: 0 - 500 for buying power, 0 - 10 for
    // shares and 0 - 3 for option shares. The first two are stopped at 0, while the last goes
    // through as -3.
    before.buyingPower = 500;
    before.shares = 10;
    before.optionShares = 3;
    // A reference to the record in the book, whereas `before` is a copy and can be altered without
    // touching the trader.
    RISK_RECORD& trader = *book.FindTrader(1);
    book.UpdateBranchItem(before, trader, RISK_GROUP_ALL, true);
    EXPECT_EQ(book.FindBranch("A")->buyingPower, 0);
    EXPECT_EQ(book.FindBranch("A")->shares, 0);
    EXPECT_EQ(book.FindBranch("A")->optionShares, -3) << "option shares are not clamped";

    // Counted before the message, so the draws made for trader 1 do not enter the comparison.
    const size_t drawn = log.groups.size();
    // Id 77 has no list entry. Its record is still created and keeps the figures, but it stays out
    // of the rows, the branches and the computed totals, where its 900 would otherwise show up
    // below.
    book.OnAccount(Account(77, 900, 9));
    ASSERT_NE(book.FindTrader(77), nullptr);
    EXPECT_FLOAT_EQ(book.FindTrader(77)->buyingPower, 900);
    EXPECT_EQ(log.groups.size(), drawn) << "no row or branch for an id the list never named";
    book.CalculateTotals(true);
    EXPECT_EQ(book.totals.buyingPower, 0);
}

// The first risk message differs from the listed equity by 0.005, which counts as noise: no limit
// change is reported, yet the max loss in the same message is taken. The second moves the equity
// by 200, which is reported once and reaches the branch.
TEST_F(RiskBookTest, OpeningEquityNoiseIsIgnoredAndChangesReachTheSession)
{
    book.UpdateTraderListItem(Entry(1, "A", "ACC", 2, 1000));
    CMsgRisk risk;
    risk.userId = 1;
    risk.openingEquity = 1000.005;
    risk.maxGrossLoss = 300;
    book.OnRisk(risk);
    EXPECT_TRUE(log.limits.empty());
    EXPECT_FLOAT_EQ(book.FindTrader(1)->maxLoss, 300);
    risk.openingEquity = 1200;
    book.OnRisk(risk);
    EXPECT_EQ(log.limits, (std::vector<float>{1200}));
    EXPECT_FLOAT_EQ(book.FindBranch("A")->openingEquity, 1200);
}

// The comparison is strict: with a max loss of 1000, a total of exactly -1000 has not exceeded it
// and -1000.01 has. A max loss of 0 means no limit, so even -5000 passes.
TEST_F(RiskBookTest, ExceededNeedsALossAboveTheMaxLoss)
{
    RISK_RECORD r;
    r.maxLoss = 1000;
    struct Case {
        float total;
        bool exceeded;
    } cases[] = {{-1000.01f, true}, {-1000, false}, {-999.99f, false}, {500, false}};
    for (const Case& c : cases) {
        r.totalPnl = c.total;
        EXPECT_EQ(HasExceededMaxLoss(r), c.exceeded) << c.total;
    }
    r.maxLoss = 0;
    r.totalPnl = -5000;
    EXPECT_FALSE(HasExceededMaxLoss(r));

    // With "Exceeded Max Loss Only" a 234 that brings the trader back drops its row.
    book.view.exceededOnly = true;
    // The list entry has to come first, because messages for an id the list never named draw no
    // row.
    book.UpdateTraderListItem(Entry(5, "A"));
    CMsgRisk risk;
    risk.userId = 5;
    risk.maxGrossLoss = 1000;
    book.OnRisk(risk);
    // A loss of 1500 against the limit of 1000 puts the trader in the filtered view. The next
    // message brings the loss down to 200, and that step back under the limit is what asks the
    // view to delete the row, exactly once.
    book.OnRiskPnl(RiskPnl(5, -1500, 0));
    book.OnRiskPnl(RiskPnl(5, -200, 0));
    EXPECT_EQ(log.deleted, (std::vector<uint32_t>{5}));
}

TEST_F(RiskBookTest, ComputedTotalsRoundAndFollowTheFilters)
{
    book.UpdateTraderListItem(Entry(1, "A", "STP1"));
    book.UpdateTraderListItem(Entry(2, "B", "ZED"));
    book.UpdateTraderListItem(Entry(3, "B", "ZED", 0));
    // The fractions are there for the rounding: 1000.9 must count as 1001, and the closed loss of
    // -0.5 as -1. Rounding by floor(x + 0.5) would turn that loss into 0.
    book.OnAccount(Account(1, 1000.9, 10, -0.5));
    book.OnAccount(Account(2, 2000.9, 0));
    book.OnAccount(Account(3, 7, 0));
    book.CalculateTotals(true);
    EXPECT_EQ(book.totals.buyingPower, 1001 + 2001 + 7) << "each row's figure rounded, as the row shows it";
    EXPECT_EQ(book.totals.closedPnl, -1) << "a loss of half a unit rounds away from zero";

    // Trader 3 was listed with status 0, so its 7 drops out.
    book.view.ignoreDisabled = true;
    book.CalculateTotals(true);
    EXPECT_EQ(book.totals.buyingPower, 1001 + 2001) << "the disabled trader is left out";
    book.view.hideInactive = true;
    book.CalculateTotals(true);
    EXPECT_EQ(book.totals.buyingPower, 1001) << "trader 2 holds no shares";
    // Grouped, a trader without shares counts when its branch holds some.
    book.view.grouped = true;
    // Gives branch B 50 shares through trader 3. Trader 2 then counts without shares of its own,
    // and trader 3's 7 is back although ignoreDisabled is still set: while grouped, the filters do
    // not drop these traders one by one.
    book.OnAccount(Account(3, 7, 50));
    book.CalculateTotals(true);
    EXPECT_EQ(book.totals.buyingPower, 1001 + 2001 + 7);

    // Starts again from the default view, since the flags set above would otherwise combine with
    // the group filter. That is why disabled trader 3 counts again in the customers' sum.
    book.view = RISK_VIEW{};
    book.view.groupFilter = 4;
    book.CalculateTotals(true);
    EXPECT_EQ(book.totals.buyingPower, 2001 + 7) << "customers only";
}

TEST_F(RiskBookTest, ServerTotalsComeFromTheTotalAndBranchRecords)
{
    book.serverSentTotals = false;
    book.serverTotals = false;
    // The top byte of the id tells the kind of record: 2 marks the total, 1 a branch with its
    // number in the low bits. Branch 12 is 16777216 + 12 = 16777228, and a plain trader id such as
    // 1 has a top byte of 0.
    const int32_t total = 2 << 24, branch12 = (1 << 24) | 12, branch13 = (1 << 24) | 13;
    book.UpdateTraderListItem(Entry(1, "12"));
    // The total record itself switches the book to server mode and supplies the opening equity.
    // Both flags were off until here.
    book.UpdateTraderListItem(Entry(total, "", "", 2, 900));
    EXPECT_TRUE(book.serverSentTotals);
    EXPECT_TRUE(book.serverTotals);
    EXPECT_EQ(book.totals.openingEquity, 900);
    book.UpdateTraderListItem(Entry(branch12, "12"));
    book.UpdateTraderListItem(Entry(branch13, "13"));

    book.OnAccount(Account(total, 5000.5, 10));
    EXPECT_EQ(book.totals.buyingPower, 5000.5) << "a total record's figures as they are";
    book.OnAccount(Account(1, 77, 1));
    EXPECT_EQ(book.FindBranch("12")->buyingPower, 0) << "traders do not move a branch in server mode";

    // Selecting one branch makes branchTotals follow that branch's own record. A message for
    // branch 13 still updates its record but must leave the 100 taken from branch 12.
    book.view.allBranches = false;
    book.view.branch = "12";
    book.OnRiskPnl(RiskPnl(branch12, 100, 0));
    EXPECT_EQ(book.branchTotals.closedPnl, 100);
    EXPECT_EQ(book.FindBranch("12")->closedPnl, 100);
    book.OnRiskPnl(RiskPnl(branch13, 300, 0));
    EXPECT_EQ(book.branchTotals.closedPnl, 100) << "another branch leaves the selected one's totals";
    EXPECT_EQ(book.FindTrader(branch13)->branch, "13");
    EXPECT_EQ(book.FindTrader(branch13)->description, "name");

    // A group filter turns server totals off.
    book.view.groupFilter = 1;
    // Changing the view does not by itself settle the mode; this call works out serverTotals again
    // from the view as it now stands.
    book.UpdateServerTotalsMode();
    EXPECT_FALSE(book.serverTotals);
}

TEST(RiskRecordTest, SumsAndBranchTotalsConvertThrough64Bits)
{
    RISK_TOTALS totals;
    RISK_RECORD r;
    // 3.0e9 is above the signed 32-bit limit of 2147483647, and the sum of 6.0e9 is above the
    // unsigned one as well, so a 32-bit step anywhere in the conversion would show.
    r.buyingPower = 3.0e9f;
    r.shares = -20;
    AddToRiskTotals(totals, r);
    AddToRiskTotals(totals, r);
    EXPECT_EQ(totals.buyingPower, 6.0e9);
    EXPECT_EQ(totals.shares, 0) << "counts never go below 0";

    RISK_TOTALS branch;
    r.exposure = -12.7f;
    EXPECT_TRUE(SetRiskBranchTotals(branch, r));
    EXPECT_EQ(branch.exposure, -13) << "a negative unsigned figure keeps its sign, rounded as money";
    EXPECT_EQ(branch.shares, 0);
    // The return value reports whether a figure changed, so a second call with the same record
    // answers false.
    EXPECT_FALSE(SetRiskBranchTotals(branch, r)) << "nothing changed the second time";

    // Deltas leave times, requirement type and max loss alone; copies take them.
    RISK_RECORD b, before, after;
    // `before` stays at its defaults, so the delta equals `after` and whatever field is left at 0
    // was skipped by the delta.
    after.maxExposureTime = 99;
    after.houseRequirementsType = 'G';
    after.maxLoss = 5;
    after.occRatio = 0.25f;
    ApplyRiskDelta(b, before, after, RISK_GROUP_RISK_PNL);
    EXPECT_EQ(b.maxExposureTime, 0);
    EXPECT_EQ(b.houseRequirementsType, 0);
    EXPECT_EQ(b.maxLoss, 0);
    EXPECT_FLOAT_EQ(b.occRatio, 0.25f);
    CopyRiskGroup(b, after, RISK_GROUP_RISK_PNL_EXPOSURE);
    EXPECT_EQ(b.maxExposureTime, 99);
    EXPECT_EQ(b.houseRequirementsType, 'G');
    // The max loss is not part of the exposure group, so this copy leaves it at 0 although it
    // takes the time and the requirement type.
    EXPECT_EQ(b.maxLoss, 0);
}
