#pragma once
// The net exposure report of the index arbitrage window: a snapshot of the filters in force, the texts
// of the value boxes and one line per row of the net exposure list, as a text with CRLF line ends in
// fixed-width columns (a text longer than its column is written whole and shifts the rest of its line).
// Nothing is recomputed: every value is the text the window shows.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/core/CClock.h"
#include "windows/indexarb/model/IndexArbCommands.h"

class CNetExposureListItem;

inline constexpr const char* kNetExposureReportBase = "NetExposure";

// "NetExposure[%Y-%m-%d@%H-%M-%S].txt" of a local time.
std::string NetExposureReportFileName(const LOCAL_TIME& time);

// The columns of one list row.
struct NET_EXPOSURE_REPORT_ROW {
    std::string ticker, indexPosition, stockPosition, netExposure, price, dollarExposure, pl, basket;
};
// From the row's item: the index entry shows its traded position as the index position and no stock
// position; a "_NAB_" row shows no net or dollar exposure; the price with the trader's decimals.
NET_EXPOSURE_REPORT_ROW NetExposureReportRow(const CNetExposureListItem& item, int priceDecimals);

struct NET_EXPOSURE_REPORT {
    std::string side;                      // "ALL", "BUY", "SELL", "SHORT", "COVER" or empty
    std::string account, basket, wave;     // the combos' selected texts (empty: none)
    std::map<unsigned, std::string> boxes; // value box texts by control id
    std::vector<NET_EXPOSURE_REPORT_ROW> rows;
};

// The side line's word for the side buttons' checks (All, Buy, Sell, Short, Cover; the first checked).
std::string ReportSideText(const SideChecks& checks);

std::string FormatNetExposureReport(const NET_EXPOSURE_REPORT& report);
