// The Sweep page: wave sizes, the smart-sweep duplicate-venue and routable rules, post balance.

#include "PagesFixture.h"

#include "settings/pages/CWavePage.h"

namespace {

// Indexes 0 to 8 are the nine sweep rows and index 9 is the post-balance row. The ids don't run in
// step with the rows (row 9 is 1974, post balance is 1950), so look them up by index and never
// compute them.
constexpr int kVenueIds[10] = {1946, 1953, 1956, 1959, 1962, 1965, 1968, 1971, 1974, 1950};
constexpr int kTifIds[10] = {1947, 1954, 1957, 1960, 1963, 1966, 1969, 1972, 1975, 1951};
constexpr int kPriceIds[10] = {1948, 1955, 1958, 1961, 1964, 1967, 1970, 1973, 1976, 1952};
// Same indexing, with a gap after row 1: 1481 is followed by 1484. 1483 is the post-balance box
// and 1482 is the NASDAQ Day box.
constexpr int kRoutableIds[10] = {1481, 1484, 1485, 1486, 1487, 1488, 1489, 1490, 1491, 1483};
// Venue list positions.
constexpr int kEmpty = 0, kInet = 1, kArca = 2, kSumo = 3, kBats = 4, kDirect = 5, kChi = 6, kBos = 7, kPhl = 8,
              kSdot = 9, kEdga = 10;

// Each test fills the wave table in host, lets Run open the page on it, and reads the same table
// afterwards. Checks inside the callback see the open page; checks after Run see what closing the
// sheet left behind.
class SweepPage : public PagesTest {
protected:
    // Rows 1 to 9 hold these venue positions, every TIF DAY.
    void SetRows(std::initializer_list<int> venues)
    {
        // Nothing stops a list longer than nine, so callers must keep to that limit. A shorter
        // list leaves the remaining rows as they were.
        int r = 0;
        for (int v : venues) {
            host.settings.layout.wave.sweepVenue[r] = v;
            // TIF 1 is DAY and 0 is IOC. Starting from DAY matters because IOC alone would already
            // rule out routing.
            host.settings.layout.wave.sweepTif[r] = 1;
            ++r;
        }
    }
    std::vector<int> Venues() const
    {
        // The array serves as its own pair of iterators, ending after the ninth row. The
        // post-balance venue lives in a separate member and is not part of the result.
        return std::vector<int>(host.settings.layout.wave.sweepVenue, host.settings.layout.wave.sweepVenue + 9);
    }
    // The result passed in is how the sheet ends: IDOK for tests that check stored values,
    // IDCANCEL for those that only look at the open page.
    void Run(int result, const std::function<void(CWavePage&)>& drive)
    {
        RunSheet(host, answers, result, [&](CSettingsSheet& sheet) { drive(Show<CWavePage>(sheet, SETTINGS_PAGE::Sweep)); });
    }
    FakeHost host;
};

// DIRECT+ and SDOT count as one venue, so the default rows 5 and 9 clash. The earlier row keeps
// its venue and row 9 is emptied.
TEST_F(SweepPage, OpeningEmptiesDuplicatesAndDefaultsPairSdotWithDirectPlus)
{
    // The profile's default rows: INET, ARCA, SUMO, BATS, DIRECT+, CHI, BOS, PHL, SDOT.
    Run(IDOK, [&](CWavePage& page) {
        EXPECT_EQ(ComboText(page, kVenueIds[8]), "");
        EXPECT_FALSE(Enabled(page, kTifIds[8]));
        EXPECT_FALSE(Enabled(page, kPriceIds[8]));
        EXPECT_EQ(ComboText(page, kVenueIds[4]), "DIRECT+");
    });
    // Nothing was picked, yet OK writes the emptied ninth row back to the settings.
    EXPECT_EQ(Venues(), (std::vector<int>{kInet, kArca, kSumo, kBats, kDirect, kChi, kBos, kPhl, kEmpty}));
}

// The topmost of the clashing rows wins, even when the pick was made further down: choosing ARCA
// in row 4 empties row 4 itself if row 2 already has it.
TEST_F(SweepPage, ChoosingAVenueEmptiesItsDuplicates)
{
    // The row field counts from 0, while the texts in what count from 1, so "row 4" is row 3 here.
    struct Case {
        const char* what;
        std::vector<int> rows;
        int row, venue;
        std::vector<int> expected;
        std::vector<int> resetRows;  // rows whose TIF went back to IOC
    };
    // In the last case SDOT goes into index 2 while index 6 holds DIRECT+. The pair clashes, so
    // index 6 becomes empty, and both rows lose their TIF and price.
    const Case cases[] = {
        {"ARCA in row 4 while row 2 holds it", {kInet, kArca, kSumo, kBats, kChi, kBos, kPhl, kEdga, kEmpty}, 3, kArca,
         {kInet, kArca, kSumo, kEmpty, kChi, kBos, kPhl, kEdga, kEmpty}, {3}},
        {"ARCA in row 1 while row 6 holds it", {kInet, kBats, kSumo, kChi, kBos, kArca, kPhl, kEmpty, kEmpty}, 0, kArca,
         {kArca, kBats, kSumo, kChi, kBos, kEmpty, kPhl, kEmpty, kEmpty}, {0, 5}},
        {"SDOT in row 3 while row 7 holds DIRECT+", {kInet, kArca, kSumo, kBats, kChi, kBos, kDirect, kEmpty, kEmpty}, 2,
         kSdot, {kInet, kArca, kSdot, kBats, kChi, kBos, kEmpty, kEmpty, kEmpty}, {2, 6}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The previous case's OK wrote into this table, so it has to start afresh.
        host.settings.layout.wave = SETTINGS_TABLE{};
        for (int r = 0; r < 9; ++r) {
            host.settings.layout.wave.sweepVenue[r] = k.rows[static_cast<size_t>(r)];
            host.settings.layout.wave.sweepTif[r] = 1;
            // Price 2 and TIF 1 are both non-zero, so a row put back to 0 can be told from one
            // left alone.
            host.settings.layout.wave.sweepPrice[r] = 2;
        }
        Run(IDOK, [&](CWavePage& page) { Pick(page, kVenueIds[k.row], k.venue); });
        EXPECT_EQ(Venues(), k.expected);
        for (int r = 0; r < 9; ++r) {
            // A row is reset when its venue changes or when it is emptied. The earlier holder that
            // keeps its venue, such as row 2 in the first case, keeps its TIF and price too.
            const bool reset = std::find(k.resetRows.begin(), k.resetRows.end(), r) != k.resetRows.end();
            EXPECT_EQ(host.settings.layout.wave.sweepTif[r], reset ? 0 : 1) << "row " << r + 1;
            EXPECT_EQ(host.settings.layout.wave.sweepPrice[r], reset ? 0 : 2) << "row " << r + 1;
        }
    }
}

TEST_F(SweepPage, RoutableOnlyForRoutableVenueWithoutIoc)
{
    SetRows({kInet, kArca, kSumo, kBats, kDirect, kChi, kBos, kPhl, kEmpty});
    // The flag is set even on venues that can't route, so that the clearing on opening has
    // something to clear.
    for (int r = 0; r < 8; ++r)
        host.settings.layout.wave.sweepRoutable[r] = 1;
    Run(IDOK, [&](CWavePage& page) {
        // Opening keeps routable rows routable and clears the others (SUMO, CHI, BOS, PHL).
        const bool expected[8] = {true, true, false, true, true, false, false, false};
        for (int r = 0; r < 8; ++r) {
            EXPECT_EQ(page.IsDlgButtonChecked(kRoutableIds[r]) != 0, expected[r]) << "row " << r + 1;
            EXPECT_EQ(Enabled(page, kRoutableIds[r]), expected[r]) << "row " << r + 1;
        }
        // IOC does more than grey the box: it also removes the tick, so no hidden flag is stored.
        Pick(page, kTifIds[0], 0);  // IOC
        EXPECT_FALSE(Enabled(page, kRoutableIds[0]));
        EXPECT_EQ(page.IsDlgButtonChecked(kRoutableIds[0]), 0u);
        Pick(page, kVenueIds[1], kPhl);  // not routable
        EXPECT_FALSE(Enabled(page, kRoutableIds[1]));
        Pick(page, kVenueIds[8], kEdga);  // a new venue starts at IOC
        EXPECT_FALSE(Enabled(page, kRoutableIds[8]));
        // The venue alone is not enough; moving from IOC to DAY is what frees the box. It is still
        // unticked, hence the click that follows.
        Pick(page, kTifIds[8], 1);
        EXPECT_TRUE(Enabled(page, kRoutableIds[8]));
        ClickItem(page, kRoutableIds[8]);
    });
    const auto& w = host.settings.layout.wave;
    // Row 1 lost its flag to IOC, row 2 to PHL, and rows 3 and 6 to 8 on opening. BATS and DIRECT+
    // kept theirs, and row 9 was ticked by hand.
    EXPECT_EQ((std::vector<int>(w.sweepRoutable, w.sweepRoutable + 9)), (std::vector<int>{0, 0, 0, 1, 1, 0, 0, 0, 1}));
}

TEST_F(SweepPage, ColumnLabelsAndCombosFollowTheVenues)
{
    // Only the last row is filled, which shows that one venue in whichever row is enough to keep
    // the column label enabled.
    SetRows({kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kInet});
    Run(IDCANCEL, [&](CWavePage& page) {
        EXPECT_TRUE(Enabled(page, 1188));
        EXPECT_FALSE(Enabled(page, kTifIds[0]));
        Pick(page, kVenueIds[8], kEmpty);
        EXPECT_FALSE(Enabled(page, 1188));
        EXPECT_FALSE(Enabled(page, 1115));
        EXPECT_FALSE(Enabled(page, kTifIds[8]));
    });
}

// The same stored number means different things in the two price lists: 1 reads NBBO in the
// post-balance row and SHOWN in an ordinary row.
TEST_F(SweepPage, PostBalanceRowHasItsOwnPriceListAndFollowsItsSwitch)
{
    auto& w = host.settings.layout.wave;
    w.sweepUsePostBalance = 1;
    w.sweepVenuePostBalance = kArca;
    w.sweepTifPostBalance = 1;
    w.sweepPricePostBalance = 1;
    w.sweepRoutablePostBalance = 1;
    w.sweepPrice[0] = 1;
    Run(IDOK, [&](CWavePage& page) {
        EXPECT_EQ(ComboText(page, kPriceIds[9]), "NBBO");
        EXPECT_EQ(ComboText(page, kPriceIds[0]), "SHOWN");
        EXPECT_TRUE(Enabled(page, kVenueIds[9]));
        EXPECT_EQ(page.IsDlgButtonChecked(kRoutableIds[9]), 1u);
        ClickItem(page, 1949);  // off
        for (int id : {kVenueIds[9], kTifIds[9], kPriceIds[9], kRoutableIds[9], 1977, 1978, 1979})
            EXPECT_FALSE(Enabled(page, id)) << id;
    });
    // Switching the row off clears its routable flag but keeps its venue, so the choice is still
    // there when the row is switched on again.
    EXPECT_EQ(w.sweepUsePostBalance, 0);
    EXPECT_EQ(w.sweepRoutablePostBalance, 0);
    EXPECT_EQ(w.sweepVenuePostBalance, kArca);
}

TEST_F(SweepPage, WaveSizesFlagsAndAmountsRoundTrip)
{
    auto& w = host.settings.layout.wave;
    // Flag 0 means the typed size counts, so the ARCA edit opens enabled. The BATS flag below
    // starts at 1, so its edit opens disabled.
    w.useWaveArcaLot = 0;
    w.arcaSize = 300;
    w.otcBatsSize = 1;  // the NASDAQ BATS "Use Lot Size" flag
    w.batsOtcLotSize = 0;
    Run(IDOK, [&](CWavePage& page) {
        EXPECT_EQ(page.GetDlgItemText(1359), "300");
        EXPECT_TRUE(Enabled(page, 1359));
        EXPECT_FALSE(Enabled(page, 1362));
        // Clicking a "Use Lot Size" box either way sets its size to 0.
        ClickItem(page, 1472);
        EXPECT_FALSE(Enabled(page, 1359));
        EXPECT_EQ(page.GetDlgItemText(1359), "0");
        ClickItem(page, 1479);
        EXPECT_TRUE(Enabled(page, 1362));
        // The size must be typed after the click, because the click itself puts 0 in the edit.
        page.SetDlgItemText(1362, "500");
        ClickItem(page, 1482);           // NASDAQ Day
        page.SetDlgItemText(1200, "0.03");  // NASDAQ slippage
        page.SetDlgItemText(1563, "0.25");
        page.SetDlgItemText(2016, "30");
    });
    EXPECT_EQ(w.useWaveArcaLot, 1);
    EXPECT_EQ(w.arcaSize, 0u);
    EXPECT_EQ(w.otcBatsSize, 0);
    EXPECT_EQ(w.batsOtcLotSize, 500u);
    EXPECT_EQ(w.otcDay, 1);
    EXPECT_FLOAT_EQ(w.otcSlippage, 0.03f);
    EXPECT_FLOAT_EQ(w.sweepPayThruBig, 0.25f);
    EXPECT_EQ(w.sweepTimeout, 30u);
}

TEST_F(SweepPage, EachDestinationsBoxAndSizeReachTheirOwnKeys)
{
    // The keys are named oddly (NASDAQ flags under "... Size", sizes under "... Lot Size", the NYSE
    // SUMO flag under "Wave OTC SOES Size"): each box and edit must still reach its own member.
    struct Case {
        // Pointers to members let one loop set and check each destination's flag and size without
        // naming them.
        int box, edit;
        int32_t SETTINGS_TABLE::*flag;
        uint32_t SETTINGS_TABLE::*size;
    };
    const Case cases[] = {
        {1471, 1364, &SETTINGS_TABLE::useWaveInetLot, &SETTINGS_TABLE::inetSize},
        {1472, 1359, &SETTINGS_TABLE::useWaveArcaLot, &SETTINGS_TABLE::arcaSize},
        {1473, 1361, &SETTINGS_TABLE::useWaveBatsLot, &SETTINGS_TABLE::batsSize},
        {1475, 1366, &SETTINGS_TABLE::useWaveSdotLot, &SETTINGS_TABLE::sdotSize},
        {1474, 1363, &SETTINGS_TABLE::useWaveSumoLot, &SETTINGS_TABLE::sumoSize},
        {1477, 1365, &SETTINGS_TABLE::otcInetSize, &SETTINGS_TABLE::inetOtcLotSize},
        {1478, 1360, &SETTINGS_TABLE::otcArcaSize, &SETTINGS_TABLE::arcaOtcLotSize},
        {1479, 1362, &SETTINGS_TABLE::otcBatsSize, &SETTINGS_TABLE::batsOtcLotSize},
        {1480, 1367, &SETTINGS_TABLE::otcSoesSize, &SETTINGS_TABLE::soesOtcLotSize},
    };
    auto& w = host.settings.layout.wave;
    for (const Case& on : cases) {
        // With each flag at 1 and each size at 0, one click can turn only its own flag to 0, and a
        // stray write shows up in another row.
        for (const Case& k : cases)
            w.*k.flag = 1, w.*k.size = 0;
        Run(IDOK, [&](CWavePage& page) {
            ClickItem(page, on.box);
            // The edit's own id is typed as the size, so a value that lands in the wrong member
            // tells which edit it came from: 1359 belongs in arcaSize.
            page.SetDlgItemText(on.edit, std::to_string(on.edit));
        });
        for (const Case& k : cases) {
            EXPECT_EQ(w.*k.flag, k.box == on.box ? 0 : 1) << "box " << on.box << ", flag of " << k.box;
            EXPECT_EQ(w.*k.size, k.box == on.box ? static_cast<uint32_t>(k.edit) : 0u) << "size of " << k.edit;
        }
    }
}

}  // namespace
