/*
 * Sizes and paints a table whose cells are read through untyped pointers, one per column, and
 * turned into text by the column's type code. Placement picks a font height, moves the window,
 * refreshes the column widths and then rebuilds both fonts, which also resets the row and header
 * heights that painting reads. Header and rows are both painted by walking the columns from left
 * to right, each text clipped to its own column. Before the header is drawn, smaller fonts are
 * found for captions that are too wide, and that result is kept until a width, a caption or the
 * header font changes.
 */
#include "controls/CCVListCtrl.h"
#include "controls/ListCommon.h"

#include "foundation/PriceText.h"

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {
// Shared by the line under the header band and the grid lines.
constexpr COLORREF kRuleColour = 0x7f7f7f;
}

CCVListCtrl::CCVListCtrl()
{
    // This LOGFONT stays the template: SetFontHeight derives both fonts from it at another height
    // and leaves it unchanged, so the face and weight set here survive a resize.
    m_LogFont.SetFaceName("Haettenschweiler");
    m_LogFont.lfHeight = 20;
    m_LogFont.lfWeight = FW_NORMAL;
    m_LogFont.lfCharSet = DEFAULT_CHARSET;
    m_LogFont.lfQuality = PROOF_QUALITY;
    m_Font.CreateFontIndirect(&m_LogFont);
    m_HeaderFont.CreateFontIndirect(&m_LogFont);
}

CCVListCtrl::~CCVListCtrl() = default;

// Only stores the values; the fonts in use do not change. The face is kept as a pointer, so the
// string must live as long as the spec is read.
void CCVListCtrl::SetFontSpec(const char* face, float ratio, int quality, int weight)
{
    m_FontSpec.face = face;
    m_FontSpec.heightRatio = ratio;
    m_FontSpec.quality = quality;
    m_FontSpec.weight = weight;
}

void CCVListCtrl::SetAltFontSpec(const char* face, float ratio, int quality, int weight, int italic, int underline,
                                 int strikeOut)
{
    // The braces fill FontSpec in declaration order, ratio before face, so a reordering of its
    // fields must be matched here.
    m_AltFontSpec = FontSpec{ratio, face, quality, weight, italic, underline, strikeOut};
}

// Rebuilds both fonts and every height derived from them: h = 16 gives rows and header band of 16
// and item heights of 17. Rows already in the list keep their own m_nHeight, which PlaceAndFitEx
// updates after this call.
void CCVListCtrl::SetFontHeight(int h)
{
    const LOGFONT lf = ListFontOfHeight(m_LogFont, h);
    m_Font.DeleteObject();
    m_HeaderFont.DeleteObject();
    m_Font.CreateFontIndirect(&lf);
    m_HeaderFont.CreateFontIndirect(&lf);
    m_nItemHeight = m_nTallItemHeight = h + 1;
    m_nRowHeight = m_nHeaderBandHeight = h;
    m_nHeaderHeight = h;
    Invalidate(TRUE);
}

int CCVListCtrl::FitFontToWidth(int n, const std::string& strText)
{
    // Below 6 the width itself comes back as the height and no text is measured: 5 gives 5.
    if (n < 6)
        return n;
    return FitListFontHeight(this, m_Font, m_LogFont, n, n, strText);
}

void CCVListCtrl::PlaceAndFit(int nRefWidth, int nRefHeight, int x, int y, int cx, int cy, float fRatio,
                              BOOL bBelowLabel)
{
    PlaceAndFitEx(nRefWidth, nRefHeight, x, y, cx, cy, fRatio, bBelowLabel, FALSE, 0);
}

void CCVListCtrl::PlaceAndFitEx(int nRefWidth, int, int x, int y, int cx, int cy, float fRatio, BOOL bBelowLabel,
                                BOOL bFixedHeight, int nHeight)
{
    // Without auto-sizing, which is off by default, the call does nothing at all: the window is
    // not even moved.
    if (!m_bAutoSizeColumns)
        return;
    const int h = bFixedHeight ? nHeight
                               : FitFontToWidth(static_cast<int>(static_cast<float>(nRefWidth) * fRatio), "Symbol");
    // Leaves a strip of one font height for the label above and keeps the bottom edge in place: y
    // = 10, cy = 200 and h = 20 become y = 30, cy = 180.
    if (bBelowLabel) {
        y += h;
        cy -= h;
    }
    SetWindowPos(nullptr, x, y, cx, cy, SWP_NOZORDER);
    // Must follow SetWindowPos, because the widths are taken from the window's present size. At or
    // below the minimum width the columns keep the widths they had.
    if (nRefWidth > m_nMinAutoSizeWidth)
        RecalcColumnWidths(0);
    SetFontHeight(h);
    // Runs after SetFontHeight, which sets the m_nRowHeight copied here. The lock is held for the
    // whole walk over the items.
    std::lock_guard hold(m_Items.Lock());
    for (CListItem* item : m_Items.Items())
        item->m_nHeight = m_nRowHeight;
}

void CCVListCtrl::ColumnWidthsForWidth(CCVList<CCVColInfo>& columns, int width)
{
    for (CCVColInfo& c : columns) {
        // With a width of 300, a ratio of 0.25 gives 75; a minimum of 80 then wins. The widths are
        // not balanced against each other, so their sum can differ from the list's width.
        const int byRatio = static_cast<int>(static_cast<double>(width) * c.fWidthRatio);
        c.nWidth = byRatio > c.nMinWidth ? byRatio : c.nMinWidth;
    }
}

void CCVListCtrl::RecalcColumnWidths(int)
{
    if (!m_bAutoSizeColumns)
        return;
    RECT r;
    GetWindowRect(&r);
    // This is the width of the whole window, borders included, not of its client area.
    ColumnWidthsForWidth(m_Columns, r.Width());
}

// The type code alone decides how the pointer is read, so the value behind it must have exactly
// that type: 32-bit integer for 0, 1 and 4, float for 2, terminated string for 3, double for 5. A
// null pointer or another code gives an empty text. The decimals count only for 2 and 5.
std::string CCVListCtrl::CellText(int nType, const void* value, int nDecimals)
{
    std::string text;
    char buffer[32];
    switch (nType) {
    case 0:
    case 1:
        if (value) {
            std::snprintf(buffer, sizeof buffer, "%d", *static_cast<const std::int32_t*>(value));
            text = buffer;
        }
        break;
    case 2:
        if (value)
            FormatNumber(static_cast<double>(*static_cast<const float*>(value)), text, true, true, false, nDecimals,
                         true);
        break;
    case 3:
        if (value)
            text = static_cast<const char*>(value);
        break;
    case 4:
        if (value) {
            // Seconds become hours and minutes, the rest dropped: 34500 gives "09:35". Hours do
            // not wrap at 24, so 90000 gives "25:00".
            const std::int32_t seconds = *static_cast<const std::int32_t*>(value);
            std::snprintf(buffer, sizeof buffer, "%02d:%02d", seconds / 3600, (seconds % 3600) / 60);
            text = buffer;
        }
        break;
    case 5:
        if (value)
            FormatNumber(*static_cast<const double*>(value), text, true, true, false, nDecimals, true);
        break;
    default:
        break;
    }
    return text;
}

void CCVListCtrl::FitHeaderCaptions(CDC* pDC)
{
    std::vector<std::pair<int, std::string>> columns;
    // The room matches DrawHeader's right-aligned case, which loses one pixel at each column edge
    // and one more beside the text: width 60 with indent 4 leaves 53.
    for (const CCVColInfo& c : m_Columns)
        columns.emplace_back(c.nWidth - 3 - c.nIndent, c.strCaption);
    const LOGFONT& shape = m_HeaderFont.LogFont();
    // The font is compared byte by byte over the whole structure; a difference that does not
    // matter only costs another measurement.
    if (m_headerFit.measured && columns == m_headerFit.columns && std::memcmp(&shape, &m_headerFit.shape, sizeof shape) == 0)
        return;
    m_headerFit.columns = columns;
    m_headerFit.shape = shape;
    m_headerFit.measured = true;
    m_headerFit.heights.assign(columns.size(), 0);
    // The fonts are keyed by height alone, so those made for an earlier face or weight must go.
    m_headerFit.fonts.clear();
    // A caption drawn one pixel in from each edge of its column, after its indent: the largest height
    // down from the header font's at which it fits.
    CFont* old = pDC->SelectObject(&m_HeaderFont);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const auto& [room, caption] = columns[i];
        pDC->SelectObject(&m_HeaderFont);
        if (caption.empty() || pDC->GetTextExtent(caption).cx <= room)
            continue;
        // A LOGFONT height may be negative, hence the absolute value. The full height was tried
        // above, so a 20 high font goes on with 19, then down to 6.
        int h = std::abs(shape.lfHeight) - 1;
        for (; h >= 6; --h) {
            // The map makes an empty font on first use of a height, and captions needing the same
            // height share it. Adding entries does not move the others, so a selected font stays
            // put.
            CFont& font = m_headerFit.fonts[h];
            if (!font.GetSafeHandle()) {
                const LOGFONT lf = ListFontOfHeight(shape, h);
                font.CreateFontIndirect(&lf);
            }
            pDC->SelectObject(&font);
            if (pDC->GetTextExtent(caption).cx <= room)
                break;
        }
        m_headerFit.heights[i] = std::max(h, 6);  // the smallest made, when none fits
    }
    pDC->SelectObject(old);
}

void CCVListCtrl::DrawHeader(CDC* pDC, RECT* pRect)
{
    // Captions in the rows' font, each one too wide for its column in a smaller one, centred in the
    // band: a title cut to a few letters says nothing.
    FitHeaderCaptions(pDC);
    CFont* oldFont = pDC->SelectObject(&m_HeaderFont);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(m_crHeaderText);
    // The band starts at y = 0 whatever the top of pRect; only its left and right are used.
    pDC->FillSolidRect(pRect->left, 0, pRect->Width(), m_nHeaderBandHeight, m_crHeaderBack);
    CPen rule(PS_SOLID, 1, kRuleColour);
    CPen* oldPen = pDC->SelectObject(&rule);
    pDC->MoveTo(pRect->left, m_nHeaderBandHeight - 1);
    pDC->LineTo(pRect->right, m_nHeaderBandHeight - 1);
    pDC->SelectObject(oldPen);
    pDC->SetTextAlign(TA_LEFT | TA_TOP);
    int x = pRect->left;
    for (std::size_t i = 0; i < m_Columns.size(); ++i) {
        const CCVColInfo& c = m_Columns.m_vec[i];
        const int left = x + 1, right = x + c.nWidth - 1;
        x += c.nWidth;
        int top = 0;
        const int smaller = i < m_headerFit.heights.size() ? m_headerFit.heights[i] : 0;
        if (smaller > 0) {
            pDC->SelectObject(&m_headerFit.fonts[smaller]);
            TEXTMETRIC tm{};
            pDC->GetTextMetrics(&tm);
            top = std::max(0, (m_nHeaderBandHeight - tm.tmHeight) / 2);
        } else {
            pDC->SelectObject(&m_HeaderFont);
        }
        // Each caption stays inside its column: one too wide shows cut, not over its neighbour.
        const int saved = pDC->SaveDC();
        pDC->IntersectClipRect(left, 0, right, m_nHeaderBandHeight);
        if (c.bLeftAlign)
            pDC->TextOut(left + c.nIndent, top, c.strCaption);
        else
            pDC->TextOut(right - c.nIndent - pDC->GetTextExtent(c.strCaption).cx - 1, top, c.strCaption);
        // Clipping only ever narrows, so without this restore the next column would be cut against
        // this one and show nothing.
        pDC->RestoreDC(saved);
    }
    pDC->SelectObject(oldFont);
}

void CCVListCtrl::DrawItem(CDC* pDC, CQuickItem* pItem, RECT* pRect)
{
    const COLORREF fill = pItem->m_bSelected ? pItem->m_crHighBack : pItem->m_crBack;
    CBrush brush(fill);
    // The outline has the fill's colour, so Rectangle leaves no visible frame round the row.
    CPen pen(PS_SOLID, 1, fill);
    if (pItem->m_bSelected)
        pDC->SetBkColor(pItem->m_crHighBack);
    CFont* oldFont = pDC->SelectObject(&m_Font);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(pItem->m_crText);
    CBrush* oldBrush = pDC->SelectObject(&brush);
    CPen* oldPen = pDC->SelectObject(&pen);
    pDC->Rectangle(pRect);
    CPen rule(PS_SOLID, 1, kRuleColour);
    const bool rules = m_bHorzGridLines || m_bVertGridLines;
    if (rules)
        pDC->SelectObject(&rule);
    pDC->SetTextAlign(TA_LEFT | TA_TOP);
    // One colour entry switches the whole row to the coloured branch, where columns past the last
    // entry get neither text nor fill.
    const bool cellColours = !pItem->m_CellColors.empty();
    int x = pRect->left;
    const int y = pRect->top;
    for (std::size_t i = 0; i < m_Columns.size(); ++i) {
        const CCVColInfo& c = m_Columns.m_vec[i];
        const int left = x + 1, right = x + c.nWidth - 1, next = x + c.nWidth;
        x = next;
        // A row with fewer values or colours than columns leaves the missing cells blank.
        const void* value = i < pItem->m_Values.size() ? pItem->m_Values.m_vec[i] : nullptr;
        const std::string text = CellText(c.nType, value, c.nDecimals);
        if (!cellColours) {
            // Inside its column: a value too wide is cut visibly there, never drawn over its neighbour.
            const int saved = pDC->SaveDC();
            pDC->IntersectClipRect(left, pRect->top, right, pRect->bottom);
            if (c.bLeftAlign)
                pDC->TextOut(left + c.nIndent, y, text);
            else
                pDC->TextOut(right - c.nIndent - pDC->GetTextExtent(text).cx - 1, y, text);
            pDC->RestoreDC(saved);
        } else if (i < pItem->m_CellColors.size()) {
            // CLR_NONE stands for the row's own text colour or its normal background.
            const CCVElementInfo& colours = pItem->m_CellColors.m_vec[i];
            // Opaque and clipped: the cell's own background fills it and the text starts at its
            // left edge whatever the column's alignment.
            const COLORREF oldText = pDC->SetTextColor(colours.crText == CLR_NONE ? pItem->m_crText : colours.crText);
            const RECT cell{left, pRect->top, right, pRect->bottom};
            pDC->FillSolidRect(&cell, colours.crBack == CLR_NONE ? pItem->m_crBack : colours.crBack);
            const int saved = pDC->SaveDC();
            pDC->IntersectClipRect(&cell);
            pDC->TextOut(left, y, text);
            pDC->RestoreDC(saved);
            pDC->SetTextColor(oldText);
        }
        // The lines come after the cell, whose fill starts at the row's top and would cover the
        // horizontal one.
        if (m_bHorzGridLines) {
            pDC->MoveTo(left, pRect->top);
            pDC->LineTo(next - 1, pRect->top);
        }
        if (m_bVertGridLines) {
            pDC->MoveTo(next - 1, pRect->top);
            pDC->LineTo(next - 1, pRect->bottom);
        }
    }
    // The brush and pens are locals, so they must leave the device context before they are
    // destroyed.
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldFont);
}

// Tests equality of the first four bytes of the two data blocks and gives no order: 5 against 7
// and 7 against 5 both return -1. Both blocks must hold at least four bytes.
int CCVListCtrl::CompareItems(void* pA, void* pB, int)
{
    if (!pA || !pB)
        return -1;
    std::int32_t a, b;
    std::memcpy(&a, pA, sizeof a);
    std::memcpy(&b, pB, sizeof b);
    return a == b ? 0 : -1;
}
