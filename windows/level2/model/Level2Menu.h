#pragma once
// The rules behind the Level 2 window's context menu: which items are checked or greyed for the
// window's options, the "Stock List" items of the recent symbols, and the width change that
// switching the prints pane's third column brings.

#include <array>
#include <string>
#include <vector>

// Command ids of the window's menu.
enum LEVEL2_COMMAND : unsigned {
    kCmdAggregationView = 32923,
    kCmdTwoSidedEntry = 32926,
    kCmdGroupByBasisPoints = 32953,
    kCmdClickEntry = 32954,
    kCmdAlwaysOnTop = 33002,
    kCmdLevel1Row3 = 33016,
    kCmdLevel1Row2 = 33017,
    kCmdLevel1Row1 = 33018,
    kCmdShowPrints = 33019,
    kCmdShowHeaders = 33020,
    kCmdPrimaryOnly = 33024,
    kCmdOrderBoxTop = 33027,
    kCmdLoadDefaults = 33030,
    kCmdSaveDefaults = 33031,
    kCmdPrintsExchange = 33037,
    kCmdScrollBar = 33038,
    kCmdLevel1Fields = 33040,
    kCmdBidAskColumns = 33095,
    kCmdPrintsTime = 33205,
    kCmdChangeFont = 33222,
    kCmdFixedFont = 33223,
    kCmdBackgroundColor = 33224,
    kCmdPrintsColumns = 33281,
    kCmdOrderBoxBottom = 33282,
    kCmdOrderBoxAbove = 33283,
    kCmdPriceAlert = 33288,
    kCmdStockListFirst = 33330,
    kCmdStockListLast = 33349,
    kCmdPositionLine = 33370,
};

constexpr int kStockListMost = 20;

struct LEVEL2_MENU_OPTIONS {
    bool optionMode = false;
    bool aggregateView = false;
    bool groupByBasisPoints = false;
    bool primaryOnly = false;
    int orderBoxPos = 0;
    bool showPositionLine = false;
    bool showPrints = false;
    bool fixedFont = false;
    bool showHeaders = false;
    bool scrollBars = false;
    bool printsExchange = false;
    bool printsTime = false;
    bool hasDefaults = false;
    bool topMost = false;
};

struct MENU_ITEM_STATE {
    unsigned id = 0;
    bool checked = false;
    bool greyed = false;
};

// The state of every item the options decide; items not listed are enabled and unchecked.
std::vector<MENU_ITEM_STATE> Level2MenuStates(const LEVEL2_MENU_OPTIONS& o);

// One item of the "Stock List" pop-up, top to bottom.
struct STOCK_LIST_ITEM {
    unsigned id = 0;
    std::string symbol;
    bool checked = false;
};
// The newest kStockListMost recent symbols (oldest first, as the list keeps them), with ids from
// kCmdStockListFirst in the order shown; the one equal to the window symbol is checked.
std::vector<STOCK_LIST_ITEM> StockListItems(const std::vector<std::string>& recent, const std::string& current);
// The symbol a Stock List command stands for, from the items the menu showed; empty for none.
std::string StockListSymbol(const std::vector<STOCK_LIST_ITEM>& shown, unsigned id);

// Switching the prints pane's third column (exchange = true for the exchange command, else time):
// updates the two flags and gives the window width change in horizontal scroll-arrow widths (+4 when
// a third column appears, -4 when it goes, 0 when it swaps).
int TogglePrintsThirdColumn(bool exchange, bool& printsExchange, bool& printsTime);

// Which of the prints pane's three title boxes, by position left to right, are shown: none without
// headers or without the pane; otherwise all but the third column's title (at thirdPosition) while
// neither the exchange nor the time is shown.
std::array<bool, 3> PrintsTitlesShown(bool showHeaders, bool showPrints, bool exchange, bool time, int thirdPosition);

// The repaint interval of the window's lists: ms, or with 0 the default of the activation state.
int Level2RefreshInterval(int ms, bool inactive);
