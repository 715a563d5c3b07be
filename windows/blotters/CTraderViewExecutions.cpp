/*
 * Shows executions as grid rows and keeps a running profit and loss beside them. Stored fills and
 * new ones both go through AddExecution, which inserts row 1, writes its cells, books the fill in
 * m_PnLBook and then decides on sorting and redrawing. The book accumulates from fill to fill, so
 * the order of the calls affects the figures. Rows and book change under m_Lock, and cells are
 * reached through m_columns, which FindColumns refreshes when the columns change.
 */
#include "windows/blotters/CTraderViewExecutions.h"

#include <mutex>
#include <algorithm>
#include <ctime>
#include <optional>

#include "platform/core/CCriticalSection.h"
#include "platform/core/CSingleLock.h"
#include "foundation/PriceText.h"
#include "platform/ui/Messages.h"
#include "session/ISessionRecords.h"
#include "session/ISessionWindows.h"
#include "settings/ProfileSettings.h"
#include "windows/blotters/CTraderView.h"
#include "windows/blotters/model/TraderOrderCells.h"
#include "windows/blotters/model/TraderRowMoves.h"

namespace {

// Indexed by the Column enum, so both must keep the same order and length.
const char* const kExecutionsHeaders[CTraderViewExecutions::kColumns] = {
    "Time", "Symbol", "Side", "Size", "Price", "Contra", "Order Time", "OrderID", "Trade P&L", "Total P&L",
    "Pos Size"};

std::string MoneyText(double value)
{
    std::string text;
    FormatMoney(value, text, 2, false, true);
    return text;
}

}  // namespace

CTraderViewExecutions::CTraderViewExecutions(CTraderView* owner)
    : CTraderViewBase(owner, kTraderPageExecutions),
      m_clock([] { return static_cast<int64_t>(std::time(nullptr)); })
{
    m_nColumnCount = kColumns;
}

std::string CTraderViewExecutions::InitColumns()
{
    const std::string layout = InitHeaderColumns(kExecutionsHeaders, kColumns);
    FindColumns();
    return layout;
}

void CTraderViewExecutions::FindColumns()
{
    MapKeyColumns(m_columns.data(), kColumns, kSymbol, kOrderId);
}

BOOL CTraderViewExecutions::OnInitDialog()
{
    return InitPageDialog([this] { return InitColumns(); }, [this] { FindColumns(); }, [this] { LoadExecutions(); });
}

void CTraderViewExecutions::LoadExecutions()
{
    ISessionRecords* records = SessionRecords();
    if (!records)
        return;
    std::vector<CMsgExecution> fills = records->GetExecutions();
    // Oldest first, because the totals in each row build on the fills before it and each insert
    // goes on top. The stable sort keeps fills with equal times in the order they were stored.
    std::stable_sort(fills.begin(), fills.end(),
                     [](const CMsgExecution& a, const CMsgExecution& b) { return a.time < b.time; });
    // Fills on kLocateMarket are left out of both the rows and the profit and loss. The test is
    // made here, not in AddExecution.
    for (const CMsgExecution& fill : fills)
        if (fill.market != kLocateMarket)
            AddExecution(fill, false);
}

void CTraderViewExecutions::AddExecution(const CMsgExecution& execution, bool resort)
{
    const int64_t now = m_clock();
    const std::string symbol(execution.Symbol());
    // A server id of 0 is replaced by 1 as the row's key.
    const int orderId = execution.serverId != 0 ? execution.serverId : 1;
    // m_Lock is taken before the grid's own lock; code needing both should keep that order, or two
    // threads could block each other.
    CSingleLock hold(m_Lock);
    // The grid's lock for the whole record: its cells' accessors then re-enter it instead of each taking it.
    std::lock_guard<CCriticalSection> cells(m_Grid.GetLock());
    bool first = false;
    if (m_Grid.GetRowCount() <= 1) {
        m_Grid.SetRowCount(2);
        first = true;
    } else {
        m_Grid.InsertRow({}, 1);
    }
    m_Grid.ResetSelectedRange();
    const int idColumn = m_columns[kOrderId];
    // Held in an optional so it can be ended by hand before the sort instead of at the end of the
    // method.
    std::optional<HeldRow> held(std::in_place, *this, 1);
    InitKeyCell(1, idColumn, symbol, orderId);
    // The key cell does not pass through the write helper, so a sort on OrderID is noted here.
    bool sortChanged = m_nSortColumn == idColumn;
    // Row 1 was inserted above: its cells are new.
    CGridCellBase::Stamp stamp = NewRowStamp(symbol, orderId);
    auto write = [&](Column key, std::string_view text, COLORREF t, COLORREF b, bool right) {
        const int column = m_columns[key];
        if (WriteNewCell(column, stamp, text, t, b, right) && column == m_nSortColumn)
            sortChanged = true;
    };
    COLORREF sideText = 0, sideBack = 0;
    // Sides 1 and 4 share the buy colours; an unknown side keeps both colours at 0.
    switch (execution.side) {
    case 1:
    case 4: sideText = m_crBuyText; sideBack = m_crBuyBack; break;
    case 2: sideText = m_crSellText; sideBack = m_crSellBack; break;
    case 3: sideText = m_crShortText; sideBack = m_crShortBack; break;
    default: break;
    }
    // When the fill closes the position, Symbol takes the flat colours while Side keeps those of
    // the trade. A buy that leaves 0 shares thus shows a flat symbol beside a buy-coloured side.
    const bool flat = execution.positionSize == 0;
    write(kTime, TraderClockText(execution.time), 0, 0, false);
    write(kSide, TraderSideText(execution.side), sideText, sideBack, false);
    write(kSymbol, symbol, flat ? m_crFlatText : sideText, flat ? m_crFlatBack : sideBack, false);
    write(kPrice, execution.price == 0 ? std::string("0") : TraderPriceText(execution.price, m_bShow4Decimals != 0),
          0, 0, true);
    write(kSize, TraderCountText(execution.quantity), 0, 0, true);
    write(kContra, ExecutionContraText(execution), 0, 0, false);
    write(kOrderTime, TraderClockText(execution.lastWord), 0, 0, false);

    // The fill has to be booked before the realized figures and the position size are read, or the
    // row would show the state before it.
    const CMsgPosition& position = AddExecutionToPnL(execution);
    write(kTradePnL, MoneyText(m_PnLBook.LastRealized()), 0, 0, true);
    write(kTotalPnL, MoneyText(m_PnLBook.TotalRealized()), 0, 0, true);
    write(kPosSize, TraderCountText(position.shares), 0, 0, true);
    held.reset();  // the sort below moves rows

    // A sort is requested only if the caller allows it and a cell in the sorted column changed.
    m_timer.Changed(now, resort && sortChanged);
    // The first row starts the interval at 0, so it skips the redraw and sort below.
    if (first)
        m_tLastUpdate = now;
    // The gap is measured from the previous execution, in whole seconds. After one at 100, another
    // at 100 does nothing here, one at 101 asks for a redraw, and one at 102 also sorts if a sort
    // is pending. Faster streams leave sorting to the timer.
    if (now - m_tLastUpdate >= 1) {
        if (m_timer.SortPending() && now - m_tLastUpdate >= 2) {
            SortRows(false);
            // The rows are in order now, so the pending sort is dropped to avoid doing it twice.
            m_timer.CancelSort();
        }
        m_timer.RequestRedraw();
    }
    m_tLastUpdate = now;
}

void CTraderViewExecutions::ClearPage()
{
    CSingleLock hold(m_Lock);
    ClearRows();
    // Rows and totals go together; otherwise the next fill would add to the results of rows no
    // longer shown.
    m_PnLBook.ResetTotals();
}

void CTraderViewExecutions::MoveSelection(bool down)
{
    int row = -1, smartId = 0;
    std::string symbol;
    {
        // The new row's id and symbol are copied under the lock, so the scrolling, summary and
        // linking below run without holding it.
        CSingleLock hold(m_Lock);
        const int rows = m_Grid.GetRowCount();
        const CCellRange range = m_Grid.GetSelectedCellRange();
        // -1 stands for no selection; a range starting at the header counts as row 1.
        const int selected = m_Grid.GetSelectedCount() > 0 && range.IsValid() ? std::max(1, range.GetMinRow()) : -1;
        row = TraderMoveTarget(rows, selected, down, false);
        // With no target to move to, the present selection is kept and its summary and link are
        // refreshed.
        if (row < 1)
            row = selected;
        m_Grid.ResetSelectedRange();
        // On a grid with only the header, row can be 1 while rows is also 1. Nothing is selected
        // then, smartId stays 0 and the empty symbol prevents the link.
        if (row > 0 && row < rows) {
            m_Grid.SetSelectedRange(CCellRange(row, 0, row, m_Grid.GetColumnCount() - 1));
            smartId = GetRowSmartId(row);
            symbol = GetRowSymbol(row);
        }
        m_timer.RequestRedraw();
    }
    if (row < 1)
        return;
    if (m_Grid.GetSafeHwnd() && !m_Grid.IsCellVisible(row, 0)) {
        m_Grid.EnsureVisible(row, 0);
        m_Grid.Invalidate();
    }
    if (m_bShowOrderSummary) {
        ShowSummaryPane(true);
        ShowOrderSummary(smartId);
    }
    ISessionWindows* windows = SessionWindows();
    if (windows && !symbol.empty())
        windows->LinkSymbol(symbol, reinterpret_cast<CBaseDlg*>(m_pTraderView), false);
}

int CTraderViewExecutions::OnKey(BYTE, UINT keyData, WORD modifiers)
{
    return OnMoveKey(keyData, modifiers, [this](bool down) { MoveSelection(down); });
}

void CTraderViewExecutions::RecolorSymbolAndSide(COLORREF a, COLORREF b, COLORREF c, COLORREF d, bool filter,
                                                 char side)
{
    const int sideColumn = m_columns[kSide];
    // Both calls name the Side column for the filter, so a Symbol cell is judged by the side of
    // its own row.
    RecolorColumn(m_columns[kSymbol], a, b, c, d, filter, sideColumn, side);
    RecolorColumn(sideColumn, a, b, c, d, filter, sideColumn, side);
}

void CTraderViewExecutions::RecolorBuyRows(COLORREF a, COLORREF b, COLORREF c, COLORREF d, bool)
{
    // The filter limits the change to rows of one side, since other sides may use the same
    // colours.
    RecolorSymbolAndSide(a, b, c, d, true, 'B');
}
void CTraderViewExecutions::RecolorSellRows(COLORREF a, COLORREF b, COLORREF c, COLORREF d, bool)
{
    RecolorSymbolAndSide(a, b, c, d, true, 'S');
}
void CTraderViewExecutions::RecolorPosShortOrderRows(COLORREF a, COLORREF b, COLORREF c, COLORREF d, bool)
{
    RecolorSymbolAndSide(a, b, c, d, true, 'H');
}
void CTraderViewExecutions::RecolorFlatRows(COLORREF a, COLORREF b, COLORREF c, COLORREF d)
{
    // No side filter: AddExecution gives the flat colours to a closed position's symbol whatever
    // the side of the trade.
    RecolorSymbolAndSide(a, b, c, d, false, ' ');
}
void CTraderViewExecutions::RecolorShortRows(COLORREF a, COLORREF b, COLORREF c, COLORREF d)
{
    RecolorSymbolAndSide(a, b, c, d, false, ' ');
}

void CTraderViewExecutions::OnShow4Decimals()
{
    CTraderViewBase::OnShow4Decimals();
    CSingleLock hold(m_Lock);
    // Size and Pos Size hold share counts and need no new decimals.
    ReformatPriceColumns({m_columns[kPrice], m_columns[kTradePnL], m_columns[kTotalPnL]});
}

LRESULT CTraderViewExecutions::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The mapping is refreshed as part of handling a column message, so the next execution is
    // written to the right columns.
    if (OnColumnMessage(message, wParam, [this] { FindColumns(); }))
        return 0;
    return CTraderViewBase::WindowProc(message, wParam, lParam);
}
