/*
 * Edits a copy of the owner's symbols: the list is filled when the dialog opens, and only OK
 * writes it back, through SetTickers. ForgetOwner clears the owner's pointer to this dialog.
 */
#include "windows/quotes/CTickersSelectDlg.h"

#include "session/CBaseDlg.h"
#include "windows/quotes/CTickerPersonalDlg.h"

namespace {

constexpr int kEdit = 1680;
constexpr int kList = 1681;

}  // namespace

CTickersSelectDlg::CTickersSelectDlg(CTickerPersonalDlg* owner)
    : CSymbolListPickerDlg(1027, kEdit, kList), m_pOwner(owner)
{
}

const CMessageMap* CTickersSelectDlg::GetMessageMap() const
{
    static const CMessageMap map = CMessageMap(CSymbolListPickerDlg::GetMessageMap())
                                       .OnControl(LBN_DBLCLK, kList, &CTickersSelectDlg::OnRemove);
    return &map;
}

BOOL CTickersSelectDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_pOwner)
        return TRUE;
    RECT owner{}, mine{};
    m_pOwner->GetWindowRect(&owner);
    CWnd::GetWindowRect(&mine);
    // Centres the dialog across the owner with their tops level: an owner from 100 to 500 and a
    // dialog 200 wide give 100 + 200 - 100 = 200.
    const int left = owner.left + (owner.right - owner.left) / 2 - (mine.right - mine.left) / 2;
    SetWindowPos(nullptr, left, owner.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    FillSymbolList(m_pOwner->GetStoredTickers());
    return TRUE;
}

void CTickersSelectDlg::OnApply()
{
    const std::vector<std::string> symbols = ListedSymbols();
    if (m_pOwner) {
        m_pOwner->SetTickers(symbols);
        RECT client{};
        m_pOwner->GetClientRect(&client);
        // Makes the owner lay itself out again at its unchanged client size.
        m_pOwner->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    }
    DestroyWindow();
}

void CTickersSelectDlg::ForgetOwner()
{
    if (m_pOwner)
        m_pOwner->ForgetPicker();
}
