/*
 * Joins the parts first and upper-cases the finished text, so names that differ only in letter
 * case, such as "spx" and "SPX", share one key.
 */
#include "windows/indexarb/model/IndexArbKeys.h"

#include <cctype>

#include "windows/indexarb/model/CIndexArbListItem.h"

std::string UpperCased(std::string text)
{
    // toupper is undefined for a negative char, hence the unsigned cast.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string DoneKey(const std::string& basket, const std::string& symbol, int side)
{
    return UpperCased(basket + "!" + symbol + "!" + OrderSideText(side));
}

std::string NetExposureKey(const std::string& basket, const std::string& symbol)
{
    return UpperCased(basket + "!" + symbol);
}

std::string WaveKey(const std::string& basket, const std::string& wave)
{
    return UpperCased(basket + "!" + wave);
}
