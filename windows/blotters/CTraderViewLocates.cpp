/*
 * Adds up locate fills per symbol and shows each symbol's shares and price on one grid row. Stored
 * records read at dialog start and live fills take the same path: AddLocate drops other markets,
 * then UpdateLocate adds the numbers to m_totals and writes the cells from the new total. The
 * symbol is kept as key text in the cells of its row, and that is how the row is found again. Rows
 * and totals change together under m_Lock, while scrolling and the session's symbol link wait
 * until it is released.
 */
#include "windows/blotters/CTraderViewLocates.h"

#include <algorithm>

#include "platform/core/CSingleLock.h"
#include "platform/ui/Messages.h"
#include "session/ISessionRecords.h"
#include "session/ISessionWindows.h"
#include "settings/ProfileSettings.h"
#include "windows/blotters/CTraderView.h"
#include "windows/blotters/model/TraderOrderCells.h"
#include "windows/blotters/model/TraderRowMoves.h"

namespace {

const char* const kLocatesHeaders[CTraderViewLocates::kColumns] = {"Symbol", "Size", "Price"};

}  // namespace

CTraderViewLocates::CTraderViewLocates(CTraderView* owner) : CTraderViewBase(owner, kTraderPageLocates)
{
    m_nColumnCount = kColumns;
}

std::string CTraderViewLocates::InitColumns()
{
    const std::string layout = InitHeaderColumns(kLocatesHeaders, kColumns);
    FindColumns();
    return layout;
}

void CTraderViewLocates::FindColumns()
{
    MapKeyColumns(m_columns.data(), kColumns, kSymbol);
}

BOOL CTraderViewLocates::OnInitDialog()
{
    // The page has no order summary, whatever its stored settings say.
    return InitPageDialog([this] { return InitColumns(); }, [this] { FindColumns(); },
                          [this] {
                              m_bShowOrderSummary = 0;
                              LoadLocates();
                          });
}

void CTraderViewLocates::LoadLocates()
{
    ISessionRecords* records = SessionRecords();
    if (!records)
        return;
    for (const CMsgExecution& locate : records->GetLocates())
        AddLocate(locate);
}

void CTraderViewLocates::AddLocate(const CMsgExecution& execution, int)
{
    // OnSheetExecution passes on whatever fill it is given, so other markets have to be dropped
    // here before they count as located shares.
    if (execution.market != kLocateMarket)
        return;
    UpdateLocate(std::string(execution.Symbol()), execution.quantity, execution.price);
}

std::string CTraderViewLocates::PriceText(double price) const
{
    // Written with 4 decimals; the 2-decimal option only reformats what is shown.
    return price == 0 ? std::string("0") : TraderPriceText(price, true);
}

// Compares the key text, not the shown text, and starts at row 1 because row 0 is the header. The
// -1 for an unknown symbol tells UpdateLocate to append a row.
int CTraderViewLocates::FindRowBySymbol(const std::string& symbol) const
{
    const int column = m_columns[kSymbol];
    for (int r = 1; r < m_Grid.GetRowCount(); ++r)
        if (const CGridCellBase* cell = m_Grid.GetCell(r, column); cell && cell->GetKeyText() == symbol)
            return r;
    return -1;
}

void CTraderViewLocates::SetCellById(int row, Column key, const std::string& symbol, const std::string& text)
{
    CGridCellBase* cell = m_Grid.GetCell(row, m_columns[key]);
    if (!cell)
        return;
    // Empty key text marks a cell not used before, so its id, key and right alignment are set
    // once; colours and text are written on each call.
    if (cell->GetKeyText().empty()) {
        cell->SetColumnId(key);
        cell->SetKeyText(symbol);
        cell->SetFormat(cell->GetFormat() | GRID_DT_RIGHT);
    }
    cell->SetTextClr(m_crDefaultText);
    cell->SetBackClr(m_crDefaultBack);
    cell->SetText(text);
}

void CTraderViewLocates::UpdateLocate(const std::string& symbol, int32_t shares, double price)
{
    CSingleLock hold(m_Lock);
    // A fill that Add turns down must not create or change a row, so this comes before any grid
    // work. The total read below is used on the strength of this success.
    if (!m_totals.Add(symbol, shares, price))
        return;
    const LOCATE_TOTAL* total = m_totals.Find(symbol);
    int row = FindRowBySymbol(symbol);
    if (row < 1) {
        // The old row count is the index of the new last row: with a header and two symbols the
        // count is 3, so the new row is 3 and the count becomes 4.
        row = m_Grid.GetRowCount();
        m_Grid.SetRowCount(row + 1);
        if (CGridCellBase* cell = m_Grid.GetCell(row, m_columns[kSymbol])) {
            cell->SetKey(0);
            cell->SetKeyText(symbol);
            cell->SetColumnId(kSymbol);
            cell->SetTextClr(m_crDefaultText);
            cell->SetBackClr(m_crDefaultBack);
            cell->SetText(symbol);
        }
    }
    SetCellById(row, kSize, symbol, TraderCountText(total->shares));
    SetCellById(row, kPrice, symbol, PriceText(total->price));
    // Sorting waits until both cells are written, because it can move the row and leave the index
    // pointing at another symbol.
    if (m_nSortColumn != -1)
        SortRows(true);
    m_timer.RequestRedraw();
    m_Grid.Invalidate();
}

void CTraderViewLocates::ClearPage()
{
    // One lock covers both steps. A fill let in between them would create a row whose total is
    // then wiped.
    CSingleLock hold(m_Lock);
    ClearRows();
    m_totals.Clear();
}

void CTraderViewLocates::MoveSelection(bool down)
{
    std::string symbol;
    int row = -1;
    {
        CSingleLock hold(m_Lock);
        const int rows = m_Grid.GetRowCount();
        const CCellRange range = m_Grid.GetSelectedCellRange();
        // With nothing selected the keys leave the selection alone.
        if (m_Grid.GetSelectedCount() == 0 || !range.IsValid())
            return;
        const int selected = std::max(1, range.GetMinRow());
        row = TraderMoveTarget(rows, selected, down, false);
        // With no row to move to, the current one is selected again and its symbol is still
        // linked.
        if (row < 1)
            row = selected;
        m_Grid.ResetSelectedRange();
        if (row > 0 && row < rows) {
            m_Grid.SetSelectedRange(CCellRange(row, 0, row, m_Grid.GetColumnCount() - 1));
            symbol = GetRowSymbol(row);
        }
        m_timer.RequestRedraw();
    }
    if (m_Grid.GetSafeHwnd() && row > 0 && !m_Grid.IsCellVisible(row, 0)) {
        m_Grid.EnsureVisible(row, 0);
        m_Grid.Invalidate();
    }
    if (m_bShowOrderSummary)
        ShowSummaryPane(true);
    ISessionWindows* windows = SessionWindows();
    if (windows && !symbol.empty())
        windows->LinkSymbol(symbol, reinterpret_cast<CBaseDlg*>(m_pTraderView), false);
}

int CTraderViewLocates::OnKey(BYTE, UINT keyData, WORD modifiers)
{
    return OnMoveKey(keyData, modifiers, [this](bool down) { MoveSelection(down); });
}

void CTraderViewLocates::OnShow4Decimals()
{
    CTraderViewBase::OnShow4Decimals();
    CSingleLock hold(m_Lock);
    ReformatPriceColumns({m_columns[kPrice]});
}

LRESULT CTraderViewLocates::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (OnColumnMessage(message, wParam, [this] { FindColumns(); }))
        return 0;
    return CTraderViewBase::WindowProc(message, wParam, lParam);
}
