/*
 * Keeps one grid row per open order, keyed by the order's server id, and turns keys, menu commands
 * and double clicks into replace, cancel and status requests. UpdateOrder inserts, rewrites or
 * removes a row, OnReject removes one, and MarkCancelPending paints the rows a cancel covers. Work
 * done under m_Lock does not scroll or touch the summary pane itself: it leaves requests in
 * m_nScrollRow, m_nSummaryWanted and m_bHideSummaryWanted, which ApplyDeferred carries out on the
 * page timer or right after a key move. Methods ending in Locked expect the caller to hold m_Lock.
 */
#include "windows/blotters/CTraderViewOrders.h"

#include <mutex>
#include <algorithm>
#include <ctime>
#include <optional>

#include "foundation/TextHelpers.h"
#include "hotkeys/CommandType.h"
#include "marketdata/OrderStrings.h"
#include "platform/core/CCriticalSection.h"
#include "platform/core/CSingleLock.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalService.h"
#include "platform/ui/UiThread.h"
#include "session/ISessionLog.h"
#include "session/ISessionOrders.h"
#include "session/ISessionRecords.h"
#include "session/ISessionWindows.h"
#include "settings/ProfileSettings.h"
#include "settings/WindowSettings.h"
#include "windows/blotters/CTraderView.h"
#include "windows/blotters/model/PositionCommands.h"
#include "windows/blotters/model/TraderOrderCells.h"
#include "windows/blotters/model/TraderOrderCommands.h"
#include "windows/blotters/model/TraderRowMoves.h"

namespace {

const char* const kOrdersHeaders[CTraderViewOrders::kColumns] = {
    "Time", "Symbol", "Side", "Size", "Executed", "Price", "Contra", "TIF", "OrderID", "OrderRef", "Stop Price",
    "Size Remaining"};

enum : UINT {
    kOrderUpdate = 32908, kUpdateToMarket = 33320, kOrderStatus = 32909, kCancelSelected = 33255,
    kCancelForStock = 33247, kCancelAll = 33251
};

constexpr const char* kBoxTitle = "Trader View Orders";
constexpr const char* kSelectText = "Please select the order";

}  // namespace

CTraderViewOrders::CTraderViewOrders(CTraderView* owner)
    : CTraderViewBase(owner, kTraderPageOrders),
      m_clock([] { return static_cast<int64_t>(std::time(nullptr)); })
{
    m_nColumnCount = kColumns;
}

std::string CTraderViewOrders::InitColumns()
{
    const std::string layout = InitHeaderColumns(kOrdersHeaders, kColumns, {kStopPrice, kSizeRemaining});
    FindColumns();
    return layout;
}

void CTraderViewOrders::FindColumns()
{
    MapKeyColumns(m_columns.data(), kColumns, kSymbol, kOrderId);
}

BOOL CTraderViewOrders::OnInitDialog()
{
    return InitPageDialog([this] { return InitColumns(); }, [this] { FindColumns(); }, [this] { LoadOrders(); });
}

void CTraderViewOrders::LoadOrders()
{
    ISessionRecords* records = SessionRecords();
    if (!records)
        return;
    // Copied under the session's order lock, applied after it is released.
    for (const CMsgOrder& order : records->GetOpenOrders())
        UpdateOrder(order, false);
}

// Sides 1 and 4 share the buy colours. An unknown side gives 0 for both, the same pair UpdateOrder
// passes for its uncoloured cells.
void CTraderViewOrders::SideColors(int32_t side, COLORREF& text, COLORREF& back) const
{
    switch (side) {
    case 1:
    case 4: text = m_crBuyText; back = m_crBuyBack; break;
    case 2: text = m_crSellText; back = m_crSellBack; break;
    case 3: text = m_crShortText; back = m_crShortBack; break;
    default: text = 0; back = 0; break;
    }
}

// Inserts, rewrites or removes the row of one order. With resort false, as in the initial load, a
// changed sort column does not ask for a new sort.
void CTraderViewOrders::UpdateOrder(const CMsgOrder& order, bool resort)
{
    // A row is keyed by the SmID: a record without one cannot be found again.
    if (order.serverId == 0)
        return;
    const int64_t now = m_clock();
    const std::string symbol(order.Symbol());
    const int smartId = order.serverId;
    CSingleLock hold(m_Lock);
    // The grid's lock for the whole record: its cells' accessors then re-enter it instead of each taking it.
    std::lock_guard<CCriticalSection> cells(m_Grid.GetLock());
    const int idColumn = m_columns[kOrderId];
    int row = FindRowById(smartId, idColumn);
    // Status 3 takes the order off the page; if it has no row there is nothing to do, and above
    // all no row is created for it.
    if (order.status == 3) {
        if (row < 1)
            return;
        RemoveRowLocked(row);
        // Zero is a request of its own, unlike -1 for none: ApplyDeferred passes it to
        // ShowOrderSummary without opening the pane.
        if (smartId == m_nSummarySmartId)
            m_nSummaryWanted = 0;
        m_timer.RequestRedraw();
        return;
    }
    bool fresh = false, first = false;
    if (row < 1) {
        // A count of 1 is the header alone, so the grid grows to 2 rows. Otherwise the new order
        // goes in at row 1 and pushes the others down, which puts the newest on top until a sort.
        if (m_Grid.GetRowCount() <= 1) {
            m_Grid.SetRowCount(2);
            first = true;
        } else {
            m_Grid.InsertRow({}, 1);
        }
        SelectRowLocked(-1);
        row = 1;
        // Stores the id that FindRowById looks for, so the next record for this order updates this
        // row instead of adding a second one.
        InitKeyCell(row, idColumn, symbol, smartId);
        fresh = true;
    }
    // The id cell was filled by InitKeyCell and not by the write helper below, so a new row has to
    // report its own change when the page is sorted by id.
    bool sortChanged = fresh && m_nSortColumn == idColumn;
    const bool four = m_bShow4Decimals != 0;
    // Held in an optional so that it can be released by hand before the sort instead of at the end
    // of the method.
    std::optional<HeldRow> held(std::in_place, *this, row);
    auto write = [&](Column key, const std::string& text, COLORREF t, COLORREF b, bool right) {
        const int column = m_columns[key];
        // Only a cell that really changed, and only in the sorted column, calls for a new sort.
        if (UpdateCell(column, m_nSymbolColumn, idColumn, symbol, smartId, text, t, b, row, right) &&
            column == m_nSortColumn)
            sortChanged = true;
    };
    COLORREF sideText = 0, sideBack = 0;
    SideColors(order.side, sideText, sideBack);
    write(kSymbol, symbol, 0, 0, false);
    write(kOrderRef, std::string(FieldText(order.reference)), 0, 0, false);
    write(kTime, TraderClockText(order.time), 0, 0, false);
    write(kSide, TraderSideText(order.side), sideText, sideBack, false);
    write(kPrice, OrderPriceText(order.price, four), 0, 0, true);
    if (order.stopPrice != 0)
        write(kStopPrice, TraderPriceText(order.stopPrice, four), 0, 0, true);
    write(kSize, std::to_string(order.quantity), 0, 0, true);
    write(kExecuted, std::to_string(order.executed), 0, 0, true);
    // An order for 500 with 200 executed shows 300 here.
    write(kSizeRemaining, std::to_string(order.quantity - order.executed), 0, 0, true);
    write(kTif, TimeInForceName(order.timeInForce), 0, 0, false);
    write(kContra, OrderContraText(order), 0, 0, false);
    // When the page is sorted by symbol, each record counts as a change, even if the symbol text
    // stayed the same.
    if (m_nSortColumn != -1 && m_nSortColumn == m_nSymbolColumn)
        sortChanged = true;
    held.reset();  // the sort below moves rows

    // Pacing: a busy stream only marks the sort; it runs here once records are 2 s apart, else on
    // the page timer when the stream pauses.
    m_timer.Changed(now, resort && sortChanged);
    // The first row restarts the pacing: the gap becomes 0, so neither the sort nor the redraw
    // request below runs for it.
    if (first)
        m_tLastUpdate = now;
    // The gap is in whole seconds since the previous record. After a record at 100, one at 100
    // does nothing here, one at 101 asks for a redraw, and one at 102 also runs a pending sort.
    if (now - m_tLastUpdate >= 1) {
        if (m_timer.SortPending() && now - m_tLastUpdate >= 2) {
            SortRows(false);
            m_timer.CancelSort();
        }
        m_timer.RequestRedraw();
    }
    // Moved on by each record, sorted or not, so the gap measures a pause in the stream and not
    // the time since the last sort.
    m_tLastUpdate = now;
}

// Gives the topmost selected row, or -1 for none. A range starting at the header is raised to row
// 1, and the last check turns that into -1 when the header is the only row.
int CTraderViewOrders::SelectedRow() const
{
    const CCellRange range = m_Grid.GetSelectedCellRange();
    if (!range.IsValid() || m_Grid.GetSelectedCount() == 0)
        return -1;
    const int row = std::max(1, range.GetMinRow());
    return row < m_Grid.GetRowCount() ? row : -1;
}

void CTraderViewOrders::SelectRowLocked(int row)
{
    // The grid's own arrow keys move on from its focus cell: it stands on the highlighted row, and on no
    // row while none is highlighted, so an arrow moves on from what the trader sees.
    const CCellID focus = m_Grid.GetFocusCell();
    m_Grid.ResetSelectedRange();
    if (row > 0 && row < m_Grid.GetRowCount()) {
        m_Grid.SetSelectedRange(CCellRange(row, 0, row, m_Grid.GetColumnCount() - 1));
        // The focus keeps its column when it had one, so moving between rows does not throw the
        // trader back to the left; otherwise it takes the first column that is not fixed.
        m_Grid.SetFocusCell(row, focus.IsValid() ? focus.col : m_Grid.GetFixedColumnCount());
    } else {
        m_Grid.SetFocusCell(-1, -1);
    }
}

// The selected row and its order id are read before the delete, because row numbers shift
// afterwards. The target is applied after the delete, so it must be a row number in the shortened
// grid.
void CTraderViewOrders::RemoveRowLocked(int row)
{
    const int selected = SelectedRow();
    const int before = selected > 0 ? GetRowSmartId(selected) : 0;
    const int target = TraderSelectionAfterRemoval(m_Grid.GetRowCount(), selected, row);
    DeleteRow(row);
    SelectRowLocked(target);
    if (target > 0) {
        m_nScrollRow = target;
        // The selection moved to another order: its history goes into the pane.
        const int now = GetRowSmartId(target);
        // Comparing ids and not row numbers matters here: when a row above the selection goes, the
        // same order stays selected under a new number and the pane need not change.
        if (now != before)
            m_nSummaryWanted = m_bShowOrderSummary ? now : -1;
        if (!m_bShowOrderSummary && now != before)
            m_bHideSummaryWanted = true;
    }
    m_timer.RequestRedraw();
}

// Selects the next row and queues the scroll and pane work for ApplyDeferred, so it can run on any
// thread that holds the page lock.
void CTraderViewOrders::MoveSelectionLocked(bool down, bool automatic)
{
    const int target = TraderMoveTarget(m_Grid.GetRowCount(), SelectedRow(), down, automatic);
    if (target < 1)
        return;
    SelectRowLocked(target);
    m_nScrollRow = target;
    if (m_bShowOrderSummary)
        m_nSummaryWanted = GetRowSmartId(target);
    else
        m_bHideSummaryWanted = true;
    m_timer.RequestRedraw();
}

void CTraderViewOrders::MoveSelection(bool down, bool automatic)
{
    std::string symbol;
    {
        CSingleLock hold(m_Lock);
        // MoveSelectionLocked works out the same target again from the same grid state. The lock
        // held across both calls keeps the two equal, so the symbol read afterwards belongs to the
        // newly selected row.
        const int target = TraderMoveTarget(m_Grid.GetRowCount(), SelectedRow(), down, automatic);
        if (target < 1)
            return;
        MoveSelectionLocked(down, automatic);
        symbol = GetRowSymbol(target);
    }
    // The session is called with no page lock held.
    if (!automatic && !symbol.empty()) {
        if (ISessionWindows* windows = SessionWindows())
            windows->LinkSymbol(symbol, reinterpret_cast<CBaseDlg*>(m_pTraderView), false);
    }
    // On the UI thread the scroll and pane follow the key at once; from another thread they wait
    // for the page timer.
    if (UiThread::IsCurrent())
        ApplyDeferred();
}

void CTraderViewOrders::ApplyDeferred()
{
    int scroll = -1, summary = -1;
    bool hide = false;
    {
        CSingleLock hold(m_Lock);
        // Each swap takes a request and leaves the idle value behind in one step. A request made
        // after the lock is released is kept for the next call, and the window work below runs
        // without the page lock.
        std::swap(scroll, m_nScrollRow);
        std::swap(summary, m_nSummaryWanted);
        std::swap(hide, m_bHideSummaryWanted);
    }
    if (scroll > 0 && m_Grid.GetSafeHwnd() && !m_Grid.IsCellVisible(scroll, 0)) {
        m_Grid.EnsureVisible(scroll, 0);
        m_Grid.Invalidate();
    }
    // A wanted summary wins over a wanted hide. Above 0 opens the pane and loads that order, 0
    // only passes the zero on, and -1 leaves the hide request to decide.
    if (summary >= 0) {
        if (summary > 0)
            ShowSummaryPane(true);
        ShowOrderSummary(summary);
    } else if (hide && m_bSummaryShown) {
        ShowSummaryPane(false);
    }
}

void CTraderViewOrders::OnTimer(UINT_PTR id)
{
    if (id == kTimerId)
        ApplyDeferred();
    CTraderViewBase::OnTimer(id);
}

// A fill for the order in the summary pane queues a reload of its history. The table row is not
// touched here; executed and remaining sizes change through UpdateOrder.
void CTraderViewOrders::OnExecution(const CMsgExecution& execution)
{
    CSingleLock hold(m_Lock);
    if (execution.status != 3 && execution.serverId != 0 && execution.serverId == m_nSummarySmartId)
        m_nSummaryWanted = execution.serverId;
}

void CTraderViewOrders::PaintRowLocked(int row)
{
    for (int c = 0; c < m_Grid.GetColumnCount(); ++c)
        SetCellBackColor(row, c, kCancelPendingBack);
}

// The filled fields decide the reach: an id without a symbol paints one row, a symbol without an
// id paints the rows of that symbol, and any other mix paints every row unless the status is 3.
void CTraderViewOrders::MarkCancelPending(const CMsgCancel& cancel)
{
    const std::string symbol(cancel.Symbol());
    CSingleLock hold(m_Lock);
    const int rows = m_Grid.GetRowCount();
    if (symbol.empty() && cancel.serverId != 0) {
        const int row = FindRowById(cancel.serverId, m_columns[kOrderId]);
        if (row > 0) {
            // The highlight leaves the row before it is painted: down from row 1, up from any
            // other. Moving it does not reorder rows, so the row number still holds.
            if (row == SelectedRow())
                MoveSelectionLocked(row == 1, true);
            PaintRowLocked(row);
        }
    } else if (!symbol.empty() && cancel.serverId == 0) {
        for (int r = 1; r < rows; ++r) {
            if (m_Grid.GetItemText(r, m_columns[kSymbol]) != symbol)
                continue;
            if (r == SelectedRow())
                MoveSelectionLocked(false, true);
            PaintRowLocked(r);
        }
    } else if (cancel.status != 3) {
        SelectRowLocked(-1);
        for (int r = 1; r < rows; ++r)
            PaintRowLocked(r);
    }
    m_timer.RequestRedraw();
}

// Only a reject of kind 1 that names an order removes a row; the rest leave the page alone.
void CTraderViewOrders::OnReject(const CMsgReject& reject)
{
    if (reject.kind != 1 || reject.serverId == 0)
        return;
    CSingleLock hold(m_Lock);
    const int row = FindRowById(reject.serverId, m_columns[kOrderId]);
    if (row > 0)
        RemoveRowLocked(row);
}

std::vector<CMsgOrder> CTraderViewOrders::GetSelectedOrders(bool all, bool onePerSymbol)
{
    return SelectedOpenOrders(m_columns[kSymbol], all, false, onePerSymbol);
}

// ---- commands ----

void CTraderViewOrders::OnOrderUpdate()
{
    // Only the first selected order goes into the ticket, even when several are selected.
    const std::vector<CMsgOrder> orders = GetSelectedOrders(false, false);
    ISessionWindows* windows = SessionWindows();
    if (orders.empty() || !windows) {
        NoOrderSelected(kBoxTitle);
        return;
    }
    // The contra comes from the grid cell and not from the order record. It is copied under the
    // lock, which is released before the ticket opens.
    std::string contra;
    {
        CSingleLock hold(m_Lock);
        const int row = SelectedRow();
        if (row > 0)
            contra = m_Grid.GetItemText(row, m_columns[kContra]);
    }
    OpenTicketForUpdate(*windows, orders.front(), contra);
}

void CTraderViewOrders::OnOrderUpdateToMarket()
{
    const std::vector<CMsgOrder> orders = GetSelectedOrders(true, false);
    ISessionOrders* sending = SessionOrders();
    if (orders.empty() || !sending) {
        ::MessageBox(this, "Please Select the Order to Update to Market!", "Trader View Orders -> Order Update to Market",
                   MB_ICONSTOP);
        FocusTraderView();
        return;
    }
    // Taken once, so all replaces of one command carry the same time.
    const int32_t now = static_cast<int32_t>(m_clock());
    for (const CMsgOrder& order : orders) {
        if (SkipsUpdateToMarket(order.orderType))
            continue;
        // Each order is replaced as type 1 with its full quantity, not the remaining size. The log
        // line must be written before release(), which empties the pointer and hands the record to
        // the message.
        auto replace = MakeTraderReplace(order, 1, order.quantity, now);
        WriteLog(TraderMarketReplaceLine(*replace));
        sending->SendMsgWithAccount(MakeMessagePtr(replace.release()));
    }
    FocusTraderView();
}

void CTraderViewOrders::ChangeSizeToNext100(bool up)
{
    const std::vector<CMsgOrder> orders = GetSelectedOrders(true, false);
    ISessionOrders* sending = SessionOrders();
    if (orders.empty() || !sending) {
        ::MessageBox(this, kSelectText, kBoxTitle, MB_ICONSTOP);
        FocusTraderView();
        return;
    }
    const int32_t now = static_cast<int32_t>(m_clock());
    for (const CMsgOrder& order : orders) {
        const int shares = RoundToLot(order.quantity, up);
        // A size that rounds to zero is reported and skipped; the other selected orders are still
        // replaced.
        if (shares == 0) {
            ::MessageBox(this, "Please enter Non-Zero order SHARES", kBoxTitle, MB_ICONSTOP);
            continue;
        }
        auto replace = MakeTraderReplace(order, order.orderType, shares, now);
        WriteLog(TraderSizeReplaceLine(up, *replace));
        sending->SendMsgWithAccount(MakeMessagePtr(replace.release()));
    }
    FocusTraderView();
}

void CTraderViewOrders::OnOrderStatus()
{
    RequestOrderStatus(GetSelectedOrders(true, false), kBoxTitle, TraderStatusPendingText);
}

// Takes over the record. The log line comes in ready made because callers move the record away in
// the same call.
void CTraderViewOrders::SendCancel(std::unique_ptr<CMsgCancel> cancel, const std::string& line)
{
    ISessionOrders* sending = SessionOrders();
    // The rows turn yellow before the record leaves, so no answer can come first.
    MarkCancelPending(*cancel);
    if (!sending)
        return;
    WriteLog(line);
    sending->SendMsg(MakeMessagePtr(cancel.release()), 0);
}

void CTraderViewOrders::OnCancelSelectedOrder()
{
    const std::vector<CMsgOrder> orders = GetSelectedOrders(true, false);
    if (orders.empty()) {
        NoOrderSelected(kBoxTitle);
        return;
    }
    // The loop runs over copies. SendCancel can move the highlight to another row, and reading the
    // selection again at that point would cancel the wrong order.
    for (const CMsgOrder& order : orders) {
        auto cancel = MakeTraderOrderCancel(order);
        const std::string line = TraderOrderCancelLine("Cancel Selected Order", *cancel, &order);
        SendCancel(std::move(cancel), line);
    }
}

void CTraderViewOrders::OnCancelAllForStock()
{
    const std::vector<CMsgOrder> orders = GetSelectedOrders(true, true);
    if (orders.empty()) {
        NoOrderSelected(kBoxTitle);
        return;
    }
    // The list holds one order per symbol, so each symbol is cancelled once. Only the symbol is
    // filled in, with no order id, because MarkCancelPending needs the id to be zero to paint all
    // rows of that symbol.
    for (const CMsgOrder& order : orders) {
        auto cancel = std::make_unique<CMsgCancel>();
        cancel->status = 0;
        cancel->SetSymbol(order.Symbol());
        const std::string line = TraderOrderCancelLine("Cancel All Orders For Stock", *cancel, nullptr);
        SendCancel(std::move(cancel), line);
    }
}

void CTraderViewOrders::OnCancelAllOrders()
{
    // Needs no selection. With neither symbol nor id set, MarkCancelPending takes its last branch,
    // which drops the highlight and paints every row.
    auto cancel = std::make_unique<CMsgCancel>();
    cancel->status = 0;
    const std::string line = TraderOrderCancelLine("Cancel All Orders", *cancel, nullptr);
    SendCancel(std::move(cancel), line);
}

// Collects each symbol once under the page lock, in row order, and calls the session after the
// lock is released. Without selectedOnly it covers all data rows; with a header alone the upper
// bound is 0 and the loop does not run.
void CTraderViewOrders::CancelSideForSymbols(int kind, bool selectedOnly)
{
    std::vector<std::string> symbols;
    {
        CSingleLock hold(m_Lock);
        const int symbolColumn = m_columns[kSymbol];
        int low = 1, high = m_Grid.GetRowCount() - 1;
        if (selectedOnly) {
            const CCellRange range = m_Grid.GetSelectedCellRange();
            if (m_Grid.GetSelectedCount() == 0 || !range.IsValid())
                return;
            low = std::max(1, range.GetMinRow());
            high = std::min(range.GetMaxRow(), m_Grid.GetRowCount() - 1);
        }
        for (int r = low; r <= high; ++r) {
            // The range only bounds the selection. With rows 2 and 5 selected it spans 2 to 5, and
            // this check leaves out 3 and 4.
            if (selectedOnly && !m_Grid.IsCellSelected(r, symbolColumn))
                continue;
            std::string symbol = m_Grid.GetItemText(r, symbolColumn);
            if (!symbol.empty() && std::find(symbols.begin(), symbols.end(), symbol) == symbols.end())
                symbols.push_back(std::move(symbol));
        }
    }
    if (ISessionOrders* sending = SessionOrders())
        for (const std::string& symbol : symbols)
            sending->CancelBuySellOrders(kind, symbol);
}

// ---- keys, mouse, menu ----

int CTraderViewOrders::OnKey(BYTE, UINT keyData, WORD modifiers)
{
    // Returns 1 for a key that was used and 0 for one that the caller may still handle. Row moves
    // are tried before the order commands.
    int command = 0;
    if (!KeyCommand(keyData, modifiers, command))
        return 0;
    if (RunMoveKey(command, [this](bool down) { MoveSelection(down, false); }))
        return 1;
    switch (command) {
    case CMD_CANCEL_SELECTED_ORDER:
        WriteLog("***** <Cancel Selected Order> Key Pressed (TraderViewOrders -> OnKey()) *****");
        OnCancelSelectedOrder();
        return 1;
    case CMD_UPDATE_SELECTED_ORDER: OnOrderUpdate(); return 1;
    case CMD_OPEN_ORDER_INCREASE_SIZE_TO_NEXT_100: ChangeSizeToNext100(true); return 1;
    case CMD_OPEN_ORDER_REDUCE_SIZE_TO_NEXT_100: ChangeSizeToNext100(false); return 1;
    default: return 0;
    }
}

void CTraderViewOrders::OnRightClick(int row)
{
    CSingleLock hold(m_Lock);
    // A selection of several cells is kept, so a command chosen next still applies to all its
    // orders. Since SelectRowLocked selects a whole row, this also leaves a single highlighted row
    // in place.
    if (m_Grid.GetSelectedCount() > 1)
        return;
    SelectRowLocked(row);
    m_timer.RequestRedraw();
}

BOOL CTraderViewOrders::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == kGridId) {
        // The cast depends on the id check above: only the grid's own notifications are read as
        // NM_GRIDVIEW.
        const int row = reinterpret_cast<const NM_GRIDVIEW*>(lParam)->iRow;
        if (header->code == static_cast<UINT>(NM_DBLCLK)) {
            // A double click on the header does nothing but still counts as handled.
            if (row > 0)
                OnOrderUpdate();
            return TRUE;
        }
        if (header->code == static_cast<UINT>(NM_RCLICK)) {
            OnRightClick(row);
            return TRUE;
        }
    }
    return CTraderViewBase::OnNotify(wParam, lParam, result);
}

BOOL CTraderViewOrders::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case kOrderUpdate: OnOrderUpdate(); return TRUE;
    case kUpdateToMarket: OnOrderUpdateToMarket(); return TRUE;
    case kOrderStatus: OnOrderStatus(); return TRUE;
    case kCancelSelected: OnCancelSelectedOrder(); return TRUE;
    case kCancelForStock: OnCancelAllForStock(); return TRUE;
    case kCancelAll: OnCancelAllOrders(); return TRUE;
    default: break;
    }
    // Tried after the fixed commands. The flag it hands over becomes selectedOnly, so a cancel for
    // a stock uses the selected rows and the other form uses the whole page.
    if (OnSideCancelCommand(LOWORD(wParam), "Trader View Orders",
                            [this](int kind, bool forStock) { CancelSideForSymbols(kind, forStock); }))
        return TRUE;
    return CTraderViewBase::OnCommand(wParam, lParam);
}

// ---- colours and decimals ----

void CTraderViewOrders::RecolorBuyRows(COLORREF a, COLORREF b, COLORREF c, COLORREF d, bool)
{
    // The side column is both the one recoloured and the one checked for the letter, B here and S
    // and H in the next two methods. The positions flag is ignored on this page.
    RecolorColumn(m_columns[kSide], a, b, c, d, true, m_columns[kSide], 'B');
}
void CTraderViewOrders::RecolorSellRows(COLORREF a, COLORREF b, COLORREF c, COLORREF d, bool)
{
    RecolorColumn(m_columns[kSide], a, b, c, d, true, m_columns[kSide], 'S');
}
void CTraderViewOrders::RecolorPosShortOrderRows(COLORREF a, COLORREF b, COLORREF c, COLORREF d, bool)
{
    RecolorColumn(m_columns[kSide], a, b, c, d, true, m_columns[kSide], 'H');
}

void CTraderViewOrders::OnShow4Decimals()
{
    CTraderViewBase::OnShow4Decimals();
    // Taken only after the base call has returned; it then covers the rewrite of both price
    // columns, so no order record changes them halfway.
    CSingleLock hold(m_Lock);
    ReformatPriceColumns({m_columns[kPrice], m_columns[kStopPrice]});
}

LRESULT CTraderViewOrders::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (OnColumnMessage(message, wParam, [this] { FindColumns(); }))
        return 0;
    return CTraderViewBase::WindowProc(message, wParam, lParam);
}
