// The Index Arbitrage window's side of its replace controls: the panel made at placeholder 1310, kept
// there as the bottom row moves, and refreshed on the half-second tick after the working list's
// selection changed.

#include "windows/indexarb/CIndexArbDlg.h"
#include "windows/indexarb/CReplaceControlsDlg.h"

void CIndexArbDlg::PlaceReplacePanel()
{
    if (!GetDlgItem(static_cast<int>(kReplacePlace)))
        return;
    if (!m_pReplacePanel) {
        m_pReplacePanel = std::make_unique<CReplaceControlsDlg>(this, Facets());
        if (!m_pReplacePanel->Create(CReplaceControlsDlg::kTemplate, this)) {
            m_pReplacePanel.reset();
            return;
        }
    }
    m_pReplacePanel->PlaceAt(kReplacePlace);
}

void CIndexArbDlg::RefreshReplacePanel()
{
    if (m_bReplaceControlsDirty.exchange(false) && m_pReplacePanel && m_pReplacePanel->IsWindow())
        m_pReplacePanel->UpdateSelectionTotals();
}

IIndexArbReplacePanel* CIndexArbDlg::GetReplacePanel()
{
    return m_pReplacePanel.get();
}
