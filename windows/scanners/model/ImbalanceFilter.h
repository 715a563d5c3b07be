#pragma once
// Which imbalance records start a row in the order imbalances window. A symbol that already has a row
// is updated whatever these rules say; only new symbols pass through them.

#include <cstdint>
#include <string>

// The window's switches (kept in its settings record).
struct IMBALANCE_OPTIONS {
    bool showNasdaq = true;
    bool showNyse = true;
    bool showPreferred = true;
    bool showBuy = true;
    bool showSell = true;
    bool basicMode = false;
};

// The filter values (0 switches a filter off).
struct IMBALANCE_LIMITS {
    uint32_t minVolume = 0;          // closing only
    float minPercent = 0;            // |imbalance| / volume x 100, closing only
    float minClose = 0;
    float maxClose = 0;
    uint32_t openingMinimum = 10000;
    uint32_t closingMinimum = 10000;
};

// One record as the filters see it.
struct IMBALANCE_CANDIDATE {
    std::string symbol;
    int32_t market = 0;     // 0: decided by the symbol, 1 NASDAQ, 2 NYSE, others pass
    int32_t time = 0;       // wire time word of the imbalance
    int32_t imbalance = 0;  // signed shares
    int32_t volume = 0;
    float close = 0;        // the symbol's close price; 0 when unknown (the price filter then passes)
};

// |value| without overflow (INT_MIN gives 2147483648).
uint32_t AbsoluteShares(int32_t value);
// True when the local time of the wire time word is 12:00 or later; an unconvertible time is morning.
bool IsClosingTime(int32_t time);
// The filters in order: exchange, closing volume and percentage, close price range, minimum
// imbalance (opening before 12:00, closing from 12:00), side.
bool PassesImbalanceFilters(const IMBALANCE_CANDIDATE& record, const IMBALANCE_OPTIONS& options,
                            const IMBALANCE_LIMITS& limits);
