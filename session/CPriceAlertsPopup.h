#pragma once
// The pop-up of a fired session alert (template 1036 "Price Alert"): "Alert!", the symbol, the watched
// price, the level that fired and the comment, in the colours of the profile, with the desktop's
// attention hint every 500 ms while it is open. Modeless and topmost; it frees itself when closed and
// leaves its rectangle in "Price Alert Dialog Position" for the next one. Interface thread.

#include <string>
#include <vector>

#include "platform/ui/CBrush.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CFont.h"

class CPriceAlertsPopup : public CDialog {
public:
    static constexpr UINT kTemplateId = 1036;
    static constexpr UINT kTextId = 1597;

    CPriceAlertsPopup(const std::string& symbol, float price, int triggerPrice, bool above, const std::string& comment,
                      COLORREF back, COLORREF text, RECT* position);

    // "Alert!\nSymbol %s %s triggered %s %.4f\n\n%s".
    static std::string FormatText(const std::string& symbol, int triggerPrice, bool above, float level,
                                  const std::string& comment);

    BOOL OnInitDialog() override;
    void OnOK() override { DestroyWindow(); }
    void OnCancel() override { DestroyWindow(); }
    void OnClose() override { DestroyWindow(); }
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
    void PostNcDestroy() override { delete this; }

    int GetFlashCount() const { return m_nFlashes; }
    // The pop-ups open now, oldest first (interface thread).
    static const std::vector<CPriceAlertsPopup*>& OpenPopups();

private:
    std::string m_strSymbol;
    float m_fPrice;
    int m_nTriggerPrice;
    bool m_bAbove;
    std::string m_strComment;
    COLORREF m_crBack;
    COLORREF m_crText;
    CBrush m_hBrush;
    CFont m_font;
    RECT* m_pPosition;
    int m_nFlashes = 0;
};
