/*
 * Keeps a list of untyped row pointers beside a set of those that are strings allocated here.
 * Adding text puts the pointer in both, while a foreign row goes into the list alone; reading,
 * deleting and painting consult the set before treating a pointer as a string. Painting splits
 * each text at its tabs and places the pieces on columns scaled from the font.
 */
#include "controls/CBTListBox.h"

#include "platform/ui/CDC.h"
#include "platform/ui/SysColors.h"

#include <cstring>

CBTListBox::CBTListBox() : CStandInList(16) {}

CBTListBox::~CBTListBox()
{
    FreeAll();
}

BOOL CBTListBox::Attach(UINT id, CWnd* dialog)
{
    if (!ReplaceDialogItem(id, dialog, WS_VSCROLL, true))
        return FALSE;
    CClientDC dc(this);
    // The font that OnPaint uses must be selected before measuring, or the row height would belong
    // to another font.
    dc.SelectObject(&m_Font);
    TEXTMETRIC tm;
    if (dc.GetTextMetrics(&tm) && tm.tmHeight > 0)
        m_nItemHeight = tm.tmHeight + 2;
    return TRUE;
}

int CBTListBox::AddString(const std::string& text)
{
    auto* copy = new std::string(text);
    m_rowTexts.insert(copy);
    m_rows.push_back(copy);
    Invalidate(FALSE);
    return static_cast<int>(m_rows.size()) - 1;
}

// The caller keeps ownership: the row takes up an index but reads as empty text, paints blank and
// is never freed here.
int CBTListBox::AddForeignRow(const void* data)
{
    m_rows.push_back(data);
    Invalidate(FALSE);
    return static_cast<int>(m_rows.size()) - 1;
}

void CBTListBox::GetItemText(int index, std::string& text) const
{
    text.clear();
    if (index < 0 || index >= GetCount())
        return;
    const void* data = m_rows[index];
    if (m_rowTexts.count(data))
        text = *static_cast<const std::string*>(data);
}

int CBTListBox::DeleteString(int index)
{
    if (index < 0 || index >= GetCount())
        return -1;
    const void* data = m_rows[index];
    if (m_rowTexts.erase(data))
        delete static_cast<const std::string*>(data);
    m_rows.erase(m_rows.begin() + index);
    // Keeps the selection on the same row: with row 3 selected, deleting row 1 makes it 2.
    if (m_nCurSel == index)
        m_nCurSel = -1;
    else if (m_nCurSel > index)
        --m_nCurSel;
    Invalidate(FALSE);
    return GetCount();
}

// Clearing both containers lets this run from OnDestroy and again from the destructor without a
// double delete.
void CBTListBox::FreeAll()
{
    for (const void* copy : m_rowTexts)
        delete static_cast<const std::string*>(copy);
    m_rowTexts.clear();
    m_rows.clear();
}

void CBTListBox::OnDestroy()
{
    CWnd::OnDestroy();
    FreeAll();
}

int CBTListBox::ColumnUnit(int a, int m)
{
    if (a <= 0)
        return 0;
    // Integer division picks the case: widths 7 and 14 give 33 pixels, 6 and 30 give 26.
    if (m / a < 3)
        return static_cast<int>((a + m) / 2.5 * 4);
    return static_cast<int>(a * 4 * 1.1);
}

std::vector<std::pair<int, std::string>> CBTListBox::TabColumns(const std::string& text)
{
    std::vector<std::pair<int, std::string>> pieces;
    int column = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = text.find('\t', start);
        const std::string piece = text.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
        pieces.emplace_back(column, piece);
        // A trailing tab ends the split without adding an empty piece.
        if (tab == std::string::npos || tab + 1 == text.size())
            break;
        // "IBM" advances 3 / 4 + 2 = 2 columns, "ABCDE" 3.
        column += static_cast<int>(piece.size()) / 4 + 1 + 1;
        start = tab + 1;
    }
    return pieces;
}

int CBTListBox::CompareRows(int indexA, const std::string& a, int indexB, const std::string& b)
{
    if (indexA < 0)
        return -1;
    if (indexB < 0)
        return 1;
    // Byte order, so "10" sorts before "9".
    return std::strcmp(a.c_str(), b.c_str());
}

void CBTListBox::OnPaint()
{
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, 0);
    CFont* old = dc.SelectObject(&m_Font);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    const int unit = ColumnUnit(tm.tmAveCharWidth, tm.tmMaxCharWidth);
    dc.SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    for (int i = 0; i < GetCount(); ++i) {
        const RECT row{client.left, i * m_nItemHeight, client.right, (i + 1) * m_nItemHeight};
        if (row.top >= client.bottom)
            break;
        const void* data = m_rows[i];
        if (!data || !m_rowTexts.count(data))
            continue;  // not a text of ours: blank
        dc.FillSolidRect(&row, i == m_nCurSel ? RGB(0, 0, 255) : 0);
        for (const auto& [column, piece] : TabColumns(*static_cast<const std::string*>(data)))
            dc.TextOut(row.left + 5 + column * unit, row.top, piece);
    }
    dc.SelectObject(old);
}
