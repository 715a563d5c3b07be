// The window kinds as the program's registration describes them to the factory: every id, class,
// constructor argument, Windows-menu item and rule stays as stored layouts and menus know them.

#include "SessionTestSupport.h"

#include <map>

#include "windows/RegisterAllWindows.h"

using namespace sessiontest;

namespace {

struct EXPECTED_KIND {
    uint32_t type;
    const char* className;
    int arg;
    UINT menuId;
    bool single;
    int entitlement;
    bool taskbar;
    const char* rules;   // h hidden unless shown, n not restored, o restored once, s status texts,
                         // t ticker lines, p personal ticker lines, c chart data, x not made
};

constexpr EXPECTED_KIND kExpected[] = {
    {129, "CLevel2Dlg", 0, 32772, false, -1, false, ""},
    {130, "CExecutionsDlg", 0, 32777, false, -1, false, ""},
    {131, "COrdersDlg", 0x10000, 32799, false, -1, false, ""},
    {132, "CPositionsDlg", 0, 32775, false, -1, false, ""},
    {134, "CTickerDlg", 0, 32773, false, -1, false, "t"},
    {135, "CMarketSorterDlg", 0, 0, false, -1, false, ""},
    {137, "CEcnBookDlg", 0, 32920, false, -1, false, ""},
    {138, "CStockSorterDlg", 0x10000, 32793, false, -1, false, ""},
    {139, "CMarketFilterDlg", 0x10000, 33267, false, -1, false, ""},
    {140, "CHighLowDlg", 0, 32795, false, -1, false, ""},
    {141, "CCrossLockDlg", 0, 32797, false, -1, false, ""},
    {142, "CEcnExecutionsDlg", 0, 32794, false, -1, false, ""},
    {147, "", 0, 32798, false, -1, false, "x"},
    {164, "CBasketOrderDlg", 0, 32805, false, -1, false, ""},
    {165, "CBasketManagerDlg", 0, 32807, true, -1, false, ""},
    {170, "CIndexArbDlg", 0, 32866, true, -1, false, "h"},
    {175, "CDummyTradesDlg", 0, 0, false, -1, false, ""},
    {176, "CGoFlatDlg", 0, 0, true, -1, false, ""},
    {178, "CReplaceDlg", 0x10000, 0, true, -1, false, ""},
    {179, "CMessageCenterDlg", 0, 32865, false, -1, false, "s"},
    {210, "CSingleOrderEntryDlg", 0, 32888, false, -1, false, ""},
    {231, "CDispersionSettings", 0x10000, 0, false, -1, false, "n"},
    {237, "COrderHistoryDlg", 0, 32973, false, -1, false, ""},
    {239, "", 0, 32976, false, -1, false, "x"},
    {254, "CNYSEOpenBook", 0, 32980, false, 0, false, ""},
    {271, "COrderEntry", 0, 32999, false, -1, false, ""},
    {280, "COrderEntryBasket", 0, 33005, false, -1, false, ""},
    {282, "CTraderView", 0, 33007, false, -1, false, ""},
    {291, "CInstantMessageDlg", 0, 33015, false, -1, false, ""},
    {292, "CPrintsDlg", 0, 33022, false, -1, false, ""},
    {297, "CChart", 0, 32993, false, 1, false, "c"},
    {312, "CImbalancesDlg", 0x10000, 33039, false, -1, false, ""},
    {319, "CTimeSalesDlg", 0, 33082, false, -1, false, "c"},
    {323, "CPnLBarDlg", 0, 33089, false, -1, false, ""},
    {452, "CNewsTradeHeadLinesDlg", 0, 33409, false, -1, false, ""},
    {453, "CNewsTradeStoryDlg", 0, 0, false, -1, true, ""},
    {474, "COptionChain", 0x10000, 33406, false, 16, false, ""},
    {1023, "CIndicationsDlg", 0x10000, 33102, false, -1, false, ""},
    {1024, "CIndicesDlg", 0, 33103, false, -1, false, ""},
    {1026, "CTickerPersonalDlg", 0, 33105, false, -1, false, "p"},
    {1029, "CSecurityStatusDlg", 0, 33202, false, -1, false, ""},
    {1030, "CPriceAlertsDlg", 0, 33215, false, -1, false, "o"},
    {1032, "CTrailingStopsDlg", 0, 33219, false, -1, false, ""},
    {1035, "CRiskMonitorDlg", 0, 33278, false, -1, true, ""},
    {1038, "CBasketOrderManager", 0, 33378, false, -1, false, ""},
    {1039, "CCommoditySorterDlg", 0x10000, 33389, false, -1, false, ""},
};

std::string Rules(const WINDOW_KIND& k)
{
    std::string r;
    if (k.hiddenUnlessShown)
        r += 'h';
    if (k.notRestored)
        r += 'n';
    if (k.restoredOnce)
        r += 'o';
    if (k.takesStatusText)
        r += 's';
    if (k.wants & WANTS_TICKER_LINES)
        r += 't';
    if (k.wants & WANTS_PERSONAL_TICKER_LINES)
        r += 'p';
    if (k.wants & WANTS_CHART_DATA)
        r += 'c';
    if (k.notMade)
        r += 'x';
    return r;
}

// The program's registration for one test; the makers (and descriptions) of before come back after it.
class ProgramKinds {
public:
    ProgramKinds()
    {
        for (uint32_t type : DescribedWindowKinds())
            m_before[type] = {FindWindowKind(type), FindWindowMaker(type)};
        RegisterAllWindows();
    }
    ~ProgramKinds()
    {
        for (uint32_t type : DescribedWindowKinds()) {
            auto it = m_before.find(type);
            if (it == m_before.end())
                RegisterWindowMaker(type, nullptr);
            else
                RegisterWindowKind(*it->second.first, it->second.second);
        }
    }

private:
    std::map<uint32_t, std::pair<std::shared_ptr<const WINDOW_KIND>, WindowMaker>> m_before;
};

}  // namespace

TEST(WindowKindsTest, EveryKindDescribesItselfAsLayoutsAndMenusKnowIt)
{
    ProgramKinds program;
    std::vector<uint32_t> expectedTypes;
    for (const EXPECTED_KIND& e : kExpected) {
        expectedTypes.push_back(e.type);
        SCOPED_TRACE(e.type);
        const std::shared_ptr<const WINDOW_KIND> k = FindWindowKind(e.type);
        ASSERT_NE(k, nullptr);
        EXPECT_STREQ(k->className, e.className);
        EXPECT_EQ(k->arg, e.arg);
        EXPECT_EQ(k->menuId, e.menuId);
        EXPECT_EQ(k->singleInstance, e.single);
        EXPECT_EQ(k->entitlement, e.entitlement);
        EXPECT_EQ(k->ownTaskbarButton, e.taskbar);
        EXPECT_EQ(Rules(*k), e.rules);
        EXPECT_EQ(FindWindowMaker(e.type) != nullptr, Rules(*k) != "x") << "every kind made has its maker";
    }
    EXPECT_EQ(DescribedWindowKinds(), expectedTypes) << "a kind more or less than the program had";
    EXPECT_EQ(StatusTextWindowType(), 179u);
}

TEST(WindowKindsTest, MenuItemsFollowTheSubTypeWhereTheKindSaysSo)
{
    ProgramKinds program;
    const UINT sorter[] = {32779, 32781, 32783, 32785, 32784, 32787, 32789, 33293, 33292, 33294};
    for (int32_t sub = 1; sub <= 10; ++sub)
        EXPECT_EQ(WindowMenuId(135, sub), sorter[sub - 1]) << sub;
    for (int32_t sub : {0, 11, -1})
        EXPECT_EQ(WindowMenuId(135, sub), 0u) << sub;
    EXPECT_EQ(WindowMenuId(129, 7), 32772u) << "a kind of one item ignores the sub-type";
    EXPECT_EQ(WindowMenuId(147, 0), 32798u);
    EXPECT_EQ(WindowMenuId(239, 0), 32976u);
    EXPECT_EQ(WindowMenuId(60000, 0), 0u);
}
