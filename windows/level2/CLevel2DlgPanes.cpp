// CLevel2Dlg: the market-data panes (information edit, venue rounding, prints, imbalances, Level 1
// boxes). Runs with m_csData held.

#include "windows/level2/CLevel2Dlg.h"

#include "controls/DrawHelpers.h"
#include "foundation/PriceText.h"
#include "platform/core/CSingleLock.h"
#include "platform/core/NumberRead.h"
#include "protocol/MessageTypes.h"
#include "protocol/NameTables.h"
#include "protocol/SymbolText.h"
#include "session/ISessionSettings.h"
#include "settings/ProfileSettings.h"
#include "windows/common/CTradeList.h"
#include "windows/common/model/TradeFlagColors.h"
#include "windows/level2/CLevel2List.h"
#include "windows/level2/CLevel2PriceAggList.h"
#include "windows/level2/model/Level2Panes.h"
#include "windows/level2/model/Level2Prices.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <strings.h>

namespace {

std::string Quantity(double value)
{
    std::string text;
    FormatNumber(value, text, false, false, false, 0, true);
    return text;
}

// Lengths are compared first, so a prefix is no match and strncasecmp stays inside both views,
// which need not end in a null.
bool SameSymbol(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Turns box text back into a number. Commas go first because atof stops at one: "1,234.50" would
// read as 1 instead of 1234.5. Empty or non-numeric text gives 0, which OnInfo takes as no price.
float BoxNumber(const std::string& text)
{
    std::string plain;
    for (char c : text)
        if (c != ',')
            plain += c;
    return static_cast<float>(std::atof(plain.c_str()));
}

}  // namespace

void CLevel2Dlg::ShowPrice(int id, float value)
{
    if (value == 0) {
        Box(id, "0");
        return;
    }
    std::string text;
    FormatNumber(value, text, true, true, false, m_bOptionMode ? 0 : Precision(), true);
    Box(id, text);
}

void CLevel2Dlg::ShowQuantity(int id, double value) { Box(id, Quantity(value)); }

std::string CLevel2Dlg::GetListingPrefix()
{
    return ListingPrefix(m_strSymbol, m_SymbolData.info.codes[0], m_SymbolData.info.codes[1]);
}

// Rounds one side only: a nonzero bidPrice marks the entry as a bid, and any other entry is
// handled as an ask. Without settings the entry stays as it is.
void CLevel2Dlg::RoundEntryPrice(CMsgLevel2& entry, int32_t feed)
{
    const PROFILE_SETTINGS* s = SessionSettings()->GetSettings();
    if (!s)
        return;
    const float step = VenueGroupSize(s->layout.market, feed);
    const int precision = s->layout.market.pricePrecision;
    if (entry.bidPrice != 0)
        entry.bidPrice = ::RoundEntryPrice(entry.bidPrice, true, step, precision);
    else
        entry.askPrice = ::RoundEntryPrice(entry.askPrice, false, step, precision);
}

void CLevel2Dlg::RefreshPanes(BOOL withLevel1, const PANE_INPUTS& in)
{
    const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    // 1. The information edit.
    const std::string description(FieldText(m_SymbolData.info.name));
    if (m_InfoEdit.IsWindow())
        m_InfoEdit.SetWindowText(description.empty() ? std::string() : GetListingPrefix() + description);
    // 2. Venue quotes re-filed under their rounded prices.
    if (s) {
        for (int32_t feed : {FEED_INET, FEED_BATS, FEED_ARCA}) {
            // A group size of zero or less means this venue's prices are not rounded, so its
            // entries stay where they are.
            if (VenueGroupSize(s->layout.market, feed) <= 0)
                continue;
            std::vector<CMsgLevel2> entries;
            {
                // Entries are copied out under the record's lock, because the Update calls below
                // change the same book the pointers lead into.
                CSingleLock record(m_SymbolData.GetLock());
                std::vector<const CMsgLevel2*> pointers;
                if (m_SymbolData.GetFeedBook(pointers, feed))
                    for (const CMsgLevel2* e : pointers)
                        entries.push_back(*e);
            }
            for (CMsgLevel2& e : entries) {
                // The old price is withdrawn first, by sending the same entry with its size set to
                // zero, and then the rounded one is filed. In the opposite order, an entry whose
                // price the rounding leaves unchanged would end on the zero-size copy.
                CMsgLevel2 gone = e;
                (gone.bidSize != 0 ? gone.bidSize : gone.askSize) = 0;
                m_SymbolData.Update(&gone);
                RoundEntryPrice(e, feed);
                m_SymbolData.Update(&e);
            }
        }
    }
    // 3. The book.
    RebuildBook(in);
    // 4. Prints.
    PRINT_RULES rules;
    rules.nasdaqSymbol = m_bNasdaqSymbol;
    rules.phase = in.preMarket || in.afterHours;
    rules.lastPrintPrimaryOnly = s && s->layout.market.lastPrintPrimaryOnly;
    rules.displayRegionalTrades = s && s->layout.market.displayRegionalTrades;
    if (m_pTradeList) {
        m_pTradeList->DeleteAllItems();
        std::vector<CMsgTrade> prints;
        {
            CSingleLock record(m_SymbolData.GetLock());
            std::vector<const CMsgTrade*> pointers;
            m_SymbolData.GetFeedList(pointers, PrintFeedOfSymbol(m_strSymbol));
            for (const CMsgTrade* t : pointers)
                prints.push_back(*t);
        }
        // An index into prints, negative when none qualifies. Only the print at that index is
        // passed as current, so the older ones add rows without touching the price boxes.
        const int chosen = ChooseCurrentPrint(prints, rules);
        for (int i = static_cast<int>(prints.size()) - 1; i >= 0; --i)
            AddPrint(prints[static_cast<size_t>(i)], FALSE, i == chosen, in);
        // With no print chosen, the stored last trade stands in, so the price boxes can still be
        // filled. It passes through the same checks in AddPrint as the others.
        if (chosen < 0 && m_SymbolData.lastTrade.price > 0)
            AddPrint(m_SymbolData.lastTrade, FALSE, TRUE, in);
        m_pTradeList->Redraw();
    }
    // 5. Imbalances.
    if (in.haveImbalance)
        ShowImbalance(in.imbalance);
    if (in.haveDetail)
        ShowImbalanceDetail(in.detail);
    // 6. Level 1 and the day's prices.
    if (withLevel1) {
        // Keeps a copy in the dialog, with its quote condition, before the boxes are drawn from
        // it.
        m_Level1 = m_SymbolData.level1;
        m_nQuoteCondition = m_Level1.word68;
        ShowLevel1(m_Level1);
        const CMsgInfo& info = m_SymbolData.info;
        ShowPrice(1005, info.price2);
        ShowPrice(1006, info.price1);
        ShowPrice(1007, info.low);
        ShowPrice(1008, info.high);
        // With no opening price yet there is no gap to work out, and box 1904 keeps its text.
        if (info.price1 != 0)
            ShowOpeningGap(info.price1, info.price2);
    }
}

// The gap is open minus close: 101.50 against 100.00 gives 1.50, and a lower open gives a negative
// number. The box is redrawn after its colour is set, since the text was written before that.
void CLevel2Dlg::ShowOpeningGap(float open, float close)
{
    const float gap = open - close;
    std::string text;
    if (gap == 0)
        text = "0";
    else  // worked out, not a price read back: every decimal written
        FormatNumberFixed(gap, text, true, true, true, m_bOptionMode ? 0 : Precision(), true);
    Box(1904, text);
    if (CTextBox* box = GetBox(1904)) {
        box->m_crText = GetChangeColor(SessionSettings()->GetSettings()->layout.colors, gap);
        box->Redraw();
    }
}

// A live print is always offered as the current one; AddPrint decides whether it may set the last
// price.
void CLevel2Dlg::OnTrade(const CMsgTrade* trade, const PANE_INPUTS& in)
{
    if (trade)
        AddPrint(*trade, TRUE, TRUE, in);
}

// Two gates apply in turn. A print that fails IsPrintListed adds no row and changes no box. One
// that is listed gets its row, but reaches the price boxes only if it is current and
// PrintSetsLastPrice accepts it.
void CLevel2Dlg::AddPrint(const CMsgTrade& print, BOOL live, BOOL current, const PANE_INPUTS& in)
{
    const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    if (!s || !m_pTradeList)
        return;
    PRINT_RULES rules;
    rules.nasdaqSymbol = m_bNasdaqSymbol;
    rules.phase = in.preMarket || in.afterHours;
    rules.lastPrintPrimaryOnly = s->layout.market.lastPrintPrimaryOnly != 0;
    rules.displayRegionalTrades = s->layout.market.displayRegionalTrades != 0;
    if (!IsPrintListed(print, rules))
        return;
    // Default colours, which the trade's flags may replace. The row and boxes 1001 and 1020 share
    // the resulting pair.
    COLORREF text = Colour(28), back = Colour(27);
    GetTradeFlagColors(&print, s->layout.colors, &text, &back, static_cast<COLORREF>(-1));
    // A spacing of zero or less counts as 1, so rows never collapse. The scaled height is cut to a
    // whole number: 15 at 1.25 gives 18.
    const float spacing = s->layout.level2Spacing > 0 ? s->layout.level2Spacing : 1.0f;
    m_pTradeList->AddTrade(print, text, back, static_cast<int>(static_cast<float>(m_pTradeList->m_nItemHeight) * spacing),
                           live);
    if (!current || !PrintSetsLastPrice(print, rules))
        return;
    if (!m_bNasdaqSymbol) {
        // Must be read before ShowPrice overwrites box 1001 below, as the box holds the previous
        // price. An equal price keeps the arrow as it was. For Nasdaq symbols the arrow is set in
        // ShowLevel1 instead.
        const float shown = BoxNumber(GetBoxText(1001));
        int direction = m_ArrowBox.m_nArrow.load();
        if (print.price > shown)
            direction = 1;
        else if (print.price < shown)
            direction = 2;
        m_ArrowBox.SetArrow(direction);
    }
    ShowPrice(1001, print.price);
    BoxColours(1001, text, back);
    ShowQuantity(1020, print.shares);
    BoxColours(1020, text, back);
    ShowQuantity(1004, m_SymbolData.summary.volume);
    // A print without its own vwap falls back to the last trade's. If that formats as "0" too, box
    // 1905 keeps its earlier value.
    const float vp = print.vwap != 0 ? print.vwap : m_SymbolData.lastTrade.vwap;
    std::string vpText;
    FormatNumber(vp, vpText, true, true, false, 4, true);
    if (vpText != "0")
        Box(1905, vpText);
    ShowNetChange(print.price, m_SymbolData.info.price2);
    ShowPercentChange(print.price, m_SymbolData.info.price2);
    const time_t t = print.time;
    std::tm local{};
    // Shown in the machine's local time zone. The text takes eight characters and a null, well
    // within the buffer.
    localtime_r(&t, &local);
    char clock[16];
    std::strftime(clock, sizeof(clock), "%H:%M:%S", &local);
    Box(1003, clock);
}

void CLevel2Dlg::ShowNetChange(float last, float close)
{
    const float value = last - close;
    std::string text = "0";
    if (value != 0)  // worked out, not a price read back: every decimal written
        FormatNumberFixed(value, text, true, true, true, m_bOptionMode ? 0 : Precision(), true);
    Box(1002, text);
    if (CTextBox* box = GetBox(1002)) {
        box->m_crText = GetChangeColor(SessionSettings()->GetSettings()->layout.colors, value);
        box->Redraw();
    }
}

void CLevel2Dlg::ShowPercentChange(float last, float close)
{
    // A zero close gives 0 rather than a division by zero. Otherwise 102 against 100 gives 2
    // percent.
    const float value = close != 0 ? (last - close) / close * 100.0f : 0.0f;
    std::string text = "0";
    if (value != 0)  // a percentage, not a price: every decimal written
        FormatNumberFixed(value, text, true, true, true, m_bOptionMode ? 0 : Precision(), true);
    Box(1903, text + " %");
    if (CTextBox* box = GetBox(1903)) {
        box->m_crText = GetChangeColor(SessionSettings()->GetSettings()->layout.colors, value);
        box->Redraw();
    }
}

void CLevel2Dlg::ShowLevel1(const CMsgLevel1& record)
{
    if (m_bNasdaqSymbol)
        m_ArrowBox.SetArrow(record.word56);
    // A divisor of zero or less counts as 1. The division below drops the remainder: 250 with a
    // divisor of 100 shows as 2.
    const int divisor = m_nSizeDivisor.load() > 0 ? m_nSizeDivisor.load() : 1;
    std::string sizes[2];
    for (bool bid : {true, false}) {
        const int32_t size = bid ? record.bidSize : record.askSize;
        const float price = bid ? record.bidPrice : record.askPrice;
        bool forced = false;
        const int item = QuoteConditionColourItem(record.word68, bid, size, &forced);
        const int priceBox = bid ? 1009 : 1011;
        if (CTextBox* box = GetBox(priceBox)) {
            box->m_crBack = Colour(item);
            if (forced)
                box->Redraw();
        }
        ShowPrice(priceBox, price);
        CLevel2PriceAggList* agg = bid ? m_pBidAggList.get() : m_pAskAggList.get();
        // SetReferencePrice comes first in the condition so that it runs in either view. Behind
        // m_bAggregateView it would be skipped while that view is off, and the list would keep an
        // old reference price.
        if (agg && agg->SetReferencePrice(price) && m_bAggregateView)
            agg->Redraw();
        char text[32];
        std::snprintf(text, sizeof(text), "%d", size / divisor);
        sizes[bid ? 0 : 1] = text;
        Box(bid ? 1010 : 1012, text);
        // The click sheet gets the full size, not the divided one shown in the box.
        ClickSheetLevel1(bid, price, size);
    }
    Box(1018, sizes[0] + " x " + sizes[1]);
    // The order box follows the quote (the trading work).
}

// A zero field means no new value, so its box is left alone. The gap needs both prices, and the
// one the record lacks is read back from its box.
void CLevel2Dlg::OnInfo(const CMsgInfo& record)
{
    if (record.price2 != 0) {
        ShowPrice(1005, record.price2);
        const float open = BoxNumber(GetBoxText(1006));
        if (open != 0)
            ShowOpeningGap(open, record.price2);
    }
    if (record.price1 != 0) {
        ShowPrice(1006, record.price1);
        // Box 1005 already holds a close from this same record, if it had one. When both prices
        // arrive, this second gap replaces the one above, which used the old open.
        ShowOpeningGap(record.price1, BoxNumber(GetBoxText(1005)));
    }
    if (record.low != 0)
        ShowPrice(1007, record.low);
    if (record.high != 0)
        ShowPrice(1008, record.high);
}

void CLevel2Dlg::ShowImbalance(const CMsgImbalanceRec& record)
{
    const int32_t q = record.imbalance;
    // The sign picks the colour: 300 takes item 18, -300 item 19 and zero item 27.
    const COLORREF colour = Colour(q >= 1 ? 18 : (q < 0 ? 19 : 27));
    ShowQuantity(1017, q);
    if (CTextBox* box = GetBox(1017)) {
        box->m_crText = colour;
        box->Redraw();
    }
}

void CLevel2Dlg::ShowImbalanceDetail(const CMsgImbalanceDetailRec& record)
{
    const int32_t q = record.imbalance;
    const COLORREF colour = Colour(q >= 1 ? 18 : (q < 0 ? 19 : 27));
    ShowQuantity(1016, q);
    ShowQuantity(1906, record.pairedVolume);
    std::string price;
    // Formatted here rather than through ShowPrice, so Precision() applies in option mode as well.
    FormatNumber(record.estimatedPrice, price, true, true, false, Precision(), true);
    Box(1907, price);
    // All three boxes take the colour of the imbalance's sign, including the paired volume and the
    // price.
    for (int id : {1016, 1906, 1907})
        if (CTextBox* box = GetBox(id)) {
            box->m_crText = colour;
            box->Redraw();
        }
}

void CLevel2Dlg::DropOwnOrders()
{
    CSingleLock lock(m_csData);
    for (CLevel2List* list : {m_pBidList.get(), m_pAskList.get()})
        if (list)
            list->RemoveOwnOrderRows();
}

// Orders for other symbols are dropped here, before they reach either the lists or the click
// sheet. The symbol comparison ignores case.
void CLevel2Dlg::OnOwnOrder(const CMsgOrder& order)
{
    if (!SameSymbol(order.Symbol(), m_strSymbol))
        return;
    // Sides 1 and 4 go to the bid list, every other value to the ask list. The click sheet is told
    // even when that list does not exist.
    CLevel2List* list = order.side == 1 || order.side == 4 ? m_pBidList.get() : m_pAskList.get();
    if (list)
        list->AddOwnOrderRow(&order, m_strSymbol);
    ClickSheetOrderUpdate(order);
}
