/*
 * Shows three texts in a modeless dialog that frees itself: OK and Cancel destroy the window, and
 * PostNcDestroy then tells the owner and deletes the object.
 */
#include "windows/indexarb/CDollarsPerBskDlg.h"

#include "windows/indexarb/CIndexArbDlg.h"

CDollarsPerBskDlg::CDollarsPerBskDlg(CIndexArbDlg* owner) : CDialog(kTemplateId, nullptr), m_pOwner(owner) {}

CDollarsPerBskDlg::~CDollarsPerBskDlg() = default;

void CDollarsPerBskDlg::OnOK() { DestroyWindow(); }

void CDollarsPerBskDlg::OnCancel() { DestroyWindow(); }

void CDollarsPerBskDlg::SetTexts(const std::string& basket, const std::string& wave, const std::string& dollars)
{
    SetDlgItemText(static_cast<int>(kBasketName), basket);
    SetDlgItemText(static_cast<int>(kWaveId), wave);
    SetDlgItemText(static_cast<int>(kDollars), dollars);
}

std::string CDollarsPerBskDlg::GetText(UINT id) const { return GetDlgItemText(static_cast<int>(id)); }

void CDollarsPerBskDlg::PostNcDestroy()
{
    // The owner drops its pointer before the delete, so it is never left with a freed dialog.
    // Nothing may touch the object afterwards.
    if (m_pOwner)
        m_pOwner->DollarsPerBasketClosed(this);
    delete this;
}
