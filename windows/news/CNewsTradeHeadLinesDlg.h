#pragma once
// The news headlines window (window type 452): subscribes to the headline stream of its symbol (or to
// general news without one), lists headlines newest first, shows the synopsis of the selected one and
// asks for a headline's story, which the story window shows. It follows its link group's symbol, or,
// with "&Link To" on, drives the group with the ticker of the selected headline.
//
// Settings record: symbol, linkId, alwaysOnTop and linkToFromMarketMaker (the link-to flag).
// Threads: OnMessage runs on the network thread: it copies an accepted headline into a bounded inbox
// (one posted wake-up for all that wait; past the bound the oldest go, counted in the log), and the
// window inserts them on the interface thread. Everything else runs on the interface thread.

#include <array>
#include <mutex>
#include <string>

#include "controls/CColorisableListCtrl.h"
#include "controls/CTransparentStatic.h"
#include "platform/ui/CBitmap.h"
#include "protocol/NewsRecords.h"
#include "session/CBaseDlg.h"
#include "windows/common/model/CBoundedInbox.h"

class CNewsTradeHeadLinesDlg : public CBaseDlg {
public:
    CNewsTradeHeadLinesDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings);
    ~CNewsTradeHeadLinesDlg() override;

    bool AcceptsMessage(int32_t type) override { return type == M_NEWS_HEADLINE; }
    void OnMessage(const CMessage* message) override;
    void LinkSymbol(const std::string& symbol) override;

    BOOL OnInitDialog() override;
    void OnDestroy() override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnSize(UINT type, int cx, int cy) override;
    void OnSysCommand(UINT id, LPARAM lParam) override;
    void OnContextMenu(CWnd* wnd, POINT point) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    void OnRefresh();
    void OnLinkGroup(UINT id);
    void OnLinkTo();
    void OnAlwaysOnTop();
    void OnNMDblclkHeadlines(NMHDR* header, LRESULT* result);
    void OnNMReturnHeadlines(NMHDR* header, LRESULT* result);
    void OnItemChangedHeadlines(NMHDR* header, LRESULT* result);

    void ClearHeadlines();
    void SetHeadlinesColumnTitle(int column, const std::string& text);

    // State shown (tests).
    static constexpr size_t kInboxLimit = 8192;
    size_t PendingHeadlines() const { return m_inbox.Size(); }
    uint64_t DroppedHeadlines() const { return m_inbox.Dropped(); }
    CColorisableListCtrl& List() { return m_list; }
    std::string GetSymbol() const;
    bool IsLinkTo() const { return m_bLinkTo != 0; }
    bool IsAlwaysOnTop() const { return m_bAlwaysOnTop != 0; }
    std::string GetSynopsisText() const { return m_synopsis.GetWindowText(); }

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    LRESULT OnHeadlineArrived(WPARAM, LPARAM);
    LRESULT OnSubscribeAtOpen(WPARAM, LPARAM);
    void AddHeadline(const CMsgNewsHeadline& headline);
    void SendNewsRequest(bool subscribe, int32_t traderId, const std::string& symbol);
    void RequestStory(int row);
    void SetSymbolCaption();

    CColorisableListCtrl m_list;
    CTransparentStatic m_label;
    CTransparentStatic m_synopsis;
    BYTE m_bAlwaysOnTop = 0;
    BYTE m_bLinkTo = 0;
    mutable std::mutex m_lock;   // m_strSymbol: read by the network thread's filter
    CBoundedInbox<CMsgNewsHeadline> m_inbox{kInboxLimit};
    RECT m_clientRect{};
    std::array<CBitmap, 20> m_linkBitmaps;   // unchecked and checked picture of link groups 1 to 10
};
