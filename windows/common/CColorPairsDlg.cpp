/*
 * Shows a list of colour pairs on button pairs, lets the user change them and hands the result on
 * as text. The buttons themselves hold the current colours: OnInitDialog puts the pairs read from
 * the text on them, the pick methods change them and FormatColors reads them back on OK. m_saved
 * holds the colours to return to while the defaults are shown, and m_nRestore tells which of the
 * two is on view.
 */
#include "windows/common/CColorPairsDlg.h"

#include "platform/ui/CColorDialog.h"
#include "platform/ui/CFont.h"
#include "platform/ui/SysColors.h"

// m_buttons and m_saved take their size from m_items, not from the moved parameter, so m_items
// must stay declared before them in the class.
CColorPairsDlg::CColorPairsDlg(UINT templateId, std::vector<COLOR_PAIR_BUTTONS> items, const std::string& colours,
                               CWnd* owner, COLOR_PAIRS_EXTRAS extras)
    : CDialog(templateId, owner), m_items(std::move(items)), m_colours(colours), m_owner(owner),
      m_buttons(2 * m_items.size()), m_extras(extras), m_saved(m_items.size())
{
}

CColorPairsDlg::~CColorPairsDlg() = default;

COLOR_PAIR CColorPairsDlg::DefaultPair(int) const { return COLOR_PAIR{0, GetSysColor(COLOR_BTNFACE)}; }

void CColorPairsDlg::ShowPair(int item, const COLOR_PAIR& pair)
{
    // SetColors takes the face first and the text second, the reverse of the order in COLOR_PAIR.
    TextButton(item).SetColors(pair.back, pair.text);
    BackButton(item).SetColors(pair.back, pair.text);
}

BOOL CColorPairsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int i = 0; i < ItemCount(); ++i) {
        TextButton(i).SubclassDlgItem(m_items[static_cast<size_t>(i)].textButton, this);
        BackButton(i).SubclassDlgItem(m_items[static_cast<size_t>(i)].backButton, this);
    }
    if (m_extras.allText)
        m_allText.SubclassDlgItem(m_extras.allText, this);
    if (m_extras.allBack)
        m_allBack.SubclassDlgItem(m_extras.allBack, this);
    if (m_owner) {
        RECT owner{}, self{};
        m_owner->GetWindowRect(&owner);
        GetWindowRect(&self);
        const int width = self.right - self.left;
        // Lines up the two centres: an owner from 100 to 900 and a dialog 300 wide give 100 + 400
        // - 150 = 350.
        const int left = owner.left + (owner.right - owner.left) / 2 - width / 2;
        SetWindowPos(nullptr, left, owner.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    // Without a colour text the buttons keep the colours and font they have, and the steps below
    // are skipped.
    if (m_colours.empty())
        return TRUE;
    if (m_extras.restoreBox)
        m_restore.Init(m_extras.restoreBox, this);
    const auto pairs = ReadColorPairs(m_colours, ItemCount());
    for (int i = 0; i < ItemCount(); ++i) {
        const auto& pair = pairs[static_cast<size_t>(i)];
        // An item without a readable pair keeps its button's own colours.
        if (pair)
            ShowPair(i, *pair);
    }
    // The "All" buttons: black on the face the "All Text" button has now.
    const COLORREF face = m_allText.m_crFace;
    m_allText.SetColors(face, 0);
    m_allBack.SetColors(face, 0);
    SaveColors();
    if (CFont* font = ItemCount() > 0 ? TextButton(0).GetFont() : nullptr) {
        LOGFONT lf{};
        if (font->GetLogFont(&lf)) {
            // A negative LOGFONT height is a character height, so adding 2 makes the letters
            // smaller, for example -13 becomes -11.
            for (auto& button : m_buttons)
                button.SetButtonFont(static_cast<int>(lf.lfHeight) + 2, lf.FaceName(), TRUE);
            // The "All" buttons are optional, so the font goes only to those that were attached to
            // a window.
            for (Corvantis::CColorButton* button : {&m_allText, &m_allBack})
                if (button->IsWindow())
                    button->SetButtonFont(static_cast<int>(lf.lfHeight) + 2, lf.FaceName(), TRUE);
        }
    }
    return TRUE;
}

BOOL CColorPairsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
        for (int i = 0; i < ItemCount(); ++i) {
            const COLOR_PAIR_BUTTONS& item = m_items[static_cast<size_t>(i)];
            if (id == item.textButton || id == item.backButton) {
                OnColorButton(i, id == item.textButton);
                return TRUE;
            }
        }
        // An absent extra has id 0, so without the test for 0 a command with id 0 would match it.
        if (id != 0 && (id == m_extras.allText || id == m_extras.allBack)) {
            OnAllColor(id == m_extras.allText);
            return TRUE;
        }
        if (id != 0 && id == m_extras.restoreBox) {
            OnRestoreDefaults();
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

COLORREF CColorPairsDlg::PickColor(COLORREF color)
{
    CColorDialog dialog(color, CC_RGBINIT | CC_FULLOPEN, this);
    // Cancel gives back the colour passed in, which the callers take to mean that nothing changed.
    return dialog.DoModal() == IDOK ? dialog.GetColor() : color;
}

void CColorPairsDlg::ClearRestore()
{
    if (!m_extras.restoreBox)
        return;
    m_restore.SetCheckAsync(0);
    m_nRestore = 0;
}

void CColorPairsDlg::OnColorButton(int item, bool textColor)
{
    if (item < 0 || item >= ItemCount())
        return;
    Corvantis::CColorButton& left = TextButton(item);
    const COLORREF old = textColor ? left.m_crText : left.m_crFace;
    const COLORREF picked = PickColor(old);
    // Each button keeps the half of its pair that was not picked, and both buttons of the item are
    // set so that they go on showing the same pair.
    for (Corvantis::CColorButton* b : {&TextButton(item), &BackButton(item)})
        b->SetColors(textColor ? b->m_crFace : picked, textColor ? picked : b->m_crText);
    if (picked != old)
        ClearRestore();
}

void CColorPairsDlg::OnAllColor(bool textColor)
{
    Corvantis::CColorButton& shown = textColor ? m_allText : m_allBack;
    const COLORREF old = textColor ? shown.m_crText : shown.m_crFace;
    // The chooser starts from the "All" button's own colour. Picking that same colour changes no
    // item, even where the items differ from it.
    const COLORREF picked = PickColor(old);
    if (picked == old)
        return;
    for (int i = 0; i < ItemCount(); ++i)
        for (Corvantis::CColorButton* b : {&TextButton(i), &BackButton(i)})
            b->SetColors(textColor ? b->m_crFace : picked, textColor ? picked : b->m_crText);
    // The "All" buttons keep their own look.
    ClearRestore();
}

void CColorPairsDlg::SaveColors()
{
    for (int i = 0; i < ItemCount(); ++i)
        m_saved[static_cast<size_t>(i)] = COLOR_PAIR{TextButton(i).m_crText, TextButton(i).m_crFace};
}

void CColorPairsDlg::OnRestoreDefaults()
{
    m_nRestore = m_nRestore ? 0 : 1;
    if (m_nRestore) {
        // Must run before the defaults are shown, or the defaults would be saved as the colours to
        // return to.
        SaveColors();
        for (int i = 0; i < ItemCount(); ++i)
            ShowPair(i, DefaultPair(i));
    } else {
        for (int i = 0; i < ItemCount(); ++i)
            ShowPair(i, m_saved[static_cast<size_t>(i)]);
    }
    // Item -1 asks for the pair of the "All" buttons, which they take whether the box was checked
    // or cleared.
    const COLOR_PAIR all = DefaultPair(-1);
    m_allText.SetColors(all.back, all.text);
    m_allBack.SetColors(all.back, all.text);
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
    // The text is taken and handed over while the dialog still exists. A modeless dialog closes
    // with DestroyWindow; EndDialog belongs to modal ones.
    Apply(FormatColors());
    DestroyWindow();
}

void CColorPairsDlg::OnCancel() { DestroyWindow(); }
