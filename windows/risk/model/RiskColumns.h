#pragma once
// The risk monitor's 40 columns, its options text (eight ";"-ended parts) and the column settings
// text of part 0: how it orders, shows and hides the columns, and how the grid's columns are written
// back. Column widths are by column id; an order is the column ids in display order.

#include <array>
#include <string>
#include <vector>

struct RISK_COLUMN {
    const char* name;      // header text
    const char* longName;  // "" when it equals the name
    int id;
};

constexpr int kRiskColumnCount = 40;
extern const RISK_COLUMN kRiskColumns[kRiskColumnCount];

// Column ids used by name in the code.
enum RISK_COLUMN_ID : int {
    RC_TRADER_ID = 0,
    RC_LOGIN = 1,
    RC_BRANCH = 2,
    RC_DESCRIPTION = 3,
    RC_ACCOUNT = 4,
    RC_ALLOW_TRADE = 5,
    RC_BP = 6,
    RC_EXPOSURE = 7,
    RC_CLOSED_PNL = 8,
    RC_OPEN_PNL = 9,
    RC_TOTAL_PNL = 10,
    RC_SHARES = 11,
    RC_OPEN_SHARES = 12,
    RC_TRADER_NAME = 13,
    RC_OPENING_EQUITY = 14,
    RC_AC_EQUITY = 15,
};

int RiskColumnIdOfName(const std::string& name);  // -1 when no column has that name
const RISK_COLUMN* RiskColumnOfId(int id);
// The widest value a column of this id is expected to show, for the room a new layout gives it (its
// totals, in millions, too): ids like "DEMO-1234", money to the dollar in brackets, shares, times.
// Empty for a column whose title is its widest text.
std::string RiskColumnWidestText(int id);
// Trader ID, Trader Name, Login, Account, Allow Trade: hidden while grouped by branch.
bool IsRiskIdentityColumn(int id);

// Part `index` of the options text without its ";" (the rest of the text when no ";" ends it).
std::string GetRiskSettingsPart(const std::string& text, int index);
// Replaces part `index` (its ";" included) by `part` (which carries its own ";"); a text with fewer
// parts takes it at the end.
std::string SetRiskSettingsPart(const std::string& text, const std::string& part, int index);

// Widths remembered for the columns that grouping hides and shows.
struct RISK_REMEMBERED_WIDTHS {
    int traderId = 0, traderName = 0, login = 0, account = 0, allowTrade = 0, description = 0;
    bool showDescription = false;

    int* Of(int columnId);
};

struct RISK_COLUMN_LAYOUT {
    std::vector<int> order;               // column ids in display order
    std::array<int, kRiskColumnCount> widths{};  // by column id
};

// Applies a column settings text (not "" and not "0") to a layout: each of the 40 pairs sets its
// column's width (a negative width -w is remembered and means 0 while grouped, w otherwise; Description
// follows its own rule) and moves shown and identity columns to the front in the order of the text. A
// name no column has applies its width to the column at the pair's index. `groupedServer`: grouped by
// branch with totals from the server.
void ApplyRiskColumnSettings(const std::string& text, bool grouped, bool groupedServer, RISK_REMEMBERED_WIDTHS& remembered,
                             RISK_COLUMN_LAYOUT& layout);

// Part 0 written back from a layout (no ";"). For the picker while grouped the identity columns are
// written "-(position + 1)"; with remembered widths the hidden identity columns (while grouped) and a
// hidden Description keep theirs as negative widths, and every column that shows is written at its width.
std::string StoreRiskColumnSettings(const RISK_COLUMN_LAYOUT& layout, bool grouped, bool forPicker,
                                    bool withRemembered, const RISK_REMEMBERED_WIDTHS& remembered);

// The id of the column the pair at `index` of a column settings text names, -1 when none does. The text
// lists every column in the order it was shown when written, so a stored sort column (a display position)
// is the column its pair names, wherever the text puts that column when it is applied.
int RiskColumnIdAt(const std::string& text, int index);

// The default layout's text: every column with its width, Description "0" unless grouped with totals
// from the server.
std::string DefaultRiskColumnSettings(const RISK_COLUMN_LAYOUT& layout, bool groupedServer);
