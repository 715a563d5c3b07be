/*
 * Ties the shared colour-pair dialog to the owner of a colour scheme: button ids are worked out
 * from the item number, an accepted scheme text goes to the owner, and default pairs are asked
 * from it. The owner is held by plain pointer, so it must destroy the dialog before it goes
 * itself.
 */
#include "windows/sorters/CStockSorterColors.h"

#include "windows/common/IColorSchemeOwner.h"

namespace {

// Item i: text button 1548 + 2i, background button 1549 + 2i.
std::vector<COLOR_PAIR_BUTTONS> Items()
{
    std::vector<COLOR_PAIR_BUTTONS> items;
    for (UINT i = 0; i < static_cast<UINT>(CStockSorterColors::kItems); ++i)
        items.push_back(COLOR_PAIR_BUTTONS{1548 + 2 * i, 1549 + 2 * i});
    return items;
}

}  // namespace

CStockSorterColors::CStockSorterColors(const std::string& colours, CWnd* window, IColorSchemeOwner* sorter)
    : CColorPairsDlg(IDD, Items(), colours, window, COLOR_PAIRS_EXTRAS{1570, 1571, 1471}), m_pSorter(sorter)
{
}

void CStockSorterColors::Apply(const std::string& colours)
{
    if (m_pSorter)
        m_pSorter->ApplyColorSettings(colours);
}

COLOR_PAIR CStockSorterColors::DefaultPair(int item) const
{
    // Item 11 and beyond: the "All" buttons' look.
    const int asked = item < 0 ? kItems : item;
    if (!m_pSorter)
        return CColorPairsDlg::DefaultPair(item);
    return COLOR_PAIR{m_pSorter->GetColor(asked, true, true), m_pSorter->GetColor(asked, false, true)};
}

void CStockSorterColors::PostNcDestroy()
{
    // The owner drops its pointer before this object is deleted, so it cannot reach a freed
    // dialog.
    if (m_pSorter)
        m_pSorter->ForgetColorsDialog(this);
    delete this;
}
