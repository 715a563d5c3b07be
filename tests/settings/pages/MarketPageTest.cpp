// The Market page: values in and out, the ECN entries, the lock rules and the price preference list.

#include "PagesFixture.h"

#include "platform/ui/CListBox.h"
#include "platform/ui/CSpinButtonCtrl.h"
#include "settings/pages/CMarketPage.h"

namespace {

// Drives the Market page through the real Settings command and checks both what its controls show
// and what lands in the market settings block. Each test seeds that block, opens the sheet, works
// the controls by id while it is up, and lets the scripted OK or Cancel close it. The block
// outlives the sheet, so a later run in the same test starts from what the earlier one stored.
// Checks made while the sheet is open see the page's immediate writes; checks after it closes see
// the effect of OK or Cancel.
class MarketPage : public PagesTest {
protected:
    // The drive function runs from the modal hook, before the result is answered, so its edits are
    // in the controls when OK or Cancel takes effect.
    void Run(int result, const std::function<void(CMarketPage&)>& drive)
    {
        RunSheet(host, answers, result,
                 [&](CSettingsSheet& sheet) { drive(Show<CMarketPage>(sheet, SETTINGS_PAGE::Market)); });
    }
    std::vector<std::string> ListTexts(CMarketPage& page)
    {
        auto* list = dynamic_cast<CListBox*>(page.GetDlgItem(1544));
        std::vector<std::string> out;
        // Without a list box the result stays empty, so a comparison with expected rows fails
        // instead of crashing.
        for (int i = 0; list && i < list->GetCount(); ++i)
            out.push_back(list->GetText(i));
        return out;
    }
    // Sends the page the notification a spin button raises before it moves. A negative delta moves
    // the selected row up, a positive one is not tried here.
    void Spin(CMarketPage& page, int delta)
    {
        NMUPDOWN change{};
        change.hdr.idFrom = 1547;
        change.hdr.code = UDN_DELTAPOS;
        change.iDelta = delta;
        page.SendMessage(WM_NOTIFY, 1547, reinterpret_cast<LPARAM>(&change));
    }
    FakeHost host;
    // Refers into host, so it must stay declared after it; a write through it is what the next
    // sheet loads.
    MARKET_SETTINGS& m = host.settings.layout.market;
};

TEST_F(MarketPage, EveryCheckBoxWritesItsOwnSetting)
{
    struct Case {
        int id;
        int32_t MARKET_SETTINGS::*member;
    };
    const Case cases[] = {
        {1316, &MARKET_SETTINGS::preferenceBySize},     {1472, &MARKET_SETTINGS::displayRegionalTrades},
        {1471, &MARKET_SETTINGS::displayRegionalQuotes}, {1478, &MARKET_SETTINGS::displayL1AsMMBest},
        {1479, &MARKET_SETTINGS::lastPrintPrimaryOnly},  {1475, &MARKET_SETTINGS::showEcnOnlyBefore},
        {1476, &MARKET_SETTINGS::showEcnOnlyAfter},      {1477, &MARKET_SETTINGS::showEcnPrints},
        {1313, &MARKET_SETTINGS::clearBoxOnCancel},      {1438, &MARKET_SETTINGS::showClickEntryOnStart},
        {1460, &MARKET_SETTINGS::rightMouseFastOrders},  {1474, &MARKET_SETTINGS::showOpenOrders},
        {1473, &MARKET_SETTINGS::realtimeBox},           {1312, &MARKET_SETTINGS::lockMMAndPrice},
        {1310, &MARKET_SETTINGS::lockSelectedMMInBox},   {1311, &MARKET_SETTINGS::lockPrice},
        {1314, &MARKET_SETTINGS::switchBoxToPreference}, {1315, &MARKET_SETTINGS::boxFollowMMPrice},
    };
    // One box is set per run and all settings are compared, so two ids wired to each other's
    // settings would show up. It also keeps the mutually exclusive locks from meeting.
    for (const Case& on : cases) {
        for (const Case& k : cases)
            m.*k.member = 0;
        Run(IDOK, [&](CMarketPage& page) { page.CheckDlgButton(on.id, BST_CHECKED); });
        for (const Case& k : cases)
            EXPECT_EQ(m.*k.member, k.id == on.id ? 1 : 0) << "box " << on.id << " set, setting of " << k.id;
    }
}

TEST_F(MarketPage, PriceLevelFieldsRoundTripAndBasketSwitchIsLeftAlone)
{
    m.priceGroupSize = 0.05f;
    m.pricePrecision = 2;
    m.enterBasketOrder = 1;
    Run(IDOK, [&](CMarketPage& page) {
        EXPECT_EQ(page.GetDlgItemText(1113), "0.05");
        page.SetDlgItemText(1113, "0.1");
        page.SetDlgItemText(1119, "12.5");
        page.SetDlgItemText(1114, "4");
    });
    EXPECT_FLOAT_EQ(m.priceGroupSize, 0.1f);
    EXPECT_FLOAT_EQ(m.level2GroupingBasisPoints, 12.5f);
    EXPECT_EQ(m.pricePrecision, 4);
    // The page must carry this value through OK untouched, although it sits in the same block.
    EXPECT_EQ(m.enterBasketOrder, 1u);
}

TEST_F(MarketPage, SwitchingTheEcnStoresTheShownEntryAtOnce)
{
    // Selects the entry shown first: 0 is INET, 1 ARCA. The display types work alike per entry:
    // INSIDE is stored as 1, and BATS with 2 shows button 1120 checked.
    m.encDisplayType = 0;
    m.inetDisplayType = 0;
    m.inetGroupSize = 0.01f;
    m.batsDisplayType = 2;
    m.nyseDisplayType = 0;
    m.clickEntryGroupSize = 0.5f;
    // Ends in Cancel, so the values seen inside can only come from the switch itself.
    Run(IDCANCEL, [&](CMarketPage& page) {
        EXPECT_EQ(ComboText(page, 1458), "INET");
        ClickItem(page, 1115);  // INSIDE
        page.SetDlgItemText(1118, "0.02");
        Pick(page, 1458, 2);  // BATS
        EXPECT_EQ(m.inetDisplayType, 1) << "stored before OK";
        EXPECT_FLOAT_EQ(m.inetGroupSize, 0.02f);
        EXPECT_EQ(page.IsDlgButtonChecked(1120), 1u);
        Pick(page, 1458, 0);
        EXPECT_EQ(page.GetDlgItemText(1118), "0.02");
        EXPECT_EQ(page.IsDlgButtonChecked(1115), 1u);
        Pick(page, 1458, 5);  // NAQS
        // This entry has no group size of its own, so the field is disabled and reads 0.
        EXPECT_FALSE(Enabled(page, 1118));
        EXPECT_EQ(page.GetDlgItemText(1118), "0");
    });
    EXPECT_EQ(m.inetDisplayType, 0) << "Cancel puts the switch's write back";
    EXPECT_FLOAT_EQ(m.inetGroupSize, 0.01f);

    Run(IDOK, [&](CMarketPage& page) {
        Pick(page, 1458, 5);
        ClickItem(page, 1116);  // FULL
        Pick(page, 1458, 1);    // ARCA: its group size lives under "Click Entry"
        page.SetDlgItemText(1118, "0.75");
    });
    EXPECT_EQ(m.nyseDisplayType, 0);
    EXPECT_FLOAT_EQ(m.clickEntryGroupSize, 0.75f);
    EXPECT_EQ(m.encDisplayType, 1);

    // A switch refused for a bad group size stays on the entry being edited.
    Run(IDOK, [&](CMarketPage& page) {
        // The previous OK stored entry 1, so this run opens on ARCA. Pick has already moved the
        // combo to 3 when the page refuses, so the page has to set the selection back.
        page.SetDlgItemText(1118, "x");
        Pick(page, 1458, 3);
        EXPECT_EQ(ComboText(page, 1458), "ARCA");
        page.SetDlgItemText(1118, "0.5");
    });
    // The messages add up over the whole test, so this also shows that the two earlier runs raised
    // none.
    EXPECT_EQ(answers.Messages(),
              std::vector<std::string>{"Enter a number."});
    EXPECT_FLOAT_EQ(m.clickEntryGroupSize, 0.5f);
    EXPECT_EQ(m.encDisplayType, 1);
}

TEST_F(MarketPage, LockMMAndFixedMMAndPriceExcludeEachOther)
{
    // Starts with 1312 checked, so each click has an opposite box to clear.
    m.lockSelectedMMInBox = 0;
    m.lockMMAndPrice = 1;
    Run(IDOK, [&](CMarketPage& page) {
        ClickItem(page, 1310);
        EXPECT_EQ(page.IsDlgButtonChecked(1312), 0u);
        ClickItem(page, 1312);
        EXPECT_EQ(page.IsDlgButtonChecked(1310), 0u);
    });
    EXPECT_EQ(m.lockMMAndPrice, 1);
    EXPECT_EQ(m.lockSelectedMMInBox, 0);

    // With this setting on, neither lock may show. lockMMAndPrice is still 1 from the run above,
    // so OK has to clear both.
    m.selectTopMM = 1;
    m.lockSelectedMMInBox = 1;
    Run(IDOK, [&](CMarketPage& page) {
        EXPECT_EQ(page.IsDlgButtonChecked(1310), 0u);
        EXPECT_EQ(page.IsDlgButtonChecked(1312), 0u);
    });
    EXPECT_EQ(m.lockMMAndPrice, 0);
    EXPECT_EQ(m.lockSelectedMMInBox, 0);
}

TEST_F(MarketPage, PricePreferenceListAddsRemovesAndMoves)
{
    m.preferenceBySize = 0;
    m.pricePreferenceSymbols = {"INET", "BATS"};
    Run(IDOK, [&](CMarketPage& page) {
        EXPECT_EQ(ListTexts(page), (std::vector<std::string>{"INET", "BATS"}));
        page.SetDlgItemText(1327, "arca");
        ClickItem(page, 1132);
        EXPECT_EQ(page.GetDlgItemText(1327), "");
        // Entries are put in upper case before the comparison, so "Arca" matches the ARCA just
        // added.
        page.SetDlgItemText(1327, "Arca");
        ClickItem(page, 1132);
        EXPECT_EQ(page.GetDlgItemText(1327), "ARCA") << "a duplicate leaves the box as it was";
        auto* list = dynamic_cast<CListBox*>(page.GetDlgItem(1544));
        // ARCA is at row 2 of INET, BATS, ARCA. Two steps take it to row 1 and then row 0, the
        // selection following it; the third changes nothing.
        list->SetCurSel(2);
        Spin(page, -1);
        Spin(page, -1);
        Spin(page, -1);  // already first
        EXPECT_EQ(ListTexts(page), (std::vector<std::string>{"ARCA", "INET", "BATS"}));
        EXPECT_EQ(list->GetCurSel(), 0);
        // Row 1 is now INET, which leaves ARCA and BATS.
        list->SetCurSel(1);
        ClickItem(page, 1072);
    });
    EXPECT_EQ(m.pricePreferenceSymbols, (std::vector<std::string>{"ARCA", "BATS"}));

    m.pricePreferenceSymbols.clear();
    // Twenty symbols fill the list, so the add below must not make it 21.
    for (int i = 0; i < 20; ++i)
        m.pricePreferenceSymbols.push_back("S" + std::to_string(i));
    Run(IDOK, [&](CMarketPage& page) {
        page.SetDlgItemText(1327, "LAST");
        ClickItem(page, 1132);
    });
    EXPECT_EQ(m.pricePreferenceSymbols.size(), 20u);

    m.preferenceBySize = 1;
    Run(IDCANCEL, [&](CMarketPage& page) {
        for (int id : {1327, 1544, 1132, 1072, 1547})
            EXPECT_FALSE(Enabled(page, id)) << id;
        // Clearing the by-size box enables the list controls at once, without waiting for OK.
        ClickItem(page, 1316);
        EXPECT_TRUE(Enabled(page, 1132));
    });
}

}  // namespace
