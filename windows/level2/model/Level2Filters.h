#pragma once
// Which Level 2 entries become book rows. The message entry, the message update and the rebuild apply
// different subsets of the same rules; each rule is a function so the three paths read as the rules
// they apply.

#include "protocol/DataRecords.h"

#include <cstdint>
#include <string_view>

struct MARKET_SETTINGS;

// Display types of the ECN books and of the NYSE long ids.
constexpr int32_t kDisplayFull = 0;
constexpr int32_t kDisplayInside = 1;
constexpr int32_t kDisplayNone = 2;

struct LEVEL2_FILTER_CONTEXT {
    int32_t inetDisplay = kDisplayNone;
    int32_t arcaDisplay = kDisplayNone;
    int32_t batsDisplay = kDisplayNone;
    int32_t edgaDisplay = kDisplayNone;
    int32_t edgxDisplay = -1;
    int32_t nyseDisplay = kDisplayNone;
    bool displayRegionalQuotes = false;
    bool ecnOnlyBefore = false;
    bool ecnOnlyAfter = false;
    bool preMarket = false;     // the session's before-open phase
    bool afterHours = false;    // the session's after-close phase
    bool primaryOnly = false;   // the window's "Show Only Primary Market"
    bool nasdaqSymbol = false;
    bool optionSymbol = false;
};

LEVEL2_FILTER_CONTEXT MakeFilterContext(const MARKET_SETTINGS& market, bool preMarket, bool afterHours,
                                        bool primaryOnly, bool nasdaqSymbol, bool optionSymbol);

// The display type of a book feed (NYOB none), -2 for any other feed.
int32_t BookDisplayType(const LEVEL2_FILTER_CONTEXT& c, int32_t feed);
bool IsShownDisplayType(int32_t type);
bool IsRegionalExchangeId(std::string_view mmid);

// Rule 1: a book-feed entry only while its feed shows its book.
bool KeepBookFeed(const LEVEL2_FILTER_CONTEXT& c, int32_t feed);
// Rule 2: regional exchanges' quotes only with "Display Regional Quotes".
bool KeepRegional(const LEVEL2_FILTER_CONTEXT& c, int32_t feed, std::string_view mmid);
// Rule 3: primary feeds hidden in the ECN-only phases (option symbols excepted).
bool KeepInPhase(const LEVEL2_FILTER_CONTEXT& c, int32_t feed);
// Rule 4: "Show Only Primary Market"; the message entry drops NASDAQ book feeds, the rebuild keeps them.
bool KeepPrimaryOnly(const LEVEL2_FILTER_CONTEXT& c, int32_t feed, std::string_view mmid, bool rebuild);
// Rule 5: the market-maker row of an ECN whose own book is shown.
bool KeepEcnMarketMakerRow(const LEVEL2_FILTER_CONTEXT& c, std::string_view mmid);
// Rule 6: long ids of feed 2 on listed symbols by "NYSE Display Type" ("NAQS" in any case when asked).
bool KeepNyseLongId(const LEVEL2_FILTER_CONTEXT& c, int32_t feed, std::string_view mmid, bool anyCase);
// Rule 7 for one side: a side worse than the ECN's best price of that side ends the entry.
bool InsideKeepsSide(float price, float best, bool bid);

// The message entry's rules after the snapshot took the entry (4, 5 and 6 of its order).
bool PassesMessageEntry(const LEVEL2_FILTER_CONTEXT& c, const CMsgLevel2& e);
// The update's own rules (1, 3 and 6).
bool PassesUpdate(const LEVEL2_FILTER_CONTEXT& c, const CMsgLevel2& e);
// The rebuild's rules 1 to 6 (rule 7 needs the snapshot's best prices).
bool PassesRebuild(const LEVEL2_FILTER_CONTEXT& c, const CMsgLevel2& e);
