#include "controls/CTextBox.h"

#include "controls/CTextBoxEdit.h"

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
    const SIZE size = pDC->GetTextExtent(m_strText);
    int x = client.left;
    if (m_nHAlign == 1)
        x = client.right - size.cx;
    else if (m_nHAlign == 2)
        x = client.Width() / 2 - size.cx / 2;
    const int y = m_nVAlign == 6 ? client.Height() / 2 - size.cy / 2 : client.top - 2;
    pDC->SetTextAlign(TA_LEFT | TA_TOP);
    pDC->TextOut(x, y, m_strText);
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
