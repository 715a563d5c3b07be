// The venue books' rules as tables: size scaling, prints, venue switches with their memories, titles,
// column order and layout.

#include "settings/WindowSettings.h"
#include "windows/common/model/TradeListLayout.h"
#include "windows/quotes/model/VenueBookRules.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr std::array<bool, kVenueCount> kAll{true, true, true, true, true, true};

TEST(VenueBookRules, SizesScaleBySwitchesIn64BitsAndClamp)
{
    const int32_t max = std::numeric_limits<int32_t>::max();
    struct Case {
        int32_t size;
        bool nyob, x100;
        int32_t stored;
        const char* shown;
    } const cases[] = {
        {5, true, false, 500, "5"},          {5, true, true, 50000, "500"},       {300, false, false, 300, "3"},
        {300, false, true, 30000, "300"},    {30000000, false, true, max, nullptr}, {300000, true, true, max, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EcnBookSize(c.size, c.nyob, c.x100), c.stored) << c.size;
        if (c.shown) {
            EXPECT_EQ(TradeSizeText(c.stored), c.shown) << c.size;
        }
    }
    EXPECT_EQ(OpenBookSize(5, false), 500);
    EXPECT_EQ(OpenBookSize(5, true), 50000);
    EXPECT_EQ(OpenBookSize(1000000, true), max);
}

TEST(VenueBookRules, PrintsDropArcaAndOddLotsWithoutSizeX100)
{
    EXPECT_FALSE(EcnPrintShown(8, 1000, true));
    EXPECT_FALSE(EcnPrintShown(31, 99, false));
    EXPECT_TRUE(EcnPrintShown(31, 100, false));
    EXPECT_TRUE(EcnPrintShown(9, 50, true));
    EXPECT_EQ(EcnPrintSize(50, true), 5000);
    EXPECT_EQ(EcnPrintSize(300, false), 300);
}

TEST(VenueBookRules, VenuesByFeedAndCommand)
{
    const int32_t feeds[] = {8, 9, 31, 76, 55, 11};
    for (int v = 0; v < kVenueCount; ++v)
        EXPECT_EQ(EcnVenueOfFeed(feeds[v]), v);
    EXPECT_EQ(EcnVenueOfFeed(1), -1);
    EXPECT_EQ(EcnVenueOfCommand(33086), kVenueNyob);
    EXPECT_EQ(EcnVenueOfCommand(33415), kVenueEdgx);
}

WINDOW_SETTINGS Words(int arca, int bats, int inet, int edga, int edgx, int nyob)
{
    WINDOW_SETTINGS s;
    s.hasArca = arca;
    s.hasBats = bats;
    s.changeColors = inet;
    s.hasEdga = edga;
    s.hasEdgx = edgx;
    s.hasNyob = nyob;
    return s;
}

std::array<int, kVenueCount> Switches(const ECN_VENUE_SWITCHES& v)
{
    std::array<int, kVenueCount> out{};
    for (int i = 0; i < kVenueCount; ++i)
        out[i] = v.On(i) ? 1 : 0;
    return out;
}

TEST(VenueBookRules, NasdaqAndListedSymbolsKeepTheirOwnVenuesAndNyob)
{
    ECN_VENUE_SWITCHES v;
    v.Load(Words(1, 0, 1, 0, 0, 0), kAll);
    // A listed symbol: NYOB on clears the five; NYOB off brings back exactly those.
    v.Toggle(kVenueBats);
    v.ToggleNyob();
    EXPECT_EQ(Switches(v), (std::array<int, 6>{0, 0, 0, 0, 0, 1}));
    // To NASDAQ: the other set (the loaded words) comes in, NYOB is kept aside.
    EXPECT_TRUE(v.OnSymbolKind(false, true));
    EXPECT_EQ(Switches(v), (std::array<int, 6>{1, 0, 1, 0, 0, 0}));
    v.Toggle(kVenueEdgx);
    // Back to listed: NYOB returns with the listed (cleared) set; then off restores the listed choice.
    EXPECT_FALSE(v.OnSymbolKind(true, false));
    EXPECT_EQ(Switches(v), (std::array<int, 6>{0, 0, 0, 0, 0, 1}));
    v.ToggleNyob();
    EXPECT_EQ(Switches(v), (std::array<int, 6>{1, 1, 1, 0, 0, 0}));
    // And NASDAQ again keeps its own change.
    v.OnSymbolKind(false, true);
    EXPECT_EQ(Switches(v), (std::array<int, 6>{1, 0, 1, 0, 1, 0}));
    // Same kind: nothing moves.
    EXPECT_FALSE(v.OnSymbolKind(true, true));
}

TEST(VenueBookRules, ClosingWithNyobOnStoresTheClearedVenues)
{
    ECN_VENUE_SWITCHES v;
    v.Load(Words(1, 1, 0, 1, 0, 0), kAll);
    v.ToggleNyob();
    WINDOW_SETTINGS out;
    v.Store(out);
    EXPECT_EQ(out, Words(1, 1, 0, 1, 0, 1)) << "the five cleared values, not zeros";
    // Reopened from those words: NYOB on, the five off, and NYOB off brings them back.
    ECN_VENUE_SWITCHES again;
    again.Load(out, kAll);
    EXPECT_EQ(Switches(again), (std::array<int, 6>{0, 0, 0, 0, 0, 1}));
    again.ToggleNyob();
    EXPECT_EQ(Switches(again), (std::array<int, 6>{1, 1, 0, 1, 0, 0}));
}

TEST(VenueBookRules, UnentitledVenuesAreOffGreyedAndKeepTheSavedChoice)
{
    std::array<bool, kVenueCount> entitled = kAll;
    entitled[kVenueBats] = false;
    entitled[kVenueNyob] = false;
    ECN_VENUE_SWITCHES v;
    v.Load(Words(1, 1, 1, 0, 0, 1), entitled);
    // NYOB without its entitlement is simply off (nothing remembered); BATS is set aside.
    EXPECT_EQ(Switches(v), (std::array<int, 6>{1, 0, 1, 0, 0, 0}));
    EXPECT_TRUE(v.NotEntitled(kVenueBats));
    EXPECT_TRUE(v.MenuChecked(kVenueBats, false));
    EXPECT_FALSE(v.MenuEnabled(kVenueBats, false, false));
    EXPECT_FALSE(v.MenuEnabled(kVenueNyob, false, false));
    EXPECT_FALSE(v.Shown(kVenueBats, entitled));
    WINDOW_SETTINGS out;
    v.Store(out);
    EXPECT_EQ(out, Words(1, 1, 1, 0, 0, 0));
    // Also when closing with NYOB on (entitled now), the unentitled venue's choice is what is stored.
    entitled[kVenueNyob] = true;
    ECN_VENUE_SWITCHES withNyob;
    withNyob.Load(Words(1, 1, 0, 0, 0, 0), entitled);
    withNyob.ToggleNyob();
    withNyob.Store(out);
    EXPECT_EQ(out, Words(1, 1, 0, 0, 0, 1));
}

TEST(VenueBookRules, MenuStatesFollowNyobAndTheSymbolKind)
{
    ECN_VENUE_SWITCHES v;
    v.Load(Words(1, 0, 1, 0, 0, 0), kAll);
    EXPECT_TRUE(v.MenuEnabled(kVenueNyob, true, false));
    EXPECT_FALSE(v.MenuEnabled(kVenueNyob, true, true)) << "greyed for NASDAQ symbols even with the entitlement";
    v.ToggleNyob();
    // The five show what NYOB cleared and are greyed.
    EXPECT_TRUE(v.MenuChecked(kVenueArca, true));
    EXPECT_FALSE(v.MenuChecked(kVenueBats, true));
    EXPECT_FALSE(v.MenuEnabled(kVenueArca, true, false));
    EXPECT_TRUE(v.MenuChecked(kVenueNyob, true));
}

TEST(VenueBookRules, Titles)
{
    EXPECT_EQ(EcnBookTitle(true, "IBM"), "NYOB - IBM");
    EXPECT_EQ(EcnBookTitle(false, "MSFT"), "ECN Book - MSFT");
    EXPECT_EQ(OpenBookTitle("IBM"), "NYSE OpenBook - IBM");
}

TEST(VenueBookRules, ColumnOrderTextAndHeaders)
{
    COLUMN_ORDER bid{0, 1, 2}, ask{0, 1, 2};
    EXPECT_EQ(FormatColumnOrder(bid, ask), "0,1,2,0,1,2,");
    ASSERT_TRUE(ParseColumnOrder("0,2,1,2,1,0,", bid, ask));
    EXPECT_EQ(bid, (COLUMN_ORDER{0, 2, 1}));
    EXPECT_EQ(ask, (COLUMN_ORDER{2, 1, 0}));
    // Size left of the price when its position is smaller.
    EXPECT_EQ(ColumnHeaderTexts(bid, "ECN", "Bid", "Size"), (std::array<std::string, 3>{"ECN", "Size", "Bid"}));
    EXPECT_EQ(ColumnHeaderTexts(ask, "EXCH", "Ask", "Size"), (std::array<std::string, 3>{"Size", "Ask", "EXCH"}));
    // Texts that would put a column nowhere leave the orders alone.
    for (const char* bad : {"", "012", "0,1,", "0,1,7,0,1,2,", "0,0,1,0,1,2,", "-1,1,2,0,1,2,"}) {
        EXPECT_FALSE(ParseColumnOrder(bad, bid, ask)) << bad;
        EXPECT_EQ(bid, (COLUMN_ORDER{0, 2, 1})) << bad;
    }
}

TEST(VenueBookRules, LayoutWidthsFontFitAndLabels)
{
    struct Case {
        int cx, t;
        bool prints;
        BOOK_WIDTHS w;
    } const cases[] = {{100, 17, false, {41, 59, 0}}, {100, 17, true, {34, 51, 15}}, {401, 16, false, {192, 209, 0}},
                       {401, 16, true, {136, 152, 113}}};
    for (const Case& c : cases) {
        const BOOK_WIDTHS w = VenueBookWidths(c.cx, c.t, c.prints);
        EXPECT_EQ(w.bid, c.w.bid) << c.cx << c.prints;
        EXPECT_EQ(w.ask, c.w.ask) << c.cx << c.prints;
        EXPECT_EQ(w.prints, c.w.prints) << c.cx << c.prints;
    }
    EXPECT_EQ(VenueBookFontFit(1000, true, true).reference, static_cast<int>(0.415 * 0.34 * 1000));
    EXPECT_EQ(VenueBookFontFit(1000, false, false).reference, static_cast<int>(0.475 * 0.48 * 1000));
    EXPECT_FLOAT_EQ(VenueBookFontFit(1000, false, true).target, 0.7f);
    EXPECT_FLOAT_EQ(VenueBookFontFit(1000, false, false).target, 0.9f);
    // Left, centred over position 1, right-aligned (less the ask list's scroll bar).
    EXPECT_EQ(BookLabelX(100, {30, 40, 30}, {20, 10, 16}, 0), (std::array<int, 3>{101, 101 + 30 + 20 - 5, 101 + 100 - 16}));
    EXPECT_EQ(BookLabelX(0, {30, 40, 30}, {20, 10, 16}, 17)[2], 1 + 100 - 16 - 17);
    // A venue title wider than its column: the size title ends four pixels before it.
    EXPECT_EQ(BookLabelX(0, {30, 30, 16}, {20, 24, 30}, 0), (std::array<int, 3>{1, 1 + 76 - 30 - 24 - 4, 1 + 76 - 30}));
}

TEST(VenueBookRules, RowLimitsAndSizeX100Word)
{
    EXPECT_EQ(OpenBookRowLimit(true), 200);
    EXPECT_EQ(OpenBookRowLimit(false), 100);
    EXPECT_EQ(OpenBookLinkLimit(200, true), 200);
    EXPECT_EQ(OpenBookLinkLimit(200, false), 100);
    EXPECT_EQ(OpenBookLinkLimit(100, false), 100);
    std::list<std::string> list;
    EXPECT_TRUE(SizeX100FromList(list, true));
    EXPECT_FALSE(SizeX100FromList(list, false));
    StoreSizeX100(list, false);
    EXPECT_EQ(list, (std::list<std::string>{"0"}));
    list.push_back("other");
    StoreSizeX100(list, true);
    EXPECT_EQ(list, (std::list<std::string>{"1", "other"}));
    EXPECT_TRUE(SizeX100FromList(list, false));
}

}  // namespace
