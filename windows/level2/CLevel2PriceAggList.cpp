/*
 * Condenses one side of a Level 2 book into one row per price bucket, with the number of quotes, a
 * price and the total size. RebuildFromList builds the rows afresh from the book list, while
 * AddQuote, RemoveQuote and ChangeQuoteSize keep them current quote by quote. Rows stay sorted by
 * bucket with the best on top, and both the bucket search and the level colours depend on that
 * order. Changes to the rows run under the list's lock, which is taken again in nested calls. A
 * book whose first quote is from the CME feed switches the list off until SetSymbol is called.
 */
#include "windows/level2/CLevel2PriceAggList.h"

#include "controls/ListCommon.h"
#include "foundation/PriceText.h"
#include "protocol/MessageTypes.h"
#include "session/ISessionSettings.h"
#include "settings/ProfileSettings.h"
#include "windows/level2/CLevel2List.h"
#include "windows/level2/model/Level2Aggregate.h"
#include "windows/level2/model/Level2Prices.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

CLevel2PriceAggList::CLevel2PriceAggList(ISessionSettings* settings, int bidSide, int)
    : CLevel2SideList(settings, bidSide)
{
}

CLevel2PriceAggList::~CLevel2PriceAggList()
{
    // The rows must be freed here: once a base destructor runs, the virtual call no longer reaches
    // this class's DeleteItemData, which knows the row type.
    DeleteAllItems();
}

BOOL CLevel2PriceAggList::Attach(UINT id, CWnd* parent, int rowLimit)
{
    if (!Init(id, parent, TRUE, TRUE, rowLimit))
        return FALSE;
    RecalcColumnWidths();
    // Bids run from the highest bucket down and asks from the lowest up, which puts the best price
    // in row 0 on both sides. FindBucketRow's early stop relies on the same directions.
    m_bAscending = m_bBidSide ? FALSE : TRUE;
    COLORREF back = RGB(0, 0, 0);
    if (m_pSettingsFacet && m_pSettingsFacet->GetSettings())
        m_pSettingsFacet->GetSettings()->layout.colors.Lookup(27, back);
    SetBkColor(back);
    m_nSelectMode = 1;
    // Null when the parent is not a list owner; row clicks are then ignored.
    m_pOwner = dynamic_cast<ILevel2ListOwner*>(parent);
    return TRUE;
}

void CLevel2PriceAggList::SetSymbol(const std::string& symbol)
{
    std::lock_guard hold(m_Items.Lock());
    m_strSymbol = symbol;
    // Lifts the block that a CME book sets in RebuildFromList. The old rows are not removed here;
    // the next rebuild does that.
    m_bValid = TRUE;
}

BOOL CLevel2PriceAggList::SetReferencePrice(float price)
{
    // Storing and comparing in one atomic step tells the caller whether the price shown in the top
    // row has changed.
    return m_fRefPrice.exchange(price) != price ? TRUE : FALSE;
}

// The returned pointer belongs to the list and may be used only while the caller holds the lock,
// since another thread could delete the row. The index is set to -1 when no row is found.
LEVEL2_AGG_ROW* CLevel2PriceAggList::FindBucketRow(int bucket, int* index)
{
    std::lock_guard hold(m_Items.Lock());
    for (int i = 0; i < GetItemCount(); ++i) {
        auto* r = static_cast<LEVEL2_AGG_ROW*>(GetItem(i)->m_pData);
        if (r->bucket == bucket) {
            if (index)
                *index = i;
            return r;
        }
        // The sort order allows an early stop: looking for bucket 1007 among bid rows 1010, 1008
        // and 1005 ends at 1005, as later rows are lower still.
        if (m_bBidSide ? r->bucket < bucket : r->bucket > bucket)
            break;
    }
    if (index)
        *index = -1;
    return nullptr;
}

// Stores its own heap copy of the record. Because a full list may refuse the row, callers find it
// again by bucket before using it.
void CLevel2PriceAggList::InsertRow(const LEVEL2_AGG_ROW& record, COLORREF text, COLORREF back)
{
    auto* item = new CQuickItem;
    item->m_pData = new LEVEL2_AGG_ROW(record);
    item->m_nHeight = m_nItemHeight;
    item->m_crText = text;
    item->m_crBack = back;
    item->m_bDirty = 1;
    // At the limit the last row (the worst bucket) goes; a new worst bucket is not kept.
    if (AddItem(item, FALSE, TRUE) < 0) {
        DeleteItemData(item->m_pData);
        delete item;
    }
}

void CLevel2PriceAggList::RebuildFromList(CLevel2List* list)
{
    if (!list || !m_bEnabled || !m_bValid)
        return;
    const bool bid = m_bBidSide != 0;
    // The book's quotes are read under the book list's lock, then the rows built under this list's:
    // the two locks are never held together.
    struct QUOTE {
        int size;
        float price;
        int bucket;
        int32_t feed;
        COLORREF text, back;
    };
    std::vector<QUOTE> quotes;
    {
        std::lock_guard source(list->m_Items.Lock());
        for (int i = 0; i < list->GetItemCount(); ++i) {
            CQuickItem* item = list->GetItem(i);
            const auto* row = static_cast<const LEVEL2_ROW*>(item->m_pData);
            if (row && row->entry)
                quotes.push_back({row->SideSize(bid), row->SidePrice(bid), row->bucket, row->entry->market,
                                  item->m_crText, item->m_crBack});
        }
    }
    std::lock_guard hold(m_Items.Lock());
    DeleteAllItems();
    LEVEL2_AGG_ROW* building = nullptr;
    int buildBucket = -1;
    for (size_t i = 0; i < quotes.size(); ++i) {
        const QUOTE& q = quotes[i];
        // The old rows are already gone at this point, so a CME book leaves the list empty and
        // later updates return early.
        if (i == 0 && q.feed == FEED_CME) {
            m_bValid = FALSE;
            break;
        }
        if (!IsCountingQuote(q.size, q.price))
            continue;
        // Quotes arrive sorted, so a bucket forms one unbroken run and a change of bucket starts a
        // row: buckets 12, 12, 11 give two rows. The new row takes the colours of its first quote
        // in the book list.
        if (!building || q.bucket != buildBucket) {
            InsertRow(LEVEL2_AGG_ROW{0, q.size, q.price, q.bucket}, q.text, q.back);
            buildBucket = q.bucket;
            building = FindBucketRow(q.bucket, nullptr);
            if (!building)
                continue;
        }
        AggBuildQuote(*building, q.size, q.price);
    }
    Redraw();
}

void CLevel2PriceAggList::AddQuote(const LEVEL2_ROW& row)
{
    if (!m_bEnabled || !m_bValid)
        return;
    const bool bid = m_bBidSide != 0;
    const int size = row.SideSize(bid);
    const float price = row.SidePrice(bid);
    if (!IsCountingQuote(size, price))
        return;
    std::lock_guard hold(m_Items.Lock());
    LEVEL2_AGG_ROW* r = FindBucketRow(row.bucket, nullptr);
    if (!r) {
        // The colours are placeholders. A new bucket pushes the rows below it down a level, so the
        // whole list is recoloured right after.
        InsertRow(LEVEL2_AGG_ROW{0, 0, 0, row.bucket}, RGB(0, 0, 0), m_crBackground);
        RecolourLevels();
        r = FindBucketRow(row.bucket, nullptr);
        if (!r)
            return;
    }
    AggAddQuote(*r, size, price);
    Redraw();
}

// Returns the index of the row that was reduced, or -1 when nothing matched or the row was deleted
// with its last quote.
int CLevel2PriceAggList::RemoveQuote(const LEVEL2_ROW& row)
{
    if (!m_bEnabled || !m_bValid)
        return -1;
    const bool bid = m_bBidSide != 0;
    const int size = row.SideSize(bid);
    const float price = row.SidePrice(bid);
    if (!IsCountingQuote(size, price))
        return -1;
    std::lock_guard hold(m_Items.Lock());
    int index = -1;
    LEVEL2_AGG_ROW* r = FindBucketRow(row.bucket, &index);
    if (!r)
        return -1;
    if (!AggRemoveQuote(*r, size, price)) {
        DeleteItem(index, TRUE, TRUE);
        // The rows under the deleted one each move up a level and need that level's colours.
        RecolourLevels();
        return -1;
    }
    GetItem(index)->m_bDirty = 1;
    Redraw();
    return index;
}

int CLevel2PriceAggList::ChangeQuoteSize(int bucket, int change, float price)
{
    if (!m_bEnabled || !m_bValid)
        return -1;
    std::lock_guard hold(m_Items.Lock());
    int index = -1;
    LEVEL2_AGG_ROW* r = FindBucketRow(bucket, &index);
    if (!r)
        return -1;
    if (!AggChangeSize(*r, change, price)) {
        DeleteItem(index, TRUE, TRUE);
        RecolourLevels();
        // The row is already deleted here, so the index tells where it stood and not a row that
        // still holds this bucket.
        return index;
    }
    GetItem(index)->m_bDirty = 1;
    Redraw();
    return index;
}

void CLevel2PriceAggList::RecolourLevels()
{
    if (!m_bEnabled || !m_pSettingsFacet || !m_pSettingsFacet->GetSettings())
        return;
    const CColorMap& colours = m_pSettingsFacet->GetSettings()->layout.colors;
    // Entries 0 to 6 of the colour map are the level backgrounds and 7 to 13 the matching text
    // colours. Levels stop at 6, so the seventh bucket and those after it share the last pair.
    COLORREF back[7] = {}, text[7] = {};
    for (int i = 0; i < 7; ++i) {
        colours.Lookup(i, back[i]);
        colours.Lookup(7 + i, text[i]);
    }
    std::lock_guard hold(m_Items.Lock());
    int level = 0;
    int previous = 0;
    for (int i = 0; i < GetItemCount(); ++i) {
        CQuickItem* item = GetItem(i);
        const int bucket = static_cast<LEVEL2_AGG_ROW*>(item->m_pData)->bucket;
        if (i > 0 && bucket != previous && level < 6)
            ++level;
        previous = bucket;
        item->m_crBack = back[level];
        item->m_crText = text[level];
        item->m_bDirty = 1;
    }
}

void CLevel2PriceAggList::RecalcColumnWidths(int)
{
    RECT r{};
    if (IsWindow())
        GetClientRect(&r);
    // Fixed shares of the client width, rounded down: 200 pixels give 29, 91 and 75. Without a
    // window the widths are 0, and DrawItem skips such columns.
    const double w = r.right - r.left;
    m_pColWidths[m_nCountCol] = static_cast<int>(w * 0.1489);
    m_pColWidths[m_nPriceCol] = static_cast<int>(w * 0.4565);
    m_pColWidths[m_nSizeCol] = static_cast<int>(w * 0.3796);
}

void CLevel2PriceAggList::Texts(int index, const LEVEL2_AGG_ROW& row, ROW_TEXTS& out) const
{
    char text[32];
    std::snprintf(text, sizeof(text), "%d", row.count);
    out.count = text;
    std::string price;
    // The top row shows the side's reference price in place of its own, which is why the row's
    // index has to be passed in.
    FormatNumber(index == 0 ? m_fRefPrice.load() : row.price, price, true, true, false, Precision(), true);
    out.price = InsertBlankAfterPoint(price);
    // Size is shown in whole hundreds with the rest cut off: 1250 shows as 12 and 99 as 0.
    std::snprintf(text, sizeof(text), "%d", row.total / 100);
    out.size = text;
}

bool CLevel2PriceAggList::RowTexts(int index, ROW_TEXTS& out)
{
    std::lock_guard hold(m_Items.Lock());
    CQuickItem* item = GetItem(index);
    if (!item || !item->m_pData)
        return false;
    Texts(index, *static_cast<LEVEL2_AGG_ROW*>(item->m_pData), out);
    out.text = item->m_crText;
    out.back = item->m_crBack;
    return true;
}

bool CLevel2PriceAggList::GetRow(int index, LEVEL2_AGG_ROW& out)
{
    std::lock_guard hold(m_Items.Lock());
    CQuickItem* item = GetItem(index);
    if (!item || !item->m_pData)
        return false;
    out = *static_cast<LEVEL2_AGG_ROW*>(item->m_pData);
    return true;
}

void CLevel2PriceAggList::DrawItem(CDC* pDC, CQuickItem* pItem, RECT* pRect)
{
    if (!pDC || !pItem || !pRect || !m_bEnabled || !m_bValid || !pItem->m_pData)
        return;
    // The item does not know its position, so it is searched for; only row 0 gets the reference
    // price.
    int index = 0;
    for (int i = 0; i < GetItemCount(); ++i)
        if (GetItem(i) == pItem) {
            index = i;
            break;
        }
    ROW_TEXTS t;
    Texts(index, *static_cast<LEVEL2_AGG_ROW*>(pItem->m_pData), t);
    pDC->FillSolidRect(pRect, pItem->m_crBack);
    CFont* oldFont = pDC->SelectObject(&m_Font);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(pItem->m_crText);
    // The sample texts are measured once, with the list's font selected, and give each column a
    // fixed width to align against, so figures do not shift as values change.
    if (!m_bSamplesMeasured) {
        m_szSample[0] = pDC->GetTextExtent(m_strSampleCount);
        m_szSample[1] = pDC->GetTextExtent(m_strSamplePrice);
        m_szSample[2] = pDC->GetTextExtent(m_strSampleSize);
        m_bSamplesMeasured = true;
    }
    // Texts, samples and alignment are filed by column position, so the drawing loop follows
    // whatever order the column members give. Mode 0 aligns left or as a block, mode 2 to the
    // right.
    const std::string* texts[3] = {};
    int sample[3] = {0, 1, 2}, mode[3] = {0, 0, 0};
    texts[m_nCountCol] = &t.count;
    texts[m_nPriceCol] = &t.price;
    texts[m_nSizeCol] = &t.size;
    sample[m_nCountCol] = 0;
    sample[m_nPriceCol] = 1;
    sample[m_nSizeCol] = 2;
    mode[m_nPriceCol] = 2;
    mode[m_nSizeCol] = 2;
    // In a row taller than the standard height the text sits at the bottom edge.
    const int top = pItem->m_nHeight > m_nItemHeight ? pRect->bottom - pDC->GetTextExtent(t.price).cy : pRect->top;
    const int sb = m_nScrollBarWidth;
    int x = pRect->left;
    for (int pos = 0; pos < 3; ++pos) {
        const int w = m_pColWidths[pos];
        if (w <= 0 || !texts[pos])
            continue;
        const int tw = pDC->GetTextExtent(*texts[pos]).cx;
        const int e = m_szSample[sample[pos]].cx;
        int textX;
        if (pos == 0) {
            const int l = x + 1;
            textX = mode[pos] == 0 ? l : (e - tw > 0 ? l + (e - tw) : l);
            x += w;
        } else if (pos == 1) {
            const int inset = m_bBidSide ? 0 : sb / 2;
            // The sample's width is centred in the column and the text ends at its right edge. On
            // the bid side with x 30, width 90 and sample 40, a 30 pixel text starts at 65 and a
            // 36 pixel one at 59, both ending at 95. Text wider than the sample is centred by
            // itself, or ends at the column's edge if it does not fit.
            const int l = x + 1, r = x + w - 1 - inset;
            if (mode[pos] == 0)
                textX = e < tw ? l : l + (r - l - e) / 2;
            else if (e < tw)
                textX = r - l >= tw ? l + (r - l - tw) / 2 : r - tw;
            else
                textX = l + (r - l - e) / 2 + e - tw;
            x += w;
        } else {
            // The last column stops short by the scroll bar's width: with x 120, width 75 and a 16
            // pixel bar the right edge is 178, so a 20 pixel text starts at 158.
            const int l = x + 1 - sb / 2, r = x + w - 1 - sb;
            if (mode[pos] == 0) {
                const int box = std::max(e, tw);
                textX = r - box >= l ? r - box : l;
            } else {
                textX = r - tw;
            }
            x += w - sb;
        }
        pDC->TextOut(textX, top, *texts[pos]);
    }
    pDC->SelectObject(oldFont);
}

void CLevel2PriceAggList::DeleteItemData(void* pData)
{
    std::lock_guard hold(m_Items.Lock());
    delete static_cast<LEVEL2_AGG_ROW*>(pData);
}

int CLevel2PriceAggList::CompareItems(void* pA, void* pB, int)
{
    // Orders by bucket alone, lowest first; the list's ascending flag turns this round for bids.
    const int d = static_cast<LEVEL2_AGG_ROW*>(pA)->bucket - static_cast<LEVEL2_AGG_ROW*>(pB)->bucket;
    return d > 0 ? 1 : (d < 0 ? -1 : 0);
}

void CLevel2PriceAggList::OnLButtonDown(UINT flags, POINT point)
{
    // Must be set before the base call, because the base's click handling leads to OnItemClick,
    // which reads it to choose the price.
    m_bFirstRowClicked = HitTest(point) == 0;
    CQuickList::OnLButtonDown(flags, point);
}

void CLevel2PriceAggList::OnItemClick(void* pData, int nType)
{
    // The first row stands for the side's best price, the others for their average price.
    LEVEL2_AGG_ROW row;
    float price = 0;
    {
        std::lock_guard hold(m_Items.Lock());
        if (pData) {
            row = *static_cast<LEVEL2_AGG_ROW*>(pData);
            price = m_bFirstRowClicked ? m_fRefPrice.load() : row.price;
        }
    }
    // The flag counts for one click, so a later click that does not pass through OnLButtonDown
    // uses the row's own price.
    m_bFirstRowClicked = false;
    if (m_pOwner && pData)
        m_pOwner->OnPriceAggRowClick(this, row, nType, price);
}

void CLevel2PriceAggList::OnContextMenu(CWnd*, POINT point)
{
    TrackListContextMenu(this, m_bBidSide ? kMenuBid : kMenuAsk, point);
}
