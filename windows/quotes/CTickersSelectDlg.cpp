#include "windows/quotes/CTickersSelectDlg.h"

#include "platform/ui/CListBox.h"
#include "session/CBaseDlg.h"
#include "windows/quotes/CTickerPersonalDlg.h"

namespace {

constexpr int kEdit = 1680;
constexpr int kList = 1681;
constexpr UINT kAdd = 1132;
constexpr UINT kRemove = 1072;
constexpr UINT kApply = 33036;

}  // namespace

CTickersSelectDlg::CTickersSelectDlg(CTickerPersonalDlg* owner) : CDialog(1027, nullptr), m_pOwner(owner) {}

const CMessageMap* CTickersSelectDlg::GetMessageMap() const
{
    static const CMessageMap map = CMessageMap(CDialog::GetMessageMap())
                                       .OnCommand(kAdd, &CTickersSelectDlg::OnAdd)
                                       .OnCommand(kRemove, &CTickersSelectDlg::OnRemove)
                                       .OnCommand(kApply, &CTickersSelectDlg::OnApply)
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
    const int left = owner.left + (owner.right - owner.left) / 2 - (mine.right - mine.left) / 2;
    SetWindowPos(nullptr, left, owner.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    if (auto* list = dynamic_cast<CListBox*>(GetDlgItem(kList)))
        for (const std::string& symbol : m_pOwner->GetStoredTickers())
            list->AddString(symbol);
    return TRUE;
}

void CTickersSelectDlg::OnAdd()
{
    auto* list = dynamic_cast<CListBox*>(GetDlgItem(kList));
    const std::string text = GetDlgItemText(kEdit);
    if (!list)
        return;
    if (!text.empty()) {
        if (list->FindStringExact(-1, text) >= 0)
            return;   // already listed: the edit keeps the text
        list->AddString(text);
    }
    SetDlgItemText(kEdit, "");
}

void CTickersSelectDlg::OnRemove()
{
    auto* list = dynamic_cast<CListBox*>(GetDlgItem(kList));
    if (!list)
        return;
    const int selected = list->GetCurSel();
    if (selected >= 0)
        list->DeleteString(selected);
}

void CTickersSelectDlg::OnApply()
{
    std::vector<std::string> symbols;
    if (auto* list = dynamic_cast<CListBox*>(GetDlgItem(kList)))
        for (int i = 0; i < list->GetCount(); ++i)
            symbols.push_back(list->GetText(i));
    if (m_pOwner) {
        m_pOwner->SetTickers(symbols);
        RECT client{};
        m_pOwner->GetClientRect(&client);
        m_pOwner->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    }
    DestroyWindow();
}

void CTickersSelectDlg::OnCancel()
{
    DestroyWindow();
}

void CTickersSelectDlg::PostNcDestroy()
{
    if (m_pOwner)
        m_pOwner->ForgetPicker();
    delete this;
}
