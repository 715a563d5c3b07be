// CChart: construction, start-up, the network thread's filter, symbol entry and link, status, layout,
// the redraw timer and close.

#include "windows/charts/CChart.h"

#include "windows/charts/CChartOverLaySettings.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "marketdata/ChartCache.h"
#include "platform/core/CClock.h"
#include "platform/core/CSingleLock.h"
#include "platform/ui/DesktopServices.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "session/ISessionLog.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionWindows.h"
#include "session/SessionMessages.h"
#include "windows/common/WindowTypes.h"
#include "windows/charts/model/ChartLiveRules.h"
#include "windows/charts/model/ChartRules.h"
#include "windows/charts/model/IndicatorTable.h"

namespace {
// The bar-style list's id is named apart from the base's style word `kStyleList`: inside a member a
// base class's name is found before this namespace's.
constexpr UINT kSymbolBox = 1000, kIntervalList = 1458, kBarStyleList = 1618, kIndicatorList = 1459,
               kSettingsBar = 1613, kChartCtrl = 1020, kScrollBar = 1527, kSpin = 1778, kShowLatest = 1005,
               kStatus = 1665, kLinkButton = 1709, kZoomOut = 1002, kZoomIn = 1003, kZoom = 1007, kReset = 1011,
               kRefresh = 1682;
constexpr UINT kCmdZoom = 33066, kCmdResetZoom = 33067, kCmdSettings = 33069, kCmdDisplayInfo = 33256,
               kCmdPin = 33307, kCmdDeleteSeries = 32823, kCmdOverlayPercent = 33092, kCmdOverlayPlain = 33107,
               kCmdColors = 33094, kCmdChartSettings = 33097,
               kCmdDeleteObject = 32824;
// Posted to the window itself: the chart login notice, the first load, owned copies of symbol data
// and Info records.
constexpr UINT kChartLogin = WM_APP + 0x297;
constexpr UINT kStartLoad = WM_APP + 0x298;
constexpr UINT kSymbolDataCopy = WM_APP + 0x299;
constexpr UINT kInfoCopy = WM_APP + 0x29A;
// Carries no record itself; it only tells the window that the inbox has something to take.
constexpr UINT kLiveInbox = WM_APP + 0x29B;
constexpr UINT kSetLinkGroup = 6025;
constexpr COLORREF kGreen = 0x0000FF00, kRed = 0x000000FF, kWhite = 0x00FFFFFF;

// Counts window calls made off the interface thread. The count still works in builds where assert
// compiles to nothing.
std::atomic<int> g_offThreadTouches{0};

std::string Trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return {};
    // Cannot fail here, since a character that is not blank was found above.
    const size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

bool SameNoCase(std::string_view a, std::string_view b)
{
    // The lengths are compared first because views need not end in a zero byte; strncasecmp then
    // stays within both. Two empty views count as equal.
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}
}  // namespace

CChart::CChart(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings)
    : CBaseDlg(session, settings, CBaseDlg::kStyleList)
{
    request.kind = CHART_DAILY;
    request.word204 = 0;
    // Must never be null: OnMessage reads through its copy without a check, and records may be
    // tested before the first PublishFilter.
    filter = std::make_shared<const FilterState>();
    ResetColorSettings();
}

CChart::~CChart()
{
    if (overlayDialog)
        overlayDialog->DestroyWindow();  // it frees itself and clears the pointer
}

int CChart::OffThreadTouches() { return g_offThreadTouches.load(); }

// Called at the start of methods that touch controls or the chart, so that a call from the network
// thread shows up at once instead of as a rare display fault.
void CChart::CheckInterfaceThread()
{
    if (!CWnd::IsInterfaceThread()) {
        g_offThreadTouches.fetch_add(1);
        assert(!"chart window touched off the interface thread");
    }
}

const CMessageMap* CChart::GetMessageMap() const
{
    // Built on the first call and then shared by every chart window, so nothing that differs
    // between windows may go into it. The base's entries are copied in first.
    static const CMessageMap map = [this] {
        CMessageMap m(CBaseDlg::GetMessageMap());
        m.On(WM_CHART_TRADE, &CChart::OnTickData)
            .On(WM_CHART_REPLY, &CChart::OnSeriesData)
            .On(kChartLogin, &CChart::OnChartLogin)
            .On(kStartLoad, &CChart::OnStartLoad)
            .On(kSymbolDataCopy, &CChart::OnSymbolDataPosted)
            .On(kInfoCopy, &CChart::OnInfoPosted)
            .On(kLiveInbox, &CChart::OnLiveInbox)
            .On(kSetLinkGroup, &CChart::OnSetLinkGroup)
            .On(WM_QUERYDRAGICON, &CChart::OnQueryDragIcon)
            .OnCommand(kZoomOut, &CChart::OnZoomOut)
            .OnCommand(kZoomIn, &CChart::OnZoomIn)
            .OnCommand(kShowLatest, &CChart::OnShowLatest)
            .OnCommand(kZoom, &CChart::OnZoom)
            .OnCommand(kReset, &CChart::OnResetZoom)
            .OnCommand(kRefresh, &CChart::OnRefreshButton)
            .OnCommand(kStatus, &CChart::OnStatusButton)
            .OnCommand(kCmdZoom, &CChart::OnZoom)
            .OnCommand(kCmdResetZoom, &CChart::OnResetZoom)
            .OnCommand(kCmdSettings, &CChart::OnShowSettingsBar)
            .OnCommand(kCmdDisplayInfo, &CChart::OnDisplayInfo)
            .OnCommand(kCmdPin, &CChart::OnPinChart)
            .OnCommand(kCmdDeleteSeries, &CChart::OnDeleteSeries)
            .OnCommand(kCmdOverlayPercent, &CChart::OnOverlay)
            .OnCommand(kCmdOverlayPlain, &CChart::OnOverlay)
            .OnCommand(kCmdColors, &CChart::OnColors)
            .OnCommand(kCmdChartSettings, &CChart::OnChartSettings)
            .OnCommand(kCmdDeleteObject, &CChart::OnDeleteObject)
            .OnControl(EN_SETFOCUS, kSymbolBox, &CChart::OnSymbolEditFocus)
            .OnControl(CBN_SELCHANGE, kIntervalList, &CChart::OnIntervalChange)
            .OnControl(CBN_SELCHANGE, kBarStyleList, &CChart::OnBarStyleChange)
            .OnControl(CBN_SELCHANGE, kIndicatorList, &CChart::OnSelChangeIndicator);
        // The menu ids come from the same tables as the indicators, intervals and bar styles. Each
        // is registered as a range of one, so ids need not be consecutive and a new table row is
        // routed without a change here.
        for (int p = 0; p < charts::kIndicatorCount; ++p) {
            const UINT c = static_cast<UINT>(charts::IndicatorAt(p).command);
            m.OnCommandRange(c, c, &CChart::OnIndicatorMenuItem);
        }
        for (int p = 0; p < charts::kIntervalCount; ++p) {
            const UINT c = static_cast<UINT>(charts::IntervalCommand(p));
            m.OnCommandRange(c, c, &CChart::OnIntervalCommand);
        }
        for (int p = 0; p < charts::kStyleCount; ++p) {
            const UINT c = static_cast<UINT>(charts::BarStyleAt(p).command);
            m.OnCommandRange(c, c, &CChart::OnBarStyleCommand);
        }
        for (UINT c : {33061u, 33101u, 33099u, 33100u})
            m.OnCommandRange(c, c, &CChart::OnMarketTime);
        return m;
    }();
    return &map;
}

// ---- start-up ----

BOOL CChart::OnInitDialog()
{
    // Order matters below: controls are attached before the stored settings are applied to them,
    // and the load is only posted, at the end.
    CBaseDlg::OnInitDialog();
    m_strSymbol = std::string(FieldText(m_pSettings->symbol));
    symbolEdit.SubclassDlgItem(kSymbolBox, this);
    intervalCombo.SubclassDlgItem(kIntervalList, this);
    barStyleCombo.SubclassDlgItem(kBarStyleList, this);
    indicatorCombo.Attach(kIndicatorList, this);
    settingsBar.SubclassDlgItem(kSettingsBar, this);
    scrollSpin.SubclassDlgItem(kSpin, this);
    scrollBar.SubclassDlgItem(kScrollBar, this);
    showLatestButton.SubclassDlgItem(kShowLatest, this);
    statusButton.SubclassDlgItem(kStatus, this);
    linkButton.SubclassDlgItem(kLinkButton, this);
    chart.ReplaceDialogControl(kChartCtrl, this);
    chart.SetEventSink(this);
    chart.ShowWindow(SW_SHOW);

    InitControls();
    icon = LoadIcon(128);
    SendMessage(WM_SETICON, 1, icon);
    SendMessage(WM_SETICON, 0, icon);
    int count = 0;
    const char* const* index = charts::IndexSymbols(count);
    for (int i = 0; i < count; ++i)
        indexSymbols.insert(index[i]);
    linkButton.SetLinkIndex(m_pSettings->linkId);
    // The indicators kept with the window come back into the registry there; the first load re-creates them.
    ApplyWindowSettings();
    if (HasStoredPlace(m_pSettings->windowRect)) {
        const RECT& r = m_pSettings->windowRect;
        SetWindowPos(nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);
    }
    // Without a chart login only the caption and the symbol box are filled. The load then waits
    // for the login notice, which reaches OnChartLogin.
    const bool loggedIn = SessionMarketData() && SessionMarketData()->IsChartLoggedIn();
    if (!m_strSymbol.empty() && !loggedIn) {
        SetSymbolCaption(m_strSymbol);
        symbolEdit.SetWindowText(m_strSymbol);
    }
    SetStatus(loggedIn);
    if (!loggedIn)
        statusText = "Connecting To Chart Server..........!!!";
    // The first load runs once the window is listed and fed: a reply to a load started here could
    // come before the session tells this window of replies.
    if (!m_strSymbol.empty() && loggedIn)
        PostMessage(kStartLoad);
    // Sets the pace of repaints: OnTimer turns the redraws requested within 500 ms into at most
    // one.
    timerId = SetTimer(1, 500);
    // The size handler is run by hand with the current client area, so the chart is laid out even
    // when no stored place resized the window above.
    RECT client{};
    GetClientRect(&client);
    OnSize(0, client.right, client.bottom);
    return TRUE;
}

LRESULT CChart::OnStartLoad(WPARAM, LPARAM)
{
    if (m_strSymbol.empty())
        return 0;
    // A chart with overlays asks for its data directly, since its symbol list is already restored;
    // a plain chart goes through LinkSymbol, which also fills the caption and the symbol box.
    if (overlayOn.load())
        RequestData(false, std::string());
    else
        LinkSymbol(m_strSymbol);
    return 0;
}

// Sets the button's text and colour. A successful login clears the status text, but a lost one
// leaves it alone, which is why OnInitDialog sets its connecting text after this call.
void CChart::SetStatus(bool loggedIn)
{
    CheckInterfaceThread();
    statusButton.SetWindowText(loggedIn ? "OK" : "NC");
    statusButton.SetColors(loggedIn ? kGreen : kRed, kWhite);
    if (loggedIn)
        statusText.clear();
}

void CChart::SetSymbolCaption(const std::string& symbol)
{
    const std::string caption = "Chart - " + symbol;
    SetCaption(caption);
    SetCaptionText(caption);
}

// Gives the network thread a fresh, constant copy of what it filters on, so that it never reads
// request or overlaySymbols while this thread changes them. Call it after changing the requested
// symbol, its kind or the overlay list; until then records are still tested against the old
// values.
void CChart::PublishFilter()
{
    auto state = std::make_shared<FilterState>();
    state->requestSymbol = std::string(request.Symbol());
    state->requestKind = request.kind;
    state->overlay = overlayOn.load();
    state->overlaySymbols.assign(overlaySymbols.begin(), overlaySymbols.end());
    // Declared outside the locked block on purpose: after the swap it holds the old state, which
    // is released once the lock is free. A reader still using that state keeps it alive through
    // its own pointer.
    std::shared_ptr<const FilterState> published = std::move(state);
    {
        std::lock_guard guard(filterLock);
        filter.swap(published);
    }
}

// ---- network thread ----

bool CChart::AcceptsMessage(int32_t type)
{
    return type == M_SYMBOL_DATA || type == M_INFO || type == M_LEVEL1 || type == M_TRADE || type == M_CHART_NOTICE;
}

// Runs on the network thread and touches no control. A record passes the symbol filter, is copied,
// and goes to the inbox; OnLiveInbox applies it later on the interface thread. The message itself
// is not kept, so the caller may reuse it after the return.
void CChart::OnMessage(const CMessage* message)
{
    if (!message)
        return;
    if (message->type == M_CHART_NOTICE) {
        PostMessage(kChartLogin);
        return;
    }
    const std::string_view sym = message->Symbol();
    if (sym.empty())
        return;
    std::shared_ptr<const FilterState> state;
    {
        // Held just long enough to copy the pointer; the comparisons below work on that constant
        // state without the lock.
        std::lock_guard guard(filterLock);
        state = filter;
    }
    // Request kind 5 follows the single requested symbol even while overlays are on. This test
    // ignores case, whereas the overlay list below is matched exactly.
    if (!state->overlay || state->requestKind == 5) {
        if (!SameNoCase(sym, state->requestSymbol))
            return;
    } else {
        bool listed = false;
        for (const std::string& s : state->overlaySymbols)
            listed = listed || s == sym;
        if (!listed)
            return;
    }
    switch (message->type) {
    case M_SYMBOL_DATA: {
        LiveEntry entry;
        entry.type = M_SYMBOL_DATA;
        entry.snapshot = std::make_unique<CMsgSymbolData>();
        entry.snapshot->CopyFrom(*static_cast<const CMsgSymbolData*>(message));
        PushLive(std::move(entry));
        return;
    }
    case M_INFO: {
        // A record shorter than the structure is dropped before the cast, as the copy would read
        // past its end.
        if (message->size < static_cast<int32_t>(sizeof(CMsgInfo)))
            return;
        LiveEntry entry;
        entry.type = M_INFO;
        entry.info = std::make_unique<CMsgInfo>(*static_cast<const CMsgInfo*>(message));
        PushLive(std::move(entry));
        return;
    }
    case M_TRADE: {
        // Trades are dropped, not queued, until liveReady is set. The regional print option is
        // atomic because the choice is made on this thread.
        if (liveReady.load() == 0 || message->size < static_cast<int32_t>(sizeof(CMsgTrade)))
            return;
        const auto* trade = static_cast<const CMsgTrade*>(message);
        const std::string_view exchange = FieldText(trade->marketCenter);
        if (!charts::IsChartedTrade(exchange, trade->market, showRegionalPrints.load()))
            return;
        // A copy: the record others read stays as it came; the copy is rounded on arrival.
        LiveEntry entry;
        entry.type = M_TRADE;
        entry.trade = *trade;
        PushLive(std::move(entry));
        return;
    }
    default:
        return;  // 104 is accepted and changes nothing
    }
}

// ---- posted copies, interface thread ----

LRESULT CChart::OnChartLogin(WPARAM, LPARAM)
{
    // Asks the session for the login state again instead of assuming success, since the notice can
    // be handled some time after it was posted.
    SetStatus(SessionMarketData() && SessionMarketData()->IsChartLoggedIn());
    if (overlayOn.load()) {
        RequestData(false, std::string());
        return 0;
    }
    // The first list entry is the chart's main symbol, with or without overlays. Only that entry
    // is replaced; OnSymbolDataMessage relies on it to recognise the main symbol's records.
    if (overlaySymbols.empty())
        overlaySymbols.push_back(m_strSymbol);
    else
        overlaySymbols.front() = m_strSymbol;
    PublishFilter();
    Reload(std::string());
    return 0;
}

LRESULT CChart::OnSymbolDataPosted(WPARAM, LPARAM data)
{
    CheckInterfaceThread();
    if (auto* snapshot = reinterpret_cast<CMsgSymbolData*>(data))
        ApplySnapshot(*snapshot);
    return 0;
}

void CChart::ApplySnapshot(CMsgSymbolData& snapshot)
{
    // A copy queued before the chart switched symbols can still be waiting: only the requested
    // symbol's snapshot fills the tick chart, or the real one would find the wait over.
    if (request.kind == CHART_TICKS && awaitingReply && SameNoCase(snapshot.Symbol(), request.Symbol())) {
        // Cleared before the fill, so only the first matching snapshot builds the tick chart.
        // Later ones just refresh the day figures below.
        awaitingReply = false;
        FillTicksFromSymbolData(snapshot);
    }
    OnSymbolDataMessage(snapshot);
}

// ---- the network thread's inbox ----

void CChart::PushLive(LiveEntry entry)
{
    // Trades are queued one by one because each changes the chart, while a snapshot or info record
    // takes the place of a waiting one of the same type and symbol. If the wake-up cannot be
    // posted, the inbox is told, since no message is then on its way.
    bool wake = false;
    if (entry.type == M_TRADE) {
        wake = m_inbox.Push(std::move(entry));
    } else {
        // The newest copy of a symbol's snapshot or info says all the older one said.
        auto symbolOf = [](const LiveEntry& e) {
            return e.snapshot ? e.snapshot->Symbol() : e.info ? e.info->Symbol() : std::string_view();
        };
        // Type and symbol are copied out before the entry is moved, because the comparison runs
        // after the inbox has taken it over.
        const int32_t type = entry.type;
        const std::string symbol(symbolOf(entry));
        wake = m_inbox.PushReplacing(std::move(entry), [&](const LiveEntry& waiting) {
            return waiting.type == type && symbolOf(waiting) == symbol;
        });
    }
    // One message wakes the window for everything that waits.
    if (wake && !PostMessage(kLiveInbox))
        m_inbox.WakeLost();
}

size_t CChart::PendingLiveRecords() const
{
    return m_inbox.Size();
}

LRESULT CChart::OnLiveInbox(WPARAM, LPARAM)
{
    CheckInterfaceThread();
    // Takes everything that waits in one go, as one wake-up may stand for many records. Each entry
    // carries a trade by value or owns a snapshot or an info record, which is freed with the taken
    // list.
    for (LiveEntry& e : m_inbox.TakeAll()) {
        if (e.type == M_TRADE)
            ApplyTrade(e.trade);
        else if (e.snapshot)
            ApplySnapshot(*e.snapshot);
        else if (e.info)
            OnInfoMessage(*e.info);
    }
    // An empty line means there is nothing to report, so the log is written only after records
    // were really dropped.
    const std::string dropped =
        m_inbox.TakeDropLine("Chart " + m_strSymbol, "live records dropped while the window was busy");
    if (!dropped.empty() && SessionLog())
        SessionLog()->WriteLog(dropped);
    return 0;
}

LRESULT CChart::OnInfoPosted(WPARAM, LPARAM info)
{
    if (info)
        OnInfoMessage(*reinterpret_cast<const CMsgInfo*>(info));
    return 0;
}

void CChart::OnSymbolDataMessage(const CMsgSymbolData& data)
{
    CheckInterfaceThread();
    // Only the main symbol sets the day figures; snapshots of the other overlay symbols stop here.
    if (overlaySymbols.empty() || !SameNoCase(overlaySymbols.front(), data.Symbol()))
        return;
    chart.SetDayFigures(data.info.price1, data.info.price2, data.info.high, data.info.low, data.level1.bidPrice);
}

void CChart::OnInfoMessage(const CMsgInfo& info)
{
    CheckInterfaceThread();
    CSingleLock guard(lock);
    if (!SameNoCase(info.Symbol(), m_strSymbol))
        return;
    // A zero field counts as not supplied and is skipped. Each other field gets its own call with
    // zeros in the remaining places, so a record with only a high of 12.5 makes the single call
    // (0, 0, 12.5, 0, 0).
    if (info.high != 0)
        chart.SetDayFigures(0, 0, info.high, 0, 0);
    if (info.low != 0)
        chart.SetDayFigures(0, 0, 0, info.low, 0);
    if (info.price1 != 0)
        chart.SetDayFigures(info.price1, 0, 0, 0, 0);
    if (info.price2 != 0)
        chart.SetDayFigures(0, info.price2, 0, 0, 0);
}

LRESULT CChart::OnSetLinkGroup(WPARAM group, LPARAM)
{
    m_pSettings->linkId = static_cast<int32_t>(group);
    return 0;
}

// ---- symbol entry and link ----

std::string CChart::SymbolBoxText() const { return Trim(symbolEdit.GetWindowText()); }

// Takes the symbol the user typed. With overlays on, linkCheck stays set, so retyping the main
// symbol changes nothing; without them SetChartSymbol forces the load.
void CChart::OnOK()
{
    const std::string text = SymbolBoxText();
    if (overlayOn.load()) {
        linkCheck = true;
        LinkSymbol(text);
    } else {
        SetChartSymbol(text);
    }
    newSymbolOnKey = true;
}

void CChart::SetChartSymbol(const std::string& text)
{
    // LinkSymbol skips a symbol that the box already shows, and a typed symbol is always in the
    // box. Dropping the check for this one call lets it load, and lets the same symbol be entered
    // again to reload it. Afterwards the check is set again, whatever it was before.
    linkCheck = false;
    LinkSymbol(text);
    linkCheck = true;
}

void CChart::LinkSymbol(const std::string& text)
{
    // Stored before the empty test, so an empty text also clears the chart's symbol, and
    // OnStartLoad then has nothing to load.
    m_strSymbol = text;
    if (m_strSymbol.empty()) {
        // Nothing to load: the symbol box is where the user types one.
        symbolEdit.SetFocus();
        return;
    }
    SetSymbolCaption(m_strSymbol);
    // Stops a linked symbol from reloading a chart that shows it already. The caption is set by
    // then, so it follows the new spelling even when the load is skipped.
    if (linkCheck && !overlayOn.load() && SameNoCase(SymbolBoxText(), m_strSymbol))
        return;
    symbolEdit.SetWindowText(m_strSymbol);
    ApplySymbol();
}

void CChart::ApplySymbol()
{
    if (overlayOn.load()) {
        if (linkCheck) {
            // With A and B in the list, linking a does nothing, while linking C gives C and B:
            // only the main series changes, and the overlays are requested again along with it.
            if (!overlaySymbols.empty() && SameNoCase(overlaySymbols.front(), m_strSymbol))
                return;
            if (overlaySymbols.empty())
                overlaySymbols.push_back(m_strSymbol);
            else
                overlaySymbols.front() = m_strSymbol;
            PublishFilter();
            RequestData(false, std::string());
        } else {
            // An unchecked call with overlays on reloads without touching the symbol list.
            Reload(std::string());
        }
        return;
    }
    if (overlaySymbols.empty())
        overlaySymbols.push_back(m_strSymbol);
    else
        overlaySymbols.front() = m_strSymbol;
    PublishFilter();
    Reload(std::string());
}

void CChart::OnSymbolEditFocus()
{
    m_bActive = TRUE;
    const std::string text = symbolEdit.GetWindowText();
    // Tells the session only when the symbol differs, so that moving the focus back and forth does
    // not announce the same symbol again.
    if (SessionWindows() && text != SessionWindows()->GetCurrentSymbol())
        SessionWindows()->SetCurrentSymbol(text);
}

void CChart::OnStatusButton()
{
    if (SessionMarketData() && SessionMarketData()->IsChartLoggedIn()) {
        MessageBox(statusText.empty() ? std::string("Connected.") : statusText, m_strCaption);
        return;
    }
    // The login may have gone since the button was last painted, so it is corrected before the
    // message box opens.
    SetStatus(false);
    MessageBox("Disconnected", m_strCaption);
}

void CChart::OnControlMessage(const std::string& text, int, int) { MessageBox(text, m_strCaption); }

// Only the position is kept; -1 fills the places of the right and bottom edges.
void CChart::OnPriceViewMoved(int x, int y) { priceViewPos = RECT{x, y, -1, -1}; }

void CChart::OnInfoPanelMoved(int x, int y) { infoPanelPos = RECT{x, y, -1, -1}; }

// ---- timer, layout, close ----

void CChart::OnTimer(UINT_PTR id)
{
    // Thirty redraws requested between two ticks cost one Update. While the user is scrolled back
    // from the newest bar the requests are dropped without a repaint, so that the view does not
    // move for data that is out of sight.
    if (pendingRedraws > 0) {
        if (chart.GetLastVisible() == chart.GetRecordCount())
            chart.Update();
        pendingRedraws = 0;
        timerIdle = false;
    } else {
        timerIdle = true;
    }
    CBaseDlg::OnTimer(id);
}

void CChart::OnSize(UINT type, int cx, int cy)
{
    CBaseDlg::OnSize(type, cx, cy);
    // A size message can arrive before OnInitDialog has attached the controls, hence the tests on
    // both windows.
    if (chart.IsWindow()) {
        chart.MoveWindow(0, chartTop, cx, cy - chartTop);
        chart.ShowWindow(SW_SHOW);
    }
    if (scrollBar.IsWindow())
        scrollBar.MoveWindow(0, cy, cx, 0);
}

void CChart::OnClose()
{
    // The window does not destroy itself here; it asks the session, by a posted request, to delete
    // it after this handler has returned.
    if (SessionWindows())
        SessionWindows()->PostDeleteDialog(this);
}

void CChart::OnDestroy()
{
    if (timerId)
        KillTimer(timerId);
    timerId = 0;
    // The place and the chart settings are read while the window and its symbol lists still exist;
    // both must come before the clearing below.
    GetWindowRect(&m_pSettings->windowRect);
    WriteChartSettings(m_pSettings->chart);
    // OnInitDialog reads the symbol from the window settings, not from the chart part, so it is
    // copied across for the next opening.
    SetField(m_pSettings->symbol, m_pSettings->chart.symbol);
    pendingSymbols.clear();
    overlaySymbols.clear();
    // Ends any waits still open, so that closing during a load does not leave the wait cursor
    // behind.
    while (waitDepth > 0)
        EndWait();
    CBaseDlg::OnDestroy();
}

// ---- wait cursor: balanced begin and end ----

void CChart::BeginWait()
{
    // Waits nest by count: after two begins the first end keeps the wait cursor and the second
    // restores the arrow.
    if (waitDepth++ == 0)
        SetCursor(IDC_WAIT);
}

void CChart::EndWait()
{
    // A surplus end is ignored. A negative depth would keep the next begin from showing the wait
    // cursor.
    if (waitDepth == 0)
        return;
    if (--waitDepth == 0)
        SetCursor(IDC_ARROW);
}

// ---- time values ----

double CChart::ValueFromDate(int year, int month, int day, int hour, int minute, int second)
{
    return static_cast<double>(CClock::FromLocal(year, month, day, hour, minute, second));
}

double CChart::ValueOf(int64_t t)
{
    // Splits the time into local calendar fields and rebuilds it through ValueFromDate, so values
    // from stored times and values from dates come out of the same conversion and can be compared.
    const LOCAL_TIME l = CClock::ToLocal(t * 1000);
    return ValueFromDate(l.year, l.month, l.day, l.hour, l.minute, l.second);
}
