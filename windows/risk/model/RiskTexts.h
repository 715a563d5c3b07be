#pragma once
// The risk monitor's cell texts and trader groups: figure and money texts, ratios, times of day,
// trading status and requirement type, the two account classes with the group filter, the totals
// counts, and the trader grid's cell comparison.

#include <cstdint>
#include <string>

// Column ids of the special kinds.
bool IsRiskRatioColumn(int columnId);     // 34, 35, 37, 38
bool IsRiskMoneyColumn(int columnId);     // 6-10, 14, 15, 18-22, 24-27, 29, 31, 32
bool IsRiskTextSortColumn(int columnId);  // compared byte by byte: 1-5, 13, 28, 30, 33, 36, 39
bool IsRiskTimeColumn(int columnId);      // 28, 33, 36, 39
// Text columns keep the cell's format; the others are right aligned.
bool IsRiskLeftAlignedColumn(int columnId);  // 0-5, 13, 30

// "$1,234" and "($1,234)"; a "+" is dropped.
std::string RiskMoneyText(const std::string& text);
// A figure cell's text: ratios with two decimals ("0" for 0), other figures rounded to whole units
// (RoundMoney, halves away from zero) with thousands commas, money columns as money text.
std::string RiskFigureText(int columnId, double value);
// A whole number with thousands commas ("0" for 0).
std::string RiskWholeText(double whole);
// Two decimals, truncated, thousands commas; "0" for 0.
std::string RiskRatioText(double value);

// "%I:%M:%S %p" of the local time, "AM"/"PM" whatever the locale; 0 and local midnight give "",
// a leading "0" is dropped.
std::string FormatTimeOfDay(int32_t seconds);
std::string GetStatusText(int status);
std::string GetHouseReqTypeText(char code);

// Trader groups of the filter combo: 0 none, 1 partners, 2 brokerage, 3 both, 4 customers.
int TraderGroupOfText(const std::string& itemText);
bool IsPartnersAccount(const std::string& account);
bool IsBrokerageAccount(const std::string& account);
bool MatchesGroupFilter(const std::string& account, int groupFilter);

// "1 Trader", "3 Traders", "1 Branch", "2 Branches".
std::string RiskCountText(int count, bool branches);

// The trader grid's order of two cell texts: empty texts last in either direction, text columns byte
// by byte, others as numbers read through "(", "$" and ",".
int CompareRiskCellTexts(int columnId, const std::string& first, const std::string& second, bool ascending);
// The number a figure text stands for: "($1,200)" -> -1200.
double RiskCellNumber(const std::string& text);
