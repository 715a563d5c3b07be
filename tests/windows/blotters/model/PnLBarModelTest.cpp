/*
 * Checks the P&L bar's arithmetic, texts, colours and column layout without opening a window.
 * Figures come from the account's numbers when an account is passed; with a null account they are
 * worked out again from the texts on show, so each result goes through Shown into the next call.
 * PNL_STATE carries the commission switch and rate from call to call, which makes the order of
 * calls within a test matter. The column checks set a layout, apply it, then read the fractions
 * and placed boxes.
 */
#include <gtest/gtest.h>

#include "windows/blotters/model/PnLBarColumns.h"
#include "windows/blotters/model/PnLFigures.h"
#include "windows/blotters/model/ProfitText.h"
#include "settings/Commission.h"

#include <string>

namespace {

CMsgAccount Account(double closed, double open, int32_t traded)
{
    CMsgAccount a;
    a.closedProfit = closed;
    a.openProfit = open;
    a.sharesTraded = traded;
    return a;
}

// Puts the captions back in front of the bare figures, because a recalculation without an account
// reads its amounts and the share count out of these captioned strings.
PNL_SHOWN Shown(const PNL_RESULT& r, const char* shares)
{
    return PNL_SHOWN{shares, "Exp: $" + r.open.text, "MPL: $" + r.total.text};
}

}  // namespace

TEST(PnLFigures, CommissionOnAccountAndToggles)
{
    // The deduction is 2,000 shares * 0.005 = 10.00, taken from both figures: total 150.25 - 50.25
    // - 10 = 90.00, open -50.25 - 10 = -60.25.
    PNL_STATE state{true, 0.005f};
    const CMsgAccount account = Account(150.25, -50.25, 2000);
    const PNL_RESULT r = UpdatePnLFigures(state, false, 0, &account, {});
    EXPECT_EQ(r.total.text, "90.00");
    EXPECT_EQ(r.total.color, kProfitAboveColor);
    EXPECT_EQ(r.open.text, "-60.25");
    EXPECT_EQ(r.open.color, kProfitBelowColor);

    // Off and on again from the shown texts.
    state.withCommission = false;
    // No account here, so the old deduction is added back to the shown figures: 90.00 + 10.00 =
    // 100.00, with the 2,000 shares read from the "S: 2,000" text.
    const PNL_RESULT off = UpdatePnLFigures(state, false, 0, nullptr, Shown(r, "S: 2,000"));
    EXPECT_EQ(off.total.text, "100.00");
    EXPECT_EQ(off.open.text, "-50.25");
    state.withCommission = true;
    const PNL_RESULT on = UpdatePnLFigures(state, false, 0, nullptr, Shown(off, "S: 2,000"));
    EXPECT_EQ(on.total.text, "90.00");
    EXPECT_EQ(on.open.text, "-60.25");

    // A changed commission swaps the deduction; 0 removes it and turns the option off.
    const PNL_RESULT changed = UpdatePnLFigures(state, true, 0.01f, nullptr, Shown(on, "S: 2,000"));
    // The old 10.00 is added back before the new 2,000 * 0.01 = 20.00 comes off: 90 + 10 - 20 =
    // 80.00.
    EXPECT_EQ(changed.total.text, "80.00");
    const PNL_RESULT zero = UpdatePnLFigures(state, true, 0.0f, nullptr, Shown(changed, "S: 2,000"));
    EXPECT_EQ(zero.total.text, "100.00");
    EXPECT_FALSE(state.withCommission);
    // Off: a settings change only takes the rate.
    EXPECT_FALSE(UpdatePnLFigures(state, true, 0.02f, nullptr, Shown(zero, "S: 2,000")).redraw);
    // The rate is stored even though no redraw was asked for, so switching the option on later
    // uses 0.02.
    EXPECT_FLOAT_EQ(state.commission, 0.02f);
}

TEST(PnLFigures, ZeroTextsAndColours)
{
    struct Case {
        double value;
        const char* text;
        COLORREF color;
    };
    // Text and colour are decided separately: 0.004 rounds to no cents and reads "0" yet keeps the
    // profit colour, while 0.000001 is small enough to count as zero for the colour too.
    for (const Case& c : {Case{0.004, "0", kProfitAboveColor}, Case{0.0, "0", kProfitZeroColor},
                          Case{-0.004, "0", kProfitBelowColor}, Case{0.000001, "0", kProfitZeroColor},
                          Case{1234.5, "1,234.50", kProfitAboveColor}}) {
        const PNL_FIGURE f = MakePnLFigure(c.value);
        EXPECT_EQ(f.text, c.text) << c.value;
        EXPECT_EQ(f.color, c.color) << c.value;
    }
}

TEST(PnLBarColumns, LayoutHidesAndShares)
{
    EXPECT_EQ(FirstLayoutSegment(DefaultPnLBarLayout()),
              "Time,1,Total PnL,1,Total Shares,1,Ticket Average,1,Open Profit,1,Open Equity,1,Positions #,1,"
              "Open Orders #,1");
    CPnLBarColumns columns;
    // "Bogus" is no known column and must be skipped without shifting the names after it; the two
    // columns with 0 are the hidden ones.
    const std::string segment = "Total PnL,1,Time,1,Bogus,1,Total Shares,1,Ticket Average,1,Open Profit,1,"
                                "Open Orders #,1,Open Equity,0,Positions #,0";
    columns.SetLayout(segment);
    columns.Apply(segment + ";", false);
    EXPECT_EQ(columns.VisibleCount(), 6);
    EXPECT_FALSE(columns.Visible(PNL_EQUITY));
    EXPECT_FALSE(columns.Visible(PNL_POSITIONS));
    float sum = 0;
    for (int c = 0; c < kPnLBarColumns; ++c)
        sum += columns.Fraction(c);
    EXPECT_FLOAT_EQ(sum, 1.0f);
    // The hidden columns free 0.25 of the width, shared out in proportion to each visible column's
    // own part: 0.08333 + 0.25 * 0.08333 / 0.75 = 0.1111.
    EXPECT_NEAR(columns.Fraction(PNL_TIME), 0.08333 + 0.25 * 0.08333 / 0.75, 1e-5);
    EXPECT_EQ(columns.DisplayOrder().front(), PNL_TOTAL);

    const auto placed = columns.Place(300);
    ASSERT_EQ(placed.size(), 6u);
    EXPECT_EQ(placed[0].x, -1);
    // Neighbouring boxes overlap by one pixel so that they share a border, and the first starts at
    // -1 for the same one-pixel shift.
    EXPECT_EQ(placed[1].x, placed[0].x + placed[0].width - 1);
    EXPECT_EQ(placed.back().x + placed.back().width, 300) << "the last box ends at the client's right edge";
}

TEST(PnLBarColumns, PickerNamesRoundTripAndFontFloor)
{
    const std::string layout = DefaultPnLBarLayout();
    const std::string picker = ConvertPnLBarLayoutNames(FirstLayoutSegment(layout), true);
    EXPECT_EQ(picker.substr(0, 22), "Time,1,MPL-Total PnL,1");
    EXPECT_EQ(ConvertPnLBarLayoutNames(picker, false), FirstLayoutSegment(layout));

    CPnLBarColumns columns;
    // Stands in for real text measuring: width is characters times height, which makes the fitted
    // height predictable. At 40 pixels nothing fits, so the floor of 5 is returned.
    const auto wide = [](const std::string& text, int height) { return static_cast<int>(text.size()) * height; };
    EXPECT_EQ(columns.FitFontHeight(40, wide), 5);
    const int fitted = columns.FitFontHeight(2000, wide);
    EXPECT_GT(fitted, 5);
    EXPECT_LT(13 * fitted, 1990 * 0.16667);   // the widest sample fits its box
}

// Whatever the profile's commission text, the P&L figures taken from it stay numbers: a commission of
// 99999999999 a share shows its (large) deduction, one past a float's range none.
TEST(PnLFigures, AnyStoredCommissionTextGivesFiguresThatAreNumbers)
{
    const CMsgAccount account = Account(150.25, -50.25, 2000);
    // 99999999999 is held as the float 99999997952; times 2,000 shares that is
    // 199,999,995,904,000, and 100 less it gives the expected text. The last three texts end up
    // with no deduction, hence 100.00.
    const struct {
        std::string stored;
        const char* total;
    } cases[] = {
        {"0.005", "90.00"},
        {"99999999999", "-199,999,995,903,900.00"},
        {std::string(400, '9'), "100.00"},
        {"1e39", "100.00"},
        {"nan", "100.00"},
    };
    for (const auto& k : cases) {
        PNL_STATE state{true, 0.005f};
        // The rate goes in first as a settings change with nothing on show; the account call after
        // it then computes the figures with that rate.
        UpdatePnLFigures(state, true, CommissionPerShare(k.stored), nullptr, {});
        const PNL_RESULT r = UpdatePnLFigures(state, false, 0, &account, {});
        EXPECT_EQ(r.total.text, k.total) << k.stored.substr(0, 20);
        // Letters are outside the permitted set, so a figure printed as "nan" or "inf" fails here.
        EXPECT_EQ(r.open.text.find_first_not_of("-0123456789,."), std::string::npos) << r.open.text;
    }
}
