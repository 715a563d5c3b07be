// The click sheet's and the stop-limit box's rules: the grid price step, routes, fast-order codes,
// docking and placement, and the proportional layout.

#include <gtest/gtest.h>

#include "windows/orderentry/model/ClickSheetRules.h"
#include "tests/windows/orderentry/model/FieldReadings.h"

namespace {

// Pins the rules as plain functions, mostly through tables of inputs and expected results, so no
// window is needed. Prices go in as shown text and come back as text, names become routes or feed
// codes, and docking works on rectangles alone. CProportionalLayout is the one object here that
// keeps state between calls, so the steps of its test depend on their order.
TEST(ClickSheetRules, GridPriceStepTable)
{
    struct Row {
        const char* text;
        float step;
        // Without trueNickel the price snaps to the next multiple of the step: 1.23 goes up to
        // 1.25 or down to 1.20, and 10.05, already a multiple, moves a full step. With trueNickel
        // the step is simply added, so 1.23 becomes 1.28. zeroKeeps matters when snapping down
        // reaches 0.
        bool up, trueNickel, zeroKeeps;
        const char* expected;   // nullptr: the text stays
    } rows[] = {
        {"1.23", 0.05f, true, false, false, "1.2500"},
        {"1.23", 0.05f, false, false, false, "1.2000"},
        {"1.23", 0.05f, true, true, false, "1.2800"},
        {"1.23", 0.05f, false, true, false, "1.1800"},
        {"10.03", 0.05f, true, false, false, "10.0500"},
        {"10.05", 0.05f, true, false, false, "10.1000"},
        {"10.05", 0.05f, false, false, false, "10.0000"},
        {"10.03", 0.05f, false, false, false, "10.0000"},
        {"10.03", 0.01f, true, false, false, "10.0400"},
        {"10.03", 0.001f, false, false, false, "10.0290"},
        {"0.03", 0.05f, false, false, false, "0"},        // the page writes "0"
        {"0.03", 0.05f, false, false, true, nullptr},     // the box leaves the text
        {"0.03", 0.05f, false, true, true, "0"},          // true nickel: "0" in the box too
        {"1,234.50", 0.1f, true, false, false, "1,234.6000"},  // separators do not cut the price short
        {"1,234.50", 0.01f, false, true, false, "1,234.4900"},
        {"0", 0.1f, true, false, false, "0.1000"},
    };
    for (const Row& r : rows) {
        const auto out = StepGridPriceText(PriceBox(r.text), r.text, r.step, r.up, r.trueNickel, r.zeroKeeps);
        if (r.expected == nullptr)
            EXPECT_FALSE(out.has_value()) << r.text;
        else
            EXPECT_EQ(out.value_or("(none)"), r.expected) << r.text << " step " << r.step << " up " << r.up;
    }
    // A box that refuses its text is not stepped.
    EXPECT_FALSE(StepGridPriceText(Typed("139", PriceField("Price"), true), "139", 0.05f, true, false, false));
}

TEST(ClickSheetRules, PriceTextsReadAndWrite)
{
    EXPECT_DOUBLE_EQ(ReadShownPriceText("1,234.50"), 1234.5);
    EXPECT_DOUBLE_EQ(ReadShownPriceText(""), 0.0);
    // PriceText4 writes thousands separators and four decimals but a bare "0" for zero;
    // PlainPriceText has no separators and takes its decimals from the caller.
    EXPECT_EQ(PriceText4(1234.5), "1,234.5000");
    EXPECT_EQ(PriceText4(0), "0");
    EXPECT_EQ(PlainPriceText(1234.5f, 2), "1234.50");
}

TEST(ClickSheetRules, RouteNamesWithoutDefaultRoute)
{
    struct Row {
        const char* name;
        // The flag decides only for names the mapping does not settle: ABC goes to SUMO when it is
        // set and to SDOT when not. NYS gives SDOT even with it set, and four-letter XYZW gives
        // SUMO without it.
        bool nasdaq;
        const char* expected;
    } rows[] = {
        {"NSDQ", true, "INET"}, {"CIN", false, "INET"}, {"PSE", false, "ARCA"}, {"ARCX", true, "ARCA"},
        {"BATX", false, "BATS"}, {"NYS", true, "SDOT"}, {"XYZW", false, "SUMO"}, {"ABC", false, "SDOT"},
        {"ABC", true, "SUMO"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(MapClickRouteName(r.name, r.nasdaq), r.expected) << r.name;
}

TEST(ClickSheetRules, FastOrderCodes)
{
    // Alternative names share a code, as ARCA and ARCX do, and an unknown or empty name falls back
    // to 32 instead of failing.
    struct Row {
        const char* name;
        int code;
    } rows[] = {{"INET", 31}, {"ARCA", 8}, {"ARCX", 8}, {"BATS", 9}, {"BATX", 9}, {"EDGX", 55},
                {"EDGE", 55}, {"EDGA", 76}, {"NITE", 30}, {"PHX", 32}, {"", 32}};
    for (const Row& r : rows)
        EXPECT_EQ(FastOrderFeedCode(r.name), r.code) << r.name;
}

TEST(ClickSheetRules, DockingAndPlacement)
{
    const RECT owner{100, 50, 600, 450};
    // The sheet sits two frames of 3 inside the owner: left 100 + 6, right 600 - 6, bottom 450 - 6
    // = 444, and top 444 - 160 = 284.
    const RECT sheet = DockClickSheetRect(owner, 160, 3, 0);
    EXPECT_EQ(sheet.left, 106);
    EXPECT_EQ(sheet.right, 594);
    EXPECT_EQ(sheet.bottom, 444);   // flush with the owner's bottom less 2 frames
    EXPECT_EQ(sheet.top, 284);
    // The last argument shortens the sheet from below: the top stays at 284 and the height drops
    // to 160 - 40 = 120.
    const RECT cut = DockClickSheetRect(owner, 160, 3, 40);
    EXPECT_EQ(cut.top, 284);
    EXPECT_EQ(cut.bottom - cut.top, 120);

    // When opened, the box is one frame in from the left and up from the bottom (450 - 60 - 3 =
    // 387), with its right edge at the owner's 600. Docked, it ignores the frame and spans the
    // full width.
    const RECT open = OpenStopLimitRect(owner, 60, 3);
    EXPECT_EQ(open.left, 103);
    EXPECT_EQ(open.top, 387);
    EXPECT_EQ(open.right - open.left, 497);
    const RECT docked = DockStopLimitRect(owner, 60);
    EXPECT_EQ(docked.left, 100);
    EXPECT_EQ(docked.top, 390);
    EXPECT_EQ(docked.right, 600);
    EXPECT_EQ(docked.bottom, 450);
}

TEST(ClickSheetRules, ProportionalLayoutKeepsFirstFractions)
{
    CProportionalLayout layout;
    layout.RecordFirstWidth(200);
    // The second width must be ignored: 50 of 200 is a quarter, which gives 100 at width 400,
    // whereas 50 of 999 would give about 20.
    layout.RecordFirstWidth(999);
    int l = 50, r = 100;
    layout.Place(7, l, r, 400);
    EXPECT_EQ(l, 100);
    EXPECT_EQ(r, 200);
    // Later positions do not change the recorded fractions.
    l = 0, r = 10;
    // Place overwrites l and r with the result. For a control already known the incoming 0 and 10
    // do not count; the stored 0.25 and 0.5 give 25 and 50.
    layout.Place(7, l, r, 100);
    EXPECT_EQ(l, 25);
    EXPECT_EQ(r, 50);
    // Controls that traded places keep their new places at the next size.
    int l8 = 100, r8 = 150;
    layout.Place(8, l8, r8, 200);
    // Swap exchanges the stored fractions, so control 7 now has 0.5 to 0.75 and lands at 100 to
    // 150 for width 200.
    layout.Swap(7, 8);
    layout.Place(7, l, r, 200);
    EXPECT_EQ(l, 100);
    EXPECT_EQ(r, 150);
}

}  // namespace
