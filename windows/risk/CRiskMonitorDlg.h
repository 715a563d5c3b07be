#pragma once
// The risk monitor (window type 1035, "Risk Monitor"): a supervisor's grid of every trader (or every
// branch when grouped by branch) with identity, trading status and 33 risk figures, and a one-row
// totals grid kept aligned below it. The rows come from the session's trader list and the Account
// (208), Risk (209), PnL Exposure (232), Risk PnL Exposure (233) and risk report (234) messages.
//
// Threads: every record and grid change runs on the interface thread. Other traders' messages reach
// the window through QueueMessage (network thread), which only copies them into the lock-free queue
// that timer 2 drains every 100 ms; the own trader's messages arrive through OnMessage (network
// thread), which copies them into a bounded inbox that one posted 3035 hands to the interface thread.
// Records live in a Qt-free CRiskBook.
//
// Settings record fields used here:
// | field            | meaning                                                               |
// |------------------|-----------------------------------------------------------------------|
// | windowRect       | applied at start when its left edge is not 0                          |
// | font             | the grids' font (height 0: none stored)                               |
// | columnSettings   | eight ";"-ended parts: columns, colours, sort column, hide header,    |
// |                  | horizontal lines, vertical lines, sort ascending, real-time sort      |
// | alwaysOnTop      | as named                                                              |
// | linkedEcnBook    | Group by Branch                                                       |
// | hasBats          | Ignore Disabled Traders                                               |
// | showPrints       | show inactive traders (the inverse of Hide Inactive Traders)          |
// | hasArca          | Keep Filter                                                           |
// | showSmallTicket  | Exceeded Max Loss Only                                                |
// | showLinkButton   | server totals in use when the window closed                           |
// | linkId           | the filter combo's selection (kept only with Keep Filter)             |

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "controls/IColumnsPickerOwner.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CFont.h"
#include "platform/ui/grid/CGridCtrl.h"
#include "protocol/LockFreeMSGQueue.h"
#include "session/CBaseDlg.h"
#include "windows/common/WindowTypes.h"
#include "windows/common/model/CBoundedInbox.h"
#include "windows/risk/model/CRiskBook.h"
#include "windows/risk/model/RiskColumns.h"

class CColumnsPicker;
class CRiskTraderInfo;

class CRiskMonitorDlg : public CBaseDlg, public IColumnsPickerOwner, public IRiskRowSink {
public:
    static constexpr UINT kTraderGridId = 1542;
    static constexpr UINT kTotalsGridId = 1917;
    static constexpr UINT kBranchComboId = 1899;
    static constexpr UINT kFilterComboId = 1901;
    static constexpr UINT kPostedMessage = 3035;
    // Own-trader messages waiting for the interface thread; past this the oldest go, counted in the log.
    static constexpr size_t kInboxLimit = 8192;
    static constexpr UINT_PTR kRefreshTimer = 1;
    static constexpr UINT_PTR kQueueTimer = 2;
    // The filter combo's items (the template's initial data), in order.
    static const char* const kFilterItems[5];

    CRiskMonitorDlg(const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings);
    ~CRiskMonitorDlg() override;

    // ---- CBaseDlg ----
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnMessage(const CMessage* message) override;
    int OnKey(UINT, UINT, UINT) override { return 0; }
    bool AcceptsMessage(int32_t type) override;

    // ---- the session's events reach this (any thread) ----
    void QueueMessage(const CMessage* message);

    // ---- window handlers ----
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT_PTR id) override;
    void OnContextMenu(CWnd* wnd, POINT point) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // ---- data ----
    // One received message (the bytes of a queue node or a posted copy): checked against the length of
    // the record it must hold, then handed to the records.
    void HandleMessage(const uint8_t* data, uint32_t length);
    void DrainQueue();
    // The own-trader messages that wait for the interface thread, and those dropped so far.
    size_t PendingOwnMessages() const { return m_inbox.Size(); }
    uint64_t DroppedOwnMessages() const { return m_inbox.Dropped(); }
    void OnRefresh();
    void RequestLinkedTraders();
    void ReloadTraderList();
    void RebuildRows(bool readCombos, bool resetFilter);

    // ---- filter strip ----
    void OnSelChangeBranch();
    void OnSelChangeFilter();
    void OnGroupByBranch();
    void OnIgnoreDisabledTraders();
    void OnHideInactiveTraders();
    void OnKeepFilter();
    void OnExceededMaxLossOnly();
    int GetTraderGroup() const;
    void EnableFilterControls(bool enable) override;

    // ---- grids ----
    void SetGridData(int row, int columnId, LONG key, const std::string& keyText, double value, bool neutral,
                     bool totalsColours);
    void SetCell(int row, int columnId, LONG key, const std::string& keyText, const std::string& text,
                 COLORREF textColour, COLORREF background);
    void SetRowKey(int row, LONG key, const std::string& keyText);
    int GetColumnIndex(int columnId) const;
    int FindRowByKey(LONG key) const;
    int FindRowByName(const std::string& text) const;
    void MapColumns();
    void InitColumnHeaders();
    void SetColumnSettings(const std::string& text);
    std::string StoreColumnSettings(bool forPicker, bool withRemembered) const;
    void SetColorSettings(const std::string& text);
    std::string GetColorSettings() const;
    int CompareCells(const CGridCellBase* first, const CGridCellBase* second) const;
    void DeleteAllRows();
    void RelayoutControls();
    void NudgeWindow();
    void ApplyGridLines();
    void ApplyHeader();
    void SetRowHeights();
    void ApplyHeaderAndTotalsFont();
    void SetIdentityColumnsShown(bool shown);
    void ClearTotalsRow(bool markChanged);
    void OnTraderGridClick(NMHDR* header, LRESULT* result);
    void OnTotalsGridClick(NMHDR* header, LRESULT* result);
    void SetTotalInfo(bool markChanged);
    void SyncTotalsScroll();

    // ---- rows (IRiskRowSink) ----
    void UpdateGridItems(const RISK_RECORD& old, const RISK_RECORD& trader, RISK_RECORD& branch, int group,
                         bool redraw) override;
    void UpdateEquityRows(const RISK_RECORD& old, const RISK_RECORD& trader, RISK_RECORD& branch, bool redraw) override;
    void ShowTraderListItem(RISK_RECORD& branch, RISK_RECORD& trader) override;
    void DeleteTraderRow(uint32_t id) override;
    void TraderLimitChanged(uint32_t id, float openingEquity) override;
    void MarkDataChanged() override { m_bDataChanged = true; }
    void UpdateGridItem(const RISK_RECORD& rowRecord, int group, bool redraw, bool newRowFilters,
                        const RISK_RECORD& trader);
    void UpdateGridEquity(const RISK_RECORD& rowRecord, bool redraw);
    void SetRowData(const RISK_RECORD& record, int group, bool redraw);
    // Rows added, or a trader's first figures of a kind since the last refresh (the refill after a
    // start, relogin or Refresh): the rows take their places in the sort on the next tick, whether or
    // not Real-time Sort is on. Later changes of figures move rows only under Real-time Sort.
    void NoteRowsRefilled(uint32_t traderId, int group);
    void SortRowsKeepingSelection();
    void SetMaxLossColor(int row, const RISK_RECORD& record);

    // ---- commands ----
    void OnSelectColumns();
    void OnChangeFont();
    void OnSortOnHeaderClick();
    void OnRealTimeSort();
    void OnHideHeaderDisplay();
    void OnShowHorizontalLines();
    void OnShowVerticalLines();
    void OnAlwaysOnTop();
    // The font "Change Font..." takes: false (nothing changes) for a height outside 10 to 96.
    bool ApplyChosenFont(const LOGFONT& font);

    // ---- row and default-settings commands of menu 385 (CRiskMonitorDlgCommands.cpp) ----
    void OnUngroupBranch();
    void OnLinkAccount();
    void OnUnlinkAccount();
    void OnTraderInformation();
    void OnRequestTraderExecutions();
    void OnShowPositions();
    void OnShowReport();
    void OnRefreshLogin();
    void OnSendMessageTo();
    void OnSendBroadcastMessage();
    void OnSaveDefaultSettings();
    void OnLoadDefaultSettings();
    // The selected row (the lowest of the selected range; -1 for none) and its cell of a column id.
    int GetSelectedRow() const;
    std::string GetSelectedCell(int columnId) const;
    bool HasSelectedKey() const;
    std::string GetSelectedLogin() const;
    bool HasDefaultSettings() const;
    // Whether a command of menu 385 is offered (not greyed) now.
    bool IsCommandEnabled(UINT id) const;
    // The open Trader Information dialog (null: none); the dialog clears it when it goes.
    CRiskTraderInfo*& TraderInfoSlot() { return m_pTraderInfo; }

    // ---- IColumnsPickerOwner ----
    int GetColumnCount() const override { return kRiskColumnCount; }
    void ApplyColumnSettings(const std::string& text) override { SetColumnSettings(text); }
    CColumnsPicker*& ColumnsPickerSlot() override { return m_pColumnsPicker; }

    // ---- what the window shows (tests) ----
    CGridCtrl& TraderGrid() { return m_TraderGrid; }
    CGridCtrl& TotalsGrid() { return m_TotalsGrid; }
    CComboBox& BranchCombo() { return m_BranchCombo; }
    CComboBox& FilterCombo() { return m_FilterCombo; }
    CRiskBook& Book() { return m_Book; }
    std::string Cell(int row, int columnId) const;
    std::string TotalsCell(int columnId) const;
    bool IsHeaderHidden() const { return m_bHideHeader != 0; }
    bool IsLinkPending() const { return m_bLinkPending; }
    bool IsGrouped() const { return m_Book.view.grouped; }
    int64_t HandledMessages() const { return m_nHandled; }

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    bool ShowsRowOf(const RISK_RECORD& record) const;
    int AddRow(LONG key, const std::string& keyText);
    void WriteTextCells(int row, const RISK_RECORD& record);
    void WriteFigureCells(int row, const RISK_RECORD& record, int group, bool all);
    void WriteFigure(int row, LONG key, const std::string& keyText, int columnId, double value);
    void SetCheckBox(UINT id, int value);
    // The sort column an options text stores, as the grid column where that column now stands.
    int StoredSortColumn(const std::string& options) const;
    void ApplySortSetting();
    void SaveSettings();
    RISK_COLUMN_LAYOUT CurrentLayout() const;
    void ApplyLayout(const RISK_COLUMN_LAYOUT& layout);
    void SetColumnWidthBoth(int columnId, int width);
    void SendLinkTrader(int32_t traderId, int link);
    void OpenInstantMessage(const std::string& kind, const std::string& recipient);

    CColumnsPicker* m_pColumnsPicker = nullptr;
    CRiskTraderInfo* m_pTraderInfo = nullptr;
    CGridCtrl m_TraderGrid;
    CGridCtrl m_TotalsGrid;
    int m_nColumnCount = kRiskColumnCount;

    COLORREF m_crText = RGB(0, 0, 0);
    COLORREF m_crBack = RGB(255, 255, 255);
    COLORREF m_crSelText;
    COLORREF m_crSelBack;
    COLORREF m_crPositive = RGB(0, 128, 0);
    COLORREF m_crPositiveBack = RGB(255, 255, 255);
    COLORREF m_crNegative = RGB(255, 0, 0);  // one value for the class in the original: per window here
    COLORREF m_crNegativeBack = RGB(255, 255, 255);
    const COLORREF m_crExceeded = RGB(255, 212, 255);
    COLORREF m_crTotalsText = RGB(0, 0, 0);
    COLORREF m_crTotalsPositive = RGB(0, 128, 0);
    COLORREF m_crTotalsNegative = RGB(255, 0, 0);
    const COLORREF m_crTotalsBlue = RGB(0, 0, 255);

    int m_nSortColumn = 0;
    int m_bHideHeader = 1;
    int m_bHorzLines = 1;
    int m_bVertLines = 1;
    int m_bAlwaysOnTop = 0;
    int m_bSortAscending = 1;
    int m_bRealTimeSort = 0;
    bool m_bDataChanged = false;
    bool m_bSortPending = false;
    std::set<std::pair<uint32_t, int>> m_refilled;   // (trader, update group) seen since the refresh

    int m_bGroupByBranch = 0;
    int m_bIgnoreDisabled = 0;
    int m_bHideInactive = 0;
    int m_bKeepFilter = 0;
    int m_bExceededOnly = 0;
    CComboBox m_BranchCombo;
    CComboBox m_FilterCombo;

    std::array<int, kRiskColumnCount> m_nColumnIndex{};
    CRiskBook m_Book{this};
    RISK_REMEMBERED_WIDTHS m_Widths;
    bool m_bLinkPending = false;
    int m_nBranchCount = 0;
    int64_t m_tLinkRequest = 0;
    int64_t m_nHandled = 0;
    bool m_bInitialised = false;
    bool m_bTraderListRead = false;  // the server-totals state is known once the trader list was read
    LockFreeMSGQueue m_Queue;
    CBoundedInbox<std::vector<uint8_t>> m_inbox{kInboxLimit};
    CFont m_gridFont;
    CFont m_boldFont;
};
