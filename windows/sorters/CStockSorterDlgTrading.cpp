// The personal stock sorter's trading commands: the order ticket on a double click, Cover and Add by
// percentage, the cancels of the selected or of every listed symbol, and Buy/Sell to Basket.
// Interface thread. The rows are read under the window's lock and the session is called with no lock of
// the window's held; a position is read as the session's copy, so nothing here holds a session lock
// while an order is built and sent.

#include "windows/sorters/CStockSorterDlg.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/core/CSingleLock.h"
#include "platform/ui/ModalService.h"
#include "platform/ui/grid/GridDefs.h"
#include "protocol/OrderRecords.h"
#include "session/ISessionLog.h"
#include "session/ISessionOrders.h"
#include "session/ISessionRecords.h"
#include "session/ISessionSettings.h"
#include "session/ISessionWindows.h"
#include "settings/ProfileSettings.h"
#include "windows/common/SendToBasket.h"
#include "windows/orderentry/COrderEntry.h"

using namespace stocksorter;

namespace {

constexpr const char* kCaption = "Personal Stock Sorter";

bool Tradable(const std::string& text) { return !text.empty() && text.find('*') == std::string::npos; }

// A price cell as a number: "," of the thousands dropped, C rules, 0 when empty.
float CellPrice(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    return std::strtof(text.c_str(), nullptr);
}

}  // namespace

// ---- rows ----

std::vector<std::string> CStockSorterDlg::SymbolsOfRows(int first, int last, bool selectedOnly)
{
    std::vector<std::string> out;
    const int column = GetColumnPosition(kSymbol);
    if (column < 0)
        return out;
    for (int row = std::max(first, 1); row <= last && row < m_Grid.GetRowCount(); ++row) {
        if (selectedOnly && !m_Grid.IsCellSelected(row, column))
            continue;
        const std::string text = m_Grid.GetItemText(row, column);
        if (Tradable(text))
            out.push_back(text);
    }
    return out;
}

std::vector<std::string> CStockSorterDlg::SelectedSymbols()
{
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    if (m_Grid.GetSelectedCount() == 0)
        return {};
    const CCellRange range = m_Grid.GetSelectedCellRange();
    return SymbolsOfRows(range.GetMinRow(), range.GetMaxRow(), true);
}

std::vector<std::string> CStockSorterDlg::ListedSymbols()
{
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    return SymbolsOfRows(1, m_Grid.GetRowCount() - 1, false);
}

void CStockSorterDlg::ReselectBoundingRange()
{
    if (m_Grid.GetSelectedCount() == 0)
        return;
    const CCellRange range = m_Grid.GetSelectedCellRange();
    m_Grid.SetSelectedRange(range.GetMinRow(), range.GetMinCol(), range.GetMaxRow(), range.GetMaxCol());
}

// ---- menu ----

void CStockSorterDlg::OnTradeCommand(UINT id)
{
    static const char* const kCancelNames[] = {
        "Cancel All Orders For Stock", "Cancel All Buy Orders For Stock", "Cancel All Sell Orders For Stock",
        "Cancel All Short Orders For Stock", "Cancel All Orders", "Cancel All Buy Orders", "Cancel All Sell Orders",
        "Cancel All Short Orders"};
    if (id >= 32995 && id <= 32998) {
        CoverOrAdd(static_cast<int>(id) - 32994, true);
    } else if (id == 33242) {
        CoverOrAdd(0, true);
    } else if (id >= 33257 && id <= 33260) {
        CoverOrAdd(static_cast<int>(id) - 33256, false);
    } else if (id == 33261) {
        CoverOrAdd(0, false);
    } else if (id >= 33247 && id <= 33254) {
        const int index = static_cast<int>(id) - 33247;
        if (SessionLog())
            SessionLog()->WriteLog(std::string("***** Personal Stock Sorter -> ") + kCancelNames[index] + " *****");
        CancelAllOrders(index % 4, index < 4);
    } else if (id == 33003) {
        SendToBasket("BUY");
    } else if (id == 33006) {
        SendToBasket("SELL");
    }
}

// ---- Cover and Add ----

void CStockSorterDlg::CoverOrAdd(int code, bool cover)
{
    static const char* const kSizes[] = {"CUSTOM", "25%", "50%", "75%", "100%"};
    if (!(SessionOrders() && SessionRecords()) || code < 0 || code > 4)
        return;
    const std::string caption =
        std::string("Personal Stock Sorter -> ") + (cover ? "Cover " : "Add ") + kSizes[code];
    for (const std::string& symbol : SelectedSymbols()) {
        CMsgPosition position;
        if (!SessionRecords()->GetPosition(symbol, position))
            continue;
        auto order = std::make_unique<CMsgOrder>();
        if (SessionOrders()->SendCoverOrder(*order, symbol, position.shares, code, cover, caption, false))
            SessionOrders()->SendOrder(std::move(order), true, 0, false, false);
    }
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    ReselectBoundingRange();
}

// ---- cancels ----

void CStockSorterDlg::CancelAllOrders(int kind, bool selectedOnly)
{
    if (!SessionOrders())
        return;
    if (selectedOnly && m_Grid.GetSelectedCount() == 0)
        return;
    // Every symbol is named: an empty one would cancel the whole account's orders.
    for (const std::string& symbol : selectedOnly ? SelectedSymbols() : ListedSymbols())
        SessionOrders()->CancelBuySellOrders(kind, symbol);
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    ReselectBoundingRange();
}

// ---- basket ----

void CStockSorterDlg::SendToBasket(const std::string& side)
{
    const std::string message = BasketSelectionMessage(side);
    if (m_Grid.GetSelectedCount() == 0 || !SessionWindows() || !SessionSettings()) {
        ::MessageBox(this, message, kCaption, MB_OK | MB_ICONSTOP);
        return;
    }
    std::vector<BASKET_PICK> picks;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        const int tierColumn = GetColumnPosition(kOrderTierSize);
        const int symbolColumn = GetColumnPosition(kSymbol);
        const CCellRange range = m_Grid.GetSelectedCellRange();
        for (const std::string& symbol : SymbolsOfRows(range.GetMinRow(), range.GetMaxRow(), true)) {
            const int row = m_Grid.FindRowByText(symbol, symbolColumn, 1);
            picks.push_back(BASKET_PICK{symbol, row > 0 && tierColumn >= 0 ? m_Grid.GetItemText(row, tierColumn)
                                                                             : std::string()});
        }
    }
    // A basket window is opened even for no symbol, and closed again: the sender's rule.
    if (SendSymbolsToBasket(Facets(), picks, side) == 0)
        ::MessageBox(this, message, kCaption, MB_OK | MB_ICONSTOP);
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    ReselectBoundingRange();
}

// ---- the order ticket ----

void CStockSorterDlg::OnGridDblClick(NMHDR* header, LRESULT* result)
{
    if (result)
        *result = 0;
    const auto* grid = reinterpret_cast<const NM_GRIDVIEW*>(header);
    if (grid && grid->iRow == 0 && m_bCommodityEnabled && m_options.showCommodityList && m_bDragging) {
        // A double click on the header ends a splitter drag (its button-up went to the grid).
        m_bDragging = false;
        m_bOverSplitter = false;
        ReleaseCapture();
    }
    if (!grid || grid->iRow < 1 || !(SessionRecords() && SessionSettings() && SessionWindows()))
        return;
    std::string symbol;
    float bid = 0;
    float ask = 0;
    bool bidColumn = false;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        const int symbolColumn = GetColumnPosition(kSymbol);
        if (symbolColumn < 0 || grid->iRow >= m_Grid.GetRowCount())
            return;
        symbol = m_Grid.GetItemText(grid->iRow, symbolColumn);
        const CGridCellBase* head = grid->iColumn >= 0 ? m_Grid.GetCell(0, grid->iColumn) : nullptr;
        bidColumn = head && head->GetColumnId() == kBid;
        if (GetColumnPosition(kBid) >= 0)
            bid = CellPrice(m_Grid.GetItemText(grid->iRow, GetColumnPosition(kBid)));
        if (GetColumnPosition(kAsk) >= 0)
            ask = CellPrice(m_Grid.GetItemText(grid->iRow, GetColumnPosition(kAsk)));
    }
    if (!Tradable(symbol))
        return;
    WINDOW_SETTINGS settings;
    settings.windowId = WT_ORDER_ENTRY;
    if (!SessionWindows()->CreateDialog(settings, TRUE))
        return;
    auto* entry = dynamic_cast<COrderEntry*>(SessionWindows()->FindLastDialog(WT_ORDER_ENTRY));
    if (!entry)
        return;
    const PROFILE_SETTINGS* profile = SessionSettings()->GetSettings();
    const bool atMarket = profile && profile->orderDefaults.doubleClickAtMarket != 0;
    // The Bid column sells; the price is that side's with the setting, the other side's without.
    const float price = bidColumn ? (atMarket ? bid : ask) : (atMarket ? ask : bid);
    entry->SetSide(bidColumn ? TRUE : FALSE);
    entry->SetSymbol(symbol);
    entry->SetPrices(price, price);
    CMsgPosition position;
    if (SessionRecords()->GetPosition(symbol, position))
        entry->SetShares(std::abs(position.shares));
    entry->SetOrderType(0);
}
