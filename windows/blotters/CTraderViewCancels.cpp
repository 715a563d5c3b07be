/*
 * Turns cancel confirmations into grid rows, each new one going in at row 1 under the header. The
 * fill at open and the live messages share one path, OnCancel, which writes the cells under m_Lock
 * and leaves sorting to m_timer. Cells are addressed through m_columns, which maps each Column
 * value to its present grid column, so it has to be refreshed whenever the columns change.
 * Selection moves also update the order summary and pass the symbol to linked windows.
 */
#include "windows/blotters/CTraderViewCancels.h"

#include <ctime>

#include "foundation/PriceText.h"
#include "platform/core/CSingleLock.h"
#include "platform/ui/Messages.h"
#include "protocol/NameTables.h"
#include "session/ISessionRecords.h"
#include "session/ISessionWindows.h"
#include "settings/ProfileSettings.h"
#include "settings/WindowSettings.h"
#include "windows/blotters/CTraderView.h"
#include "windows/blotters/model/TraderOrderCells.h"

namespace {

// Same order as the Column enum, since the position here is the enum value. An enum entry added
// without a text would leave a null pointer at the end.
const char* const kHeaders[CTraderViewCancels::kColumns] = {"Time",  "Symbol", "Side",       "Size",
                                                            "Price", "Contra", "Order Time", "OrderID"};

}  // namespace

CTraderViewCancels::CTraderViewCancels(CTraderView* owner)
    : CTraderViewBase(owner, kTraderPageCancels),
      m_clock([] { return static_cast<int64_t>(std::time(nullptr)); })
{
    m_nColumnCount = kColumns;
}

std::string CTraderViewCancels::InitColumns()
{
    // The header cells are set up before the mapping, so m_columns describes the columns just
    // made.
    const std::string layout = InitHeaderColumns(kHeaders, kColumns);
    MapColumns();
    return layout;
}

void CTraderViewCancels::MapColumns()
{
    MapKeyColumns(m_columns.data(), kColumns, kSymbol, kOrderId);
}

BOOL CTraderViewCancels::OnInitDialog()
{
    // The base runs the opening sequence and calls back for the page's own steps: making columns,
    // mapping them and loading rows.
    return InitPageDialog([this] { return InitColumns(); }, [this] { MapColumns(); }, [this] { LoadExisting(); });
}

void CTraderViewCancels::LoadExisting()
{
    ISessionRecords* records = SessionRecords();
    // Each cancel is inserted at the top, so the last one in the session's list ends up as row 1.
    // Passing 0 for redraw keeps the fill from requesting sorts.
    if (!records)
        return;
    // Copied under the session's cancel lock, applied after it is released.
    for (const CMsgCancel& cancel : records->GetCancels())
        OnCancel(cancel, 0);
}

void CTraderViewCancels::OnCancel(const CMsgCancel& cancel, int redraw)
{
    const std::string symbol(cancel.Symbol());
    // One identifier is enough: serverId 0 with orderId 7 is shown, both at 0 is dropped.
    if (symbol.empty() || (cancel.serverId == 0 && cancel.orderId == 0))
        return;
    std::string side;
    COLORREF sideText = 0, sideBack = 0;
    const int64_t now = m_clock();
    bool sortWanted = false;
    {
        CSingleLock hold(m_Lock);
        // COVER shares the buy colours. An unknown side leaves the text empty and both colours 0,
        // but the row is still added.
        switch (cancel.side) {
        case 1: side = "BUY"; sideText = m_crBuyText; sideBack = m_crBuyBack; break;
        case 2: side = "SELL"; sideText = m_crSellText; sideBack = m_crSellBack; break;
        case 3: side = "SHORT"; sideText = m_crShortText; sideBack = m_crShortBack; break;
        case 4: side = "COVER"; sideText = m_crBuyText; sideBack = m_crBuyBack; break;
        default: break;
        }
        // A price of 0 is shown as MKT; other prices get 2 or 4 decimals by the page's setting.
        std::string price = "MKT";
        if (cancel.price != 0)
            FormatNumber(cancel.price, price, true, true, false, m_bShow4Decimals ? 4 : 2, true);
        const std::string contra = (cancel.reserved5 & kOrderFlagDirectPlus) ? "Direct+" : GetFeedName(cancel.market);

        // A count of 1 or less means no data rows yet, so the grid grows to 2. Otherwise the
        // insert pushes older rows down: 5 rows become 6, with the new one at index 1.
        if (m_Grid.GetRowCount() <= 1)
            m_Grid.SetRowCount(2);
        else
            m_Grid.InsertRow({}, 1);
        const int orderId = m_columns[kOrderId];
        // The key cell comes first because the writes below name their row by this column, symbol
        // and serverId. It bypasses the write helper, so sorting by OrderID has to be noted
        // separately.
        InitKeyCell(1, orderId, symbol, cancel.serverId);
        sortWanted = m_nSortColumn == orderId;
        auto write = [&](Column key, const std::string& text, COLORREF t, COLORREF b) {
            const int column = m_columns[key];
            // Only a changed cell in the sorted column can put the row out of order, so other
            // writes ask for no sort.
            if (UpdateCell(column, orderId, orderId, symbol, cancel.serverId, text, t, b, 1, false) &&
                column == m_nSortColumn)
                sortWanted = true;
        };
        write(kTime, TraderClockText(cancel.time), 0, 0);
        write(kSymbol, symbol, 0, 0);
        write(kSide, side, sideText, sideBack);
        write(kSize, std::to_string(cancel.quantity), 0, 0);
        write(kPrice, price, 0, 0);
        write(kContra, contra, 0, 0);
        write(kOrderTime, TraderClockText(cancel.reserved6), 0, 0);
        if (redraw && sortWanted)
            m_timer.RequestSort();
        // Every row restarts the sort delay: a burst is sorted once it pauses.
        m_timer.Changed(now, false);
    }
}

void CTraderViewCancels::MoveSelection(bool down)
{
    const int rows = m_Grid.GetRowCount();
    int r = m_Grid.GetSelectedCellRange().GetMinRow();
    // With no valid selection, down starts from the header so its first step lands on row 1, while
    // up starts on row 1 and stays there.
    if (r < 0 || r >= rows)
        r = down ? 0 : 1;
    if (down) {
        // The last row is rows - 1: with 5 rows, a selection on row 4 stays put. On a grid with
        // only the header, r remains 0 and the checks below skip it.
        if (r < rows - 1) {
            ++r;
            if (m_Grid.GetSafeHwnd() && !m_Grid.IsCellVisible(r, 0))
                m_Grid.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
        }
    } else if (r > 1) {
        --r;
        if (m_Grid.GetSafeHwnd() && !m_Grid.IsCellVisible(r, 0))
            m_Grid.SendMessage(WM_VSCROLL, SB_LINEUP, 0);
    }
    if (m_bShowOrderSummary && r > 0) {
        ShowSummaryPane(true);
        ShowOrderSummary(GetRowSmartId(r));
    }
    ISessionWindows* windows = SessionWindows();
    if (windows && r > 0)
        windows->LinkSymbol(GetRowSymbol(r), reinterpret_cast<CBaseDlg*>(m_pTraderView), false);
    m_Grid.ResetSelectedRange();
    // The upper bound matters on a grid with only the header, where moving up leaves r at 1, equal
    // to rows.
    if (r > 0 && r < rows)
        m_Grid.SetSelectedRange(CCellRange(r, 0, r, m_Grid.GetColumnCount() - 1));
    m_timer.RequestRedraw();
}

int CTraderViewCancels::OnKey(BYTE, UINT keyData, WORD modifiers)
{
    return OnMoveKey(keyData, modifiers, [this](bool down) { MoveSelection(down); });
}

void CTraderViewCancels::RecolorSymbolAndSide(COLORREF oldText, COLORREF oldBack, COLORREF newText, COLORREF newBack)
{
    // OnCancel writes Symbol cells with colours 0 and only Side cells with the side's pair, yet
    // both columns are passed the same old and new colours.
    RecolorColumn(m_columns[kSymbol], oldText, oldBack, newText, newBack, false, -1, ' ');
    RecolorColumn(m_columns[kSide], oldText, oldBack, newText, newBack, false, -1, ' ');
}

void CTraderViewCancels::RecolorBuyRows(COLORREF a, COLORREF b, COLORREF c, COLORREF d, bool)
{
    RecolorSymbolAndSide(a, b, c, d);
}
void CTraderViewCancels::RecolorSellRows(COLORREF a, COLORREF b, COLORREF c, COLORREF d, bool)
{
    RecolorSymbolAndSide(a, b, c, d);
}
void CTraderViewCancels::RecolorPosShortOrderRows(COLORREF a, COLORREF b, COLORREF c, COLORREF d, bool)
{
    RecolorSymbolAndSide(a, b, c, d);
}
void CTraderViewCancels::RecolorShortRows(COLORREF a, COLORREF b, COLORREF c, COLORREF d)
{
    RecolorSymbolAndSide(a, b, c, d);
}
void CTraderViewCancels::RecolorFlatRows(COLORREF a, COLORREF b, COLORREF c, COLORREF d)
{
    // Side cells are written with buy, sell or short colours and never flat ones, so that column
    // is left out.
    RecolorColumn(m_columns[kSymbol], a, b, c, d, false, -1, ' ');
}

void CTraderViewCancels::OnShow4Decimals()
{
    CTraderViewBase::OnShow4Decimals();
    CSingleLock hold(m_Lock);
    // Price is the one column here whose text depends on the decimals setting.
    ReformatPriceColumns({m_columns[kPrice]});
}

LRESULT CTraderViewCancels::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // m_columns must follow a column change, or later writes would land in the wrong cells.
    if (OnColumnMessage(message, wParam, [this] { MapColumns(); }))
        return 0;
    return CTraderViewBase::WindowProc(message, wParam, lParam);
}
