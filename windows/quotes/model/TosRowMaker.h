#pragma once
// Turns live trades and Level 1 quotes into time and sales rows, keeping the classifier state (last
// bid, last ask, last quote class; rounded prices). Rows are stamped with the given time.

#include <cstdint>
#include <string>

#include "marketdata/ChartRecords.h"

struct CMsgTrade;
struct CMsgLevel1;

class TosRowMaker {
public:
    // A trade row (kind 1); the state is not changed.
    CLabelItem MakeTradeRow(const CMsgTrade& trade, int32_t time) const;
    // A quote row (kinds 3, 2, 4; 0 when both sizes are 0); updates the state.
    CLabelItem MakeQuoteRow(const CMsgLevel1& quote, int32_t time);

    float LastBid() const { return lastBid; }
    float LastAsk() const { return lastAsk; }

private:
    float lastBid = 0;
    float lastAsk = 0;
    uint8_t lastQuoteClass = 0;
};
