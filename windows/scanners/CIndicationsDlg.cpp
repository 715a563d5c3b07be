/*
 * Turns pre-market indication records into grid rows keyed by symbol. OnMessage sorts records by
 * type into four handlers: OnIndication can add a row, while the others fill cells of a row
 * already there. The handlers write under the window's lock and mark the window dirty, and OnTimer
 * later sorts or repaints on the interface thread. OnRefresh, which the exchange switches also
 * run, empties the grid and has the session drop its kept records before it asks the server again.
 */
#include "windows/scanners/CIndicationsDlg.h"

#include <cstdlib>
#include <memory>

#include "marketdata/CStockCache.h"
#include "marketdata/FormHelpers.h"
#include "platform/ui/CMenu.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"
#include "protocol/RecordAs.h"
#include "protocol/ScannerRecords.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionOrders.h"
#include "session/ISessionSettings.h"
#include "settings/ProfileSettings.h"
#include "windows/common/model/GridCellOrder.h"
#include "windows/orderentry/OpenTicket.h"
#include "windows/scanners/ScannerColumnLayout.h"
#include "windows/scanners/model/ScannerRowKey.h"
#include "windows/scanners/model/IndicationText.h"
#include "windows/scanners/model/ListingFilter.h"

namespace {

constexpr UINT kMenuId = 329;
constexpr int kRealTimeSortSection = 8;
// Posted at set-up: the request goes once the session lists the window, so no answer finds nobody.
constexpr UINT kMsgRequestAtStart = WM_APP + 1023;

GRID_WINDOW_TRAITS Traits()
{
    GRID_WINDOW_TRAITS t;
    // A row for every symbol the server names: far more rows than the markets list stay bounded.
    t.rowLimit = kScannerRowLimit;
    t.columns = CIndicationsDlg::kColumns;
    t.columnCount = CIndicationsDlg::kColumnCount;
    t.menuId = kMenuId;
    t.messageCaption = "Pre Market Indications";
    t.symbolColumnId = CIndicationsDlg::kSymbol;
    t.timerMs = 1000;
    t.oneEmptyRow = true;
    t.cacheColumns = false;
    t.recolourEqualText = true;  // every write gives the cell its colours
    return t;
}

}  // namespace

const GRID_COLUMN CIndicationsDlg::kColumns[kColumnCount] = {
    {"Symbol", kSymbol},           {"Bid", kBid},           {"Ask", kAsk},
    {"Close", kClose},             {"Bid Change", kBidChange}, {"Ask Change", kAskChange},
    {"%Bid Change", kBidPercent},  {"%Ask Change", kAskPercent}, {"Volume", kVolume},
    {"Open", kOpen},               {"Spread", kSpread},     {"Position", kPosition}};

CIndicationsDlg::CIndicationsDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings)
    : CGridWindow(session, settings, Traits())
{
    // Kept and saved with the settings; the cells draw in the shared sign colours instead.
    m_colors.upBack = 0xFEFFFF;
    m_colors.downBack = 0xFDFFFF;
}

CIndicationsDlg::~CIndicationsDlg() = default;

const CMessageMap* CIndicationsDlg::GetMessageMap() const
{
    static const CMessageMap map = CMessageMap(CGridWindow::GetMessageMap())
                                       .OnCommand(33108, &CIndicationsDlg::OnRefresh)
                                       .OnCommand(33025, &CIndicationsDlg::OnShowNasdaq)
                                       .OnCommand(33026, &CIndicationsDlg::OnShowNyse)
                                       .OnCommand(32994, &CIndicationsDlg::OnRealTimeSort);
    return &map;
}

BOOL CIndicationsDlg::OnInitDialog()
{
    // Read before the base class runs, because the frame writes default sections for a new window
    // and the test could then no longer tell a new window from a stored one.
    const bool fresh = m_pSettings->columnSettings.empty();
    CGridWindow::OnInitDialog();
    // A new window gets an explicit "0". For a stored one atoi gives 0 on an empty or non-numeric
    // section, so real-time sort is then off.
    if (fresh)
        ReplaceSettingsSection("0", kRealTimeSortSection);
    else
        m_bRealTimeSort = std::atoi(GetSettingsSection(kRealTimeSortSection).c_str()) != 0;
    // The switches must be set before the replay below, since OnIndication filters with them.
    m_bShowNasdaq = m_pSettings->showCloseAndOpen != 0;
    m_bShowNyse = m_pSettings->showInsideBidAsk != 0;

    const std::vector<CMsgIndicationRec> kept = SessionMarketData() ? SessionMarketData()->GetIndications()
        : std::vector<CMsgIndicationRec>();
    if (kept.empty())
        PostMessage(kMsgRequestAtStart);
    // Kept records take the same path as live ones, so the busy test and the listing filter apply
    // to them too.
    for (const CMsgIndicationRec& record : kept)
        OnMessage(&record);
    return TRUE;
}

LRESULT CIndicationsDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kMsgRequestAtStart) {
        RequestIndications();
        return 0;
    }
    return CGridWindow::WindowProc(message, wParam, lParam);
}

void CIndicationsDlg::RequestIndications()
{
    if (!SessionOrders())
        return;
    auto request = std::make_unique<CMsgIndication>();
    request->userId = SessionOrders()->GetTraderId();
    // release hands the record over to MakeMessagePtr, so request is empty from here on.
    SessionOrders()->SendMsg(MakeMessagePtr(request.release()), 0);
}

int CIndicationsDlg::Precision() const
{
    // Looked up on each call, so a changed profile setting reaches the next cell written. Without
    // a profile, prices get two decimals.
    const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    return s ? s->layout.market.pricePrecision : 2;
}

void CIndicationsDlg::ApplyColumnSettings(const std::string& given)
{
    const std::string text =
        ApplyScannerColumnSettings(m_Grid, WindowLock(), given, kColumnCount, ScannerLayoutRule::kIndexFallback);
    // An empty result leaves section 0 as it was. Otherwise the text that came back is stored, not
    // the one that was given.
    if (text.empty())
        return;
    ReplaceSettingsSection(text, 0);
}

// ---- messages (network thread) ----

bool CIndicationsDlg::AcceptsMessage(int32_t type)
{
    // These types have to agree with the cases in OnMessage; a type added to one belongs in the
    // other.
    switch (type) {
    case M_SYMBOL_DATA:
    case M_INFO:
    case M_INDICATION:
    case M_POSITION:
    case M_INDICATION_REC:
        return true;
    default:
        return false;
    }
}

void CIndicationsDlg::OnMessage(const CMessage* message)
{
    // An early exit that needs no lock. OnIndication repeats the busy test under the lock, because
    // the flag can change while the thread waits.
    if (!message || m_bBusy.load())
        return;
    switch (message->type) {
    case M_INDICATION_REC:
        if (const auto* m = As<CMsgIndicationRec>(message))
            OnIndication(*m);
        break;
    case M_INDICATION:
        if (const auto* m = As<CMsgIndication>(message)) {
            // The full indication is converted to the compact record first, so that both forms
            // share one handler and give the same cells.
            CMsgIndicationRec record;
            record.FromIndication(*m);
            OnIndication(record);
        }
        break;
    case M_SYMBOL_DATA:
        OnSymbolData(*static_cast<const CMsgSymbolData*>(message));
        break;
    case M_INFO:
        if (const auto* m = As<CMsgInfo>(message))
            OnInfo(*m);
        break;
    case M_POSITION:
        if (const auto* m = As<CMsgPosition>(message))
            OnPosition(*m);
        break;
    default:
        break;
    }
}

void CIndicationsDlg::Write(int row, const std::string& symbol, int columnId, const std::string& text,
                            COLORREF textColor, COLORREF backColor)
{
    SetCellLocked(row, symbol, columnId, text, textColor, backColor, columnId != kSymbol);
}

void CIndicationsDlg::OnIndication(const CMsgIndicationRec& record)
{
    const std::string symbol = ScannerRowKey(record);
    // A record that fails the filter is dropped before any row is looked up. A row already shown
    // is therefore not removed here; the switch commands clear the grid for that.
    if (symbol.empty() || !PassesListingFilter(record.market, symbol.c_str(), m_bShowNasdaq, m_bShowNyse))
        return;
    // The cache is read before the window's lock is taken.
    CMsgInfo info;
    int volume = 0;
    bool cached = false;
    // Both look-ups must succeed for cached to be true, so open and volume are written together or
    // not at all. With no cache the pointer is null and both are skipped.
    if (std::shared_ptr<CStockCache> cache = SessionMarketData() ? SessionMarketData()->GetStockCacheRef() : nullptr)
        cached = cache->GetSymbolInfo(symbol.c_str(), &info) && cache->GetLevel1(symbol.c_str(), nullptr, &volume);
    const int decimals = Precision();
    const INDICATION_TEXTS t = MakeIndicationTexts(record.bidPrice, record.askPrice, record.price3, decimals);

    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    if (m_bBusy.load())
        return;
    // Row 0 is the header, so a result below 1 means the symbol has no row yet.
    int row = FindRowLocked(symbol);
    if (row < 1)
        row = AddRowLocked(symbol);
    const COLORREF fg = m_colors.text, bk = m_colors.back;
    Write(row, symbol, kBid, t.bid, fg, bk);
    Write(row, symbol, kAsk, t.ask, fg, bk);
    Write(row, symbol, kClose, t.close, fg, bk);
    // The change and percent cells of one side take their colours from the same numeric
    // difference, not from their texts, so the two cannot disagree in colour.
    const COLORREF bidFg = GetSignTextColorFloat(t.bidDifference), bidBk = GetSignBackColorFloat(t.bidDifference);
    const COLORREF askFg = GetSignTextColorFloat(t.askDifference), askBk = GetSignBackColorFloat(t.askDifference);
    Write(row, symbol, kBidChange, t.bidChange, bidFg, bidBk);
    Write(row, symbol, kBidPercent, t.bidPercent, bidFg, bidBk);
    Write(row, symbol, kAskChange, t.askChange, askFg, askBk);
    Write(row, symbol, kAskPercent, t.askPercent, askFg, askBk);
    Write(row, symbol, kSpread, t.spread, fg, bk);
    // Without cached data these two cells keep what they hold until OnSymbolData or OnInfo fills
    // them.
    if (cached) {
        Write(row, symbol, kOpen, IndicationPriceText(info.price1, decimals), fg, bk);
        Write(row, symbol, kVolume, IndicationWholeText(static_cast<uint32_t>(volume)), fg, bk);
    }
    MarkDirty();
}

void CIndicationsDlg::OnSymbolData(const CMsgSymbolData& data)
{
    const std::string symbol = ScannerRowKey(data);
    if (symbol.empty())
        return;
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    // The used rows include the header, so a count of 1 means there is no data. The search is then
    // skipped and -1 leads to the return below.
    const int row = GetUsedRows() > 1 ? FindRowLocked(symbol) : -1;
    if (row < 1)
        return;
    Write(row, symbol, kOpen, IndicationPriceText(data.info.price1, Precision()), m_colors.text, m_colors.back);
    Write(row, symbol, kVolume, IndicationWholeText(data.summary.volume), m_colors.text, m_colors.back);
    MarkDirty();
}

void CIndicationsDlg::OnInfo(const CMsgInfo& info)
{
    const std::string symbol = ScannerRowKey(info);
    if (symbol.empty())
        return;
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    const int row = GetUsedRows() > 1 ? FindRowLocked(symbol) : -1;
    if (row < 1)
        return;
    // Only the open is taken from this record; the volume cell is left alone.
    Write(row, symbol, kOpen, IndicationPriceText(info.price1, Precision()), m_colors.text, m_colors.back);
    MarkDirty();
}

void CIndicationsDlg::OnPosition(const CMsgPosition& position)
{
    const std::string symbol = ScannerRowKey(position);
    if (symbol.empty())
        return;
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    const int row = GetUsedRows() > 1 ? FindRowLocked(symbol) : -1;
    if (row < 1)
        return;
    // The text and both colours come from the same signed share count, so a short position shows
    // in the colours of a negative number.
    Write(row, symbol, kPosition, IndicationWholeText(position.shares), GetSignTextColor(position.shares),
          GetSignBackColor(position.shares));
    MarkDirty();
}

int CIndicationsDlg::CompareRows(const CGridCellBase* first, const CGridCellBase* second) const
{
    if (!first || !second)
        return 0;
    // The column id is taken from the header cell, because a moved column's position no longer
    // equals its id. Symbol compares as text and the rest as numbers: ascending, 9 comes before 10
    // as a number, but "10" before "9" as text.
    const CGridCellBase* header = m_Grid.GetCell(0, m_nSortColumn);
    const bool numeric = header && header->GetColumnId() != kSymbol;
    return CompareGridCellTexts(first->GetText(), second->GetText(), numeric, m_bSortAscending);
}

// ---- interface thread ----

void CIndicationsDlg::OnTimer(UINT_PTR id)
{
    if (id != m_traits.timerId) {
        CGridWindow::OnTimer(id);
        return;
    }
    // More than 2 used rows means the header and at least two data rows; with fewer there is
    // nothing to order. A sort column must have been chosen as well.
    if (m_bRealTimeSort && m_bHeaderSort && m_nSortColumn >= 0 && GetUsedRows() > 2) {
        // This path sorts on each tick, whether or not records came. Clearing the flag first means
        // that a write landing during the sort marks the window dirty again.
        m_bDirty.store(false);
        SortRows();
        return;
    }
    // Tests and clears in one step, so a record that arrives during the repaint leaves the flag
    // set for the next tick.
    if (m_bDirty.exchange(false))
        m_Grid.RedrawAll();
}

void CIndicationsDlg::OnRefresh()
{
    // Selection and focus go before the rows do, so that neither is left on a row that is gone.
    m_Grid.ResetSelectedRange();
    m_Grid.SetFocusCell(-1, -1);
    ClearAll();
    if (!SessionMarketData())
        return;
    // With the session's list emptied, a window opened before new records arrive sends its own
    // request instead of replaying old ones.
    SessionMarketData()->ClearIndications();
    RequestIndications();
}

void CIndicationsDlg::OnShowNasdaq()
{
    // Flipped before the refresh, so the answers are filtered with the new value. The network
    // thread reads this flag, which is why it is atomic.
    m_bShowNasdaq = !m_bShowNasdaq;
    OnRefresh();
}

void CIndicationsDlg::OnShowNyse()
{
    m_bShowNyse = !m_bShowNyse;
    OnRefresh();
}

// Takes effect on the next tick; nothing is sorted or requested here.
void CIndicationsDlg::OnRealTimeSort() { m_bRealTimeSort = !m_bRealTimeSort; }

void CIndicationsDlg::PrepareMenu(CMenu& popup)
{
    auto check = [&](UINT id, bool on) { popup.CheckMenuItem(id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED)); };
    // The ids must match those in GetMessageMap, so that each mark stands beside the command that
    // flips its flag.
    check(32994, m_bRealTimeSort);
    check(33025, m_bShowNasdaq);
    check(33026, m_bShowNyse);
}

void CIndicationsDlg::SaveWindowOptions()
{
    // The tick is stopped before the options are written. OnInitDialog reads the same section and
    // the same two fields back.
    KillTimer(m_traits.timerId);
    ReplaceSettingsSection(m_bRealTimeSort ? "1" : "0", kRealTimeSortSection);
    m_pSettings->showCloseAndOpen = m_bShowNasdaq ? 1 : 0;
    m_pSettings->showInsideBidAsk = m_bShowNyse ? 1 : 0;
}

void CIndicationsDlg::OpenTicket(const std::string& symbol)
{
    if (SessionWindows())
        OpenTicketOnSymbol(*SessionWindows(), symbol);
}
