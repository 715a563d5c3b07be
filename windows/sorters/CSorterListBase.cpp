/*
 * Holds what sorter lists have in common: sorted insertion under a row limit, marking of the
 * current symbol, column widths, and drawing of the symbol cell and grid lines. A row's m_pData is
 * read as a CMessage, so a derived list must store messages there. Font, heights, widths and the
 * current symbol are changed under the lock of m_Items, and rows are marked dirty there rather
 * than painted. A derived class supplies CompareRecords and draws with Edges, DrawSymbol and
 * DrawGrid, whose positions come from the widths RecalcColumnWidths stored last.
 */
#include "windows/sorters/CSorterListBase.h"

#include <mutex>

#include "platform/ui/CClientDC.h"
#include "platform/ui/CPen.h"
#include "windows/sorters/CMarketSorterDlg.h"
#include "windows/sorters/model/SorterLayout.h"
#include "windows/sorters/model/SorterOrder.h"

namespace {

constexpr COLORREF kGridColor = 0x7F7F7F;
const char* const kWidthSample = "ABCWW";

}  // namespace

CSorterListBase::CSorterListBase(int kind, CMarketSorterDlg* owner) : m_kind(kind), m_pOwner(owner)
{
    m_nColumns = 2;
    m_pColWidths = new int[2]{};
    m_nSelectMode = 0;
    // Arial Bold, 12 points, until the window gives its own font.
    LOGFONT lf{};
    lf.lfHeight = 16;
    lf.lfWeight = FW_BOLD;
    lf.lfQuality = PROOF_QUALITY;
    lf.SetFaceName("Arial");
    m_LogFont = lf;
    m_Font.DeleteObject();
    // CreatePointFont counts in tenths of a point, so 120 is 12 points, which is 16 pixels at 96
    // dpi and agrees with lfHeight above.
    m_Font.CreatePointFont(120, "Arial Bold");
}

int CSorterListBase::AddRow(CQuickItem* item)
{
    // The limit is read under the lock the settings dialog's new limit is written under.
    std::lock_guard hold(m_Items.Lock());
    ListInsertRule rule;
    rule.sorted = true;
    rule.ascending = true;
    rule.maxItems = m_nMaxItems;
    rule.drop = DropEnd::Tail;
    const int index = m_Items.Add(item, rule);
    if (index >= 0)
        Redraw();
    return index;
}

void CSorterListBase::EmptyRows()
{
    DeleteAllItems();
    Redraw();
}

void CSorterListBase::SetListFont(const LOGFONT& font)
{
    std::lock_guard hold(m_Items.Lock());
    m_LogFont = font;
    m_Font.DeleteObject();
    m_Font.CreateFontIndirect(&m_LogFont);
    // Rows already listed keep their height; SetRowHeights is what changes those.
    m_nItemHeight = font.lfHeight;
}

void CSorterListBase::SetRowHeights(int height)
{
    std::lock_guard hold(m_Items.Lock());
    m_nItemHeight = height;
    for (CListItem* item : m_Items.Items()) {
        item->m_nHeight = height;
        item->m_bDirty = 1;
    }
}

void CSorterListBase::SetCurrentSymbol(const std::string& symbol)
{
    std::lock_guard hold(m_Items.Lock());
    if (symbol == m_currentSymbol)
        return;
    m_currentSymbol = symbol;
    for (CListItem* item : m_Items.Items())
        item->m_bDirty = 1;
}

std::vector<std::string> CSorterListBase::Symbols() const
{
    std::lock_guard hold(m_Items.Lock());
    std::vector<std::string> out;
    for (const CListItem* item : m_Items.Items())
        out.emplace_back(static_cast<const CMessage*>(item->m_pData)->Symbol());
    return out;
}

void CSorterListBase::RecalcColumnWidths(int)
{
    RECT client{};
    GetClientRect(&client);
    int sample = 0;
    const bool fixed = IsFixedFont();
    if (fixed && IsWindow()) {
        CClientDC dc(this);
        CFont font;
        LOGFONT lf;
        {
            // The font is copied under the lock and measured outside it, so the drawing calls do
            // not hold up a thread that is adding rows.
            std::lock_guard hold(m_Items.Lock());
            lf = m_LogFont;
        }
        font.CreateFontIndirect(&lf);
        CFont* old = dc.SelectObject(&font);
        sample = dc.GetTextExtent(kWidthSample).cx;
        // The font has to leave the device context before the local CFont is destroyed.
        dc.SelectObject(old);
    }
    const std::array<int, 2> widths = SorterColumnWidths(m_kind, client.right - client.left, fixed, sample);
    std::lock_guard hold(m_Items.Lock());
    m_pColWidths[0] = widths[0];
    m_pColWidths[1] = widths[1];
    m_bProportional = !fixed;
    for (CListItem* item : m_Items.Items())
        item->m_bDirty = 1;
}

// Mode 1 is the lookup by symbol: pB is then a plain C string and must not be read as a record.
// Other modes compare two records in the derived list's order.
int CSorterListBase::CompareItems(void* pA, void* pB, int nMode)
{
    if (nMode == 1)
        return CompareSorterSymbols(static_cast<const CMessage*>(pA)->symbol, static_cast<const char*>(pB));
    return CompareRecords(pA, pB);
}

// With left at 0 and widths of 60 and 90 the edges are 0, 60 and 150.
std::array<int, 3> CSorterListBase::Edges(const RECT& row) const
{
    return {row.left, row.left + m_pColWidths[0], row.left + m_pColWidths[0] + m_pColWidths[1]};
}

void CSorterListBase::DrawSymbol(CDC* pDC, CQuickItem* pItem, const RECT& row, COLORREF frameBack, bool border)
{
    const std::array<int, 3> x = Edges(row);
    const RECT cell{x[0] + 1, row.top + 1, x[1] - 1, row.bottom - 1};
    const std::string_view symbol = static_cast<const CMessage*>(pItem->m_pData)->Symbol();
    // An empty current symbol frames nothing, not even a row whose own symbol is empty.
    if (!m_currentSymbol.empty() && symbol == m_currentSymbol) {
        CPen black(PS_SOLID, 1, border ? RGB(0, 0, 0) : frameBack);
        CBrush back;
        back.CreateSolidBrush(frameBack);
        CPen* oldPen = pDC->SelectObject(&black);
        CBrush* oldBrush = pDC->SelectObject(&back);
        pDC->Rectangle(&cell);
        pDC->SelectObject(oldBrush);
        pDC->SelectObject(oldPen);
    }
    pDC->TextOut(cell.left + 2, cell.top - 1, std::string(symbol));
}

void CSorterListBase::DrawGrid(CDC* pDC, const RECT& row, bool bottomLine)
{
    const std::array<int, 3> x = Edges(row);
    CPen grid(PS_SOLID, 1, kGridColor);
    CPen* oldPen = pDC->SelectObject(&grid);
    // One pixel left of the edge, so the line lies inside the first column: an edge at 60 puts it
    // at x = 59.
    pDC->MoveTo(x[1] - 1, row.top);
    pDC->LineTo(x[1] - 1, row.bottom);
    if (bottomLine) {
        pDC->MoveTo(row.left, row.bottom - 1);
        pDC->LineTo(row.right, row.bottom - 1);
    }
    pDC->SelectObject(oldPen);
}

void CSorterListBase::ClickRow(POINT, int)
{
}

void CSorterListBase::OnContextMenu(CWnd*, POINT point)
{
    if (m_pOwner)
        m_pOwner->ShowContextMenu(point);
}
