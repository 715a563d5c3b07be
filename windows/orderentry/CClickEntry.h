#pragma once
// The click sheet's first page ("Click Entry"): a compact order ticket filled by clicks on the Level 2
// book, its adjust buttons and the owner's step hotkeys, sent by its big Buy, Sell and Short buttons;
// below them quick orders, adjust buttons and the symbol cancel. The compact toggle hides the lower
// part and shortens the owner by the same height.

#include <memory>
#include <string>

#include "controls/CColorButton.h"
#include "windows/orderentry/CClickSheetPage.h"

class CCharFilterEdit;
class CClickSheet;
class CComboBox;
class IClickSheetOwner;
struct PROFILE_SETTINGS;

class CClickEntry : public CClickSheetPage {
public:
    static constexpr UINT kTemplateId = 219;
    CClickEntry(IClickSheetOwner* owner, int switchButtons, CClickSheet* sheet, int compact);
    ~CClickEntry() override;

    // ---- through the sheet ----
    void SetSymbol(const std::string& symbol);
    void SelectRoute(const std::string& route);
    void ReloadAccounts();
    void StepPrice(float step, bool up);
    void StepShares(int step, bool up);
    void SetPriceText(const std::string& text);
    void SetStopPriceText(const std::string& text);
    // A clicked row's price waits for the stop price box to be enabled.
    void SetPendingStopPrice(const std::string& text);
    void EnableOrderBoxes(bool priceAndStop);
    void DisablePeg();

    // ---- orders ----
    void SendEntryOrder(int kind);   // 0 buy, 1 sell, 2 short
    void OnBuy();
    void OnSell();
    void OnShort();
    void OnQuickOrder(int button);   // 0 Ask, 1 Bid, 2 Buy Mkt, 3 Sell Mkt
    void HuntLimitSell(float price);
    void HuntLimitBuy(float price);
    void OnCancelAllOpenOrders();
    void OnHideSheet();
    void OnToggleCompact();

    // ---- state ----
    bool LotChecked() const { return m_bLot != 0; }
    bool SellShortChecked() const { return m_bSellShort != 0; }
    bool HiddenChecked() const { return m_bHidden != 0; }
    bool IsCompact() const { return m_bCompact != 0; }
    int DestinationCode(bool* has = nullptr) const;
    std::string DestinationText() const;
    std::string m_strLastRoute;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void OnCancel() override {}
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnDestroy() override;

private:
    CComboBox* Combo(UINT id) const;
    std::string Symbol() const;
    void FillDestinations(bool withDefault);
    void OnDestinationChanged();
    void OnTypeChanged();
    void UpdateReserve();
    void FillDurations();
    void EnablePrice(bool on);
    void EnableStop(bool on);
    void StepPriceBox(UINT id, float step, bool up);
    void AdjustPrice(double amount);
    void AdjustSize(int amount);
    // Collapses or expands the page by the height of its lower half; `owner` also shortens or lengthens the
    // Level 2 window by as much (a toggle by the trader, not the collapsed start).
    void ApplyCompact(bool owner);
    void SendBuilt(const struct BUILT_ORDER& built);

    CClickSheet* m_pSheet;
    int m_bSwitch;
    int m_bCompact;
    std::string m_strPendingStop;
    bool m_bPendingStop = false;
    int m_bLot = 1;
    int m_bSellShort = 0;
    int m_bHidden = 0;
    int m_bPriceEnabled = 1;
    int m_bStopEnabled = 1;
    int m_nFirstCy = -1;
    Corvantis::CColorButton m_Buttons[4];
    std::unique_ptr<CCharFilterEdit> m_PriceEdits[3];
};
