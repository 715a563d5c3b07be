// The prints list on screen: widths by its flags, rows at the head with a limit, the texts of a row,
// and a parent that is none of its owners (no size reference).

#include "tests/controls/ControlsTestSupport.h"

#include "protocol/DataRecords.h"
#include "windows/common/CTradeList.h"

#include <gtest/gtest.h>

namespace {

CMsgTrade Print(float price, int shares, const char* exchange)
{
    CMsgTrade t;
    t.SetSymbol("IBM");
    t.price = price;
    t.shares = shares;
    t.time = 1700000000;
    SetField(t.marketCenter, exchange);
    return t;
}

TEST(TradeList, WidthsRowsAndTexts)
{
    Host host(1097, RECT{0, 0, 300, 200});
    CTradeList list(nullptr);
    ASSERT_TRUE(list.Init(1097, &host.parent, FALSE, FALSE, 100));
    list.RecalcColumnWidths();
    EXPECT_EQ(list.Widths().price, 114);
    EXPECT_EQ(list.Widths().size, 84);
    EXPECT_EQ(list.Widths().third, 96);
    list.ShowColumn(FALSE, true);
    list.RecalcColumnWidths();
    EXPECT_EQ(list.Widths().price, 150);
    EXPECT_EQ(list.Widths().third, 0);
    list.ShowColumn(TRUE, true);
    list.RecalcColumnWidths();

    // Newest at the head; the limit keeps 100 rows and drops the oldest.
    for (int i = 0; i < 150; ++i)
        list.AddTrade(Print(10.0f + 0.01f * static_cast<float>(i), 100 + i, "NYS"), 0, 0xffffff, 15, TRUE);
    ASSERT_EQ(list.GetItemCount(), 100);
    {
        std::lock_guard hold(list.m_Items.Lock());
        EXPECT_EQ(static_cast<const CMsgTrade*>(list.GetItem(0)->m_pData)->shares, 249);
        EXPECT_EQ(static_cast<const CMsgTrade*>(list.GetItem(99)->m_pData)->shares, 150);
    }
    std::string price, size, third;
    list.RowTexts(Print(1234.5f, 9, "ADF"), price, size, third);
    EXPECT_EQ(price, "1,234.50");
    EXPECT_EQ(size, "0.09");
    EXPECT_EQ(third, "ADF");
    list.ShowColumn(FALSE, true);
    list.ShowColumn(TRUE, false);
    list.RowTexts(Print(1, 12345, "ADF"), price, size, third);
    EXPECT_EQ(size, "123");
    EXPECT_EQ(third.size(), 5u);   // "%M:%S"
    EXPECT_EQ(third[2], ':');

    // Painted in a window that is none of its owners: no size reference is measured.
    list.Redraw();
    list.TickRepaint();
    Pump(20);
    EXPECT_EQ(list.SizeReferenceWidth(), 0);
    // "Change Prints Columns..." outside a Level 2 window does nothing (and does not fail).
    list.OnChangePrintsColumns();
    list.DeleteAllItems();
}

}  // namespace
