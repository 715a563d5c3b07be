/*
 * Keeps prints as rows and paints each as up to three texts. AddTrade copies the record into a
 * CQuickItem handed to the base list; DrawItem reads that copy, has RowTexts format it and
 * TextPositions place it. RecalcColumnWidths must follow a change of the show flags, and it also
 * stores the owner that DrawItem asks for a size reference. Clicks and the column command go to
 * the parent through ITradeListOwner.
 */
#include "windows/common/CTradeList.h"

#include "controls/ListCommon.h"
#include "foundation/PriceText.h"
#include "protocol/DataRecords.h"
#include "session/ISessionSettings.h"
#include "settings/ProfileSettings.h"

#include <ctime>
#include <mutex>

CTradeList::CTradeList(ISessionSettings* settings) : m_pSessionSettings(settings)
{
    m_nColumns = 3;
    m_pColWidths = new int[3]{0, 0, 0};
}

CTradeList::~CTradeList()
{
    // Done here, not left to the base destructor, because by then a virtual call would no longer
    // reach this class's DeleteItemData.
    DeleteAllItems();
}

void CTradeList::ShowColumn(BOOL value, bool selectExchange)
{
    if (selectExchange)
        m_bShowExchange = value;
    else
        m_bShowTime = value;
}

void CTradeList::SetColumnPositions(int price, int size, int third)
{
    const TRADE_COLUMN_POSITIONS p{price, size, third};
    if (ValidTradeColumnPositions(p))
        m_Positions = p;
}

TRADE_TEXT_X CTradeList::TextPositions(int left, int priceTextWidth, int sizeTextWidth, int thirdTextWidth) const
{
    const TRADE_COLUMN_WIDTHS widths{m_pColWidths[0], m_pColWidths[1], m_pColWidths[2]};
    // Scroll bar width counts only while a scroll bar exists; otherwise the columns may use the
    // full width.
    return TradeTextPositions(left, widths, m_pScrollBar ? m_nScrollBarWidth : 0, priceTextWidth, sizeTextWidth,
                              thirdTextWidth, m_nSizeRefWidth, m_Positions);
}

int CTradeList::AddTrade(const CMsgTrade& trade, COLORREF text, COLORREF back, int height, BOOL live)
{
    auto* item = new CQuickItem;
    item->m_pData = new CMsgTrade(trade);
    item->m_crText = text;
    item->m_crBack = back;
    item->m_nHeight = height;
    item->m_bDirty = 1;
    // Unsorted and at the head: the row at the other end goes when the limit is reached.
    const int index = AddItem(item, live, TRUE);
    // A negative index means the list did not take the row, so both allocations are still owned
    // here. The record goes first because its pointer is read from the item.
    if (index < 0) {
        DeleteItemData(item->m_pData);
        delete item;
    }
    return index;
}

ITradeListOwner* CTradeList::Owner() const
{
    return dynamic_cast<ITradeListOwner*>(GetParent());
}

void CTradeList::RecalcColumnWidths(int)
{
    RECT rect{};
    // Without a window the rectangle stays empty and the widths are worked out for a width of 0.
    if (IsWindow())
        GetClientRect(&rect);
    const TRADE_COLUMN_WIDTHS w =
        TradeListWidths(rect.right - rect.left, m_nProportionSet, m_bShowExchange != FALSE, m_bShowTime != FALSE,
                        TRADE_COLUMN_WIDTHS{m_pColWidths[0], m_pColWidths[1], m_pColWidths[2]});
    m_pColWidths[0] = w.price;
    m_pColWidths[1] = w.size;
    m_pColWidths[2] = w.third;
    // DrawItem uses this stored pointer, which is null until the first recalculation; the mouse
    // and menu handlers ask Owner() afresh.
    m_pOwner = Owner();
}

void CTradeList::RowTexts(const CMsgTrade& trade, std::string& price, std::string& size, std::string& third) const
{
    const int precision = m_pSessionSettings && m_pSessionSettings->GetSettings()
        ? m_pSessionSettings->GetSettings()->layout.market.pricePrecision : 2;
    FormatNumber(trade.price, price, true, true, false, precision, true);
    size = TradeSizeText(trade.shares);
    third.clear();
    // The exchange wins when both flags are set; with neither, the third text stays empty.
    if (m_bShowExchange) {
        third = std::string(FieldText(trade.marketCenter));
    } else if (m_bShowTime) {
        const time_t t = trade.time;
        std::tm local{};
        // The reentrant form fills a local struct instead of a shared static one. A trade at
        // 14:05:09 local time then reads "05:09".
        localtime_r(&t, &local);
        char text[16];
        std::strftime(text, sizeof(text), "%M:%S", &local);
        third = text;
    }
}

void CTradeList::DrawItem(CDC* pDC, CQuickItem* pItem, RECT* pRect)
{
    if (!pDC || !pItem || !pRect || !pItem->m_pData)
        return;
    const auto& trade = *static_cast<const CMsgTrade*>(pItem->m_pData);
    CFont* oldFont = pDC->SelectObject(&m_Font);
    pDC->SetBkColor(pItem->m_crBack);
    pDC->SetTextColor(pItem->m_crText);
    pDC->FillSolidRect(pRect, pItem->m_crBack);
    RowTexts(trade, m_strColText[0], m_strColText[1], m_strColText[2]);
    if (!m_bMeasured) {
        m_bMeasured = true;
        ITradeListOwner* owner = m_pOwner;
        if (owner) {
            // Measured after the list's font is selected, so the width matches the drawn text. An
            // owner with sizes in shares gets the reference "999900", others "9999".
            const SIZE s = pDC->GetTextExtent(owner->TradeListSizesInShares() ? m_strSizeRefWide : m_strSizeRef);
            m_nSizeRefWidth = s.cx;
            m_nSizeRefHeight = s.cy;
        }
        pDC->SetTextAlign(TA_LEFT | TA_TOP);
    }
    const TRADE_TEXT_X x = TextPositions(pRect->left, pDC->GetTextExtent(m_strColText[0]).cx,
                                         pDC->GetTextExtent(m_strColText[1]).cx, pDC->GetTextExtent(m_strColText[2]).cx);
    pDC->SetBkMode(TRANSPARENT);
    // A negative start means the column's text is left out; the same holds for the two below.
    if (x.price >= 0)
        pDC->TextOut(x.price, pRect->top, m_strColText[0]);
    if (x.size >= 0)
        pDC->TextOut(x.size, pRect->top, m_strColText[1]);
    if (x.third >= 0)
        pDC->TextOut(x.third, pRect->top, m_strColText[2]);
    // Puts the previous font back so that the device context does not keep m_Font selected.
    pDC->SelectObject(oldFont);
}

void CTradeList::DeleteItemData(void* pData)
{
    // The cast must name the type AddTrade allocated, since deleting through a void pointer would
    // not run the right destructor.
    delete static_cast<CMsgTrade*>(pData);
}

void CTradeList::OnLButtonDown(UINT flags, POINT point)
{
    CQuickList::OnLButtonDown(flags, point);
    if (ITradeListOwner* owner = Owner(); owner && owner->TradeListOwnerKind() == ITradeListOwner::kLevel2)
        owner->OnTradeListLeftClick();
}

void CTradeList::OnContextMenu(CWnd*, POINT point)
{
    // The right button trades in the fast-orders mode.
    if (m_pSessionSettings && m_pSessionSettings->GetSettings() &&
        m_pSessionSettings->GetSettings()->layout.market.rightMouseFastOrders)
        return;
    TrackListContextMenu(this, kMenuPrints, point);
}

BOOL CTradeList::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kCmdChangePrintsColumns) {
        OnChangePrintsColumns();
        return TRUE;
    }
    return CQuickList::OnCommand(wParam, lParam);
}

void CTradeList::OnChangePrintsColumns()
{
    ITradeListOwner* owner = Owner();
    if (owner && owner->TradeListOwnerKind() == ITradeListOwner::kLevel2 && owner->WasMenuOverPrints())
        owner->OnChangePrintsColumns();
}
