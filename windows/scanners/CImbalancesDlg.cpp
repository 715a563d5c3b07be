/*
 * Keeps a grid of order imbalances, one row per symbol, from messages that OnMessage sorts by
 * type. Full and compact imbalance records are brought to one shape, and OnImbalance then updates
 * the symbol's row or tests a new symbol against options and limits before adding it. Symbol data,
 * info and position messages touch only rows that already exist. The window lock is recursive and
 * guards options, limits and cells, so a method holding it can call another that takes it. Option
 * commands change a flag under the lock, release it, then store the options and ask for the list
 * again.
 */
#include "windows/scanners/CImbalancesDlg.h"

#include <cstring>
#include <memory>

#include "foundation/ClockText.h"
#include "foundation/TextHelpers.h"
#include "marketdata/CStockCache.h"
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
#include "windows/scanners/CImbalancesFilterDlg.h"
#include "windows/scanners/model/ImbalanceText.h"

namespace {

constexpr UINT kMenuId = 314;
// Posted at set-up: the requests go once the session lists the window, so no answer finds nobody.
constexpr UINT kMsgRequestAtStart = WM_APP + 312;

GRID_WINDOW_TRAITS Traits()
{
    GRID_WINDOW_TRAITS t;
    t.columns = CImbalancesDlg::kColumns;
    t.columnCount = CImbalancesDlg::kColumnCount;
    t.menuId = kMenuId;
    t.messageCaption = "Imbalances";
    t.symbolColumnId = CImbalancesDlg::kSymbol;
    return t;
}

// Symbol, both times, exchange and borrowability. CompareRows uses this to choose how cells
// compare, and IsRightAligned repeats the same five ids, so a new text column has to be entered in
// both.
bool IsTextColumn(int id) { return id == 0 || id == 1 || id == 2 || id == 7 || id == 8; }
// Time and letter columns keep the grid's left alignment; the others are right-aligned.
bool IsRightAligned(int id) { return id != 0 && id != 1 && id != 2 && id != 7 && id != 8; }

// The close price a compact record carries in its header's first word (0: none).
float HeaderClose(const CMsgImbalanceRec& record)
{
    // Copies the bits unchanged: an assignment would convert the stored word by value, and reading
    // it through a float pointer would break the aliasing rules.
    float close = 0;
    std::memcpy(&close, &record.reserved, sizeof close);
    return close;
}

}  // namespace

// The order here is not id order: Volume (id 6) stands before % Change (id 5). Cells are therefore
// written by id, and GetColumnPosition gives the place in the grid.
const GRID_COLUMN CImbalancesDlg::kColumns[kColumnCount] = {
    {"Symbol", kSymbol},           {"Init Time", kInitTime},         {"Curr Time", kCurrTime},
    {"Init Imbalance", kInitImbalance}, {"Curr Imbalance", kCurrImbalance}, {"Volume", kVolume},
    {"% Change", kChange},         {"Exchange", kExchange},          {"Borrowability", kBorrowability},
    {"Paired Volume", kPairedVolume}, {"Estimated Price", kEstimatedPrice}, {"Reg. Init", kRegInit},
    {"Reg. Curr", kRegCurr},       {"Last Price", kLastPrice},       {"Net Change", kNetChange},
    {"% Net Change", kNetChangePercent}, {"Position", kPosition}};

CImbalancesDlg::CImbalancesDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings)
    : CGridWindow(session, settings, Traits())
{
}

CImbalancesDlg::~CImbalancesDlg() = default;

const CMessageMap* CImbalancesDlg::GetMessageMap() const
{
    // Built on the first call and shared by all windows of this class. The base map is fetched
    // with a qualified call, since an unqualified one would enter this override again.
    static const CMessageMap map = CMessageMap(CGridWindow::GetMessageMap())
                                       .OnCommand(33108, &CImbalancesDlg::OnRefresh)
                                       .OnCommand(33298, &CImbalancesDlg::OnShowBuy)
                                       .OnCommand(33299, &CImbalancesDlg::OnShowSell)
                                       .OnCommand(33445, &CImbalancesDlg::OnBasic)
                                       .OnCommand(33446, &CImbalancesDlg::OnAdvanced)
                                       .OnCommand(33441, &CImbalancesDlg::OnFilter)
                                       .OnCommand(33025, &CImbalancesDlg::OnShowNasdaq)
                                       .OnCommand(33026, &CImbalancesDlg::OnShowNyse)
                                       .OnCommand(33386, &CImbalancesDlg::OnShowPreferred);
    return &map;
}

BOOL CImbalancesDlg::OnInitDialog()
{
    CGridWindow::OnInitDialog();
    // Loaded before the request is posted, so the answers to it are filtered by the stored
    // settings and not by the defaults.
    LoadOptions();
    PostMessage(kMsgRequestAtStart);
    return TRUE;
}

LRESULT CImbalancesDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kMsgRequestAtStart) {
        // Not for a window closed before the request ran: the session no longer lists it.
        if (!IsClosing())
            SendRequests();
        return 0;
    }
    return CGridWindow::WindowProc(message, wParam, lParam);
}

void CImbalancesDlg::SendRequests()
{
    if (!SessionOrders())
        return;
    // Both lists are requested whatever the mode; in basic mode OnMessage drops the detail
    // records. Each release() gives the record up to the message pointer, so it must not be
    // touched after that.
    auto basic = std::make_unique<CMsgImbalance>();
    basic->userId = SessionOrders()->GetTraderId();
    SessionOrders()->SendMsg(MakeMessagePtr(basic.release()), 0);
    auto detail = std::make_unique<CMsgImbalanceDetail>();
    detail->userId = SessionOrders()->GetTraderId();
    SessionOrders()->SendMsg(MakeMessagePtr(detail.release()), 0);
}

// Fills both the options and the limits, but StoreOptions writes back only the options. The limits
// in the settings record are thus never overwritten from here with older values.
void CImbalancesDlg::LoadOptions()
{
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    const WINDOW_SETTINGS& s = *m_pSettings;
    m_options.showNasdaq = s.showCloseAndOpen != 0;
    m_options.showNyse = s.showInsideBidAsk != 0;
    m_options.showPreferred = s.changeColors != 0;
    m_options.showBuy = s.showPrints != 0;
    m_options.showSell = s.showLevel2Headers != 0;
    m_options.basicMode = s.showSmallTicket != 0;
    const WINDOW_SORTER_FILTER& f = s.sorterFilter;
    m_limits.minVolume = f.minAvgVolume;
    m_limits.minPercent = f.minChange;
    m_limits.minClose = f.minRange;
    m_limits.maxClose = f.maxRange;
    m_limits.openingMinimum = f.openingImbalance;
    m_limits.closingMinimum = f.closingImbalance;
}

// Must mirror LoadOptions field by field: the settings fields are named for other uses, so a
// mismatched pair would compile and swap two options at the next load.
void CImbalancesDlg::StoreOptions()
{
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    WINDOW_SETTINGS& s = *m_pSettings;
    s.showCloseAndOpen = m_options.showNasdaq ? 1 : 0;
    s.showInsideBidAsk = m_options.showNyse ? 1 : 0;
    s.changeColors = m_options.showPreferred ? 1 : 0;
    s.showPrints = m_options.showBuy ? 1 : 0;
    s.showLevel2Headers = m_options.showSell ? 1 : 0;
    s.showSmallTicket = m_options.basicMode ? 1 : 0;
}

void CImbalancesDlg::SaveWindowOptions() { StoreOptions(); }

IMBALANCE_OPTIONS CImbalancesDlg::GetOptions()
{
    // The caller gets a copy taken in one piece under the lock; it can be out of date as soon as
    // the lock is released.
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    return m_options;
}

IMBALANCE_LIMITS CImbalancesDlg::GetLimits()
{
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    return m_limits;
}

int CImbalancesDlg::Precision() const
{
    const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    // Two decimals when there is no settings facet or no profile yet.
    return s ? s->layout.market.pricePrecision : 2;
}

// ---- messages (network thread) ----

bool CImbalancesDlg::AcceptsMessage(int32_t type)
{
    // These seven types are the ones OnMessage has cases for; a new type needs an entry in both
    // switches.
    switch (type) {
    case M_SYMBOL_DATA:
    case M_INFO:
    case M_IMBALANCE:
    case M_IMBALANCE_DETAIL:
    case M_POSITION:
    case M_IMBALANCE_REC:
    case M_IMBALANCE_DETAIL_REC:
        return true;
    default:
        return false;
    }
}

void CImbalancesDlg::OnMessage(const CMessage* message)
{
    // A quick test without the lock; OnImbalance repeats it once it holds the lock.
    if (!message || m_bBusy.load())
        return;
    switch (message->type) {
    case M_SYMBOL_DATA:
        OnSymbolData(*static_cast<const CMsgSymbolData*>(message));
        break;
    case M_INFO:
        if (const auto* info = As<CMsgInfo>(message))
            OnInfo(*info);
        break;
    case M_IMBALANCE:
        if (const auto* m = As<CMsgImbalance>(message)) {
            // The full record is turned into the compact form on the stack, so both forms share
            // one path. OnImbalance may use it only during the call.
            CMsgImbalanceRec record;
            record.FromImbalance(*m);
            OnImbalance(record, nullptr);
        }
        break;
    case M_IMBALANCE_REC:
        if (const auto* m = As<CMsgImbalanceRec>(message))
            OnImbalance(*m, nullptr);
        break;
    case M_IMBALANCE_DETAIL:
        // Tested before the conversion, so a detail record costs almost nothing in basic mode.
        if (GetOptions().basicMode)
            break;
        if (const auto* m = As<CMsgImbalanceDetail>(message)) {
            CMsgImbalanceDetailRec record;
            record.FromImbalanceDetail(*m);
            // The same record is passed twice: as the base record for the common fields and by
            // pointer for the detail fields. A null pointer is how the row code recognises a basic
            // record.
            OnImbalance(record, &record);
        }
        break;
    case M_IMBALANCE_DETAIL_REC:
        if (GetOptions().basicMode)
            break;
        if (const auto* m = As<CMsgImbalanceDetailRec>(message))
            OnImbalance(*m, m);
        break;
    case M_POSITION:
        if (const auto* m = As<CMsgPosition>(message))
            OnPosition(*m);
        break;
    default:
        break;
    }
}

CImbalancesDlg::CACHED CImbalancesDlg::LookUp(const std::string& symbol) const
{
    CACHED out;
    // Without a cache, a symbol or an info record the result keeps its defaults: found is false,
    // prices are 0 and the letters are empty.
    std::shared_ptr<CStockCache> cache = SessionMarketData() ? SessionMarketData()->GetStockCacheRef() : nullptr;
    if (!cache || symbol.empty())
        return out;
    CMsgInfo info;
    if (!cache->GetSymbolInfo(symbol.c_str(), &info))
        return out;
    out.found = true;
    out.close = info.price2;
    const std::string name(FieldText(info.name));
    out.exchange = GetMarketLetter(name.c_str(), info.codes[0]);
    out.borrowability = GetSecurityKindLetter(name.c_str(), info.codes[0], info.codes[1]);
    CMsgTrade trade;
    // When no level 1 data is found, last stays 0 and UpdatePriceColumns shows the close instead.
    if (cache->GetLevel1(symbol.c_str(), nullptr, nullptr, &trade))
        out.last = trade.price;
    return out;
}

// Both outputs are set on every path. Zero takes the neutral pair, so a value that falls back to 0
// also loses its up or down colour.
void CImbalancesDlg::SignColors(double value, COLORREF& text, COLORREF& back) const
{
    if (value > 0) {
        text = m_colors.upText;
        back = m_colors.upBack;
    } else if (value < 0) {
        text = m_colors.downText;
        back = m_colors.downBack;
    } else {
        text = m_colors.text;
        back = m_colors.back;
    }
}

bool CImbalancesDlg::Write(int row, const std::string& symbol, int columnId, const std::string& text,
                           COLORREF textColor, COLORREF backColor)
{
    // The result says whether the cell really changed, which lets the price, info and position
    // handlers skip MarkDirty when nothing did.
    const bool changed = SetCellLocked(row, symbol, columnId, text, textColor, backColor, IsRightAligned(columnId));
    // A new row waits for the additions to pause; a changed cell of a row in place re-sorts at once.
    if (changed && !m_bAddingRow && m_bHeaderSort && m_nSortColumn >= 0 && GetColumnPosition(columnId) == m_nSortColumn)
        RequestResort();
    return changed;
}

void CImbalancesDlg::OnImbalance(const CMsgImbalanceRec& record, const CMsgImbalanceDetailRec* detail)
{
    const std::string symbol(record.Symbol());
    if (symbol.empty())
        return;
    {
        // With both sides switched off the record is dropped before the cache is read, and rows
        // already shown are not updated either. The braces end the lock before LookUp runs.
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        if (!m_options.showBuy && !m_options.showSell)
            return;
    }
    // The cache is read before the window's lock is taken.
    const CACHED cached = LookUp(symbol);
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    // The window may have become busy between the test in OnMessage and this point.
    if (m_bBusy.load())
        return;
    // Row 0 is the header, so only an index above 0 is a symbol's row.
    const int row = FindRowLocked(symbol);
    if (row > 0) {
        UpdateImbalanceRow(record, row, detail, cached);
        return;
    }
    IMBALANCE_CANDIDATE candidate;
    candidate.symbol = symbol;
    candidate.market = record.market;
    candidate.time = record.time;
    candidate.imbalance = record.imbalance;
    candidate.volume = record.volume;
    // Records compacted from 110/136 carry no close: the symbol's cached close stands in.
    const float headerClose = HeaderClose(record);
    // With a header close of 0 and a cached close of 12.5 the price range is tested against 12.5.
    // If the symbol is not cached either, the candidate's close is 0.
    candidate.close = headerClose != 0 ? headerClose : cached.close;
    if (PassesImbalanceFilters(candidate, m_options, m_limits))
        AddImbalanceRow(record, detail, cached);
}

void CImbalancesDlg::AddImbalanceRow(const CMsgImbalanceRec& record, const CMsgImbalanceDetailRec* detail,
                                     const CACHED& cached)
{
    const std::string symbol(record.Symbol());
    // Only the header row is in use, so this is the first symbol. It has to be read before
    // AddRowLocked raises the count.
    const bool first = GetUsedRows() == 1;
    const int row = AddRowLocked(symbol);
    // Keeps Write from asking for a re-sort for each cell while the row is half filled. An early
    // return before the flag is cleared would leave those re-sorts off for later updates.
    m_bAddingRow = true;
    COLORREF fg = 0, bk = 0;
    if (cached.found) {
        if (!cached.exchange.empty())
            Write(row, symbol, kExchange, cached.exchange, m_colors.text, m_colors.back);
        if (!cached.borrowability.empty())
            Write(row, symbol, kBorrowability, cached.borrowability, m_colors.text, m_colors.back);
    }
    Write(row, symbol, kVolume, ImbalanceWholeText(record.volume), m_colors.text, m_colors.back);
    // The detail's currentImbalance and currentTime fill the Init columns; the imbalance and time
    // of the base record fill the Curr columns below.
    if (detail) {
        SignColors(detail->currentImbalance, fg, bk);
        Write(row, symbol, kInitImbalance, ImbalanceWholeText(detail->currentImbalance), fg, bk);
        Write(row, symbol, kInitTime, TraderClockText(detail->currentTime), fg, bk);
    }
    SignColors(record.imbalance, fg, bk);
    // A new row from a basic record starts with Reg. Init; UpdateImbalanceRow uses the text in
    // that cell to send later values to Reg. Curr.
    Write(row, symbol, detail ? kCurrImbalance : kRegInit, ImbalanceWholeText(record.imbalance), fg, bk);
    Write(row, symbol, kCurrTime, TraderClockText(record.time), fg, bk);
    WriteAuctionColumns(row, symbol, record, detail);
    m_bAddingRow = false;
    NoteRowAdded(first);
    MarkDirty();
}

void CImbalancesDlg::UpdateImbalanceRow(const CMsgImbalanceRec& record, int row, const CMsgImbalanceDetailRec* detail,
                                        const CACHED& cached)
{
    const std::string symbol(record.Symbol());
    COLORREF fg = 0, bk = 0;
    const int32_t initial = detail ? detail->currentImbalance : 0;
    SignColors(initial, fg, bk);
    Write(row, symbol, kInitImbalance, ImbalanceWholeText(initial), fg, bk);
    if (detail)
        Write(row, symbol, kInitTime, TraderClockText(detail->currentTime), fg, bk);
    SignColors(record.imbalance, fg, bk);
    // Basic records of 5000, 3000 and 2000 shares leave 5000 in Reg. Init and put 3000, then 2000,
    // in Reg. Curr. In a row added by a detail record, Reg. Init is still empty, so the first
    // basic record fills it.
    const int current = detail ? kCurrImbalance : (CellHasTextLocked(row, kRegInit) ? kRegCurr : kRegInit);
    Write(row, symbol, current, ImbalanceWholeText(record.imbalance), fg, bk);
    Write(row, symbol, kCurrTime, TraderClockText(record.time), fg, bk);
    Write(row, symbol, kVolume, ImbalanceWholeText(record.volume), fg, bk);
    WriteAuctionColumns(row, symbol, record, detail);
    // Without a cache hit both prices are 0, and writing them would replace prices that symbol
    // data had already brought.
    if (cached.found)
        UpdatePriceColumns(row, symbol, cached.last, cached.close);
    MarkDirty();
}

void CImbalancesDlg::WriteAuctionColumns(int row, const std::string& symbol, const CMsgImbalanceRec& record,
                                         const CMsgImbalanceDetailRec* detail)
{
    // A basic record has neither value, so cells filled by an earlier detail record keep their
    // text.
    if (detail) {
        Write(row, symbol, kPairedVolume, ImbalanceWholeText(detail->pairedVolume), m_colors.upText, m_colors.upBack);
        Write(row, symbol, kEstimatedPrice, ImbalancePriceText(detail->estimatedPrice, Precision()), m_colors.text,
              m_colors.back);
    }
    COLORREF fg = 0, bk = 0;
    // The column titled "% Change" sets the imbalance against the volume; price moves are in the
    // net change columns.
    SignColors(ImbalancePercent(record.imbalance, record.volume), fg, bk);
    Write(row, symbol, kChange, ImbalancePercentText(record.imbalance, record.volume), fg, bk);
}

bool CImbalancesDlg::UpdatePriceColumns(int row, const std::string& symbol, float last, float close)
{
    // No last price counts as no move: last 0 with close 20 shows 20, a net change of 0 and 0
    // percent.
    if (last == 0)
        last = close;
    const int precision = Precision();
    COLORREF fg = 0, bk = 0;
    bool changed = Write(row, symbol, kLastPrice, ImbalancePriceText(last, precision), m_colors.text, m_colors.back);
    const double net = static_cast<double>(last) - close;
    SignColors(net, fg, bk);
    // The |= form runs Write each time; with || a changed first cell would keep the other two from
    // being written.
    changed |= Write(row, symbol, kNetChange, ImbalancePriceText(net, precision), fg, bk);
    // Last 21 and close 20 give a net change of 1 and 5 percent. A close of 0 gives 0 percent
    // instead of a division by zero.
    const double percent = close == 0 || net == 0 ? 0.0 : net / close * 100.0;
    changed |= Write(row, symbol, kNetChangePercent, ImbalancePriceText(percent, precision), fg, bk);
    return changed;
}

void CImbalancesDlg::OnSymbolData(const CMsgSymbolData& data)
{
    const std::string symbol(data.Symbol());
    if (symbol.empty())
        return;
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    // With only the header in use the search is skipped, and -1 stands for "no row".
    const int row = GetUsedRows() > 1 ? FindRowLocked(symbol) : -1;
    if (row > 0 && UpdatePriceColumns(row, symbol, data.lastTrade.price, data.info.price2))
        MarkDirty();
}

void CImbalancesDlg::OnInfo(const CMsgInfo& info)
{
    const std::string symbol(info.Symbol());
    if (symbol.empty())
        return;
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    const int row = GetUsedRows() > 1 ? FindRowLocked(symbol) : -1;
    // A row that has never shown a last price is left alone; that cell is first filled by
    // UpdatePriceColumns.
    if (row < 1 || !CellHasTextLocked(row, kLastPrice))
        return;
    // price2 is also what the other handlers use as the close, so showing it as the last price
    // makes the net change and its percentage 0 until newer prices arrive.
    bool changed = Write(row, symbol, kLastPrice, ImbalancePriceText(info.price2, Precision()), m_colors.text,
                         m_colors.back);
    changed |= Write(row, symbol, kNetChange, "0", m_colors.text, m_colors.back);
    if (CellHasTextLocked(row, kNetChangePercent))
        changed |= Write(row, symbol, kNetChangePercent, "0", m_colors.text, m_colors.back);
    if (changed)
        MarkDirty();
}

void CImbalancesDlg::OnPosition(const CMsgPosition& position)
{
    const std::string symbol(position.Symbol());
    if (symbol.empty())
        return;
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    // A position for a symbol without a row is not kept. The cell of a row added later fills with
    // the next position record for that symbol.
    const int row = GetUsedRows() > 1 ? FindRowLocked(symbol) : -1;
    if (row < 1)
        return;
    COLORREF fg = 0, bk = 0;
    SignColors(position.shares, fg, bk);
    if (Write(row, symbol, kPosition, ImbalanceWholeText(position.shares), fg, bk))
        MarkDirty();
}

int CImbalancesDlg::CompareRows(const CGridCellBase* first, const CGridCellBase* second) const
{
    if (!first || !second)
        return 0;
    const CGridCellBase* header = m_Grid.GetCell(0, m_nSortColumn);
    // The id is read from the header cell at the sort position, because the position alone does
    // not tell which column stands there. Without a header cell the id is 0, the symbol column,
    // which is a text column.
    const int id = header ? header->GetColumnId() : 0;
    return CompareGridCellTexts(first->GetText(), second->GetText(), !IsTextColumn(id), m_bSortAscending);
}

// ---- commands (interface thread) ----

void CImbalancesDlg::OnRefresh()
{
    // Nothing here empties the grid: rows already shown stay and are updated by the answers, while
    // symbols without a row go through the filters.
    m_Grid.ResetSelectedRange();
    m_Grid.SetFocusCell(-1, -1);
    StoreOptions();
    if (SessionMarketData()) {
        SessionMarketData()->RequestImbalances();
        SessionMarketData()->RequestImbalancesEx();
    }
}

void CImbalancesDlg::SetOption(bool IMBALANCE_OPTIONS::*option, bool value)
{
    {
        // The inner block releases the lock before OnRefresh stores the options and sends the
        // requests.
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        m_options.*option = value;
    }
    OnRefresh();
}

void CImbalancesDlg::FlipOption(bool IMBALANCE_OPTIONS::*option)
{
    {
        // Reading and writing under one lock keeps a change made on another thread from slipping
        // in between.
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        m_options.*option = !(m_options.*option);
    }
    OnRefresh();
}

void CImbalancesDlg::OnShowBuy() { FlipOption(&IMBALANCE_OPTIONS::showBuy); }

void CImbalancesDlg::OnShowSell() { FlipOption(&IMBALANCE_OPTIONS::showSell); }

// Basic and advanced set the mode instead of flipping it, so choosing the mode already in use
// leaves it as it is.
void CImbalancesDlg::OnBasic() { SetOption(&IMBALANCE_OPTIONS::basicMode, true); }

void CImbalancesDlg::OnAdvanced() { SetOption(&IMBALANCE_OPTIONS::basicMode, false); }

void CImbalancesDlg::OnShowNasdaq() { FlipOption(&IMBALANCE_OPTIONS::showNasdaq); }

void CImbalancesDlg::OnShowNyse() { FlipOption(&IMBALANCE_OPTIONS::showNyse); }

void CImbalancesDlg::OnShowPreferred() { FlipOption(&IMBALANCE_OPTIONS::showPreferred); }

void CImbalancesDlg::OnFilter()
{
    // The dialog is created once and shown again by later commands, until ForgetFilterDialog or
    // DestroyChildDialogs clears the pointer.
    if (!m_pFilterDlg) {
        m_pFilterDlg = new CImbalancesFilterDlg(this);
        if (!m_pFilterDlg->Create(CImbalancesFilterDlg::IDD, this)) {
            // After a failed creation the object is deleted here and the pointer cleared, so the
            // next command starts afresh.
            delete m_pFilterDlg;
            m_pFilterDlg = nullptr;
            return;
        }
    }
    m_pFilterDlg->ShowWindow(SW_SHOW);
    // The zeros are ignored because of the two flags; only the stacking order changes.
    m_pFilterDlg->SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CImbalancesDlg::ApplyFilterSettings()
{
    // Has to come first: OnRefresh calls StoreOptions, which would otherwise write the old options
    // over the values the dialog has just stored. Clearing before the request makes each symbol in
    // the answers pass the new filters again.
    LoadOptions();
    ClearAll();
    OnRefresh();
}

void CImbalancesDlg::PrepareMenu(CMenu& popup)
{
    // Works on a copy, so the lock is not held during the menu calls.
    const IMBALANCE_OPTIONS o = GetOptions();
    auto check = [&](UINT id, bool on) { popup.CheckMenuItem(id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED)); };
    check(33298, o.showBuy);
    check(33299, o.showSell);
    check(33445, o.basicMode);
    check(33446, !o.basicMode);
}

void CImbalancesDlg::DestroyChildDialogs()
{
    if (m_pFilterDlg) {
        // The dialog frees itself when its window goes.
        CImbalancesFilterDlg* dialog = m_pFilterDlg;
        // Cleared before the window is destroyed, so the member never points to a freed dialog.
        // The local pointer must not be used after the next call.
        m_pFilterDlg = nullptr;
        dialog->DestroyWindow();
    }
}

void CImbalancesDlg::OpenTicket(const std::string& symbol)
{
    // Without a windows facet in the session the request is ignored.
    if (SessionWindows())
        OpenTicketOnSymbol(*SessionWindows(), symbol);
}
