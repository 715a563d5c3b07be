#include "windows/common/CColorPairsDlg.h"

#include "platform/ui/CColorDialog.h"
#include "platform/ui/CFont.h"
#include "windows/common/model/ColorPairText.h"

CColorPairsDlg::CColorPairsDlg(UINT templateId, std::vector<COLOR_PAIR_BUTTONS> items, const std::string& colours,
                               CWnd* owner)
    : CDialog(templateId, owner), m_items(std::move(items)), m_colours(colours), m_owner(owner),
      m_buttons(2 * m_items.size())
{
}

CColorPairsDlg::~CColorPairsDlg() = default;

BOOL CColorPairsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int i = 0; i < ItemCount(); ++i) {
        TextButton(i).SubclassDlgItem(m_items[static_cast<size_t>(i)].textButton, this);
        BackButton(i).SubclassDlgItem(m_items[static_cast<size_t>(i)].backButton, this);
    }
    if (m_owner) {
        RECT owner{}, self{};
        m_owner->GetWindowRect(&owner);
        GetWindowRect(&self);
        const int width = self.right - self.left;
        const int left = owner.left + (owner.right - owner.left) / 2 - width / 2;
        SetWindowPos(nullptr, left, owner.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    if (m_colours.empty())
        return TRUE;
    const auto pairs = ReadColorPairs(m_colours, ItemCount());
    for (int i = 0; i < ItemCount(); ++i) {
        const auto& pair = pairs[static_cast<size_t>(i)];
        if (!pair)
            continue;
        TextButton(i).SetColors(pair->back, pair->text);
        BackButton(i).SetColors(pair->back, pair->text);
    }
    if (CFont* font = ItemCount() > 0 ? TextButton(0).GetFont() : nullptr) {
        LOGFONT lf{};
        if (font->GetLogFont(&lf))
            for (auto& button : m_buttons)
                button.SetButtonFont(static_cast<int>(lf.lfHeight) + 2, lf.FaceName(), TRUE);
    }
    return TRUE;
}

BOOL CColorPairsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED)
        for (int i = 0; i < ItemCount(); ++i) {
            const COLOR_PAIR_BUTTONS& item = m_items[static_cast<size_t>(i)];
            if (id == item.textButton || id == item.backButton) {
                OnColorButton(i, id == item.textButton);
                return TRUE;
            }
        }
    return CDialog::OnCommand(wParam, lParam);
}

void CColorPairsDlg::OnColorButton(int item, bool textColor)
{
    if (item < 0 || item >= ItemCount())
        return;
    Corvantis::CColorButton& left = TextButton(item);
    const COLORREF initial = textColor ? left.m_crText : left.m_crFace;
    CColorDialog dialog(initial, CC_RGBINIT | CC_FULLOPEN, this);
    if (dialog.DoModal() != IDOK)
        return;
    const COLORREF picked = dialog.GetColor();
    for (Corvantis::CColorButton* b : {&TextButton(item), &BackButton(item)})
        b->SetColors(textColor ? b->m_crFace : picked, textColor ? picked : b->m_crText);
}

std::string CColorPairsDlg::FormatColors() const
{
    std::string text;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const Corvantis::CColorButton& left = m_buttons[2 * i];
        text += (i ? "," : "") + FormatColorPair(COLOR_PAIR{left.m_crText, left.m_crFace});
    }
    return text;
}

void CColorPairsDlg::OnOK()
{
    Apply(FormatColors());
    DestroyWindow();
}

void CColorPairsDlg::OnCancel() { DestroyWindow(); }
