/*
 * Shows the hits of one market scan, newest on top, and recolours them as they age. SendRequest
 * marks the window not ready, empties the grid and sends the filter; hits are ignored until the
 * acknowledgement sets m_bReady on the network thread and posts a message that restores the
 * caption. InsertHit stamps each row with its arrival time, from which OnTimer picks the row's
 * colours. The filter number ties together the window, the stored filter list and the server's
 * records. Closing the window ends the subscription and stores the filter.
 */
#include "windows/scanners/CMarketFilterDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "foundation/PriceText.h"
#include "hotkeys/CommandType.h"
#include "platform/core/CSingleLock.h"
#include "platform/ui/SysColors.h"
#include "protocol/MessageTypes.h"
#include "protocol/RecordAs.h"
#include "session/ISessionOrders.h"
#include "session/ISessionSettings.h"
#include "session/ISessionWindows.h"
#include "session/SessionTime.h"
#include "settings/ProfileSettings.h"
#include "windows/common/model/GridCellOrder.h"
#include "windows/scanners/CMarketFilterColors.h"
#include "windows/scanners/CMarketFilterSettings.h"
#include "windows/scanners/ScannerColumnLayout.h"
#include "windows/scanners/model/MarketFilterIds.h"

namespace {

constexpr UINT kMenuId = 382;
constexpr UINT_PTR kTimerId = 1;
constexpr int kMaxRows = CMarketFilterDlg::kMaxHits + 1;  // with the header
// Posted by the network thread: the data server acknowledged a subscription.
constexpr UINT kMsgAcknowledged = WM_APP + 139;
// Posted at set-up: the stored scan is subscribed once the session lists the window, so that its
// acknowledgement finds it.
constexpr UINT kMsgSubscribeAtStart = WM_APP + 140;
const char* const kCaption = "Market Filter";
const char* const kWaitCaption = "Market Filter - Wait...";

GRID_WINDOW_TRAITS Traits()
{
    GRID_WINDOW_TRAITS t;
    t.columns = CMarketFilterDlg::kColumns;
    t.columnCount = CMarketFilterDlg::kColumnCount;
    t.menuId = kMenuId;
    t.messageCaption = kCaption;
    t.symbolColumnId = CMarketFilterDlg::kSymbol;
    t.timerId = kTimerId;
    t.timerMs = 200;
    t.keyContext = KEY_CONTEXT_STOCK_SORTER;
    t.keyLinksSelectedRow = true;
    return t;
}

}  // namespace

const GRID_COLUMN CMarketFilterDlg::kColumns[kColumnCount] = {
    {"Symbol", kSymbol}, {"Bid", kBid},          {"Ask", kAsk},           {"Last", kLast},
    {"Open", kOpen},     {"Close", kClose},      {"High", kHigh},         {"Low", kLow},
    {"Bid Size", kBidSize}, {"Ask Size", kAskSize}, {"Last Size", kLastSize}, {"Volume", kVolume},
    {"SMA", kSma}};

CMarketFilterDlg::CMarketFilterDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings)
    : CGridWindow(session, settings, Traits())
{
    // A starting value: a non-empty symbol field replaces it in OnInitDialog. Zero means that no
    // number has been given yet, and SendRequest then picks one.
    m_filterId = settings.windowType;
    // The colours must be filled before the frame's set-up, which writes them out as the defaults
    // of a new window.
    m_filterColors = DefaultMarketFilterColors(GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_HIGHLIGHTTEXT));
}

CMarketFilterDlg::~CMarketFilterDlg() = default;

const CMessageMap* CMarketFilterDlg::GetMessageMap() const
{
    static const CMessageMap map = CMessageMap(CGridWindow::GetMessageMap())
                                       .OnCommand(33274, &CMarketFilterDlg::OnSubscribe)
                                       .OnCommand(33108, &CMarketFilterDlg::OnRefresh);
    return &map;
}

BOOL CMarketFilterDlg::OnInitDialog()
{
    // The frame applies the stored colour section, or writes this window's defaults for a new one.
    CGridWindow::OnInitDialog();
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        // Row 0 is the header and row 1 a blank line; the used count of 1 stands for the header
        // alone.
        m_Grid.SetRowCount(2);
        m_nUsedRows.store(1);
    }
    // Sends the colours in force through the full path, so that the row colours and the grid's
    // default cell are set whichever way the frame took.
    ApplyColorSettings(FormatColorSettings());
    if (const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr)
        m_nPrecision = s->layout.market.pricePrecision;

    // The symbol field holds the filter number as text, so "12" gives 12. Text that is not a
    // number gives 0, and no subscription is posted below.
    if (m_pSettings->symbol[0] != 0)
        m_filterId = static_cast<int32_t>(std::atol(m_pSettings->symbol));
    if (PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr) {
        const int32_t id = m_filterId.load();
        // Brings back the criteria stored under this number. When none match, m_filter keeps its
        // defaults.
        for (const CMsgMarketFilter& stored : s->layout.marketFilters)
            if (stored.filterId == id) {
                m_filter = stored;
                break;
            }
    }
    SetCaption(kCaption);
    SetCaptionText(kCaption);
    if (m_filterId.load() != 0)
        PostMessage(kMsgSubscribeAtStart);
    return TRUE;
}

LRESULT CMarketFilterDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kMsgSubscribeAtStart) {
        if (m_filterId.load() != 0)
            SendRequest(1);
        return 0;
    }
    if (message == kMsgAcknowledged) {
        // Cleared before m_bReady is read, so an acknowledgement that arrives during this handler
        // posts a message of its own.
        m_bAckPosted.store(false);
        // A send after the acknowledgement waits for its own.
        if (m_bReady.load()) {
            SetCaption(kCaption);
            SetCaptionText(kCaption);
            Invalidate();
        }
        return 0;
    }
    return CGridWindow::WindowProc(message, wParam, lParam);
}

void CMarketFilterDlg::ApplyColumnSettings(const std::string& given)
{
    const std::string text =
        ApplyScannerColumnSettings(m_Grid, WindowLock(), given, kColumnCount, ScannerLayoutRule::kStrict);
    // An empty result leaves both the stored layout and the cached column positions as they are.
    if (text.empty())
        return;
    ReplaceSettingsSection(text, 0);
    RecacheColumnPositions();  // the hit writers find their columns by id
}

// ---- the subscription (interface thread) ----

int CMarketFilterDlg::SendRequest(int subscribe)
{
    // Readiness is dropped before the grid is emptied; in the other order, hits of the old scan
    // would go on being added after the clear.
    m_bReady.store(false);
    ClearHits();
    // Ending a subscription waits for no acknowledgement, so it shows the plain caption at once.
    const char* caption = subscribe ? kWaitCaption : kCaption;
    SetCaption(caption);
    if (IsWindow()) {
        SetCaptionText(caption);
        Invalidate();
    }
    PROFILE_SETTINGS* settings = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    if (m_filterId.load() == 0) {
        // A new number has to avoid the stored filters and also those of open windows, whose
        // filters may not be stored yet. Both lists therefore go to NextFilterId.
        std::vector<int32_t> open;
        if (SessionWindows())
            SessionWindows()->ForEachWindowOfType(WT_MARKET_FILTER, [&](CBaseDlg* window) {
                if (auto* other = dynamic_cast<CMarketFilterDlg*>(window))
                    open.push_back(other->GetFilterId());
            });
        static const std::vector<CMsgMarketFilter> kNone;
        m_filterId = NextFilterId(settings ? settings->layout.marketFilters : kNone, open);
        // Kept as text in the symbol field, where OnInitDialog finds it when the window is
        // restored.
        std::snprintf(m_pSettings->symbol, sizeof m_pSettings->symbol, "%d", m_filterId.load());
    }
    m_filter.subscribe = subscribe ? 1 : 0;
    m_filter.filterId = m_filterId.load();
    if (!SessionOrders())
        return 1;
    auto record = std::make_unique<CMsgMarketFilter>();
    *record = m_filter;
    // The criteria count and the trader id are filled in on the copy that is sent; m_filter does
    // not take them over.
    record->count = record->CriteriaInForce();
    record->traderId = SessionOrders()->GetTraderId();
    SessionOrders()->SendMsg(MakeMessagePtr(record.release()), 0);
    return 1;
}

void CMarketFilterDlg::StoreFilter()
{
    PROFILE_SETTINGS* settings = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    if (!settings)
        return;
    m_filter.filterId = m_filterId.load();
    std::vector<CMsgMarketFilter>& list = settings->layout.marketFilters;
    // A filter already stored under this number is overwritten in place, and only a new number is
    // appended, so storing again adds no second entry.
    for (CMsgMarketFilter& stored : list)
        if (stored.filterId == m_filter.filterId) {
            stored = m_filter;
            return;
        }
    list.push_back(m_filter);
}

// ---- messages (network thread) ----

bool CMarketFilterDlg::AcceptsMessage(int32_t type) { return type == M_MARKET_FILTER_ENTRY; }

void CMarketFilterDlg::OnMessage(const CMessage* message)
{
    if (!message || message->type != M_MARKET_FILTER_ENTRY)
        return;
    // A frame shorter than the record is not read.
    const auto* hit = As<CMsgMarketFilterHit>(message);
    if (!hit)
        return;
    // Acknowledgements and hits share one record type, and the market field tells them apart.
    if (hit->market == CMsgMarketFilterHit::kAcknowledgement) {
        // Set here and not in the posted handler, so hits that follow the acknowledgement closely
        // are not dropped while the message waits in the queue.
        m_bReady.store(true);
        // Keeps at most one such message waiting. If the post fails the flag is put back, so that
        // the next acknowledgement can try again.
        if (!m_bAckPosted.exchange(true) && !PostMessage(kMsgAcknowledged))
            m_bAckPosted.store(false);
        return;
    }
    if (hit->market != CMsgMarketFilterHit::kHit || !m_bReady.load())
        return;
    ++m_nHitsSinceTick;
    OnHit(*hit);
}

void CMarketFilterDlg::OnHit(const CMsgMarketFilterHit& hit)
{
    // Several of these windows can be open, each with its own number, so a hit for another filter
    // is dropped.
    if (hit.filterId != m_filterId.load() || hit.hit == 0)
        return;
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    InsertHit(hit);
}

std::string CMarketFilterDlg::PriceText(float value) const
{
    std::string text;
    FormatNumber(value, text, true, true, false, m_nPrecision, true);
    return text;
}

void CMarketFilterDlg::InsertHit(const CMsgMarketFilterHit& hit)
{
    const std::string symbol(hit.Symbol());
    CSingleLock grid(m_Grid.GetLock());
    // Each hit gets a new row directly under the header, even when its symbol is already listed,
    // and older rows move down. The caller must hold the window's lock, as OnHit does.
    m_Grid.InsertRow({}, 1);
    SetSymbolCell(1, symbol);
    // The order must follow the column ids from kBid to kLow, because id - kBid is the index: kBid
    // itself reads element 0. The sizes below depend on kBidSize in the same way.
    const float prices[] = {hit.bid, hit.ask, hit.last, hit.open, hit.close, hit.high, hit.low};
    for (int id = kBid; id <= kLow; ++id)
        SetHitCell(1, symbol, id, PriceText(prices[id - kBid]));
    const int32_t sizes[] = {hit.bidSize, hit.askSize, hit.lastSize, hit.volume};
    for (int id = kBidSize; id <= kVolume; ++id)
        SetHitCell(1, symbol, id, std::to_string(sizes[id - kBidSize]));
    SetHitCell(1, symbol, kSma, PriceText(hit.sma));
    m_nUsedRows.store(std::min(m_nUsedRows.load() + 1, kMaxRows));
    // From the header and one blank row, the first hit makes three rows. Once the limit is passed
    // the bottom row goes: first the blank one, then, with each further hit, the hit at the
    // bottom.
    if (m_Grid.GetRowCount() > kMaxRows)
        DeleteRow(m_Grid.GetRowCount() - 1);
    MarkDirty();
}

void CMarketFilterDlg::SetSymbolCell(int row, const std::string& symbol)
{
    const int column = GetColumnPosition(kSymbol);
    CGridCellBase* cell = column < 0 ? nullptr : m_Grid.GetCell(row, column);
    if (!cell)
        return;
    cell->SetKeyText(symbol.substr(0, 15));
    cell->SetColumnId(kSymbol);
    // The arrival time is kept in the key of the symbol cell alone; GetHitAge subtracts it from
    // the current time.
    cell->SetKey(static_cast<LONG>(SessionNow()));
    cell->SetBackClr(m_crRowBack);
    cell->SetTextClr(m_crRowText);
    cell->SetText(symbol);
}

void CMarketFilterDlg::SetHitCell(int row, const std::string& symbol, int columnId, const std::string& text)
{
    const int column = GetColumnPosition(columnId);
    CGridCellBase* cell = column < 0 ? nullptr : m_Grid.GetCell(row, column);
    if (!cell)
        return;
    // An empty key text marks a cell that is not set up yet. Key, column id and centring are set
    // at that point, while text and colours are written on every call.
    if (cell->GetKeyText().empty()) {
        cell->SetKeyText(symbol.substr(0, 15));
        cell->SetColumnId(columnId);
        cell->SetFormat(cell->GetFormat() | GRID_DT_CENTER);
    }
    cell->SetBackClr(m_crRowBack);
    cell->SetTextClr(m_crRowText);
    cell->SetText(text);
}

void CMarketFilterDlg::DeleteRow(int row)
{
    // InsertHit gets here with this lock already held by its thread, which works because the mutex
    // is recursive.
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    CSingleLock grid(m_Grid.GetLock());
    m_Grid.DeleteRow(row);
    // Keeps at least one row under the header, as the set-up does.
    if (m_Grid.GetRowCount() < 2)
        m_Grid.SetRowCount(2);
}

void CMarketFilterDlg::ClearHits()
{
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    CSingleLock grid(m_Grid.GetLock());
    m_Grid.SetFocusCell(-1, -1);
    m_Grid.ResetSelectedRange();
    // Shrinking to the header first discards the old rows; going straight to 2 would keep row 1
    // with its hit.
    m_Grid.SetRowCount(1);
    m_Grid.SetRowCount(2);
    m_nUsedRows.store(1);
    MarkDirty();
}

// ---- ageing (interface thread) ----

long long CMarketFilterDlg::GetHitAge(int row, long long now) const
{
    const int column = GetColumnPosition(kSymbol);
    const CGridCellBase* cell = column < 0 ? nullptr : m_Grid.GetCell(row, column);
    // A key of 0 belongs to a row without a hit, such as the blank one. It counts as age 0; the
    // subtraction would give the whole clock value.
    if (!cell || cell->GetKey() == 0)
        return 0;
    return now - cell->GetKey();
}

void CMarketFilterDlg::RecolorCell(int row, int columnId, COLORREF text, COLORREF back)
{
    const int column = GetColumnPosition(columnId);
    CGridCellBase* cell = column < 0 ? nullptr : m_Grid.GetCell(row, column);
    if (!cell || cell->GetBackClr() == back)
        return;
    cell->SetTextClr(text);
    cell->SetBackClr(back);
}

void CMarketFilterDlg::OnTimer(UINT_PTR id)
{
    if (id != kTimerId) {
        CGridWindow::OnTimer(id);
        return;
    }
    // Read once, so that all rows are aged against the same moment.
    const long long now = SessionNow();
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        CSingleLock grid(m_Grid.GetLock());
        // The newest row waits for the next tick when hits came since the last one.
        const int first = m_nHitsSinceTick.exchange(0) != 0 ? 2 : 1;
        // With the header at row 0 the last index is the row count less one: 21 rows end at index
        // 20. kMaxHits caps it.
        const int last = std::min(m_Grid.GetRowCount() - 1, kMaxHits);
        for (int row = first; row <= last; ++row) {
            const int item = AgeColorItem(GetHitAge(row, now));
            // A negative item means that no age colour applies, and the row keeps the colours it
            // has.
            if (item < 0)
                continue;
            for (int columnId = 0; columnId < kColumnCount; ++columnId)
                RecolorCell(row, columnId, m_filterColors.text[item], m_filterColors.back[item]);
        }
    }
    // Rows age without new hits, so the repaint runs on every tick and the flag is cleared without
    // being tested.
    m_bDirty.store(false);
    m_Grid.RedrawAll();
}

// ---- colours ----

void CMarketFilterDlg::ApplyColorSettings(const std::string& text)
{
    if (text.empty())
        return;
    const int count = ParseMarketFilterColors(text, m_filterColors);
    {
        // The network thread reads these two colours under the same lock when it writes a hit, so
        // a row cannot get the text colour of one set and the background of another.
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        m_crRowText = m_filterColors.text[MARKET_FILTER_COLORS::kDefault];
        m_crRowBack = m_filterColors.back[MARKET_FILTER_COLORS::kDefault];
    }
    if (CGridCellBase* cell = m_Grid.GetDefaultCell(false, false)) {
        cell->SetTextClr(m_crRowText);
        cell->SetBackClr(m_crRowBack);
        cell->SetSelTextClr(m_filterColors.text[MARKET_FILTER_COLORS::kSelection]);
        cell->SetSelBackClr(m_filterColors.back[MARKET_FILTER_COLORS::kSelection]);
    }
    m_Grid.RedrawAll();
    // A text with two values for each item is stored as given. A shorter one, say ten values where
    // seven pairs need fourteen, is replaced by the full set now in force.
    ReplaceSettingsSection(count >= 2 * MARKET_FILTER_COLORS::kItems ? text : FormatColorSettings(), 1);
}

std::string CMarketFilterDlg::FormatColorSettings() const { return FormatMarketFilterColors(m_filterColors); }

int CMarketFilterDlg::CompareRows(const CGridCellBase* first, const CGridCellBase* second) const
{
    if (!first || !second)
        return 0;
    // The id comes from the cell and not from its position, so a moved column still compares
    // correctly: Symbol as text, the others as numbers.
    return CompareGridCellTexts(first->GetText(), second->GetText(), first->GetColumnId() != kSymbol,
                                m_bSortAscending);
}

// ---- commands ----

void CMarketFilterDlg::OnSubscribe()
{
    if (!m_pSettingsDlg) {
        // The dialog gets a pointer to m_filter and not a copy, so it must be gone before this
        // window object is.
        m_pSettingsDlg = new CMarketFilterSettings(&m_filter, this);
        if (!m_pSettingsDlg->Create(CMarketFilterSettings::IDD, this)) {
            // Without a window the dialog would never reach the point where it frees itself, so it
            // is deleted here. The cleared pointer lets the next command try again.
            delete m_pSettingsDlg;
            m_pSettingsDlg = nullptr;
            return;
        }
    }
    // Stay-on-top before it shows: the change on a shown window maps it a second time, and a click
    // in between is lost.
    m_pSettingsDlg->SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    m_pSettingsDlg->ShowWindow(SW_SHOW);
}

void CMarketFilterDlg::OnChangeColors()
{
    if (!m_pColorsDlg) {
        // Section 1 is the colour text that ApplyColorSettings stores, so the dialog opens with
        // the colours in force.
        m_pColorsDlg = new CMarketFilterColors(GetSettingsSection(1), this);
        if (!m_pColorsDlg->Create(CMarketFilterColors::IDD, this)) {
            delete m_pColorsDlg;
            m_pColorsDlg = nullptr;
            return;
        }
    }
    m_pColorsDlg->ShowWindow(SW_SHOW);
    m_pColorsDlg->SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CMarketFilterDlg::OnRefresh()
{
    // Without a number nothing has been subscribed, so there is no scan to restart.
    if (m_filterId.load() != 0)
        SendRequest(1);
}

void CMarketFilterDlg::DestroyChildDialogs()
{
    // The dialogs free themselves when their windows go.
    if (CMarketFilterSettings* settings = m_pSettingsDlg) {
        // Cleared first, because the dialog deletes itself during DestroyWindow and the member
        // would be left dangling.
        m_pSettingsDlg = nullptr;
        settings->DestroyWindow();
    }
    if (CMarketFilterColors* colors = m_pColorsDlg) {
        // With the member cleared, the dialog's PostNcDestroy no longer finds itself as the
        // current one and does not call back.
        m_pColorsDlg = nullptr;
        colors->DestroyWindow();
    }
}

void CMarketFilterDlg::OnDestroy()
{
    KillTimer(kTimerId);
    // Comes before StoreFilter, so the filter is stored with subscribe at 0. The request also
    // drops readiness, and hits still under way are then ignored.
    if (m_filterId.load() != 0)
        SendRequest(0);
    StoreFilter();
    CGridWindow::OnDestroy();
}
