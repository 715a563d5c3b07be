// The Defaults page: values in and out, the cover-strategy rules, the venue lists.

#include "PagesFixture.h"

#include "platform/ui/CListBox.h"
#include "platform/ui/CSpinButtonCtrl.h"
#include "settings/pages/CDefaultsPage.h"

namespace {

// Combo entry positions of the cover destination list (listed side, all ten destinations).
constexpr int kCoverInet = 0, kCoverArca = 1, kCoverSdot = 6, kCoverHunt = 7;

// Fixture whose host lives as long as the test: set values through d, call Run, then read d again.
// A second Run in the same test starts from what the first one stored.
class DefaultsPage : public PagesTest {
protected:
    void Run(int result, const std::function<void(CDefaultsPage&)>& drive)
    {
        RunSheet(host, answers, result,
                 [&](CSettingsSheet& sheet) { drive(Show<CDefaultsPage>(sheet, SETTINGS_PAGE::Defaults)); });
    }
    // Reads the rows in order. A control that is absent or of another class makes the cast null
    // and gives an empty vector.
    static std::vector<std::string> Texts(CWnd& page, int id)
    {
        auto* list = dynamic_cast<CListBox*>(page.GetDlgItem(id));
        std::vector<std::string> out;
        for (int i = 0; list && i < list->GetCount(); ++i)
            out.push_back(list->GetText(i));
        return out;
    }
    static std::vector<std::string> ComboTexts(CWnd& page, int id)
    {
        std::vector<std::string> out;
        for (int i = 0; i < Combo(page, id).GetCount(); ++i)
            out.push_back(Combo(page, id).GetLBText(i));
        return out;
    }
    // The search starts at -1, before the first entry, and matches the whole text, so a test need
    // not know an entry's position.
    static int Find(CWnd& page, int id, const std::string& text) { return Combo(page, id).FindStringExact(-1, text); }

    FakeHost host;
    // Refers into host, so it has to be declared after it.
    ORDER_DEFAULTS& d = host.settings.orderDefaults;
};

TEST_F(DefaultsPage, EditsChecksAndCombosWriteTheirSettings)
{
    d.defaultLotSize = 100;
    d.useDefaultListedOrder = 0;
    d.orderEntryPassiveStyle = 0;
    // The settings hold codes, not list positions: 8 is shown as ARCA and 2 as Limit. In the same
    // way picking Market stores 1 and picking IOC stores 0.
    d.defaultListedFeed = 8;
    d.defaultListedOrder = 2;
    struct Edit {
        int id;
        std::string typed;
    };
    const Edit edits[] = {{1562, "200"}, {1571, "5000"}, {1411, "10"},  {1413, "300"},    {1566, "1"}, {1563, "10"},
                          {1564, "0.01"}, {1565, "0.1"}, {1575, "0.02"}, {1578, "0.03"}, {1412, "700"}};
    Run(IDOK, [&](CDefaultsPage& page) {
        EXPECT_EQ(page.GetDlgItemText(1562), "100");
        EXPECT_EQ(ComboText(page, 1567), "ARCA");
        EXPECT_EQ(ComboText(page, 1568), "Limit");
        for (const Edit& e : edits)
            page.SetDlgItemText(e.id, e.typed);
        ClickItem(page, 1471);  // stored under "Always On Top"
        ClickItem(page, 1983);  // stored under "Basket Passive Style"
        ClickItem(page, 1476);
        Pick(page, 1568, Find(page, 1568, "Market"));
        Pick(page, 1459, Find(page, 1459, "IOC"));
    });
    EXPECT_EQ(d.defaultLotSize, 200u);
    EXPECT_EQ(d.maxLotSize, 5000u);
    EXPECT_EQ(d.reserveSize, 10u);
    EXPECT_EQ(d.customSizeStep, 300u);
    EXPECT_EQ(d.sizeScroll, 1u);
    EXPECT_EQ(d.sizeScrollBig, 10u);
    // 0.01 and 0.1 have no exact binary form, so the float settings are compared with a small
    // tolerance.
    EXPECT_FLOAT_EQ(d.priceScroll, 0.01f);
    EXPECT_FLOAT_EQ(d.priceScrollBig, 0.1f);
    EXPECT_FLOAT_EQ(d.defaultListedPayThruCover, 0.02f);
    EXPECT_FLOAT_EQ(d.defaultNasdaqPayThruCover, 0.03f);
    EXPECT_EQ(d.defaultCustomCoverSize, 700u);
    EXPECT_EQ(d.useDefaultListedOrder, 1);
    EXPECT_EQ(d.orderEntryPassiveStyle, 1);
    EXPECT_EQ(d.keepLotSize, 1);
    EXPECT_EQ(d.defaultListedOrder, 1);
    EXPECT_EQ(d.defaultDuration, 0);
}

TEST_F(DefaultsPage, StoredCodesTheListsDoNotOfferStayAsStored)
{
    d.defaultNasdaqFeedCover = 36;   // HUNT offers only its own order types
    d.defaultNasdaqOrderCover = 2;   // Limit
    d.defaultListedFeed = 0;         // no destination
    d.defaultDuration = 99995;       // OPG: not in the DAY/IOC list
    Run(IDOK, [&](CDefaultsPage& page) {
        // -1 means that no entry is selected. OK must then leave the setting as it was, since
        // there is no entry to take a code from.
        EXPECT_EQ(Combo(page, 1573).GetCurSel(), -1);
        EXPECT_EQ(Combo(page, 1567).GetCurSel(), -1);
        EXPECT_EQ(Combo(page, 1459).GetCurSel(), -1);
    });
    EXPECT_EQ(d.defaultNasdaqOrderCover, 2);
    EXPECT_EQ(d.defaultListedFeed, 0);
    EXPECT_EQ(d.defaultDuration, 99995);
}

TEST_F(DefaultsPage, HuntCoverDestinationTakesHuntLimitAndDayOnly)
{
    d.defaultListedFeedCover = 8;
    d.defaultListedOrderCover = 2;
    Run(IDOK, [&](CDefaultsPage& page) {
        EXPECT_TRUE(Enabled(page, 1572));
        // A new destination refills the lists that depend on it. Limit gives way to Hunt Limit,
        // and the duration list shrinks to DAY and is greyed because nothing is left to choose.
        Pick(page, 1569, kCoverHunt);
        EXPECT_EQ(ComboText(page, 1570), "Hunt Limit");
        EXPECT_EQ(ComboTexts(page, 1572), (std::vector<std::string>{"DAY"}));
        EXPECT_FALSE(Enabled(page, 1572));
        EXPECT_FALSE(Enabled(page, 2190)) << "HUNT does not route";
        // Leaving HUNT has to bring back Limit and both durations, or the narrow lists would stick
        // to the next destination.
        Pick(page, 1569, kCoverInet);
        EXPECT_EQ(ComboText(page, 1570), "Limit");
        EXPECT_EQ(ComboTexts(page, 1572), (std::vector<std::string>{"DAY", "IOC"}));
        // Ends on HUNT so that OK stores its codes: 36 for the destination, 105 for Hunt Limit and
        // 99999 for DAY.
        Pick(page, 1569, kCoverHunt);
    });
    EXPECT_EQ(d.defaultListedFeedCover, 36);
    EXPECT_EQ(d.defaultListedOrderCover, 105);
    EXPECT_EQ(d.defaultListedDurationCover, 99999);
}

TEST_F(DefaultsPage, RoutingIsForcedForListedSdotLimitDayPayThru)
{
    d.defaultListedFeedCover = 8;  // ARCA
    d.defaultListedOrderCover = 2;
    d.defaultListedDurationCover = 99999;
    d.defaultListedPriceCover = 1;
    // Starts unchecked on a destination that leaves the box free, so the check seen after the next
    // pick was set by the page.
    d.defaultListedRoutableCover = 0;
    Run(IDOK, [&](CDefaultsPage& page) {
        EXPECT_TRUE(Enabled(page, 2190));
        // Listed SDOT with Limit, DAY and PAYTHRU checks the routing box and locks it. The two
        // picks after this one each break a single condition.
        Pick(page, 1569, kCoverSdot);  // Limit, DAY first, PAYTHRU kept
        EXPECT_EQ(page.IsDlgButtonChecked(2190), 1u);
        EXPECT_FALSE(Enabled(page, 2190));
        Pick(page, 1574, 2);  // NBBO
        EXPECT_TRUE(Enabled(page, 2190));
        EXPECT_EQ(page.IsDlgButtonChecked(2190), 1u) << "the check is kept";
        // A price change only unlocks the box, while IOC both clears and greys it. The setting
        // therefore ends at 0 although routing was forced on in between.
        Pick(page, 1572, 1);  // IOC: no routing
        EXPECT_EQ(page.IsDlgButtonChecked(2190), 0u);
        EXPECT_FALSE(Enabled(page, 2190));
    });
    EXPECT_EQ(d.defaultListedRoutableCover, 0);
    EXPECT_EQ(d.defaultListedDurationCover, 0);
    // NBBO sits at position 2 in the list but is stored as 3.
    EXPECT_EQ(d.defaultListedPriceCover, 3);
}

TEST_F(DefaultsPage, OrderTypeWithoutPriceGreysPriceControlsAndClearsRouting)
{
    d.defaultNasdaqFeedCover = 8;
    d.defaultNasdaqOrderCover = 2;
    d.defaultNasdaqDurationCover = 99999;
    // Starts at 1 so that clearing it can be seen.
    d.defaultNasdaqRoutableCover = 1;
    Run(IDOK, [&](CDefaultsPage& page) {
        EXPECT_EQ(page.IsDlgButtonChecked(2191), 1u);
        Pick(page, 1573, Find(page, 1573, "Market"));
        // Four price controls and the routing box, 2191. That box must lose its check as well as
        // be greyed, as 0 is expected in the setting after OK.
        for (int id : {2195, 1577, 2196, 1578, 2191})
            EXPECT_FALSE(Enabled(page, id)) << id;
        EXPECT_EQ(page.IsDlgButtonChecked(2191), 0u);
    });
    EXPECT_EQ(d.defaultNasdaqOrderCover, 1);
    EXPECT_EQ(d.defaultNasdaqRoutableCover, 0);
}

TEST_F(DefaultsPage, VenueListsKeepKnownNamesInOrder)
{
    // FOO is not a name the page knows, so it is missing from both lists and from the setting
    // after OK. NITE and ARCA keep their stored order, and the other nine known names are offered
    // on the available side.
    d.venues = {"NITE", "FOO", "ARCA"};
    Run(IDOK, [&](CDefaultsPage& page) {
        EXPECT_EQ(Texts(page, 1544), (std::vector<std::string>{"NITE", "ARCA"}));
        EXPECT_EQ(Texts(page, 1543), (std::vector<std::string>{"BATS", "INET", "SUMO", "SDOT", "DIRECT+", "CSFB",
                                                               "EDGX", "EDGA", "SWEEP"}));
    });
    EXPECT_EQ(d.venues, (std::vector<std::string>{"NITE", "ARCA"}));

    d.venues.clear();
    Run(IDOK, [&](CDefaultsPage& page) {
        // With nothing selected, the nine names seen above plus NITE and ARCA are available.
        EXPECT_EQ(Texts(page, 1543).size(), 11u);
        auto& available = *dynamic_cast<CListBox*>(page.GetDlgItem(1543));
        auto& selected = *dynamic_cast<CListBox*>(page.GetDlgItem(1544));
        ClickItem(page, 1132);  // nothing selected: nothing moves
        EXPECT_TRUE(Texts(page, 1544).empty());
        for (const char* name : {"INET", "EDGX", "ARCA"}) {
            // The row is looked up by name for each move, so it does not matter how earlier moves
            // shifted the list.
            available.SetCurSel(available.FindStringExact(-1, name));
            ClickItem(page, 1132);
        }
        // Names are added at the end, which gives INET, EDGX, ARCA, so row 2 is ARCA.
        selected.SetCurSel(2);
        // An arrow press on a spin button reaches its parent as a UDN_DELTAPOS notification. A
        // delta of -1 moves the selected name up one row: the list becomes INET, ARCA, EDGX and
        // the selection follows ARCA to row 1.
        NMUPDOWN up{};
        up.hdr.idFrom = 1547;
        up.hdr.code = UDN_DELTAPOS;
        up.iDelta = -1;
        page.SendMessage(WM_NOTIFY, 1547, reinterpret_cast<LPARAM>(&up));
        EXPECT_EQ(selected.GetCurSel(), 1);
        // Row 0 is INET. Taking it out puts it at the end of the available list, not back in its
        // former place, and leaves ARCA, EDGX to be stored.
        selected.SetCurSel(0);
        ClickItem(page, 1072);
        EXPECT_EQ(Texts(page, 1543).back(), "INET");
    });
    EXPECT_EQ(d.venues, (std::vector<std::string>{"ARCA", "EDGX"}));
}

TEST_F(DefaultsPage, EveryCheckBoxWritesItsOwnSetting)
{
    struct Case {
        int id;
        // A pointer to member lets one table clear, set and check the settings of the same object.
        int32_t ORDER_DEFAULTS::*member;
    };
    const Case cases[] = {
        {1473, &ORDER_DEFAULTS::useDefaultDuration},    {1472, &ORDER_DEFAULTS::useDefaultListedFeed},
        {1471, &ORDER_DEFAULTS::useDefaultListedOrder}, {1475, &ORDER_DEFAULTS::useDefaultNasdaqFeed},
        {1474, &ORDER_DEFAULTS::useDefaultNasdaqOrder}, {1476, &ORDER_DEFAULTS::keepLotSize},
        {1477, &ORDER_DEFAULTS::keepLotSizeOnNewSymbol}, {1983, &ORDER_DEFAULTS::orderEntryPassiveStyle},
        {1982, &ORDER_DEFAULTS::orderEntryClearBox},    {2190, &ORDER_DEFAULTS::defaultListedRoutableCover},
        {2191, &ORDER_DEFAULTS::defaultNasdaqRoutableCover},
    };
    // Both cover sides on a routable destination with DAY orders, so their boxes may be checked.
    d.defaultListedFeedCover = 8, d.defaultNasdaqFeedCover = 8;
    d.defaultListedOrderCover = 2, d.defaultNasdaqOrderCover = 2;
    d.defaultListedDurationCover = 99999, d.defaultNasdaqDurationCover = 99999;
    // Eleven rounds, each with one click from an all-zero start, and after each round all eleven
    // settings are compared. A box that writes a second setting, or its neighbour's, fails here.
    for (const Case& on : cases) {
        // Also wipes what OK stored in the round before.
        for (const Case& k : cases)
            d.*k.member = 0;
        Run(IDOK, [&](CDefaultsPage& page) { ClickItem(page, on.id); });
        for (const Case& k : cases)
            EXPECT_EQ(d.*k.member, k.id == on.id ? 1 : 0) << "box " << on.id << " set, setting of " << k.id;
    }
}

}  // namespace
