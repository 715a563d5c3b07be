// COrderEntryBasket: the prices of the rows (base price by source or side, plus the adjustment) and
// the hand-over of panel texts from the network side.

#include <strings.h>

#include <cmath>
#include <iterator>

#include "marketdata/CStockCache.h"
#include "platform/core/CSingleLock.h"
#include "session/ISessionMarketData.h"
#include "windows/baskets/COrderEntryBasket.h"
#include "windows/baskets/model/BasketCellText.h"

using namespace basket;

// Turns the selected price source, or the side rule, plus a row's adjustment into limit and stop
// texts, and writes them to the grid cells. The methods whose names end in Locked work on rows and
// cells under WindowLock, which their callers here take first. Text for the current symbol is
// gathered in a PanelPrices during the walk and reaches the entry controls only after the locked
// block. FetchInsidePrice takes the other route: PostPanel stores the texts and posts a message,
// and OnBasketSync then fills the controls and runs the totals at a limited rate. An adjustment
// lives both in the row's record and in its grid cell, so a change to one has to consider the
// other.
float COrderEntryBasket::BasePriceLocked(const COrderBasketListItem& item, const std::string& symbol) const
{
    switch (RowPriceSource(m_options)) {
    case PriceSource::Last:
        return item.last;
    case PriceSource::Close:
        return static_cast<float>(ReadPrice(CellLocked(kColClose, symbol)));
    case PriceSource::Open:
        return static_cast<float>(ReadPrice(CellLocked(kColOpen, symbol)));
    case PriceSource::Average:
        return static_cast<float>(ReadPrice(CellLocked(kColAvgPrice, symbol)));
    case PriceSource::SideRule:
        break;
    }
    return SideRulePrice(CellLocked(kColSide, symbol), item.bid, item.ask, m_knobs.passiveStyle);
}

std::string COrderEntryBasket::PriceTextOf(float price) const { return PriceText(price, m_knobs.precision); }

// Fills the panel even when writeCells is false, so callers that have already written the cells
// use it just to collect the current symbol's texts. limitChanged is only ever raised, never
// reset, so the caller must start it at false.
void COrderEntryBasket::SetRowPricesLocked(const std::string& symbol, float limit, float stop, bool writeCells,
                                           bool& limitChanged, PanelPrices& panel)
{
    const std::string limitText = PriceTextOf(limit);
    const std::string stopText = PriceTextOf(stop);
    if (symbol == m_strCurrentSymbol && m_bSyncEntryPanel) {
        panel.set = true;
        panel.limit = limitText;
        panel.stop = stopText;
    }
    if (!writeCells)
        return;
    // Comparing formatted text rather than floats means a move smaller than the shown precision
    // writes nothing. Only a limit that was really written raises the flag, because callers use it
    // to decide on new totals; a stop change does not.
    if (CellLocked(kColLimitPrice, symbol) != limitText && SetRowCellLocked(kColLimitPrice, symbol, limitText, 0, 0))
        limitChanged = true;
    if (CellLocked(kColStopPrice, symbol) != stopText)
        SetRowCellLocked(kColStopPrice, symbol, stopText, 0, 0);
}

// Writes one price cell if the row's order type uses that price. force skips the type match, but a
// row without a type is refused even then.
bool COrderEntryBasket::SetPriceCellForTypeLocked(int columnId, const std::string& symbol, const std::string& text,
                                                  bool force)
{
    const int row = FindRowLocked(symbol);
    // Data rows start at 1 and the used count is an exclusive bound, so a count of 5 means rows 1
    // to 4.
    if (row < 1 || row >= m_nUsedRows.load())
        return false;
    const std::string type = CellTextLocked(row, kColType);
    if (type.empty())
        return false;
    const bool fits = columnId == kColLimitPrice ? IsLimitType(type) : IsStopType(type);
    if (!force && !fits)
        return false;
    SetRowCellLocked(columnId, symbol, text, 0, 0);
    return true;
}

void COrderEntryBasket::SetPriceAdjustCellLocked(const std::string& symbol, float value, bool add)
{
    double total = value;
    if (add)
        total += ReadPrice(CellLocked(kColPriceAdjust, symbol));
    // Adding a float step to a parsed cell leaves a tiny remainder: 0.1 in the cell and a step of
    // -0.1f give about -0.0000000015. Snapping it to 0 keeps that remainder from deciding the sign
    // that SignTone sees.
    if (std::fabs(total) < 0.0001)
        total = 0;
    SetToneCellLocked(kColPriceAdjust, symbol, AdjustText(total, m_knobs.precision), SignTone(total));
}

// Reprices one row and returns true only if its limit cell changed. It gives up with false when
// real time is off, the symbol is empty or the row has no record.
bool COrderEntryBasket::RecalcSymbolPricesLocked(const std::string& symbol, PanelPrices& panel)
{
    if (!m_options.realTime || symbol.empty())
        return false;
    COrderBasketListItem* item = RecordLocked(symbol);
    if (!item)
        return false;
    const float base = BasePriceLocked(*item, symbol);
    // The cell is the authority here: whatever adjustment the record held is overwritten before
    // the price is worked out.
    item->adjustment = static_cast<float>(ReadPrice(CellLocked(kColPriceAdjust, symbol)));
    const float price = ApplyAdjustment(base, item->adjustment, m_options.percent);
    bool changed = false;
    SetRowPricesLocked(symbol, price, price, true, changed, panel);
    return changed;
}

void COrderEntryBasket::ApplyPanelPrices(const PanelPrices& panel)
{
    if (!panel.set || !m_bSyncEntryPanel)
        return;
    // While spinning, a price control that is disabled keeps its text; an enabled one is still
    // written. Outside spinning both are written.
    if (!(m_bSpinning && !m_bLimitEnabled))
        SetText(1055, panel.limit);
    if (!(m_bSpinning && !m_bStopEnabled))
        SetText(1059, panel.stop);
}

// Folds both requests into at most one message. Whether the panel needs a post is decided by what
// Store returns.
void COrderEntryBasket::PostPanel(const PanelPrices& panel, bool totals)
{
    bool post = false;
    if (panel.set)
        post = m_pendingPanel.Store(panel.limit, panel.stop);
    // exchange returns the previous value, so only the call that turns the flag from false to true
    // posts. Ten requests before the totals run cost one message.
    if (totals && !m_bTotalsPending.exchange(true))
        post = true;
    if (post)
        PostMessage(WM_BASKET_SYNC);
}

void COrderEntryBasket::OnBasketSync()
{
    PanelPrices panel;
    panel.set = m_pendingPanel.Take(panel.limit, panel.stop);
    // Panel texts are applied before any totals check, so the rate limit below never delays them.
    ApplyPanelPrices(panel);
    if (!m_bTotalsPending.load())
        return;
    // With no synced panel or no symbols the request is dropped, and the flag must be cleared or
    // later requests would no longer post.
    if (!(m_bSyncEntryPanel && HasSymbols())) {
        m_bTotalsPending.store(false);
        return;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    if (start < m_nextTotals) {
        // Still pending: the quotes meanwhile post nothing, the timer runs the walk once it is due.
        if (!m_bTotalsTimer) {
            // One timer is enough for the whole wait; the flag stops further messages from arming
            // it again.
            m_bTotalsTimer = true;
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(m_nextTotals - start).count();
            // The cast to milliseconds cuts off the fraction, so 2.7 ms becomes 2. The extra 1
            // makes the timer 3 ms, which is not before the due time.
            SetTimer(kTotalsTimer, static_cast<UINT>(wait + 1));
        }
        return;
    }
    // Cleared before the walk, so a request that arrives while the totals are being computed sets
    // it again and posts its own message.
    m_bTotalsPending.store(false);
    UpdateTotals(true);
    // The pause is nine times the length of the walk, which holds the totals to about a tenth of
    // the time: a 20 ms walk is followed by at least 180 ms without one.
    m_nextTotals = Clock::now() + 9 * (Clock::now() - start);
}

void COrderEntryBasket::OnTimer(UINT_PTR id)
{
    if (id != kTotalsTimer) {
        CGridWindow::OnTimer(id);
        return;
    }
    // A window timer repeats until it is killed. The flag is reset before OnBasketSync runs
    // because that call may need to arm a new wait.
    KillTimer(kTotalsTimer);
    m_bTotalsTimer = false;
    OnBasketSync();
}

// Looks up the cache before taking the window lock, and counts a price of zero or less as not
// found.
void COrderEntryBasket::FetchInsidePrice(bool buy, const std::string& symbol)
{
    std::shared_ptr<CStockCache> cache = SessionMarketData() ? SessionMarketData()->GetStockCacheRef() : nullptr;
    float price = 0;
    const bool found = cache && cache->GetInsidePrice(symbol.c_str(), buy ? TRUE : FALSE, &price) && price > 0;
    PanelPrices panel;
    bool changed = false;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        if (!found) {
            // Without a price the wanted side is kept, 1 for buy and 0 for sell, and nothing is
            // repriced. A found price replaces it with 5.
            m_nInsideSide = buy ? 1 : 0;
            return;
        }
        m_nInsideSide = 5;
        // An inside price matters only under the side rule. For a symbol other than the current
        // one writeCells is false and the panel stays unset, so the call then changes nothing.
        if (RowPriceSource(m_options) == PriceSource::SideRule)
            SetRowPricesLocked(symbol, price, price, symbol == m_strCurrentSymbol, changed, panel);
    }
    // Both threads come here: the panel is always handed over by post (the interface thread takes it
    // at once when it is the caller, see OnBasketSync).
    PostPanel(panel, changed && HasSymbols());
}

// Reprices rows after a change of adjustment. With fromCell each row that has a record reloads its
// adjustment from the grid; otherwise step is added to the selected rows, or to all of them with
// allRows.
void COrderEntryBasket::RecalcPrices(float step, bool allRows, bool force, bool fromCell)
{
    PanelPrices panel;
    bool changed = false;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        const int symbolColumn = GetColumnPosition(kColSymbol);
        for (auto& [symbol, itemPtr] : m_mapRows) {
            COrderBasketListItem* item = itemPtr.get();
            if (!item)
                continue;
            const int row = FindRowLocked(symbol);
            if (fromCell) {
                item->adjustment = static_cast<float>(ReadPrice(CellLocked(kColPriceAdjust, symbol)));
            } else {
                const bool selected = row >= 1 && symbolColumn >= 0 && m_Grid.IsCellSelected(row, symbolColumn);
                if (!allRows && !selected)
                    continue;
                // The record moves here and the cell moves by the same step further down: 0.05
                // with a step of 0.01 becomes 0.06 in both.
                item->adjustment += step;
            }
            const float price = ApplyAdjustment(BasePriceLocked(*item, symbol), item->adjustment, m_options.percent);
            const std::string text = PriceTextOf(price);
            // Only a zero step over all rows with force set overrides the wanted checks below.
            const bool forced = step == 0 && allRows && force;
            const bool current = symbol == m_strCurrentSymbol;
            // For the current symbol the panel's enabled state decides, for other rows the order
            // type. SetPriceCellForTypeLocked still checks the type unless force is set.
            const bool limitWanted = current ? m_bLimitEnabled : IsLimitType(CellLocked(kColType, symbol));
            const bool stopWanted = current ? m_bStopEnabled : IsStopType(CellLocked(kColType, symbol));
            if ((forced || limitWanted) && CellLocked(kColLimitPrice, symbol) != text &&
                SetPriceCellForTypeLocked(kColLimitPrice, symbol, text, force))
                changed = true;
            if ((forced || stopWanted) && CellLocked(kColStopPrice, symbol) != text)
                SetPriceCellForTypeLocked(kColStopPrice, symbol, text, force);
            // With force, a pending recalculation on a zero adjustment sets the cell to 0
            // outright. Without force both branches do the same and add step to the cell.
            if (m_adjustBox.RecalcPending() && item->adjustment == 0)
                SetPriceAdjustCellLocked(symbol, force ? 0 : step, !force);
            else
                SetPriceAdjustCellLocked(symbol, step, true);
            if (current) {
                bool unused = false;
                // The cells were handled above under the type rules, so this call passes false and
                // only collects the panel texts.
                SetRowPricesLocked(symbol, price, price, false, unused, panel);
            }
        }
    }
    ApplyPanelPrices(panel);
    if (changed && m_bSyncEntryPanel && HasSymbols())
        UpdateTotals(true);
    MarkDirty();
}

// An empty symbol means all rows. Limit and stop are both written whatever the order type, and the
// record's adjustment grows only when once is set.
void COrderEntryBasket::ApplyAdjustmentToSymbol(float adjustment, const std::string& symbol, bool once)
{
    PanelPrices panel;
    bool changed = false;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        // One symbol's row is found by its key: a list going in adjusts each row it adds.
        auto first = symbol.empty() ? m_mapRows.begin() : m_mapRows.find(symbol);
        // An unknown symbol gives an empty range, which also avoids stepping past the end of the
        // map.
        auto last = symbol.empty() || first == m_mapRows.end() ? m_mapRows.end() : std::next(first);
        for (auto entry = first; entry != last; ++entry) {
            const std::string& rowSymbol = entry->first;
            COrderBasketListItem* item = entry->second.get();
            const double limit = ReadPrice(CellLocked(kColLimitPrice, rowSymbol));
            const bool sameAsLast = strcasecmp(rowSymbol.c_str(), m_strLastAdded.c_str()) == 0;
            // m_strLastAdded keeps the same symbol from being adjusted twice in a row. Two calls
            // for one symbol with 0.05 add 0.05 once: the first adds and remembers the name, the
            // second only reprices and forgets it, so a third would add again.
            if (once && !sameAsLast) {
                // A row priced from close, open or average in real time that already has a limit
                // does not take the new adjustment, but it is still repriced below with the one it
                // has.
                const bool keepsPrice =
                    m_options.realTime && (m_options.close || m_options.open || m_options.average) && limit != 0;
                if (!keepsPrice)
                    item->adjustment += adjustment;
                m_strLastAdded = rowSymbol;
            } else if (sameAsLast) {
                m_strLastAdded.clear();
            }
            const float price = ApplyAdjustment(BasePriceLocked(*item, rowSymbol), item->adjustment, m_options.percent);
            const std::string text = PriceTextOf(price);
            if (CellLocked(kColLimitPrice, rowSymbol) != text) {
                SetRowCellLocked(kColLimitPrice, rowSymbol, text, 0, 0);
                changed = true;
            }
            if (CellLocked(kColStopPrice, rowSymbol) != text)
                SetRowCellLocked(kColStopPrice, rowSymbol, text, 0, 0);
            if (rowSymbol == m_strCurrentSymbol) {
                bool unused = false;
                SetRowPricesLocked(rowSymbol, price, price, once, unused, panel);
            }
        }
    }
    ApplyPanelPrices(panel);
    if (changed && m_bSyncEntryPanel && HasSymbols())
        UpdateTotals(true);
    MarkDirty();
}

// Works from the visible texts alone, including the last price, and neither reads nor updates the
// adjustment in the records.
void COrderEntryBasket::RepriceFromCells()
{
    if (!HasSymbols())
        return;
    bool changed = false;
    std::string limitText, stopText;
    bool currentLimit = false, currentStop = false;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        const int used = m_nUsedRows.load();
        for (int row = 1; row < used; ++row) {
            const std::string symbol = CellTextLocked(row, kColSymbol);
            if (symbol.empty())
                continue;
            const float adjustment = static_cast<float>(ReadPrice(CellTextLocked(row, kColPriceAdjust)));
            std::string base;
            switch (RowPriceSource(m_options)) {
            case PriceSource::Last: base = CellTextLocked(row, kColLast); break;
            case PriceSource::Close: base = CellTextLocked(row, kColClose); break;
            case PriceSource::Open: base = CellTextLocked(row, kColOpen); break;
            case PriceSource::Average: base = CellTextLocked(row, kColAvgPrice); break;
            case PriceSource::SideRule: {
                const std::string bid = CellTextLocked(row, kColBid);
                const std::string ask = CellTextLocked(row, kColAsk);
                base = SideRuleText(CellTextLocked(row, kColSide), bid, ask, m_knobs.passiveStyle);
                break;
            }
            }
            // With no adjustment the source text is copied unchanged, keeping its own number of
            // decimals; only an adjusted price is formatted with the basket's precision.
            std::string text = base;
            if (adjustment != 0)
                text = PriceTextOf(ApplyAdjustment(static_cast<float>(ReadPrice(base)), adjustment, m_options.percent));
            const bool current = symbol == m_strCurrentSymbol;
            if (CellTextLocked(row, kColLimitPrice) != text) {
                SetRowCellLocked(kColLimitPrice, symbol, text, 0, 0);
                changed = true;
                if (current)
                    currentLimit = true, limitText = text;
            }
            if (CellTextLocked(row, kColStopPrice) != text) {
                SetRowCellLocked(kColStopPrice, symbol, text, 0, 0);
                changed = true;
                if (current)
                    currentStop = true, stopText = text;
            }
        }
    }
    // Limit and stop are tracked separately, so a control is rewritten only if its own cell
    // changed.
    if (currentLimit && !(m_bSpinning && !m_bLimitEnabled))
        SetText(1055, limitText);
    if (currentStop && !(m_bSpinning && !m_bStopEnabled))
        SetText(1059, stopText);
    if (changed)
        UpdateTotals(false);
    MarkDirty();
}

// Changes only the adjustment cells; prices and records stay as they are until a recalculation
// reads the cells. A value of 0 returns early, so this cannot be used to clear adjustments.
void COrderEntryBasket::SetAdjustmentForAllRows(float value)
{
    if (value == 0 || !HasSymbols())
        return;
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    const std::string text = PriceTextOf(value);
    const int used = m_nUsedRows.load();
    for (int row = 1; row < used; ++row) {
        const std::string symbol = CellTextLocked(row, kColSymbol);
        if (!symbol.empty())
            SetRowCellLocked(kColPriceAdjust, symbol, text, 0, 0);
    }
    MarkDirty();
}

// Applies the adjustment to the limit and stop already in the cells, not to a base price. The
// effect therefore accumulates: a second call adjusts the result of the first.
void COrderEntryBasket::ReapplyPriceAdjustments()
{
    if (!HasSymbols())
        return;
    PanelPrices panel;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        const int used = m_nUsedRows.load();
        for (int row = 1; row < used; ++row) {
            const std::string symbol = CellTextLocked(row, kColSymbol);
            if (symbol.empty())
                continue;
            const float adjustment = static_cast<float>(ReadPrice(CellTextLocked(row, kColPriceAdjust)));
            const float limit =
                ApplyAdjustment(static_cast<float>(ReadPrice(CellTextLocked(row, kColLimitPrice))), adjustment,
                                m_options.percent);
            const float stop = ApplyAdjustment(static_cast<float>(ReadPrice(CellTextLocked(row, kColStopPrice))),
                                               adjustment, m_options.percent);
            SetRowCellLocked(kColLimitPrice, symbol, PriceTextOf(limit), 0, 0);
            SetRowCellLocked(kColStopPrice, symbol, PriceTextOf(stop), 0, 0);
            if (symbol == m_strCurrentSymbol) {
                bool unused = false;
                // Limit and stop can differ here, since each started from its own cell, so both
                // are passed on for the panel.
                SetRowPricesLocked(symbol, limit, stop, false, unused, panel);
            }
        }
    }
    ApplyPanelPrices(panel);
    UpdateTotals(true);
    MarkDirty();
}
