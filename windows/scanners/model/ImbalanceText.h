#pragma once
// Cell texts of the order imbalances window. Every numeric column shows 0 as "0".

#include <cstdint>
#include <string>

// A whole number with "," between thousands.
std::string ImbalanceWholeText(int64_t value);
// imbalance / volume x 100 with two decimals and thousands separators; "0" when the volume is 0 or
// the text would read "0.00".
std::string ImbalancePercentText(int32_t imbalance, int32_t volume);
double ImbalancePercent(int32_t imbalance, int32_t volume);
// A price with the profile's precision (2 to 4 decimals) and thousands separators.
std::string ImbalancePriceText(double price, int precision);
