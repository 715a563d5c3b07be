// The book list's model: row order at one price, the recount (odd lots, buckets, levels, feed colours,
// position line) and the window's layout geometry.

#include "controls/model/CListItem.h"
#include "protocol/MessageTypes.h"
#include "windows/level2/model/Level2Layout.h"
#include "windows/level2/model/Level2Order.h"
#include "windows/level2/model/Level2Recount.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Exercises the book list's model through plain function calls, with no window or feed. Rows
// stands in for the list: it builds items as the book would and runs the recount on them. It owns
// what it holds, so a row the recount drops is freed through the callback and the remaining ones
// by the destructor; a dropped item must therefore leave the vector, or it would be freed twice.
// The recount reads its settings from one struct and writes to the rows, the palette and a state
// that carries over between calls. The comparison and layout tests need no rows from it and check
// pure results.
struct Rows {
    std::vector<CListItem*> items;
    std::vector<uint64_t> freed;
    // Raised before use, so the first row gets 1 and 0 stays free to mean that no row was dropped.
    uint64_t serial = 0;
    ~Rows()
    {
        for (CListItem* i : items)
            Free(i);
    }
    // The row goes first, through its real type, so that its entry is released with it; the item
    // holds the pointer needed to reach it.
    static void Free(CListItem* i)
    {
        delete static_cast<LEVEL2_ROW*>(i->m_pData);
        delete i;
    }
    // Fills the price and size of one side only, so the recount's bidList must name the same side.
    // Rows keep the order of the calls; nothing here sorts them.
    void Add(const char* mmid, float price, int size, bool bid, int32_t feed = FEED_NASDAQ, const char* symbol = "MSFT")
    {
        auto* row = new LEVEL2_ROW;
        row->entry = std::make_unique<CMsgLevel2>();
        row->entry->SetSymbol(symbol);
        row->entry->SetMMID(mmid);
        row->entry->market = feed;
        (bid ? row->entry->bidPrice : row->entry->askPrice) = price;
        (bid ? row->entry->bidSize : row->entry->askSize) = size;
        row->serial = ++serial;
        auto* item = new CListItem;
        item->m_pData = row;
        items.push_back(item);
    }
    LEVEL2_ROW& Row(size_t i) { return *static_cast<LEVEL2_ROW*>(items[i]->m_pData); }
    // m is the requested line mode, where 0 keeps the one in the state, and o is the other list's
    // line state. A true result tells the caller that the other list must redo its line.
    bool Recount(const LEVEL2_RECOUNT_INPUT& in, LEVEL2_RECOUNT_COLOURS& c, LEVEL2_RECOUNT_STATE& s, int m = 0,
                 int o = 0)
    {
        return RecountLevel2Rows(items, in, c, s, 0, m, o, [this](CListItem* i) {
            // The serial is noted before the free, since the row cannot be read afterwards.
            freed.push_back(static_cast<LEVEL2_ROW*>(i->m_pData)->serial);
            Free(i);
        });
    }
};

// Gives each level its own shade, text in red and background in green, so a matching colour proves
// which level a row was given.
LEVEL2_RECOUNT_COLOURS Colours()
{
    LEVEL2_RECOUNT_COLOURS c;
    for (int i = 0; i < 7; ++i) {
        c.levelText[i] = RGB(i, 0, 0);
        c.levelBk[i] = RGB(0, i, 0);
    }
    c.arcaText = RGB(1, 2, 3);
    c.inetText = RGB(255, 255, 255);   // white means "no colour"
    c.nyseText = RGB(9, 9, 9);
    c.nyseBk = RGB(8, 8, 8);
    return c;
}

}  // namespace

TEST(Level2Order, TiesAtOnePrice)
{
    auto row = [](const char* mmid, float price, int size) {
        LEVEL2_ROW r;
        r.entry = std::make_unique<CMsgLevel2>();
        r.entry->SetMMID(mmid);
        // Both sides get the same figures, so one row serves the bid and the ask cases.
        r.entry->bidPrice = r.entry->askPrice = price;
        r.entry->bidSize = r.entry->askSize = size;
        return r;
    };
    const LEVEL2_ROW a = row("AAAA", 10, 500), b = row("BBBB", 10, 200), c = row("CCCC", 10.01f, 100);
    // Lower case on purpose: the preference must still match BBBB. XXXX matches no row.
    const STRING_VECTOR prefs = {"bbbb", "XXXX"};
    struct Case {
        bool bid, bySize;
        const STRING_VECTOR* list;
        const LEVEL2_ROW *x, *y;
        int expected;
    };
    // A higher price gives 1 on either side, but a tie broken by size or preference changes sign
    // with the side. A bid list runs downwards and an ask list upwards, so 500 shares against 200
    // gives 1 for bids and -1 for asks, and the larger row leads in both.
    const Case cases[] = {
        {true, false, nullptr, &c, &a, 1},     {false, false, nullptr, &c, &a, 1},
        {true, false, nullptr, &a, &b, 0},     {true, true, nullptr, &a, &b, 1},
        {false, true, nullptr, &a, &b, -1},    {true, true, nullptr, &b, &a, -1},
        {true, false, &prefs, &b, &a, 1},      {true, false, &prefs, &a, &b, -1},
        {false, false, &prefs, &b, &a, -1},
    };
    for (const Case& k : cases)
        EXPECT_EQ(CompareLevel2Rows(*k.x, *k.y, LEVEL2_ORDER_RULES{k.bid, k.bySize, k.list}), k.expected)
            << k.bid << k.bySize << (k.list != nullptr);
    EXPECT_EQ(CompareLevel2ForResort(a, b, true), 1);
    // Different prices compare as equal here even though 10.01 is higher: this comparison only
    // reorders rows within one price.
    EXPECT_EQ(CompareLevel2ForResort(a, c, true), 0);
}

TEST(Level2Recount, OddLotsBucketsLevelsAndColours)
{
    Rows rows;
    rows.Add("GSCO", 10.05f, 300, true);
    rows.Add("MSCO", 10.01f, 200, true);               // bucket 200 with 10.05 at 0.05
    rows.Add("ODD", 10.00f, 50, true);                 // odd lot: dropped
    rows.Add("ARCA", 9.99f, 100, true, FEED_ARCA);     // next level, ARCA text colour
    rows.Add("INET", 9.90f, 100, true, FEED_INET);     // white INET slot: level colour stays
    LEVEL2_RECOUNT_INPUT in;
    in.groupSize = 0.05f;
    in.rowHeight = 20;
    in.spacing = 1.5f;
    LEVEL2_RECOUNT_COLOURS c = Colours();
    LEVEL2_RECOUNT_STATE s;
    rows.Recount(in, c, s, 2);
    ASSERT_EQ(rows.items.size(), 4u);
    EXPECT_EQ(s.droppedSerial, 3u);
    EXPECT_EQ(rows.freed, std::vector<uint64_t>{3});
    EXPECT_EQ(rows.Row(0).bucket, 200);
    EXPECT_EQ(rows.Row(1).bucket, 200);
    EXPECT_EQ(rows.items[0]->m_crBack, c.levelBk[0]);
    EXPECT_EQ(rows.items[1]->m_crBack, c.levelBk[0]);
    // With the odd lot gone, ARCA has moved up to row 2 and INET to row 3.
    EXPECT_EQ(rows.items[2]->m_crBack, c.levelBk[1]);
    EXPECT_EQ(rows.items[2]->m_crText, c.arcaText);
    EXPECT_EQ(rows.items[3]->m_crText, c.levelText[2]);
    // Row height times spacing: 20 * 1.5 = 30.
    EXPECT_EQ(rows.items[0]->m_nHeight, 30);
    EXPECT_EQ(s.lineMode, 2);
    // A later recount with mode 0 keeps the last mode.
    rows.Recount(in, c, s, 0);
    EXPECT_EQ(s.lineMode, 2);
    // The state is reused, so the earlier serial 3 must be cleared when a recount drops nothing.
    EXPECT_EQ(s.droppedSerial, 0u);
}

TEST(Level2Recount, SevenLevelsAtMostAndOptionOddLots)
{
    Rows rows;
    for (int i = 0; i < 9; ++i)
        rows.Add("MM", 10.0f - 0.01f * static_cast<float>(i), 100, false, FEED_NASDAQ, "IBM C100");
    rows.Add("ODD", 9.0f, 50, false, FEED_NASDAQ, "IBM C100");   // an option's odd lot stays
    LEVEL2_RECOUNT_INPUT in;
    in.bidList = false;
    LEVEL2_RECOUNT_COLOURS c = Colours();
    LEVEL2_RECOUNT_STATE s;
    rows.Recount(in, c, s);
    ASSERT_EQ(rows.items.size(), 10u);
    EXPECT_EQ(rows.items[6]->m_crBack, c.levelBk[6]);
    // Row 6 is the seventh price and takes the last colour; the later prices share it instead of
    // reading past the seven slots.
    EXPECT_EQ(rows.items[9]->m_crBack, c.levelBk[6]);
}

TEST(Level2Recount, NyobFirstRowTakesNyseColours)
{
    Rows rows;
    rows.Add("NYOB", 10, 100, true, FEED_NYOB);
    LEVEL2_RECOUNT_INPUT in;
    LEVEL2_RECOUNT_COLOURS c = Colours();
    LEVEL2_RECOUNT_STATE s;
    rows.Recount(in, c, s);
    // The recount writes the NYSE background into the caller's palette, not just into the row.
    // That is why the second run below starts from a fresh palette.
    EXPECT_EQ(c.levelBk[0], c.nyseBk);
    EXPECT_EQ(rows.items[0]->m_crBack, c.nyseBk);
    LEVEL2_RECOUNT_COLOURS kept = Colours();
    in.openBookKeepPriceLevel = true;
    rows.Recount(in, kept, s);
    EXPECT_EQ(kept.levelBk[0], Colours().levelBk[0]);
}

TEST(Level2Recount, PositionLine)
{
    LEVEL2_RECOUNT_INPUT in;
    in.showPositionLine = true;
    in.hasPosition = true;
    LEVEL2_RECOUNT_COLOURS c = Colours();
    struct Case {
        bool bid;
        float position;
        std::vector<float> prices;
        int other;
        int state;
        int lineRow;   // -1 none
        // Kind 1 draws the line on top of lineRow and kind 2 below it. In the inside case 9.985
        // lies between 9.99 and 9.98, so the line sits on top of row 2.
        int kind;
    };
    const Case cases[] = {
        // Between the best bid and the best ask: on top of the first row of both lists.
        {true, 10.02f, {10.00f, 9.99f}, 0, 3, 0, 1},
        {false, 10.02f, {10.05f, 10.06f}, 3, 3, 0, 1},
        // Inside the bid list, after the first level.
        {true, 9.985f, {10.00f, 9.99f, 9.98f}, 0, 1, 2, 1},
        // Below every row of a one-level list.
        {true, 9.00f, {10.00f, 10.00f}, 0, 4, 0, 2},
        // Below every row after the first level.
        {true, 9.00f, {10.00f, 9.90f}, 0, 2, 1, 2},
        // State 3 here while the other list has its line inside: this list drops its line.
        {true, 10.02f, {10.00f}, 1, 0, -1, 0},
    };
    for (const Case& k : cases) {
        Rows rows;
        for (float p : k.prices)
            rows.Add("MM", p, 100, k.bid);
        in.bidList = k.bid;
        in.positionPrice = k.position;
        // A new state for each case, so no line state or mode leaks in from the one before.
        LEVEL2_RECOUNT_STATE s;
        rows.Recount(in, c, s, 0, k.other);
        EXPECT_EQ(s.lineState, k.state) << k.position;
        // Rows other than lineRow must carry kind 0, so a stray second line fails too.
        for (size_t i = 0; i < rows.items.size(); ++i)
            EXPECT_EQ(rows.Row(i).lineKind, static_cast<int>(i) == k.lineRow ? k.kind : 0) << k.position << " row " << i;
    }
    // The other list learns it must redo its line: state 1 here against its 3.
    Rows rows;
    for (float p : {10.00f, 9.99f, 9.98f})
        rows.Add("MM", p, 100, true);
    in.bidList = true;
    in.positionPrice = 9.985f;
    LEVEL2_RECOUNT_STATE s;
    EXPECT_TRUE(rows.Recount(in, c, s, 0, 3));
}

TEST(Level2Layout, Geometry)
{
    // The link button keeps 22 pixels at the right margin; the info edit stretches to it.
    EXPECT_EQ(TopRowSpan(6, 400, 5, 0, 0).left, 373);
    EXPECT_EQ(TopRowSpan(6, 400, 5, 0, 0).right, 395);
    // The right edge is not 0.9 * 400 = 360: it stretches to 368, one 5 pixel margin short of the
    // link button at 373.
    EXPECT_EQ(TopRowSpan(5, 400, 5, 0.5f, 0.9f).left, 200);
    EXPECT_EQ(TopRowSpan(5, 400, 5, 0.5f, 0.9f).right, 368);
    EXPECT_EQ(TopRowSpan(1, 400, 5, 0.1f, 0.25f).right, 100);

    int y = 0;
    std::vector<GRID_CELL> grid = Level1Grid(24, 4, 1000, 30, 20, &y);
    // Cells alternate between 40 pixels and a share of the rest: (1000 - 4 * 40) / 4 = 210. Four
    // pairs fill a row, so cell 8 starts the second one, 20 + 3 pixels further down.
    EXPECT_EQ(grid[0].width, 40);
    EXPECT_EQ(grid[1].width, 210);
    EXPECT_EQ(grid[8].x, 0);
    EXPECT_EQ(grid[8].y, 53);
    EXPECT_EQ(y, 30 + 3 * 23);
    grid = Level1Grid(3, 1, 1000, 0, 20, &y);
    EXPECT_EQ(grid[1].width, 960);
    EXPECT_EQ(y, 46);   // the incomplete last row counts
    Level1Grid(0, 4, 1000, 7, 20, &y);
    EXPECT_EQ(y, 7);

    LEVEL2_VIEW_OPTIONS o;
    PANE_WIDTHS w = PaneWidths(1000, o, 17);
    EXPECT_EQ(w.bid, 340);
    // The ask pane is wider than the bid pane by the 17 pixels passed for the scroll bar; without
    // scroll bars the two are equal.
    EXPECT_EQ(w.ask, 357);
    EXPECT_EQ(w.prints, 1000 - 10 - 340 - 357);
    o.printsExchange = o.printsTime = false;
    o.scrollBars = false;
    w = PaneWidths(1000, o, 17);
    EXPECT_EQ(w.bid, 395);
    EXPECT_EQ(w.ask, 395);
    o.showPrints = false;
    o.scrollBars = true;
    w = PaneWidths(1001, o, 17);
    EXPECT_EQ(w.bid, (1001 - 10 - 17) / 2);
    EXPECT_EQ(w.ask, 1001 - 10 - w.bid);
    EXPECT_EQ(w.prints, 0);

    // Fresh options, because the ones above have been changed by now. Hiding the prints takes
    // three of the nine headers away.
    LEVEL2_VIEW_OPTIONS h;
    std::vector<int> headers = HeaderWidths(1000, h);
    ASSERT_EQ(headers.size(), 9u);
    EXPECT_EQ(headers[0], 120);
    EXPECT_EQ(headers[8], 80);
    h.showPrints = false;
    h.scrollBars = false;
    headers = HeaderWidths(1000, h);
    ASSERT_EQ(headers.size(), 6u);
    EXPECT_EQ(headers[0], 170);

    // Equals the 20 pixel title centred in the pane: 5 + 340 / 2 - 20 / 2 = 165.
    EXPECT_EQ(BidTitleX(1, 340, 17, 20), 165);
    EXPECT_EQ(BidTitleX(2, 340, 17, 20), 5 + 340 - 17 - 20 - 1) << "the bid size title keeps off the scroll bar";
    EXPECT_EQ(AskTitleX(2, 345, 357, 17, 20), 345 + 357 - 17 - 20 - 1);
    EXPECT_EQ(PrintsTitleX(2, 702, 288, 280, 30), 702 + 1 + 280 - 30);
    EXPECT_EQ(FontFitStart(500), 31);
}
