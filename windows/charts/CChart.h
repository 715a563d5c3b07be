#pragma once
// The chart window (window type 297): one symbol's bars or ticks in the chart control (1020) under a
// one-row settings bar (symbol, interval, bar style, indicators, navigation, link). Bars come from
// the session's chart data cache, or straight from the chart server on a forced reload; older history
// is paged in as the user scrolls back; live trades keep the newest bar (or the tick line) current.
//
// Threads: OnMessage runs on the network thread with the session's object lock held. It only filters
// (against a published snapshot of the request and flags kept in atomics) and posts owned copies to
// the window: the chart login notice (500), symbol data, Info and trades, which the interface thread
// then handles in arrival order. Everything else - the control, the lists, loads and `lock` - is the
// interface thread's. `lock` guards the control's series against a reload meeting a live update; it
// is never taken on a network thread.
//
// Settings record: symbol, windowRect, linkId; showSmallTicket is the tick chart's follow option.
// record.chart holds the chart's whole set-up (periodicity text, overlay, index, indicator and colour
// texts, the ten display flags, visible bars, the price view and info panel positions): written when
// the window is destroyed, applied at start-up (CChartSettings.cpp). Indicators live in `indicators`,
// the registry the window re-creates them from after every load and writes into its settings text.
// Overlays (CChartOverlay.cpp) draw further symbols as lines over the main one; every chart keeps a
// colour scheme of 23 slots and widths (CChartColors.cpp), edited in the one modeless "Chart
// Settings" dialog per chart; the modal "OverLay Settings" dialog edits the symbol list and interval.

#include <atomic>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "controls/CChkComboBox.h"
#include "controls/CColorButton.h"
#include "controls/CGroupControl.h"
#include "controls/CLinkBtn.h"
#include "marketdata/ChartCache.h"
#include "marketdata/ChartRecords.h"
#include "platform/core/CCriticalSection.h"
#include "platform/core/chart/IChartCtrlEvents.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CScrollBar.h"
#include "platform/ui/CSpinButtonCtrl.h"
#include "platform/ui/chart/CChartCtrl.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"
#include "protocol/ServiceRecords.h"
#include "session/CBaseDlg.h"
#include "windows/charts/model/CIndMultiHandler.h"
#include "windows/common/model/CBoundedInbox.h"

class CMsgSymbolData;
class CChartOverLaySettings;
struct CMsgInfo;
struct CMsgTrade;
struct CMsgChartReply;

// 3023: a live trade, an owned copy posted from the filter (lParam a CMsgTrade valid in the handler).
constexpr UINT WM_CHART_TRADE = 3023;

class CChart : public CBaseDlg, public IChartCtrlEvents {
public:
    CChart(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings);
    ~CChart() override;

    // ---- what the session calls (network thread for the first two) ----
    bool AcceptsMessage(int32_t type) override;
    void OnMessage(const CMessage* message) override;
    void LinkSymbol(const std::string& symbol) override;

    // ---- dialog ----
    BOOL OnInitDialog() override;
    void OnDestroy() override;
    void OnOK() override;
    void OnCancel() override {}
    void OnClose() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT_PTR id) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // ---- symbol and loading ----
    void SetChartSymbol(const std::string& text);
    void ApplySymbol();
    void RequestData(bool reset, const std::string& symbol);
    void Reload(const std::string& symbol);
    bool SendChartRequest();
    bool ShowCachedBars();
    void LoadOverlaySeries();
    bool SubscribeSymbol(const std::string& symbol);

    // ---- series ----
    int SetupPriceSeries(const std::string& symbol, int kind);
    // The volume series in a panel of its own, in the volume colours.
    void AddVolumeSeries(const std::string& series);
    void LoadBars(const std::vector<DBAR>& bars, const std::string& symbol);
    bool PrepareOverlayBase(const std::string& symbol, int& panel, double& firstTime);

    // ---- live ----
    void OnLiveTrade(const std::string& symbol, int32_t time, float price, int32_t size);
    void UpdateLastBar(const std::string& symbol, double barTime, float price, int32_t size);
    void AppendLiveBar(const std::string& symbol, int64_t barTime, double value, float price, int32_t size);

    // ---- tick chart ----
    bool RequestTicks();
    void ShowTicks(const std::vector<DTICK>& ticks, const std::string& symbol);
    bool FillTicksFromSymbolData(CMsgSymbolData& snapshot);
    void SetupTickSeries(const std::string& symbol);

    // ---- periodicity, bar styles, view ----
    void InitControls();
    int GetSelectedKind() const;
    void SetInterval(int position);
    void OnIntervalChange();
    void OnIntervalCommand(UINT command);
    void OnBarStyleCommand(UINT command);
    void OnBarStyleChange();
    void OnMarketTime(UINT command);
    void OnShowSettingsBar();
    void LockIndicatorItems();
    void UnlockIndicatorItems();

    // ---- keys and navigation ----
    void OnZoomOut();
    void OnZoomIn();
    void OnShowLatest();
    void OnZoom();
    void OnResetZoom();
    void OnRefresh();
    void OnRefreshButton();
    void OnDisplayInfo();
    void OnPinChart();
    void OnStatusButton();
    void OnSymbolEditFocus();
    void OnDeleteSeries();

    // ---- control events ----
    void OnVisibleRangeChanged() override;
    void OnItemClick(int kind, const std::string& name, int x, int y) override;
    void OnScrollChanged() override;
    void OnIndicatorName(const std::string& name, int number) override;
    void OnControlMessage(const std::string& text, int a, int b) override;
    void OnPriceViewMoved(int x, int y) override;
    void OnInfoPanelMoved(int x, int y) override;
    void SyncScrollBar();
    void LoadOlderHistory();
    bool CanLoadOlderHistory() const;

    // ---- indicators (CChartIndicators.cpp) ----
    void OnSelChangeIndicator();
    void OnIndicatorMenuItem(UINT command);
    void OnIndicatorReported(int kind, const std::string& name) override { RecordIndicator(kind, name); }
    void OnIndicatorRemoved(int kind, const std::string& name) override { RefreshIndicatorCheck(kind, name); }
    void RecordIndicator(int kind, const std::string& name);
    void RefreshIndicatorCheck(int kind, const std::string& name);
    void RemoveIndicator(const std::string& name);
    void RemoveIndicatorsOfKind(int kind);
    void RemoveAllIndicators();
    void OnRemoveMenuItem(const std::string& text);
    // The "Remove" submenu's entries: "RemoveAll", the overlaid symbols, "<display name>{<count>}".
    std::vector<std::string> RemoveMenuTexts() const;
    void RebuildIndicators();
    std::string GetIndicatorsText();
    void LoadIndicatorsText(const std::string& text);
    static int IndicatorKindFromName(const std::string& name);
    static std::string IndicatorDisplayName(int kind);
    static std::string IndicatorKey(int kind);

    // ---- overlays (CChartOverlay.cpp) ----
    // Aligns a symbol's held bars onto the base chart and loads its line (and, as base, its volume).
    void AddOverlaySymbol(const std::vector<DBAR>& bars, const std::string& symbol);
    void OnOverlay();
    void TogglePlainOverlay();
    std::string GetOverlayText();
    void ApplyOverlayText(const std::string& text);
    std::string GetIndexNamesText();
    std::string GetIndexListText();
    void ApplyIndexListText(const std::string& text);
    std::string GetOverlayStockLabelsText();
    // The overlay symbols dialog, opened by a character typed on an overlay chart.
    void ShowOverlaySymbolsDialog(const std::string& typed);
    std::string GetOverlaySymbolAt(int n) const;
    void ApplyOverlaySymbols(int intervalPosition, const std::vector<std::string>& symbols);
    void OpenColors() { OnColors(); }
    void OnChartSettings();  // 33097
    void OnColors();         // 33094

    // ---- colours (CChartColors.cpp) ----
    std::string GetColorSettingsText();
    void ApplyColorSettingsText(const std::string& text);
    void ResetColorSettings();
    std::string GetColorListText();
    std::string BuildColorListText();
    COLORREF OverlayColor(const std::string& symbol);
    COLORREF MainLineColor() const;
    void OnColorSettingsChanged(const std::string& text);

    // ---- context menu, object menus and chart tools (CChartMenu.cpp) ----
    void OnContextMenu(CWnd* wnd, POINT point) override;
    // Sets the check marks and greyed items of the "Chart" popup and fills its two dynamic submenus.
    void BuildContextMenu(CMenu& popup);
    void FillOverlayIndexMenu(CMenu& submenu);
    void FillRemoveMenu(CMenu& submenu);
    void DispatchMenuCommand(UINT command, const std::string& text);
    void OnItemRightClick(int kind, const std::string& name, int x, int y) override;
    void OnDeleteObject();
    void RemoveSymbolSeries(const std::string& name);
    void OnAddLineStudy(UINT command);
    void OnVolume();
    void OnShowXGrid();
    void OnVolumeUpDownColors();
    void OnOverlayIndex(const std::string& symbol);

    // ---- stored set-up (CChartSettings.cpp) ----
    void ApplyWindowSettings();
    // Applies the profile's default chart and returns its symbol (empty when none or on failure).
    std::string ApplyDefaultSettings();
    void OnSaveAsDefault();
    void OnLoadFromDefault();
    void OnPanelResized(int panel) override;
    static int IntervalListPosition(int kind, int interval);

    static double ValueFromDate(int year, int month, int day, int hour, int minute, int second);
    static double ValueOf(int64_t t);
    static int64_t CTimeFromValue(double value) { return static_cast<int64_t>(value); }

    // ---- read back (tests) ----
    CChartCtrl& Chart() { return chart; }
    CEdit& SymbolBox() { return symbolEdit; }
    CComboBox& IntervalList() { return intervalCombo; }
    CComboBox& BarStyleList() { return barStyleCombo; }
    CChkComboBox& IndicatorList() { return indicatorCombo; }
    CIndMultiHandler& Indicators() { return indicators; }
    bool IsRebuilding() const { return rebuilding; }
    void SetOverlayMode(bool on, const std::string& entry)
    {
        overlayOn.store(on);
        overlayKind = entry;
    }
    std::string StatusText() const { return statusButton.GetWindowText(); }
    COLORREF StatusFace() const { return statusButton.m_crFace; }
    const CMsgChartRequest& Request() const { return request; }
    int LiveReady() const { return liveReady.load(); }
    // The network thread's records wait in one bounded inbox for the interface thread: trades in
    // order, a symbol's snapshot or info replacing its older copy still waiting, the oldest dropped
    // (and counted in the log) when the interface thread is held up, e.g. by a modal dialog.
    static constexpr size_t kLiveInboxLimit = 8192;
    size_t PendingLiveRecords() const;
    uint64_t DroppedLiveRecords() const { return m_inbox.Dropped(); }
    bool IsAwaitingReply() const { return awaitingReply; }
    bool IsExtendingHistory() const { return extendingHistory; }
    bool IsPinned() const { return pinned; }
    int VisibleBars() const { return visibleBars; }
    int FirstVisible() const { return firstVisible; }
    int Kind() const { return kind; }
    int BarStyleCode() const { return barStyleCode; }
    int PendingRedraws() const { return pendingRedraws; }
    int ChartTop() const { return chartTop; }
    int64_t SessionStart() const { return sessionStart; }
    int64_t SessionEnd() const { return sessionEnd; }
    int64_t RangeFrom() const { return rangeFrom; }
    int WaitDepth() const { return waitDepth; }
    bool NewSymbolOnKey() const { return newSymbolOnKey; }
    const std::list<std::string>& OverlaySymbols() const { return overlaySymbols; }
    const std::set<std::string>& IndexSymbolSet() const { return indexSymbols; }
    const std::vector<std::string>& ColorSlots() const { return colorSlots; }
    int BarWidth() const { return barWidth; }
    int LineWidth() const { return lineWidth; }
    COLORREF BackColor() const { return backColor; }
    COLORREF ForeColor() const { return foreColor; }
    bool OverlayOn() const { return overlayOn.load(); }
    const std::string& OverlayKind() const { return overlayKind; }
    CChartOverLaySettings* OverlayDialog() const { return overlayDialog; }
    std::string WindowSymbol() const { return m_strSymbol; }
    void SetVisibleBars(int n) { visibleBars = n; }
    void SetShowRegionalPrints(bool on) { showRegionalPrints.store(on); }
    bool ShowsVolume() const { return showVolume; }
    bool SettingsBarShown() const { return settingsBarShown; }
    bool ShowsRegionalPrints() const { return showRegionalPrints.load(); }
    bool ShowsPriceView() const { return priceView; }
    bool ShowsDisplayInfo() const { return displayInfo; }
    bool ShowsXGrid() const { return showXGrid; }
    bool ShowsVolumeUpDownColors() const { return volumeUpDownColors; }
    bool ShowsDaySeparator() const { return daySeparator; }
    bool ShowsRealTimeLabel() const { return realTimeLabel; }
    bool IsOverlayOn() const { return overlayOn.load(); }
    int MarketTimeMode() const { return marketTimeMode; }
    int VolumePanelTop() const { return volumePanelTop; }
    int VolumePanelBottom() const { return volumePanelBottom; }
    RECT PriceViewPos() const { return priceViewPos; }
    RECT InfoPanelPos() const { return infoPanelPos; }
    void SetExtendingHistory(bool on) { extendingHistory = on; }
    void AppendOverlaySymbol(const std::string& s) { overlaySymbols.push_back(s); }
    CScrollBar& ScrollBarCtrl() { return scrollBar; }
    // Widgets touched off the interface thread (counted by the debug check in the posted handlers).
    static int OffThreadTouches();

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    LRESULT OnTickData(WPARAM, LPARAM trade);
    LRESULT OnSeriesData(WPARAM show, LPARAM reply);
    LRESULT OnChartLogin(WPARAM, LPARAM);
    LRESULT OnStartLoad(WPARAM, LPARAM);
    LRESULT OnSymbolDataPosted(WPARAM, LPARAM data);
    LRESULT OnInfoPosted(WPARAM, LPARAM info);
    LRESULT OnLiveInbox(WPARAM, LPARAM);
    struct LiveEntry {
        int32_t type = 0;
        CMsgTrade trade;
        std::unique_ptr<CMsgSymbolData> snapshot;
        std::unique_ptr<CMsgInfo> info;
    };
    void PushLive(LiveEntry entry);
    void ApplyTrade(CMsgTrade& trade);
    void ApplySnapshot(CMsgSymbolData& snapshot);
    LRESULT OnSetLinkGroup(WPARAM group, LPARAM);
    LRESULT OnQueryDragIcon(WPARAM, LPARAM) { return static_cast<LRESULT>(icon); }
    void OnSymbolDataMessage(const CMsgSymbolData& data);
    void OnInfoMessage(const CMsgInfo& info);
    void OnSpinScroll(UINT code, UINT pos);
    void SetStatus(bool loggedIn);
    // "Chart - " and the symbol, kept as the window's caption too: the linked-trader re-captioning starts
    // from it.
    void SetSymbolCaption(const std::string& symbol);
    int FindCheckedEntry(const std::string& text) const;
    void RemoveIndicatorSeries(const std::string& name, const std::vector<std::string>& companions);
    void BeginWait();
    void EndWait();
    void PublishFilter();
    // Fills a chart settings record from the window (the symbol, the texts, the flags and positions).
    void WriteChartSettings(WINDOW_CHART_SETTINGS& record);
    // The steps shared by the window's own record and the profile's default.
    void ApplyChartSettings(const WINDOW_CHART_SETTINGS& record, bool defaults);
    bool IsNotOverlaySymbol(const std::string& symbol) const;
    std::string SymbolBoxText() const;
    void LoadOverlayBars(const std::string& symbol, bool isBase, int panel);
    void ReloadMainSymbol();
    void LiveTick(const std::string& symbol, int32_t time, float price, int32_t size);
    static void CheckInterfaceThread();

    // What the network thread's filter reads: replaced whole from the interface thread.
    struct FilterState {
        std::string requestSymbol;
        int requestKind = 2;
        bool overlay = false;
        std::vector<std::string> overlaySymbols;
    };
    // Guarded by a plain mutex rather than an atomic shared_ptr: the copy is as cheap uncontended, and
    // race checkers see the hand-over (they do not see inside the library's atomic shared_ptr).
    std::mutex filterLock;
    std::shared_ptr<const FilterState> filter;

    bool positioning = false;
    CButton showLatestButton;
    CSpinButtonCtrl scrollSpin;
    CScrollBar scrollBar;
    CComboBox barStyleCombo;
    CGroupControl settingsBar;
    CChkComboBox indicatorCombo;
    CChartCtrl chart;
    CComboBox intervalCombo;
    CEdit symbolEdit;
    Corvantis::CColorButton statusButton;
    std::string statusText;
    int clickedKind = 0;
    std::string clickedName;
    CCriticalSection lock;
    int maxVisibleRecords = 500;
    int minVisibleRecords = 10;
    int kind = CHART_DAILY;
    int colorSlotCount = 23;
    int chartTop = 32;
    bool settingsBarShown = true;
    bool skipContextMenu = false, objectSelected = false;
    bool displayInfo = true;
    std::atomic<int> liveReady{0};
    CBoundedInbox<LiveEntry> m_inbox{kLiveInboxLimit};
    std::string symbol;
    std::string colorText, overlayKind;
    int visibleBars = 0;
    int shownRecords = 0;
    int volumePanelTop = -1, volumePanelBottom = -1;
    int barStyleCode = 501;
    int64_t rangeFrom = -1, rangeTo = -1;
    int64_t overlayLastTime = 0;
    int64_t sessionStart = 34200, sessionEnd = 57600;
    int marketTimeMode = 0;
    UINT_PTR timerId = 0;
    COLORREF backColor = 0x000000, foreColor = 0xFFFFFF;
    bool newSymbolOnKey = true;
    bool linkCheck = true;
    std::atomic<bool> overlayOn{false};
    bool forceReload = false;
    bool awaitingReply = false;
    bool loggedOtherSymbol = false;   // a reply for another symbol is logged once, not once per reply
    bool showVolume = true;
    bool volumeUpDownColors = false;
    bool showXGrid = false;
    bool extendingHistory = false;
    bool rebuildOverlays = true, loadingOverlays = false;
    bool rebuilding = false;
    bool timerIdle = false;
    std::atomic<bool> showRegionalPrints{false};
    bool priceView = true;
    bool restoreVolumePanel = true;
    bool pinned = false;
    bool daySeparator = true, realTimeLabel = true;
    int lineStudyCount = 0;
    int savedStylePos = 0;
    int barWidth = 5, lineWidth = 1;
    int firstVisible = 0;
    int alignedRecords = 0, lastFollowCount = 0;
    int spinPos = 0;
    int pendingRedraws = 0;
    int64_t barSpan = 0;
    std::vector<DBAR> overlayBars;
    CIndMultiHandler indicators;
    std::map<std::string, int> pendingSymbols;
    std::set<std::string> indexSymbols;
    std::list<std::string> overlaySymbols;
    CMsgChartRequest request;
    CLinkBtn linkButton;
    RECT priceViewPos{0, 0, -1, -1}, infoPanelPos{0, 0, -1, -1};
    std::string listSeparator = ",", itemSeparator = "-";
    std::vector<std::string> colorSlots;
    int waitDepth = 0;  // balanced wait cursor
    int icon = 0;       // the window's icon resource (LoadIcon), also its drag icon
    // The one "Chart Settings" dialog; it frees itself and clears this when its window goes.
    friend class CChartOverLaySettings;
    CChartOverLaySettings* overlayDialog = nullptr;
    bool symbolsDialogOpen = false;  // the modal overlay symbols dialog runs
};
