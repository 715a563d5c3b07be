/*
 * Keeps one grid row per order id and rebuilds it from the order's event history whenever an
 * order, execution or cancel record arrives. A record's history is collected first; then, under
 * the page lock, UpdateOrderRow walks it and writes the cells that changed, and executions add
 * their P&L on top. m_built remembers what each row was last built from, so code that rewrites
 * cells or moves columns by another route has to clear it. LoadExisting feeds the same path at
 * open from one set of copies. m_columns translates a column key into its present grid position,
 * so it must be mapped before any row is written.
 */
#include "windows/blotters/CTraderViewAll.h"

#include <mutex>
#include <algorithm>
#include <ctime>
#include <map>
#include <optional>

#include "platform/core/CCriticalSection.h"
#include "platform/core/CSingleLock.h"
#include "platform/ui/Messages.h"
#include "session/ISessionRecords.h"
#include "session/ISessionWindows.h"
#include "windows/blotters/CTraderView.h"
#include "windows/common/model/WidestCellText.h"

namespace {

// Looks up with find, so an id without a history gives an empty list and adds nothing to the
// index.
std::vector<ORDER_SUMMARY_EVENT> EventsOf(const std::map<int32_t, std::vector<ORDER_SUMMARY_EVENT>>& index,
                                          int32_t smartId)
{
    auto it = index.find(smartId);
    return it == index.end() ? std::vector<ORDER_SUMMARY_EVENT>{} : it->second;
}

}  // namespace

CTraderViewAll::CTraderViewAll(CTraderView* owner)
    : CTraderViewBase(owner, kTraderPageAll), m_clock([] { return static_cast<int64_t>(std::time(nullptr)); })
{
    m_nColumnCount = kAllColumnKeys;
}

std::string CTraderViewAll::InitColumns()
{
    // The count is only ever raised: a grid that already has enough columns keeps them and its
    // fixed rows.
    if (m_Grid.GetColumnCount() < kAllColumnKeys) {
        m_Grid.SetColumnCount(kAllColumnKeys);
        m_Grid.SetFixedRowCount(1);
    }
    std::string layout;
    for (int c = 0; c < kAllColumnKeys; ++c) {
        const ALL_COLUMN& column = kAllColumns[c];
        m_Grid.SetItemText(0, c, column.header);
        // The key is stamped into the header cell so that MapColumns can find the column again
        // after it has been moved.
        if (CGridCellBase* cell = m_Grid.GetCell(0, c)) {
            cell->SetColumnId(column.key);
            cell->SetKey(column.key);
            cell->SetKeyText(column.header);
        }
        // The width is set before it is read into the layout text. Each column adds its header and
        // width, both followed by a comma: headers A and B at widths 60 and 80 give "A,60,B,80,".
        m_Grid.SetColumnWidestText(c, WidestCellText(column.header));
        layout += std::string(column.header) + "," + std::to_string(m_Grid.GetColumnWidth(c)) + ",";
    }
    MapColumns();
    return layout;
}

void CTraderViewAll::MapColumns()
{
    // A key that no column carries maps to 0 instead of -1, so every entry can be used as a grid
    // index.
    for (int key = 0; key < kAllColumnKeys; ++key) {
        const int column = FindColumnById(key);
        m_columns[static_cast<std::size_t>(key)] = column < 0 ? 0 : column;
    }
    m_nSymbolColumn = m_columns[kAllSymbol];
    m_nIdColumn = m_columns[kAllOrderId];
}

BOOL CTraderViewAll::OnInitDialog()
{
    CTraderViewBase::OnInitDialog();
    // InitColumns goes first because its layout text is the default handed to LoadPageSettings.
    // The settings may place the columns differently, so they are mapped again before LoadExisting
    // writes rows through m_columns.
    const std::string layout = InitColumns();
    LoadPageSettings(layout);
    MapColumns();
    LoadExisting();
    // The All page has no order summary pane.
    m_bShowOrderSummary = 0;
    m_timer.RequestSort();
    m_timer.RequestRedraw();
    return TRUE;
}

void CTraderViewAll::LoadExisting()
{
    ISessionRecords* records = SessionRecords();
    if (!records)
        return;
    // Each map is copied under its own lock and applied after it is released: the rows never hold two
    // of the session's locks, nor the session's with the page's.
    // The day's orders, done ones included: a filled limit keeps its price.
    const std::vector<CMsgOrder> orders = records->GetDayOrders();
    std::vector<CMsgExecution> executions = records->GetExecutions();
    const std::vector<CMsgCancel> cancels = records->GetCancels();
    // The P&L book takes fills one by one and each result builds on those before, so they must go
    // in by time. The stable sort keeps fills with equal times in the order the session gave them.
    std::stable_sort(executions.begin(), executions.end(),
                     [](const CMsgExecution& a, const CMsgExecution& b) { return a.time < b.time; });

    // One history per order from the same copies, instead of copying the maps again for every record.
    std::map<int32_t, std::vector<CMsgOrder>> ordersById;
    std::map<int32_t, std::vector<CMsgExecution>> executionsById;
    std::map<int32_t, std::vector<CMsgCancel>> cancelsById;
    for (const CMsgOrder& o : orders)
        ordersById[o.serverId].push_back(o);
    for (const CMsgExecution& e : executions)
        executionsById[e.serverId].push_back(e);
    for (const CMsgCancel& c : cancels)
        cancelsById[c.serverId].push_back(c);
    std::map<int32_t, std::vector<ORDER_SUMMARY_EVENT>> index;
    // Builds each history once, although an id usually turns up in several of the lists: an order
    // with two fills asks three times and is built the first time. Id 0 names no order and is
    // skipped. The [] lookups give an empty list where the order has no record of a kind.
    auto build = [&](int32_t id) {
        if (id == 0 || index.count(id))
            return;
        index[id] = BuildOrderEvents(id, ordersById[id], executionsById[id], cancelsById[id]);
    };
    for (const CMsgOrder& o : orders)
        build(o.serverId);
    for (const CMsgExecution& e : executions)
        build(e.serverId);
    for (const CMsgCancel& c : cancels)
        build(c.serverId);

    // Each record is applied with the complete history, so the first one already brings the row to
    // its final state. Later records of the same order mostly find the history unchanged; the
    // executions are still needed for their P&L. An execution or cancel whose order is absent
    // creates the row itself.
    for (const CMsgOrder& o : orders)
        if (o.serverId != 0)
            ApplyOrder(o, 0, EventsOf(index, o.serverId));
    for (const CMsgExecution& e : executions)
        if (e.serverId != 0)
            ApplyExecution(e, 0, EventsOf(index, e.serverId));
    for (const CMsgCancel& c : cancels)
        if (c.serverId != 0) {
            // UpdateOrderRow expects the page lock to be held; ApplyOrder and ApplyExecution take
            // it themselves, but a cancel has no such step.
            CSingleLock hold(m_Lock);
            UpdateOrderRow(c.serverId, c.reserved5, 0, EventsOf(index, c.serverId));
        }
}

// ---- messages ----

void CTraderViewAll::OnOrder(const CMsgOrder* order, int redraw)
{
    // A record without a smart id names no row.
    if (!order || order->serverId == 0)
        return;
    // The history is collected as an argument, before ApplyOrder takes the page lock, so the
    // session's locks are not taken inside it. OnExecution and OnCancel keep the same order.
    ApplyOrder(*order, redraw, CollectOrderEvents(order->serverId));
}

void CTraderViewAll::ApplyOrder(const CMsgOrder& order, int redraw, const std::vector<ORDER_SUMMARY_EVENT>& events)
{
    // The page lock comes first and the grid's second, here and in ApplyExecution; taking them the
    // other way round elsewhere could deadlock.
    CSingleLock hold(m_Lock);
    // The grid's lock for the whole record: its cells' accessors then re-enter it instead of each taking it.
    std::lock_guard<CCriticalSection> cells(m_Grid.GetLock());
    const int row = UpdateOrderRow(order.serverId, order.flags, redraw, events, true);
    if (row < 1)
        return;
    const std::string symbol(order.Symbol());
    // The size comes from the page's own P&L book, which only executions feed. A symbol the book
    // has no position for shows "0".
    const CMsgPosition* position = m_PnLBook.Find(symbol);
    const int id = m_columns[kAllOrderId];
    UpdateCell(m_columns[kAllPosSize], id, id, symbol, order.serverId, position ? AllIntText(position->shares) : "0",
               kAllOrderColor, kAllRowBack, row, false);
}

void CTraderViewAll::OnExecution(const CMsgExecution* execution, int redraw)
{
    if (!execution || execution->serverId == 0)
        return;
    ApplyExecution(*execution, redraw, CollectOrderEvents(execution->serverId));
}

void CTraderViewAll::ApplyExecution(const CMsgExecution& execution, int redraw,
                                    const std::vector<ORDER_SUMMARY_EVENT>& events)
{
    CSingleLock hold(m_Lock);
    // The grid's lock for the whole record: its cells' accessors then re-enter it instead of each taking it.
    std::lock_guard<CCriticalSection> cells(m_Grid.GetLock());
    const int row = UpdateOrderRow(execution.serverId, execution.reserved2, redraw, events);
    // The fill goes into the book even when no row was found, since later totals depend on it.
    // LastRealized and TotalRealized below then refer to this fill, so nothing may be added to the
    // book in between.
    const CMsgPosition& position = AddExecutionToPnL(execution);
    if (row > 0) {
        HeldRow held(*this, row);
        const std::string symbol(execution.Symbol());
        const int id = m_columns[kAllOrderId];
        auto write = [&](ALL_COLUMN_KEY key, const std::string& text, COLORREF color) {
            UpdateCell(m_columns[key], id, id, symbol, execution.serverId, text, color, 0, row, false);
        };
        // The cell's own text holds the order's running sum. An empty cell starts with this fill's
        // realized amount; a cell showing 12.50 and a fill that realizes 7.50 give 20.00. Total
        // P&L is taken from the book instead.
        bool empty = true;
        const double shown = AllCellValue(m_Grid.GetItemText(row, m_columns[kAllTradePnL]), &empty);
        const double trade = empty ? m_PnLBook.LastRealized() : shown + m_PnLBook.LastRealized();
        write(kAllTradePnL, AllMoneyText(trade), AllSignColor(trade));
        const double total = m_PnLBook.TotalRealized();
        write(kAllTotalPnL, AllMoneyText(total), AllSignColor(total));
        write(kAllPosSize, AllIntText(position.shares), AllSignColor(position.shares));
    }
    m_timer.RequestRedraw();
}

void CTraderViewAll::OnCancel(const CMsgCancel* cancel, int redraw)
{
    // A cancel of a symbol or of everything names no order.
    if (!cancel || cancel->serverId == 0)
        return;
    const std::vector<ORDER_SUMMARY_EVENT> events = CollectOrderEvents(cancel->serverId);
    CSingleLock hold(m_Lock);
    UpdateOrderRow(cancel->serverId, cancel->reserved5, redraw, events);
}

void CTraderViewAll::OnReject(const CMsgReject* reject)
{
    // Only an order reject takes the row; after a cancel reject the order lives on.
    if (!reject || reject->kind != 1 || reject->serverId == 0)
        return;
    CSingleLock hold(m_Lock);
    const int row = FindOrderRow(reject->serverId);
    if (row < 1)
        return;
    // The selection leaves the row before it is deleted: upwards in general, downwards from row 1.
    // Rejecting selected row 3 selects row 2; rejecting row 1 selects row 2, which then becomes
    // row 1. The move is not interactive, as the page lock is held and this may be the network
    // thread.
    if (m_Grid.GetSelectedCount() > 0 && m_Grid.GetSelectedCellRange().GetMinRow() == row)
        MoveRows(row == 1, false);
    DeleteRow(row);
    m_built.erase(reject->serverId);
    m_timer.RequestRedraw();
}

int CTraderViewAll::FindOrderRow(int smartId) const
{
    // From row 1: the header cells carry the column keys.
    return m_Grid.FindRowByKey(smartId, m_columns[kAllOrderId], 1);
}

int CTraderViewAll::UpdateOrderRow(int smartId, int32_t flags, int redraw,
                                   const std::vector<ORDER_SUMMARY_EVENT>& events, bool skipUnchanged)
{
    // The grid's lock for the whole row: its cells' accessors then re-enter it instead of each taking it.
    std::lock_guard<CCriticalSection> cells(m_Grid.GetLock());
    const int idColumn = m_columns[kAllOrderId];
    int row = FindOrderRow(smartId);
    const bool isNew = row < 1;
    const bool wasEmpty = m_Grid.GetRowCount() <= 1;
    // A new row goes in directly below the header whatever the sort order; sorting moves it later.
    // A grid with only its header is grown to two rows instead.
    if (isNew) {
        if (wasEmpty)
            m_Grid.SetRowCount(2);
        else
            m_Grid.InsertRow({}, 1);
        row = 1;
    }
    const bool fourDecimals = m_bShow4Decimals != 0;
    const bool directPlus = (flags & kOrderFlagDirectPlus) != 0;
    // remember() uses this iterator again further down, so m_built must not be changed between
    // here and there.
    auto built = m_built.find(smartId);
    const bool known = !isNew && built != m_built.end();
    // A row rebuilt before keeps what its last rebuild wrote (nothing else writes those cells without
    // forgetting it): only what the history changed since is written again, and the same history
    // (the order's own update after a fill) is not walked again.
    const bool sameHistory = known && built->second.directPlus == directPlus &&
                             built->second.fourDecimals == fourDecimals && built->second.events == events;
    // Three cases: the same history reuses the stored row and rewrites nothing; a known row with a
    // new history rewrites the columns in which the two walks differ; a new or forgotten row
    // rewrites every column. `rewrite` holds one bit per column key, so key 3 is the bit 1u << 3.
    ALL_ROW walked;
    if (!sameHistory)
        walked = WalkAllRow(events, flags, fourDecimals);
    const ALL_ROW& state = sameHistory ? built->second.row : walked;
    const uint32_t rewrite = sameHistory ? 0 : known ? AllRowRewrites(built->second.row, state) : kAllEveryColumn;
    // Moves `walked` into the map, and `state` may refer to `walked`. Call it last: `state` must
    // not be read afterwards.
    auto remember = [&] {
        if (sameHistory)
            return;
        BUILT_ROW& entry = built != m_built.end() ? built->second : m_built[smartId];
        entry.events = events;
        entry.directPlus = directPlus;
        entry.fourDecimals = fourDecimals;
        entry.row = std::move(walked);
    };
    if (rewrite == 0 && skipUnchanged) {
        // The order's own update after a fill: what the fills write after a rebuild is not rewritten
        // by one either.
        remember();
        m_timer.Changed(m_clock(), false);
        m_timer.RequestRedraw();
        return row;
    }
    std::optional<HeldRow> held(std::in_place, *this, row);
    const bool every = rewrite == kAllEveryColumn;
    auto wanted = [&](ALL_COLUMN_KEY key) { return (rewrite & (1u << key)) != 0; };
    if (every)
        InitKeyCell(row, idColumn, state.symbol, smartId);

    // Tells whether a new row needs sorting: from the start when the grid is sorted by order id,
    // otherwise once UpdateCell reports true for the sort column.
    bool sortWanted = m_nSortColumn == idColumn;
    auto write = [&](ALL_COLUMN_KEY key, const std::string& text) {
        const int column = m_columns[key];
        if (UpdateCell(column, idColumn, idColumn, state.symbol, smartId, text, state.color, kAllRowBack, row, false) &&
            column == m_nSortColumn)
            sortWanted = true;
    };
    auto empty = [&](ALL_COLUMN_KEY key) { return IsCellEmpty(row, m_columns[key]); };
    // Rewriting a cell's own text changes only its stamps and colours.
    auto recolor = [&](ALL_COLUMN_KEY key) {
        RecolorCell(m_columns[key], state.symbol, smartId, state.color, kAllRowBack, row, false);
    };
    // The first price written stays: with 10.50 in the cell, a later history that gives another
    // price or none changes only the colour.
    auto fillEmpty = [&](ALL_COLUMN_KEY key, const std::string& text) {
        if (empty(key) && !text.empty())
            write(key, text);
        else
            recolor(key);
    };
    auto writeIf = [&](ALL_COLUMN_KEY key, const std::string& text) {
        if (wanted(key))
            write(key, text);
    };

    if (every)
        write(kAllOrderId, std::to_string(smartId));
    // A history without a time leaves the text already shown in place.
    if (wanted(kAllTime)) {
        if (state.time.empty())
            recolor(kAllTime);
        else
            write(kAllTime, state.time);
    }
    writeIf(kAllOrderTime, state.orderTime);
    writeIf(kAllSide, state.side);
    writeIf(kAllSymbol, state.symbol);
    if (wanted(kAllPrice))
        fillEmpty(kAllPrice, state.price);
    if (wanted(kAllStopPrice))
        fillEmpty(kAllStopPrice, state.stopPrice);
    writeIf(kAllExecPrice, state.execPrice);
    writeIf(kAllSize, state.size);
    writeIf(kAllExecSize, state.execSize);
    writeIf(kAllContra, state.contra);
    writeIf(kAllType, state.type);
    // The P&L cells keep the colour of the rebuild before a fill first wrote them.
    if (every && empty(kAllTradePnL)) {
        recolor(kAllTradePnL);
        recolor(kAllTotalPnL);
    }
    // Orders and fills write this cell's colour between rebuilds.
    recolor(kAllPosSize);
    held.reset();  // a new row may sort below
    remember();

    const int64_t now = m_clock();
    if (isNew) {
        // During the initial load redraw is 0, so no row asks for a sort of its own; OnInitDialog
        // requests one at the end. The callback may sort at once and move the row, hence the fresh
        // lookup instead of returning 1.
        m_timer.NewRow(now, wasEmpty, redraw != 0 && sortWanted, [this] { SortRows(false); });
        return FindOrderRow(smartId);
    }
    m_timer.Changed(now, false);
    m_timer.RequestRedraw();
    return row;
}

// ---- selection, columns, colours ----

void CTraderViewAll::MoveSelection(bool down)
{
    MoveRows(down, true);
}

void CTraderViewAll::MoveRows(bool down, bool interactive)
{
    const int rows = m_Grid.GetRowCount();
    // With no usable selection, down starts from the header and lands on row 1, and up starts on
    // row 1 and stays there. In a grid without data rows neither selects anything.
    int r = m_Grid.GetSelectedCellRange().GetMinRow();
    if (r < 0 || r >= rows)
        r = down ? 0 : 1;
    // Scrolling and linking are the interface thread's; a reject moves only the selection.
    const bool scroll = interactive && m_Grid.GetSafeHwnd();
    if (down) {
        if (r < rows - 1) {
            ++r;
            if (scroll && !m_Grid.IsCellVisible(r, 0))
                m_Grid.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
        }
    } else if (r > 1) {
        --r;
        if (scroll && !m_Grid.IsCellVisible(r, 0))
            m_Grid.SendMessage(WM_VSCROLL, SB_LINEUP, 0);
    }
    ISessionWindows* windows = SessionWindows();
    // LinkSymbol calls into the session, which must not happen under the page lock that OnReject
    // holds; `interactive` is false there.
    if (interactive && windows && r > 0 && r < rows)
        windows->LinkSymbol(GetRowSymbol(r), reinterpret_cast<CBaseDlg*>(m_pTraderView), false);
    m_Grid.ResetSelectedRange();
    if (r > 0 && r < rows)
        m_Grid.SetSelectedRange(CCellRange(r, 0, r, m_Grid.GetColumnCount() - 1));
    m_timer.RequestRedraw();
}

void CTraderViewAll::ForgetBuiltRows()
{
    CSingleLock hold(m_Lock);
    m_built.clear();
}

void CTraderViewAll::RecolorSymbolAndSide(COLORREF oldText, COLORREF oldBack, COLORREF newText, COLORREF newBack)
{
    // Forgotten first, because the stored rows no longer describe cells recoloured from outside.
    // The next record of each order then writes its whole row.
    ForgetBuiltRows();
    RecolorColumn(m_columns[kAllSymbol], oldText, oldBack, newText, newBack, false, -1, ' ');
    RecolorColumn(m_columns[kAllSide], oldText, oldBack, newText, newBack, false, -1, ' ');
}

// The buy, sell and position-short-order changes share one path and ignore the last flag.
// RecolorFlatRows differs in leaving the Side column alone.
void CTraderViewAll::RecolorBuyRows(COLORREF a, COLORREF b, COLORREF c, COLORREF d, bool)
{
    RecolorSymbolAndSide(a, b, c, d);
}
void CTraderViewAll::RecolorSellRows(COLORREF a, COLORREF b, COLORREF c, COLORREF d, bool)
{
    RecolorSymbolAndSide(a, b, c, d);
}
void CTraderViewAll::RecolorPosShortOrderRows(COLORREF a, COLORREF b, COLORREF c, COLORREF d, bool)
{
    RecolorSymbolAndSide(a, b, c, d);
}
void CTraderViewAll::RecolorFlatRows(COLORREF a, COLORREF b, COLORREF c, COLORREF d)
{
    ForgetBuiltRows();
    RecolorColumn(m_columns[kAllSymbol], a, b, c, d, false, -1, ' ');
}

void CTraderViewAll::OnShow4Decimals()
{
    CTraderViewBase::OnShow4Decimals();
    // Clearing and reformatting share one lock, so no record can come between them and compare
    // with text in the old format. The P&L columns must be converted here because UpdateOrderRow
    // only recolours them and never writes their text.
    CSingleLock hold(m_Lock);
    m_built.clear();
    ReformatPriceColumns({m_columns[kAllPrice], m_columns[kAllStopPrice], m_columns[kAllExecPrice],
                          m_columns[kAllTradePnL], m_columns[kAllTotalPnL]});
}

BOOL CTraderViewAll::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    // Sender and code are checked before the cast, since only the grid's own notifications carry
    // the larger structure. A double click on the header is consumed without opening anything.
    if (header && header->idFrom == kGridId && header->code == NM_DBLCLK) {
        if (reinterpret_cast<const NM_GRIDVIEW*>(lParam)->iRow > 0)
            OnOrderUpdate();
        return TRUE;
    }
    return CTraderViewBase::OnNotify(wParam, lParam, result);
}

LRESULT CTraderViewAll::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == GM_COLUMN_MOVED) {
        // Records arriving on the network thread write through m_columns, so the mapping changes
        // under the page lock. The stored rows go too, which makes the next record of each order
        // write every column at its new position.
        CSingleLock hold(m_Lock);
        m_built.clear();
        MapColumns();
        return 0;
    }
    return CTraderViewBase::WindowProc(message, wParam, lParam);
}
