#pragma once
// Dummy Trades (window type and template 175): records a trade done off the order road (by telephone,
// say) as a client-made, done execution (205, feed 13 "Clnt", status 3) sent through the session, so
// that positions, baskets and waves account for it. Opened from the index arbitrage window's "&Dummy
// Trades". Send sends and closes; "Send and repeat" sends and keeps every field for the next trade.
// Escape does not close it. Takes no market data.
//
// Settings record fields used here: windowRect (where it opens, when its left edge is not 0).

#include <string>

#include "platform/ui/CBrush.h"
#include "platform/ui/CFont.h"
#include "session/CBaseDlg.h"
#include "windows/common/WindowTypes.h"

class CComboBox;

class CDummyTradesDlg : public CBaseDlg {
public:

    CDummyTradesDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings);
    ~CDummyTradesDlg() override;

    void OnMessage(const CMessage*) override {}
    bool AcceptsMessage(int32_t) override { return false; }
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;

    // The send steps; true when a record went to the session.
    bool Send();
    void OnAssignClicked();
    void FillBasketCombo();
    void FillWaveCombo();
    void OnBasketDeleted(const std::string& name);
    CComboBox* Combo(UINT id) const;

private:
    CFont m_font;
    CBrush m_blackBrush;
    bool m_bSent = false;
};
