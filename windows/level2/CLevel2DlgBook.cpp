// CLevel2Dlg: book building. Everything here runs with m_csData held (the message entry on a network
// thread, or the interface thread's loads and refreshes); the rebuild also holds m_csBook. Each side's
// find-and-change runs under that list's lock, so the list's own recount cannot move rows in between.

#include "windows/level2/CLevel2Dlg.h"

#include "platform/core/CSingleLock.h"
#include "protocol/MessageTypes.h"
#include "protocol/NameTables.h"
#include "session/ISessionSettings.h"
#include "settings/ProfileSettings.h"
#include "windows/common/CTradeList.h"
#include "windows/level2/CLevel2List.h"
#include "windows/level2/CLevel2PriceAggList.h"

#include "settings/MarketMakerListsLock.h"

#include <algorithm>
#include <mutex>

namespace {

// Keeps the bid and ask row lists of a level 2 window, and the per-price aggregates beside them,
// in step with incoming quotes. UpdateBook applies one message: it filters it, then for each side
// removes a row through RemoveRow or adds, moves or resizes one through AddBookRow, while option
// symbols go through UpdateOptionBook. RebuildBook instead empties both lists and refills them
// from a copy of the stored book. Row changes that can alter price levels end in a recount request
// to the list, which is given the other side's line state, so the two sides depend on each other.
float SidePrice(const CMsgLevel2& e, bool bid) { return bid ? e.bidPrice : e.askPrice; }
int32_t SideSize(const CMsgLevel2& e, bool bid) { return bid ? e.bidSize : e.askSize; }

// Null settings hide nobody. The name must match a list entry exactly, and the shared lock lets
// several readers search at once while keeping out a writer.
bool IsHidden(const PROFILE_SETTINGS* s, std::string_view mmid)
{
    if (!s)
        return false;
    std::shared_lock guard(MarketMakerListsLock());
    return std::find(s->layout.hiddenMMs.begin(), s->layout.hiddenMMs.end(), std::string(mmid)) !=
           s->layout.hiddenMMs.end();
}

}  // namespace

// Takes the side that has just changed and asks the opposite one for a mode 0 recount, passing it
// the changed side's line state.
void CLevel2Dlg::RequestOtherSidePass(CLevel2List* list)
{
    CLevel2List* other = list == m_pBidList.get() ? m_pAskList.get() : m_pBidList.get();
    other->RequestRecount(0, list->m_nPositionLineState);
}

// True when the removal asked this side for a level pass: the other side needs one too, which the
// caller asks for once it has let go of this side's lock (two list locks are never held at once).
bool CLevel2Dlg::RemoveRow(CLevel2List* list, int index, float topPrice)
{
    const bool bid = list->IsBidSide();
    std::lock_guard hold(list->m_Items.Lock());
    // The row pointer is good only until DeleteRow, so price, bucket and mark are copied first,
    // and the aggregate and NoteRemovedRow get the row while it still exists.
    const LEVEL2_ROW* row = list->PeekRow(index);
    if (!row || !row->entry)
        return false;
    const float price = row->SidePrice(bid);
    const int bucket = row->bucket;
    const int mark = row->recountMark;
    CLevel2PriceAggList* agg = bid ? m_pBidAggList.get() : m_pAskAggList.get();
    if (agg)
        agg->RemoveQuote(*row);
    NoteRemovedRow(*row->entry, bid, price);
    list->DeleteRow(index);
    // Asked after the deletion, so it tells whether any row is left at that level. If some remain
    // and the mark was 0, the levels stand as they are and no recount is requested.
    const bool empty = !list->HasRowInBucket(bucket);
    bool pass = false;
    if (empty || mark != 0) {
        // topPrice is the best price the caller read before the removal. With a top of 10.00,
        // removing a row at 9.99 gives mode 0; removing the last row at 10.00, or one marked 1,
        // gives mode 1; removing one of several at 10.00 with another nonzero mark gives mode 2.
        const int mode = price != topPrice ? 0 : (empty || mark == 1 ? 1 : 2);
        CLevel2List* other = bid ? m_pAskList.get() : m_pBidList.get();
        list->RequestRecount(mode, other->m_nPositionLineState);
        pass = true;
    }
    list->Redraw();
    return pass;
}

// Applies a quote to one side: resizes the row in place when the price is unchanged, otherwise
// deletes the old row and inserts a new one. UpdateBook already holds this list's lock when it
// calls, so the lock must allow the same thread to take it again. The improved flag means the
// price beats the top as it was before this call.
void CLevel2Dlg::AddBookRow(CLevel2List* list, const CMsgLevel2& entry, bool improved)
{
    const bool bid = list->IsBidSide();
    const float price = SidePrice(entry, bid);
    const int32_t size = SideSize(entry, bid);
    const PROFILE_SETTINGS* s = SessionSettings()->GetSettings();
    const bool inetInside = entry.market == FEED_INET && s && s->layout.market.inetDisplayType == kDisplayInside;
    CLevel2PriceAggList* agg = bid ? m_pBidAggList.get() : m_pAskAggList.get();
    std::lock_guard hold(list->m_Items.Lock());
    int index;
    if (IsPrimaryFeed(entry.market) && !m_bOptionMode) {
        // A primary feed has one row per market maker whatever the price, so a new price replaces
        // the old row. Other feeds may show the same market maker at several prices, so there the
        // price is part of the key, except for INET under INSIDE.
        index = list->FindRowByMMID(entry.MMID());
    } else {
        if (price == 0)
            return;
        index = inetInside ? list->FindRowByMMID(entry.MMID()) : list->FindRowByMMIDAndPrice(entry.MMID(), price);
    }
    int mode = 0;
    if (index >= 0) {
        const LEVEL2_ROW& row = *list->PeekRow(index);
        const float old = row.SidePrice(bid);
        if (old == price) {
            const int32_t oldSize = row.SideSize(bid);
            if (oldSize != size) {
                const int bucket = row.bucket;
                list->SetRowSize(index, size);
                // The aggregate takes the difference, not the new size: going from 500 to 300
                // passes -200. The row keeps its level, so no recount is requested.
                if (agg)
                    agg->ChangeQuoteSize(bucket, size - oldSize, price);
            }
            return;
        }
        // Only INET under INSIDE keeps one row per market maker across prices: a worse price is ignored.
        if (entry.market == FEED_INET && (bid ? price < old : price > old))
            return;
        // Read before the deletion, because deleting the top row can change what the list reports
        // as its top. The bucket and mark are copied here too, since row refers into the list and
        // does not outlive DeleteRow.
        const float top = list->GetTopPrice();
        const int bucket = row.bucket;
        const int mark = row.recountMark;
        if (agg)
            agg->RemoveQuote(row);
        list->DeleteRow(index);
        const bool empty = !list->HasRowInBucket(bucket);
        // Same choice as in RemoveRow, made for the level the row left. The level it joins is
        // handled by the insertion and by the improved case further down.
        mode = old != top ? 0 : (empty || mark == 1 ? 1 : 2);
    }
    // A missing, zero or negative spacing counts as 1. The product is cut to a whole number: a
    // height of 15 with spacing 1.25 gives 18.75, so 18.
    const int height = static_cast<int>(static_cast<float>(list->GetRowHeight()) *
                                        (s && s->layout.level2Spacing > 0 ? s->layout.level2Spacing : 1.0f));
    const bool hidden = IsHidden(s, entry.MMID());
    LEVEL2_ROW added;
    const int inserted = list->AddBookRow(entry, height, false, hidden, &added);
    if (inserted < 0 && !hidden)
        return;
    // A new best price overrides the mode worked out for the deleted row. If the best bid was
    // 10.00 and 10.01 arrives with a nonzero size, the recount runs in mode 2.
    if (improved)
        mode = 2;
    CLevel2List* other = bid ? m_pAskList.get() : m_pBidList.get();
    list->RequestRecount(mode, other->m_nPositionLineState);
    // A hidden market maker has no row, but its quote counts in the aggregate.
    if (agg && added.serial != list->m_nDroppedSerial.load())
        agg->AddQuote(added);
    list->Redraw();
    // The selection follows a replaced row (the trading work).
}

// Option rows are keyed by the message's reference rather than by market maker, so one market
// maker can have several. The aggregates are not touched here.
void CLevel2Dlg::UpdateOptionBook(CLevel2List* list, const CMsgLevel2& msg)
{
    const bool bid = list->IsBidSide();
    const float price = SidePrice(msg, bid);
    const int32_t size = SideSize(msg, bid);
    if (size < 1 || price <= 0)
        return;
    const PROFILE_SETTINGS* s = SessionSettings()->GetSettings();
    std::lock_guard hold(list->m_Items.Lock());
    bool emptied = false;
    const int index = list->FindRowByKey(msg.reference);
    if (index >= 0) {
        LEVEL2_ROW row;
        // A copy rather than a peek, because the bucket is still needed after the row is deleted.
        list->GetRow(index, row);
        if (row.SidePrice(bid) == price) {
            list->SetRowSize(index, size);
            return;
        }
        list->DeleteRow(index);
        emptied = !list->HasRowInBucket(row.bucket);
    }
    const int height = static_cast<int>(static_cast<float>(list->GetRowHeight()) *
                                        (s && s->layout.level2Spacing > 0 ? s->layout.level2Spacing : 1.0f));
    const bool hidden = IsHidden(s, msg.MMID());
    // Searched after the deletion, so a match is another row at the new price and never the one
    // just moved.
    const int priceRow = list->FindPriceRow(price);
    COLORREF colours[4];
    // Joining a level that is already shown, without having emptied another, leaves the set of
    // levels unchanged. The new row just borrows its neighbour's colours and the recount is
    // skipped. The colours are read before the insertion, which may shift priceRow.
    if (priceRow >= 0 && !emptied && list->GetRowColours(priceRow, colours)) {
        const int at = list->AddBookRow(msg, height, false, hidden);
        if (at >= 0)
            list->SetRowColours(at, colours);
        return;
    }
    const int at = list->AddBookRow(msg, height, false, hidden);
    // A price not shown before keeps the colours the insertion gave it, except the first, which
    // becomes the colour ClearBookAndPanes uses for text. The recount that follows then sees the
    // new level.
    if (at >= 0 && priceRow < 0 && list->GetRowColours(at, colours)) {
        colours[0] = Colour(28);
        list->SetRowColours(at, colours);
    }
    CLevel2List* other = bid ? m_pAskList.get() : m_pBidList.get();
    list->RequestRecount(0, other->m_nPositionLineState);
}

// Applies one message to both sides, bid first. The top is read before any row changes, so
// RemoveRow and AddBookRow compare against the book as it was.
void CLevel2Dlg::UpdateBook(CMsgLevel2& msg, const PANE_INPUTS& in)
{
    if (!m_pBidList || !m_pAskList)
        return;
    if (m_bOptionMode) {
        UpdateOptionBook(m_pBidList.get(), msg);
        UpdateOptionBook(m_pAskList.get(), msg);
        return;
    }
    const LEVEL2_FILTER_CONTEXT ctx = FilterContext(in);
    if (!PassesUpdate(ctx, msg))
        return;
    const bool inside = BookDisplayType(ctx, msg.market) == kDisplayInside;
    for (bool bid : {true, false}) {
        CLevel2List* list = bid ? m_pBidList.get() : m_pAskList.get();
        CLevel2PriceAggList* agg = bid ? m_pBidAggList.get() : m_pAskAggList.get();
        const float price = SidePrice(msg, bid);
        const int32_t size = SideSize(msg, bid);
        // Destroyed after `hold` below: the other side's pass is asked for outside this side's lock.
        struct OtherSidePass {
            CLevel2Dlg* window;
            CLevel2List* list;
            bool wanted = false;
            ~OtherSidePass()
            {
                if (wanted)
                    window->RequestOtherSidePass(list);
            }
        } otherSide{this, list};
        std::lock_guard hold(list->m_Items.Lock());
        float top = 0;
        bool improved = false;
        if (list->GetItemCount() > 0) {
            top = list->GetTopPrice();
            // Better means higher for a bid and lower for an ask. A zero size never improves the
            // top, and neither does the first quote on an empty side, where there is nothing to
            // beat.
            improved = (bid ? price > top : price < top) && size != 0;
        }
        if (improved && agg)
            agg->SetReferencePrice(price);
        if (IsPrimaryFeed(msg.market)) {
            // For a primary feed, size 0 with a nonzero price withdraws the market maker's quote,
            // so its row is found by name alone; it may stand at a different price from the one in
            // the message.
            if (size == 0 && price != 0) {
                const int index = list->FindRowByMMID(msg.MMID());
                if (index >= 0)
                    otherSide.wanted = RemoveRow(list, index, top);
            } else {
                AddBookRow(list, msg, improved);
            }
            continue;
        }
        // Other feeds: the snapshot already holds the message; the entry it keeps decides.
        CMsgLevel2 current;
        bool haveCurrent = false;
        {
            // The record lock is taken inside the list lock. RebuildBook releases the record lock
            // before it adds rows, so these methods do not take the two in opposite orders; keep
            // it that way to avoid a deadlock.
            CSingleLock record(m_SymbolData.GetLock());
            const CMsgLevel2* stored = nullptr;
            if (IsEcnBookFeed(msg.market)) {
                if (m_SymbolData.GetOrderBookEntry(msg.market, msg.reference, &stored) && stored &&
                    SideSize(*stored, bid) != 0) {
                    // Copied because the stored pointer may be used only while the record lock is
                    // held, and AddBookRow runs after it is released.
                    current = *stored;
                    haveCurrent = true;
                }
            } else if (size != 0) {
                current = msg;
                haveCurrent = true;
            }
            if (inside && (SideSize(haveCurrent ? current : msg, bid) != 0 || size != 0)) {
                const float best = m_SymbolData.GetBestPrice(msg.market, bid);
                if (!InsideKeepsSide(price, best, bid))
                    return;
            }
        }
        // Nothing is left on this side, so the row at the message's own price goes. A price of 0
        // names no row to look for.
        if (!haveCurrent && price != 0) {
            const int index = list->FindRowByMMIDAndPrice(msg.MMID(), price);
            if (index >= 0)
                otherSide.wanted = RemoveRow(list, index, top);
        }
        // For an order book feed this passes the stored entry, not the message, so the row shows
        // the size the record now holds.
        if (haveCurrent)
            AddBookRow(list, current, improved);
    }
    NoteTopChanged(false);
}

void CLevel2Dlg::RebuildBook(const PANE_INPUTS& in)
{
    if (!m_pBidList || !m_pAskList)
        return;
    // Returns before the lists are emptied, so rows already shown stay in place.
    if (!in.nasdaqBook && m_bNasdaqSymbol)
        return;
    CSingleLock book(m_csBook);
    m_pBidList->RemoveBookRows();
    m_pAskList->RemoveBookRows();
    std::vector<CMsgLevel2> entries;
    std::vector<std::pair<int32_t, std::pair<float, float>>> best;   // feed -> best bid, best ask
    {
        // Entries are valid only under the record's lock: they are copied there.
        CSingleLock record(m_SymbolData.GetLock());
        std::vector<const CMsgLevel2*> pointers;
        m_SymbolData.GetFeedBook(pointers, m_bOptionMode ? FEED_CME : 0);
        entries.reserve(pointers.size());
        for (const CMsgLevel2* e : pointers)
            entries.push_back(*e);
        // Best prices are read under the same lock as the entries, so the INSIDE test below
        // compares quotes and bests from one moment. A feed not named here gets 0 from bestOf.
        for (int32_t feed : {FEED_ARCA, FEED_BATS, FEED_INET, FEED_EDGX, FEED_EDGA})
            best.push_back({feed, {m_SymbolData.GetBestPrice(feed, true), m_SymbolData.GetBestPrice(feed, false)}});
    }
    const LEVEL2_FILTER_CONTEXT ctx = FilterContext(in);
    const PROFILE_SETTINGS* s = SessionSettings()->GetSettings();
    const float spacing = s && s->layout.level2Spacing > 0 ? s->layout.level2Spacing : 1.0f;
    auto bestOf = [&](int32_t feed, bool bid) {
        for (const auto& b : best)
            if (b.first == feed)
                return bid ? b.second.first : b.second.second;
        return 0.0f;
    };
    for (const CMsgLevel2& e : entries) {
        if (!m_bOptionMode && !PassesRebuild(ctx, e))
            continue;
        const bool inside = BookDisplayType(ctx, e.market) == kDisplayInside;
        const bool hidden = IsHidden(s, e.MMID());
        for (bool bid : {true, false}) {
            if (SideSize(e, bid) == 0)
                continue;
            if (inside && !InsideKeepsSide(SidePrice(e, bid), bestOf(e.market, bid), bid))
                break;
            CLevel2List* list = bid ? m_pBidList.get() : m_pAskList.get();
            list->AddBookRow(e, static_cast<int>(static_cast<float>(list->GetRowHeight()) * spacing), false, hidden);
        }
    }
    // Requested once per side after all rows are in, rather than once per row as in AddBookRow.
    m_pBidList->RequestRecount(0, m_pAskList->m_nPositionLineState);
    m_pAskList->RequestRecount(0, m_pBidList->m_nPositionLineState);
    // Sets the reference prices before the aggregates are rebuilt from the finished lists.
    UpdateTopPrices();
    if (m_pBidAggList)
        m_pBidAggList->RebuildFromList(m_pBidList.get());
    if (m_pAskAggList)
        m_pAskAggList->RebuildFromList(m_pAskList.get());
    m_pBidList->Redraw();
    m_pAskList->Redraw();
}

// Gives each list and its aggregate the list's current top as reference price. An empty side is
// skipped and keeps the reference it had.
void CLevel2Dlg::UpdateTopPrices()
{
    for (bool bid : {true, false}) {
        CLevel2List* list = bid ? m_pBidList.get() : m_pAskList.get();
        CLevel2PriceAggList* agg = bid ? m_pBidAggList.get() : m_pAskAggList.get();
        if (!list || list->GetItemCount() == 0)
            continue;
        const float top = list->GetTopPrice();
        list->SetReferencePrice(top);
        if (agg)
            agg->SetReferencePrice(top);
    }
    NoteTopChanged(true);
}

// Empties the lists, aggregates and trades and resets the value boxes to zero. With keepVP set,
// box 1905 keeps both its text and its colours.
void CLevel2Dlg::ClearBookAndPanes(BOOL keepVP)
{
    for (CLevel2List* list : {m_pBidList.get(), m_pAskList.get()})
        if (list) {
            list->DeleteAllItems();
            // The line state is handed to the opposite list in recount requests, so it has to go
            // together with the rows it came from.
            list->ClearLineState();
            list->Redraw();
        }
    for (CLevel2PriceAggList* agg : {m_pBidAggList.get(), m_pAskAggList.get()})
        if (agg) {
            agg->DeleteAllItems();
            agg->Redraw();
        }
    if (m_pTradeList) {
        m_pTradeList->DeleteAllItems();
        m_pTradeList->Redraw();
    }
    const COLORREF text = Colour(28);
    const COLORREF back = Colour(27);
    for (int id : {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1016, 1017, 1018, 1020,
                   1903, 1904, 1905, 1906, 1907}) {
        if (id == 1905 && keepVP)
            continue;
        Box(id, id == 1903 ? "0 %" : "0");
        BoxColours(id, text, back);
    }
    if (m_InfoEdit.IsWindow())
        m_InfoEdit.SetWindowText(std::string());
    m_ArrowBox.SetArrow(0);
}
