#pragma once
// The smart sweep's pure part: the settings block, venue and price-type tables, the walk over the
// opposite book side, the ordering and merge of the candidates, and the lot plan of the orders.

#include <string>
#include <vector>

#include "protocol/OrderRecords.h"

struct SWEEP_SETTINGS {
    int venue[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};  // venue setting index 0..11
    int timeInForce[9] = {};                     // 0 IOC, 1 DAY
    int priceType[9] = {};                       // 0..5
    int routable[9] = {};
    int postVenue = 2;
    int postTimeInForce = 1;
    int postPriceType = 0;  // 0..4
    int postRoutable = 0;
};

struct SWEEP_CANDIDATE {
    int destination = 0;
    float shownPrice = 0;
    float orderPrice = 0;
    int size = 0;
};

int GetSweepVenueCode(int index);
std::string GetSweepVenueName(int index);
// 0 IOC, 99999 DAY, -1 for any other setting.
int GetSweepTimeInForce(int setting);
int GetSweepPriceType(int setting);
int GetPostBalancePriceType(int setting);
std::string GetSweepPriceTypeName(int type);
std::string GetSweepTimeoutName(int timeInForce);
std::string GetSweepFeedName(int destination);
// 0..8, or -1 when no preference entry names the destination.
int GetSweepPreferenceIndex(const SWEEP_SETTINGS& settings, int destination);
int GetSweepVenueForMM(const std::string& mmid, const SWEEP_SETTINGS& settings);
// The never-route mark of a venue (0 for venues without one).
int SweepNeverRouteMark(int destination);
// Direct+ goes to SDOT with its mark as a DAY order; PHL, BOS and CHI carry their name as the Ref.
void AdjustSweepOrder(CMsgOrder& order);

// One row of the opposite side as the sweep reads it (rows without an entry are left out).
struct SWEEP_ROW {
    std::string mmid;
    float price = 0;
    int size = 0;
};

// The quotes the price types read; a missing quote prices nothing.
struct SWEEP_QUOTES {
    bool hasListed = false;
    float listed = 0;  // listed best ask for a buy, best bid for a sell
    bool hasLevel1 = false;
    float level1 = 0;  // Level 1 ask for a buy, bid for a sell
};

// Order price of a price type (0 when it prices nothing).
float SweepOrderPrice(int priceType, bool buy, float rowPrice, float limit, float amount, const SWEEP_QUOTES& quotes);

// Walks the rows from the top to the pay-through limit; log gets one line per row considered.
void CollectSweepCandidates(const std::vector<SWEEP_ROW>& rows, bool buy, float amount, const SWEEP_SETTINGS& settings,
                            const SWEEP_QUOTES& quotes, const std::string& symbol,
                            std::vector<SWEEP_CANDIDATE>& candidates, float& limit, std::vector<std::string>& log);
// Position of a destination in the venue order, -1 when absent.
int FindVenuePosition(int destination, const std::vector<int>& venueOrder);
// Best price first, venue preference on ties, then merged (equal destination and exactly equal price).
void SortSweepCandidates(bool buy, const SWEEP_SETTINGS& settings, std::vector<SWEEP_CANDIDATE>& candidates);
void MergeSweepCandidates(std::vector<SWEEP_CANDIDATE>& candidates);

struct SWEEP_LOT {
    size_t candidate = 0;
    int shares = 0;
};
// Round lots per candidate until size is used up; odd-lot candidates are passed over while a round
// lot is still wanted, and an odd remainder ends the plan. sent: shares planned.
std::vector<SWEEP_LOT> PlanSweepLots(const std::vector<SWEEP_CANDIDATE>& candidates, int size, int& sent);
