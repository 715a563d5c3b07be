// The window kinds as the program's registration describes them to the factory: every id, class,
// constructor argument, Windows-menu item and rule stays as stored layouts and menus know them.

#include "SessionTestSupport.h"

#include <map>

#include "windows/RegisterAllWindows.h"

using namespace sessiontest;

namespace {

// Holds the program's window registration against tables written out by hand, so that a changed
// id, class name, argument or menu item fails at its own row. A guard object registers the
// program's kinds for the length of one test and then puts the earlier ones back, as the registry
// is shared by the whole test run. In between, the tests ask the registry's lookup functions for
// descriptions, makers, commands and menu items, without opening a window.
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

// The rows stand in ascending order of type, because the test compares their types with
// DescribedWindowKinds in sequence; a new kind needs its row in the right place. In the
// entitlement column -1 means none, since 0 is a real value (kind 254). A menuId of 0 means no
// single item of its own: 135 has ten, chosen by sub-type.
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

// The main window's commands that open windows: command, kind, sub-type (-1: 0 for the first, 1 while
// one is open), and whether an open one is shown instead.
struct EXPECTED_COMMAND {
    UINT command;
    uint32_t type;
    int32_t subType;
    bool showsOpenOne;
};

// Command numbers do not run in step with the sub-types: 33292 opens sub-type 9 of kind 135 and
// 33293 sub-type 8. Kind 139 is reached by two commands, 33267 and 32796. Kinds 147 and 239 have
// their commands although they are not made.
constexpr EXPECTED_COMMAND kCommands[] = {
    {32772, 129, 0, false},   {32773, 134, 0, true},    {33105, 1026, 0, false}, {32793, 138, -1, false},
    {33007, 282, 0, false},   {33089, 323, 0, true},    {32999, 271, 0, false},  {33005, 280, 0, false},
    {33378, 1038, 0, true},   {32920, 137, 31, false},  {32980, 254, 0, false},  {33022, 292, 31, false},
    {33102, 1023, 0, true},   {33039, 312, 0, false},   {33202, 1029, 0, true},  {33215, 1030, 0, true},
    {33219, 1032, 0, false},  {32779, 135, 1, false},   {32781, 135, 2, false},  {32783, 135, 3, false},
    {32785, 135, 4, false},   {32784, 135, 5, false},   {32787, 135, 6, false},  {32789, 135, 7, false},
    {33292, 135, 9, false},   {33293, 135, 8, false},   {33294, 135, 10, false}, {32795, 140, 0, false},
    {32797, 141, 0, false},   {33103, 1024, 0, true},   {33406, 474, 0, true},   {32993, 297, 0, false},
    {33082, 319, 0, false},   {33267, 139, 0, true},    {33278, 1035, 0, false}, {33409, 452, 0, false},
    {32865, 179, 0, false},   {33015, 291, 0, true},
    {32777, 130, 0, true},    {32799, 131, 0, true},    {32775, 132, 0, true},   {32973, 237, 0, true},
    {33389, 1039, 0, true},   {32807, 165, 0, false},
    {32888, 210, 0, true},    {32794, 142, 31, true},   {32796, 139, 0, true},   {32866, 170, 0, false},
    {32805, 164, 0, false},   {32798, 147, 0, true},    {32976, 239, 0, true},
};

// Turns a description into the letters used in kExpected. They are added in a fixed order, h n o s
// t p c x, and the strings are compared whole, so a row with several letters must keep that order.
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
    // wants is a set of bits, so one kind may give more than one of the letters t, p and c.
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
    // The old descriptions and makers have to be read before RegisterAllWindows replaces them. The
    // shared pointers keep the descriptions alive until the destructor needs them.
    ProgramKinds()
    {
        for (uint32_t type : DescribedWindowKinds())
            m_before[type] = {FindWindowKind(type), FindWindowMaker(type)};
        RegisterAllWindows();
    }
    ~ProgramKinds()
    {
        // The list is asked for again because the program's registration may have added kinds that
        // m_before does not know. Those lose their maker, and the others get back their
        // description and maker together.
        for (uint32_t type : DescribedWindowKinds()) {
            auto it = m_before.find(type);
            if (it == m_before.end())
                RegisterWindowMaker(type, nullptr);
            else
                RegisterWindowKind(*it->second.first, it->second.second);
        }
    }

private:
    // For each kind, its description and its maker from before; the maker may be empty, as a kind
    // can be described without being made.
    std::map<uint32_t, std::pair<std::shared_ptr<const WINDOW_KIND>, WindowMaker>> m_before;
};

}  // namespace

TEST(WindowKindsTest, EveryKindDescribesItselfAsLayoutsAndMenusKnowIt)
{
    // The guard needs a name: an unnamed temporary would undo the registration at the end of this
    // statement.
    ProgramKinds program;
    std::vector<uint32_t> expectedTypes;
    for (const EXPECTED_KIND& e : kExpected) {
        expectedTypes.push_back(e.type);
        SCOPED_TRACE(e.type);
        const std::shared_ptr<const WINDOW_KIND> k = FindWindowKind(e.type);
        // Ends the test at a missing kind, because the lines below read through the pointer.
        ASSERT_NE(k, nullptr);
        EXPECT_STREQ(k->className, e.className);
        EXPECT_EQ(k->arg, e.arg);
        EXPECT_EQ(k->menuId, e.menuId);
        EXPECT_EQ(k->singleInstance, e.single);
        EXPECT_EQ(k->entitlement, e.entitlement);
        EXPECT_EQ(k->ownTaskbarButton, e.taskbar);
        EXPECT_EQ(Rules(*k), e.rules);
        // Compares the whole rule string, so it works as long as a kind that is not made carries
        // no other letter, as with 147 and 239.
        EXPECT_EQ(FindWindowMaker(e.type) != nullptr, Rules(*k) != "x") << "every kind made has its maker";
    }
    // The loop finds kinds that are missing or changed; this comparison also finds one that was
    // registered without a row in the table.
    EXPECT_EQ(DescribedWindowKinds(), expectedTypes) << "a kind more or less than the program had";
    // 179 is the one row with the letter s.
    EXPECT_EQ(StatusTextWindowType(), 179u);
}

TEST(WindowKindsTest, TheMainWindowsCommandsOpenTheKindsTheyAlwaysOpened)
{
    ProgramKinds program;
    for (const EXPECTED_COMMAND& e : kCommands) {
        SCOPED_TRACE(e.command);
        WINDOW_MENU_COMMAND c;
        // Ends the test if the command is unknown, since c would then have nothing to compare.
        ASSERT_TRUE(FindWindowMenuCommand(e.command, c));
        EXPECT_EQ(c.type, e.type);
        EXPECT_EQ(c.subType, e.subType);
        EXPECT_EQ(c.showsOpenOne, e.showsOpenOne);
    }
    WINDOW_MENU_COMMAND none;
    // Command 0 matters here: several kinds have 0 as their menuId, and it must not find any of
    // them. The other numbers do not occur in kCommands.
    for (UINT command : {0u, 32950u, 1u, 40000u})
        EXPECT_FALSE(FindWindowMenuCommand(command, none)) << command;
    // These are the three rows of kExpected whose entitlement is not -1, as pairs of menu item and
    // entitlement.
    EXPECT_EQ(EntitledWindowMenuItems(), (std::vector<std::pair<UINT, int>>{{32980, 0}, {32993, 1}, {33406, 16}}));
}

TEST(WindowKindsTest, MenuItemsFollowTheSubTypeWhereTheKindSaysSo)
{
    ProgramKinds program;
    // The item for sub-type n stands at index n - 1, so sub-type 5 gives 32784 and sub-type 8
    // gives 33293. This is the way back from the rows for kind 135 in kCommands.
    const UINT sorter[] = {32779, 32781, 32783, 32785, 32784, 32787, 32789, 33293, 33292, 33294};
    for (int32_t sub = 1; sub <= 10; ++sub)
        EXPECT_EQ(WindowMenuId(135, sub), sorter[sub - 1]) << sub;
    // The values just outside 1 to 10, and -1, have no item and give 0.
    for (int32_t sub : {0, 11, -1})
        EXPECT_EQ(WindowMenuId(135, sub), 0u) << sub;
    EXPECT_EQ(WindowMenuId(129, 7), 32772u) << "a kind of one item ignores the sub-type";
    // A kind that is not made still has its menu item.
    EXPECT_EQ(WindowMenuId(147, 0), 32798u);
    EXPECT_EQ(WindowMenuId(239, 0), 32976u);
    // An unknown kind gives 0, the same answer as a sub-type without an item.
    EXPECT_EQ(WindowMenuId(60000, 0), 0u);
}
