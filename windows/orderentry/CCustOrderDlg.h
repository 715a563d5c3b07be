#pragma once
// A custom order panel (template 171): one of three child panels in the index arbitrage window's Custom
// view. Send takes the chosen basket and sends one order per symbol, the shares per basket times the
// number of baskets rounded to the "Round Lot", priced and routed by the method, all under one wave id
// that the window's wave view, the basket's wave value record and the slippage history book. The panel
// remembers its entries in its profile slot ("BasketName1" .. "Account3"). Interface thread only.
//
// The basket is looked up by name in the store at Send (the combo only names it), under the store's
// lock; the owner is called with that lock released.

#include <memory>
#include <string>

#include "marketdata/COrderSlippagePriceHistory.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CFont.h"
#include "session/SessionFacets.h"

class CComboBox;
class IIndexArbitrage;
struct CMsgOrder;
struct CUST_ORDER_QUOTE;

class CCustOrderDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 171;

    // The panel uses the log, settings, orders and market data of the facets.
    CCustOrderDlg(IIndexArbitrage* owner, CWnd* parent, const SESSION_FACETS& session);
    ~CCustOrderDlg() override;

    // 1 to 3: which profile slot the panel keeps.
    void SetSlot(short slot) { m_nSlot = slot; }
    short GetSlot() const { return m_nSlot; }
    const std::string& GetWaveId() const { return m_strWaveId; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override {}
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL DestroyWindow() override;
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;

    void OnSend();
    void RestoreSlot();
    void StoreSlot();
    int GetSide() const;
    void FillBasketCombo();
    // The index arbitrage window's deleted-basket step: a selected entry of that name goes.
    void OnBasketDeleted(const std::string& name);
    // The account box filled from the session's account list again.
    void ReloadAccounts();
    CComboBox* Combo(UINT id) const;

private:
    bool PriceOrder(CMsgOrder& order, const std::string& symbol, bool slippageEntry, CUST_ORDER_QUOTE& quote);
    void LogAndTell(const std::string& text, int show);

    IIndexArbitrage* m_pOwner;
    SESSION_FACETS m_facets;
    int m_bSideB = 1, m_bSideS = 0, m_bSideC = 0, m_bSideSH = 0;
    short m_nSlot = 0;
    CFont m_font;
    CBrush m_blackBrush;
    std::string m_strWaveId;
    std::string m_strBasket;
    int m_nSide = 0;
    int m_nMethod = -1;
    int m_nBaskets = 0;
    double m_dBenchmarkTotal = 0;
    int m_nBenchmarkSource = 13;
    std::unique_ptr<PRICE_HISTORY_BATCH> m_pSlippageBatch;
};
