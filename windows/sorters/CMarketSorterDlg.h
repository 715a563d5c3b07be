#pragma once
// The market sorter (window type 135): a live, server-ranked list in one of ten kinds chosen by the sub-type
// of its settings record. Kinds 1 to 5 rank the moves the server streams while the sorter feed is
// subscribed (type 301); kinds 6 to 10 rank the top movers the server sends for the window's own request
// (type 314 for a 117). Each row shows a symbol and one value; a click selects a row and links its symbol.
//
// Settings record fields used here (besides the rectangle, font, sub-type and link group):
//   showCloseAndOpen  Show NASDAQ        showInsideBidAsk  Show NYSE
//   showAmex          Show AMEX          showSmallTicket   Show OTC BB
//   showLinkButton    the list's fixed font (switched on when the record names no font face)
//   backgroundColor   CLR_NONE: the scheme's "Default Background"
//   sorterFilter      the top movers' criteria and row count
//
// Threads: OnMessage runs on the network thread; it reads the Show flags and the criteria and changes the
// rows under the window's lock, then the list's lock inside. The timer ages, re-sorts and expires rows on
// the interface thread under the same locks. No lock is held while the session is called.

#include <memory>
#include <string>

#include "controls/CQuickList.h"
#include "platform/core/CCriticalSection.h"
#include "platform/ui/CFont.h"
#include "platform/ui/CStatic.h"
#include "session/CBaseDlg.h"
#include "windows/common/CMaximizeRestoreKey.h"
#include "windows/common/model/ShowExchanges.h"
#include "windows/sorters/model/CSorterClock.h"

class CSorterListBase;
class CMarketSorterList;
class CMarketSorterCustomList;
class CMarketSorterSettings;
struct CMsgMarketSorter;
struct CMsgTopMover;

class CMarketSorterDlg : public CBaseDlg {
public:
    static constexpr UINT kListId = 1025;
    static constexpr UINT kCmdSettings = 33274;
    static constexpr UINT kCmdChangeFont = 33222;
    static constexpr UINT kCmdFixedFont = 33223;
    static constexpr UINT kCmdBackground = 33224;
    static constexpr UINT kContextMenu = 293;

    CMarketSorterDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings);
    ~CMarketSorterDlg() override;

    BOOL OnInitDialog() override;
    bool AcceptsMessage(int32_t type) override;
    void OnMessage(const CMessage* message) override;
    int OnKey(UINT key, UINT keyData, UINT modifiers) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // The session's call after it logged in again: a top-movers window asks for its ranking again.
    int SendRequest(int reason) override;
    void OnOK() override {}
    void OnCancel() override {}

    // Sends the ranking request of the window's criteria (kinds 6 to 10 only), empties the list and sets
    // the caption again. Any thread.
    void SendSorterRequest();
    // The row limit of a top-movers list.
    void SetMaxRows(int count);
    // "%s - DAY" or "%s - %d min" after the kind's title; set on the interface thread.
    void SetSorterTitle(int kind, int32_t timeSpan);
    // The settings dialog's OK: the criteria (row count included) replace the window's.
    void ApplyCriteria(const WINDOW_SORTER_FILTER& criteria);
    WINDOW_SORTER_FILTER Criteria() const;

    // From the list (its own coordinates) and the window.
    void OnListClick(POINT point);
    void ShowContextMenu(POINT screenPoint);
    void OnSettingsDialogGone() { m_pSettingsDlg = nullptr; }

    int Kind() const { return m_kind; }
    CSorterListBase* GetList() const { return m_pList.get(); }
    CMarketSorterSettings* GetSettingsDialog() const { return m_pSettingsDlg; }
    std::string SelectedSymbol() const;
    SHOW_EXCHANGES ShownExchanges() const;
    // One timer tick now (tests and benchmarks).
    void Tick() { OnTimer(kTimerId); }

    void OnTimer(UINT_PTR id) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnContextMenu(CWnd* wnd, POINT point) override;

    // A top-movers window (ranking requests) rather than the market moves feed.
    bool IsTopMovers() const { return m_bTopMovers; }

protected:
    const CMessageMap* GetMessageMap() const override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static constexpr UINT_PTR kTimerId = 1;

    // With "Show All Market Moves" on: the ranking request of a top-movers window, or the sorter feed's
    // subscription of a moves window (and the session's flag that it is wanted).
    void SendFirstRequest();
    void OnMarketSorterMsg(const CMsgMarketSorter& record);
    void OnTopMoverMsg(const CMsgTopMover& record);
    // Under the window lock and the list's: one row shows the direction colour, the others lose theirs.
    void MarkDirection(CQuickList::CQuickItem* item, int32_t direction);
    void ExpireRows();
    void AgeMoves();
    void Layout();
    // While the market-moves stream is off the window would stay empty: a line over its list says why.
    void ShowWhyEmpty();
    CQuickList::CQuickItem* NewRow(void* record, COLORREF back) const;

    void OnShowExchange(UINT id);
    void OnSettings();
    void OnChangeFont();
    void OnFixedFont();
    void OnBackground();
    void OnLink(UINT id);

    int m_kind = 0;
    std::unique_ptr<CSorterListBase> m_pList;
    std::unique_ptr<CStatic> m_pWhyEmpty;
    bool m_bTopMovers = false;
    CFont m_font;
    mutable CCriticalSection m_lock;   // rows, Show flags, criteria, selection
    SHOW_EXCHANGES m_show;
    WINDOW_SORTER_FILTER m_criteria;
    COLORREF m_crText = 0;
    COLORREF m_crBack = 0xFFFFFF;
    std::atomic<int> m_rowHeight{20};
    std::string m_selected;
    CSorterClock m_clock;
    CMarketSorterSettings* m_pSettingsDlg = nullptr;
    CMaximizeRestoreKey m_maxKey;
};
