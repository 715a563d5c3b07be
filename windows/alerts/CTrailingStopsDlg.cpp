// The Trailing Stops window: set-up and shutdown, rows and their cells, market data and positions on
// the network thread, and the automatic send. The panels are in CTrailingStopsDlgPanel.cpp.
#include "windows/alerts/CTrailingStopsDlg.h"

#include <algorithm>
#include <cstdio>

#include "marketdata/CStockCache.h"
#include "platform/core/CSingleLock.h"
#include "foundation/PriceText.h"
#include "platform/ui/SysColors.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "protocol/NameTables.h"
#include "protocol/OrderRecords.h"
#include "protocol/RecordAs.h"
#include "protocol/SymbolText.h"
#include "session/ISessionLog.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionOrders.h"
#include "session/ISessionRecords.h"
#include "session/ISessionSettings.h"
#include "settings/ProfileSettings.h"
#include "windows/alerts/model/PriceAlertTrigger.h"
#include "windows/alerts/model/TrailingStopText.h"

namespace {

constexpr UINT kMenuId = 352;
constexpr UINT_PTR kTimer = 1;
// Posted at set-up: the restored rows' symbols are subscribed once the session lists the window, so
// their first symbol data finds it.
constexpr UINT kMsgSubscribeAtStart = WM_APP + 1032;
// Posted from the network thread: the order panel follows a row's trigger price, or shows a blank order.
constexpr UINT kMsgPanelUpdates = WM_APP + 1033;

GRID_WINDOW_TRAITS Traits()
{
    GRID_WINDOW_TRAITS t;
    t.columns = CTrailingStopsDlg::kColumns;
    t.columnCount = CTrailingStopsDlg::kColumnCount;
    t.menuId = kMenuId;
    t.messageCaption = "Trailing Stops";
    t.symbolColumnId = CTrailingStopsDlg::kSymbol;
    t.timerId = kTimer;
    t.timerMs = 500;
    t.dragDrop = false;
    t.resortKeyColumn = true;  // an added stop is sorted into place, by its symbol too
    t.recolourEqualText = true;
    return t;
}

ALERT_WINDOW_TRAITS AlertTraits()
{
    ALERT_WINDOW_TRAITS t;
    t.panel = ALERT_PANEL::TrailingStops;
    t.colorValues = kTrailingStopColorValues;
    t.saveListCommand = 33220;
    t.fileExtension = "trl";
    t.listEntries = "trailing stops";
    return t;
}

}  // namespace

// Set-up hides the columns from index 8 on in a new window, so Symbol to Ask must stay the first
// eight entries. An entry put in before Side would push Ask to index 8 and hide it.
const GRID_COLUMN CTrailingStopsDlg::kColumns[kColumnCount] = {
    {"Symbol", kSymbol},           {"Price Diff", kPriceDiff}, {"Base Price", kBasePrice},
    {"Max Price", kMaxPrice},      {"Current Diff", kCurrentDiff}, {"Last", kLastCol},
    {"Bid", kBidCol},              {"Ask", kAskCol},           {"Side", kSideCol},
    {"Destination", kDestinationCol}, {"Type", kTypeCol},      {"Duration", kDurationCol},
    {"Size", kSizeCol},            {"Reserve", kReserveCol},   {"Limit Price", kLimitCol},
    {"Stop Price", kStopCol}};

CTrailingStopsDlg::CTrailingStopsDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings)
    : CAlertGridWindow(session, settings, Traits(), AlertTraits())
{
}

CTrailingStopsDlg::~CTrailingStopsDlg() = default;

const CMessageMap* CTrailingStopsDlg::GetMessageMap() const
{
    // Built on the first call and kept static, because the caller gets a pointer to it. It starts
    // from the grid window's map and adds this window's handlers. The EN_CHANGE range takes in
    // each id from kLimit to kTrailEdit, so a new edit control numbered between them would reach
    // OnLiveEditChange too.
    static const CMessageMap map = CMessageMap(CGridWindow::GetMessageMap())
                                       .OnCommand(33216, &CTrailingStopsDlg::OnShowDetails)
                                       .OnCommand(32815, &CTrailingStopsDlg::OnNewSymbol)
                                       .OnCommand(32771, &CTrailingStopsDlg::OnDeleteSymbol)
                                       .OnCommand(kAdd, &CTrailingStopsDlg::OnAdd)
                                       .OnCommand(kDelete, &CTrailingStopsDlg::OnDelete)
                                       .OnCommand(kReset, &CTrailingStopsDlg::OnReset)
                                       .OnCommand(kAutoReset, &CTrailingStopsDlg::OnPriceOptionChanged)
                                       .OnCommand(kFollowLast, &CTrailingStopsDlg::OnPriceOptionChanged)
                                       .OnCommand(kFollowBid, &CTrailingStopsDlg::OnPriceOptionChanged)
                                       .OnCommand(kFollowAsk, &CTrailingStopsDlg::OnPriceOptionChanged)
                                       .OnCommand(kTriggerLast, &CTrailingStopsDlg::OnPriceOptionChanged)
                                       .OnCommand(kTriggerBid, &CTrailingStopsDlg::OnPriceOptionChanged)
                                       .OnCommand(kTriggerAsk, &CTrailingStopsDlg::OnPriceOptionChanged)
                                       .OnCommand(kAttach, &CTrailingStopsDlg::OnAttachOrder)
                                       .OnCommand(kRemove, &CTrailingStopsDlg::OnRemoveOrder)
                                       .OnCommand(kUseTriggerPrice, &CTrailingStopsDlg::OnUseTriggerPrice)
                                       .OnControl(CBN_SELCHANGE, kSide, &CTrailingStopsDlg::OnOrderSideChanged)
                                       .OnControl(CBN_SELCHANGE, kDestination, &CTrailingStopsDlg::OnDestinationChanged)
                                       .OnControl(CBN_SELCHANGE, kType, &CTrailingStopsDlg::OnOrderTypeChanged)
                                       .OnControl(CBN_SELCHANGE, kDuration, &CTrailingStopsDlg::OnDurationChanged)
                                       .OnControlRange(EN_CHANGE, kLimit, kTrailEdit, &CTrailingStopsDlg::OnLiveEditChange)
                                       .OnCommand(33220, &CTrailingStopsDlg::OnSaveTrailingsList)
                                       .OnCommand(33221, &CTrailingStopsDlg::OnLoadTrailingsList)
                                       .OnNotify(NM_CLICK, kGridId, &CTrailingStopsDlg::OnClickList);
    return &map;
}

// ---- set-up and shutdown ----

BOOL CTrailingStopsDlg::OnInitDialog()
{
    m_alertColors.selText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    m_alertColors.selBack = GetSysColor(COLOR_HIGHLIGHT);
    m_colors.text = m_alertColors.text;
    m_colors.back = m_alertColors.back;
    // Read before the base set-up runs: the branch after it must know whether the settings came
    // without a column layout.
    m_bDefaultColumns = m_pSettings->columnSettings.empty();
    CGridWindow::OnInitDialog();
    if (m_bDefaultColumns) {
        // A new window shows Symbol to Ask; the order's columns wait behind width 0.
        for (int c = 8; c < kColumnCount; ++c)
            m_Grid.SetColumnWidth(c, 0);
        m_Grid.ExpandColumnsToFit();
        SaveColumnSettings();
    }
    AttachOrderSection(false);
    ApplyStoredDetails();

    // The rows kept in the settings; every symbol read is subscribed once the window is listed.
    std::vector<std::string> symbols;
    // Rows are added with subscribe false, since the session doesn't list the window yet.
    // AddSymbol still fills each row from the cache, so a restored row can show prices before its
    // first message.
    for (const TRAILING_ROW_TEXT& row : ParseTrailingRows(m_pSettings->symbolList, symbols))
        AddSymbol(row.symbol, row.trail, row.autoReset, row.follow, row.trigger, false);
    if (!symbols.empty()) {
        // The list goes to the heap because this function returns before the posted message is
        // handled. WindowProc reads it through lParam as a plain pointer and doesn't free it.
        auto list = std::make_unique<std::vector<std::string>>(std::move(symbols));
        PostMessage(kMsgSubscribeAtStart, 0, std::move(list));
    }

    // The order panel with the session's defaults for the window symbol's market.
    m_order.FillSides();
    FillDefaultOrderLists(IsNasdaqWindowSymbol());
    // The template greys both prices; the type the lists start on gets the ones it needs.
    m_order.SwitchPricesForType(m_order.SelectedOrderType());
    UpdateReserve(true);
    // Without session settings the order size falls back to 100 shares.
    const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    SetOrderSize(s ? static_cast<int>(s->orderDefaults.defaultLotSize) : 100);
    SelectOrderSide(false);
    m_Grid.ExpandColumnsToFit();
    return TRUE;
}

STRING_LIST CTrailingStopsDlg::RowLines()
{
    // Lines come out in the grid's present row order, not the map's, starting at 1 to pass over
    // the header. A row whose symbol has no stop gives no line.
    STRING_LIST lines;
    const int precision = Precision();
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    for (int row = 1; row < GetUsedRows(); ++row) {
        const std::string symbol = CellTextLocked(row, kSymbol);
        const TRAILING_STOP* stop = FindStopLocked(symbol);
        if (!stop)
            continue;
        // The trigger comes before the follow price here, while AddSymbol takes the follow price
        // first. Swapping them would compile, as both are plain numbers.
        AppendTrailingRow(lines, {symbol, stop->fPriceDiff, stop->nTriggerPrice, stop->nFollowPrice, stop->bAutoReset},
                          precision);
    }
    return lines;
}

void CTrailingStopsDlg::StoreRows()
{
    // The lines must be made before the map is cleared, because RowLines looks up each row's stop
    // there. Once the map is empty, a late quote, trade or position finds no stop and is dropped.
    m_pSettings->symbolList = RowLines();
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    m_mapStops.clear();
}

void CTrailingStopsDlg::KeepRowsBeforeLoad() { m_rowsBeforeLoad = RowLines(); }

void CTrailingStopsDlg::StoreRowsBeforeLoad()
{
    // Stores the rows KeepRowsBeforeLoad saved, not the ones now in the grid, so that call has to
    // come first; without it an empty list would replace the stored one.
    m_pSettings->symbolList = std::move(m_rowsBeforeLoad);
    // A moved-from list has no promised content, so it is emptied explicitly.
    m_rowsBeforeLoad.clear();
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    m_mapStops.clear();
}

LRESULT CTrailingStopsDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kMsgSubscribeAtStart) {
        if (const auto* symbols = reinterpret_cast<const std::vector<std::string>*>(lParam); symbols && SessionMarketData())
            SessionMarketData()->SubscribeSymbols(*symbols, this);
        return 0;
    }
    if (message == kMsgPanelUpdates) {
        TakePanelUpdates();
        return 0;
    }
    if (message == kMsgTrailRecheck) {
        ApplyLiveEdit(kTrailEdit);
        return 0;
    }
    return CAlertGridWindow::WindowProc(message, wParam, lParam);
}

int CTrailingStopsDlg::SendRequest(int)
{
    SubscribeRowSymbols();
    return 1;
}

void CTrailingStopsDlg::RowSymbolsLocked(std::vector<std::string>& out) const
{
    // Appends without clearing, so whatever the caller already has in the list stays. The caller
    // holds the window lock while the map is walked.
    for (const auto& [symbol, stop] : m_mapStops)
        out.push_back(symbol);
}

// ---- sort ----

int CTrailingStopsDlg::CompareRows(const CGridCellBase* first, const CGridCellBase* second) const
{
    // A missing cell compares as equal, so it doesn't decide the order.
    if (!first || !second)
        return 0;
    if (first->GetKeyText().empty())
        return m_bSortAscending ? 1 : -1;
    // The first cell's column id tells the comparison which kind of text the two cells hold.
    return CompareTrailingStopTexts(first->GetColumnId(), first->GetText(), second->GetText());
}

// ---- rows and cells (under m_cs) ----

TRAILING_STOP* CTrailingStopsDlg::FindStopLocked(const std::string& symbol) const
{
    // The pointer leads into an entry the map owns, so it is good only while the window lock is
    // held. Code that lets the lock go, as CheckSymbol does, must look the stop up again.
    auto it = m_mapStops.find(symbol);
    return it == m_mapStops.end() ? nullptr : it->second.get();
}

void CTrailingStopsDlg::SetStopCellLocked(int columnId, const std::string& symbol, const std::string& text,
                                          COLORREF textColor, COLORREF backColor)
{
    // The row is found by symbol each time, since sorting moves rows. A symbol without a row is
    // passed over silently.
    const int row = FindRowLocked(symbol);
    if (row < 1)
        return;
    if (SetCellLocked(row, symbol, columnId, text, textColor, backColor, false)) {
        // A new sort is asked for only when the written cell is in the sorted column; a change in
        // another column can't alter the order.
        if (m_bHeaderSort && GetColumnPosition(columnId) == m_nSortColumn)
            RequestResort();
        MarkDirty();
    }
}

void CTrailingStopsDlg::SetCellColorsLocked(int columnId, const std::string& symbol, COLORREF text, COLORREF back)
{
    const int row = FindRowLocked(symbol);
    const int column = GetColumnPosition(columnId);
    if (row < 1 || column < 0)
        return;
    // The grid lock is taken inside the window lock. Keep that order, because taking them the
    // other way round elsewhere could deadlock the network and interface threads.
    CSingleLock grid(m_Grid.GetLock());
    CGridCellBase* cell = m_Grid.GetCell(row, column);
    // Equal colours return early, so a run of quotes with the same tick doesn't mark the window
    // dirty each time.
    if (!cell || (cell->GetTextClr() == text && cell->GetBackClr() == back))
        return;
    cell->SetTextClr(text);
    cell->SetBackClr(back);
    MarkDirty();
}

void CTrailingStopsDlg::WriteSymbolCellLocked(const std::string& symbol, const TRAILING_STOP& stop, bool sent)
{
    // An attached order wins over the sent state: a stop that has just fired but still holds its
    // order shows the attached colours, and the sent colours appear only once no order is
    // attached.
    if (stop.bOrderAttached)
        SetCellColorsLocked(kSymbol, symbol, m_alertColors.attachedText, m_alertColors.attachedBack);
    else if (sent)
        SetCellColorsLocked(kSymbol, symbol, m_alertColors.sentText, m_alertColors.sentBack);
    else
        SetCellColorsLocked(kSymbol, symbol, m_alertColors.text, m_alertColors.back);
}

void CTrailingStopsDlg::WritePriceCellLocked(int, const std::string& symbol, int columnId, float value, bool bySign)
{
    COLORREF text = m_alertColors.text, back = m_alertColors.back;
    // With bySign, zero counts as up: 0 and 0.25 take the up colours, -0.25 the down colours.
    // Without it the value gets the default colours whatever its sign. The row argument isn't
    // used, as SetStopCellLocked finds the row itself.
    if (bySign) {
        text = value >= 0 ? m_alertColors.upText : m_alertColors.downText;
        back = value >= 0 ? m_alertColors.upBack : m_alertColors.downBack;
    }
    SetStopCellLocked(columnId, symbol, TrailingPriceText(value, Precision()), text, back);
}

void CTrailingStopsDlg::WriteQuoteCellsLocked(int row, const std::string& symbol, float bid, float ask)
{
    WritePriceCellLocked(row, symbol, kBidCol, bid, false);
    WritePriceCellLocked(row, symbol, kAskCol, ask, false);
}

void CTrailingStopsDlg::WriteLastCellLocked(int row, const std::string& symbol, float price, int tick, bool nasdaq)
{
    // A zero price leaves the Last cell's text and colours as they are.
    if (price == 0)
        return;
    COLORREF text = m_alertColors.text, back = m_alertColors.back;
    // Tick 1 is up and 2 is down. For other values a NASDAQ symbol keeps its present colours and
    // the rest go back to the default ones.
    if (tick == 1) {
        text = m_alertColors.upText;
        back = m_alertColors.upBack;
    } else if (tick == 2) {
        text = m_alertColors.downText;
        back = m_alertColors.downBack;
    } else if (nasdaq) {
        // A NASDAQ symbol's Last keeps the colours its quotes gave it.
        const int column = GetColumnPosition(kLastCol);
        CSingleLock grid(m_Grid.GetLock());
        if (const CGridCellBase* cell = column < 0 ? nullptr : m_Grid.GetCell(row, column)) {
            text = cell->GetTextClr();
            back = cell->GetBackClr();
        }
    }
    SetStopCellLocked(kLastCol, symbol, TrailingPriceText(price, Precision()), text, back);
}

// Works out the attached order's price from the trigger price the grid shows, and hands back its
// text for the panel. It returns false, with the order price and text untouched, when the option
// is off, the trigger is out of range, or the cell is missing, empty or unreadable.
bool CTrailingStopsDlg::SyncLocked(TRAILING_STOP& stop, const std::string& symbol, std::string& text)
{
    if (!stop.bUseTriggerPrice || stop.nTriggerPrice < kTrailLast || stop.nTriggerPrice > kTrailAsk)
        return false;
    const int row = FindRowLocked(symbol);
    if (row < 1)
        return false;
    // The trigger number is used as a step from kLastCol, so the column ids of Last, Bid and Ask
    // must follow one another in the same order as the kTrail values. Renumbering either side
    // would read the wrong cell.
    std::string cell = CellTextLocked(row, kLastCol + stop.nTriggerPrice);
    // Thousands separators go before parsing: "1,234.50" becomes "1234.50".
    std::erase(cell, ',');
    float price = 0;
    if (cell.empty() || !ParseFractionPrice(cell.c_str(), price))
        return false;
    stop.order.price = TriggerOrderPrice(price, stop.fTriggerOffset);
    // The panel text has four decimals whatever precision the grid uses.
    text = TrailingPriceText(stop.order.price, 4);
    return true;
}

// Runs one stop against new prices and updates its cells. The caller holds the window lock, so
// nothing is sent or logged from here: orders, log lines and the panel text are gathered in after,
// and Finish deals with them once the lock is free.
void CTrailingStopsDlg::CheckLocked(TRAILING_STOP& stop, const std::string& symbol, const PRICES& prices,
                                   const TRAILING_POSITION& position, const char* caller, AFTER& after)
{
    // The order price is left alone when there is neither a base price nor a held position, or
    // when the price the stop triggers on is zero. A trade, for instance, brings no bid or ask, so
    // a stop triggered by Bid isn't synced by it.
    const int row = FindRowLocked(symbol);
    // The order price follows the trigger price shown, before the check (which may send the order).
    if (stop.fBasePrice != 0 || (position.held && position.shares != 0))
        if (TrailingSourcePrice(stop.nTriggerPrice, prices.last, prices.bid, prices.ask) != 0)
            if (SyncLocked(stop, symbol, after.syncedText))
                after.syncedSymbol = symbol;
    const TRAILING_CHECK r = CheckTrailingStop(stop, prices.last, prices.bid, prices.ask, position, caller);
    // A waiting stop changes no cells here, but a synced price already put in after still reaches
    // the panel.
    if (r.waiting)
        return;
    if (r.baseChanged)
        WritePriceCellLocked(row, symbol, kBasePrice, stop.fBasePrice, false);
    if (r.maxChanged)
        WritePriceCellLocked(row, symbol, kMaxPrice, stop.fMaxPrice, false);
    if (r.triggered)
        WritePriceCellLocked(row, symbol, kCurrentDiff, r.currentDiff, true);
    if (r.fired) {
        // Written after the check, which can alter the stop, so the colours follow its state after
        // firing. The order to send is taken from the result rather than from the stop.
        WriteSymbolCellLocked(symbol, stop, true);
        after.sends.push_back(SEND{r.sent, r.line});
    }
}

// ---- prices from the cache, positions from the session (outside m_cs) ----

bool CTrailingStopsDlg::CachedPrices(const std::string& symbol, PRICES& prices, int& quoteTick, int& tradeTick)
{
    // The shared reference keeps the cache alive while it is read, even if the session lets go of
    // it meanwhile. Without market data, a cache or a record for the symbol the answer is false
    // and the outputs keep their values.
    std::shared_ptr<CStockCache> cache = SessionMarketData() ? SessionMarketData()->GetStockCacheRef() : nullptr;
    if (!cache)
        return false;
    CMsgLevel1 quote;
    CMsgTrade trade;
    if (!cache->GetLevel1(symbol.c_str(), &quote, nullptr, &trade))
        return false;
    prices.last = trade.price;
    prices.bid = quote.bidPrice;
    prices.ask = quote.askPrice;
    // These two fields carry the tick direction. Callers use the quote's value for a NASDAQ symbol
    // and the trade's for others, and WriteLastCellLocked reads 1 as up and 2 as down.
    quoteTick = quote.word64;
    tradeTick = trade.reserved5;
    return true;
}

TRAILING_POSITION CTrailingStopsDlg::LookupPosition(const std::string& symbol)
{
    TRAILING_POSITION p;
    CMsgPosition position;
    if (SessionRecords() && SessionRecords()->GetPosition(symbol, position)) {
        // A position record with zero shares counts as not held, though its price is still copied.
        p.held = position.shares != 0;
        p.price = position.price;
        p.shares = position.shares;
    }
    return p;
}

bool CTrailingStopsDlg::NeedsPositionLocked(const std::string& symbol)
{
    const TRAILING_STOP* stop = FindStopLocked(symbol);
    // A stop that already has a base price needs no position, which spares a session lookup on
    // each quote and trade.
    return stop && stop->fBasePrice == 0;
}

// Common path for quotes, trades, symbol data and option changes. The lock is taken twice: first
// to see whether the stop exists and needs a position, then to write the cells and run the check.
// In between, the session is asked for the position with the window lock free.
template <class Cells>
void CTrailingStopsDlg::CheckSymbol(const std::string& symbol, const PRICES& prices, const char* caller, Cells cells)
{
    bool needsPosition = false;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        if (!FindStopLocked(symbol))
            return;
        needsPosition = NeedsPositionLocked(symbol);
    }
    const TRAILING_POSITION position = needsPosition ? LookupPosition(symbol) : TRAILING_POSITION{};
    AFTER after;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        // Looked up again because the row may have been deleted while the lock was free.
        TRAILING_STOP* stop = FindStopLocked(symbol);
        if (!stop)
            return;
        const int row = FindRowLocked(symbol);
        // The caller's cells are written before the check, since SyncLocked reads the trigger
        // price back from the grid. In the other order the order price would lag one update
        // behind.
        cells(row);
        CheckLocked(*stop, symbol, prices, position, caller, after);
    }
    Finish(after);
}

// Carries out what was gathered under the window lock, and must be called after that lock is
// released. Log lines and orders need both the log and the order facet; panel updates are queued
// without them.
void CTrailingStopsDlg::Finish(AFTER& after)
{
    if ((SessionLog() && SessionOrders())) {
        for (const std::string& line : after.lines)
            SessionLog()->WriteLog(line);
        for (SEND& send : after.sends) {
            // Each order's line is logged before the order goes out, and the session gets its own
            // copy of the order.
            SessionLog()->WriteLog(send.line);
            SessionOrders()->SendOrder(std::make_unique<CMsgOrder>(send.order), true, 0, false, false);
        }
    }
    if (!after.syncedSymbol.empty())
        PushPanelUpdate({after.syncedSymbol, after.syncedText, false});
    if (after.blankPanel)
        PushPanelUpdate({std::string(), std::string(), true});
}

void CTrailingStopsDlg::PushPanelUpdate(PANEL_UPDATE update)
{
    // One wake-up for all that wait: a held interface thread can't let its queue grow per quote.
    if (m_panelInbox.Push(std::move(update)) && !PostMessage(kMsgPanelUpdates))
        m_panelInbox.WakeLost();
}

void CTrailingStopsDlg::TakePanelUpdates()
{
    // Runs on the interface thread, where the panel's controls may be touched. A blank update
    // shows a default-built order; the others carry a symbol and its new price text.
    for (const PANEL_UPDATE& update : m_panelInbox.TakeAll()) {
        if (update.blank)
            ShowAttachedOrder(CMsgOrder());
        else
            ShowSyncedPrice(update.symbol, update.text);
    }
    const std::string dropped =
        m_panelInbox.TakeDropLine("Trailing Stops", "order panel updates dropped while the window was busy");
    // An empty line means there is nothing to report about dropped updates.
    if (!dropped.empty() && SessionLog())
        SessionLog()->WriteLog(dropped);
}

void CTrailingStopsDlg::ShowCachedSymbolData(const std::string& symbol, const char* caller)
{
    PRICES prices;
    int quoteTick = 0, tradeTick = 0;
    // With nothing cached the row keeps the zeros AddSymbolLocked wrote, until a message brings
    // prices.
    if (!CachedPrices(symbol, prices, quoteTick, tradeTick))
        return;
    const bool nasdaq = IsNasdaqSymbol(symbol.c_str());
    // The lambda runs inside CheckSymbol with the window lock held, before that call returns, so
    // capturing locals by reference is sound and the Locked writers may be used.
    CheckSymbol(symbol, prices, caller, [&](int row) {
        WriteQuoteCellsLocked(row, symbol, prices.bid, prices.ask);
        WriteLastCellLocked(row, symbol, prices.last, nasdaq ? quoteTick : tradeTick, nasdaq);
    });
}

// ---- messages (network thread) ----

bool CTrailingStopsDlg::AcceptsMessage(int32_t type)
{
    // Keep this list in step with the switch in OnMessage: a type needs both to be handled.
    return type == M_SYMBOL_DATA || type == M_LEVEL1 || type == M_TRADE || type == M_POSITION;
}

void CTrailingStopsDlg::OnMessage(const CMessage* message)
{
    // While the window is busy, messages are dropped, not queued; later ones bring the cells up to
    // date.
    if (!message || m_bBusy.load())
        return;
    switch (message->type) {
    case M_SYMBOL_DATA: OnSymbolDataMsg(*message); break;
    case M_LEVEL1:
        if (const auto* quote = As<CMsgLevel1>(message))
            OnLevel1Msg(*quote);
        break;
    case M_TRADE:
        if (const auto* trade = As<CMsgTrade>(message))
            OnTradeMsg(*trade);
        break;
    case M_POSITION:
        if (const auto* position = As<CMsgPosition>(message))
            OnPositionMsg(*position);
        break;
    default: break;
    }
}

void CTrailingStopsDlg::OnSymbolDataMsg(const CMessage& message)
{
    // A received symbol data record is a whole CMsgSymbolData (the frame reader builds one).
    const auto& data = static_cast<const CMsgSymbolData&>(message);
    const std::string symbol(message.Symbol());
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        // Symbols without a row leave here, before the record's own lock is taken.
        if (!FindStopLocked(symbol))
            return;
    }
    PRICES prices;
    int quoteTick = 0, tradeTick = 0;
    {
        // The values are copied out under the record's lock, which is released before CheckSymbol
        // takes the window lock, so the two are not held together here.
        CSingleLock record(data.GetLock());
        prices.last = data.lastTrade.price;
        prices.bid = data.level1.bidPrice;
        prices.ask = data.level1.askPrice;
        quoteTick = data.level1.word64;
        tradeTick = data.lastTrade.reserved5;
    }
    const bool nasdaq = IsNasdaqSymbol(symbol.c_str());
    CheckSymbol(symbol, prices, "ShowSymbolData()", [&](int row) {
        WriteQuoteCellsLocked(row, symbol, prices.bid, prices.ask);
        WriteLastCellLocked(row, symbol, prices.last, nasdaq ? quoteTick : tradeTick, nasdaq);
    });
}

void CTrailingStopsDlg::OnLevel1Msg(const CMsgLevel1& quote)
{
    const std::string symbol(quote.Symbol());
    const bool nasdaq = IsNasdaqSymbol(symbol.c_str());
    PRICES prices;
    // A quote brings only bid and ask, so the Last cell keeps its text and at most its colours
    // change below.
    prices.bid = quote.bidPrice;
    prices.ask = quote.askPrice;
    CheckSymbol(symbol, prices, "OnLevel1Msg()", [&](int row) {
        WriteQuoteCellsLocked(row, symbol, quote.bidPrice, quote.askPrice);
        // For a NASDAQ symbol the quote's tick colours the Last cell. WriteLastCellLocked later
        // keeps these colours when a trade comes without a tick of 1 or 2.
        if (nasdaq && quote.word64 == 1)
            SetCellColorsLocked(kLastCol, symbol, m_alertColors.upText, m_alertColors.upBack);
        else if (nasdaq && quote.word64 == 2)
            SetCellColorsLocked(kLastCol, symbol, m_alertColors.downText, m_alertColors.downBack);
    });
}

void CTrailingStopsDlg::OnTradeMsg(const CMsgTrade& trade)
{
    const std::string symbol(trade.Symbol());
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        if (!FindStopLocked(symbol))
            return;
    }
    const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    // Without settings only primary prints count, and without market data the time is taken as
    // regular hours.
    const bool primaryOnly = s ? s->layout.market.lastPrintPrimaryOnly != 0 : true;
    const bool outside = SessionMarketData() ? (SessionMarketData()->IsPreMarket() || SessionMarketData()->IsAfterClose())
        : false;
    // A print that doesn't count changes neither the Last cell nor the stop, so it can't fire an
    // order.
    if (!AlertPrintCounts(symbol, FieldText(trade.marketCenter), trade.market, primaryOnly, outside,
                          ALERT_PANEL::TrailingStops))
        return;
    const bool nasdaq = IsNasdaqSymbol(symbol.c_str());
    PRICES prices;
    prices.last = trade.price;
    CheckSymbol(symbol, prices, "OnTradeMsg()",
                [&](int row) { WriteLastCellLocked(row, symbol, trade.price, trade.reserved5, nasdaq); });
}

void CTrailingStopsDlg::OnPositionMsg(const CMsgPosition& position)
{
    const std::string symbol(position.Symbol());
    AFTER after;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        TRAILING_STOP* stop = FindStopLocked(symbol);
        if (!stop)
            return;
        const int row = FindRowLocked(symbol);
        std::string line;
        // True means the stop was reset: its line is logged, the three price cells go to zero, the
        // Symbol cell loses the sent colours and the panel is blanked. Otherwise only the base
        // price is rewritten. The trigger isn't checked here; the next quote or trade does that.
        if (ApplyTrailingPosition(*stop, position.price, position.shares, line)) {
            after.lines.push_back(line);
            after.blankPanel = true;
            for (int id : {kBasePrice, kMaxPrice, kCurrentDiff})
                WritePriceCellLocked(row, symbol, id, 0, false);
            WriteSymbolCellLocked(symbol, *stop, false);
        } else {
            WritePriceCellLocked(row, symbol, kBasePrice, stop->fBasePrice, false);
        }
    }
    Finish(after);
}

// ---- rows (interface thread) ----

void CTrailingStopsDlg::AddSymbol(const std::string& symbol, float trail, bool autoReset, int follow, int trigger,
                                  bool subscribe)
{
    {
        // The lock covers only the insertion, so the session is called without it. An empty or
        // duplicate symbol ends here, with no subscription and no change to the existing stop.
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        if (!AddSymbolLocked(symbol, trail, autoReset, follow, trigger))
            return;
    }
    if (subscribe && SessionMarketData())
        SessionMarketData()->Subscribe(symbol, this, 0, 1);
    ShowCachedSymbolData(symbol, "ShowSymbolData()");
}

bool CTrailingStopsDlg::AddSymbolLocked(const std::string& symbol, float trail, bool autoReset, int follow, int trigger)
{
    if (symbol.empty() || FindStopLocked(symbol))
        return false;
    auto stop = std::make_unique<TRAILING_STOP>();
    stop->fPriceDiff = trail;
    stop->bAutoReset = autoReset;
    stop->nTriggerPrice = trigger;
    stop->nFollowPrice = follow;
    // Numbers rise with each stop added; a refused symbol uses none.
    stop->nAdded = ++m_nStopsAdded;
    // The row must exist before the cells are written, as SetStopCellLocked finds it by symbol and
    // does nothing without one.
    const int row = AddRowLocked(symbol);
    m_mapStops.emplace(symbol, std::move(stop));
    for (int id : {kMaxPrice, kBasePrice, kCurrentDiff})
        WritePriceCellLocked(row, symbol, id, 0, false);
    // The trail is coloured by its sign: -0.5 shows in the down colours, 0.5 in the up colours.
    WritePriceCellLocked(row, symbol, kPriceDiff, trail, true);
    RowAddedLocked();
    return true;
}

void CTrailingStopsDlg::UpdateSymbol(const std::string& symbol, int columnId, float value, bool autoReset, int follow,
                                     int trigger)
{
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        TRAILING_STOP* stop = FindStopLocked(symbol);
        if (!stop)
            return;
        // The column picks what is stored. For kPriceDiff only the value counts and the options
        // are ignored; for another column the three options are stored and the value is ignored.
        if (columnId == kPriceDiff) {
            stop->fPriceDiff = value;
            WritePriceCellLocked(FindRowLocked(symbol), symbol, kPriceDiff, value, true);
        } else {
            stop->bAutoReset = autoReset;
            stop->nFollowPrice = follow;
            stop->nTriggerPrice = trigger;
        }
    }
    PRICES prices;
    int quoteTick = 0, tradeTick = 0;
    // The changed stop is checked at once against cached prices, so an edit can fire it without
    // waiting for a quote. The lambda is empty, so the quote cells stay as shown.
    if (CachedPrices(symbol, prices, quoteTick, tradeTick))
        CheckSymbol(symbol, prices, "UpdateSymbol()", [](int) {});
}

bool CTrailingStopsDlg::GetStop(const std::string& symbol, TRAILING_STOP& out)
{
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    const TRAILING_STOP* stop = FindStopLocked(symbol);
    if (!stop)
        return false;
    // The caller gets a copy, which it can read without the window lock. For an unknown symbol the
    // output is left untouched.
    out = *stop;
    return true;
}

size_t CTrailingStopsDlg::GetStopCount()
{
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    return m_mapStops.size();
}

std::string CTrailingStopsDlg::RowSymbol(int row)
{
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    // The header row and rows past the last used one give an empty string.
    if (row < 1 || row >= GetUsedRows())
        return std::string();
    return CellTextLocked(row, kSymbol);
}

// ---- layout ----

int CTrailingStopsDlg::DetailsListTop() const
{
    return m_separator.IsCollapsed() ? kListTopCollapsed : kListTopExpanded;
}
