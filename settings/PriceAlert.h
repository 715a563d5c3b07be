#pragma once

// The price-alert record and its profile form: five texts per alert (symbol, below, above, trigger
// flags, comment) that the profile joins into the one "Price Alerts" value.

#include <cstdint>
#include <string>
#include <vector>

#include "settings/ListCodecs.h"

struct PRICE_ALERT {
    std::string symbol;
    float below = 0;          // 0: none
    float above = 0;          // 0: none
    int32_t triggerKind = 0;  // 0 last trade, 1 bid, 2 ask
    int32_t fired = 0;        // set by the session when the alert fires; not stored
    std::string comment;
    // The alert came with an order (the stop-limit box); the Price Alerts window rebuilds a cover order
    // for it while it is not sent. Not stored in the profile.
    int32_t coverOrder = 0;
    int32_t orderSent = 0;
    int32_t coverShares = 0;   // the size of that order

    friend bool operator==(const PRICE_ALERT&, const PRICE_ALERT&) = default;
};

using PRICE_ALERT_LIST = std::vector<PRICE_ALERT>;

// Empties the texts, then five per alert with a symbol: the prices as "0" or with two decimals.
void PriceAlertsToTexts(const PRICE_ALERT_LIST& alerts, STRING_VECTOR& texts);

// Empties the alerts, then one alert per group of texts. An empty text where a symbol, price or flags
// text belongs ends that group; reading goes on after it.
void PriceAlertsFromTexts(const STRING_VECTOR& texts, PRICE_ALERT_LIST& alerts);
