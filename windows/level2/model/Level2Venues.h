#pragma once
// The venue rotation of Venue orders and the turn of a Venue order into a sweep box order when the
// rotation reaches the SWEEP entry of the trader's venue list.

#include <string>
#include <vector>

struct LEVEL2_VENUE_CONTEXT {
    std::string symbol;
    std::string traderKeyText;  // normalised key code of the trader key pressed, or empty
    bool traderKey = false;
    int orderCommand = 0;
    const std::vector<std::string>* venues = nullptr;  // "Venues List"
};

// Destination code of a venue name of the list ("SWEEP" and unknown names 0); names match exactly.
int Level2VenueCode(const std::string& name);

struct VENUE_RESOLUTION {
    int code = 0;
    bool applied = false;  // apply mode wrote `code` into the window's route and the order
};

// apply: reads the entry at venueIndex and advances it; peek: reads the entry at `index` (venueIndex
// still wraps to 0 when a skipped entry runs past the end).
VENUE_RESOLUTION ResolveLevel2Destination(const LEVEL2_VENUE_CONTEXT& context, bool apply, unsigned index,
                                          unsigned& venueIndex);

// True when the pending Venue order became a sweep box order; orderCommand then holds 196 or 198.
// orderDestination and routeText are the pending order's.
bool ConvertLevel2VenueSweep(const LEVEL2_VENUE_CONTEXT& context, int orderDestination, const std::string& routeText,
                             unsigned& venueIndex, int& orderCommand);
