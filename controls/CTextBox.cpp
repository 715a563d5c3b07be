#include "controls/CTextBox.h"

#include "controls/CTextBoxEdit.h"

#include <algorithm>

CTextBox::CTextBox(int nHAlign, int nVAlign) : CQuickBox(TRUE), m_nHAlign(nHAlign), m_nVAlign(nVAlign) {}

CTextBox::~CTextBox()
{
    if (CTextBoxEdit* edit = m_pEdit) {
        m_pEdit = nullptr;
        edit->DetachFromBox();
        if (edit->IsWindow())
            edit->DestroyWindow();  // deletes the editor
        else
            delete edit;
    }
    delete m_pFont;
}

void CTextBox::SetText(const std::string& text)
{
    {
        std::lock_guard hold(m_textLock);
        if (text == m_strText)
            return;
        m_strText = text;
    }
    ++m_textRepaints;
    Redraw();
}

std::string CTextBox::GetText() const
{
    std::lock_guard hold(m_textLock);
    return m_strText;
}

void CTextBox::Clear()
{
    {
        std::lock_guard hold(m_textLock);
        m_strText.clear();
    }
    Redraw();
}

void CTextBox::SetBoxFont(const std::string& face, int height, BYTE charset, int weight, BYTE italic,
                          BYTE underline, BYTE strikeOut)
{
    LOGFONT lf{};
    lf.lfHeight = static_cast<std::int16_t>(height);
    lf.lfCharSet = charset;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.SetFaceName(face);
    SetBoxLogFont(&lf);
}

void CTextBox::SetBoxLogFont(const LOGFONT* lf)
{
    auto* font = new CFont;
    font->CreateFontIndirect(lf);
    std::lock_guard hold(m_textLock);
    delete m_pFont;
    m_pFont = font;
}

void CTextBox::SetBoxFontObject(const CFont* font)
{
    if (!font)
        return;
    // Our own copy of the font: the box and the window that supplied it free theirs independently.
    auto* copy = new CFont(*font);
    std::lock_guard hold(m_textLock);
    delete m_pFont;
    m_pFont = copy;
}

BOOL CTextBox::BeginEdit(const RECT* rc, UINT nFirstChar)
{
    if (!m_pEdit) {
        m_bEditing = TRUE;
        m_pEdit = new CTextBoxEdit(this);
        if (!m_pEdit->Start(*rc, nFirstChar)) {
            delete m_pEdit;
            m_pEdit = nullptr;
            m_bEditing = FALSE;
        }
    } else {
        m_pEdit->TypeChar(nFirstChar);
    }
    return TRUE;
}

void CTextBox::DrawContent(CDC* pDC)
{
    if (!pDC)
        return;
    std::lock_guard hold(m_textLock);
    RECT client;
    GetClientRect(&client);
    pDC->SetTextColor(m_crText);
    pDC->SetBkMode(TRANSPARENT);
    CFont* old = m_pFont ? pDC->SelectObject(m_pFont) : nullptr;
    // Centred on its line (6), or the line at the box's top: with the face's own leading above the
    // letters, so no face's letters start above the box. A text too wide is cut visibly by DrawText.
    UINT format = DT_SINGLELINE | DT_NOPREFIX | (m_nVAlign == 6 ? DT_VCENTER : DT_TOP);
    if (m_nHAlign == 1)
        format |= DT_RIGHT;
    else if (m_nHAlign == 2)
        format |= DT_CENTER;
    // Two pixels off the edge it is aligned to where the box has room for them: a right-aligned title
    // and a left-aligned one in the next box otherwise run together ("SizeMMID").
    RECT room = client;
    const SIZE extent = pDC->GetTextExtent(m_strText);
    if (m_nHAlign != 2 && extent.cx + 4 <= client.Width()) {
        room.left += m_nHAlign == 1 ? 0 : 2;
        room.right -= m_nHAlign == 1 ? 2 : 0;
    }
    // A line at the top keeps up to two pixels off the box's top edge where the box has them to spare,
    // as an edit's text does (at the very top the letters touched the box's frame).
    if (m_nVAlign != 6)
        room.top += std::min(2, std::max(0, (client.Height() - static_cast<int>(extent.cy)) / 2));
    pDC->DrawText(m_strText, &room, format);
    if (m_pFont)
        pDC->SelectObject(old);
}

BOOL CTextBox::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == CTextBoxEdit::kEditId && HIWORD(wParam) == EN_CHANGE && m_pEdit) {
        m_pEdit->GrowToText();
        return TRUE;
    }
    return CQuickBox::OnCommand(wParam, lParam);
}
