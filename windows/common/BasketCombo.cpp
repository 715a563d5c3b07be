/*
 * Fills a combo box with the session's basket names, emptying it when there is no store, and
 * removes a deleted basket's name if it is the selected entry.
 */
#include "windows/common/BasketCombo.h"

#include "marketdata/CBasketMan.h"
#include "platform/ui/CComboBox.h"
#include "session/ISessionMarketData.h"
#include "settings/pages/CComboBoxAdapter.h"

void FillBasketNames(ISessionMarketData* marketData, CComboBox& combo)
{
    CBasketMan* store = marketData ? marketData->GetBasketStore() : nullptr;
    if (!store) {
        combo.ResetContent();
        return;
    }
    CComboBoxAdapter adapter(combo);
    store->FillBasketCombo(adapter, FALSE);
}

bool DropSelectedBasket(CComboBox& combo, const std::string& name)
{
    const int sel = combo.GetCurSel();
    // The index is tested first because a combo without a selection gives a negative one, which
    // has no text to compare.
    if (sel < 0 || combo.GetLBText(sel) != name)
        return false;
    combo.DeleteString(sel);
    combo.SetCurSel(-1);
    return true;
}
