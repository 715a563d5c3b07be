/*
 * Edits a text box's text in place, from the opening key or click until the focus leaves. Start
 * creates the edit window and picks the selection from the first character; later characters
 * arrive through TypeChar, and both routes end in OnTypeChar, which also widens the window to fit.
 * The closing keys pass the focus to the box, and OnKillFocus then destroys the window, which
 * deletes the object.
 */
#include "controls/CTextBoxEdit.h"

#include "controls/CTextBox.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/CDC.h"

namespace {
bool g_ending = false;  // one editor ends at a time (ending moves the focus, which ends it again)
}

CTextBoxEdit::CTextBoxEdit(CTextBox* box) : m_pBox(box) {}

CTextBoxEdit::~CTextBoxEdit()
{
    // A box being destroyed has already detached itself, so m_pBox is null then; otherwise this
    // lets BeginEdit open another editor.
    if (m_pBox && m_pBox->m_pEdit == this) {
        m_pBox->m_pEdit = nullptr;
        m_pBox->m_bEditing = FALSE;
    }
}

// On FALSE the object still exists and the caller has to delete it, as BeginEdit does.
BOOL CTextBoxEdit::Start(const RECT& rc, UINT nFirstChar)
{
    m_rcEdit = rc;
    m_bExitOnArrows = nFirstChar != 1;
    if (!Create("", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, rc, m_pBox, kEditId))
        return FALSE;
    if (CFont* font = m_pBox->GetFont())
        SetFont(font);
    m_strInitText = m_pBox->GetText();
    SetWindowText(m_strInitText);
    SetFocus();
    const int length = static_cast<int>(m_strInitText.size());
    if (nFirstChar == 1 || nFirstChar == 13) {
        SetSel(length, length);
    } else if (nFirstChar == 8) {
        // The posted Backspace then removes the last character: "125" becomes "12".
        SetSel(length, length);
        PostMessage(kTypeCharMessage, nFirstChar, 0);
    } else if (nFirstChar == 9 || (nFirstChar >= 32 && nFirstChar <= 40)) {
        SetSel(0, -1);
    } else {
        // With everything selected, the posted character replaces the whole old text.
        SetSel(0, -1);
        PostMessage(kTypeCharMessage, nFirstChar, 0);
    }
    return TRUE;
}

void CTextBoxEdit::TypeChar(UINT ch)
{
    if (IsWindow())
        SendMessage(kTypeCharMessage, ch, 0);
}

const CMessageMap* CTextBoxEdit::GetMessageMap() const
{
    static const CMessageMap map = CMessageMap(CEdit::GetMessageMap()).On(kTypeCharMessage, &CTextBoxEdit::OnTypeChar);
    return &map;
}

// A character typed as the edit would take it: Backspace deletes before the caret (or the
// selection), anything else replaces the selection.
LRESULT CTextBoxEdit::OnTypeChar(WPARAM wParam, LPARAM)
{
    const UINT ch = static_cast<UINT>(wParam);
    int start = 0, end = 0;
    GetSel(start, end);
    if (ch == 8) {
        // Without a selection, the character before the caret is selected first: caret 3 becomes 2
        // to 3. At 0 nothing is deleted.
        if (start == end && start > 0)
            SetSel(start - 1, end);
        ReplaceSel("");
    } else if (ch >= 32 && ch < 256) {
        ReplaceSel(std::string(1, static_cast<char>(ch)));
    }
    GrowToText();
    return 0;
}

void CTextBoxEdit::GrowToText()
{
    if (!IsWindow() || !m_pBox)
        return;
    CClientDC dc(this);
    CFont* old = GetFont() ? dc.SelectObject(GetFont()) : nullptr;
    const SIZE size = dc.GetTextExtent(GetWindowText() + "  ");
    if (old)
        dc.SelectObject(old);
    // Text that fits leaves the width alone, so deleting characters does not narrow the editor.
    if (size.cx <= m_rcEdit.Width())
        return;
    RECT parent;
    m_pBox->GetClientRect(&parent);
    int right = m_rcEdit.left + size.cx;
    // The editor stops at the box's right edge; longer text scrolls inside it.
    if (right > parent.right)
        right = parent.right;
    if (right == m_rcEdit.right)
        return;
    m_rcEdit.right = right;
    MoveWindow(m_rcEdit);
}

BOOL CTextBoxEdit::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_SYSCHAR)
        return TRUE;
    if (msg->message != WM_KEYDOWN)
        return CEdit::PreTranslateMessage(msg);
    switch (static_cast<int>(msg->wParam)) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        if (m_bExitOnArrows || GetKeyState(VK_CONTROL) < 0) {
            EndEdit();
            return TRUE;
        }
        // Not consumed, so the edit itself handles the key and moves its caret.
        return FALSE;
    case VK_TAB:
    case VK_RETURN:
        EndEdit();
        return TRUE;
    case VK_ESCAPE:
        SetWindowText(m_strInitText);
        EndEdit();
        return TRUE;
    default:
        return CEdit::PreTranslateMessage(msg);
    }
}

// The editor may be deleted on return, so callers must not touch members afterwards.
void CTextBoxEdit::EndEdit()
{
    if (m_pBox)
        m_pBox->SetFocus();  // losing the focus closes the editor
    else
        OnKillFocus(nullptr);
}

void CTextBoxEdit::OnKillFocus(CWnd* newWnd)
{
    CEdit::OnKillFocus(newWnd);
    if (g_ending)
        return;
    g_ending = true;
    // The text stays with the editor: the box's owner reads what it needs before the edit ends.
    (void)GetWindowText();
    if (IsWindow())
        DestroyWindow();
    // DestroyWindow may have deleted this object, so only the file-level flag is touched here.
    g_ending = false;
}

void CTextBoxEdit::PostNcDestroy()
{
    // Requires an editor allocated with new.
    delete this;
}
