// The option chain's live quotes: the cells of the series rows and the underlying's five boxes.

#include "windows/quotes/COptionChain.h"

#include "controls/DrawHelpers.h"
#include "marketdata/CStockCache.h"
#include "platform/core/CSingleLock.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"
#include "session/ISessionMarketData.h"
#include "windows/common/model/TradeFlagColors.h"

namespace {

// Posted by GrowQuoteBoxes rather than sent, so a quote handler holding m_lock does not wait for
// the boxes to move.
constexpr UINT kMsgMoveBoxes = WM_APP + 475;

// Colour item of the bid-ask box's background by quote condition; 0 keeps the box's own.
int ConditionColourItem(char condition, int32_t bidSize)
{
    switch (condition) {
    case 'G':
        // The one condition that also looks at the size: 'G' with a bid size of 0 gives item 17,
        // while 'G' with 3 gives 0 and the box keeps its own background.
        return bidSize == 0 ? 17 : 0;
    case 'B':
    case 'H':
        return 40;
    case 'C':
        return 41;
    case 'E':
    case 'U':
        return 42;
    case 'N':
        return 43;
    case 'O':
        return 44;
    case 'W':
        return 45;
    default:
        return 0;
    }
}

}  // namespace

// Both sides of a series share one record, because OptionToSeries turns a call or put symbol into
// the series key. The result is null for an option the chain does not list. m_series owns the
// record, so the callers here hold m_lock for as long as they use the pointer.
OPTION_SERIES* COptionChain::FindSeries(const std::string& option)
{
    auto it = m_series.find(OptionToSeries(option));
    return it == m_series.end() ? nullptr : it->second.get();
}

void COptionChain::SetOptionCell(const OPTION_SERIES& series, int columnId, const std::string& text)
{
    const int column = ColumnIndex(columnId);
    // Held from the row check to the redraw, so the row that was checked is the row that gets
    // written.
    CSingleLock gridLock(m_Grid.GetLock());
    // A record whose row moved (a sort the records have not heard of yet) writes nothing.
    const CGridCellBase* seriesCell = m_Grid.GetCell(series.row, ColumnIndex(kSeriesColumnId));
    if (!seriesCell || !seriesCell->KeyTextEquals(series.seriesText))
        return;
    CGridCellBase* cell = m_Grid.GetCell(series.row, column);
    if (!cell)
        return;
    // An empty key text marks a cell not yet set up: its id, key and alignment are set once, and
    // later quotes change only colours and text. The old alignment bits are cleared first, as they
    // would otherwise mix with GRID_DT_RIGHT.
    if (cell->GetKeyText().empty()) {
        cell->SetColumnId(columnId);
        cell->SetKeyText(series.seriesText);
        cell->SetFormat((cell->GetFormat() & ~GRID_DT_HALIGN_MASK) | GRID_DT_RIGHT);
    }
    cell->SetTextClr(0x000000);
    cell->SetBackClr(series.groupColor);
    cell->SetText(text);
    m_Grid.RedrawCell(series.row, column);
}

// Column ids run in two parallel blocks, the call's from 0 and the put's from 5, each in the order
// bid, ask, volume, sizes. A put's sizes therefore go to 5 + 3 = 8. The flags limit the redraw to
// the cells whose values the caller has just changed in the record.
void COptionChain::ShowQuote(const OPTION_SERIES& s, bool call, bool bidAsk, bool sizes, bool volume)
{
    const int decimals = Decimals();
    const int base = call ? 0 : 5;
    if (bidAsk) {
        SetOptionCell(s, base + 0, OptionPriceText(call ? s.callBid : s.putBid, decimals));
        SetOptionCell(s, base + 1, OptionPriceText(call ? s.callAsk : s.putAsk, decimals));
    }
    if (volume)
        SetOptionCell(s, base + 2, OptionVolumeText(call ? s.callVolume : s.putVolume));
    if (sizes)
        SetOptionCell(s, base + 3,
                      OptionSizesText(call ? s.callBidSize : s.putBidSize, call ? s.callAskSize : s.putAskSize));
}

void COptionChain::OnLevel1(const CMsgLevel1& quote)
{
    const std::string symbol(quote.Symbol());
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // A space in the symbol tells an option from a stock. Stock quotes matter only for the
    // underlying; the rest are dropped.
    if (symbol.find(' ') == std::string::npos) {
        if (symbol == m_strUnderlying)
            ShowUnderlyingLevel1(quote);
        return;
    }
    OPTION_SERIES* s = FindSeries(symbol);
    if (!s)
        return;
    // The character after the first space gives the side. Anything but 'C' counts as a put,
    // including a symbol that ends with the space, where the index reaches the string's
    // terminating null.
    const bool call = symbol[symbol.find(' ') + 1] == 'C';
    (call ? s->callBid : s->putBid) = quote.bidPrice;
    (call ? s->callAsk : s->putAsk) = quote.askPrice;
    (call ? s->callBidSize : s->putBidSize) = quote.bidSize;
    (call ? s->callAskSize : s->putAskSize) = quote.askSize;
    ShowQuote(*s, call, true, true, false);
}

void COptionChain::OnTrade(const CMsgTrade& trade)
{
    const std::string symbol(trade.Symbol());
    if (symbol.find(' ') == std::string::npos) {
        // The close comes from the cache before the window's lock is taken.
        float close = 0.0f;
        // Stays false without a session, a cache or a cached record, and ShowUnderlyingTrade then
        // shows a change of 0 instead of measuring against a close of 0.
        bool closeKnown = false;
        if (CStockCache* cache = SessionMarketData() ? SessionMarketData()->GetStockCache() : nullptr) {
            CMsgInfo info;
            closeKnown = cache->GetSymbolInfo(symbol.c_str(), &info) != FALSE;
            close = info.price2;
        }
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        if (symbol == m_strUnderlying)
            ShowUnderlyingTrade(trade.price, trade.shares, &trade, close, closeKnown);
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    OPTION_SERIES* s = FindSeries(symbol);
    if (!s)
        return;
    const bool call = symbol[symbol.find(' ') + 1] == 'C';
    // A reference, so the new total lands in the series record, where ShowQuote reads it back.
    int32_t& seriesVolume = call ? s->callVolume : s->putVolume;
    seriesVolume = AddOptionVolume(seriesVolume, trade.shares);
    ShowQuote(*s, call, false, false, true);
}

// A full record replaces what the series holds. The volume is assigned and not added, so the
// running total kept by OnTrade continues from the record's figure.
void COptionChain::OnSymbolData(const CMsgSymbolData& data)
{
    const std::string symbol(data.Symbol());
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (symbol.find(' ') == std::string::npos) {
        if (symbol == m_strUnderlying)
            FillUnderlyingBoxes(data);
        return;
    }
    OPTION_SERIES* s = FindSeries(symbol);
    if (!s)
        return;
    const bool call = symbol[symbol.find(' ') + 1] == 'C';
    (call ? s->callBid : s->putBid) = data.level1.bidPrice;
    (call ? s->callAsk : s->putAsk) = data.level1.askPrice;
    (call ? s->callBidSize : s->putBidSize) = data.level1.bidSize;
    (call ? s->callAskSize : s->putAskSize) = data.level1.askSize;
    (call ? s->callVolume : s->putVolume) = OptionVolumeOf(data.summary.volume);
    ShowQuote(*s, call, true, true, true);
}

// ---- the underlying's boxes ----

void COptionChain::ShowUnderlyingLevel1(const CMsgLevel1& quote)
{
    const int decimals = Decimals();
    const std::string sizes = HundredsText(quote.bidSize) + "x" + HundredsText(quote.askSize);
    // Each text's length is noted before GrowQuoteBoxes runs, so one call can take both boxes into
    // account. Sizes shown as "12x7" count as 4 characters.
    m_boxModel.Note(COptionQuoteBoxes::Sizes, static_cast<int>(sizes.size()));
    const std::string bidAsk = OptionPriceText(quote.bidPrice, decimals) + "-" + OptionPriceText(quote.askPrice, decimals);
    m_boxModel.Note(COptionQuoteBoxes::BidAsk, static_cast<int>(bidAsk.size()));
    GrowQuoteBoxes();
    m_boxes[COptionQuoteBoxes::Sizes]->SetText(sizes);
    COLORREF back = m_crBoxBack;
    const int item = ConditionColourItem(static_cast<char>(quote.word68), quote.bidSize);
    if (item != 0)
        if (const CColorMap* colors = Colors())
            colors->Lookup(item, back);
    CTextBox& box = *m_boxes[COptionQuoteBoxes::BidAsk];
    // exchange returns the former colour, so the box is invalidated for its background only when
    // that colour really changes.
    if (box.m_crBack.exchange(back) != back)
        box.Invalidate();
    box.SetText(bidAsk);
}

void COptionChain::ShowUnderlyingTrade(float price, int32_t shares, const CMsgTrade* trade, float close,
                                       bool closeKnown)
{
    const int decimals = Decimals();
    const std::string size = UnderlyingSizeText(shares);
    m_boxModel.Note(COptionQuoteBoxes::Size, static_cast<int>(size.size()));
    // With a price of 10.50 and a close of 10.25 the change is 0.25. An unknown close gives
    // exactly 0, which is shown as a plain "0" in the box's own text colour.
    const float change = closeKnown ? price - close : 0.0f;
    const std::string changeText = change == 0.0f ? std::string("0") : OptionChangeText(change, decimals);
    m_boxModel.Note(COptionQuoteBoxes::Change, static_cast<int>(changeText.size()));
    const std::string priceText = OptionPriceText(price, decimals);
    m_boxModel.Note(COptionQuoteBoxes::Price, static_cast<int>(priceText.size()));
    GrowQuoteBoxes();
    m_boxes[COptionQuoteBoxes::Size]->SetText(size);

    const CColorMap* colors = Colors();
    CTextBox& changeBox = *m_boxes[COptionQuoteBoxes::Change];
    const COLORREF changeColor = change != 0.0f && colors ? GetChangeColor(*colors, change) : m_crBoxText;
    if (changeBox.m_crText.exchange(changeColor) != changeColor)
        changeBox.Invalidate();
    changeBox.SetText(changeText);

    COLORREF text = m_crBoxText;
    COLORREF back = m_crBoxBack;
    if (price != 0.0f && trade && colors) {
        GetTradeFlagColors(trade, *colors, &text, &back, static_cast<COLORREF>(-1));
        // A trade whose colours come out as the scheme's items 28 (text) and 27 (background) takes
        // the box's own colours instead. Each is compared separately, so one may be swapped while
        // the other stays.
        COLORREF schemeText = 0, schemeBack = 0;
        if (colors->Lookup(28, schemeText) && text == schemeText)
            text = m_crBoxText;
        if (colors->Lookup(27, schemeBack) && back == schemeBack)
            back = m_crBoxBack;
    }
    CTextBox& priceBox = *m_boxes[COptionQuoteBoxes::Price];
    const bool recoloured = priceBox.m_crText.exchange(text) != text || priceBox.m_crBack.exchange(back) != back;
    if (recoloured)
        priceBox.Invalidate();
    priceBox.SetText(priceText);
}

void COptionChain::FillUnderlyingBoxes(const CMsgSymbolData& data)
{
    // OnSymbolData already holds this lock and ShowUnderlyingQuote does not; the mutex is
    // recursive, so both can call in.
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    ShowUnderlyingLevel1(data.level1);
    const float last = data.lastTrade.price;
    // A last price of 0 is passed as "close not known". With a close of 25 the change would
    // otherwise read as -25 before any trade.
    ShowUnderlyingTrade(last, data.lastTrade.shares, &data.lastTrade, data.info.price2, last != 0.0f);
}

void COptionChain::ShowUnderlyingQuote(const std::string& symbol)
{
    if (symbol.empty() || !SessionMarketData())
        return;
    // The cache is read before FillUnderlyingBoxes takes m_lock, the same order as in OnTrade. A
    // symbol the cache cannot supply is subscribed to instead, and the boxes keep their present
    // texts.
    CStockCache* cache = SessionMarketData()->GetStockCache();
    auto data = std::make_unique<CMsgSymbolData>(symbol.c_str());
    if (cache && cache->GetSymbolData(symbol.c_str(), *data))
        FillUnderlyingBoxes(*data);
    else
        EnsureSubscribed(symbol);
}

void COptionChain::GrowQuoteBoxes()
{
    if (m_boxModel.Grow())
        PostMessage(kMsgMoveBoxes);
}

void COptionChain::ApplyBoxRects()
{
    // The rectangles are copied under the lock and applied after it is released, because
    // SetWindowPos sends messages to the boxes and returns only when they are handled.
    RECT rects[COptionQuoteBoxes::kCount];
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        for (int i = 0; i < COptionQuoteBoxes::kCount; ++i)
            rects[i] = m_boxModel.Rect(i);
    }
    for (int i = 0; i < COptionQuoteBoxes::kCount; ++i) {
        const RECT& r = rects[i];
        if (m_boxes[static_cast<size_t>(i)])
            m_boxes[static_cast<size_t>(i)]->SetWindowPos(nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                                          SWP_NOZORDER);
    }
}

void COptionChain::ResetQuoteBoxes()
{
    // Indexed by box number, so the order must follow COptionQuoteBoxes. The last two match the
    // "bid-ask" and "bid x ask" texts that ShowUnderlyingLevel1 builds.
    static const char* const kTexts[COptionQuoteBoxes::kCount] = {"0", "0", "0", "0-0", "0x0"};
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        m_boxModel.Reset();
        for (int i = 0; i < COptionQuoteBoxes::kCount; ++i) {
            CTextBox& box = *m_boxes[static_cast<size_t>(i)];
            box.m_crText = m_crBoxText;
            box.m_crBack = m_crBoxBack;
            box.SetText(kTexts[i]);
            box.Invalidate();
        }
    }
    // Called directly and not through kMsgMoveBoxes, so the boxes have their reset places on
    // return.
    ApplyBoxRects();
}
