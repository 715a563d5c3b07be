/*
 * Passes a market filter window's colour string to the shared colour-pair dialog and hands the
 * edited string back.
 */
#include "windows/scanners/CMarketFilterColors.h"

#include "windows/scanners/CMarketFilterDlg.h"

namespace {
// Default, Selection, Below 10 Sec, 10 - 30 Sec, 30 - 60 Sec, 60 - 90 Sec, Above 90 Sec.
const std::vector<COLOR_PAIR_BUTTONS> kItems = {{1548, 1549}, {1550, 1551}, {1906, 1907}, {1908, 1909},
                                                {1910, 1911}, {1912, 1913}, {1914, 1915}};
}  // namespace

CMarketFilterColors::CMarketFilterColors(const std::string& colours, CMarketFilterDlg* owner)
    : CColorPairsDlg(IDD, kItems, colours, owner), m_pOwner(owner)
{
}

void CMarketFilterColors::Apply(const std::string& colours)
{
    if (m_pOwner)
        m_pOwner->ApplyColorSettings(colours);
}

void CMarketFilterColors::PostNcDestroy()
{
    // DestroyChildDialogs clears the owner's pointer beforehand; the comparison then fails and the
    // owner is left alone.
    if (m_pOwner && m_pOwner->GetColorsDialog() == this)
        m_pOwner->ForgetColorsDialog();
    delete this;
}
