/*
 * Draws positions and pending orders as rows of one list and carries out the commands of their
 * context menu. Row changes reported through RowsChanged and WriteLog are merely noted under
 * m_pendingLock; FlushChanges later writes the log lines and repaints. A right click stores a copy
 * of the row in m_clicked, and commands on a single row work from that copy, since the row itself
 * may be gone by then. Cancels of every scope leave through SendCancel, and Flatten All runs
 * OnFlatten once per position.
 */
#include "windows/blotters/CPositionList.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "controls/DrawHelpers.h"
#include "marketdata/CBasketMan.h"
#include "platform/core/CSingleLock.h"
#include "platform/core/Paths.h"
#include "protocol/MessagePtr.h"
#include "protocol/SymbolText.h"
#include "session/ISessionLog.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionOrders.h"
#include "session/ISessionRecords.h"
#include "session/ISessionWindows.h"
#include "session/SessionMessages.h"
#include "windows/common/WindowTypes.h"
#include "windows/blotters/CPositionsDlg.h"
#include "windows/blotters/model/PositionCommands.h"
#include "windows/blotters/model/ProfitText.h"
#include "windows/common/IIndexArbitrage.h"
#include "windows/common/ILevel2Montage.h"
#include "windows/orderentry/OrderUpdate.h"

namespace {

constexpr COLORREF kPositionOutline = RGB(192, 197, 211);
constexpr COLORREF kOrderOutline = RGB(0, 0, 0);

void TextLeft(CDC* dc, int left, int top, const std::string& text)
{
    dc->TextOut(left + 1, top, text);
}

// Measures the text with the font currently selected, so the list's font must be in the device
// context before this is called.
void TextRight(CDC* dc, int right, int top, const std::string& text)
{
    const SIZE size = dc->GetTextExtent(text);
    dc->TextOut(right - 1 - size.cx, top, text);
}

}  // namespace

// m_rows works directly on the base class's item store and is given this list to report its
// changes to.
CPositionList::CPositionList(CPositionsDlg* owner, const SESSION_FACETS& facets)
    : CFixedColumnList(kPositionColumns), m_pOwner(owner), m_facets(facets), m_rows(m_Items, *this)
{
    m_nItemHeight = 18;
    m_LogFont = LOGFONT{};
    m_LogFont.lfWeight = FW_NORMAL;
    m_LogFont.SetFaceName("Arial");
    // The font held so far is released before a new one is created in the same object.
    // CreatePointFont counts in tenths of a point, so 95 is 9.5 points.
    m_Font.DeleteObject();
    m_Font.CreatePointFont(95, "Arial");
    m_nMenuID = kMenuId;
}

CPositionList::~CPositionList()
{
    // The rows must go here and not in a base destructor: by then the virtual call to
    // DeleteItemData would no longer reach this class, and FreeData would not be run on the row
    // data.
    DeleteAllItems();
}

void CPositionList::DeleteItemData(void* pData)
{
    CPositionRows::FreeData(pData);
}

// Both flags add up until the next flush: a report with countChanged true followed by one with
// false still leaves m_countChanged set.
void CPositionList::RowsChanged(bool countChanged)
{
    std::lock_guard hold(m_pendingLock);
    m_changed = true;
    m_countChanged = m_countChanged || countChanged;
}

void CPositionList::WriteLog(const std::string& line)
{
    std::lock_guard hold(m_pendingLock);
    m_pendingLog.push_back(line);
}

// Takes and clears the notes in one locked step, then logs and repaints without the lock. A change
// reported meanwhile is kept for the next flush, and a reporting thread does not wait for the log.
void CPositionList::FlushChanges()
{
    bool changed, countChanged;
    std::vector<std::string> lines;
    {
        std::lock_guard hold(m_pendingLock);
        changed = m_changed;
        countChanged = m_countChanged;
        m_changed = m_countChanged = false;
        lines.swap(m_pendingLog);
    }
    if (m_facets.log)
        for (const std::string& line : lines)
            m_facets.log->WriteLog(line);
    if (countChanged)
        MarkScrollStale();
    // Rows move when others come or go: the whole list repaints on the next tick.
    if (changed && IsWindow())
        Redraw();
}

void CPositionList::RecalcColumnWidths(int)
{
    RECT client;
    GetClientRect(&client);
    StoreColumnWidths(PositionColumnWidths(client.right - client.left));
}

void CPositionList::DrawItem(CDC* pDC, CQuickItem* pItem, RECT* pRect)
{
    const auto* item = static_cast<const CPositionItem*>(pItem->m_pData);
    if (!item)
        return;
    // Column c runs from left[c] to left[c + 1], hence one edge more than columns. Right-aligned
    // text is given the edge where its cell ends, so cells[3] is drawn against left[4].
    int left[kPositionColumns + 1];
    ColumnEdges(*pRect, left);
    const int top = pRect->top, bottom = pRect->bottom;
    const COLORREF fill = pItem->m_bSelected ? pItem->m_crHighBack : pItem->m_crBack;
    const COLORREF text = pItem->m_bSelected ? RGB(255, 255, 255) : pItem->m_crText;
    const bool order = item->IsOrder();
    const COLORREF outline = order ? kOrderOutline : kPositionOutline;

    // The part of the row that no cell covers shows the list background.
    pDC->FillSolidRect(pRect, m_crBackground);
    // An order row is filled and framed over its whole width. A position row starts at the second
    // column, so its first cell keeps the list background.
    if (order)
        FillFramedRect(pDC, *pRect, fill, outline);
    else
        FillFramedRect(pDC, RECT{left[1], top + 1, pRect->right, bottom}, fill, outline);
    CPen line(PS_SOLID, 1, outline);
    // The bottom line runs the full width, under the unframed first cell of a position row as
    // well. The old pen is selected back before the local one is destroyed.
    CPen* oldPen = pDC->SelectObject(&line);
    pDC->MoveTo(pRect->left, bottom - 1);
    pDC->LineTo(pRect->right, bottom - 1);
    pDC->SelectObject(oldPen);

    CFont* oldFont = pDC->SelectObject(&m_Font);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(text);
    if (order) {
        const CMsgOrder& o = item->Order();
        const POSITION_CELLS cells = OrderRowCells(o);
        // The cancel-pending fill covers the first two columns as one cell and stays inside the
        // frame: with left[0] at 0, left[2] at 60 and a row 18 high it starts at x = 1, 58 wide
        // and 14 high. Its text is black whatever the row's state, so the row's text colour is set
        // again for the next cell.
        if (item->cancelPending) {
            pDC->FillSolidRect(left[0] + 1, top + 2, left[2] - left[0] - 2, bottom - top - 4, kCancelPendingColor);
            pDC->SetTextColor(RGB(0, 0, 0));
        }
        TextRight(pDC, left[2], top, cells[0]);
        pDC->SetTextColor(text);
        TextLeft(pDC, left[2], top, cells[2]);
        COLORREF sizeFill = 0;
        // OrderSizeFill decides whether the size cell gets a colour of its own; when it returns
        // false, the row's fill stays visible there.
        if (OrderSizeFill(o, item->cancelPending, sizeFill))
            pDC->FillSolidRect(left[3] + 1, top + 2, left[4] - left[3] - 2, bottom - top - 4, sizeFill);
        TextRight(pDC, left[4], top, cells[3]);
        TextRight(pDC, left[5], top, cells[4]);
        TextRight(pDC, left[6], top, cells[5]);
        TextLeft(pDC, left[6], top, cells[6]);
    } else {
        const CMsgPosition& p = item->Position();
        const POSITION_CELLS cells = PositionRowCells(p);
        TextLeft(pDC, left[1], top, cells[1]);
        TextLeft(pDC, left[2], top, cells[2]);
        TextRight(pDC, left[4], top, cells[3]);
        TextRight(pDC, left[5], top, cells[4]);
        pDC->FillSolidRect(left[5] + 1, top + 2, left[6] - left[5] - 2, bottom - top - 4, PositionProfitColor(p));
        TextRight(pDC, left[6], top, cells[5]);
    }
    pDC->SelectObject(oldFont);

    // An order row's first text spans its first two cells: no line between them.
    DrawGridLines(pDC, left, order ? 2 : 1, 6, *pRect, false);
}

void CPositionList::OnItemClick(void* pData, int nType)
{
    // Called under the list's lock with the clicked row's data. One row is highlighted at a time,
    // wherever the others are scrolled to, and a right click highlights the row its menu acts on:
    // the highlight is the selection the keys move and Cancel Selected Order reads.
    if (pData && nType != 2) {
        for (CListItem* row : m_Items.Items()) {
            const BOOL mine = row->m_pData == pData;
            // With type 1 the clicked row becomes selected. With other types that get here it
            // keeps the state it already has, and the remaining rows are cleared in both cases.
            // Just the rows whose state really changes are marked dirty.
            const BOOL want = mine ? (nType == 1 ? TRUE : row->m_bSelected) : FALSE;
            if (row->m_bSelected != want) {
                row->m_bSelected = want;
                row->m_bDirty = 1;
            }
        }
        if (nType == 1)
            Redraw();
    }
    // The copy is made while the list's lock is still held, so the menu command that follows does
    // not depend on the row's data staying alive.
    if (nType == 1 && pData)
        m_clicked = MakeClickedRow(*static_cast<const CPositionItem*>(pData));
    else
        m_clicked.symbol.clear();   // every command that needs a row waits for the next right click
}

BOOL CPositionList::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case kOrderUpdate: OnOrderUpdate(); return TRUE;
    case kOrderStatus: OnOrderStatus(); return TRUE;
    case kCancelOrder: OnCancelOrder(); return TRUE;
    case kCancelAllStock: OnCancelAllStock(); return TRUE;
    case kNukeOrders: OnNukeOrders(); return TRUE;
    case kFlatten: OnFlatten(); return TRUE;
    case kFlattenAll: OnFlattenAll(); return TRUE;
    case kCreateBasket: OnCreateBasket(); return TRUE;
    default: return CQuickList::OnCommand(wParam, lParam);
    }
}

// ---- commands ----

void CPositionList::OnOrderStatus()
{
    ISessionOrders* orders = m_facets.orders;
    if (!HasRow(M_ORDER) || !orders)
        return;
    // release() hands the request over to the message pointer, which owns it from here on.
    orders->SendMsg(MakeMessagePtr(MakeOrderStatusRequest(orders->GetTraderId(), m_clicked.serverId).release()), 0);
    // The message center shows the line, opened for it when needed.
    if (m_facets.log)
        m_facets.log->AddStatusText(OrderStatusPendingText(m_clicked), 1);
}

void CPositionList::OnOrderUpdate()
{
    if (!HasRow(M_ORDER) || !m_facets.windows || !m_facets.records)
        return;
    m_facets.windows->SetCurrentSymbol(m_clicked.symbol);
    // The ticket takes the order as the row shows it, routed as the session routed it.
    CMsgOrder order;
    order.SetSymbol(m_clicked.symbol);
    // The ticket gets just two sides: a cover becomes a buy, and whatever is neither buy nor cover
    // becomes a sell.
    order.side = m_clicked.side == SIDE_BUY || m_clicked.side == SIDE_COVER ? SIDE_BUY : SIDE_SELL;
    order.price = m_clicked.price;
    order.stopPrice = m_clicked.stopPrice;
    order.quantity = m_clicked.size;
    order.executed = 0;
    SetField(order.destination, m_clicked.marketMaker);
    order.market = m_facets.records->GetOrderValue(m_clicked.orderId);
    order.orderType = m_clicked.orderType;
    order.serverId = m_clicked.serverId;
    OpenOrderForUpdate(*m_facets.windows, order);
}

// Takes ownership of the cancel record and passes it on to the session. Without an order interface
// it stops before logging or marking, so no row is shown as cancel-pending for a request that is
// not sent.
void CPositionList::SendCancel(std::unique_ptr<CMsgCancel> cancel, const std::string& action)
{
    if (!m_facets.orders)
        return;
    if (m_facets.log)
        m_facets.log->WriteLog(PositionsCancelLine(action, *cancel));
    // The rows turn cancel-pending before the record leaves, so no answer of the server can come first.
    if (CBaseDlg* positions = m_facets.windows ? m_facets.windows->FindDialog(WT_POSITIONS) : nullptr) {
        const CMsgCancel copy(*cancel);
        positions->OnMessage(&copy);
    }
    m_facets.orders->SendMsg(MakeMessagePtr(cancel.release()), 0);
}

void CPositionList::OnCancelOrder()
{
    if (!HasRow(M_ORDER))
        return;
    SendCancel(MakeOrderCancel(m_clicked.orderId, m_clicked.serverId, m_clicked.reference, m_clicked.tag),
               "Cancel Order");
}

void CPositionList::OnCancelAllStock()
{
    if (!HasRow(M_ORDER))
        return;
    SendCancel(MakeSymbolCancel(m_clicked.symbol), "Cancel All Stock");
}

void CPositionList::OnNukeOrders()
{
    // The nuke record takes nothing from the clicked row, yet the command still needs an order row
    // as the last right click.
    if (!HasRow(M_ORDER))
        return;
    SendCancel(MakeNukeCancel(), "Nuke! Orders");
}

void CPositionList::OnFlatten()
{
    if (!HasRow(M_POSITION) || !m_facets.orders || !m_facets.windows || !m_facets.windows->FindDialog(WT_POSITIONS))
        return;
    auto order = std::make_unique<CMsgOrder>();
    // SendCoverOrder is given the empty order together with the position's symbol and signed size.
    // When it returns false the order is dropped here and the click stays usable for another try.
    if (!m_facets.orders->SendCoverOrder(*order, m_clicked.symbol, m_clicked.size, -1, true,
                                         "Positions -> Flatten" + m_logSuffix, false))
        return;
    m_facets.orders->SendOrder(std::move(order), true, 0, false, false);
    // Uses up the click, so choosing Flatten again without a new right click does not send a
    // second order for the same position.
    m_clicked.kind = 0;
}

// Copies the positions under the owner's lock and sends after releasing it. Each one is then
// played through m_clicked as if its row had been clicked, which replaces whatever row was clicked
// before. Positions that appear after the copy are not included.
void CPositionList::OnFlattenAll()
{
    std::vector<std::pair<std::string, int32_t>> positions;
    {
        CSingleLock hold(m_pOwner->Lock());
        positions = m_rows.PositionRowsFromTop();
    }
    // Makes the text that OnFlatten passes along read "Positions -> Flatten All". It is cleared at
    // the end, or a later single Flatten would carry it too.
    m_logSuffix = " All";
    for (const auto& [symbol, shares] : positions) {
        m_clicked = CLICKED_ROW{};
        m_clicked.kind = M_POSITION;
        m_clicked.symbol = symbol;
        m_clicked.size = shares;
        OnFlatten();
    }
    // OnFlatten clears the kind only after sending an order; this covers a last position for which
    // none was sent.
    m_clicked.kind = 0;
    m_logSuffix.clear();
}

// Builds a basket from the open positions, validates it, writes its file and only then swaps it
// into the store. If validation or writing fails, the method returns with the store's previous
// basket still in place.
void CPositionList::OnCreateBasket()
{
    CBasketMan* store = m_facets.marketData ? m_facets.marketData->GetBasketStore() : nullptr;
    if (!store || !m_facets.windows)
        return;
    const std::string name = CBasketMan::kOpenPositions;
    auto basket = std::make_unique<CBasket>();
    basket->m_strName = name;
    basket->m_strRatio = "100";
    basket->m_dRatio = 100;
    basket->m_strIndex = "1";
    basket->m_strFilePath = store->GetBasketFilePath(name);
    std::vector<std::pair<std::string, int32_t>> positions;
    {
        CSingleLock hold(m_pOwner->Lock());
        positions = m_rows.PositionRowsFromTop();
    }
    // Share counts enter without their sign, so a short position of -300 counts as 300. A symbol
    // that already has shares in the basket is skipped and not added up.
    for (const auto& [symbol, shares] : positions)
        if (!basket->GetShares(symbol))
            basket->AddSymbol(symbol, std::abs(static_cast<double>(shares)));
    if (!store->ValidateBasket(basket.get(), FALSE))
        return;
    // The path is copied now because the basket is moved into the store further down, and the path
    // is still needed afterwards.
    const std::string path = basket->m_strFilePath;
    if (!store->WriteBasketFile(path, basket.get()))
        return;

    // Only now that the new file is written does the previous basket go, so the store never holds two.
    std::string oldPath;
    bool replaced = false;
    {
        // Removal and addition share one hold of the lock, so no thread that locks the store finds
        // the basket missing in between. The old path is copied first, as the old basket is not to
        // be touched after DeleteBasket.
        std::lock_guard hold(store->Lock());
        if (CBasket* old = store->FindBasket(name)) {
            oldPath = old->m_strFilePath;
            replaced = store->DeleteBasket(old);
        }
        store->AddBasket(std::move(basket));
    }
    // The old file is deleted only when its mapped path differs from the new one; with equal paths
    // this would remove the file just written.
    if (replaced && !oldPath.empty() && MapStoredPath(oldPath) != MapStoredPath(path) &&
        std::remove(MapStoredPath(oldPath).c_str()) != 0 && m_facets.log)
        m_facets.log->WriteLog("Create Basket: the previous basket file \"" + oldPath + "\" could not be deleted");
    {
        // Ownership went to the store above and the lock was released since, so the basket is
        // looked up again by name instead of through a kept pointer.
        std::lock_guard hold(store->Lock());
        if (CBasket* added = store->FindBasket(name))
            store->UpdateBasketRates(added);
    }
    if (replaced) {
        // The windows that list baskets: basket order (164), 175, go flat (176), 177, 208 and index arbitrage.
        for (uint32_t type : {208u, 175u, 164u, 176u, 177u, static_cast<uint32_t>(WT_INDEX_ARB)})
            m_facets.windows->ForEachWindowOfType(type, [&name](CBaseDlg* window) {
                // Every window gets a string of its own, since a posted message is handled after
                // this method may have returned and its name is gone.
                window->PostMessage(WM_BASKET_DELETED, 0, std::make_unique<std::string>(name));
            });
    }
    if (CBaseDlg* arbitrage = m_facets.windows->FindDialog(WT_INDEX_ARB)) {
        if (auto* target = dynamic_cast<IIndexArbitrage*>(arbitrage))
            target->AddBasketName(name);
        arbitrage->PostMessage(WM_BASKET_ADDED, 0, std::make_unique<std::string>(name));
        arbitrage->PostMessage(WM_BASKET_CHANGED, 0, 0);
    }
}

void CPositionList::OnLButtonDblClk(UINT flags, POINT point)
{
    const int hit = HitTest(point);
    if (hit < 0)
        return;
    std::string symbol;
    int32_t shares = 0;
    bool position = false;
    {
        std::lock_guard hold(m_Items.Lock());
        // The row is fetched again under the lock and may be null, because the list can have
        // changed since HitTest. Symbol and shares are copied out so that the montage is called
        // without holding the lock.
        if (CListItem* row = m_Items.At(hit)) {
            const auto* item = static_cast<const CPositionItem*>(row->m_pData);
            position = item->IsPosition();
            if (position) {
                symbol = std::string(item->Symbol());
                shares = item->Position().shares;
            }
        }
    }
    if (position && m_facets.windows) {
        CBaseDlg* window = m_facets.windows->FindDialog(WT_LEVEL2);
        // With no such window open the cast yields null and the double click has no effect here
        // beyond the base class's handling.
        if (auto* montage = dynamic_cast<ILevel2Montage*>(window)) {
            montage->ShowClickSheet(1);
            window->SetFocus();
            m_facets.windows->SetCurrentSymbol(symbol);
            montage->LoadSymbol(symbol, true, false);
            // The order size has no sign: a short position of -200 shares sets 200.
            montage->SetOrderSize(std::abs(shares));
        }
    }
    CQuickList::OnLButtonDblClk(flags, point);
}
