#pragma once
// Crossed/locked markets (window type 141, menu 32797): the symbols whose best ask is below (crossed) or
// at (locked) their best bid, most crossed first, with the time, bid, ask and the cross. The rows come from
// the server's crossed records (304), subscribed (101 kind 4) when the window opens and unsubscribed when
// it closes; a record replaces its symbol's row and makes one only while the market is crossed or locked.
//
// Settings record fields used here (besides the rectangle):
//   showCloseAndOpen  Show NASDAQ        showInsideBidAsk  Show NYSE
//   showAmex          Show AMEX          showSmallTicket   Show OTC BB
//
// Threads: OnMessage runs on the network thread; it reads the Show flags and the two row colours and
// changes the rows under the window's lock, then the list's. The colours are read from the scheme on
// the interface thread (at open and by Refresh), never per record.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "controls/CTextBox.h"
#include "platform/core/CCriticalSection.h"
#include "platform/ui/CFont.h"
#include "session/CBaseDlg.h"
#include "windows/common/CMaximizeRestoreKey.h"
#include "windows/common/WindowTypes.h"
#include "windows/common/model/ShowExchanges.h"

class CCrossLockList;
struct CMsgCrossed;

class CCrossLockDlg : public CBaseDlg {
public:
    static constexpr UINT kListId = 1012;
    static constexpr UINT kContextMenu = 293;
    static constexpr int32_t kFeedKind = 4;
    static constexpr std::array<UINT, 5> kHeaderIds = {1256, 1257, 1264, 1265, 1308};

    CCrossLockDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings);
    ~CCrossLockDlg() override;

    BOOL OnInitDialog() override;
    bool AcceptsMessage(int32_t type) override;
    void OnMessage(const CMessage* message) override;
    int OnKey(UINT key, UINT keyData, UINT modifiers) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // Subscribes (1) or unsubscribes (0) the crossed feed.
    int SendRequest(int subscribe) override;
    // The colour scheme may have changed: the row colours are read again.
    void Refresh() override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnContextMenu(CWnd* wnd, POINT point) override;

    CCrossLockList* GetList() const { return m_pList.get(); }
    CTextBox* GetHeader(size_t i) const { return m_headers[i].get(); }
    SHOW_EXCHANGES ShownExchanges() const;

protected:
    const CMessageMap* GetMessageMap() const override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ReadColors();
    void Layout();
    void OnCrossed(const CMsgCrossed& record);
    void OnShowExchange(UINT id);

    std::unique_ptr<CCrossLockList> m_pList;
    std::array<std::unique_ptr<CTextBox>, 5> m_headers;
    CFont m_headerFont;
    mutable CCriticalSection m_lock;   // rows, Show flags, row colours
    SHOW_EXCHANGES m_show;
    COLORREF m_crText = 0;
    COLORREF m_crBack = 0xFFFFFF;
    bool m_subscribed = false;
    CMaximizeRestoreKey m_maxKey;
};
