#pragma once
// The single order line (window type 210): the trader types a side letter, a share count, a ticker and
// a price word ("MKT", "GO" or a limit) and presses Send; the order goes out as a Hunt (or Go-for-it)
// order through the session, which completes its route. Takes no market data.
//
// Settings record fields used here: windowRect (where it opens). Profile: "Last account".

#include <string>

#include "platform/ui/CFont.h"
#include "session/CBaseDlg.h"
#include "controls/CCharFilterEdit.h"
#include "windows/orderentry/CSingleOrderPriceEdit.h"
#include "windows/common/WindowTypes.h"

class CSingleOrderEntryDlg : public CBaseDlg {
public:
    static constexpr UINT_PTR kStatusTimer = 1;
    static constexpr const char* kSentText = "ORDER HAS BEEN SENT";

    CSingleOrderEntryDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings);
    ~CSingleOrderEntryDlg() override;

    void OnMessage(const CMessage*) override {}
    bool AcceptsMessage(int32_t) override { return false; }
    BOOL OnInitDialog() override;
    void OnOK() override;       // Send
    void OnCancel() override;   // Clear
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;

    void Send();
    void Clear();
    std::string GetStatusText() const;
    // The account box filled from the session's account list again.
    void ReloadAccounts();

private:
    bool OnEditChar(CCharFilterEdit& edit, UINT ch);
    void ClearStatus();
    static void Empty(CWnd& control);

    CCharFilterEdit m_side, m_shares, m_ticker;
    CSingleOrderPriceEdit m_price;
    CFont m_statusFont;
    bool m_statusShown = false;
    int m_ticks = 0;
};
