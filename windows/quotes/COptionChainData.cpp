// The option chain's data: the request and its deferral, the reply and the rows, the underlying's
// life (set, load, reset, clear) and the message filter.

#include "windows/quotes/COptionChain.h"

#include <algorithm>

#include "marketdata/CStockCache.h"
#include "platform/core/CSingleLock.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"
#include "protocol/MessagePtr.h"
#include "protocol/MessageTypes.h"
#include "protocol/ServiceRecords.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionOrders.h"
#include "session/ISessionWindows.h"
#include "windows/quotes/model/OptionChainBuild.h"

namespace {
// The WM_APP range is reserved for an application's own messages, so this one cannot collide with
// a system message.
constexpr UINT kMsgChainBuilt = WM_APP + 474;
}

// Must name the same types as the switch in OnMessage; a type handled there but missing here would
// be refused by this filter.
bool COptionChain::AcceptsMessage(int32_t type)
{
    return type == M_SYMBOL_DATA || type == M_LEVEL1 || type == M_TRADE || type == M_OPTION_RESPONSE;
}

void COptionChain::OnMessage(const CMessage* message)
{
    // While a load is pending, everything is dropped: the underlying has already changed but its
    // chain has not been asked for yet.
    if (!message || m_bPendingLoad.load())
        return;
    const std::string symbol(message->Symbol());
    switch (message->type) {
    case M_SYMBOL_DATA:
        if (IsChainSymbol(symbol))
            OnSymbolData(*static_cast<const CMsgSymbolData*>(message));
        break;
    case M_LEVEL1:
        // The size is checked before the cast so that a short message is never read as a full
        // record.
        if (message->size >= static_cast<int32_t>(sizeof(CMsgLevel1)) && IsChainSymbol(symbol))
            OnLevel1(*static_cast<const CMsgLevel1*>(message));
        break;
    case M_TRADE:
        if (message->size >= static_cast<int32_t>(sizeof(CMsgTrade)) && IsChainSymbol(symbol))
            OnTrade(*static_cast<const CMsgTrade*>(message));
        break;
    case M_OPTION_RESPONSE: {
        const std::string underlying = GetUnderlying();
        // A reply counts only if it names the current underlying, and an underlying with a blank
        // is refused because blanks mark option symbols. A negative size becomes 0, which
        // OnOptionResponse rejects.
        if (!symbol.empty() && symbol == underlying && underlying.find(' ') == std::string::npos)
            OnOptionResponse(*message, static_cast<size_t>(std::max<int32_t>(message->size, 0)));
        break;
    }
    default:
        break;
    }
}

bool COptionChain::IsChainSymbol(const std::string& symbol)
{
    if (symbol.empty())
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // A symbol without a blank must equal the underlying. With a blank it is an option, and the
    // part before the first blank must be one of the roots from the last reply; "XYZ ..." passes
    // only if XYZ is among them. ResetChain empties the roots, so option messages are then ignored
    // until a new reply arrives.
    const size_t blank = symbol.find(' ');
    if (blank == std::string::npos)
        return symbol == m_strUnderlying;
    const std::string root = symbol.substr(0, blank);
    return std::find(m_roots.begin(), m_roots.end(), root) != m_roots.end();
}

// ---- the request ----

void COptionChain::EnsureSubscribed(const std::string& symbol)
{
    if (!SessionMarketData() || symbol.empty())
        return;
    // Looks for an existing subscription of this window first, so repeated calls for one symbol do
    // not subscribe again.
    if (!SessionMarketData()->FindSubscription(symbol, this, true))
        SessionMarketData()->Subscribe(symbol, this, 0, 1);
}

// Sends the underlying, the reference price and the up and down range. A reference of 0 goes out
// when no price is known.
void COptionChain::SendChainRequest(const std::string& underlying, float reference)
{
    if (!SessionOrders() || underlying.empty())
        return;
    auto* request = new CMsgOptionRequest();
    request->SetSymbol(underlying);
    request->centrePrice = reference;
    request->word36 = m_nUp;
    request->word40 = m_nDown;
    request->word52 = 1;
    SessionOrders()->SendMsg(MakeMessagePtr(request), 0);
}

// Needs a price to centre the chain on and tries the cache in two steps: Level 1 with the last
// trade, then the full symbol data. If neither is there, the request is put off and OnTimer sends
// it later.
void COptionChain::RequestChain(const std::string& underlying)
{
    if (underlying.empty() || !SessionMarketData())
        return;
    EnsureSubscribed(underlying);
    CStockCache* cache = SessionMarketData()->GetStockCache();
    CMsgLevel1 level1;
    CMsgTrade last;
    if (cache && cache->GetLevel1(underlying.c_str(), &level1, nullptr, &last)) {
        float reference = last.price;
        CMsgInfo info;
        // A last trade price of 0 means there is none to use, so price2 from the symbol's info
        // takes its place.
        if (reference == 0.0f && cache->GetSymbolInfo(underlying.c_str(), &info))
            reference = info.price2;
        UpdateTitle();
        SendChainRequest(underlying, reference);
        return;
    }
    auto data = std::make_unique<CMsgSymbolData>(underlying.c_str());
    if (cache && cache->GetSymbolData(underlying.c_str(), *data)) {
        m_deferral.ClearFlag();
        const float reference = data->lastTrade.price != 0.0f ? data->lastTrade.price : data->info.price2;
        UpdateTitle();
        SendChainRequest(underlying, reference);
        return;
    }
    m_deferral.Defer(NowSeconds(), underlying);
}

void COptionChain::OnTimer(UINT_PTR)
{
    const std::string underlying = GetUnderlying();
    // The timer has work only while a request is deferred.
    if (underlying.empty() || !m_deferral.IsDeferred())
        return;
    CStockCache* cache = SessionMarketData() ? SessionMarketData()->GetStockCache() : nullptr;
    auto data = std::make_unique<CMsgSymbolData>(underlying.c_str());
    const bool hasData = cache && cache->GetSymbolData(underlying.c_str(), *data);
    // The deferral decides from the time, the underlying and whether data has arrived: send with a
    // price, send without one, or keep waiting. The data is read before the call, so the price is
    // ready in the first case.
    switch (m_deferral.Tick(NowSeconds(), underlying, hasData)) {
    case COptionRequestDeferral::Action::SendWithPrice:
        SendChainRequest(underlying,
                         data->lastTrade.price != 0.0f ? data->lastTrade.price : data->info.price2);
        break;
    case COptionRequestDeferral::Action::SendWithoutPrice:
        SendChainRequest(underlying, 0.0f);
        break;
    default:
        break;
    }
}

// ---- the reply (network thread) ----

void COptionChain::OnOptionResponse(const CMessage& message, size_t received)
{
    // Both the received length and the size the message claims must cover the head before
    // itemsToRead is read.
    if (received < sizeof(CMsgOptionResponseHead) || message.size < static_cast<int32_t>(sizeof(CMsgOptionResponseHead)))
        return;
    if (static_cast<const CMsgOptionResponseHead&>(message).itemsToRead <= 0)
        return;
    const std::vector<std::string> items = ReadOptionReplyItems(message, received);
    // The order is read once, so the row sequence and the alignment flag below agree even if the
    // user changes the order meanwhile.
    const ChainOrder order = m_order.load();
    // The chain is built before any lock is taken, which keeps the locked part short.
    OPTION_CHAIN_BUILD chain = BuildOptionChain(items, order);
    {
        // The window's lock comes first and the grid's second, as in DeleteSelectedRows; taking
        // them the other way round could deadlock. Records and rows are replaced together under
        // both, so no quote update sees one without the other.
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        if (std::string(message.Symbol()) != m_strUnderlying)
            return;   // the underlying changed while the reply was read
        CSingleLock gridLock(m_Grid.GetLock());
        m_series.clear();
        m_Grid.DeleteNonFixedRows();
        // The marked call and put rows are row numbers of the old grid and mean nothing after the
        // rows are deleted.
        m_nCallRow = m_nPutRow = -1;
        m_options = chain.options;
        m_keys = chain.keys;
        m_sortedKeys = chain.sortedKeys;
        m_roots = chain.roots;
        // Has to be set before the loop, since FillSeriesRow picks the alignment of the series
        // text from it.
        m_bRowsInStrikeOrder = order == ChainOrder::Strike;
        for (const OPTION_CHAIN_ROW& r : chain.rows) {
            const int row = m_Grid.InsertRow();
            if (row < 0)
                break;
            auto series = std::make_unique<OPTION_SERIES>();
            series->seriesText = r.seriesText;
            series->root = SeriesRoot(r.key);
            series->month = SeriesMonth(r.key);
            series->year = SeriesYear(r.key);
            series->strike = SeriesStrike(r.key);
            series->groupColor = r.color;
            series->row = row;
            m_series[r.seriesText] = std::move(series);
            FillSeriesRow(row, r.shownText, r.color);
        }
        // Moved last, after m_options has taken its copy. A later reply replaces a list that has
        // not been collected yet.
        m_pendingSubscribe = std::move(chain.options);
    }
    m_Grid.RedrawAll();
    // Subscriptions, cache fills, the title and the layout are the interface thread's work.
    PostMessage(kMsgChainBuilt);
}

void COptionChain::FillSeriesRow(int row, const std::string& shownText, COLORREF background)
{
    const int seriesColumn = SeriesColumn();
    if (seriesColumn < 0)
        return;
    for (int c = 0; c < m_Grid.GetColumnCount(); ++c) {
        CGridCellBase* cell = m_Grid.GetCell(row, c);
        if (!cell)
            continue;
        // The user can move columns, so each new cell takes its column id from the header cell
        // above it and not from its position.
        if (const CGridCellBase* header = m_Grid.GetCell(0, c))
            cell->SetColumnId(header->GetColumnId());
        cell->SetTextClr(0x000000);
        cell->SetBackClr(background);
    }
    CGridCellBase* cell = m_Grid.GetCell(row, seriesColumn);
    if (!cell)
        return;
    // Clears the old horizontal alignment bits first so they cannot mix with the new ones. The
    // text is right-aligned in strike order and left-aligned otherwise.
    UINT format = cell->GetFormat() & ~GRID_DT_HALIGN_MASK;
    cell->SetFormat(format | (m_bRowsInStrikeOrder ? GRID_DT_RIGHT : GRID_DT_LEFT));
    cell->SetKeyText(NormalizeSeriesText(shownText));
    cell->SetText(shownText);
}

void COptionChain::AfterChainBuilt()
{
    std::vector<std::string> options;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        // Swapping empties the shared list under the lock. If two replies came close together, the
        // first run takes the newest list and the second finds nothing to subscribe.
        options.swap(m_pendingSubscribe);
    }
    if (SessionMarketData() && !options.empty())
        SessionMarketData()->SubscribeSymbols(options, this);
    // Cached data goes through OnSymbolData, the same path as live data, so new rows need not wait
    // for the next message. An option not in the cache gets a subscription check instead.
    for (const std::string& option : options)
        FillRowFromCache(option);
    ClearStaleMark();
    UpdateTitle();
    Relayout();
    m_Grid.RedrawAll();
}

void COptionChain::FillRowFromCache(const std::string& option)
{
    CStockCache* cache = SessionMarketData() ? SessionMarketData()->GetStockCache() : nullptr;
    if (!cache)
        return;
    auto data = std::make_unique<CMsgSymbolData>(option.c_str());
    if (!cache->GetSymbolData(option.c_str(), *data)) {
        EnsureSubscribed(option);
        return;
    }
    OnSymbolData(*data);
}

// ---- the underlying's life ----

void COptionChain::LoadUnderlying()
{
    ResetChain();
    const std::string underlying = GetUnderlying();
    ShowUnderlyingQuote(underlying);
    RequestChain(underlying);
    m_Edit.SetFocus();
    if (underlying.empty())
        return;
    EnsureSubscribed(underlying);
    if (m_pSettings->linkId != 0 && SessionWindows()) {
        // The flag is true just for the duration of the LinkSymbol call, which passes the
        // underlying on to the linked windows.
        m_bLinking = true;
        SessionWindows()->LinkSymbol(underlying, this, false);
        m_bLinking = false;
    }
}

void COptionChain::SetUnderlying(const std::string& symbol, bool requestNow)
{
    // An empty or unchanged symbol does nothing, so the present chain survives.
    if (symbol.empty() || symbol == GetUnderlying())
        return;
    {
        // The new name is stored before anything is cleared: from here on a reply for the old
        // underlying is refused, and the titles set below show the new one.
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        m_strUnderlying = symbol;
    }
    if (m_Edit.IsWindow()) {
        m_Edit.SetWindowText(symbol);
        m_Edit.SetSel(0, -1);
    }
    ClearStaleMark();
    ResetQuoteBoxes();
    ResetChain();
    if (requestNow) {
        ShowUnderlyingQuote(symbol);
        RequestChain(symbol);
    } else {
        // Leaves the request to a later load; OnMessage drops all messages while this flag is set.
        m_bPendingLoad = true;
    }
}

void COptionChain::ResetChain()
{
    SetTitleText(OptionChainTitle(GetUnderlying()));
    UpdateTitle();
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        m_roots.clear();
    }
    ClearChain();
}

void COptionChain::ClearChain()
{
    // Deletes by selecting every row below the header and using the same path as a user's
    // deletion, which keeps records, row numbers and marks in step.
    if (m_Grid.GetRowCount() > 1) {
        m_Grid.SetSelectedRange(1, 0, m_Grid.GetRowCount() - 1, m_Grid.GetColumnCount() - 1);
        DeleteSelectedRows();
    }
    ClearStaleMark();
    UpdateTitle();
}

void COptionChain::DeleteSelectedRows()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    CSingleLock gridLock(m_Grid.GetLock());
    const int seriesColumn = SeriesColumn();
    const CCellRange range = m_Grid.GetSelectedCellRange();
    const int firstSelected = range.GetMinRow();
    std::vector<std::string> texts;
    // The texts are collected first and the rows deleted afterwards, because each deletion shifts
    // the rows below it. Rows without a series text are deselected and kept.
    for (int row = std::max(1, range.GetMinRow()); row <= range.GetMaxRow(); ++row) {
        if (!m_Grid.IsCellSelected(row, seriesColumn))
            continue;
        const std::string text = SeriesTextOfRow(row);
        if (text.empty()) {
            for (int c = 0; c < m_Grid.GetColumnCount(); ++c)
                m_Grid.SetItemState(row, c, m_Grid.GetItemState(row, c) & ~GVIS_SELECTED);
            continue;
        }
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        // The row is looked up again by its text, as earlier deletions may have moved it.
        const int row = m_Grid.FindRowByKeyText(text, seriesColumn, 1);
        m_series.erase(text);
        if (row >= 1)
            m_Grid.DeleteRow(row);
    }
    m_nCallRow = m_nPutRow = -1;
    // The records of the remaining rows still hold their old row numbers until this renumbers
    // them.
    ReindexRows();
    m_Grid.RedrawAll();
    // The focus goes to the place where the deleted block began, or to the last row if that is
    // gone. With first selected row 8 and 6 rows left, header included, it is min(8, 5) = 5.
    if (firstSelected >= 1 && m_Grid.GetRowCount() > 1)
        m_Grid.SetFocusCell(std::min(firstSelected, m_Grid.GetRowCount() - 1), seriesColumn);
}

void COptionChain::OnRefresh()
{
    const std::string underlying = GetUnderlying();
    if (underlying.empty())
        return;
    if (SessionMarketData())
        for (const std::string& option : GetOptionSymbols())
            SessionMarketData()->Subscribe(option, this, 0, 0x1000001);
    ClearChain();
    RequestChain(underlying);
    ClearStaleMark();
    // The chain asked for now is built with what is chosen now.
    RememberBuildParams();
    UpdateTitle();
}
