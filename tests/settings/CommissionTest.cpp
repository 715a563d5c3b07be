// The commission per share read from the profile's text: the C library's rules, and no text, however long
// or odd, gives a figure the P&L windows cannot show.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "settings/Commission.h"

TEST(Commission, StoredTextReadsByTheCLibraryRulesAndNeverAsANonFiniteFigure)
{
    struct Case {
        std::string stored;
        float perShare;
    };
    const Case cases[] = {
        {"0", 0.0f},
        {"", 0.0f},
        {"0.005", 0.005f},
        {"0.12345", 0.12345f},                 // more decimals than a price carries: kept as typed
        {"99999999999", 99999999999.0f},       // past any price: kept, as the box takes it
        {" 0.01", 0.01f},
        {"12abc", 12.0f},
        {"abc", 0.0f},
        {".5.", 0.5f},
        {"1e39", 0.0f},                        // past a float: no commission
        {std::string(400, '9'), 0.0f},         // digits typed past a float's range
        {"nan", 0.0f},
        {"inf", 0.0f},
        {"-inf", 0.0f},
        {"0." + std::string(100000, '0') + "1", 0.0f},  // an over-long text reads through to its end
    };
    for (const Case& k : cases) {
        const float read = CommissionPerShare(k.stored);
        EXPECT_TRUE(std::isfinite(read)) << k.stored.substr(0, 20);
        EXPECT_FLOAT_EQ(read, k.perShare) << k.stored.substr(0, 20);
    }
}
