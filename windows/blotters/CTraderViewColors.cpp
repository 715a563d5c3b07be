/*
 * Lets the user edit a page's colour pairs and gives them back as one text. The buttons themselves
 * hold the working state: OnInitDialog fills them from the text, OnCommand changes them through
 * the picker, and FormatColors reads them back. The page receives nothing until OK, so Cancel
 * simply closes the window. On closing, the page is told before the dialog deletes itself.
 */
#include "windows/blotters/CTraderViewColors.h"

#include "platform/ui/CColorDialog.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/SysColors.h"
#include "windows/blotters/CTraderViewBase.h"
#include "windows/blotters/model/TraderPageSettings.h"

CTraderViewColors::CTraderViewColors(const std::string& colors, CTraderViewBase* owner)
    : CDialog(kTemplateId, nullptr), m_strColors(colors), m_pOwner(owner)
{
    m_pickColor = [this](COLORREF initial) {
        CColorDialog dialog(initial, CC_FULLOPEN, this);
        dialog.DoModal();
        return dialog.GetColor();
    };
}

void CTraderViewColors::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    // Two buttons per item fill m_buttons in order: item i, button j is element i * 2 + j, so item
    // 7 ends at 15.
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 2; ++j)
            DDX_Control(dx, static_cast<int>(kButtonIds[i][j]), Button(i, j));
}

BOOL CTraderViewColors::OnInitDialog()
{
    CDialog::OnInitDialog();
    // System colours are the fallback for pairs that the list does not supply.
    for (auto& button : m_buttons) {
        button.m_crFace = GetSysColor(COLOR_BTNFACE);
        button.m_crText = GetSysColor(COLOR_BTNSHADOW);
    }
    if (m_strColors.empty())
        return TRUE;
    if (m_pOwner && m_pOwner->GetSafeHwnd()) {
        RECT page, mine;
        m_pOwner->GetWindowRect(&page);
        GetWindowRect(&mine);
        const int width = mine.right - mine.left;
        // Centred over the page and aligned with its top: a page from 100 to 900 and a dialog 300
        // wide give 100 + (800 - 300) / 2 = 350.
        const int left = page.left + ((page.right - page.left) - width) / 2;
        MoveWindow(left, page.top, width, mine.bottom - mine.top);
    }
    const TraderColorList colors = ParseColorList(m_strColors);
    const bool positions = m_pOwner && m_pOwner->GetPageType() == kTraderPagePositions;
    for (int i = 0; i < 8; ++i) {
        // Text and background alternate in the list, so item 2 uses entries 4 and 5. If either is
        // missing the whole pair is skipped.
        const auto& text = colors[static_cast<size_t>(i * 2)];
        const auto& back = colors[static_cast<size_t>(i * 2 + 1)];
        if (!text || !back)
            continue;
        for (int j = 0; j < 2; ++j) {
            Button(i, j).m_crFace = *back;
            Button(i, j).m_crText = *text;
            // The last item, Pos Short Order, can be edited only from the Positions page.
            Button(i, j).EnableWindow(i != 7 || positions);
        }
    }
    for (auto& button : m_buttons)
        button.SetButtonFont(10, "MS Sans Serif", TRUE);
    return TRUE;
}

void CTraderViewColors::SetItemColor(int item, bool textMode, COLORREF color)
{
    for (int j = 0; j < 2; ++j) {
        if (textMode)
            Button(item, j).m_crText = color;
        else
            Button(item, j).m_crFace = color;
        // Colours can be set before the button has a window; only the repaint needs one.
        if (Button(item, j).GetSafeHwnd())
            Button(item, j).Invalidate();
    }
}

BOOL CTraderViewColors::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 2; ++j) {
            if (kButtonIds[i][j] != id)
                continue;
            // The first button of a pair edits the text colour, the second the background. Both
            // show the same pair, so the current colour can be read from the first.
            const bool textMode = j == 0;
            const COLORREF current = textMode ? Button(i, 0).m_crText : Button(i, 0).m_crFace;
            SetItemColor(i, textMode, m_pickColor(current));
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

std::string CTraderViewColors::FormatColors() const
{
    std::array<COLORREF, kTraderColorCount> values{};
    for (int i = 0; i < 8; ++i) {
        // Both values come from the item's first button: for item 3, values 6 and 7 are the text
        // and face of m_buttons[6].
        values[static_cast<size_t>(i * 2)] = m_buttons[static_cast<size_t>(i * 2)].m_crText;
        values[static_cast<size_t>(i * 2 + 1)] = m_buttons[static_cast<size_t>(i * 2)].m_crFace;
    }
    return FormatColorList(values);
}

void CTraderViewColors::OnOK()
{
    if (m_pOwner)
        m_pOwner->ApplyColors(FormatColors());
    // A modeless dialog has to destroy its window; the stock OnOK would only end a modal loop and
    // hide it.
    DestroyWindow();
}

void CTraderViewColors::OnCancel()
{
    DestroyWindow();
}

void CTraderViewColors::PostNcDestroy()
{
    // The page must hear of this while the object still exists. The delete requires the dialog to
    // be created with new, and no member may be touched after it.
    if (m_pOwner)
        m_pOwner->ColorsDialogGone(this);
    delete this;
}
