#pragma once
// The trailing rule of one Trailing Stops row, and what a position message does to it. Pure functions
// over the row record; the caller holds the window's lock and does the logging and sending after it.
//
// A row works only while the trader holds a position: its average price is the base price and its
// sign the side, both taken when the base price is still 0. The max price follows the followed price
// in the position's favour (strictly better only; auto reset puts it back to the base price while the
// price is at or beyond it). The armed order goes out when the trigger price has come back from the
// max by the trail: a long row when max - trigger >= |trail|, a short row when trigger - max >= |trail|,
// never while max is 0. The send disarms the row, so an order goes out once.

#include <cstdint>
#include <string>

#include "windows/alerts/model/TrailingStop.h"

// The price of a source among the three given; a source outside 0-2 gives none (0).
float TrailingSourcePrice(int32_t source, float last, float bid, float ask);

// The session's position as the first check of a row sees it (none: no record, or a flat one).
struct TRAILING_POSITION {
    bool held = false;
    float price = 0;
    int32_t shares = 0;
};

struct TRAILING_CHECK {
    bool waiting = false;      // no position yet: nothing was followed
    bool baseChanged = false;  // the base price (and side) was taken from the position
    bool maxChanged = false;
    bool triggered = false;    // a trigger price came: Current Diff shows currentDiff
    float trigger = 0;
    float currentDiff = 0;     // max - trigger, whatever the side
    bool fired = false;        // `sent` holds the order that goes out; the row is disarmed
    CMsgOrder sent;
    std::string line;          // the send line, when fired
};

// One check of a row with new prices (0: not given). `position` is read only while the base price is 0.
TRAILING_CHECK CheckTrailingStop(TRAILING_STOP& stop, float last, float bid, float ask,
                                 const TRAILING_POSITION& position, const std::string& caller);

// The limit price an order takes from a trigger price with Use Trigger Price: trigger + offset, 0 when
// that is negative.
float TriggerOrderPrice(float trigger, float offset);

// A position message for the row's symbol. A held position moves the base price (not the side); a
// closed one disarms the row and clears max and base (the row waits for a new position). Returns true
// for a closed position, with the removal line in `line`.
bool ApplyTrailingPosition(TRAILING_STOP& stop, float averagePrice, int32_t shares, std::string& line);

// Whether a trail being typed may reach a row: one of 0 (the box reads "", "0" or "0." on the way to
// "0.5") passes through while typing and is kept from rows with an armed order, which would fire at once.
bool TrailApplies(const TRAILING_STOP& stop, float trail);
