/*
 * Keeps one symbol's bids and asks in two side-by-side lists and runs the window around them:
 * titles, column order, fonts, menu commands and saved settings. RefreshBook fills the lists from
 * the cached snapshot; once m_bLoaded is set, OnMessage hands level 2 quotes to ApplyLevel2, which
 * edits single rows instead. Both work under m_csBook, which also guards the reads of m_strShown.
 * StartBook has to run before FinishInit, because the column order and layout code needs the lists
 * it creates. A change of size, font or columns ends in OnSize, which fits the font, places the
 * lists and fills them again.
 */
#include "windows/quotes/CVenueBookBase.h"

#include "windows/quotes/CVenueBookList.h"
#include "windows/level2/CLevel2ColOrderDlg.h"

#include "controls/model/LinkGroups.h"
#include "marketdata/CStockCache.h"
#include "platform/core/CSingleLock.h"
#include "platform/ui/CClientDC.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CScrollBar.h"
#include "platform/ui/SysColors.h"
#include "protocol/MessageTypes.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionSettings.h"
#include "session/ISessionWindows.h"
#include "settings/ProfileSettings.h"
#include "windows/common/model/DefaultWindowFont.h"
#include "windows/common/ChooseWindowFont.h"
#include "windows/common/FullHeightKey.h"

#include <cstdlib>
#include <strings.h>

namespace {

constexpr UINT kBidList = 1085, kAskList = 1086, kSymbolBox = 1000, kLinkButton = 1709, kStockLabel = 1080;
// First of three consecutive title ids per side: 1103 to 1105 for the bid list and 1106 to 1108
// for the ask list. Code adds a column position of 0 to 2 to reach a title, and OnShowSymbol walks
// the six ids as one run.
constexpr int kLabelBid0 = 1103, kLabelAsk0 = 1106;

// Compares without regard to case. The length test comes first, so a prefix such as "AB" doesn't
// match "ABC", and two empty symbols count as the same.
bool SameSymbol(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

float SidePrice(const CMsgLevel2& q, bool bid) { return bid ? q.bidPrice : q.askPrice; }
int32_t SideSize(const CMsgLevel2& q, bool bid) { return bid ? q.bidSize : q.askSize; }

}  // namespace

CVenueBookBase::CVenueBookBase(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings)
    : CBaseDlg(session, settings, kStyleList)
{
}

CVenueBookBase::~CVenueBookBase()
{
    // The dialog goes first, while the lists still exist, because ColumnDialogReference hands it
    // both list pointers.
    CloseColumnDialog();
    CSingleLock lock(m_csBook);
    m_pBidList.reset();
    m_pAskList.reset();
}

std::string CVenueBookBase::GetBookSymbol() const
{
    CSingleLock lock(m_csBook);
    return m_strShown;
}

std::string CVenueBookBase::GetLabelText(int id) const
{
    CWnd* w = GetDlgItem(id);
    return w ? w->GetWindowText() : std::string();
}

bool CVenueBookBase::IsLabelVisible(int id) const
{
    CWnd* w = GetDlgItem(id);
    return w && w->IsWindowVisible();
}

// Gives the control's place in this window's client coordinates, or a rectangle of zeros when
// there is no such control.
RECT CVenueBookBase::GetControlRect(int id) const
{
    RECT r{};
    if (CWnd* w = GetDlgItem(id)) {
        w->GetWindowRect(&r);
        ScreenToClient(&r);
    }
    return r;
}

// One flag per venue, in the order of kEcnVenues. Without session settings they stay false.
std::array<bool, kVenueCount> CVenueBookBase::Entitlements() const
{
    std::array<bool, kVenueCount> e{};
    for (int v = 0; v < kVenueCount; ++v)
        e[v] = SessionSettings() && SessionSettings()->GetEntitlement(kEcnVenues[v].entitlement);
    return e;
}

// ---- start-up ----

void CVenueBookBase::StartBook(bool showVenue, bool sizeX100Default, int rowLimit)
{
    // The fonts come first because CreateBookLists copies the settings' font into both lists.
    // m_bShowVenue must also be set by then, since it picks the lists' layout.
    InitFonts();
    m_bShowVenue = showVenue;
    m_bSizeX100 = SizeX100FromList(m_pSettings->symbolList, sizeX100Default);
    CreateBookLists(rowLimit);
}

void CVenueBookBase::InitFonts()
{
    // A reference into the settings record, so the defaults filled in below are what the window
    // later saves.
    LOGFONT& f = m_pSettings->font;
    if (f.FaceName().empty()) {
        f = DefaultWindowFont("Haettenschweiler", 20, FW_NORMAL);
        m_bFixedFont = false;
    } else {
        if (f.lfHeight == 0)
            f.lfHeight = 20;
        // The showLinkButton slot holds the fixed-font option for this window; StoreCommonSettings
        // writes it back the same way.
        m_bFixedFont = m_pSettings->showLinkButton != 0;
    }
    m_pWindowFont = std::make_unique<CFont>();
    m_pWindowFont->CreateFontIndirect(&f);
}

void CVenueBookBase::CreateBookLists(int rowLimit)
{
    COLORREF back = 0;
    if (SessionSettings() && SessionSettings()->GetSettings())
        SessionSettings()->GetSettings()->layout.colors.Lookup(27, back);
    // RefreshBook tests the list pointers under this lock, so a message that arrives during
    // start-up sees either no lists or both of them set up.
    CSingleLock lock(m_csBook);
    m_pBidList = std::make_unique<CVenueBookList>(Facets(), 1);
    m_pAskList = std::make_unique<CVenueBookList>(Facets(), 0);
    for (CLevel2List* list : {m_pBidList.get(), m_pAskList.get()}) {
        // Layout 4 goes with the venue column shown and 3 with it hidden. ToggleShowVenue must use
        // the same pair.
        list->m_nLayout = m_bShowVenue ? 4 : 3;
        list->Attach(list == m_pBidList.get() ? kBidList : kAskList, this, rowLimit);
        list->SetBkColor(back);
        list->m_LogFont = m_pSettings->font;
    }
    // The bid list scrolls with the ask list's bar.
    if (m_pBidList->m_pScrollBar) {
        // The bar is shrunk to nothing, not destroyed: OnVScroll still passes its handle when it
        // forwards the ask list's scrolling.
        m_pBidList->m_pScrollBar->MoveWindow(0, 0, 0, 0, FALSE);
        m_pBidList->m_nScrollBarWidth = 0;
    }
    m_SymbolEdit.SubclassDlgItem(kSymbolBox, this);
    m_LinkBtn.SubclassDlgItem(kLinkButton, this);
}

void CVenueBookBase::ReadShowSymbol()
{
    // The stored word is "hide": running the flip once from it shows or hides the bar.
    m_bShowSymbol = m_pSettings->showSmallTicket != 0;
    // A stored 0 makes the flag false above, and the flip here turns it true, so the bar shows. A
    // stored 1 ends up hidden. StoreCommonSettings writes the same inverted value.
    OnShowSymbol();
}

void CVenueBookBase::ReadColumnOrder()
{
    ParseColumnOrder(m_pSettings->columnSettings, m_BidOrder, m_AskOrder);
}

void CVenueBookBase::ApplyAlwaysOnTop()
{
    SetWindowPos(m_bAlwaysOnTop ? &wndTopMost : &wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CVenueBookBase::RestoreWindowRect()
{
    const RECT& r = m_pSettings->windowRect;
    if (HasStoredPlace(r))
        SetWindowPos(nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);
}

void CVenueBookBase::ReadAlwaysOnTop()
{
    m_bAlwaysOnTop = m_pSettings->alwaysOnTop != 0;
    if (m_bAlwaysOnTop)
        ApplyAlwaysOnTop();
}

// Needs the lists from CreateBookLists and the orders from ReadColumnOrder. Each setter returns at
// once if its list is missing or its side is not selected; otherwise flag 0 makes it lay out the
// window and put the focus in the symbol box.
void CVenueBookBase::FinishInit()
{
    SetBidColumnOrder(m_BidOrder, 0);
    SetAskColumnOrder(m_AskOrder, 0);
    m_LinkBtn.SetLinkIndex(m_pSettings->linkId);
    SetRefreshRate(0);
}

// RefreshBook looks up m_strShown, which is not set here, so the caller must have stored the new
// symbol first. If the cache has no data for it, the old symbol's rows are cleared and m_bLoaded
// goes false, which lets OnMessage try again on the next quote or trade. The subscription is made
// in both cases.
void CVenueBookBase::ShowLinkedSymbol(const std::string& symbol)
{
    if (m_SymbolEdit.IsWindow())
        m_SymbolEdit.SetWindowText(symbol);
    if (RefreshBook()) {
        m_bLoaded = true;
    } else {
        m_bLoaded = false;
        CSingleLock lock(m_csBook);
        EmptyAndRedrawLocked();
    }
    SubscribeSymbol(symbol);
}

// ---- the book ----

bool CVenueBookBase::RefreshBook()
{
    // The cache and the entitlements are fetched before m_csBook is taken, so the lock isn't held
    // during those calls. The shared pointer keeps the cache alive until the method returns.
    std::shared_ptr<CStockCache> cache = SessionMarketData() ? SessionMarketData()->GetStockCacheRef() : nullptr;
    const std::array<bool, kVenueCount> entitled = Entitlements();
    CSingleLock lock(m_csBook);
    m_Entitled = entitled;
    // On failure the rows are left as they were; the caller decides whether to clear them.
    // m_Entitled has been updated even then.
    if (!cache || m_strShown.empty() || !m_pBidList || !m_pAskList)
        return false;
    CMsgSymbolData snapshot;
    if (!cache->GetSymbolData(m_strShown.c_str(), snapshot))
        return false;
    // The second argument tells FillBook whether the book already counted as loaded. It is false
    // when a first quote or trade starts the load, and true for a symbol record, because OnMessage
    // sets the flag before it calls here.
    FillBook(snapshot, m_bLoaded.load());
    return true;
}

// Adds one feed's quotes to both lists. They are copied by value under the snapshot's lock, and
// the lists are touched only after that lock is released, so the two are not held together.
void CVenueBookBase::FillFeedBook(int32_t feed, CMsgSymbolData& snapshot)
{
    std::vector<CMsgLevel2> quotes;
    {
        CSingleLock record(snapshot.GetLock());
        std::vector<const CMsgLevel2*> pointers;
        if (!snapshot.GetFeedBook(pointers, feed))
            return;
        for (const CMsgLevel2* q : pointers)
            if (q && q->market == feed)
                quotes.push_back(*q);
    }
    for (const CMsgLevel2& q : quotes)
        for (CLevel2List* list : {m_pBidList.get(), m_pAskList.get()}) {
            const bool bid = list->IsBidSide();
            // A side with size 0 gets no row, so a quote with only a bid goes into the bid list
            // alone.
            if (SideSize(q, bid) == 0)
                continue;
            // Each list scales its own copy. The original keeps its unscaled sizes, so the ask
            // pass starts from the raw size and nothing is scaled twice.
            CMsgLevel2 copy = q;
            (bid ? copy.bidSize : copy.askSize) = ScaledBookSize(SideSize(q, bid));
            list->AddBookRow(copy, list->GetRowHeight(), false, false);
        }
}

void CVenueBookBase::EmptyLists()
{
    if (m_pBidList)
        m_pBidList->DeleteAllItems();
    if (m_pAskList)
        m_pAskList->DeleteAllItems();
}

// The caller must hold m_csBook, as ShowLinkedSymbol does.
void CVenueBookBase::EmptyAndRedrawLocked()
{
    EmptyLists();
    if (m_pBidList)
        m_pBidList->Redraw();
    if (m_pAskList)
        m_pAskList->Redraw();
}

// Applies one quote to the rows without a full refill. Rows are found by the quote's reference
// key, and each side is handled on its own: a quote of bid 10.00 x 300 with ask price 0 changes
// the bid list and leaves the ask list alone.
void CVenueBookBase::ApplyLevel2(const CMsgLevel2& quote)
{
    if (!FeedShown(quote.market))
        return;
    CSingleLock lock(m_csBook);
    for (CLevel2List* list : {m_pBidList.get(), m_pAskList.get()}) {
        if (!list)
            continue;
        const bool bid = list->IsBidSide();
        const float price = SidePrice(quote, bid);
        const int32_t size = SideSize(quote, bid);
        // This test comes before the size test, so a side with size 0 removes its row only if the
        // quote also carries a price for that side.
        if (price <= 0)
            continue;
        // Held from the lookup to the edit, so that the index and the row pointer stay valid in
        // between. The order is m_csBook first, then the list's own lock; code that needs both
        // must keep it.
        std::lock_guard hold(list->m_Items.Lock());
        if (size != 0) {
            // Same key at the same price: only the size changes.
            const int scaled = ScaledBookSize(size);
            // Set when the key's old row was the last one in its bucket. For example, a key moving
            // from 10.00 to 10.01 sets it if no other row is left in the 10.00 bucket, and then
            // the rows must be regrouped even if 10.01 already has rows.
            bool emptied = false;
            const int index = list->FindRowByKey(quote.reference);
            if (index >= 0) {
                const LEVEL2_ROW* row = list->PeekRow(index);
                if (row->SidePrice(bid) == price) {
                    list->SetRowSize(index, scaled);
                    continue;
                }
                // Read before the delete, because the row pointer can't be used once the row is
                // gone.
                const int bucket = row->bucket;
                list->DeleteItem(index, TRUE, TRUE);
                emptied = !list->HasRowInBucket(bucket);
            }
            CMsgLevel2 copy = quote;
            (bid ? copy.bidSize : copy.askSize) = scaled;
            // A price where rows stand already: the new row takes their colours, no regrouping.
            const int priceRow = list->FindPriceRow(price);
            COLORREF colours[4];
            // This shortcut holds only while the grouping stays the same: the price already has a
            // row to copy colours from, and the move emptied no bucket.
            if (priceRow >= 0 && !emptied && list->GetRowColours(priceRow, colours)) {
                const int at = list->AddBookRow(copy, list->GetRowHeight(), false, false);
                if (at >= 0) {
                    list->SetRowColours(at, colours);
                    continue;
                }
            }
            // A negative result means no row was added. The recount is still needed then if the
            // old row left its bucket empty.
            if (list->AddBookRow(copy, list->GetRowHeight(), false, false) >= 0 || emptied)
                list->RequestRecount(0, 0);
            continue;
        }
        // Size 0 with a price: the key's row goes.
        const int index = list->FindRowByKey(quote.reference);
        if (index < 0)
            continue;
        const int bucket = list->PeekRow(index)->bucket;
        list->DeleteItem(index, TRUE, TRUE);
        // Taking one of several rows in a bucket leaves the grouping as it is; only losing the
        // last one calls for a recount.
        if (!list->HasRowInBucket(bucket))
            list->RequestRecount(0, 0);
    }
}

void CVenueBookBase::OnMessage(const CMessage* message)
{
    if (!message)
        return;
    const int32_t type = message->type;
    // The size is checked before the cast, so a level 2 message shorter than the record is dropped
    // below and never read as one.
    const CMsgLevel2* quote =
        type == M_LEVEL2 && message->size >= static_cast<int32_t>(sizeof(CMsgLevel2)) ? static_cast<const CMsgLevel2*>(message)
                                                                                       : nullptr;
    if (type == M_LEVEL2 && !quote)
        return;
    // The withdrawal markers (a whole feed book, a market maker, all quotes at a price) reload the book.
    if (quote && m_bLoaded.load()) {
        // The key is compared as a signed number because the markers are negative. This has to
        // come before the symbol test, which would drop a marker that carries no symbol.
        const int32_t code = static_cast<int32_t>(quote->reference);
        if ((message->Symbol().empty() || code == -2 || code == -3 || code == -4) && !GetBookSymbol().empty() &&
            RefreshBook())
            m_bLoaded = true;
    }
    if (!SameSymbol(message->Symbol(), GetBookSymbol()))
        return;
    // Handled before the feed test, since a symbol record replaces the whole book whatever market
    // it names.
    if (type == M_SYMBOL_DATA) {
        m_bLoaded = true;
        RefreshBook();
        return;
    }
    if (!FeedShown(message->market))
        return;
    // Until the book is loaded, a quote or trade only starts a fill from the cache. The message
    // itself is not applied to the rows, and if the fill fails the next one tries again.
    if (!m_bLoaded.load()) {
        if (quote || type == M_TRADE)
            if (RefreshBook())
                m_bLoaded = true;
        return;
    }
    if (quote)
        ApplyLevel2(*quote);
    else if (type == M_TRADE && message->size >= static_cast<int32_t>(sizeof(CMsgTrade)))
        OnTradeMessage(*static_cast<const CMsgTrade*>(message));
}

void CVenueBookBase::Refresh()
{
    if (m_bLoaded.load())
        RefreshBook();
}

void CVenueBookBase::SubscribeSymbol(const std::string& symbol)
{
    if (!symbol.empty() && SessionMarketData())
        SessionMarketData()->Subscribe(symbol, this, 0, kSubscribeLevel2);
}

void CVenueBookBase::CollectLevel2Symbols(std::vector<std::string>& out)
{
    const std::string symbol = GetBookSymbol();
    if (!symbol.empty())
        out.push_back(symbol);
}

// A period of 0 picks the interval from the window's state: 200 when inactive, 40 when active. Any
// other value is used as given, but only until the next activation change, because OnActivate
// calls this with 0.
void CVenueBookBase::SetRefreshRate(int period)
{
    m_nRefreshPeriod = period != 0 ? period : (m_bInactive ? 200 : 40);
    for (CLevel2List* list : {m_pBidList.get(), m_pAskList.get()})
        if (list && list->IsWindow())
            list->SetRefreshInterval(static_cast<UINT>(m_nRefreshPeriod));
}

void CVenueBookBase::ReloadColors()
{
    for (CLevel2List* list : {m_pBidList.get(), m_pAskList.get()})
        if (list) {
            list->LoadColors();
            list->Redraw();
        }
}

// ---- column order and labels ----

void CVenueBookBase::SetBidColumnOrder(const COLUMN_ORDER& order, int flag)
{
    // A side that isn't selected keeps its order, so one dialog can change the bid columns, the
    // ask columns or both.
    if (!m_bBidSel || !m_pBidList)
        return;
    m_BidOrder = order;
    // The order is indexed by field and holds column positions: venue, price, size. With {2, 1, 0}
    // the size stands in the first column, the price in the middle and the venue in the third,
    // under title 1105.
    m_pBidList->m_nMMIDCol = order[0];
    m_pBidList->m_nPriceCol = order[1];
    m_pBidList->m_nSizeCol = order[2];
    const auto texts = ColumnHeaderTexts(order, VenueHeaderText(), "Bid", "Size");
    for (int i = 0; i < 3; ++i)
        if (CWnd* label = GetDlgItem(kLabelBid0 + i)) {
            label->SetWindowText(texts[i]);
            if (m_bShowSymbol)
                label->ShowWindow(SW_SHOW);
        }
    // The loop above may have shown the venue's title although the venue column is off.
    // ShowBidVenueHeader corrects that here; on the other path Relayout reaches it through
    // PlaceBookLists.
    if (flag == 1) {
        ShowBidVenueHeader();
    } else {
        Relayout();
        m_SymbolEdit.SetFocus();
    }
}

void CVenueBookBase::SetAskColumnOrder(const COLUMN_ORDER& order, int flag)
{
    // Same rules as for the bid side, with the ask side's own selection flag, list and titles from
    // 1106 on.
    if (!m_bAskSel || !m_pAskList)
        return;
    m_AskOrder = order;
    m_pAskList->m_nMMIDCol = order[0];
    m_pAskList->m_nPriceCol = order[1];
    m_pAskList->m_nSizeCol = order[2];
    const auto texts = ColumnHeaderTexts(order, VenueHeaderText(), "Ask", "Size");
    for (int i = 0; i < 3; ++i)
        if (CWnd* label = GetDlgItem(kLabelAsk0 + i)) {
            label->SetWindowText(texts[i]);
            if (m_bShowSymbol)
                label->ShowWindow(SW_SHOW);
        }
    if (flag == 1) {
        ShowAskVenueHeader();
    } else {
        Relayout();
        m_SymbolEdit.SetFocus();
    }
}

// ---- column-order dialog ----

void CVenueBookBase::OnChangeBidAskColumns()
{
    CLevel2ColOrderDlg::Open(this, m_pColOrderDlg);
}

void CVenueBookBase::OnLevel2ListChangeColumns(bool bidSide)
{
    // Exactly one side is left selected, so an order chosen in the dialog reaches only the list
    // that asked for it.
    m_bBidSel = bidSide;
    m_bAskSel = !bidSide;
    OnChangeBidAskColumns();
}

void CVenueBookBase::CloseColumnDialog()
{
    // The dialog frees itself as its window goes and clears the pointer through OnColumnOrderDialogGone.
    if (m_pColOrderDlg)
        m_pColOrderDlg->Close();
}

COLUMN_NAMES CVenueBookBase::ColumnNames(Pane pane) const
{
    switch (pane) {
    case kBid: return {VenueHeaderText(), "Bid", "Size"};
    case kAsk: return {VenueHeaderText(), "Ask", "Size"};
    case kBoth: return {VenueHeaderText(), "Price", "Size"};
    default: return {"", "", ""};
    }
}

// Only a single side has an order to report; kBoth gives an empty vector.
std::vector<int> CVenueBookBase::ColumnOrder(Pane pane) const
{
    const COLUMN_ORDER* order = pane == kBid ? &m_BidOrder : pane == kAsk ? &m_AskOrder : nullptr;
    return order ? std::vector<int>(order->begin(), order->end()) : std::vector<int>();
}

void CVenueBookBase::SetColumnOrder(Pane pane, const std::vector<int>& order)
{
    // A short vector is ignored as a whole, and entries past the third are not used. The values
    // serve as offsets to the title ids, so they must be 0 to 2.
    if (order.size() < 3)
        return;
    const COLUMN_ORDER o{order[0], order[1], order[2]};
    if (pane == kBid || pane == kBoth)
        SetBidColumnOrder(o, 0);
    if (pane == kAsk || pane == kBoth)
        SetAskColumnOrder(o, 0);
}

RECT CVenueBookBase::ColumnDialogReference(Pane pane) const
{
    return CLevel2ColOrderDlg::PaneReference(pane, *this, m_pBidList.get(), m_pAskList.get());
}

void CVenueBookBase::OnColumnOrderDialogGone(CLevel2ColOrderDlg* dialog)
{
    CLevel2ColOrderDlg::Forget(m_pColOrderDlg, dialog);
}

void CVenueBookBase::ShowBidVenueHeader()
{
    // The first entry of the order is the venue's column position, which is also the offset of its
    // title. The title shows only when both the symbol bar and the venue column are on.
    if (CWnd* label = GetDlgItem(kLabelBid0 + m_BidOrder[0]))
        label->ShowWindow(m_bShowSymbol && m_bShowVenue ? SW_SHOW : SW_HIDE);
}

void CVenueBookBase::ShowAskVenueHeader()
{
    if (CWnd* label = GetDlgItem(kLabelAsk0 + m_AskOrder[0]))
        label->ShowWindow(m_bShowSymbol && m_bShowVenue ? SW_SHOW : SW_HIDE);
}

// ---- layout ----

void CVenueBookBase::OnSize(UINT type, int cx, int cy)
{
    CBaseDlg::OnSize(type, cx, cy);
    // Size messages can arrive while the window is being created, before the lists exist. A
    // minimized window keeps its last layout.
    if (type == SIZE_MINIMIZED || !m_pBidList || !m_pBidList->IsWindow())
        return;
    const bool prints = ShowsPrints();
    const int top = m_bShowSymbol ? kBookSymbolBarHeight : 0;
    // Must come before the lists are placed: it sets the font height they take over and returns
    // the height of the title row.
    const int h = FitBookFont(cx, prints);
    const int hh = m_bShowSymbol ? h : 0;
    const BOOK_WIDTHS w = VenueBookWidths(cx, GetSystemMetrics(SM_CYHSCROLL), prints);
    PlaceBookLists(top, hh, cy, w, LabelsUseHeaderFont());
    PlaceKindPanes(top, hh, cy, w);
    Invalidate();
    // Rows are added with the list's current row height, which the new font may have changed, so
    // the book is filled again.
    RefreshBook();
}

void CVenueBookBase::Relayout()
{
    RECT r{};
    GetClientRect(&r);
    OnSize(0, r.right - r.left, r.bottom - r.top);
}

// Returns the title height and rebuilds both fonts. With a fixed font the stored height is used;
// otherwise both lists are fitted to the width and the smaller result wins, so 22 and 18 give 18
// for both. PlaceBookLists must follow, because the titles need to be given the new fonts.
int CVenueBookBase::FitBookFont(int cx, bool showPrints)
{
    LOGFONT& f = m_pSettings->font;
    int h = 0;
    if (m_bFixedFont) {
        h = std::abs(f.lfHeight);
    } else {
        const BOOK_FONT_FIT fit = VenueBookFontFit(cx, showPrints, m_bShowVenue);
        for (CLevel2List* list : {m_pBidList.get(), m_pAskList.get()}) {
            if (!list || !list->IsWindow()) {
                // If either list has no window yet, the result is 0 and the height in the settings
                // stays as it was.
                h = 0;
                break;
            }
            list->m_LogFont = f;
            const int one = list->FitFontToWidth(fit.reference, 0, fit.target, "999.00", 3);
            h = h == 0 ? one : std::min(h, one);
        }
        // The fitted height goes into the settings, from where PlaceBookLists passes it to the
        // lists. Switching to a fixed font later therefore freezes the size currently shown.
        if (h != 0)
            f.lfHeight = std::abs(h);
    }
    m_pWindowFont = std::make_unique<CFont>();
    m_pWindowFont->CreateFontIndirect(&f);
    LOGFONT header = f;
    header.lfHeight = h;
    m_pHeaderFont = std::make_unique<CFont>();
    m_pHeaderFont->CreateFontIndirect(&header);
    return h;
}

void CVenueBookBase::PlaceBookLists(int top, int hh, int cy, const BOOK_WIDTHS& w, bool headerFontOnLabels)
{
    if (!m_pBidList)
        return;
    // FlipFullHeight works with this rectangle, so the stretched size must not overwrite the
    // normal one here.
    if (!m_bFullHeight)
        GetWindowRect(&m_pSettings->windowRect);
    CFont* labelFont = headerFontOnLabels ? m_pHeaderFont.get() : m_pWindowFont.get();
    CClientDC dc(this);
    // The titles are measured with the font they will be drawn in. The old font goes back into the
    // device context at the end, before the context is released.
    CFont* old = dc.SelectObject(labelFont);
    auto place = [&](CLevel2List* list, int left, int width, int firstLabel, int rightInset) {
        if (!list->IsWindow())
            return;
        list->SetFontHeight(m_pSettings->font.lfHeight);
        // No repaint is asked for here, because OnSize invalidates the window once everything is
        // in place.
        list->MoveWindow(left, top + hh, width, cy - top - hh, FALSE);
        // The column widths read below depend on the new width and font, so they are worked out
        // again first.
        list->RecalcColumnWidths();
        std::array<int, 3> widths{}, textWidths{};
        for (int i = 0; i < 3; ++i) {
            widths[i] = list->m_pColWidths[i];
            if (CWnd* label = GetDlgItem(firstLabel + i))
                textWidths[i] = dc.GetTextExtent(label->GetWindowText()).cx;
        }
        const std::array<int, 3> x = BookLabelX(left, widths, textWidths, rightInset);
        for (int i = 0; i < 3; ++i)
            if (CWnd* label = GetDlgItem(firstLabel + i)) {
                label->MoveWindow(x[i], top, textWidths[i], hh);
                label->SetFont(labelFont);
            }
    };
    // The bid list's last title keeps two blanks clear of the ask list's first, which starts where the bid list
    // ends: closer, the two read as one title ("SizeECN").
    place(m_pBidList.get(), 0, w.bid, kLabelBid0, 2 * dc.GetTextExtent(" ").cx);
    ShowBidVenueHeader();
    // The ask list starts where the bid list ends: with a bid width of 200 its left edge is at
    // 200. Its titles keep clear of the scroll bar on the right.
    place(m_pAskList.get(), w.bid, w.ask, kLabelAsk0, GetSystemMetrics(SM_CYHSCROLL));
    ShowAskVenueHeader();
    dc.SelectObject(old);
}

void CVenueBookBase::SetTitle(const std::string& title)
{
    SetCaption(title);
    SetCaptionText(title);
}

// ---- menu and commands ----

void CVenueBookBase::SelectSidesAt(POINT point)
{
    // Starts with both sides selected and drops one if the point, in screen coordinates, lies in
    // the other side's list. A click outside the two lists leaves both selected, and the menu text
    // and column setters follow these flags.
    m_bBidSel = m_bAskSel = true;
    RECT r{};
    if (m_pBidList && m_pBidList->IsWindow()) {
        m_pBidList->GetWindowRect(&r);
        if (r.PtInRect(point))
            m_bAskSel = false;
    }
    if (m_bAskSel && m_pAskList && m_pAskList->IsWindow()) {
        m_pAskList->GetWindowRect(&r);
        if (r.PtInRect(point))
            m_bBidSel = false;
    }
}

const char* CVenueBookBase::ColumnsMenuText() const
{
    return m_bBidSel && m_bAskSel ? "&Change Bid/Ask Columns..."
           : m_bBidSel            ? "Change &Bid Columns..."
                                  : "Change &Ask Columns...";
}

void CVenueBookBase::CheckCommonMenuItems(CMenu* popup) const
{
    auto check = [&](UINT id, bool on) { popup->CheckMenuItem(id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED)); };
    check(kCmdShowSymbol, m_bShowSymbol);
    check(kCmdSizeX100, m_bSizeX100.load());
    check(kCmdShowVenue, m_bShowVenue);
    check(kCmdAlwaysOnTop, m_bAlwaysOnTop);
    check(kCmdFixedFont, m_bFixedFont);
}

BOOL CVenueBookBase::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // OnKindCommand is asked first, so a particular kind of window can take over a command that
    // OnCommonCommand also knows.
    if (OnKindCommand(id) || OnCommonCommand(id))
        return TRUE;
    return CBaseDlg::OnCommand(wParam, lParam);
}

// Flips the flag and shows or hides the bar's controls and the six titles, but moves nothing. A
// layout has to follow to give the lists the freed space and to hide the venue titles again if
// that column is off.
void CVenueBookBase::OnShowSymbol()
{
    m_bShowSymbol = !m_bShowSymbol;
    const int show = m_bShowSymbol ? SW_SHOW : SW_HIDE;
    for (int id = kLabelBid0; id < kLabelAsk0 + 3; ++id)
        if (CWnd* label = GetDlgItem(id))
            label->ShowWindow(show);
    for (int id : {static_cast<int>(kStockLabel), static_cast<int>(kSymbolBox), static_cast<int>(kLinkButton)})
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(show);
}

void CVenueBookBase::ToggleSizeX100()
{
    m_bSizeX100 = !m_bSizeX100.load();
    // Rows hold the size as it was scaled when they were added, so the flip shows only after a
    // refill.
    RefreshBook();
    StoreSizeX100(m_pSettings->symbolList, m_bSizeX100.load());
}

// Changes only the lists. The titles and the fitted font also depend on this flag, so the menu
// command runs Relayout afterwards.
void CVenueBookBase::ToggleShowVenue()
{
    m_bShowVenue = !m_bShowVenue;
    for (CLevel2List* list : {m_pBidList.get(), m_pAskList.get()})
        if (list) {
            list->m_nLayout = m_bShowVenue ? 4 : 3;
            list->RecalcColumnWidths();
            list->Redraw();
        }
}

bool CVenueBookBase::OnCommonCommand(UINT id)
{
    switch (id) {
    case kCmdAlwaysOnTop:
        m_bAlwaysOnTop = !m_bAlwaysOnTop;
        ApplyAlwaysOnTop();
        return true;
    case kCmdShowSymbol:
        OnShowSymbol();
        Relayout();
        return true;
    case kCmdSizeX100:
        ToggleSizeX100();
        return true;
    case kCmdShowVenue:
        ToggleShowVenue();
        OnShowVenueToggled();
        Relayout();
        return true;
    case kCmdFont: {
        LOGFONT font = m_pBidList ? m_pBidList->m_LogFont : m_pSettings->font;
        if (ChooseListFont(font, this)) {
            m_pSettings->font = font;
            // The height is kept positive, so a chosen -16 is stored as 16. Without the fixed-font
            // option, Relayout fits the height again and only the other font choices last.
            m_pSettings->font.lfHeight = std::abs(m_pSettings->font.lfHeight);
            for (CLevel2List* list : {m_pBidList.get(), m_pAskList.get()})
                if (list)
                    list->m_LogFont = m_pSettings->font;
            Relayout();
        }
        return true;
    }
    case kCmdFixedFont:
        m_bFixedFont = !m_bFixedFont;
        Relayout();
        return true;
    case kCmdColumns:
        OnChangeBidAskColumns();
        return true;
    default:
        return false;
    }
}

// The settings are stored before the base class runs and while the window still exists, since its
// rectangle is read from it. StoreKindSettings comes second and so has the last word on a slot
// both write.
void CVenueBookBase::OnDestroy()
{
    CloseColumnDialog();
    StoreCommonSettings();
    StoreKindSettings(*m_pSettings);
    CBaseDlg::OnDestroy();
}

void CVenueBookBase::StoreCommonSettings()
{
    WINDOW_SETTINGS& s = *m_pSettings;
    GetWindowRect(&s.windowRect);
    // Cut to one character less than the field, which leaves room for the terminating zero.
    SetField(s.symbol, GetBookSymbol().substr(0, sizeof(s.symbol) - 1));
    s.alwaysOnTop = m_bAlwaysOnTop ? 1 : 0;
    s.showSmallTicket = m_bShowSymbol ? 0 : 1;
    StoreSizeX100(s.symbolList, m_bSizeX100.load());
    s.columnSettings = FormatColumnOrder(m_BidOrder, m_AskOrder);
    s.showLinkButton = m_bFixedFont ? 1 : 0;
}

// ---- keys, activation, scrolling ----

int CVenueBookBase::OnKey(UINT, UINT keyData, UINT modifiers)
{
    const int command = WindowKeyCommand(SessionSettings(), keyData, modifiers, KeyContext());
    // Only this command is handled here. The result is 1 when the key was used and 0 when it was
    // not.
    if (command == CMD_MAXIMIZE_RESTORE_WINDOW) {
        FlipFullHeight(*this, m_bFullHeight, m_pSettings->windowRect);
        return 1;
    }
    return 0;
}

BOOL CVenueBookBase::PreTranslateMessage(MSG* msg)
{
    EmptyBoxBeforeKey(msg, m_SymbolEdit, m_bClearBox);
    return CBaseDlg::PreTranslateMessage(msg);
}

void CVenueBookBase::OnOK()
{
    const std::string text = m_SymbolEdit.GetWindowText();
    const bool loaded = m_bLoaded.load();
    LinkSymbol(text);
    // LinkSymbol may change the loaded state. Going from false to true fills the book once more;
    // going from true to false does nothing, because Refresh returns when the book isn't loaded.
    if (loaded != m_bLoaded.load())
        Refresh();
    m_bClearBox = true;
    m_SymbolEdit.SetFocus();
}

void CVenueBookBase::OnSysCommand(UINT id, LPARAM lParam)
{
    // Windows uses the low four bits of a system command itself, so they are masked off before the
    // comparison. The close is handed to the session to carry out later; without a session it
    // takes the base class's path.
    if ((id & 0xFFF0) == SC_CLOSE && SessionWindows()) {
        SessionWindows()->PostDeleteDialog(this);
        return;
    }
    CBaseDlg::OnSysCommand(id, lParam);
}

void CVenueBookBase::OnActivate(UINT state, CWnd* other, BOOL minimized)
{
    CBaseDlg::OnActivate(state, other, minimized);
    // Must be set before the next call, which reads it to choose the interval.
    m_bInactive = state == WA_INACTIVE;
    SetRefreshRate(0);
}

void CVenueBookBase::OnVScroll(UINT code, UINT pos, CScrollBar* bar)
{
    // The ask list's bar moves both lists.
    if (bar && m_pAskList && m_pBidList && bar == m_pAskList->m_pScrollBar && m_pBidList->m_pScrollBar)
        m_pBidList->SendMessage(WM_VSCROLL, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)),
                                reinterpret_cast<LPARAM>(m_pBidList->m_pScrollBar->GetSafeHwnd()));
    // The bid list got its copy above with its own bar's handle in place of the ask list's; the
    // base class then handles the original message.
    CBaseDlg::OnVScroll(code, pos, bar);
}

LRESULT CVenueBookBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The link button's chosen group arrives in wParam and goes straight into the settings, from
    // which FinishInit restores it.
    if (message == LCN_SELCHANGE) {
        m_pSettings->linkId = static_cast<int32_t>(wParam);
        return 0;
    }
    return CBaseDlg::WindowProc(message, wParam, lParam);
}
