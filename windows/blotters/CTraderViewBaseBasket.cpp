// CTraderViewBase: "Buy/Sell to Basket..." of the Orders and Positions pages.

#include <algorithm>

#include "platform/core/CSingleLock.h"
#include "platform/ui/Messages.h"
#include "session/CBaseDlg.h"
#include "session/ISessionSettings.h"
#include "session/ISessionWindows.h"
#include "settings/ProfileSettings.h"
#include "settings/WindowSettings.h"
#include "windows/blotters/CTraderView.h"
#include "windows/blotters/CTraderViewBase.h"
#include "windows/blotters/model/TraderBasketRows.h"
#include "windows/blotters/model/TraderPageSettings.h"
#include "windows/common/IBasketOrderEntry.h"
#include "windows/common/WindowTypes.h"

namespace {
}

// Runs in three stages: copy the selected rows' texts, open a basket entry window, then fill it
// with the rows TraderBasketRows makes of them. Early exits leave the grid selection as it was;
// once a basket window has been found, the selection is cleared whether or not rows went in.
void CTraderViewBase::OnBuySellToBasket()
{
    // All three columns are needed for a basket row, so a page lacking one gives up here without a
    // message.
    const int symbolColumn = FindColumnByKey("Symbol");
    const int sideColumn = FindColumnByKey("Side");
    const int sizeColumn = FindColumnByKey("Size");
    if (symbolColumn < 0 || sideColumn < 0 || sizeColumn < 0) {
        FocusTraderView();
        return;
    }
    const bool positions = m_nPageType == kTraderPagePositions;
    const std::string caption = positions ? "Trader View Positions" : "Trader View Orders";
    std::vector<TRADER_BASKET_INPUT> selected;
    {
        // The texts are copied so the lock can be dropped before the message boxes and the new
        // window; other threads update the grid under the same lock.
        CSingleLock hold(m_Lock);
        const CCellRange range = m_Grid.GetSelectedCellRange();
        // Row 0 is the header, hence the lower bound of 1: a range of 0 to 3 reads rows 1, 2 and
        // 3. The range may span unselected rows, so each row is tested by its Symbol cell.
        if (range.GetMaxRow() >= range.GetMinRow() && m_Grid.GetSelectedCount() > 0)
            for (int row = std::max(1, range.GetMinRow()); row <= range.GetMaxRow(); ++row)
                if (m_Grid.IsCellSelected(row, symbolColumn))
                    selected.push_back({m_Grid.GetItemText(row, symbolColumn), m_Grid.GetItemText(row, sideColumn),
                                        m_Grid.GetItemText(row, sizeColumn)});
    }
    // A selection of just the header row passes this test with nothing copied; anySymbol then
    // stays false and picks the same text further down.
    if (m_Grid.GetSelectedCount() == 0) {
        MessageBox("Please Select the Symbols to Buy/Sell to Basket!", caption, MB_OK | MB_ICONSTOP);
        FocusTraderView();
        return;
    }
    ISessionWindows* windows = SessionWindows();
    WINDOW_SETTINGS settings;
    settings.windowId = WT_BASKET_ENTRY;
    if (!windows || !windows->CreateDialog(settings, TRUE)) {
        FocusTraderView();
        return;
    }
    CBaseDlg* window = windows->FindLastDialog(WT_BASKET_ENTRY);
    // The cast gives null both when no window was found and when the window is not a basket entry.
    auto* basket = dynamic_cast<IBasketOrderEntry*>(window);
    if (!basket) {
        FocusTraderView();
        return;
    }
    bool anySymbol = false;
    for (const TRADER_BASKET_INPUT& in : selected)
        anySymbol = anySymbol || !in.symbol.empty();
    const std::vector<TRADER_BASKET_ROW> rows = TraderBasketRows(selected, positions);
    basket->SetSyncEntryPanel(false);
    // The symbol is added first because the next two calls address the row by it. The quantity
    // goes last, so it stands whatever the defaults put there.
    for (const TRADER_BASKET_ROW& row : rows) {
        basket->AddSymbol(row.symbol, 0, 0);
        basket->ApplyOrderDefaults(row.symbol, row.side, 0);
        basket->SetSymbolQuantity(row.symbol, row.quantity);
    }
    basket->SetSyncEntryPanel(true);
    if (!rows.empty()) {
        ISessionSettings* settingsFacet = SessionSettings();
        const PROFILE_SETTINGS* profile = settingsFacet ? settingsFacet->GetSettings() : nullptr;
        // Without settings, or with a difference of 0, the prices stay as the defaults left them.
        if (profile && profile->basket.realTimePriceDiff != 0) {
            basket->SetAdjustmentForAllRows(profile->basket.realTimePriceDiff);
            basket->ReapplyPriceAdjustments();
        }
        basket->RefreshImbalances();
        basket->ResortGrid();
        basket->UpdateTotals(true);
        basket->LoadRowIntoEntry(1);
        basket->UpdateSubmitAllButton();
        basket->UpdateButtonStates();
    } else {
        // Closed through the session like any tool window, so it leaves the registry first.
        windows->PostDeleteDialog(window);
        // anySymbol separates a selection without symbols from one that had symbols but gave no
        // basket rows.
        const char* text = !anySymbol ? "Please Select the Symbols to Buy/Sell to Basket!"
                           : positions ? "No Short/Long Positions Selected!"
                                       : "Orders Combined Sizes = 0!";
        MessageBox(text, caption, MB_OK | MB_ICONSTOP);
        FocusTraderView();
    }
    CSingleLock hold(m_Lock);
    m_Grid.ResetSelectedRange();
}
