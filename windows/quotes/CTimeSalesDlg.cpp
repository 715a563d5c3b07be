/*
 * Shows one symbol's trades and quotes, newest on top, from history (replies or the chart cache)
 * and from live records. Network threads only filter a message and pass it on: live records
 * through m_inbox, history as a posted copy of its bytes. The interface thread makes the rows;
 * live ones wait in m_pending until a timer merges them into m_shown, from which the list gets its
 * rows. A request is built in m_request and is either answered by the cache or left for a timer to
 * send. m_lock guards m_windowSymbol, which both sides read.
 */
#include "windows/quotes/CTimeSalesDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "controls/CColumnsPicker.h"
#include "marketdata/ChartCache.h"
#include "marketdata/ChartRequestCounter.h"
#include "platform/core/CClock.h"
#include "platform/ui/CFontDialog.h"
#include "platform/ui/CMenu.h"
#include "protocol/ChartRecords.h"
#include "protocol/DataRecords.h"
#include "protocol/MessagePtr.h"
#include "protocol/MessageTypes.h"
#include "protocol/NameTables.h"
#include "session/ISessionLog.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionOrders.h"
#include "session/ISessionSettings.h"
#include "session/ISessionWindows.h"
#include "session/SessionTime.h"
#include "settings/ColorScheme.h"
#include "settings/MarketMakerListsLock.h"
#include "settings/ProfileSettings.h"
#include "windows/level2/CMMSelectDlg.h"
#include "windows/quotes/CTimeSalesClrSetting.h"
#include "windows/quotes/model/TimeSalesRules.h"

namespace {
constexpr UINT kSymbolBox = 1000, kDate = 1784, kTime = 1782, kGo = 1627, kShowCurrent = 1628, kStatus = 1665,
               kLinkButton = 1709, kList = 1619;
constexpr UINT kCmdColors = 32987, kCmdFont = 33088, kCmdColumns = 32985, kCmdGrid = 33398, kCmdRegional = 33268,
               kCmdTrades = 33399, kCmdQuotes = 33401, kCmdHide = 33397;
// Messages the window posts to itself, so that work begun on a network thread is finished on the
// interface thread.
constexpr UINT kChartLogin = WM_APP + 0x319;
constexpr UINT kEndNotice = WM_APP + 0x31A;
// A COLORREF is 0x00BBGGRR, so red is the lowest byte.
constexpr COLORREF kGreen = 0x0000FF00, kRed = 0x000000FF;

// Cuts spaces and tabs at both ends; text made of these alone gives an empty string.
std::string Trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos)
        return {};
    const size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

// Takes seconds, while ToLocal wants milliseconds. Local calendar dates are compared, so 23:59 and
// 00:01 two minutes later are different days.
bool SameDay(int64_t a, int64_t b)
{
    const LOCAL_TIME x = CClock::ToLocal(a * 1000), y = CClock::ToLocal(b * 1000);
    return x.year == y.year && x.month == y.month && x.day == y.day;
}

}  // namespace

CTimeSalesDlg::CTimeSalesDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings)
    : CBaseDlg(session, settings, kStyleList)
{
    // Gives the list its scheme colours first; OnInitDialog later lays a stored colour text over
    // them.
    ResetColors();
}

CTimeSalesDlg::~CTimeSalesDlg()
{
    // The hide dialog was opened with this window as its owner and calls back into it, so it is
    // closed before the window object goes.
    if (m_pHideDlg)
        m_pHideDlg->Close();
}

const CMessageMap* CTimeSalesDlg::GetMessageMap() const
{
    static const CMessageMap map = CMessageMap(CBaseDlg::GetMessageMap())
                                       .On(WM_TOS_LIVE_ROW, &CTimeSalesDlg::OnLiveRow)
                                       .On(WM_TOS_HISTORY, &CTimeSalesDlg::OnHistoryReply)
                                       .On(WM_TOS_GET_ROW, &CTimeSalesDlg::OnGetRow)
                                       .On(WM_TOS_SET_LINK, &CTimeSalesDlg::OnSetLinkColor)
                                       .On(kChartLogin, &CTimeSalesDlg::OnChartLogin)
                                       .On(kEndNotice, &CTimeSalesDlg::OnEndNotice)
                                       .OnCommand(kGo, &CTimeSalesDlg::OnGo)
                                       .OnCommand(kShowCurrent, &CTimeSalesDlg::OnShowCurrent)
                                       .OnCommand(kCmdColors, &CTimeSalesDlg::OnChangeColors)
                                       .OnCommand(kCmdFont, &CTimeSalesDlg::OnChangeFont)
                                       .OnCommand(kCmdColumns, &CTimeSalesDlg::OnSelectColumns)
                                       .OnCommand(kCmdGrid, &CTimeSalesDlg::OnGridLines)
                                       .OnCommand(kCmdRegional, &CTimeSalesDlg::OnRegional)
                                       .OnCommand(kCmdTrades, &CTimeSalesDlg::OnShowTrades)
                                       .OnCommand(kCmdQuotes, &CTimeSalesDlg::OnShowQuotes)
                                       .OnCommand(kCmdHide, &CTimeSalesDlg::OnHideExchanges);
    return &map;
}

// The copy is made under the lock, so the caller can use the text after the lock is released.
std::string CTimeSalesDlg::GetWindowSymbol() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_windowSymbol;
}

BOOL CTimeSalesDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_windowSymbol = std::string(FieldText(m_pSettings->symbol));
    }
    m_symbolBox.SubclassDlgItem(kSymbolBox, this);
    m_timeBox.SubclassDlgItem(kTime, this);
    m_date.SubclassDlgItem(kDate, this);
    m_status.SubclassDlgItem(kStatus, this);
    m_link.SubclassDlgItem(kLinkButton, this);
    m_list.SubclassDlgItem(kList, this);

    const LOCAL_TIME now = CClock::ToLocal(CClock::NowMs());
    SYSTEMTIME day;
    day.wYear = static_cast<WORD>(now.year);
    day.wMonth = static_cast<WORD>(now.month);
    day.wDay = static_cast<WORD>(now.day);
    m_date.SetTime(&day);

    // Font: the shared one, else the window's own, else Arial 8.
    PROFILE_SETTINGS* profile = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    // A negative height is a LOGFONT's character height. A zeroed record has height 0, so it does
    // not count and the next choice is tried.
    auto usable = [](const LOGFONT& f) { return f.lfWeight >= 0 && f.lfHeight < 0; };
    if (profile && usable(profile->layout.timeSalesFont)) {
        m_fontDesc = profile->layout.timeSalesFont;
    } else if (usable(m_pSettings->font)) {
        m_fontDesc = m_pSettings->font;
    } else {
        m_fontDesc = LOGFONT{};
        m_fontDesc.lfHeight = -11;
        m_fontDesc.lfWeight = 400;
        m_fontDesc.lfCharSet = 0;
        m_fontDesc.lfOutPrecision = 3;    // OUT_STROKE_PRECIS
        m_fontDesc.lfClipPrecision = 2;   // CLIP_STROKE_PRECIS
        m_fontDesc.lfQuality = 1;
        m_fontDesc.lfPitchAndFamily = VARIABLE_PITCH | 0x20;   // FF_SWISS
        m_fontDesc.SetFaceName("Arial");
    }
    m_list.SetListFont(&m_fontDesc);

    if (HasStoredPlace(m_pSettings->windowRect)) {
        const RECT& r = m_pSettings->windowRect;
        SetWindowPos(nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);
    }
    m_regional = m_pSettings->showAmex != 0;
    m_showTrades = m_pSettings->showPrints != 0;
    m_showQuotes = m_pSettings->showInsideBidAsk != 0;

    std::string colours, columns;
    SplitTosSettingsText(profile ? profile->layout.timeSalesColor : std::string(), colours, columns);
    if (!colours.empty())
        m_list.ApplyColorString(colours);
    if (columns.empty() || !ApplyColumnString(columns))
        for (const TosColumn& c : DefaultTosColumns())
            m_list.InsertColumn(m_list.GetColumnCount(), c.heading, LVCFMT_CENTER, c.width);

    m_gridLines = m_pSettings->showLevel2Headers != 0;
    ApplyGridLines();
    m_list.SetTextBkColor(0x00FFFFFF);
    m_list.SetTextColor(0x00000000);

    const bool chart = SessionMarketData() && SessionMarketData()->IsChartLoggedIn();
    SetStatus(chart ? "OK" : "NC", chart);
    m_link.SetLinkIndex(m_pSettings->linkId);

    const std::string symbol = GetWindowSymbol();
    // Without a chart connection nothing is asked for yet; the chart notice does it later through
    // OnChartLogin.
    if (!symbol.empty() && chart)
        LinkSymbol(symbol);
    SetTimer(1, 500);
    SetTimer(2, 1500);
    SetTimer(3, 3000);
    return TRUE;
}

void CTimeSalesDlg::ApplyGridLines()
{
    // The two styles differ in the lowest bit alone, LVS_EX_GRIDLINES.
    m_list.SetExtendedStyle(m_gridLines ? 0x131 : 0x130);
    m_list.Invalidate();
}

void CTimeSalesDlg::SetStatus(const std::string& text, bool good)
{
    m_statusBack = good ? kGreen : kRed;
    m_status.SetBkColor(m_statusBack);
    m_status.SetTextColor(0x00000000);
    m_status.SetWindowText(text);
}

// ---- network thread ----

bool CTimeSalesDlg::AcceptsMessage(int32_t type)
{
    // OnMessage has a branch for each of these types; a type added here needs one there.
    return type == M_LEVEL1 || type == M_TRADE || type == M_CHART_NOTICE || type == M_TIME_SALES_HISTORY ||
           type == M_CHART_DATA_LAST;
}

// Runs on a network thread, so it must leave the rows and controls alone: it reads the symbol
// under the lock, then posts a message or pushes to m_inbox.
void CTimeSalesDlg::OnMessage(const CMessage* message)
{
    if (!message)
        return;
    // Handled before the symbol test, so a window that has no symbol yet still updates its status.
    if (message->type == M_CHART_NOTICE) {
        PostMessage(kChartLogin);
        return;
    }
    const std::string_view symbol = message->Symbol();
    bool mine = false;
    {
        // Equal lengths are required first: comparing just the two characters of an incoming "AB"
        // would also accept it for a window on "ABC". An empty window symbol matches nothing.
        std::lock_guard<std::mutex> lock(m_lock);
        mine = !m_windowSymbol.empty() && m_windowSymbol.size() == symbol.size() &&
               strncasecmp(m_windowSymbol.data(), symbol.data(), symbol.size()) == 0;
    }
    if (!mine) {
        if (message->type == M_TIME_SALES_HISTORY && SessionMarketData()) {
            // Kept by the cache for a later request; nothing is shown.
            if (std::shared_ptr<ChartCache> cache = SessionMarketData()->GetChartCache()) {
                CLabelList discard;
                cache->LoadTimeSalesReply(message, discard, m_regional, m_showTrades, m_showQuotes);
            }
        }
        return;
    }
    switch (message->type) {
    case M_TIME_SALES_HISTORY: {
        if (message->size < kChartReplyHeadSize)
            return;
        const char* bytes = reinterpret_cast<const char*>(message);
        // The bytes are copied whole, so the interface thread works on its own data after this
        // call has returned.
        PostMessage(WM_TOS_HISTORY, 0, std::make_unique<std::vector<char>>(bytes, bytes + message->size));
        return;
    }
    case M_LEVEL1:
        // Quotes pass even while they are hidden, because OnLiveRow still gives them to m_maker.
        // Hidden trades are dropped before the queue.
        if (m_live)
            PushLive(M_LEVEL1, message);
        return;
    case M_TRADE: {
        if (!m_live || !m_showTrades || !IsPrimaryFeed(message->market))
            return;
        // A copy from a frame that may be shorter than the record.
        CMsgTrade trade;
        // A negative size counts as 0 and a longer frame is cut to the record. After a short frame
        // the remaining fields keep the values of a new CMsgTrade.
        std::memcpy(static_cast<void*>(&trade), message,
                    std::min(sizeof(trade), static_cast<size_t>(std::max<int32_t>(message->size, 0))));
        // With m_regional on, the settings' hidden list decides; without settings each print then
        // passes. With it off, the listed-exchange rule decides instead.
        bool passes = true;
        PROFILE_SETTINGS* profile = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
        if (m_regional && profile) {
            // The hidden list is shared settings data. A shared lock keeps writers out during the
            // test but lets other readers in.
            std::shared_lock guard(MarketMakerListsLock());
            passes = PassesTosExchange(FieldText(trade.marketCenter), true, profile->layout.hiddenTosMMs, symbol);
        } else if (!m_regional)
            passes = PassesTosListedExchange(FieldText(trade.marketCenter), symbol);
        if (passes)
            PushLive(M_TRADE, message);
        return;
    }
    case M_CHART_DATA_LAST:
        PostMessage(kEndNotice);
        return;
    default:
        return;
    }
}

// ---- interface thread ----

LRESULT CTimeSalesDlg::OnChartLogin(WPARAM, LPARAM)
{
    // The posted notice carries no state, so the connection is asked for here and the status shows
    // how it stands now.
    const bool chart = SessionMarketData() && SessionMarketData()->IsChartLoggedIn();
    SetStatus(chart ? "OK" : "NC", chart);
    const std::string symbol = GetWindowSymbol();
    if (chart && !symbol.empty() && strcasecmp(m_symbolBox.GetWindowText().c_str(), symbol.c_str()) == 0) {
        // The chart connection came back while the window showed its symbol: the rows held miss the time it
        // was down, so the day is asked again. The live feed is not: the session subscribes it again itself.
        m_continuation = 0;
        m_replyStatus = 0;
        m_requestSymbol = BoxSymbol();
        if (ComputeTimeRange()) {
            SetStatus("Receiving..", true);
            SendHistoryRequest();
        }
        return 0;
    }
    // A window opened without a connection has its symbol in m_windowSymbol but not yet in the
    // box; LinkSymbol puts it there and makes the first request.
    LinkSymbol(symbol);
    return 0;
}

LRESULT CTimeSalesDlg::OnEndNotice(WPARAM, LPARAM)
{
    SetStatus("OK", true);
    // Lets timer 2 send the next request without waiting for timer 3.
    m_outstanding = false;
    return 0;
}

void CTimeSalesDlg::PushLive(int32_t type, const CMessage* message)
{
    // Both message types must fit the fixed buffer, from which OnLiveRow copies a full typed
    // record.
    static_assert(sizeof(CMsgLevel1) <= sizeof(LiveRecord::bytes) && sizeof(CMsgTrade) <= sizeof(LiveRecord::bytes));
    LiveRecord record;
    record.type = type;
    // Stamped on arrival, so the time a record waits in the inbox does not change its stamp.
    record.stamp = static_cast<int32_t>(SessionNow());
    // Zeroed first, so a frame shorter than its record leaves zeros behind its data, not stale
    // bytes.
    std::memset(record.bytes, 0, sizeof(record.bytes));
    std::memcpy(record.bytes, message, std::min(sizeof(record.bytes), static_cast<size_t>(std::max<int32_t>(message->size, 0))));
    // One message wakes the window for every record that waits.
    if (m_inbox.Push(record) && !PostMessage(WM_TOS_LIVE_ROW))
        m_inbox.WakeLost();
}

LRESULT CTimeSalesDlg::OnLiveRow(WPARAM, LPARAM)
{
    const std::deque<LiveRecord> records = m_inbox.TakeAll();
    for (const LiveRecord& r : records) {
        // In history mode the records just taken are thrown away, which keeps live rows out of a
        // past day.
        if (m_historyMode)
            break;
        if (r.type == M_TRADE) {
            CMsgTrade trade;
            std::memcpy(static_cast<void*>(&trade), r.bytes, sizeof(trade));
            m_pending.push_back(m_maker.MakeTradeRow(trade, r.stamp));
        } else {
            CMsgLevel1 quote;
            std::memcpy(static_cast<void*>(&quote), r.bytes, sizeof(quote));
            // The row is made before m_showQuotes is tested, so m_maker gets each quote that
            // reaches this point, shown or not.
            CLabelItem row = m_maker.MakeQuoteRow(quote, r.stamp);
            if (m_showQuotes)
                m_pending.push_back(std::move(row));
        }
        // Scrolled down under a fast feed: the oldest waiting rows go first.
        if (m_pending.size() > kPendingLimit) {
            m_pending.pop_front();
            m_liveDropped.fetch_add(1);
        }
    }
    const uint64_t dropped = DroppedLiveCount();
    // The line gives the drops since the last one: with 50 logged and a total of 80 it says 30.
    // Without a session log the count is not moved on, so the drops are reported once there is
    // one.
    if (dropped != m_liveDroppedLogged && SessionLog()) {
        char line[160];
        std::snprintf(line, sizeof(line), "Time and sales %s: %llu live records dropped, the window fell behind",
                      GetWindowSymbol().c_str(), static_cast<unsigned long long>(dropped - m_liveDroppedLogged));
        SessionLog()->WriteLog(line);
        m_liveDroppedLogged = dropped;
    }
    return 0;
}

// Puts the waiting rows on top, but only while the list stands within its first page. A user who
// has scrolled down keeps the view, and new rows wait in m_pending, up to its limit, until the
// list is back near the top.
void CTimeSalesDlg::MergePending()
{
    // The top row is always within the first page, also while the view has no height yet.
    if (m_historyMode || m_pending.empty() || m_list.GetTopIndex() >= std::max(1, m_list.GetCountPerPage()))
        return;
    // The waiting rows run from oldest to newest, so pushing each to the front leaves the newest
    // on top: A and B ahead of C become B, A, C.
    for (CLabelItem& row : m_pending)
        m_shown.push_front(std::move(row));
    m_pending.clear();
    KeepLineLimit();
    // The flags hold back the full repaint and the scrolling that a new count would otherwise
    // cause twice a second.
    m_list.SetItemCountEx(static_cast<int>(m_shown.size()), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    m_list.Update(m_list.GetTopIndex());
}

// Called after each step that adds to m_shown and before the list is told the new count, so the
// count matches the rows left.
void CTimeSalesDlg::KeepLineLimit()
{
    if (m_shown.size() <= kTimeSalesLineLimit)
        return;
    // Newest on top: the oldest rows are at the end.
    m_shown.resize(kTimeSalesLineLimit);
    if (m_lineLimitLogged || !SessionLog())
        return;
    // Set only when a line is about to be written, so the log gets it once per window, however
    // often rows are cut.
    m_lineLimitLogged = true;
    SessionLog()->WriteLog("Time and sales " + GetWindowSymbol() + ": more than " +
                        std::to_string(kTimeSalesLineLimit) + " rows shown, the oldest go");
}

// Timer 1 merges live rows. Timer 2 sends a waiting request when no earlier one is outstanding;
// timer 3 sends it regardless, so a request whose end notice never comes holds up the next one for
// about 3 seconds at most.
void CTimeSalesDlg::OnTimer(UINT_PTR id)
{
    if (id == 1)
        MergePending();
    else if (id == 2 && m_request && !m_outstanding)
        SendPendingRequest();
    else if (id == 3 && m_request)
        SendPendingRequest();
}

// Empties the view and sends the waiting request; the rows come back with the reply. m_outstanding
// stays set until the end notice.
void CTimeSalesDlg::SendPendingRequest()
{
    m_outstanding = true;
    m_list.SetItemCount(0);
    m_shown.clear();
    m_pending.clear();
    // release hands the request over to the message pointer. Without an orders facet the reset
    // below drops it, so it is not tried again.
    if (SessionOrders())
        SessionOrders()->SendMsg(MakeMessagePtr(m_request.release()), CONNECTION_CHART);
    m_request.reset();
}

LRESULT CTimeSalesDlg::OnHistoryReply(WPARAM, LPARAM payload)
{
    const auto* bytes = reinterpret_cast<const std::vector<char>*>(payload);
    // The bytes are read as a reply only if a whole CMsgChartReply is there.
    if (!bytes || bytes->size() < sizeof(CMsgChartReply))
        return 1;
    const auto* reply = reinterpret_cast<const CMsgChartReply*>(bytes->data());
    try {
        // OnGo and OnShowCurrent can set m_follow without subscribing. The first reply then starts
        // the live feed, for the symbol the reply names.
        if (!m_live && m_follow && SessionMarketData()) {
            SessionMarketData()->Subscribe(std::string(reply->Symbol()), this, 0, 1);
            m_live = true;
        }
        // Goes into word208 of the next request; RequestTimeSales starts again from 0.
        m_continuation = reply->word208;
        m_replyStatus = reply->word212;
        // Without a cache the reply adds no rows, and whole stays true, so that alone is not shown
        // as an error.
        bool whole = true;
        if (std::shared_ptr<ChartCache> cache = SessionMarketData() ? SessionMarketData()->GetChartCache() : nullptr)
            whole = cache->LoadTimeSalesReply(reply, m_shown, m_regional, m_showTrades, m_showQuotes);
        KeepLineLimit();
        // A good reply leaves the status at "Receiving.."; it is the end notice that turns it to
        // "OK".
        if (!reply->StatusText().empty() || m_replyStatus == 3 || !whole)
            SetStatus("ERR", false);
        else
            SetStatus("Receiving..", true);
        m_list.SetItemCountEx(static_cast<int>(m_shown.size()), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
        m_list.EnsureVisible(m_list.GetTopIndex(), FALSE);
    } catch (...) {
        // An exception must not leave the message handler, so a failed load ends here as an error
        // status.
        SetStatus("ERR", false);
    }
    return 1;
}

LRESULT CTimeSalesDlg::OnGetRow(WPARAM draw, LPARAM buffer)
{
    const auto* cd = reinterpret_cast<const NMLVCUSTOMDRAW*>(draw);
    auto* out = reinterpret_cast<CLabelItem*>(buffer);
    if (!cd || !out)
        return -1;
    const auto index = static_cast<size_t>(cd->nmcd.dwItemSpec);
    // ClearRows empties m_shown without changing the list's count, so the list can still ask for
    // an index past the end; m_emptyRow stands in for it. The result is 1 when the buffer was
    // filled and -1 when there is no row.
    const CLabelItem& row = index < m_shown.size() ? m_shown[index] : m_emptyRow;
    if (row.kind == 0)
        return -1;
    *out = row;
    return 1;
}

LRESULT CTimeSalesDlg::OnSetLinkColor(WPARAM group, LPARAM)
{
    m_pSettings->linkId = static_cast<int32_t>(group);
    return 0;
}

std::string CTimeSalesDlg::BoxSymbol() const { return Trim(m_symbolBox.GetWindowText()); }

// Leaves the list's item count alone; callers that need an empty list at once set it to 0
// themselves.
void CTimeSalesDlg::ClearRows()
{
    m_shown.clear();
    m_pending.clear();
}

// Gives noon of the picked day, well inside it in local time. When the control yields no date, the
// session's present time is used.
int64_t CTimeSalesDlg::PickedDay() const
{
    SYSTEMTIME t;
    if (m_date.GetTime(&t) != 0 || t.wYear == 0)
        return SessionNow();
    return CClock::FromLocal(t.wYear, t.wMonth, t.wDay, 12, 0, 0);
}

bool CTimeSalesDlg::PickedDayIsToday() const { return SameDay(PickedDay(), SessionNow()); }

// Sets m_start and m_end from the picked day and the time box. On false the status shows "ERR" and
// callers must not send a request.
bool CTimeSalesDlg::ComputeTimeRange()
{
    if (ComputeTosRange(PickedDay(), m_timeBox.GetWindowText(), m_start, m_end))
        return true;
    SetStatus("ERR", false);
    return false;
}

void CTimeSalesDlg::LinkSymbol(const std::string& symbol)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // An empty symbol is stored as well, which stops OnMessage from taking any more records
        // for this window.
        m_windowSymbol = symbol;
    }
    if (symbol.empty())
        return;
    SetCaption("TOS - " + symbol);
    SetCaptionText(m_strCaption);
    // While m_clearOnType is still set, entering the symbol already in the box, in either case,
    // makes no new request.
    if (m_clearOnType && strcasecmp(m_symbolBox.GetWindowText().c_str(), symbol.c_str()) == 0)
        return;
    m_symbolBox.SetWindowText(symbol);
    ClearRows();
    // RequestTimeSales sets m_follow to the opposite of this flag, so clearing it makes a newly
    // linked symbol follow the live feed today.
    m_showingCurrent = false;
    RequestTimeSales();
}

// Starts the box's symbol afresh: feed state, range, subscription and history. Returns 0 only for
// an empty box; a time range that cannot be read still subscribes and returns 1.
int CTimeSalesDlg::RequestTimeSales()
{
    m_continuation = 0;
    m_live = false;
    m_replyStatus = 0;
    m_requestSymbol = BoxSymbol();
    if (m_requestSymbol.empty())
        return 0;
    m_follow = false;
    // Today's history is continued by live rows. Any other day turns on history mode, in which
    // OnLiveRow and MergePending let no live rows through.
    if (PickedDayIsToday()) {
        m_follow = !m_showingCurrent;
        m_historyMode = false;
    } else {
        m_follow = false;
        m_historyMode = true;
    }
    // Computed before the subscription but tested after it, so an unreadable time box stops the
    // history request and not the live feed.
    const bool rangeOk = ComputeTimeRange();
    if (SessionMarketData())
        SessionMarketData()->Subscribe(m_requestSymbol, this, 0, 1);
    m_live = true;
    if (!rangeOk)
        return 1;
    SetStatus("Receiving..", true);
    m_list.Invalidate();
    return SendHistoryRequest();
}

// Fills m_request and tries the cache first. On a hit the rows are shown and the request is
// dropped. On a miss it stays in m_request for OnTimer to send, so several requests in quick
// succession reuse one object and the last one's fields are what goes out.
int CTimeSalesDlg::SendHistoryRequest()
{
    if (!m_request)
        m_request = std::make_unique<CMsgChartRequest>();
    CMsgChartRequest& r = *m_request;
    r.size = sizeof(CMsgChartRequest);
    r.SetSymbol(m_requestSymbol);
    r.fromTime = m_start;
    r.toTime = m_end;
    r.word188 = NextChartRequestId();
    r.type = M_TIME_SALES_HISTORY;
    r.userId = SessionOrders() ? SessionOrders()->GetTraderId() : 0;
    r.word208 = m_continuation;
    std::shared_ptr<ChartCache> cache = SessionMarketData() ? SessionMarketData()->GetChartCache() : nullptr;
    if (cache && cache->FillTimeSales(r, m_shown, m_regional, m_showTrades, m_showQuotes)) {
        KeepLineLimit();
        // Waiting live rows are dropped, so the next merge does not put them on top of the rows
        // the cache has just supplied.
        m_pending.clear();
        m_list.SetItemCount(0);
        m_list.SetItemCountEx(static_cast<int>(m_shown.size()), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
        m_list.EnsureVisible(m_list.GetTopIndex(), FALSE);
        SetStatus("OK", true);
        // With the request gone, timers 2 and 3 find nothing to send.
        m_request.reset();
        m_list.Invalidate();
    }
    return 1;
}

// Enter links the typed symbol and leaves the window open, as the base class is not called.
// m_clearOnType is set last, so LinkSymbol still sees its earlier value.
void CTimeSalesDlg::OnOK()
{
    LinkSymbol(m_symbolBox.GetWindowText());
    m_symbolBox.SetFocus();
    m_clearOnType = true;
}

BOOL CTimeSalesDlg::PreTranslateMessage(MSG* msg)
{
    // The box is emptied before the character is passed on, so typing starts a new symbol: with
    // "ABC" shown, typing X in the box leaves "X", not "ABCX".
    if (msg && msg->message == WM_CHAR && m_clearOnType) {
        m_symbolBox.SetWindowText("");
        m_clearOnType = false;
    }
    return CBaseDlg::PreTranslateMessage(msg);
}

// Shows the picked day and time. The choice is treated as the past at first; an empty time box
// with today's date turns it into the current view with live rows.
void CTimeSalesDlg::OnGo()
{
    m_follow = false;
    m_historyMode = true;
    m_showingCurrent = false;
    ClearRows();
    m_list.SetItemCount(0);
    if (Trim(m_timeBox.GetWindowText()).empty() && PickedDayIsToday()) {
        m_historyMode = false;
        m_showingCurrent = true;
        m_follow = true;
    }
    if (!ComputeTimeRange())
        return;
    m_requestSymbol = BoxSymbol();
    SendHistoryRequest();
}

// Returns to the present day whatever the date and time boxes hold: the range is made from the
// session's time and an empty time text.
void CTimeSalesDlg::OnShowCurrent()
{
    m_follow = true;
    ClearRows();
    m_list.SetItemCount(0);
    m_historyMode = false;
    m_showingCurrent = true;
    ComputeTosRange(SessionNow(), "", m_start, m_end);
    m_requestSymbol = BoxSymbol();
    SendHistoryRequest();
}

// ---- colours, columns, options ----

void CTimeSalesDlg::ResetColors()
{
    TosColorTable& t = m_list.Colors();
    const CColorMap* scheme = nullptr;
    if (PROFILE_SETTINGS* profile = SessionSettings() ? SessionSettings()->GetSettings() : nullptr)
        scheme = &profile->layout.colors;
    // Without settings the scheme's slots stay as they are; the fixed colours below are set in
    // either case.
    auto item = [&](int32_t id, COLORREF& slot) {
        if (scheme)
            scheme->Lookup(id, slot);
    };
    // Pairs in colour-text order: inside, at ask, above ask, ask up, ask down, at bid, below bid, bid up, bid down.
    item(COLOR_DEFAULT_TEXT, t.At(0).text);
    item(COLOR_DEFAULT_BACKGROUND, t.At(0).back);
    item(COLOR_ON_ASK_PRINT_TEXT, t.At(1).text);
    item(COLOR_DEFAULT_BACKGROUND, t.At(1).back);
    t.At(2).text = 0x00FFFFFF;
    item(COLOR_ABOVE_ASK_PRINT_BACKGROUND, t.At(2).back);
    t.At(3) = {0x0000FF00, 0x00FFFFFF};
    t.At(4) = {0x000000FF, 0x00FFFFFF};
    item(COLOR_ON_BID_PRINT_TEXT, t.At(5).text);
    item(COLOR_DEFAULT_BACKGROUND, t.At(5).back);
    t.At(6).text = 0x00FFFFFF;
    item(COLOR_BELOW_BID_PRINT_BACKGROUND, t.At(6).back);
    t.At(7) = {0x0000FF00, 0x00FFFFFF};
    t.At(8) = {0x000000FF, 0x00FFFFFF};
}

void CTimeSalesDlg::ApplyColorsAndRedraw(const std::string& colours)
{
    m_list.ApplyColorString(colours);
    // A window following the live feed goes back to the newest row; one showing the past keeps its
    // place.
    if (m_follow)
        m_list.EnsureVisible(0, FALSE);
    m_list.Invalidate();
}

std::string CTimeSalesDlg::BuildColumnString() const
{
    std::vector<TosColumn> columns;
    for (int i = 0; i < m_list.GetColumnCount(); ++i)
        columns.push_back({i, m_list.GetColumnHeading(i), m_list.GetColumnWidth(i)});
    return BuildTosColumnText(columns);
}

bool CTimeSalesDlg::ApplyColumnString(const std::string& text)
{
    std::vector<TosColumn> columns;
    const bool ok = ParseTosColumnText(text, columns);
    // The position is held to the columns already there: with two columns in the list, position 5
    // becomes 2, the end.
    for (const TosColumn& c : columns)
        m_list.InsertColumn(std::clamp(c.position, 0, m_list.GetColumnCount()), c.heading, LVCFMT_CENTER, c.width);
    return ok;
}

// Entry i gives its heading and width to the column at place i. An entry whose heading is not in
// the list is skipped, and at most eight are read.
void CTimeSalesDlg::SetColumnLayout(const std::string& text)
{
    if (text.empty())
        return;
    const auto entries = ParseTosPickerText(text);
    const int count = m_list.GetColumnCount();
    // The columns are looked up before any is changed; cells follow their column's heading.
    std::vector<int> found;
    // Renaming during the search would break a swap: turning Time, Price into Price, Time would
    // first leave two Price headings, and Time would no longer be found.
    for (size_t i = 0; i < entries.size() && i < 8; ++i) {
        int p = -1;
        for (int c = 0; c < count; ++c)
            if (strcasecmp(m_list.GetColumnHeading(c).c_str(), entries[i].first.c_str()) == 0)
                p = c;
        found.push_back(p);
    }
    for (size_t i = 0; i < found.size(); ++i) {
        if (found[i] < 0 || static_cast<int>(i) >= count)
            continue;
        m_list.SetColumnHeading(static_cast<int>(i), entries[i].first);
        m_list.SetColumnWidth(static_cast<int>(i), entries[i].second);
    }
    m_list.Invalidate();
}

void CTimeSalesDlg::OnChangeColors()
{
    // One colour dialog serves the window: while m_colorDlg is set, the command shows that same
    // dialog again.
    if (!m_colorDlg) {
        m_colorDlg = new CTimeSalesClrSetting(GetColorString(), this);
        if (!m_colorDlg->Create(321, this)) {
            delete m_colorDlg;
            m_colorDlg = nullptr;
            return;
        }
    }
    m_colorDlg->ShowWindow(SW_SHOW);
    m_colorDlg->SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CTimeSalesDlg::OnChangeFont()
{
    CFontDialog dialog(&m_fontDesc, CF_SCREENFONTS, nullptr, this);
    if (dialog.DoModal() != IDOK)
        return;
    dialog.GetCurrentFont(&m_fontDesc);
    m_list.SetListFont(&m_fontDesc);
    // Saved both for this window and in the shared settings. OnInitDialog prefers the shared font,
    // so windows opened later start with it too.
    m_pSettings->font = m_fontDesc;
    if (PROFILE_SETTINGS* profile = SessionSettings() ? SessionSettings()->GetSettings() : nullptr)
        profile->layout.timeSalesFont = m_fontDesc;
    m_list.Invalidate();
}

void CTimeSalesDlg::OnSelectColumns()
{
    std::string text;
    // The text is made of headings and widths in turn, such as "Time,60,Price,80,".
    for (int i = 0; i < m_list.GetColumnCount(); ++i)
        text += m_list.GetColumnHeading(i) + "," + std::to_string(m_list.GetColumnWidth(i)) + ",";
    CColumnsPicker* picker = CColumnsPicker::OpenFor(this, text);
    if (picker)
        picker->SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CTimeSalesDlg::OnGridLines()
{
    m_gridLines = !m_gridLines;
    ApplyGridLines();
}

void CTimeSalesDlg::OnRegional()
{
    // The rows on view were chosen under the old setting, so the history is asked for again; the
    // trade and quote switches below do the same.
    m_regional = !m_regional;
    RequestTimeSales();
}

void CTimeSalesDlg::OnShowTrades()
{
    m_showTrades = !m_showTrades;
    RequestTimeSales();
}

void CTimeSalesDlg::OnShowQuotes()
{
    m_showQuotes = !m_showQuotes;
    RequestTimeSales();
}

void CTimeSalesDlg::OnContextMenu(CWnd*, POINT point)
{
    CMenu menu;
    if (!menu.LoadMenu(320))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    // The menu is loaded afresh each time it opens, so its marks must be set from the present
    // flags each time.
    auto check = [&](UINT id, bool on) { popup->CheckMenuItem(id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED)); };
    check(kCmdGrid, m_gridLines);
    check(kCmdRegional, m_regional);
    check(kCmdTrades, m_showTrades);
    check(kCmdQuotes, m_showQuotes);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CTimeSalesDlg::OnSize(UINT type, int cx, int cy)
{
    CBaseDlg::OnSize(type, cx, cy);
    // A minimized window has no useful size, and before OnInitDialog the list has no window to
    // move.
    if (type == SIZE_MINIMIZED || !m_list.GetSafeHwnd())
        return;
    RECT r{};
    m_list.GetWindowRect(&r);
    ScreenToClient(&r);
    // The list keeps its top, takes the full width and ends 2 above the bottom: a client height of
    // 400 with the top at 60 gives 338. A window shorter than that top gives 0, not a negative
    // height.
    m_list.MoveWindow(0, r.top, cx, std::max(0, cy - r.top - 2));
}

void CTimeSalesDlg::OnClose()
{
    // The session is asked to delete the dialog; the base class closes it only when there is no
    // windows facet.
    if (SessionWindows())
        SessionWindows()->PostDeleteDialog(this);
    else
        CBaseDlg::OnClose();
}

void CTimeSalesDlg::OnHideExchanges()
{
    if (PROFILE_SETTINGS* profile = SessionSettings() ? SessionSettings()->GetSettings() : nullptr)
        CMMSelectDlg::Open(CMMSelectDlg::kHide, *profile, this, m_pHideDlg);
}

void CTimeSalesDlg::OnMarketMakerListChanged(CMMSelectDlg*)
{
    // Incoming prints are filtered against the settings list itself, so the new list is in force
    // already; the prints shown so far are asked for again under it.
    RequestTimeSales();
}

void CTimeSalesDlg::OnMarketMakerDialogGone(CMMSelectDlg* dialog)
{
    // Only the dialog now held clears the pointer; a notice from another one leaves it alone.
    if (m_pHideDlg == dialog)
        m_pHideDlg = nullptr;
}

void CTimeSalesDlg::OnDestroy()
{
    // What is saved is read from the list and the window, so this comes before the base class's
    // OnDestroy. The shared text is colours, dash, columns, dash, and OnInitDialog splits it
    // again.
    if (PROFILE_SETTINGS* profile = SessionSettings() ? SessionSettings()->GetSettings() : nullptr) {
        profile->layout.timeSalesColor = GetColorString() + "-" + BuildColumnString() + "-";
        profile->layout.timeSalesFont = m_fontDesc;
    }
    m_pSettings->font = m_fontDesc;
    if (m_picker) {
        m_picker->DestroyWindow();
        m_picker = nullptr;
    }
    // A minimized window reports the place of its icon, so the rectangle stored earlier is kept.
    if (!IsIconic())
        CWnd::GetWindowRect(&m_pSettings->windowRect);
    SetField(m_pSettings->symbol, GetWindowSymbol());
    // showAmex carries the regional switch and showLevel2Headers the grid lines. OnInitDialog
    // reads them back the same way, so the two places must change together.
    m_pSettings->showAmex = m_regional ? 1 : 0;
    m_pSettings->showLevel2Headers = m_gridLines ? 1 : 0;
    m_pSettings->showPrints = m_showTrades ? 1 : 0;
    m_pSettings->showInsideBidAsk = m_showQuotes ? 1 : 0;
    KillTimer(1);
    KillTimer(2);
    KillTimer(3);
    if (m_colorDlg) {
        // Destroying the window makes the dialog delete itself in PostNcDestroy, so the pointer is
        // only cleared here, not deleted.
        m_colorDlg->DestroyWindow();
        m_colorDlg = nullptr;
    }
    // The dialog frees itself as its window goes and clears m_pHideDlg.
    if (m_pHideDlg)
        m_pHideDlg->Close();
    CBaseDlg::OnDestroy();
}
