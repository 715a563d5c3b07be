/*
 * Keeps one side of a Level 2 book, bids or asks, as sorted rows and draws them, with the user's
 * own open orders mixed in. A quote enters through AddBookRow, which gives it a serial and a price
 * bucket; RefreshAfterScroll then recounts the rows, and DrawItem paints them with the colours
 * found by RowColours. Rows are shared state under the m_Items lock. Methods holding it call
 * others that take it again, so it must stay recursive. Row indexes and pointers hold good only
 * while the caller keeps that lock.
 */
#include "windows/level2/CLevel2List.h"

#include "protocol/NameTables.h"
#include "protocol/SymbolText.h"
#include "session/ISessionSettings.h"
#include "settings/ProfileSettings.h"
#include "windows/level2/model/Level2Order.h"
#include "windows/level2/model/Level2Prices.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <mutex>

// Shared by all lists and raised before use, so the first row gets 1. It is atomic because lists
// lock only their own rows, and two of them may draw a number at the same time.
std::atomic<uint64_t> CLevel2List::s_nextSerial{0};

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

bool InList(const STRING_LIST& list, std::string_view mmid)
{
    return std::find(list.begin(), list.end(), std::string(mmid)) != list.end();
}
}  // namespace

// m_bBookWindow has to be set before LoadColors runs, which picks the colour map for the price
// levels by it.
CLevel2List::CLevel2List(const SESSION_FACETS& session, int bidSide, int bookWindow)
    : CLevel2SideList(session.settings, bidSide), m_facets(session), m_bBookWindow(bookWindow)
{
    LoadColors();
}

CLevel2List::~CLevel2List()
{
    // Done here and not left to the base class: once this destructor ends, this class's
    // DeleteItemData, which knows the row type, can no longer be reached.
    DeleteAllItems();
}

BOOL CLevel2List::Attach(UINT id, CWnd* parent, int rowLimit)
{
    if (!Init(id, parent, TRUE, TRUE, rowLimit))
        return FALSE;
    // Bids run from high to low and asks from low to high. HasRowInBucket relies on this order to
    // stop early.
    m_bAscending = m_bBidSide ? FALSE : TRUE;
    // Needs the window made by Init: it reads the client width and also looks up the owner from
    // the parent.
    RecalcColumnWidths();
    m_nSelectMode = 1;
    m_bDrawEnabled = TRUE;
    m_nMenuID = kMenuBook;
    Redraw();
    return TRUE;
}

// Hands out the list's own row, not a copy, so the caller must hold the lock for as long as it
// uses the pointer. GetRow is the way to get a row that outlives the lock.
LEVEL2_ROW* CLevel2List::RowAt(int index) const
{
    CQuickItem* item = GetItem(index);
    return item ? static_cast<LEVEL2_ROW*>(item->m_pData) : nullptr;
}

// ---- rows ----

int CLevel2List::AddBookRow(const CMsgLevel2& entry, int height, bool selected, bool hidden, LEVEL2_ROW* added)
{
    auto* row = new LEVEL2_ROW;
    row->entry = std::make_unique<CMsgLevel2>(entry);
    row->serial = ++s_nextSerial;
    // Filed at once, so the aggregated list counts the quote in its bucket before the next recount.
    row->bucket = BucketOf(row->SidePrice(m_bBidSide != 0));
    // The caller's copy gets the same serial and bucket as the listed row, and is filled even when
    // the row is hidden or refused.
    if (added) {
        added->entry = std::make_unique<CMsgLevel2>(entry);
        added->serial = row->serial;
        added->bucket = row->bucket;
    }
    // A hidden quote uses up a serial but is not listed. It returns -1, as a refused row does, so
    // the return value alone does not tell the two apart.
    if (hidden) {
        delete row;
        return -1;
    }
    auto* item = new CQuickItem;
    item->m_pData = row;
    item->m_nHeight = height;
    item->m_bSelected = selected ? TRUE : FALSE;
    item->m_bDirty = 1;
    // Book lists give up their last (worst) row at the limit.
    const int index = AddItem(item, TRUE, TRUE);
    // A refused item still belongs to this method. Deleting the item does not free its row, so
    // both are freed here.
    if (index < 0) {
        DeleteItemData(item->m_pData);
        delete item;
    }
    return index;
}

// Turns a price into the number of its price group. The step is the group size from the settings
// or, in basis point mode, a share of the reference price: 5 basis points at 200.00 give 5 *
// 0.0001 * 200 = 0.10. Without settings the step is 0, and BucketUnit gets that along with the
// precision. A new step or reference price does not change buckets already stored in rows.
int CLevel2List::BucketOf(float price) const
{
    const PROFILE_SETTINGS* s = m_pSettingsFacet ? m_pSettingsFacet->GetSettings() : nullptr;
    const int precision = Precision();
    float step = s ? s->layout.market.priceGroupSize : 0.0f;
    if (m_bGroupByBasisPoints && s)
        step = s->layout.market.level2GroupingBasisPoints * 0.0001f * m_fRefPrice.load();
    return PriceBucket(price, m_bBidSide != 0, precision, BucketUnit(precision, step));
}

// The four colours are text, back, highlighted text and highlighted back; SetRowColours expects
// the same order.
bool CLevel2List::GetRowColours(int index, COLORREF colours[4])
{
    std::lock_guard hold(m_Items.Lock());
    CQuickItem* item = GetItem(index);
    if (!item)
        return false;
    colours[0] = item->m_crText;
    colours[1] = item->m_crBack;
    colours[2] = item->m_crHighText;
    colours[3] = item->m_crHighBack;
    return true;
}

void CLevel2List::SetRowColours(int index, const COLORREF colours[4])
{
    std::lock_guard hold(m_Items.Lock());
    CQuickItem* item = GetItem(index);
    if (!item)
        return;
    item->m_crText = colours[0];
    item->m_crBack = colours[1];
    item->m_crHighText = colours[2];
    item->m_crHighBack = colours[3];
    // Taking over colours also drops the row's selection. The row is marked dirty, but no redraw
    // is asked for here.
    item->m_bSelected = FALSE;
    item->m_bDirty = 1;
}

namespace {
// The id as a zero-filled field, compared with the entry's within the field's length.
void PaddedId(std::string_view mmid, char (&out)[8])
{
    // The zero fill ends a short id, so ARCA does not match ARCAX. An id of eight characters fills
    // the field with no terminator, which is why SameId compares with a length limit. Longer ids
    // are cut to eight.
    std::memset(out, 0, sizeof(out));
    std::memcpy(out, mmid.data(), std::min<size_t>(mmid.size(), sizeof(out)));
}
bool SameId(const CMsgLevel2& e, const char (&id)[8])
{
    return std::strncmp(e.mmid, id, sizeof(id)) == 0;
}
}  // namespace

// Prices are compared as exact floats, so pass the value that came with the quote and not one
// worked out again, which may differ in the last bit. The result is the first match from the top,
// or -1.
int CLevel2List::FindRowByMMIDAndPrice(std::string_view mmid, float price)
{
    char id[8];
    PaddedId(mmid, id);
    std::lock_guard hold(m_Items.Lock());
    const bool bid = m_bBidSide != 0;
    const std::vector<CListItem*>& items = m_Items.Items();
    for (size_t i = 0; i < items.size(); ++i) {
        const auto* r = static_cast<const LEVEL2_ROW*>(items[i]->m_pData);
        if (r && r->entry && r->SidePrice(bid) == price && SameId(*r->entry, id))
            return static_cast<int>(i);
    }
    return -1;
}

// One id may have rows at several prices; this finds the one nearest the top.
int CLevel2List::FindRowByMMID(std::string_view mmid)
{
    char id[8];
    PaddedId(mmid, id);
    std::lock_guard hold(m_Items.Lock());
    const std::vector<CListItem*>& items = m_Items.Items();
    for (size_t i = 0; i < items.size(); ++i) {
        const auto* r = static_cast<const LEVEL2_ROW*>(items[i]->m_pData);
        if (r && r->entry && SameId(*r->entry, id))
            return static_cast<int>(i);
    }
    return -1;
}

// Own order rows count as well, so the row found need not be a market quote.
int CLevel2List::FindPriceRow(float price)
{
    std::lock_guard hold(m_Items.Lock());
    const bool bid = m_bBidSide != 0;
    for (int i = 0; i < GetItemCount(); ++i)
        if (LEVEL2_ROW* r = RowAt(i); r && r->entry && r->SidePrice(bid) == price)
            return i;
    return -1;
}

int CLevel2List::FindRowByKey(uint32_t key)
{
    std::lock_guard hold(m_Items.Lock());
    for (int i = 0; i < GetItemCount(); ++i)
        if (LEVEL2_ROW* r = RowAt(i); r && r->entry && r->entry->reference == key)
            return i;
    return -1;
}

// Walks from the top and stops once the bucket is passed. On a bid list with buckets 105, 104 and
// 102, a search for 103 ends at 102 without looking at the rows below.
BOOL CLevel2List::HasRowInBucket(int bucket)
{
    std::lock_guard hold(m_Items.Lock());
    for (int i = 0; i < GetItemCount(); ++i) {
        LEVEL2_ROW* r = RowAt(i);
        if (!r)
            continue;
        if (r->bucket == bucket)
            return TRUE;
        // Rows run in bucket order: past the bucket nothing more can match.
        if (m_bBidSide ? r->bucket < bucket : r->bucket > bucket)
            return FALSE;
    }
    return FALSE;
}

// Copies the entry and the order themselves, not the pointers, so the result stays good after the
// lock is released and the row is deleted. On failure out is left untouched.
bool CLevel2List::GetRow(int index, LEVEL2_ROW& out)
{
    std::lock_guard hold(m_Items.Lock());
    LEVEL2_ROW* r = RowAt(index);
    if (!r || !r->entry)
        return false;
    out.entry = std::make_unique<CMsgLevel2>(*r->entry);
    // Set to null when the row has no order, so a reused out does not keep the order of an earlier
    // row.
    out.ownOrder = r->ownOrder ? std::make_unique<CMsgOrder>(*r->ownOrder) : nullptr;
    out.lineKind = r->lineKind;
    out.recountMark = r->recountMark;
    out.bucket = r->bucket;
    out.serial = r->serial;
    return true;
}

// Changes the size on this list's side in place. The row is redrawn but not moved, although size
// can count in the sort order; see IsResortNeeded.
void CLevel2List::SetRowSize(int index, int32_t size)
{
    std::lock_guard hold(m_Items.Lock());
    CQuickItem* item = GetItem(index);
    if (!item || !item->m_pData)
        return;
    auto* r = static_cast<LEVEL2_ROW*>(item->m_pData);
    (m_bBidSide ? r->entry->bidSize : r->entry->askSize) = size;
    InvalidateItem(item);
}

void CLevel2List::DeleteRow(int index)
{
    DeleteItem(index, TRUE, TRUE);
}

BOOL CLevel2List::MarkRow(std::string_view mmid, float price)
{
    std::lock_guard hold(m_Items.Lock());
    const int index = FindRowByMMIDAndPrice(mmid, price);
    if (index < 0)
        return FALSE;
    // Old marks are cleared only after a match, so a failed search leaves the selection as it was.
    // The lock taken above keeps the index right between the search and the marking.
    ClearRowMarks();
    CQuickItem* item = GetItem(index);
    item->m_bSelected = TRUE;
    item->m_bDirty = 1;
    Redraw();
    return TRUE;
}

// Empties the list of market quotes but keeps the user's own orders.
void CLevel2List::RemoveBookRows()
{
    std::lock_guard hold(m_Items.Lock());
    std::vector<CListItem*> own;
    std::vector<CListItem*>& items = m_Items.Items();
    for (CListItem* item : items) {
        auto* r = static_cast<LEVEL2_ROW*>(item->m_pData);
        if (r && r->IsOwnOrder()) {
            own.push_back(item);
        } else {
            DeleteItemData(item->m_pData);
            delete item;
        }
    }
    // Drops only the pointers. The quotes are already freed, and the own order items live on in
    // the second vector until AddItem files them again.
    items.clear();
    for (CListItem* item : own) {
        item->m_bDirty = 1;
        // An item that is not taken back has no other owner left, so its row and the item are
        // freed.
        if (AddItem(static_cast<CQuickItem*>(item), TRUE, TRUE) < 0) {
            DeleteItemData(item->m_pData);
            delete item;
        }
    }
    Redraw();
}

int CLevel2List::FindOwnOrderRow(int32_t orderId)
{
    std::lock_guard hold(m_Items.Lock());
    for (int i = 0; i < GetItemCount(); ++i)
        if (LEVEL2_ROW* r = RowAt(i); r && r->IsOwnOrder() && r->ownOrder->serverId == orderId)
            return i;
    return -1;
}

void CLevel2List::RemoveOwnOrderRow(int32_t orderId)
{
    std::lock_guard hold(m_Items.Lock());
    const int index = FindOwnOrderRow(orderId);
    if (index >= 0)
        DeleteItem(index, TRUE, TRUE);
}

// Runs from the last row up, so that a deletion does not shift the rows still to be checked.
void CLevel2List::RemoveOwnOrderRows()
{
    std::lock_guard hold(m_Items.Lock());
    for (int i = GetItemCount() - 1; i >= 0; --i)
        if (LEVEL2_ROW* r = RowAt(i); r && r->IsOwnOrder())
            DeleteItem(i, TRUE, TRUE);
}

// Shows or updates one open order of the user. Nothing happens, not even removal of an older row,
// when the order has no server id or the showOpenOrders setting is off. The order's side is not
// checked against the list's, so the caller must pick the list that fits.
void CLevel2List::AddOwnOrderRow(const CMsgOrder* order, const std::string& symbol)
{
    const PROFILE_SETTINGS* s = m_pSettingsFacet ? m_pSettingsFacet->GetSettings() : nullptr;
    if (!order || order->serverId == 0 || !s || !s->layout.market.showOpenOrders)
        return;
    std::lock_guard hold(m_Items.Lock());
    // The old row goes first, so an update replaces it instead of showing the order twice. An
    // order with status 3 stops after this step and so disappears from the list.
    RemoveOwnOrderRow(order->serverId);
    if (order->status == 3)
        return;
    auto* row = new LEVEL2_ROW;
    row->entry = std::make_unique<CMsgLevel2>();
    row->entry->SetMMID("ORDER");
    row->entry->SetSymbol(symbol);
    row->entry->market = order->market;
    // The row shows what is still open: an order for 500 with 200 executed shows 300.
    const int32_t open = order->quantity - order->executed;
    if (order->side == 1 || order->side == 4) {
        row->entry->bidPrice = order->price;
        row->entry->bidSize = open;
    } else {
        row->entry->askPrice = order->price;
        row->entry->askSize = open;
    }
    row->ownOrder = std::make_unique<CMsgOrder>(*order);
    row->serial = ++s_nextSerial;
    auto* item = new CQuickItem;
    item->m_pData = row;
    // A spacing of zero or less counts as 1.0. An item height of 16 with spacing 1.5 gives a row
    // of 24.
    item->m_nHeight = static_cast<int>(static_cast<float>(m_nItemHeight) * (s->layout.level2Spacing > 0 ? s->layout.level2Spacing : 1.0f));
    item->m_bDirty = 1;
    if (AddItem(item, TRUE, TRUE) < 0) {
        DeleteItemData(item->m_pData);
        delete item;
    }
}

void CLevel2List::MarkAllRowsDirty()
{
    std::lock_guard hold(m_Items.Lock());
    for (CListItem* item : m_Items.Items())
        item->m_bDirty = 1;
}

// Does not recount by itself. It stores the arguments in the order RefreshAfterScroll takes them,
// with top as 0, raises the flag under the same lock and asks for a redraw. A second request made
// before the first is served replaces its arguments.
void CLevel2List::RequestRecount(int markMode, int otherLineState)
{
    {
        std::lock_guard hold(m_Items.Lock());
        m_nScrollArg1 = 0;
        m_nScrollArg2 = markMode;
        m_nScrollArg3 = otherLineState;
        m_bScrolled = true;
    }
    Redraw();
}

// The line mode is carried from one recount to the next; clearing it makes the next one start
// afresh.
void CLevel2List::ClearLineState()
{
    std::lock_guard hold(m_Items.Lock());
    m_nLineMode = 0;
    m_nPositionLineState = 0;
}

// An empty list gives 0, so callers must tell that from a real price. The top row may also be one
// of the user's own orders.
float CLevel2List::GetTopPrice()
{
    std::lock_guard hold(m_Items.Lock());
    LEVEL2_ROW* r = RowAt(0);
    return r ? r->SidePrice(m_bBidSide != 0) : 0.0f;
}

void CLevel2List::LoadColors()
{
    const PROFILE_SETTINGS* s = m_pSettingsFacet ? m_pSettingsFacet->GetSettings() : nullptr;
    if (!s)
        return;
    const CColorMap& profile = s->layout.colors;
    // Book windows take their level colours from the ECN map; the remaining colours come from the
    // profile in both kinds of window.
    const CColorMap& levels = m_bBookWindow ? m_pSettingsFacet->GetEcnColors() : profile;
    std::lock_guard hold(m_Items.Lock());
    LEVEL2_RECOUNT_COLOURS& c = m_Colours.recount;
    // Seven levels: keys 0 to 6 hold the backgrounds and 7 to 13 the texts, so level 2 uses keys 2
    // and 9.
    for (int i = 0; i < 7; ++i) {
        levels.Lookup(i, c.levelBk[i]);
        levels.Lookup(7 + i, c.levelText[i]);
    }
    profile.Lookup(17, m_Colours.indication);
    for (int i = 0; i < 6; ++i)
        profile.Lookup(40 + i, m_Colours.quote[i]);
    profile.Lookup(37, c.nyseText);
    profile.Lookup(36, c.nyseBk);
    profile.Lookup(33, c.highText);
    profile.Lookup(34, c.highBk);
    profile.Lookup(39, m_Colours.nylrpText);
    profile.Lookup(38, m_Colours.nylrpBk);
    profile.Lookup(14, c.inetText);
    profile.Lookup(15, c.batsText);
    profile.Lookup(16, c.arcaText);
    for (CListItem* item : m_Items.Items())
        item->m_bDirty = 1;
}

// ---- CQuickList ----

void CLevel2List::RecalcColumnWidths(int)
{
    // Without a window the rectangle stays zero and so do the widths, and DrawItem skips columns
    // of zero width.
    RECT r{};
    if (IsWindow())
        GetClientRect(&r);
    const double w = r.right - r.left;
    int mmid = 0, price = 0, size = 0;
    switch (m_nLayout) {
    // The id column keeps width 0 in this layout and is not drawn. A list 400 wide gives 190 each
    // to price and size.
    case 3: price = static_cast<int>(w * 0.475); size = static_cast<int>(w * 0.475); break;
    case 4:
        mmid = static_cast<int>(w * 0.2943);
        price = static_cast<int>(w * 0.3308);
        size = static_cast<int>(w * 0.3599);
        break;
    default:
        mmid = static_cast<int>(w * 0.3412);
        price = static_cast<int>(w * 0.372);
        size = static_cast<int>(w * 0.2718);
        break;
    }
    // Widths are stored by position on screen, not by kind of column, so this has to run again
    // after the columns change places.
    m_pColWidths[m_nMMIDCol] = mmid;
    m_pColWidths[m_nPriceCol] = price;
    m_pColWidths[m_nSizeCol] = size;
    // Null when the parent is not a Level 2 owner, which is why m_pOwner is tested before it is
    // used.
    m_pOwner = dynamic_cast<ILevel2ListOwner*>(GetParent());
    if (m_bBookWindow) {
        m_strSampleMMID = "ARCA";
        // The sample text has changed, so DrawItem must measure it again with its own device
        // context.
        m_bSamplesMeasured = false;
    }
}

void CLevel2List::Texts(const LEVEL2_ROW& row, ROW_TEXTS& out) const
{
    const bool bid = m_bBidSide != 0;
    out.price = BookPriceText(row.SidePrice(bid), Precision());
    const bool optionOrder = row.IsOwnOrder() && IsOptionSymbol(std::string(row.entry->Symbol()).c_str());
    out.size = BookSizeText(row.SideSize(bid), optionOrder);
    out.mmid = std::string(row.entry->MMID());
}

// The first rule that fits wins: own order, NYS outside book windows, NYLRP, then the colours
// stored in the item. The row must have an entry; both callers check that first.
void CLevel2List::RowColours(const CQuickItem& item, const LEVEL2_ROW& row, COLORREF& text, COLORREF& back) const
{
    const bool bid = m_bBidSide != 0;
    const bool selected = item.m_bSelected != FALSE;
    const std::string_view mmid = row.entry->MMID();
    const PROFILE_SETTINGS* s = m_pSettingsFacet ? m_pSettingsFacet->GetSettings() : nullptr;
    if (row.IsOwnOrder()) {
        back = bid ? RGB(0, 255, 0) : RGB(255, 0, 0);
        text = selected ? kWhite : kBlack;
        return;
    }
    if (mmid == "NYS" && !m_bBookWindow) {
        // Some conditions count on one side only. E gives slot 2 on the bid list, but on the ask
        // list it matches nothing and the row falls through to the NYS or level colours below.
        // Without an owner the condition is 0, which matches no slot.
        const int q = m_pOwner ? m_pOwner->Level2QuoteCondition() : 0;
        int slot = -1;
        if (q == (bid ? 'B' : 'A') || q == 'H')
            slot = 0;
        else if (q == 'C')
            slot = 1;
        else if (q == (bid ? 'E' : 'F') || q == 'U')
            slot = 2;
        else if (q == 'N')
            slot = 3;
        else if (q == 'O')
            slot = 4;
        else if (q == 'W')
            slot = 5;
        if (slot >= 0) {
            back = m_Colours.quote[slot];
            text = selected ? kWhite : item.m_crText;
        } else if (!s || !s->layout.options.nyseKeepPriceLevel) {
            text = selected ? kWhite : m_Colours.recount.nyseText;
            back = m_Colours.recount.nyseBk;
        } else {
            text = selected ? item.m_crHighText : item.m_crText;
            back = selected ? item.m_crHighBack : item.m_crBack;
        }
        return;
    }
    if (mmid == "NYLRP") {
        text = selected ? kWhite : m_Colours.nylrpText;
        back = m_Colours.nylrpBk;
        return;
    }
    text = selected ? item.m_crHighText : item.m_crText;
    back = selected ? item.m_crHighBack : item.m_crBack;
}

// Gives a row's texts and base colours without painting. The colour, underline and lowercase
// choices made per market maker are added in DrawItem and do not show up here.
bool CLevel2List::RowTexts(int index, ROW_TEXTS& out)
{
    std::lock_guard hold(m_Items.Lock());
    CQuickItem* item = GetItem(index);
    if (!item || !item->m_pData)
        return false;
    const auto& row = *static_cast<LEVEL2_ROW*>(item->m_pData);
    if (!row.entry)
        return false;
    Texts(row, out);
    RowColours(*item, row, out.text, out.back);
    return true;
}

void CLevel2List::DrawItem(CDC* pDC, CQuickItem* pItem, RECT* pRect)
{
    if (!pDC || !pItem || !pRect || !m_bDrawEnabled || !pItem->m_pData)
        return;
    const auto& row = *static_cast<LEVEL2_ROW*>(pItem->m_pData);
    if (!row.entry)
        return;
    pItem->m_rcLast = *pRect;
    ROW_TEXTS t;
    Texts(row, t);
    RowColours(*pItem, row, t.text, t.back);
    const PROFILE_SETTINGS* s = m_pSettingsFacet ? m_pSettingsFacet->GetSettings() : nullptr;
    bool underline = false;
    std::string shownMMID = t.mmid;
    if (!m_bBookWindow && s) {
        // Lists and colours are looked up by the id as received; only the shown copy is put in
        // lowercase. A colour set for the market maker also replaces the text colour of a selected
        // row.
        auto colour = s->layout.mmColors.find(t.mmid);
        if (colour != s->layout.mmColors.end())
            t.text = static_cast<COLORREF>(colour->second);
        underline = InList(s->layout.underlineMMs, t.mmid);
        if (InList(s->layout.lowercaseMMs, t.mmid))
            for (char& ch : shownMMID)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    CFont* oldFont = pDC->SelectObject(&m_Font);
    // Measured once and kept until the flag is cleared. The list's font has to be selected first,
    // or the widths would belong to another font.
    if (!m_bSamplesMeasured) {
        m_szSample[0] = pDC->GetTextExtent(m_strSampleMMID);
        m_szSample[1] = pDC->GetTextExtent(m_strSamplePrice);
        const bool wide = m_bBookWindow && m_pOwner && m_pOwner->Level2SizesInShares();
        m_szSample[2] = pDC->GetTextExtent(wide ? m_strSampleSizeWide : m_strSampleSize);
        m_bSamplesMeasured = true;
    }
    pDC->FillSolidRect(pRect, t.back);
    pDC->SetTextColor(t.text);
    pDC->SetBkColor(t.back);
    pDC->SetBkMode(TRANSPARENT);
    // Filled by screen position, so the loop below can lay out the columns whatever their order.
    const std::string* texts[3] = {};
    int sampleOf[3] = {0, 1, 2};
    texts[m_nMMIDCol] = &shownMMID;
    texts[m_nPriceCol] = &t.price;
    texts[m_nSizeCol] = &t.size;
    sampleOf[m_nMMIDCol] = 0;
    sampleOf[m_nPriceCol] = 1;
    sampleOf[m_nSizeCol] = 2;
    const int sb = m_nScrollBarWidth;
    int x = pRect->left;
    for (int pos = 0; pos < 3; ++pos) {
        const int w = m_pColWidths[pos];
        if (w <= 0 || !texts[pos])
            continue;
        const int tw = pDC->GetTextExtent(*texts[pos]).cx;
        int textX;
        if (pos == 0) {
            textX = x + 1;
            x += w;
        } else if (pos == 1) {
            // The middle column is centred by the wider of sample and text, so shorter texts share
            // one left edge. On the ask side half the scroll bar is taken off first: width 150 and
            // bar 16 leave 142, and a sample of 50 starts the text at (142 - 50) / 2 = 46.
            const int inset = m_bBidSide ? 0 : sb / 2;
            const int cell = w - inset;
            textX = x + (cell - std::max<int>(m_szSample[sampleOf[pos]].cx, tw)) / 2;
            x += w;
        } else {
            // The last column is set against its right edge, clear of the scroll bar.
            textX = x + w - sb - tw;
            x += w - sb;
        }
        pDC->TextOut(textX, pRect->top, *texts[pos]);
        if (underline && texts[pos] == &shownMMID) {
            const int uw = pDC->GetTextExtent(t.mmid).cx;
            pDC->FillSolidRect(textX, pRect->bottom - 2, uw, 2, t.text);
        }
    }
    // The position line, where the recount put it.
    float positionPrice = 0;
    int32_t shares = 0;
    // The owner is asked for the position only on a row the recount has marked, and a position of
    // zero shares draws no line.
    if (!m_bBookWindow && row.lineKind != 0 && m_pOwner && m_pOwner->ShowsPositionLine() &&
        m_pOwner->PositionOf(std::string(row.entry->Symbol()), positionPrice, shares) && shares != 0) {
        const COLORREF colour = shares > 0 ? RGB(0, 128, 0) : RGB(255, 0, 0);
        // Kind 1 puts the line at the row's upper edge, other kinds at the lower. With top at 100,
        // y is 101 and the three pixel strip covers 100 to 102.
        const int y = row.lineKind == 1 ? pRect->top + 1 : pRect->bottom - 1;
        pDC->FillSolidRect(pRect->left - 1, y - 1, pRect->right - pRect->left + 1, 3, colour);
    }
    // The device context belongs to the caller, so its font is put back before returning.
    pDC->SelectObject(oldFont);
}

// Frees the row with its entry and order, but not the list item that points to it; code that
// discards an item must delete that too.
void CLevel2List::DeleteItemData(void* pData)
{
    std::lock_guard hold(m_Items.Lock());
    delete static_cast<LEVEL2_ROW*>(pData);
}

// Mode 1 sorts by id without regard to case; other modes use the book order with the user's
// preference settings. Rows without data compare as equal. The rules point into the settings and
// live only for this call.
int CLevel2List::CompareItems(void* pA, void* pB, int nMode)
{
    const auto* a = static_cast<const LEVEL2_ROW*>(pA);
    const auto* b = static_cast<const LEVEL2_ROW*>(pB);
    if (!a || !b || !a->entry || !b->entry)
        return 0;
    if (nMode == 1) {
        const std::string_view x = a->entry->MMID(), y = b->entry->MMID();
        return strncasecmp(x.data(), y.data(), std::max(x.size(), y.size()));
    }
    const PROFILE_SETTINGS* s = m_pSettingsFacet ? m_pSettingsFacet->GetSettings() : nullptr;
    LEVEL2_ORDER_RULES rules;
    rules.bidList = m_bBidSide != 0;
    rules.preferenceBySize = s && s->layout.market.preferenceBySize;
    rules.preferenceList = s ? &s->layout.market.pricePreferenceSymbols : nullptr;
    return CompareLevel2Rows(*a, *b, rules);
}

int CLevel2List::CompareForResort(void* pA, void* pB)
{
    const auto* a = static_cast<const LEVEL2_ROW*>(pA);
    const auto* b = static_cast<const LEVEL2_ROW*>(pB);
    if (!a || !b || !a->entry || !b->entry)
        return 0;
    return CompareLevel2ForResort(*a, *b, m_bBidSide != 0);
}


// With preference by size on, a size changed in place by SetRowSize can put a row out of order
// though none was added. The NYSE open book owner is left out even then.
BOOL CLevel2List::IsResortNeeded()
{
    if (m_pOwner && m_pOwner->Level2ListOwnerKind() == ILevel2ListOwner::kNyseOpenBook)
        return FALSE;
    const PROFILE_SETTINGS* s = m_pSettingsFacet ? m_pSettingsFacet->GetSettings() : nullptr;
    return s && s->layout.market.preferenceBySize ? TRUE : FALSE;
}

// Runs the recount over the rows in place, then stores the line state it returns. An empty list
// returns FALSE before that, so the earlier line state stays.
BOOL CLevel2List::RefreshAfterScroll(int top, int markMode, int otherLineState)
{
    std::lock_guard hold(m_Items.Lock());
    std::vector<CListItem*>& items = m_Items.Items();
    if (items.empty())
        return FALSE;
    const PROFILE_SETTINGS* s = m_pSettingsFacet ? m_pSettingsFacet->GetSettings() : nullptr;
    LEVEL2_RECOUNT_INPUT in;
    in.bidList = m_bBidSide != 0;
    if (s) {
        in.precision = s->layout.market.pricePrecision;
        in.groupSize = s->layout.market.priceGroupSize;
        in.basisPoints = s->layout.market.level2GroupingBasisPoints;
        in.spacing = s->layout.level2Spacing > 0 ? s->layout.level2Spacing : 1.0f;
        in.openBookKeepPriceLevel = s->layout.options.openBookKeepPriceLevel != 0;
    }
    in.groupByBasisPoints = m_bGroupByBasisPoints != FALSE;
    in.refPrice = m_fRefPrice.load();
    in.rowHeight = m_nItemHeight;
    if (!m_bBookWindow && m_pOwner && m_pOwner->ShowsPositionLine()) {
        in.showPositionLine = true;
        const auto* first = static_cast<LEVEL2_ROW*>(items.front()->m_pData);
        int32_t shares = 0;
        // The symbol of the first row stands for the whole list when the position is looked up.
        if (first && first->entry)
            in.hasPosition = m_pOwner->PositionOf(std::string(first->entry->Symbol()), in.positionPrice, shares) &&
                             shares != 0;
    }
    LEVEL2_RECOUNT_STATE state;
    // The mode from the last recount goes in and the new one is stored below, so the line state
    // carries over between calls.
    state.lineMode = m_nLineMode;
    const bool result = RecountLevel2Rows(items, in, m_Colours.recount, state, top, markMode, otherLineState,
                                          [this](CListItem* item) {
                                              // The recount may drop rows and frees them through
                                              // this callback, item included. Row pointers taken
                                              // before the call must not be used after it.
                                              DeleteItemData(item->m_pData);
                                              delete item;
                                          });
    m_nLineMode = state.lineMode;
    m_nPositionLineState = state.lineState;
    m_nDroppedSerial = state.droppedSerial;
    // Set after the recount, so the rows that remain share one highlighted text colour, the one
    // LoadColors last read.
    for (CListItem* item : items)
        static_cast<CQuickItem*>(item)->m_crHighText = m_Colours.recount.highText;
    return result ? TRUE : FALSE;
}
