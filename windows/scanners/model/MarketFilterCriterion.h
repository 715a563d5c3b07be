#pragma once
// The rules of one market filter criterion as the filter settings build it: the sentence a criteria
// row shows, which second indicators a first indicator may be compared with, how an indicator takes its
// days, and which criteria are refused.

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/ScannerRecords.h"

// How an indicator's days box reads: not shown, "Days ago" (0 = today) or "Days" (a period).
enum class IndicatorDays { None, DaysAgo, Period };
IndicatorDays GetIndicatorDays(int32_t indicator);
// Bid, Ask, Last and the three sizes: compared with other indicators of their group only.
bool IsQuoteIndicator(int32_t indicator);

// The codes the second-indicator list offers for a first indicator, in list order (empty for 0):
// the first indicator's group ascending, without the indicator itself when it is a quote indicator,
// then always Value.
std::vector<int32_t> SecondIndicatorCodes(int32_t firstIndicator);

// The row text: "Open 1 day(s) ago above Open", "Last between 5.000000 and 6.000000", "SMA(2) below
// Last plus 0.500000". The math part shows only for an operand other than 0.
std::string CriterionText(const MARKET_FILTER_CRITERION& criterion);

// True when the criterion may be added: first indicator, action and second indicator chosen; SMA and
// Avg. Volume over 2 days or more; Between with its upper number above its lower one; not one
// indicator compared with itself on the same day.
bool IsCriterionAllowed(const MARKET_FILTER_CRITERION& criterion);
