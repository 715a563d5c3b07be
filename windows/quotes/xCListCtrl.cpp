/*
 * Paints a time and sales list whose rows live in the parent window. Custom draw runs in stages:
 * the item stage asks the parent for a row and turns it into cell texts, and the sub-item stages
 * then pick a text by column heading and paint it. The row buffer and the prepared texts are
 * shared between those stages, so a cell can be drawn correctly only after its own row's item
 * stage.
 */
#include "windows/quotes/xCListCtrl.h"

#include <cstdio>
#include <ctime>

#include "foundation/PriceText.h"
#include "platform/core/CClock.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CDC.h"
#include "platform/ui/SysColors.h"

namespace {

// A price as every window shows it, at two decimals: "0.00" for none.
std::string PriceCell(float price)
{
    std::string text;
    FormatNumber(price, text, true, true, false, 2, false);
    // The formatter can give a bare "0" for a zero price, which would stand out among cells with
    // two decimals.
    return text == "0" ? std::string("0.00") : text;
}

}  // namespace

xCListCtrl::xCListCtrl() = default;
xCListCtrl::~xCListCtrl() = default;

const CMessageMap* xCListCtrl::GetMessageMap() const
{
    static const CMessageMap map = CMessageMap(CListCtrl::GetMessageMap())
                                       .OnNotifyReflect(NM_CUSTOMDRAW, &xCListCtrl::OnCustomDraw);
    return &map;
}

void xCListCtrl::SetListFont(const LOGFONT* font)
{
    if (!font)
        return;
    auto made = std::make_unique<CFont>();
    made->CreateFontIndirect(font);
    m_font = std::move(made);
    // The view measures its rows again for the new font.
    if (GetSafeHwnd())
        CWnd::SetFont(m_font.get(), TRUE);
}

void xCListCtrl::PrepareRow(const CLabelItem& row)
{
    // The buffer is kept as well as the texts, because CellText takes the date and time from it
    // and the cell stage takes the mark. The texts are cleared first so that a trade shows no bid
    // or ask from the row painted before it.
    m_row = row;
    m_price.clear();
    m_size.clear();
    m_bid.clear();
    m_ask.clear();
    m_sizes.clear();
    m_exchange = row.Exchange();
    char text[64];
    if (row.kind == 1) {
        m_price = PriceCell(row.price);
        std::snprintf(text, sizeof text, "%d", row.size);
        m_size = text;
    } else {
        m_bid = PriceCell(row.price);
        m_ask = PriceCell(row.askPrice);
        std::snprintf(text, sizeof text, "%dx%d", row.size, row.askSize);
        m_sizes = text;
    }
}

std::string xCListCtrl::CellText(const std::string& heading) const
{
    if (heading == "Date" || heading == "Time") {
        // The time is widened before the multiplication, since seconds times 1000 would overflow
        // 32 bits.
        const LOCAL_TIME t = CClock::ToLocal(int64_t(m_row.time) * 1000);
        char text[32];
        if (heading == "Date")
            std::snprintf(text, sizeof text, "%02d/%02d", t.month, t.day);
        else
            std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
        return text;
    }
    if (heading == "Price")
        return m_price;
    if (heading == "Exg")
        return m_exchange;
    if (heading == "Size")
        return m_size;
    if (heading == "Bid")
        return m_bid;
    if (heading == "Ask")
        return m_ask;
    if (heading == "Sizes")
        return m_sizes;
    return {};
}

void xCListCtrl::OnCustomDraw(NMHDR* header, LRESULT* result)
{
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
    CWnd* parent = GetParent();
    // The parent writes the row straight into m_row. Without a parent the answer is -1, the same
    // as for no row.
    auto askRow = [&]() -> LRESULT {
        return parent ? parent->SendMessage(WM_TOS_GET_ROW, reinterpret_cast<WPARAM>(draw),
                                            reinterpret_cast<LPARAM>(&m_row))
                      : -1;
    };
    switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        // The question is also asked before any item is drawn, just to learn whether there is a
        // row to show.
        if (askRow() == -1 && draw->nmcd.dc) {
            // An empty list shows the button face.
            CBrush face(GetSysColor(COLOR_BTNFACE));
            CBrush* old = draw->nmcd.dc->SelectObject(&face);
            draw->nmcd.dc->Rectangle(&draw->nmcd.rc);
            draw->nmcd.dc->SelectObject(old);
        }
        *result = CDRF_NOTIFYITEMDRAW;
        return;
    case CDDS_ITEMPREPAINT:
        if (askRow() == -1) {
            *result = CDRF_DODEFAULT;
            return;
        }
        // Done once per row, so the cells that follow reuse the texts. The flag set next is what
        // makes the control send a stage for each cell.
        PrepareRow(m_row);
        *result = CDRF_NOTIFYSUBITEMDRAW;
        return;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
        std::string heading = GetColumnHeading(draw->iSubItem);
        if (heading.size() > 9)
            heading.resize(9);
        COLORREF fore = 0, back = 0x00FFFFFF;
        // A selected row is white on blue (a COLORREF keeps blue in its high byte) and ignores its
        // print class colours.
        if (draw->nmcd.uItemState & CDIS_SELECTED) {
            fore = 0x00FFFFFF;
            back = 0x00FF0000;
        } else {
            GetRowColors(static_cast<uint8_t>(m_row.mark), fore, back);
        }
        static const char* const kHeadings[] = {"Date", "Time", "Price", "Exg", "Size", "Bid", "Ask", "Sizes"};
        // A column with a heading outside this list is left unpainted, and default drawing is
        // skipped for it too.
        for (const char* h : kHeadings)
            if (heading == h) {
                if (draw->nmcd.dc)
                    DrawCell(CellText(heading), back, fore, draw->nmcd.rc, draw->nmcd.dc);
                break;
            }
        *result = CDRF_SKIPDEFAULT;
        return;
    }
    default:
        *result = CDRF_DODEFAULT;
        return;
    }
}

void xCListCtrl::DrawCell(const std::string& text, COLORREF back, COLORREF fore, RECT rect, CDC* dc)
{
    if (text.empty()) {
        dc->FillSolidRect(&rect, back);
        return;
    }
    CFont* oldFont = m_font ? dc->SelectObject(m_font.get()) : nullptr;
    dc->SetTextColor(fore);
    dc->FillSolidRect(&rect, back);
    dc->SetBkColor(back);
    // The inset comes after the fill, so the background still reaches the cell's left edge.
    rect.left += 2;
    dc->DrawText(text, &rect, DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    if (oldFont)
        dc->SelectObject(oldFont);
}
