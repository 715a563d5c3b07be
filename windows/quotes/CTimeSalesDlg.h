#pragma once
// The time and sales window (window type 319): one symbol's prints and quote changes of one day,
// newest on top. History comes from the chart server through the session's chart data cache; for
// today, live trades (108) and Level 1 quotes (104) are added as they arrive, merged into the list
// every 500 ms while the view is within its first page.
//
// Settings record: symbol, windowRect, font, linkId, and the four options in slots that default to 1:
// showAmex = regional exchanges, showLevel2Headers = grid lines, showPrints = show trades,
// showInsideBidAsk = show quotes. The settings block keeps timeSalesColor (colours "-" columns "-")
// and timeSalesFont, shared by every time and sales window.
//
// Threads: OnMessage runs on the network thread and only posts copies to the window (3045 history
// replies, the login and end notices) in arrival order; a reply for another symbol goes to the cache
// there. Live records go into a bounded inbox, and one 3044 wakes the window for all that wait: a fast
// feed can't grow the interface thread's queue, and when the window falls that far behind the oldest
// records are dropped, counted and logged. Rows, the classifier, flags and the list live on the
// interface thread.

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "controls/CColorStatic.h"
#include "controls/CLinkBtn.h"
#include "controls/IColumnsPickerOwner.h"
#include "marketdata/ChartRecords.h"
#include "platform/ui/CDateTimeCtrl.h"
#include "platform/ui/CEdit.h"
#include "protocol/ServiceRecords.h"
#include "session/CBaseDlg.h"
#include "windows/common/model/CBoundedInbox.h"
#include "windows/level2/IMarketMakerDialogOwner.h"
#include "windows/quotes/model/TosRowMaker.h"
#include "windows/quotes/xCListCtrl.h"

class CTimeSalesClrSetting;
class CColumnsPicker;

constexpr UINT WM_TOS_LIVE_ROW = WM_USER + 2020;   // 3044
constexpr UINT WM_TOS_HISTORY = WM_USER + 2021;    // 3045
constexpr UINT WM_TOS_SET_LINK = WM_USER + 5001;   // 6025

class CMMSelectDlg;

class CTimeSalesDlg : public CBaseDlg, public IColumnsPickerOwner, public IMarketMakerDialogOwner {
public:
    CTimeSalesDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings);
    ~CTimeSalesDlg() override;

    bool AcceptsMessage(int32_t type) override;
    void OnMessage(const CMessage* message) override;
    void LinkSymbol(const std::string& symbol) override;

    int RequestTimeSales();
    void SetColumnLayout(const std::string& text);
    void ApplyColorsAndRedraw(const std::string& colours);
    void ResetColors();
    std::string GetColorString() const { return m_list.GetColorString(); }

    BOOL OnInitDialog() override;
    void OnDestroy() override;
    void OnOK() override;
    void OnCancel() override {}
    void OnClose() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT_PTR id) override;
    void OnContextMenu(CWnd* wnd, POINT point) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    void OnGo();
    void OnShowCurrent();
    void OnChangeColors();
    void OnChangeFont();
    void OnSelectColumns();
    void OnGridLines();
    void OnRegional();
    void OnShowTrades();
    void OnShowQuotes();
    // "Hide Exchanges...": the hidden market centres' dialog, one per window.
    void OnHideExchanges();
    CMMSelectDlg* GetHideDialog() const { return m_pHideDlg; }

    // ---- IMarketMakerDialogOwner ----
    CWnd* MarketMakerDialogWindow() override { return this; }
    void OnMarketMakerListChanged(CMMSelectDlg* dialog) override;
    void OnMarketMakerDialogGone(CMMSelectDlg* dialog) override;
    bool EditsTimeSalesHidden() const override { return true; }

    // IColumnsPickerOwner
    int GetColumnCount() const override { return m_list.GetColumnCount(); }
    void ApplyColumnSettings(const std::string& text) override { SetColumnLayout(text); }
    CColumnsPicker*& ColumnsPickerSlot() override { return m_picker; }

    // Read back (tests).
    xCListCtrl& List() { return m_list; }
    const CLabelList& ShownRows() const { return m_shown; }
    size_t PendingCount() const { return m_pending.size(); }
    // Live records dropped because the window fell behind (inbox or pending rows full).
    uint64_t DroppedLiveCount() const { return m_inbox.Dropped() + m_liveDropped.load(); }
    // At most this many live records wait for the interface thread, and this many rows for the merge.
    static constexpr size_t kLiveInboxLimit = 8192;
    static constexpr size_t kPendingLimit = 100000;
    bool HasPendingRequest() const { return m_request != nullptr; }
    bool IsOutstanding() const { return m_outstanding; }
    bool IsLive() const { return m_live.load(); }
    bool IsHistoryMode() const { return m_historyMode; }
    std::string GetStatusText() const { return m_status.GetWindowText(); }
    COLORREF GetStatusColor() const { return m_statusBack; }
    std::string GetWindowSymbol() const;
    CTimeSalesClrSetting* ColorDialog() const { return m_colorDlg; }
    void ColorDialogClosed() { m_colorDlg = nullptr; }
    CEdit& SymbolBox() { return m_symbolBox; }
    CEdit& TimeBox() { return m_timeBox; }
    CDateTimeCtrl& DateBox() { return m_date; }
    bool ClearOnType() const { return m_clearOnType; }
    // The column text as saved: "8," then position, heading and width per column.
    std::string BuildColumnString() const;
    bool ApplyColumnString(const std::string& text);

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    LRESULT OnLiveRow(WPARAM type, LPARAM payload);
    LRESULT OnHistoryReply(WPARAM, LPARAM payload);
    LRESULT OnGetRow(WPARAM draw, LPARAM buffer);
    LRESULT OnSetLinkColor(WPARAM group, LPARAM);
    LRESULT OnChartLogin(WPARAM, LPARAM);
    LRESULT OnEndNotice(WPARAM, LPARAM);

    int SendHistoryRequest();
    void SendPendingRequest();
    void MergePending();
    // Drops the oldest shown rows past kTimeSalesLineLimit; logged once per window.
    void KeepLineLimit();
    void SetStatus(const std::string& text, bool good);
    void ClearRows();
    bool PickedDayIsToday() const;
    int64_t PickedDay() const;
    bool ComputeTimeRange();
    std::string BoxSymbol() const;
    void ApplyGridLines();

    xCListCtrl m_list;
    CEdit m_symbolBox;
    CEdit m_timeBox;
    CDateTimeCtrl m_date;
    CColorStatic m_status;
    CLinkBtn m_link;

    CLabelList m_shown;
    std::deque<CLabelItem> m_pending;
    CLabelItem m_emptyRow;
    TosRowMaker m_maker;

    // One live record as it arrived (a Level 1 quote or a trade, both 72 bytes) and when.
    struct LiveRecord {
        int32_t type;
        int32_t stamp;
        alignas(8) unsigned char bytes[72];
    };
    void PushLive(int32_t type, const CMessage* message);

    mutable std::mutex m_lock;   // m_windowSymbol: read by the network thread's filter
    std::string m_windowSymbol;
    CBoundedInbox<LiveRecord> m_inbox{kLiveInboxLimit};
    std::atomic<uint64_t> m_liveDropped{0};   // pending rows dropped
    uint64_t m_liveDroppedLogged = 0;   // interface thread
    bool m_lineLimitLogged = false;     // interface thread
    std::string m_requestSymbol;
    int32_t m_start = 0, m_end = 0;
    std::unique_ptr<CMsgChartRequest> m_request;
    int32_t m_continuation = 0;
    int32_t m_replyStatus = 0;

    std::atomic<bool> m_live{false};
    bool m_historyMode = false;
    bool m_showingCurrent = false;
    bool m_follow = true;
    bool m_outstanding = false;
    bool m_clearOnType = true;
    std::atomic<bool> m_regional{true};
    bool m_gridLines = true;
    std::atomic<bool> m_showTrades{true};
    std::atomic<bool> m_showQuotes{true};

    LOGFONT m_fontDesc{};
    COLORREF m_statusBack = 0;
    CTimeSalesClrSetting* m_colorDlg = nullptr;
    CMMSelectDlg* m_pHideDlg = nullptr;   // the open hide dialog; it clears this itself
    CColumnsPicker* m_picker = nullptr;
};
