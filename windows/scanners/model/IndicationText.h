#pragma once
// Cell texts of the pre-market indications window. Prices carry the profile's decimals and ","
// between thousands; the change columns a "+" before positive values; percentages no "%"; whole
// numbers ","; zero is "0" everywhere. Differences and percentages are 32-bit floats, as the records.

#include <cstdint>
#include <string>

struct INDICATION_TEXTS {
    std::string bid, ask, close;
    std::string bidChange, askChange;        // bid - close, ask - close
    std::string bidPercent, askPercent;      // of the close; "0" when the close is 0
    std::string spread;                      // ask - bid
    float bidDifference = 0;                 // the sign colours of the change columns
    float askDifference = 0;
};

INDICATION_TEXTS MakeIndicationTexts(float bid, float ask, float close, int decimals);
std::string IndicationPriceText(double value, int decimals, bool showPlus = false);
std::string IndicationWholeText(int64_t value);
