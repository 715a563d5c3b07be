// Texts whose form fixes the decimals (the alert pop-up's level, a Positions order row's stop cell, the
// click sheet's price step: four each) show a typed price at those decimals with the typed digits: the
// float's error never shows ("4,096.0698") and no decimal the form gives is dropped ("25.50").

#include <gtest/gtest.h>

#include "foundation/TypedNumber.h"
#include "protocol/OrderRecords.h"
#include "session/CPriceAlertsPopup.h"
#include "windows/blotters/model/PositionCells.h"
#include "windows/orderentry/model/ClickSheetRules.h"

namespace {

struct FIXED_CASE {
    float typed;             // the price as the record's float holds it
    const char* plain;       // at four decimals, no separators
    const char* separated;   // at four decimals, with separators
};

constexpr FIXED_CASE kCases[] = {
    {4096.07f, "4096.0700", "4,096.0700"},
    {25.5f, "25.5000", "25.5000"},
    {1234.56f, "1234.5600", "1,234.5600"},
};

TEST(FixedDecimalsText, TheAlertPopUpShowsTheLevelAtFourDecimals)
{
    for (const FIXED_CASE& c : kCases)
        EXPECT_EQ(CPriceAlertsPopup::FormatText("IBM", 0, true, c.typed, "go"),
                  std::string("Alert!\nSymbol IBM last price triggered above ") + c.plain + "\n\ngo");
}

TEST(FixedDecimalsText, APositionsOrderRowShowsItsStopAtFourDecimals)
{
    for (const FIXED_CASE& c : kCases) {
        CMsgOrder order;
        order.SetSymbol(std::string_view("IBM"));
        order.side = 1;
        order.quantity = 100;
        order.orderType = 4;   // stop limit: the cell shows the stop
        order.stopPrice = c.typed;
        order.price = c.typed + 1;
        EXPECT_EQ(OrderRowCells(order)[4], std::string(" ") + c.separated);
    }
}

TEST(FixedDecimalsText, TheClickSheetsPriceStepWritesFourDecimals)
{
    // The step lands on a typed price, worked out in doubles from the box's float.
    for (const FIXED_CASE& c : kCases)
        EXPECT_EQ(PriceText4(static_cast<double>(c.typed)), c.separated);
    const auto stepped =
        StepGridPriceText(ReadNumberField("1.23", false, PriceField("Price")), "1.23", 0.05f, true, false, false);
    EXPECT_EQ(stepped.value_or("(none)"), "1.2500");
}

}  // namespace
