#pragma once
// Price arithmetic of the Level 2 window: rounding of venue quotes to their group size, the price
// buckets that make the levels, and the texts of book rows.

#include <cstdint>
#include <string>

struct MARKET_SETTINGS;

// The profile's group size of a venue feed (ARCA's is stored under "Click Entry"); 0 for other feeds.
float VenueGroupSize(const MARKET_SETTINGS& market, int32_t feed);

// 10 to the power of the precision (precision below 0 counts as 0).
int64_t PriceScale(int precision);

// Rounds a venue quote to the grid of its group size: a bid down, an ask up. A step below 0.01 counts
// as 0.01; a grid that comes out as 0 (precision below 2) is 1.
float RoundEntryPrice(float price, bool bid, float step, int precision);

// The size of one price bucket in price units of the precision (at least 1).
int BucketUnit(int precision, float step);
// The bucket of a side price: bids count one unit lower, so a bid on a bucket's edge joins the bucket
// below.
int PriceBucket(float price, bool bidList, int precision, int unit);

// Book texts: the price with a blank after the point (or in front when there is none), "---" when
// not above 0; the size in hundreds, "---" below 1, whole for an own order of an option.
std::string BookPriceText(float price, int precision);
std::string BookSizeText(int32_t size, bool wholeShares);
// The blank the book lists put after the first "." found from the second character on.
std::string InsertBlankAfterPoint(const std::string& text);
