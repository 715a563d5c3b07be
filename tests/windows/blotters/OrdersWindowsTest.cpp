// The Orders/Positions window, the order history and the P&L bar made from stand-ins for their session's
// facets: views and labels, the Thermo cell, the cancel buttons, the bar's layout and menu, the history's rows.

#include "BlottersStandIns.h"

#include <algorithm>
#include <map>

#include "platform/ui/CBitmap.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CPropertyPage.h"
#include "platform/ui/ModalService.h"
#include "windows/blotters/COrderHistoryDlg.h"
#include "windows/blotters/COrdersDlg.h"
#include "windows/blotters/CPnLBarDlg.h"
#include "windows/blotters/model/ProfitText.h"

#include <QApplication>
#include <QResizeEvent>
#include <QWidget>

namespace blotterstest {
namespace {

class OrdersWindowsTest : public BlottersOnFacets {
protected:
    COrdersDlg* OpenOrders() { return Open<COrdersDlg>(WT_ORDERS); }
    size_t CancelsSent() { return m_facets.Sent<CMsgCancel>(M_CANCEL).size(); }
};

TEST_F(OrdersWindowsTest, ViewsEnableTheButtonsAndPlaceTheirLabels)
{
    COrdersDlg* window = OpenOrders();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->GetDlgItem(COrdersDlg::kCancel)->IsWindowEnabled()) << "disabled at open";
    EXPECT_FALSE(window->GetDlgItem(COrdersDlg::kCancelAll)->IsWindowEnabled());
    window->SendMessage(WM_COMMAND, COrdersDlg::kOpenPositions, 0);
    EXPECT_FALSE(window->GetDlgItem(COrdersDlg::kCancel)->IsWindowEnabled());
    EXPECT_TRUE(window->GetList(OrdersListKind::Positions)->IsWindowVisible());
    EXPECT_FALSE(window->GetList(OrdersListKind::Orders)->IsWindowVisible());
    EXPECT_TRUE(window->GetDlgItem(1119)->IsWindowVisible()) << "P/L";
    // Sent twice on purpose: choosing the view that is already shown must leave its buttons
    // enabled and its labels in place, not toggle them.
    window->SendMessage(WM_COMMAND, COrdersDlg::kPendingOrders, 0);
    window->SendMessage(WM_COMMAND, COrdersDlg::kPendingOrders, 0);
    EXPECT_TRUE(window->GetDlgItem(COrdersDlg::kCancel)->IsWindowEnabled());
    EXPECT_TRUE(window->GetDlgItem(COrdersDlg::kCancelAll)->IsWindowEnabled());
    EXPECT_FALSE(window->GetDlgItem(1119)->IsWindowVisible());

    RECT list{};
    window->GetList(OrdersListKind::Orders)->GetWindowRect(&list);
    // Both rectangles are turned into client coordinates, so the offsets below do not depend on
    // where the window stands on the desktop.
    window->ScreenToClient(&list);
    // The two arrays run in parallel: label 1113 starts 2 pixels right of the list's left edge,
    // 1109 starts 32 pixels right of it, and so on to 1123 at 308. The labels all sit 16 pixels
    // above the list.
    const int labels[] = {1113, 1109, 1110, 1111, 1114, 1115, 1123};
    const int offsets[] = {2, 32, 82, 157, 183, 233, 308};
    for (size_t i = 0; i < 7; ++i) {
        CWnd* label = window->GetDlgItem(labels[i]);
        ASSERT_TRUE(label->IsWindowVisible()) << labels[i];
        RECT r{};
        label->GetWindowRect(&r);
        window->ScreenToClient(&r);
        EXPECT_EQ(r.left - list.left, offsets[i]) << labels[i];
        EXPECT_EQ(list.top - r.top, 16) << labels[i];
    }
}

TEST_F(OrdersWindowsTest, TheDesktopResizingTheWidthKeepsTheWindowAliveAtItsWidth)
{
    COrdersDlg* window = OpenOrders();
    ASSERT_NE(window, nullptr);
    window->ShowWindow(SW_SHOW);
    QWidget* frame = window->GetWidget()->window();
    const int width = frame->width();
    const int height = frame->height();

    // The window system's own resizes, not the window's MoveWindow: wider, narrower, then a resize
    // event that still reports the old width while the frame has another one.
    frame->resize(width + 120, height + 40);
    // The width is held while the height is free: of the 120 by 40 pixels asked for, only the 40
    // are granted.
    EXPECT_EQ(frame->width(), width);
    EXPECT_EQ(frame->height(), height + 40);
    frame->resize(width / 2, height);
    EXPECT_EQ(frame->width(), width);
    // QResizeEvent takes the new size first, then the old one, so this event claims a width the
    // frame does not have. sendEvent runs the handler before it returns; a handler that kept
    // correcting the width by the event instead of the frame could call itself without end.
    QResizeEvent stale(QSize(width + 120, height), QSize(width, height));
    QApplication::sendEvent(frame, &stale);
    EXPECT_TRUE(window->IsWindow());
    EXPECT_EQ(frame->width(), width);

    // The lists still follow the height.
    RECT client{};
    window->GetClientRect(&client);
    RECT list{};
    window->GetList(OrdersListKind::Orders)->GetWindowRect(&list);
    window->ScreenToClient(&list);
    EXPECT_EQ(list.bottom, client.bottom);
}

TEST_F(OrdersWindowsTest, ThermoCellShowsATwoSecondOldTradeDimmed)
{
    CBitmap image;
    ASSERT_TRUE(image.CreateBitmap(64, 16));
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&image);
    CMsgMarketSorter activity;
    activity.printAges[0] = 2;
    DrawSplitCell(&dc, RECT{0, 0, 64, 16}, activity);
    // The bitmap is taken out of the device context before its pixels are read, and the context
    // gets its former bitmap back.
    dc.SelectObject(old);
    // 255 * 18 / 32.0 is 143.4, which the cast cuts to 143, so the expected pixel is the grey
    // RGB(143, 143, 143).
    const int v = static_cast<int>(255 * 18 / 32.0);
    // In this cell 16 pixels high, y = 12 lies in the part that shows trades and y = 3 in the part
    // that shows quote moves.
    EXPECT_EQ(image.GetPixel(1, 12), RGB(v, v, v));
    EXPECT_EQ(image.GetPixel(40, 12), RGB(0, 0, 0)) << "no older trades";
    EXPECT_EQ(image.GetPixel(40, 3), RGB(0, 0, 0)) << "no quote moves";
}

TEST_F(OrdersWindowsTest, CancelButtonsSendOnlyWhatNamesOrders)
{
    COrdersDlg* window = OpenOrders();
    ASSERT_NE(window, nullptr);
    // The handlers are called directly, so the disabled buttons do not shield them: each has to
    // find out for itself that there is nothing to cancel.
    window->OnCancelButton();      // no current symbol
    window->OnCancelAllButton();   // no pending order
    EXPECT_EQ(CancelsSent(), 0u);

    window->SetSymbol("ibm");
    window->OnCancelButton();
    ASSERT_EQ(CancelsSent(), 1u);
    // The symbol set as "ibm" goes out in capitals. With serverId 0 the cancel names a symbol and
    // no single order.
    EXPECT_EQ(m_facets.Sent<CMsgCancel>(M_CANCEL).back().Symbol(), "IBM");
    EXPECT_EQ(m_facets.Sent<CMsgCancel>(M_CANCEL).back().serverId, 0);
}

TEST_F(OrdersWindowsTest, PnLBarLayoutAndFontFloor)
{
    // The bar is only 30 pixels high here, and its font height must still not fall below 5.
    auto* bar = Open<CPnLBarDlg>(WT_PNL_BAR, RECT{100, 100, 160, 130});
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetSettings()->font.FaceName(), "Haettenschweiler");
    EXPECT_GE(bar->GetSettings()->font.lfHeight, 5);
    // The layout is a list of column names, each followed by 1 for shown or 0 for hidden. Six of
    // the eight are shown; Open Equity and Positions # are not.
    bar->SetColumnLayout("Time,1,Total PnL,1,Total Shares,1,Ticket Average,1,Open Profit,1,Open Equity,0,"
                         "Positions #,0,Open Orders #,1",
                         false);
    EXPECT_EQ(bar->Columns().VisibleCount(), 6);
    EXPECT_FALSE(bar->GetDlgItem(1207)->IsWindowVisible());
    EXPECT_EQ(FirstLayoutSegment(bar->GetSettings()->columnSettings).substr(0, 14), "Time,1,Total P");
    bar->ApplyBackgroundColor(RGB(1, 2, 3));
    // Without an account record there is no result to colour the total by, so its box takes the
    // bar's background.
    EXPECT_EQ(bar->GetBoxBack(PNL_TOTAL), RGB(1, 2, 3)) << "no account record yet";
}

}  // namespace
}  // namespace blotterstest

namespace blotterstest {
namespace {

TEST_F(OrdersWindowsTest, OrderHistoryKeepsOneRowPerAcknowledgedOrderLargestSmIdFirst)
{
    auto* history = Open<COrderHistoryDlg>(WT_ORDER_HISTORY);
    ASSERT_NE(history, nullptr);
    CMsgOrder unacknowledged = LocalOrder("MSFT", 1, 7);
    // Only orderId is cleared and the SmID stays 7, so this shows that orderId alone keeps the
    // order out of the list.
    unacknowledged.orderId = 0;
    history->OnMessage(&unacknowledged);
    EXPECT_EQ(history->GetList()->GetItemCount(), 0) << "OrdID 0 is not yet an order of the server";
    // The ids come unsorted and 7 comes twice: each new one must be inserted at its place, and the
    // repeat must not add a second row.
    for (int32_t smid : {7, 9, 5, 7, 8}) {
        CMsgOrder ack = LocalOrder("MSFT", smid, smid, 1, 100 * smid);
        history->OnMessage(&ack);
    }
    // Order 9 first came with 100 * 9 = 900 shares left. This repeat says 50, and the row must
    // keep 900.
    CMsgOrder changed = LocalOrder("MSFT", 9, 9, 1, 50);
    history->OnMessage(&changed);
    std::vector<int32_t> ids;
    for (const ORDER_HISTORY_ITEM& row : history->GetList()->CopyRows())
        ids.push_back(row.record.serverId);
    EXPECT_EQ(ids, (std::vector<int32_t>{9, 8, 7, 5}));
    EXPECT_EQ(history->GetList()->CopyRows().front().record.left, 900) << "later order messages change nothing";

    // No row has SmID 4, which would sort below the last row, 5. The fill must neither add a row
    // nor be credited to a neighbour.
    CMsgExecution stray;
    stray.orderId = 4;
    stray.serverId = 4;
    stray.quantity = 10;
    stray.price = 1.0f;
    history->OnMessage(&stray);
    for (const ORDER_HISTORY_ITEM& row : history->GetList()->CopyRows())
        EXPECT_EQ(row.executedShares, 0);
}

// The order history finds an order's row by its SmID through the rows' order: the rows and the fills
// each row took are what a walk from the top finds, SmIDs past 2^31 (read unsigned) and repeats included.
TEST_F(OrdersWindowsTest, OrderHistoryFindsRowsByKeyAsAWalkDoes)
{
    auto* history = Open<COrderHistoryDlg>(WT_ORDER_HISTORY);
    ASSERT_NE(history, nullptr);
    // Read unsigned, -3 is 4294967293 and belongs above 0x7fffffff, while a signed comparison
    // would put it last. The rows expected are 4294967293, 2147483647, 12, 7, 5, 2, 1.
    const std::vector<int32_t> smids = {5, -3, 12, 1, 12, 7, 0x7fffffff, -3, 2};
    std::vector<uint32_t> expected;  // a walk's result: one row per SmID, largest (unsigned) first
    for (int32_t smid : smids) {
        CMsgOrder ack = LocalOrder("MSFT", 1, smid);
        history->OnMessage(&ack);
        if (std::find(expected.begin(), expected.end(), static_cast<uint32_t>(smid)) == expected.end())
            expected.push_back(static_cast<uint32_t>(smid));
    }
    // Sorting through reverse iterators leaves the vector in descending order.
    std::sort(expected.rbegin(), expected.rend());
    std::map<int32_t, int32_t> filled;
    // 99 and 4 have no row and must change nothing; 12 and -3 are filled twice and end at 20
    // shares each.
    for (int32_t smid : {12, -3, 99, 1, 12, 0x7fffffff, 4, 2, -3, 5}) {
        CMsgExecution fill;
        fill.orderId = 1;
        fill.serverId = smid;
        fill.quantity = 10;
        fill.price = 1.0f;
        history->OnMessage(&fill);
        if (std::find(smids.begin(), smids.end(), smid) != smids.end())
            filled[smid] += 10;
    }
    std::vector<uint32_t> ids;
    for (const ORDER_HISTORY_ITEM& row : history->GetList()->CopyRows()) {
        ids.push_back(static_cast<uint32_t>(row.record.serverId));
        // The map's operator[] gives 0 for an id without a fill, which is what the row of order 7
        // must show.
        EXPECT_EQ(row.executedShares, filled[row.record.serverId]) << row.record.serverId;
    }
    EXPECT_EQ(ids, expected);
}

// The order history opened late lists the day the session holds, done orders and their fills included,
// and a relogin's emptying leaves it to the server's report.
TEST_F(OrdersWindowsTest, OrderHistoryOpensWithTheDaysOrdersAndEmptiesForTheServersReport)
{
    CMsgOrder done = LocalOrder("MSFT", 1, 11, 1, 300);
    done.status = 3;
    CMsgOrder open = LocalOrder("IBM", 2, 12, 2, 100);
    CMsgOrder unacknowledged = LocalOrder("KO", 3, 0);
    // Filled before Open, because the window takes the day's orders and their fills while it
    // opens. The KO order has id 0 and must not get a row.
    m_facets.dayOrders = {done, open, unacknowledged};
    for (int32_t id : {2, 1}) {
        CMsgExecution fill;
        fill.SetSymbol(std::string_view("MSFT"));
        fill.orderId = 11;
        fill.serverId = 11;
        fill.executionId = id;
        // The two fills are 102 and 101 shares, so the MSFT row must show 203 executed.
        fill.quantity = 100 + id;
        fill.price = 10.0f;
        m_facets.executions.push_back(fill);
    }
    auto* history = Open<COrderHistoryDlg>(WT_ORDER_HISTORY);
    ASSERT_NE(history, nullptr);
    std::vector<std::string> rows;
    for (const ORDER_HISTORY_ITEM& row : history->GetList()->CopyRows())
        rows.push_back(std::string(row.record.Symbol()) + " " + std::to_string(row.record.left) + " " +
                       std::to_string(row.executedShares));
    EXPECT_EQ(rows, (std::vector<std::string>{"IBM 100 0", "MSFT 300 203"}));

    // The ids must be forgotten together with the rows; otherwise order 11, reported again below,
    // would be taken for a repeat and get no row.
    history->EmptyServerRows();
    EXPECT_EQ(history->GetList()->GetItemCount(), 0);
    CMsgOrder reported = LocalOrder("MSFT", 1, 11, 1, 300);
    reported.time = 1700000000;   // entered long before the relogin that sends it again
    history->OnMessage(&reported);
    EXPECT_EQ(history->GetList()->GetItemCount(), 1) << "the server's report fills it again";
    EXPECT_EQ(history->GetList()->CopyRows().front().record.time, reported.time)
        << "the row shows when the order was entered, not when the server sent it again";
}

}  // namespace
}  // namespace blotterstest

namespace blotterstest {
namespace {

// Answers a popup menu with the given command and keeps the offered text in items; other questions
// get a default-built answer. It stays installed for its whole lifetime and then puts the previous
// answerer back, so nested ones must end in reverse order of creation.
class MenuPicker : public IModalAnswerer {
public:
    explicit MenuPicker(int command) : m_command(command), m_previous(CModalService::SetAnswerer(this)) {}
    ~MenuPicker() override { CModalService::SetAnswerer(m_previous); }
    ModalAnswer Answer(const ModalQuestion& q) override
    {
        ModalAnswer a;
        if (q.kind == ModalKind::PopupMenu) {
            items = q.text;
            a.result = m_command;
        }
        return a;
    }
    std::string items;

private:
    int m_command;
    IModalAnswerer* m_previous;
};

TEST_F(OrdersWindowsTest, PnLBarMenuOffersItsCommandsInOrder)
{
    auto* bar = Open<CPnLBarDlg>(WT_PNL_BAR, RECT{100, 100, 900, 140});
    ASSERT_NE(bar, nullptr);
    MenuPicker picker(CPnLBarDlg::kAlwaysOnTop);
    // Coordinates of -1, -1 are how Windows marks a context menu asked for from the keyboard.
    // SendMessage returns after the menu was answered, so items can be read straight away.
    bar->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(static_cast<WORD>(-1), static_cast<WORD>(-1)));
    size_t at = 0;
    for (const char* item : {"Show P", "Select Columns", "Change &Font", "Change &Background", "Always on Top"}) {
        // Each search starts where the last item was found, so an item that stands too early in
        // the menu is not found and fails the test.
        const size_t found = picker.items.find(item, at);
        ASSERT_NE(found, std::string::npos) << item << " in " << picker.items;
        at = found;
    }
    bar->SendMessage(WM_CLOSE, 0, 0);
    EXPECT_EQ(m_facets.closed, std::vector<CBaseDlg*>{bar}) << "closed through the session";
}

}  // namespace
}  // namespace blotterstest
