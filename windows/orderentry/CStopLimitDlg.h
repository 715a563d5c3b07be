#pragma once
// The stop-market / price-alert box the Level 2 window lays over its bottom edge for the commands
// "SDOT Stop Market Buy/Sell" (mode 1) and "Price Alert Buy/Sell" (mode 3). It takes a trigger price
// and a size for the owner's symbol, then sends a stop-market order to SDOT or adds a price alert
// carrying a cover-style order. Interface thread only; the box frees itself when its window goes.

#include <memory>
#include <string>

#include "platform/ui/CDialog.h"
#include "platform/ui/CFont.h"
#include "windows/orderentry/CEditColorBrush.h"
#include "windows/orderentry/model/ClickSheetRules.h"
#include "windows/orderentry/model/StopLimitRules.h"

class CBrush;
class CCharFilterEdit;
class IClickSheetOwner;
class ISessionAlerts;
class ISessionLog;
class ISessionOrders;
struct PROFILE_SETTINGS;
struct SESSION_FACETS;

class CStopLimitDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 252;
    CStopLimitDlg(IClickSheetOwner* owner, int side, int mode, float price);
    ~CStopLimitDlg() override;

    // Makes the window (modeless, from template 252) and puts it over the owner's bottom edge.
    BOOL Open();
    void StepPrice(float step, bool up);
    void StepShares(int step, bool up);
    void SetQuickLot(int command);
    void UpdateAlertTitle(float price);
    std::string GetBoxTitle() const;
    std::string GetTitleText() const;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnMove(int x, int y) override;
    void OnDestroy() override;
    void PostNcDestroy() override;
    // Whether the box, or the Level 2 window it belongs to, is the window holding the keyboard.
    bool HoldsKeyboard() const;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;

    int GetSide() const { return m_nSide; }
    int GetMode() const { return m_nMode; }
    const CMsgOrder* AttachedOrder() const { return m_pAttached.get(); }

private:
    void PlaceOverOwner();
    void SwapRects(UINT a, UINT b);
    // The owner's facets, and each facet and the settings, null where there is none.
    const SESSION_FACETS* Facets() const;
    PROFILE_SETTINGS* Settings() const;
    ISessionOrders* Orders() const;
    ISessionLog* Log() const;
    ISessionAlerts* Alerts() const;
    bool SwitchedLayout() const;

    IClickSheetOwner* m_pOwner;
    int m_nSide;
    int m_nMode;
    float m_fPrice;
    int m_nShares;
    CProportionalLayout m_Layout;
    CFont m_TitleFont;
    CEditColorBrush m_EditColors;
    std::unique_ptr<CMsgOrder> m_pAttached;
    STOP_LIMIT_ALERT m_Alert;
    std::unique_ptr<CCharFilterEdit> m_PriceEdits[2];
    int m_nHeight = -1;   // the box's height, taken from the window once
    bool m_bPlacing = false;
    bool m_bHandBack = true;  // the box held the keyboard as it went: the Level 2 window takes it back
};
