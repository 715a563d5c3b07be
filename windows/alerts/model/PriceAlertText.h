#pragma once
// Texts and small rules of the price alert windows: price cells and edits, prices
// typed with thousands separators, the cover order rebuilt for an alert and a cover order following
// its moved level.

#include <string>

#include "protocol/OrderRecords.h"

// "0" for 0, else the price with `decimals` and thousands separators.
std::string AlertPriceText(float price, int decimals);
// A typed price: "," removed, then read as a number (an empty text is 0).
float ReadAlertPrice(const std::string& text);

// The side of a cover order rebuilt for an alert: SELL when only a below level is set, else BUY.
int CoverOrderSide(float below, float above);
// A rebuilt cover order's price: a Limit's limit or a Stop Market's stop becomes above + payThru (BUY) or
// below - payThru (SELL); other types keep 0.
void PriceCoverOrder(CMsgOrder& order, float below, float above, float payThru);

// A cover order follows its moved level: the change goes to the limit price of a Limit, Direct+ or Hunt
// Limit order, or to the stop price of a Stop Market. Returns 1 (limit moved), 2 (stop moved) or 0.
int FollowMovedLevel(CMsgOrder& order, float change);

// The window's sort of two cells: Symbol (0) byte-wise, Below (1) and Above (2) as numbers without ",".
int ComparePriceAlertTexts(int columnId, const std::string& first, const std::string& second);
