/*
 * Runs a one-line order ticket, from keystroke filtering through sending to the confirmation text
 * that removes itself. Each typed character goes through OnEditChar, which asks the character rule
 * whether to let it in, replace the field's text or beep. Send gathers the fields, lets
 * BuildSingleOrder judge them, and either puts the focus on the offending field or hands the order
 * to the session. The status flag and tick count link Send, the key filter and the timer. The
 * window place and the account text are read when the dialog opens and written back in OnDestroy.
 */
#include "windows/orderentry/CSingleOrderEntryDlg.h"

#include <memory>
#include <vector>

#include "platform/ui/CComboBox.h"
#include "platform/ui/CDC.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/ModalService.h"
#include "session/ISessionOrders.h"
#include "session/ISessionSettings.h"
#include "settings/ProfileSettings.h"
#include "windows/orderentry/model/OrderEntryIds.h"
#include "windows/orderentry/model/SingleOrderRules.h"

using namespace SingleOrderIds;

CSingleOrderEntryDlg::CSingleOrderEntryDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings)
    : CBaseDlg(session, settings, CBaseDlg::kStyleDialog)
{
}

CSingleOrderEntryDlg::~CSingleOrderEntryDlg() = default;

BOOL CSingleOrderEntryDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    m_side.SubclassDlgItem(kSide, this);
    m_shares.SubclassDlgItem(kShares, this);
    m_ticker.SubclassDlgItem(kTicker, this);
    m_price.SubclassDlgItem(kPrice, this);
    // The cast gives the braced list a single pointer type; without it the list mixes two types
    // and the loop does not compile.
    for (CCharFilterEdit* e : {&m_side, &m_shares, &m_ticker, static_cast<CCharFilterEdit*>(&m_price)})
        e->SetFilter([this](CCharFilterEdit& edit, UINT ch) { return OnEditChar(edit, ch); });
    m_statusFont.CreatePointFont(120, "Arial Bold");
    if (CWnd* status = GetDlgItem(static_cast<int>(kStatus)))
        status->SetFont(&m_statusFont);
    // SWP_NOSIZE makes the two zeros for width and height ignored, so the stored rectangle
    // restores the position but not the size.
    if (m_pSettings && HasStoredPlace(m_pSettings->windowRect))
        SetWindowPos(nullptr, m_pSettings->windowRect.left, m_pSettings->windowRect.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
    ReloadAccounts();
    // The timer runs for the window's whole life; OnTimer ignores its ticks while no confirmation
    // is showing.
    SetTimer(kStatusTimer, 500);
    return TRUE;
}

void CSingleOrderEntryDlg::ReloadAccounts()
{
    auto* accounts = static_cast<CComboBox*>(GetDlgItem(static_cast<int>(kAccount)));
    if (!accounts || !SessionOrders() || !SessionSettings())
        return;
    // An empty list marks the first fill, when the remembered account is preselected. Both this
    // test and the chosen text must be read before ResetContent wipes them.
    const bool opening = accounts->GetCount() == 0;
    const std::string chosen = accounts->GetWindowText();
    std::vector<std::string> list;
    SessionOrders()->GetAccountList(list);
    accounts->ResetContent();
    for (const std::string& a : list)
        accounts->AddString(a);
    if (opening) {
        if (PROFILE_SETTINGS* s = SessionSettings()->GetSettings(); s && !s->layout.trading.lastAccount.empty())
            accounts->SelectString(-1, s->layout.trading.lastAccount);
        return;
    }
    // A new list (a link, an unlink, a login) keeps the trader's choice while it still offers it, else
    // shows the account the session now trades with.
    std::string account = chosen;
    if (account.empty() || accounts->FindStringExact(-1, account) == CB_ERR)
        SessionOrders()->GetDefaultAccount(account);
    const int index = account.empty() ? CB_ERR : accounts->FindStringExact(-1, account);
    accounts->SetCurSel(index);
    if (index == CB_ERR)
        accounts->SetWindowText("");
}

// Returns true to let the typed character into the edit and false to keep it out. Either way the
// key first removes a confirmation still showing from the previous order.
bool CSingleOrderEntryDlg::OnEditChar(CCharFilterEdit& edit, UINT ch)
{
    ClearStatus();
    const SINGLE_ORDER_CHAR rule = SingleOrderCharRule(static_cast<UINT>(edit.GetDlgCtrlID()), edit.GetWindowText(), ch);
    switch (rule.action) {
    case SINGLE_ORDER_CHAR::Pass:
        if (rule.emptyFirst)
            edit.SetWindowText("");
        return true;
    case SINGLE_ORDER_CHAR::Write:
        edit.SetWindowText(rule.text);
        // Must happen before this filter returns: the price edit's OnChar looks at the note right
        // after the base handling, and clears the refusal mark left by the swallowed letter.
        if (&edit == &m_price)
            m_price.NoteWordWritten();
        // Puts the caret behind the written text, so that further typing continues after it.
        edit.SetSel(static_cast<int>(rule.text.size()), static_cast<int>(rule.text.size()));
        if (rule.focusShares)
            m_shares.SetFocus();
        return false;
    case SINGLE_ORDER_CHAR::Beep:
        break;
    }
    ::Beep(800, 200);
    return false;
}

// Does not call the base handler, so the ticket stays open for the next order.
void CSingleOrderEntryDlg::OnOK()
{
    Send();
}

void CSingleOrderEntryDlg::OnCancel()
{
    Clear();
}

// Validation failures return before anything is sent, leaving the other fields as typed so the
// trader can correct one and press Send again.
void CSingleOrderEntryDlg::Send()
{
    std::string account;
    if (SessionOrders())
        SessionOrders()->GetDefaultAccount(account);
    // The price edit shows a type word its filter wrote, or a number its field answers; a key dropped
    // after a word refuses the word too.
    SINGLE_ORDER_PRICE price;
    price.word = m_price.Word();
    if (price.word.empty() || m_price.IsTypingRefused()) {
        price.word.clear();
        price.number = m_price.ReadNumber();
    }
    SINGLE_ORDER_RESULT r =
        BuildSingleOrder(account, m_side.GetWindowText(), m_shares.ReadNumber(), m_ticker.GetWindowText(), price);
    if (!r.ok) {
        if (r.focusId == 0 && r.message == "Select Account")
            MessageBox(r.message, std::string(), MB_OK);
        else
            AfxMessageBox(r.message, MB_OK);
        // A focusId of 0 means that no field is to blame, so the focus is left alone.
        if (CWnd* control = r.focusId ? GetDlgItem(static_cast<int>(r.focusId)) : nullptr) {
            if (r.emptyField)
                Empty(*control);
            control->SetFocus();
        }
        return;
    }
    if (SessionOrders())
        SessionOrders()->SendOrder(std::make_unique<CMsgOrder>(r.order), true, 0, false, false);
    if (IsDlgButtonChecked(static_cast<int>(kClearOnSend)) == BST_CHECKED) {
        for (CCharFilterEdit* e : {&m_side, &m_shares, &m_ticker, static_cast<CCharFilterEdit*>(&m_price)})
            Empty(*e);
        m_side.SetFocus();
    }
    SetDlgItemText(static_cast<int>(kStatus), kSentText);
    m_statusShown = true;
    // Restarts the count, so a second order sent while the text still shows gets its full display
    // time.
    m_ticks = 0;
}

void CSingleOrderEntryDlg::Empty(CWnd& control)
{
    // The program empties the field: what the trader types next is a new entry, even into a box that
    // was empty already (every key of "inf" dropped).
    control.SetWindowText("");
    if (auto* edit = dynamic_cast<CEdit*>(&control))
        edit->ClearTypingRefused();
}

void CSingleOrderEntryDlg::Clear()
{
    for (CCharFilterEdit* e : {&m_side, &m_shares, &m_ticker, static_cast<CCharFilterEdit*>(&m_price)})
        Empty(*e);
    m_side.SetFocus();
    ClearStatus();
}

void CSingleOrderEntryDlg::ClearStatus()
{
    SetDlgItemText(static_cast<int>(kStatus), "");
    m_statusShown = false;
}

std::string CSingleOrderEntryDlg::GetStatusText() const
{
    return GetDlgItemText(static_cast<int>(kStatus));
}

void CSingleOrderEntryDlg::OnTimer(UINT_PTR id)
{
    if (id != kStatusTimer) {
        CBaseDlg::OnTimer(id);
        return;
    }
    if (!m_statusShown)
        return;
    // The eighth tick clears the text (8 > 7). At 500 ms a tick that is about 3.5 to 4 seconds,
    // because the timer is already running when Send resets the count.
    if (++m_ticks > 7)
        ClearStatus();
}

CBrush* CSingleOrderEntryDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor)
{
    // The base runs first because its brush is what gets returned; the green text colour is then
    // set on top for the status line.
    CBrush* brush = CBaseDlg::OnCtlColor(dc, wnd, ctlColor);
    if (wnd && static_cast<UINT>(wnd->GetDlgCtrlID()) == kStatus)
        dc->SetTextColor(RGB(0, 127, 0));
    return brush;
}

// The rectangle and the account text are read before the base handler runs, while the window and
// its controls still exist.
void CSingleOrderEntryDlg::OnDestroy()
{
    KillTimer(kStatusTimer);
    if (m_pSettings)
        CWnd::GetWindowRect(&m_pSettings->windowRect);
    if (SessionSettings() && SessionSettings()->GetSettings())
        if (CWnd* accounts = GetDlgItem(static_cast<int>(kAccount)))
            SessionSettings()->GetSettings()->layout.trading.lastAccount = accounts->GetWindowText();
    CBaseDlg::OnDestroy();
}
