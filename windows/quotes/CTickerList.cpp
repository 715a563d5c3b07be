/*
 * Stores each ticker row as its own copy of a record and turns it into text only when it is drawn
 * or read. AddRecord and AddText make the copy, AddRow wraps it with its time and passes it to the
 * base list, and DeleteItemData frees it. DrawItem and GetRowText share TickerRowText, so the text
 * read is the text drawn.
 */
#include "windows/quotes/CTickerList.h"
#include "windows/common/model/DefaultWindowFont.h"

#include <cmath>
#include <cstring>

#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"
#include "windows/quotes/model/TickerText.h"

namespace {

// Casts back to the type that was allocated before deleting, so copies of different types can
// share one pointer type.
template <class T>
void Free(CMessage* record)
{
    delete static_cast<T*>(record);
}

// Copies sizeof(T) bytes without looking at the record's size field; the caller must have checked
// it, as CTickerDlg::OnMessage does.
template <class T>
std::unique_ptr<CMessage, void (*)(CMessage*)> Copy(const CMessage& record)
{
    auto* copy = new T();
    std::memcpy(static_cast<void*>(copy), static_cast<const void*>(&record), sizeof(T));
    return {copy, &Free<T>};
}

}  // namespace

CTickerList::~CTickerList()
{
    // Done here because a virtual call from the base destructor would no longer reach this class's
    // DeleteItemData.
    DeleteAllItems();
    m_brushes.clear();
    m_pens.clear();
}

void CTickerList::AddRecord(const CMessage& record, int64_t time, COLORREF textColor)
{
    switch (record.type) {
    case M_CANCEL:
        AddRow(Copy<CMsgCancel>(record), time, textColor);
        break;
    case M_REJECT:
        AddRow(Copy<CMsgReject>(record), time, textColor);
        break;
    case M_EXECUTION:
        AddRow(Copy<CMsgExecution>(record), time, textColor);
        break;
    case M_TEXT:
        AddRow(Copy<CMsgText>(record), time, textColor);
        break;
    default:
        break;
    }
}

void CTickerList::AddText(const std::string& text, int64_t time, COLORREF textColor)
{
    auto* record = new CMsgText();
    SetField(record->text, std::string_view(text).substr(0, 511));
    AddRow({record, &Free<CMsgText>}, time, textColor);
}

void CTickerList::AddRow(std::unique_ptr<CMessage, void (*)(CMessage*)> record, int64_t time, COLORREF textColor)
{
    auto* item = new CQuickItem();
    // Atomic, as rows may be added on one thread while ScaleFontToWidth changes the height on
    // another.
    item->m_nHeight = m_nRowHeight.load();
    item->m_crText = textColor;
    item->m_crBack = 0x000000;
    item->m_pData = new CTickerData(std::move(record), time);
    AddItem(item, TRUE, TRUE);
}

void CTickerList::DeleteItemData(void* pData)
{
    delete static_cast<CTickerData*>(pData);
}

bool CTickerList::GetRowText(int index, std::string& text, COLORREF& color)
{
    // Held until the text is made, so the item cannot be removed while it is read.
    std::lock_guard hold(m_Items.Lock());
    CQuickItem* item = GetItem(index);
    if (!item || !item->m_pData)
        return false;
    const auto* data = static_cast<const CTickerData*>(item->m_pData);
    return TickerRowText(data->Record(), data->Time(), item->m_crText, text, color);
}

void CTickerList::DrawItem(CDC* pDC, CQuickItem* pItem, RECT* pRect)
{
    if (!pDC || !pItem || !pRect || !pItem->m_pData)
        return;
    const auto* data = static_cast<const CTickerData*>(pItem->m_pData);
    std::string text;
    COLORREF color = 0;
    if (!TickerRowText(data->Record(), data->Time(), pItem->m_crText, text, color))
        return;
    // Brush and pen have the same colour, so the rectangle wipes the row without a visible border.
    CBrush* oldBrush = pDC->SelectObject(GetBrush(pItem->m_crBack));
    CPen* oldPen = pDC->SelectObject(GetPen(pItem->m_crBack));
    pDC->Rectangle(pRect);
    CFont* oldFont = pDC->SelectObject(&m_Font);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(color);
    pDC->TextOut(pRect->left + 1, pRect->top, text);
    // The old objects go back so that the cached brush and pen are not left selected in the device
    // context.
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldFont);
}

BOOL CTickerList::InitPane(UINT id, CWnd* owner, LOGFONT& windowFont)
{
    const BOOL made = Init(id, owner, FALSE, FALSE, 100);
    m_bBottomUp = TRUE;
    SetBkColor(0x000000);
    // Changes the caller's record: no face name brings the full default font, a face with height 0
    // gets only the height 16.
    if (windowFont.FaceName().empty()) {
        windowFont = DefaultWindowFont("Courier New", 16, 600);
    } else if (windowFont.lfHeight == 0) {
        windowFont.lfHeight = 16;
    }
    return made;
}

void CTickerList::UseFont(CFont* font, const LOGFONT& lf)
{
    SetFont(font);
    m_LogFont = lf;
    SetFontHeight(lf.lfHeight);
}

void CTickerList::ScaleFontToWidth(UINT, int cx, int)
{
    LOGFONT lf{};
    if (!m_Font.GetLogFont(&lf))
        lf = m_LogFont;
    const TickerFontSize size = ScaleTickerFont(cx);
    lf.lfWidth = size.width;
    lf.lfHeight = size.height;
    m_Font.DeleteObject();
    m_Font.CreateFontIndirect(&lf);
    m_nRowHeight.store(size.height);
    std::lock_guard hold(m_Items.Lock());
    // Rows already present carry their own height, so each is updated; new ones read m_nRowHeight.
    for (int i = 0; i < m_Items.Count(); ++i)
        if (CQuickItem* item = GetItem(i))
            item->m_nHeight = size.height;
}

CBrush* CTickerList::GetBrush(COLORREF color)
{
    // Indexing adds an empty entry for a new colour, filled just below. The list keeps ownership,
    // so callers must not delete the result.
    auto& brush = m_brushes[color];
    if (!brush)
        brush = std::make_unique<CBrush>(color);
    return brush.get();
}

CPen* CTickerList::GetPen(COLORREF color)
{
    auto& pen = m_pens[color];
    if (!pen)
        pen = std::make_unique<CPen>(PS_SOLID, 1, color);
    return pen.get();
}
