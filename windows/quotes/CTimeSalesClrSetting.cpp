/*
 * Edits nine pairs of text and background colours, with two buttons for each pair. A text of
 * comma-separated decimal values is loaded into the buttons, picks change the buttons alone, and
 * OK builds the text again and hands it to the owner. The dialog's order differs from the order of
 * the text, so loading and building both go through kItemTable.
 */
#include "windows/quotes/CTimeSalesClrSetting.h"

#include <cstdlib>

#include "platform/ui/CColorDialog.h"
#include "windows/quotes/CTimeSalesDlg.h"

namespace {
// Items top to bottom: text-colour button, background button, pair of the colour text (0-based).
struct Item {
    UINT text, back;
    int pair;
};
// The row number is the button index and pair is the place in the colour text: item 1 has pair 5,
// so it uses the values at index 10 and 11.
constexpr Item kItemTable[CTimeSalesClrSetting::kItems] = {
    {1662, 1663, 0}, {1642, 1653, 5}, {1643, 1654, 6}, {1644, 1655, 1}, {1645, 1656, 2},
    {1646, 1657, 7}, {1647, 1658, 8}, {1648, 1659, 3}, {1649, 1660, 4},
};
constexpr UINT kDefault = 1664;
}  // namespace

CTimeSalesClrSetting::CTimeSalesClrSetting(const std::string& colours, CTimeSalesDlg* owner)
    : CDialog(321, owner), m_colours(colours), m_owner(owner)
{
}

const CMessageMap* CTimeSalesClrSetting::GetMessageMap() const
{
    // The range also covers ids that are in no table row, such as 1650, which OnColorButton
    // ignores. kDefault, 1664, lies just past it.
    static const CMessageMap map = CMessageMap(CDialog::GetMessageMap())
                                       .OnCommand(kDefault, &CTimeSalesClrSetting::OnDefault)
                                       .OnCommandRange(1642, 1663, &CTimeSalesClrSetting::OnColorButton);
    return &map;
}

int CTimeSalesClrSetting::ItemOf(UINT id, bool& background)
{
    for (int i = 0; i < kItems; ++i) {
        if (kItemTable[i].text == id || kItemTable[i].back == id) {
            background = kItemTable[i].back == id;
            return i;
        }
    }
    return -1;
}

BOOL CTimeSalesClrSetting::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int i = 0; i < kItems; ++i) {
        TextButton(i).SubclassDlgItem(kItemTable[i].text, this);
        BackButton(i).SubclassDlgItem(kItemTable[i].back, this);
    }
    if (m_colours.empty())
        return TRUE;
    if (m_owner) {
        RECT owner{}, self{};
        m_owner->CWnd::GetWindowRect(&owner);
        CWnd::GetWindowRect(&self);
        const int width = self.right - self.left;
        const int left = owner.left + (owner.right - owner.left) / 2 - width / 2;
        SetWindowPos(nullptr, left, owner.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    ApplyColorString(m_colours);
    return TRUE;
}

// With "255,0,65280,16777215," item 0 takes 255 and 0, item 3 (pair 1) takes 65280 and 16777215,
// and the other items keep their colours.
void CTimeSalesClrSetting::ApplyColorString(const std::string& colours)
{
    // The values of the text, in pairs; an empty value leaves its item.
    std::vector<std::string> values;
    size_t from = 0;
    while (from < colours.size()) {
        size_t comma = colours.find(',', from);
        if (comma == std::string::npos)
            comma = colours.size();
        values.push_back(colours.substr(from, comma - from));
        // A comma at the very end adds no value, as the loop stops there; two commas in a row add
        // an empty one.
        from = comma + 1;
    }
    for (int i = 0; i < kItems; ++i) {
        const size_t at = static_cast<size_t>(kItemTable[i].pair) * 2;
        if (at + 1 >= values.size() || values[at].empty() || values[at + 1].empty())
            continue;
        // Read as signed because BuildColorString writes signed: 0xFFFFFFFF is written as -1 and
        // comes back with the same bits.
        const auto text = static_cast<COLORREF>(static_cast<int32_t>(std::strtol(values[at].c_str(), nullptr, 10)));
        const auto face = static_cast<COLORREF>(static_cast<int32_t>(std::strtol(values[at + 1].c_str(), nullptr, 10)));
        for (Corvantis::CColorButton* b : {&TextButton(i), &BackButton(i)}) {
            b->m_crText = text;
            b->m_crFace = face;
            b->Invalidate();
        }
    }
    // Bold Arial sized from the list's default font height (-11) plus 2.
    for (auto& b : m_buttons)
        b.SetButtonFont(-9, "Arial", TRUE);
}

// Goes through the pairs in text order and searches the table for the item of each. The result is
// 18 values, each followed by a comma, the last one too.
std::string CTimeSalesClrSetting::BuildColorString() const
{
    std::string text;
    for (int pair = 0; pair < kItems; ++pair)
        for (int i = 0; i < kItems; ++i)
            if (kItemTable[i].pair == pair) {
                const auto& b = m_buttons[static_cast<size_t>(i)];
                text += std::to_string(static_cast<long>(static_cast<int32_t>(b.m_crText))) + ",";
                text += std::to_string(static_cast<long>(static_cast<int32_t>(b.m_crFace))) + ",";
            }
    return text;
}

void CTimeSalesClrSetting::OnColorButton(UINT id)
{
    bool background = false;
    const int item = ItemOf(id, background);
    if (item < 0)
        return;
    Corvantis::CColorButton& clicked = background ? BackButton(item) : TextButton(item);
    const COLORREF initial = background ? clicked.m_crFace : clicked.m_crText;
    CColorDialog dialog(initial, CC_RGBINIT | CC_FULLOPEN, this);
    // A cancelled colour dialog yields the initial colour, which leaves the clicked button as it
    // was.
    const COLORREF picked = dialog.DoModal() == IDOK ? dialog.GetColor() : initial;
    for (Corvantis::CColorButton* b : {&TextButton(item), &BackButton(item)}) {
        (background ? b->m_crFace : b->m_crText) = picked;
        b->Invalidate();
    }
}

void CTimeSalesClrSetting::OnDefault()
{
    if (!m_owner)
        return;
    // The owner resets its table first and the buttons are loaded from the text it then gives, so
    // both show the same colours. Cancel does not bring the earlier ones back.
    m_owner->ResetColors();
    ApplyColorString(m_owner->GetColorString());
}

void CTimeSalesClrSetting::OnOK()
{
    if (m_owner)
        m_owner->ApplyColorsAndRedraw(BuildColorString());
    DestroyWindow();
}

void CTimeSalesClrSetting::OnCancel() { DestroyWindow(); }

void CTimeSalesClrSetting::PostNcDestroy()
{
    // The owner is told while the object still exists; the delete must stay the last statement, as
    // no member may be used after it.
    if (m_owner)
        m_owner->ColorDialogClosed();
    delete this;
}
