/*
 * Holds the risk grid's column table and turns its settings text into a layout and back. The part
 * functions cut a ";"-ended part out of the options text or replace it; ApplyRiskColumnSettings
 * reads name and width pairs into order and widths, and the store and default functions write such
 * pairs from a layout. A negative width ties the two directions together: it marks a hidden column
 * and carries the width to bring back. Each id in order is also an index into widths, so it must
 * stay within 0 to 39.
 */
#include "windows/risk/model/RiskColumns.h"

#include <algorithm>
#include <cstdlib>

#include "controls/model/ColumnSettings.h"

// Table position and id differ: Trader Name stands second but has id 13. Stored settings are
// matched by these names, so after a rename the old pairs would be applied by position instead.
const RISK_COLUMN kRiskColumns[kRiskColumnCount] = {
    {"Trader ID", "", 0},
    {"Trader Name", "", 13},
    {"Login", "", 1},
    {"Branch", "", 2},
    {"Description", "Branch Description", 3},
    {"Account", "", 4},
    {"Allow Trade", "", 5},
    {"Opening Equity", "", 14},
    {"BP", "Buying Power", 6},
    {"Exposure", "", 7},
    {"Closed P&L", "", 8},
    {"Open P&L", "", 9},
    {"Shares", "", 11},
    {"Open Shares", "", 12},
    {"Total P&L", "", 10},
    {"Ac Equity", "Account Equity", 15},
    {"Open Orders", "", 16},
    {"Cancels", "", 17},
    {"Opt Exp", "Options Exposure", 18},
    {"Short Opt Exp", "Short Options Exposure", 19},
    {"Long Exp", "Long Exposure", 20},
    {"Short Exp", "Short Exposure", 21},
    {"Net Exp", "Net Exposure", 22},
    {"Options", "", 23},
    {"Long Exp MOC", "Long Exposure MOC", 24},
    {"Short Exp MOC", "Short Exposure MOC", 25},
    {"Net Exp MOC", "Net Exposure MOC", 26},
    {"Max Exp", "Max Exposure", 27},
    {"Max Exp Time", "Max Exposure Time", 28},
    {"House Req", "House Requirements", 29},
    {"House Req Type", "House Requirements Type", 30},
    {"OCC Req", "OCC Requirements", 31},
    {"Max OCC Req", "Max OCC Requirements", 32},
    {"Max OCC Time", "", 33},
    {"OCC Ratio", "", 34},
    {"Max OCC Ratio", "", 35},
    {"MaxOCCRatioTime", "Max OCC Ratio Time", 36},
    {"Exp Ratio", "Exposure Ratio", 37},
    {"Max Exp Ratio", "Max Exposure Ratio", 38},
    {"MaxExpRatioTime", "Max Exposure Ratio Time", 39},
};

int RiskColumnIdOfName(const std::string& name)
{
    for (const RISK_COLUMN& c : kRiskColumns)
        if (name == c.name)
            return c.id;
    return -1;
}

const RISK_COLUMN* RiskColumnOfId(int id)
{
    for (const RISK_COLUMN& c : kRiskColumns)
        if (c.id == id)
            return &c;
    return nullptr;
}

bool IsRiskIdentityColumn(int id)
{
    return id == RC_TRADER_ID || id == RC_TRADER_NAME || id == RC_LOGIN || id == RC_ACCOUNT || id == RC_ALLOW_TRADE;
}

// Points into this object, so a caller can write the width through it; null marks a column whose
// width isn't remembered.
int* RISK_REMEMBERED_WIDTHS::Of(int id)
{
    switch (id) {
    case RC_TRADER_ID: return &traderId;
    case RC_TRADER_NAME: return &traderName;
    case RC_LOGIN: return &login;
    case RC_ACCOUNT: return &account;
    case RC_ALLOW_TRADE: return &allowTrade;
    case RC_DESCRIPTION: return &description;
    default: return nullptr;
    }
}

namespace {

// Start of part `index` and the position of its ";" (npos when none ends it); start npos when the
// text has fewer parts.
void FindPart(const std::string& text, int index, size_t& start, size_t& end)
{
    start = 0;
    // In "a;b;c" part 1 starts at 2 and ends at 3, and part 2 starts at 4 with no end. A text that
    // ends in ";" still has an empty part after it.
    for (int i = 0; i < index; ++i) {
        const size_t semi = text.find(';', start);
        if (semi == std::string::npos) {
            start = std::string::npos;
            end = std::string::npos;
            return;
        }
        start = semi + 1;
    }
    end = text.find(';', start);
}

}  // namespace

std::string GetRiskSettingsPart(const std::string& text, int index)
{
    size_t start = 0, end = 0;
    FindPart(text, index, start, end);
    if (start == std::string::npos || start > text.size())
        return {};
    return end == std::string::npos ? text.substr(start) : text.substr(start, end - start);
}

std::string SetRiskSettingsPart(const std::string& text, const std::string& part, int index)
{
    size_t start = 0, end = 0;
    FindPart(text, index, start, end);
    if (start == std::string::npos)
        return text + part;
    // Replacing part 1 of "a;b;c" by "x;" gives "a;x;c". The old ";" goes with the old part, so a
    // new part without its own would run into the next one.
    const std::string after = end == std::string::npos ? std::string() : text.substr(end + 1);
    return text.substr(0, start) + part + after;
}

void ApplyRiskColumnSettings(const std::string& text, bool grouped, bool groupedServer,
                             RISK_REMEMBERED_WIDTHS& remembered, RISK_COLUMN_LAYOUT& layout)
{
    // Cleared ahead of the "0" return: that text leaves order and widths as they are but still
    // resets this flag.
    remembered.showDescription = false;
    if (text == "0")
        return;
    const std::vector<ColumnSetting> pairs = ParseColumnSettings(text, kRiskColumnCount);
    std::vector<int>& order = layout.order;
    bool moveDescription = false;
    int p = 0;
    for (int i = 0; i < kRiskColumnCount && i < static_cast<int>(order.size()); ++i) {
        const ColumnSetting pair = i < static_cast<int>(pairs.size()) ? pairs[static_cast<size_t>(i)] : ColumnSetting{};
        int w = pair.width;
        const int named = RiskColumnIdOfName(pair.name);
        // Remembered before the sign is resolved, so hidden widths are kept too: "Login,-80"
        // stores 80, then becomes 0 while grouped and 80 otherwise.
        if (w != 0) {
            if (int* slot = remembered.Of(named))
                *slot = std::abs(w);
            if (named == RC_DESCRIPTION)
                remembered.showDescription = true;
        }
        if (w < 0)
            w = grouped ? 0 : -w;
        auto found = std::find(order.begin(), order.end(), named);
        int position;
        // An unknown name falls to the column now at index i, in an order that earlier pairs may
        // have changed. Description reached this way ignores the pair's width and gets 71 or 0.
        if (named < 0 || found == order.end()) {
            position = i;
            if (order[static_cast<size_t>(position)] == RC_DESCRIPTION)
                w = groupedServer ? 71 : 0;
        } else {
            position = static_cast<int>(found - order.begin());
            // Description shows only in the grouped server view: "Description,-90" gives 90 there
            // and 0 elsewhere, with 90 remembered in both cases.
            if (named == RC_DESCRIPTION && remembered.showDescription) {
                w = groupedServer ? (remembered.description != 0 ? remembered.description : 71) : 0;
                moveDescription = true;
            }
        }
        const int id = order[static_cast<size_t>(position)];
        layout.widths[static_cast<size_t>(id)] = w;
        // p is the next slot at the front. From ids 0, 13, 1, 2, a shown Branch gives 2, 0, 13, 1,
        // and a shown Login after it gives 2, 1, 0, 13. Identity columns take a slot even at width
        // 0, so their place survives grouping; other hidden columns end up behind.
        if (w != 0 || IsRiskIdentityColumn(id)) {
            order.erase(order.begin() + position);
            order.insert(order.begin() + std::min(p, static_cast<int>(order.size())), id);
            ++p;
        }
    }
    if (moveDescription) {
        auto branch = std::find(order.begin(), order.end(), static_cast<int>(RC_BRANCH));
        auto description = std::find(order.begin(), order.end(), static_cast<int>(RC_DESCRIPTION));
        if (branch != order.end() && description != order.end() && description != branch + 1) {
            order.erase(description);
            // The erase invalidates the iterators and may shift Branch, so it is looked up again.
            branch = std::find(order.begin(), order.end(), static_cast<int>(RC_BRANCH));
            order.insert(branch + 1, RC_DESCRIPTION);
        }
    }
}

std::string StoreRiskColumnSettings(const RISK_COLUMN_LAYOUT& layout, bool grouped, bool forPicker,
                                    bool withRemembered, const RISK_REMEMBERED_WIDTHS& remembered)
{
    std::string text;
    for (size_t position = 0; position < layout.order.size(); ++position) {
        const int id = layout.order[position];
        const RISK_COLUMN* column = RiskColumnOfId(id);
        const int width = layout.widths[static_cast<size_t>(id)];
        std::string widthText;
        // Adding one keeps the number nonzero: the first column is written as -1, where its bare
        // position would be 0.
        if (forPicker && grouped && IsRiskIdentityColumn(id)) {
            widthText = "-" + std::to_string(position + 1);
        } else if (!withRemembered) {
            widthText = std::to_string(width > 0 ? width : 0);
        } else {
            // A negative width is a column hidden now whose width is kept for when it shows again: the
            // identity columns while grouped, Description outside the grouped server view. A column that
            // shows is written at its width, as it is read back.
            RISK_REMEMBERED_WIDTHS copy = remembered;
            // Of isn't const, so it has to be called on a copy of the remembered widths.
            const int* slot = copy.Of(id);
            const bool hiddenIdentity = IsRiskIdentityColumn(id) && grouped && width <= 0;
            const bool hiddenDescription = id == RC_DESCRIPTION && width <= 0;
            // A Login hidden by grouping with 80 remembered is written as -80, which
            // ApplyRiskColumnSettings reads as 0 or 80 depending on the mode. With nothing
            // remembered it is written as 0.
            if ((hiddenIdentity || hiddenDescription) && slot && *slot != 0)
                widthText = "-" + std::to_string(*slot);
            else
                widthText = std::to_string(width > 0 ? width : 0);
        }
        if (!text.empty())
            text += ",";
        text += std::string(column ? column->name : "") + "," + widthText;
    }
    return text;
}

int RiskColumnIdAt(const std::string& text, int index)
{
    if (index < 0 || index >= kRiskColumnCount)
        return -1;
    // Parsing needs to go no further than the pair asked for: in "Login,80,Branch,60" index 1
    // gives id 2.
    const std::vector<ColumnSetting> pairs = ParseColumnSettings(text, index + 1);
    return index < static_cast<int>(pairs.size()) ? RiskColumnIdOfName(pairs[static_cast<size_t>(index)].name) : -1;
}

std::string DefaultRiskColumnSettings(const RISK_COLUMN_LAYOUT& layout, bool groupedServer)
{
    std::string text;
    for (int id : layout.order) {
        const RISK_COLUMN* column = RiskColumnOfId(id);
        int width = layout.widths[static_cast<size_t>(id)];
        if (id == RC_DESCRIPTION && !groupedServer)
            width = 0;
        if (!text.empty())
            text += ",";
        text += std::string(column ? column->name : "") + "," + std::to_string(width > 0 ? width : 0);
    }
    return text;
}

std::string RiskColumnWidestText(int id)
{
    switch (id) {
    case RC_TRADER_ID:
    case RC_LOGIN:
    case RC_ACCOUNT:
        return "DEMO-1234";
    case RC_SHARES:
    case RC_OPEN_SHARES:
    case 16:   // open orders
    case 17:   // cancels
        return "999,999";
    case 28:
    case 33:
    case 36:
    case 39:   // times of the day's highs
        return "16:20:25";
    case RC_BP:
    case RC_EXPOSURE:
    case RC_CLOSED_PNL:
    case RC_OPEN_PNL:
    case RC_TOTAL_PNL:
    case RC_OPENING_EQUITY:
    case RC_AC_EQUITY:
    case 29:
    case 31:
    case 32:   // requirements
        return "($9,999,999)";
    default:
        // The range stops at 27 because 28 is a time, handled above. Ids left over, such as 2, 13
        // and 30, return an empty text.
        return id >= 18 && id <= 27 ? "($9,999,999)" : "";   // the exposures
    }
}
