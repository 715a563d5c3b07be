// The settings sheet's "Basket" page: each control shows its value and writes it back on OK, Cancel
// changes nothing, the enable rules, and the price adjustment's spins (negative values allowed).

#include "tests/settings/pages/PagesFixture.h"

#include "platform/ui/CScrollBar.h"
#include "windows/baskets/CBasketPage.h"

void RegisterWindows_baskets();

namespace {

class BasketPage : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        RegisterWindows_baskets();
    }
    void Run(int result, const std::function<void(CBasketPage&)>& drive)
    {
        RunSheet(host, answers, result,
                 [&](CSettingsSheet& sheet) { drive(Show<CBasketPage>(sheet, SETTINGS_PAGE::Basket)); });
    }
    FakeHost host;
    SETTINGS_FLAGS& b = host.settings.basket;
};

struct CheckCase {
    int id;
    int32_t SETTINGS_FLAGS::*member;
};
const CheckCase kChecks[] = {
    {1686, &SETTINGS_FLAGS::checkSpread},     {1471, &SETTINGS_FLAGS::useRealTimePrices},
    {1472, &SETTINGS_FLAGS::usePercentChange}, {1688, &SETTINGS_FLAGS::useDefaultSize},
    {1689, &SETTINGS_FLAGS::passiveStyle},    {1981, &SETTINGS_FLAGS::clearBox},
    {1982, &SETTINGS_FLAGS::showWarningMessages}, {1983, &SETTINGS_FLAGS::keepOrderType},
    {1984, &SETTINGS_FLAGS::keepOrderDuration},
};

TEST_F(BasketPage, ControlsShowTheValuesAndOkWritesThemBack)
{
    b.checkSpread = 1;
    b.spreadLimit = 0.25f;
    b.useRealTimePrices = 1;
    b.useLast = 1;
    b.useBidAsk = 0;
    b.realTimePriceDiff = -0.05f;
    b.useDefaultSize = 1;
    b.defaultSize = 300;
    b.clearBox = 0;
    b.showWarningMessages = 0;
    b.keepOrderType = 1;
    b.keepOrderDuration = 0;
    Run(IDOK, [&](CBasketPage& page) {
        EXPECT_EQ(page.GetDlgItemText(1685), "0.25");
        EXPECT_EQ(page.GetDlgItemText(1591), "-0.05");
        EXPECT_EQ(page.GetDlgItemText(1687), "300");
        EXPECT_TRUE(page.IsDlgButtonChecked(1922));
        EXPECT_FALSE(page.IsDlgButtonChecked(1923));
        for (const CheckCase& c : kChecks)
            EXPECT_EQ(page.IsDlgButtonChecked(c.id) != 0, b.*c.member != 0) << c.id;
        // Every check box flipped, every value typed anew.
        for (const CheckCase& c : kChecks)
            ClickItem(page, c.id);
        ClickItem(page, 1686);   // the spread check back on, so its edit takes a value
        ClickItem(page, 1471);
        ClickItem(page, 1594);
        page.SetDlgItemText(1685, "1.5");
        page.SetDlgItemText(1591, "0.1");
    });
    EXPECT_EQ(b.checkSpread, 1);
    EXPECT_FLOAT_EQ(b.spreadLimit, 1.5f);
    EXPECT_EQ(b.useRealTimePrices, 1);
    EXPECT_EQ(b.useAverage, 1);
    EXPECT_EQ(b.useLast, 0);
    EXPECT_FLOAT_EQ(b.realTimePriceDiff, 0.1f);
    EXPECT_EQ(b.usePercentChange, 1);
    EXPECT_EQ(b.useDefaultSize, 0);
    EXPECT_EQ(b.defaultSize, 0) << "an unchecked default size is stored as 0";
    EXPECT_EQ(b.passiveStyle, 1);
    EXPECT_EQ(b.clearBox, 1);
    EXPECT_EQ(b.showWarningMessages, 1);
    EXPECT_EQ(b.keepOrderType, 0);
    EXPECT_EQ(b.keepOrderDuration, 1);
}

TEST_F(BasketPage, CancelChangesNothing)
{
    b.defaultSize = 200;
    b.useDefaultSize = 1;
    const std::string before = ProfileText(host.settings);
    Run(IDCANCEL, [&](CBasketPage& page) {
        for (const CheckCase& c : kChecks)
            ClickItem(page, c.id);
        page.SetDlgItemText(1591, "3");
    });
    EXPECT_EQ(ChangedLines(before, ProfileText(host.settings)), std::vector<std::string>{});
}

TEST_F(BasketPage, ChecksEnableTheirControls)
{
    b.useBidAsk = 1;
    Run(IDOK, [&](CBasketPage& page) {
        EXPECT_FALSE(Enabled(page, 1685));
        EXPECT_FALSE(Enabled(page, 1687));
        for (int id : {1923, 1922, 1592, 1593, 1594, 2206, 2207, 2208, 2209, 2210})
            EXPECT_FALSE(Enabled(page, id)) << id;
        ClickItem(page, 1686);
        ClickItem(page, 1688);
        ClickItem(page, 1471);
        EXPECT_TRUE(Enabled(page, 1685));
        EXPECT_TRUE(Enabled(page, 1687));
        for (int id : {1923, 1922, 1592, 1593, 1594, 2206, 2207, 2208, 2209, 2210})
            EXPECT_TRUE(Enabled(page, id)) << id;
        page.SetDlgItemText(1687, "500");
        ClickItem(page, 1688);
        EXPECT_EQ(page.GetDlgItemText(1687), "0");
        ClickItem(page, 1471);
        EXPECT_TRUE(page.IsDlgButtonChecked(1923)) << "the source is kept while disabled";
    });
    EXPECT_EQ(b.useBidAsk, 1);
    EXPECT_EQ(b.useRealTimePrices, 0);
}

TEST_F(BasketPage, SpinsStepThePriceAdjustmentBelowZero)
{
    host.settings.orderDefaults.priceScroll = 0.01f;
    host.settings.orderDefaults.priceScrollBig = 0.1f;
    host.settings.layout.market.pricePrecision = 2;
    Run(IDOK, [&](CBasketPage& page) {
        EXPECT_EQ(page.GetDlgItemText(1591), "0");
        auto* small = dynamic_cast<CScrollBar*>(page.GetDlgItem(1110));
        auto* big = dynamic_cast<CScrollBar*>(page.GetDlgItem(1111));
        ASSERT_NE(small, nullptr);
        ASSERT_NE(big, nullptr);
        page.OnVScroll(SB_LINEDOWN, 0, small);
        EXPECT_EQ(page.GetDlgItemText(1591), "-0.01");
        page.OnVScroll(SB_LINEUP, 0, big);
        EXPECT_EQ(page.GetDlgItemText(1591), "0.09");
    });
    EXPECT_FLOAT_EQ(b.realTimePriceDiff, 0.09f);
}

// Spread Limit, "+/-" and Default Size typed as a trader types, each wild text key by key (a sentence
// pasted), the field left and entered again, then OK: the field's refusal is on screen, the sheet stays
// open and "Basket Settings" keep what they held (never 99999999999 as 1e+11). "1,000" where a price box
// shows it is a thousand (a size takes digits alone), and the price adjustment may be -5.
TEST_F(BasketPage, WildTextsAreRefusedOnScreenAndNeverStored)
{
    b.checkSpread = 1;
    b.spreadLimit = 0.25f;
    b.realTimePriceDiff = 0.05f;
    b.useDefaultSize = 1;
    b.defaultSize = 300;
    const std::string before = ProfileText(host.settings);
    for (int id : {1685, 1591, 1687}) {
        PagesAnswerer local;
        std::string name;
        RunSheet(host, local, IDCANCEL, [&](CSettingsSheet& sheet) {
            auto& page = Show<CBasketPage>(sheet, SETTINGS_PAGE::Basket);
            auto* edit = dynamic_cast<CEdit*>(page.GetDlgItem(id));
            ASSERT_NE(edit, nullptr);
            ASSERT_NE(edit->NumberField(), nullptr) << id;
            name = edit->NumberField()->name;
            for (const std::string& text : WildTexts()) {
                SCOPED_TRACE(name + " '" + text + "'");
                TypeAfresh(page, *edit, text);
                const FIELD_READING reading = edit->ReadNumber();
                if (reading.Taken()) {
                    // A thousand as the box shows it, or -5 where adjustments below zero are allowed.
                    const bool signedField = edit->NumberField()->minimum < 0;
                    EXPECT_TRUE(text == "1,000" || (signedField && text == "-5"));
                    EXPECT_EQ(reading.value, text == "-5" ? -5 : 1000);
                    continue;
                }
                const bool empty = reading.Empty() || (edit->GetWindowText().empty() && !edit->IsTypingRefused());
                const std::size_t asked = local.Messages().size();
                sheet.PressButton(PSBTN_OK);
                ASSERT_EQ(local.Messages().size(), asked + 1);
                // The class library's words for the setting's type (a range message for a number beyond
                // the field's range), or the field's own for a number it cannot carry as typed or for a
                // character it did not take.
                const std::string said = local.Messages().back();
                if (empty)
                    EXPECT_TRUE(said == "Enter a number." || said == "Enter an integer.") << said;
                else
                    EXPECT_TRUE(said.rfind("Enter a", 0) == 0 || said.rfind(name + " must be ", 0) == 0 ||
                                said.rfind("A character typed into " + name + " was not taken: ", 0) == 0)
                        << said;
                EXPECT_EQ(ProfileText(host.settings), before);
            }
        });
        EXPECT_EQ(ProfileText(host.settings), before) << name;
    }
    EXPECT_FLOAT_EQ(b.spreadLimit, 0.25f);
}

}  // namespace
