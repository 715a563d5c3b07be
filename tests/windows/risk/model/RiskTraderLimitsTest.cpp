// The trader-limits editor's model: what a record shows, the change lines and record an Apply builds,
// the symbol list and the decimal character filter.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "windows/risk/model/RiskTraderLimits.h"

namespace {

// The common starting record of these tests. The soft multiplier has a fraction the form does not
// show, and the max stock price is left at its default, which shows as 1000.00. Opening equity,
// max net loss and short rule have no field in the form and serve to check that an Apply carries
// them through.
CMsgRisk Stored()
{
    CMsgRisk r;
    r.userId = 101;
    r.serverId = 5;
    SetField(r.userText2, "Ann Smith");
    r.balance = 1000;
    r.softMultiplier = 1.5;
    r.hardMultiplier = 3;
    r.shortMultiplier = 2;
    r.maxGrossLoss = 500;
    r.openingEquity = 1234.5;
    r.maxNetLoss = 777;
    r.shortRule = 4;
    r.maxPositions = 10;
    r.maxPositionSize = 2000;
    r.maxOrderSize = 1000;
    r.maxOpenOrders = 20;
    r.minStockPrice = 1;
    r.canTrade = 1;
    r.extendedHours = 0;
    return r;
}

// The dialog's figures as its template describes them.
NUMBER_FIELD LimitField(int field)
{
    // Listed in the order of the RL_ constants, since the field number is the index. A new
    // constant needs its name at the same position.
    const char* const names[RL_FIELD_COUNT] = {
        "Short Rule Mult", "Balance",           "Soft Multiplier", "Hard Multiplier", "Max Gross Loss",
        "Max Number Positions", "Max Position Size", "Max Order Size", "Max Open Orders", "Max Stock Price",
        "Min Stock Price"};
    const std::string name = names[field];
    // Multipliers run from 0 to 1000000, held as a float for the short one and as doubles for the
    // other two. Whatever is not named here is a count, a whole number up to the signed 32-bit
    // limit.
    switch (field) {
    case RL_SHORT_MULT: return NUMBER_FIELD{name, NUMBER_RECORD::Float, 2, 0, 1000000};
    case RL_SOFT_MULT:
    case RL_HARD_MULT: return NUMBER_FIELD{name, NUMBER_RECORD::Double, 2, 0, 1000000};
    case RL_BALANCE:
    case RL_MAX_GROSS_LOSS: return MoneyField(name);
    case RL_MAX_PRICE:
    case RL_MIN_PRICE: return PriceField(name);
    default: return NUMBER_FIELD{name, NUMBER_RECORD::Int32, 0, 0, 2147483647.0};
    }
}

// A figure typed into the form: its text and its field's answer (`dropped`: a typed key never showed).
void Type(TRADER_LIMITS_FORM& form, int field, const std::string& text, bool dropped = false)
{
    // Text and number have to be set together. The change lines quote the text, while the total is
    // worked out from the number, so a form with just one of them updated would contradict itself.
    form.fields[static_cast<size_t>(field)] = text;
    form.numbers[static_cast<size_t>(field)] = ReadNumberField(text, dropped, LimitField(field));
}

}  // namespace

TEST(RiskTraderLimits, TheFormShowsTheRecord)
{
    CMsgRisk r = Stored();
    // The four flags stand for exchanges by position: NASDAQ is the second and OTC the last, with
    // NYSE first.
    SetField(r.excludedExchanges, "NASDAQ,OTC,");
    // The leading "*" turns the list into symbols not to be traded and is not itself listed as a
    // symbol. Without it, as in "AA,BB" below, the list names what may be traded.
    SetField(r.stockFilter, "*,IBM,MSFT,");
    const TRADER_LIMITS_FORM form = TraderLimitsForm(r);
    const char* shown[RL_FIELD_COUNT] = {"2", "1000.00", "1", "3", "500.00", "10", "2000", "1000", "20", "1000.00", "1.00"};
    for (int f = 0; f < RL_FIELD_COUNT; ++f)
        EXPECT_EQ(form.fields[static_cast<size_t>(f)], shown[f]) << f;
    // The list position is not the stored value: a stored 1 is item 2 and a stored 2 is item 1,
    // while 0 is item 0 in both.
    EXPECT_EQ(form.allowTradeItem, 2) << "Enable Test";
    EXPECT_FALSE(form.extendedHours);
    EXPECT_EQ(form.exchanges, (std::array<bool, 4>{false, true, false, true}));
    EXPECT_TRUE(form.doNotTrade);
    EXPECT_EQ(form.symbols, (std::vector<std::string>{"IBM", "MSFT"}));
    // Worked out from the figures as shown, 1 times 1000.00. The stored multiplier of 1.5 would
    // have given 1500.00.
    EXPECT_EQ(TraderLimitsTotal(form.numbers[RL_SOFT_MULT], form.numbers[RL_BALANCE]), "1000.00");
    TRADER_LIMITS_FORM typed = form;
    Type(typed, RL_SOFT_MULT, "2");
    Type(typed, RL_BALANCE, "1000.5");
    EXPECT_EQ(TraderLimitsTotal(typed.numbers[RL_SOFT_MULT], typed.numbers[RL_BALANCE]), "2001.00");
    Type(typed, RL_SOFT_MULT, "x");
    // A multiplier that cannot be read makes the total 0.00 instead of keeping the last good one.
    EXPECT_EQ(TraderLimitsTotal(typed.numbers[RL_SOFT_MULT], typed.numbers[RL_BALANCE]), "0.00");

    SetField(r.stockFilter, "AA,BB");
    const TRADER_LIMITS_FORM only = TraderLimitsForm(r);
    EXPECT_FALSE(only.doNotTrade);
    EXPECT_EQ(only.symbols, (std::vector<std::string>{"AA", "BB"}));
    // A fresh record: no risk record held for the trader.
    const TRADER_LIMITS_FORM fresh = TraderLimitsForm(CMsgRisk());
    // Without a risk record the form opens with defaults: the highest price at 1000.00, a soft
    // multiplier of 1, extended hours on and trading disabled.
    EXPECT_EQ(fresh.fields[RL_MAX_PRICE], "1000.00");
    EXPECT_EQ(fresh.fields[RL_SOFT_MULT], "1");
    EXPECT_TRUE(fresh.extendedHours);
    EXPECT_EQ(fresh.allowTradeItem, 0);
    r.canTrade = 3;
    EXPECT_EQ(TraderLimitsForm(r).allowTradeItem, -1) << "a closed trader has no item";
}

// Each case opens the form on a stored record, edits it, and checks both the lines for the log and
// the record to send. A change is judged on the text without outer blanks: "1000" against
// "1000.00" gives a line although the value is the same, while " 1000.00 " gives none.
TEST(RiskTraderLimits, ApplyBuildsTheRecordAndTheChangeLines)
{
    struct Case {
        const char* name;
        // Adjusts the stored record before the form is made from it. Here and in the two members
        // below, a null function skips that step.
        std::function<void(CMsgRisk&)> stored;
        std::function<void(TRADER_LIMITS_FORM&)> edit;
        const char* lines;
        std::function<void(const CMsgRisk&)> sent;
    } cases[] = {
        {"nothing changed", nullptr, nullptr, "",
         [](const CMsgRisk& m) {
             // The form is what gets sent, so a fraction it does not show is lost even when nobody
             // touched the field.
             EXPECT_EQ(double{m.softMultiplier}, 1.0) << "1.5 shows as 1 and goes back as 1";
             EXPECT_EQ(double{m.balance}, 1000.0);
             EXPECT_EQ(m.canTrade, 1);
         }},
        {"balance 2000", nullptr, [](TRADER_LIMITS_FORM& f) { Type(f, RL_BALANCE, "2000"); },
         "'Balance' changed from \"1000.00\" to \"2000\"\n",
         [](const CMsgRisk& m) {
             EXPECT_EQ(double{m.balance}, 2000.0);
             // Editing one figure leaves the others at their stored values.
             EXPECT_EQ(double{m.maxGrossLoss}, 500.0);
             EXPECT_EQ(m.maxOrderSize, 1000);
         }},
        {"balance retyped as 1000", nullptr, [](TRADER_LIMITS_FORM& f) { Type(f, RL_BALANCE, "1000"); },
         "'Balance' changed from \"1000.00\" to \"1000\"\n", [](const CMsgRisk& m) { EXPECT_EQ(double{m.balance}, 1000.0); }},
        {"balance retyped with blanks", nullptr, [](TRADER_LIMITS_FORM& f) { Type(f, RL_BALANCE, " 1000.00 "); }, "",
         nullptr},
        {"max stock price 12.75", nullptr, [](TRADER_LIMITS_FORM& f) { Type(f, RL_MAX_PRICE, "12.75"); },
         "'Max Stock Price' changed from \"1000.00\" to \"12.75\"\n",
         [](const CMsgRisk& m) { EXPECT_FLOAT_EQ(m.maxStockPrice, 12.75f); }},
        {"not a number", nullptr, [](TRADER_LIMITS_FORM& f) { Type(f, RL_MAX_POSITIONS, "abc"); },
         "'Max Number Positions' changed from \"10\" to \"abc\"\n",
         [](const CMsgRisk& m) { EXPECT_EQ(m.maxPositions, 0); }},
        {"enable test to enable", nullptr, [](TRADER_LIMITS_FORM& f) { f.allowTradeItem = 1; },
         "'Allow Trade' changed from \"Enable Test\" to \"Enable\"\n",
         [](const CMsgRisk& m) { EXPECT_EQ(m.canTrade, 2); }},
        {"closed, nothing selected", [](CMsgRisk& r) { r.canTrade = 3; }, nullptr, "",
         [](const CMsgRisk& m) { EXPECT_EQ(m.canTrade, 3); }},
        {"closed, disable chosen", [](CMsgRisk& r) { r.canTrade = 3; }, [](TRADER_LIMITS_FORM& f) { f.allowTradeItem = 0; },
         "'Allow Trade' changed from \"Enable\" to \"Disable\"\n", [](const CMsgRisk& m) { EXPECT_EQ(m.canTrade, 0); }},
        {"extended hours", nullptr, [](TRADER_LIMITS_FORM& f) { f.extendedHours = true; },
         "'Allow Trade Extended Hours' changed from \"False\" to \"True\"\n",
         [](const CMsgRisk& m) { EXPECT_EQ(m.extendedHours, 1); }},
        {"NYSE and OTC", nullptr, [](TRADER_LIMITS_FORM& f) { f.exchanges = {true, false, false, true}; },
         "'Not Allowed Trade Exchange - NYSE' changed from \"False\" to \"True\"\n"
         "'Not Allowed Trade Exchange - OTC' changed from \"False\" to \"True\"\n",
         [](const CMsgRisk& m) { EXPECT_STREQ(m.excludedExchanges, "NYSE,OTC,"); }},
        {"do not trade IBM and MSFT", nullptr,
         [](TRADER_LIMITS_FORM& f) {
             // Both the option and the list differ from the stored record, so two lines come out,
             // and the sent filter gains the leading "*" that the line for the stocks leaves out.
             f.doNotTrade = true;
             f.symbols = {"IBM", "MSFT"};
         },
         "'Trader Stock Filter - Option' changed from \"Only Trade\" to \"Do Not Trade\"\n"
         "'Trader Stock Filter - Stocks' changed from \"\" to \"IBM,MSFT,\"\n",
         [](const CMsgRisk& m) { EXPECT_STREQ(m.stockFilter, "*,IBM,MSFT,"); }},
        {"switched to only trade", [](CMsgRisk& r) { SetField(r.stockFilter, "*,IBM,MSFT,"); },
         [](TRADER_LIMITS_FORM& f) { f.doNotTrade = false; },
         "'Trader Stock Filter - Option' changed from \"Do Not Trade\" to \"Only Trade\"\n",
         [](const CMsgRisk& m) { EXPECT_STREQ(m.stockFilter, "IBM,MSFT,"); }},
        {"a filter beyond 99 characters", nullptr,
         [](TRADER_LIMITS_FORM& f) {
             // The twelve symbols would need 120 characters. Nine take 90, and a tenth would make
             // 100, one more than fits, so the filter ends after a whole symbol and the change
             // line shows the shortened list.
             f.symbols.assign(12, "ABCDEFGHI");   // 10 characters each with the comma
         },
         "'Trader Stock Filter - Stocks' changed from \"\" to "
         "\"ABCDEFGHI,ABCDEFGHI,ABCDEFGHI,ABCDEFGHI,ABCDEFGHI,ABCDEFGHI,ABCDEFGHI,ABCDEFGHI,ABCDEFGHI,\"\n",
         [](const CMsgRisk& m) { EXPECT_EQ(std::strlen(m.stockFilter), 90u); }},
    };
    for (const Case& c : cases) {
        CMsgRisk old = Stored();
        // Must run before the form is built, because the form copies its texts from the record.
        if (c.stored)
            c.stored(old);
        TRADER_LIMITS_FORM form = TraderLimitsForm(old);
        if (c.edit)
            c.edit(form);
        CMsgRisk out;
        std::string lines;
        // The arguments 101 and 77 are the trader being edited and the session's current trader.
        // The second replaces the 5 held in the stored record.
        const bool changed = BuildTraderLimitsChanges(old, form, 101, 77, out, lines);
        EXPECT_EQ(lines, c.lines) << c.name;
        // The return value must agree with the lines: true exactly when there is something to log.
        // Reading lines[0] of an empty string is allowed and gives the terminating zero.
        EXPECT_EQ(changed, lines[0] != 0) << c.name;
        EXPECT_EQ(out.userId, 101) << c.name;
        EXPECT_EQ(out.serverId, 77) << c.name << ": the session's current trader";
        EXPECT_EQ(out.type, M_RISK);
        EXPECT_EQ(out.size, 428);
        // This and the following values are not on the form, so they must come from the old
        // record; a fresh record would send its defaults in their place.
        EXPECT_EQ(double{out.openingEquity}, 1234.5) << c.name;
        EXPECT_EQ(double{out.maxNetLoss}, 777.0) << c.name;
        EXPECT_EQ(out.shortRule, 4) << c.name;
        EXPECT_STREQ(out.userText2, "Ann Smith") << c.name;
        if (c.sent)
            c.sent(out);
    }
}

TEST(RiskTraderLimits, SymbolListAndDecimalCharacters)
{
    std::vector<std::string> symbols;
    // Twelve symbols is the limit, so S0 to S11 are all accepted and the next one is turned away.
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(AddFilterSymbol(symbols, "S" + std::to_string(i)));
    EXPECT_FALSE(AddFilterSymbol(symbols, "THIRTEEN")) << "a thirteenth symbol is ignored";
    EXPECT_EQ(symbols.size(), 12u);
    // Makes room again, so that the refusal of "s3" can only come from the symbol being listed
    // already. It also shows that case is ignored.
    symbols.pop_back();
    EXPECT_FALSE(AddFilterSymbol(symbols, "s3")) << "listed already";
    // True tells the caller that the edit may be cleared, not that a symbol was added: the count
    // stays at 11.
    EXPECT_TRUE(AddFilterSymbol(symbols, "")) << "an empty edit just clears";
    EXPECT_EQ(symbols.size(), 11u);

    // Digits and commas pass, as does a point while the text has none. A minus sign, letters and
    // blanks are swallowed. The codes 8, 13 and 27 are Backspace, Enter and Escape, which have to
    // get through for the edit and the dialog to work.
    struct Case {
        const char* text;
        unsigned ch;
        bool swallowed;
    } cases[] = {
        {"1000", '5', false}, {"1000", '.', false}, {"1000.5", '.', true}, {"1000", '-', true}, {"1", ',', false},
        {"1000", 'a', true},  {"1000", 8, false},   {"", 13, false},      {"", 27, false}, {"", ' ', true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SwallowsDecimalChar(c.text, c.ch), c.swallowed) << c.text << " " << c.ch;
}

// Each figure under its field's rule: a text it takes goes out as typed, anything else refuses the form
// naming the figure, and so does a figure whose edit dropped a typed key.
TEST(RiskTraderLimits, EveryFigureGoesOutAsTypedOrRefusesTheForm)
{
    // The values index the `taken` columns below, so their order has to match.
    enum Kind { Multiplier, Money, Count, Price };
    // Gives the rule for each field in the order of the RL_ constants.
    const Kind kinds[RL_FIELD_COUNT] = {Multiplier, Money, Multiplier, Multiplier, Money, Count,
                                        Count,      Count, Count,      Price,      Price};
    // The texts sit where the rules part. 99999999999 is too large for a multiplier, a count or a
    // price but not for money, and -5 is accepted as money alone. The value column has meaning
    // just where a rule takes the text.
    const struct {
        const char* text;
        bool taken[4];   // by a multiplier, money, a count, a price
        double value;
    } texts[] = {
        {"1234.5", {true, true, false, true}, 1234.5},
        {"1,000", {true, true, false, true}, 1000},   // a count takes digits alone
        {"99999999999", {false, true, false, false}, 99999999999.0},
        {"1e39", {false, false, false, false}, 0},
        {"inf", {false, false, false, false}, 0},
        {"-5", {false, true, false, false}, -5},
    };
    // Puts each of the six texts into each of the eleven fields, one at a time.
    for (int f = 0; f < RL_FIELD_COUNT; ++f) {
        const std::string name = LimitField(f).name;
        for (const auto& t : texts) {
            SCOPED_TRACE(name + " typed " + t.text);
            // A new form for each text, so the field under test is the one thing that can cause a
            // refusal.
            TRADER_LIMITS_FORM form = TraderLimitsForm(Stored());
            Type(form, f, t.text);
            std::string refusal;
            // Answers the number of the refused field, or RL_FIELD_COUNT when the form is
            // accepted, and fills in the message.
            const int refused = RefusedTraderLimit(form, refusal);
            if (!t.taken[kinds[f]]) {
                EXPECT_EQ(refused, f);
                // Searching backwards from position 0 can match at the start alone, so this checks
                // that the message begins with the field's name.
                EXPECT_EQ(refusal.rfind(name + " must be", 0), 0u) << refusal;
                continue;
            }
            // Stops the test here, since building a record from a refused form would say nothing
            // about the value sent.
            ASSERT_EQ(refused, RL_FIELD_COUNT) << refusal;
            CMsgRisk out;
            std::string lines;
            BuildTraderLimitsChanges(Stored(), form, 101, 77, out, lines);
            // Indexed by field like the names, so the order must follow the RL_ constants. The
            // values are compared exactly, which works for the float members too because 1234.5
            // and 1000 have exact float forms.
            const double sent[RL_FIELD_COUNT] = {out.shortMultiplier, out.balance, out.softMultiplier,
                                                 out.hardMultiplier,  out.maxGrossLoss, double(out.maxPositions),
                                                 double(out.maxPositionSize), double(out.maxOrderSize),
                                                 double(out.maxOpenOrders), out.maxStockPrice, out.minStockPrice};
            EXPECT_EQ(sent[f], t.value);
        }
        TRADER_LIMITS_FORM form = TraderLimitsForm(Stored());
        // Types the text the field already shows but marks a key as dropped. The text alone would
        // be accepted, so the refusal comes from the mark: what is shown may not be what the user
        // meant to type.
        Type(form, f, form.fields[static_cast<size_t>(f)], true);
        std::string refusal;
        EXPECT_EQ(RefusedTraderLimit(form, refusal), f) << name << ": a dropped key refuses the shown text";
        EXPECT_EQ(refusal, TypedNumberDroppedKeyRefusal(LimitField(f), form.fields[static_cast<size_t>(f)]))
            << "says what the field reads";
    }
    std::string none;
    // The counterpart to the refusals above: the stored record as the form shows it has to pass,
    // or no Apply could go through without an edit.
    EXPECT_EQ(RefusedTraderLimit(TraderLimitsForm(Stored()), none), RL_FIELD_COUNT) << "the record as shown: " << none;
}
