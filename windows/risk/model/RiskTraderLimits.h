#pragma once
// The trader-limits editor's model: what the Trader Information dialog shows of a trader's risk
// record (209), the checks of its inputs, and the record and change lines an Apply builds from what
// the supervisor left in the dialog.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/TypedNumber.h"
#include "protocol/OrderRecords.h"

// The edited figures, in the order the change lines are written.
enum RISK_LIMIT_FIELD : int {
    RL_SHORT_MULT = 0,
    RL_BALANCE,
    RL_SOFT_MULT,
    RL_HARD_MULT,
    RL_MAX_GROSS_LOSS,
    RL_MAX_POSITIONS,
    RL_MAX_POSITION_SIZE,
    RL_MAX_ORDER_SIZE,
    RL_MAX_OPEN_ORDERS,
    RL_MAX_PRICE,
    RL_MIN_PRICE,
    RL_FIELD_COUNT
};

// The exchanges of the "Not Allowed Trade Exchange" boxes, in order.
constexpr const char* kRiskExchanges[4] = {"NYSE", "NASDAQ", "AMEX", "OTC"};
// The Allow Trade items (alphabetical; their values are 0, 2 and 1).
constexpr const char* kAllowTradeItems[3] = {"Disable", "Enable", "Enable Test"};
constexpr const char* kDoNotTrade = "Do Not Trade";
constexpr const char* kOnlyTrade = "Only Trade";
constexpr size_t kMaxFilterSymbols = 12;
// The stock filter text within its 100-byte field.
constexpr size_t kMaxStockFilterText = 99;

struct TRADER_LIMITS_FORM {
    std::array<std::string, RL_FIELD_COUNT> fields;     // the edits' texts, as the change lines quote them
    std::array<FIELD_READING, RL_FIELD_COUNT> numbers;  // the edits' answers: what goes out
    int allowTradeItem = -1;                         // index into kAllowTradeItems; -1 nothing selected
    bool extendedHours = true;
    std::array<bool, 4> exchanges{};                 // checked: not allowed
    bool doNotTrade = false;                         // false: "Only Trade"
    std::vector<std::string> symbols;                // the filter's symbols, in list order
};

// A field of the record as the dialog shows it: whole numbers "%d" (the three multipliers cut to
// whole numbers), money and prices "%.2f".
std::string RiskLimitText(const CMsgRisk& record, int field);
// The first figure of the form that its field refused (RL_FIELD_COUNT: none), with the refusal to
// show. An empty edit is 0.
int RefusedTraderLimit(const TRADER_LIMITS_FORM& form, std::string& refusal);
// Everything the dialog shows of a record, each figure with the number its text stands for.
TRADER_LIMITS_FORM TraderLimitsForm(const CMsgRisk& record);
// multiplier x balance as their fields answered (0 when not taken), "%.2f".
std::string TraderLimitsTotal(const FIELD_READING& multiplier, const FIELD_READING& balance);
// Allow Trade item of a CanTrade value (-1: none, as for a closed trader) and back.
int AllowTradeItemOf(int32_t canTrade);
int32_t CanTradeOfItem(int item);
// The filter text: "*," first for "Do Not Trade", then each symbol and a comma while the text stays
// within 99 characters.
std::string StockFilterText(bool doNotTrade, const std::vector<std::string>& symbols);

// Builds the record to send into out and the change lines into changes (appended); true when a field
// differs from the old record. The figures are the fields' numbers: a form with a refused figure
// (RefusedTraderLimit) is never built. A form with no Allow Trade item keeps the old value and writes no line.
bool BuildTraderLimitsChanges(const CMsgRisk& old, const TRADER_LIMITS_FORM& form, int32_t traderId,
                              int32_t currentTraderId, CMsgRisk& out, std::string& changes);

// The Add button: false (the list and the edit unchanged) while 12 symbols are listed or the symbol is
// listed already (case ignored); otherwise true: a non-empty symbol is appended, and the edit clears.
bool AddFilterSymbol(std::vector<std::string>& symbols, const std::string& text);
// A character typed into a decimal edit holding text is swallowed unless it is a digit, a ",", Backspace,
// Escape or Enter, or the first ".".
bool SwallowsDecimalChar(const std::string& text, unsigned ch);
