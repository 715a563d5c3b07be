/*
 * Runs the editor of one trader's limits, from the session's record to the message that changes
 * it. LoadTrader turns the record into a form and fills the controls; ReadForm collects the
 * controls into such a form again, and BuildChanges compares that with the session's record to
 * make the message and the change lines. OnOK checks, asks and sends, in that order. The flag
 * m_bHaveRecord links loading and applying: until it is set, nothing can be sent and RecordArrived
 * may load again. The window ends in PostNcDestroy, which frees the object.
 */
#include "windows/risk/CRiskTraderInfo.h"

#include <cstdlib>
#include <iterator>

#include "platform/core/VirtualKeys.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/Messages.h"
#include "protocol/MessagePtr.h"
#include "session/ISessionConnection.h"
#include "session/ISessionOrders.h"
#include "windows/risk/CRiskMonitorDlg.h"

// The parent may be null: the methods that reach the monitor or the session through it test it
// first.
CRiskTraderInfo::CRiskTraderInfo(CRiskMonitorDlg* parent) : CDialog(kTemplateId, nullptr), m_pParent(parent) {}

CRiskTraderInfo::~CRiskTraderInfo() = default;

const CMessageMap* CRiskTraderInfo::GetMessageMap() const
{
    // Built on the first call and shared by all instances, with the base class's map behind it for
    // messages not listed here.
    static const CMessageMap map = CMessageMap(CDialog::GetMessageMap())
                                       .OnCommand(kAddId, &CRiskTraderInfo::OnAddSymbol)
                                       .OnCommand(kRemoveId, &CRiskTraderInfo::OnRemoveSymbol)
                                       .OnControl(LBN_DBLCLK, kSymbolListId, &CRiskTraderInfo::OnDblClkSymbolList)
                                       .OnControl(EN_UPDATE, kFieldIds[RL_BALANCE], &CRiskTraderInfo::OnUpdateBalance)
                                       .OnControl(EN_UPDATE, kFieldIds[RL_SOFT_MULT], &CRiskTraderInfo::OnUpdateSoftMultiplier)
                                       .OnControl(EN_UPDATE, kFieldIds[RL_HARD_MULT], &CRiskTraderInfo::OnUpdateHardMultiplier);
    return &map;
}

namespace {

// Positions in kFieldIds, not control ids. The count has to match m_decimalEdits, because
// OnInitDialog pairs the two by index.
constexpr int kDecimalFields[4] = {RL_BALANCE, RL_MAX_GROSS_LOSS, RL_MAX_PRICE, RL_MIN_PRICE};

}  // namespace

BOOL CRiskTraderInfo::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Characters reach an edit without passing the dialog's message pre-translation here: the edit
    // asks the dialog's filter itself.
    for (size_t i = 0; i < std::size(m_decimalEdits); ++i) {
        CCharFilterEdit& edit = m_decimalEdits[i];
        edit.SubclassDlgItem(kFieldIds[kDecimalFields[i]], this);
        // The two answers are opposite: FilterDecimalChar returns true for a character to drop,
        // the edit's filter returns true for one to keep. Capturing `this` is possible because the
        // edits are members of this dialog. Only the window, message and character are filled in,
        // as FilterDecimalChar reads nothing else.
        edit.SetFilter([this](CCharFilterEdit& target, UINT ch) {
            MSG msg{};
            msg.hwnd = target.GetSafeHwnd();
            msg.message = WM_CHAR;
            msg.wParam = ch;
            return !FilterDecimalChar(msg);
        });
    }
    // Centred over the monitor, level with its top edge.
    if (m_pParent && m_pParent->IsWindow()) {
        RECT monitor{}, own{};
        static_cast<CWnd*>(m_pParent)->GetWindowRect(&monitor);
        GetWindowRect(&own);
        const int width = own.right - own.left;
        // For a monitor from 100 to 900 and a dialog 300 wide, this gives 100 + 400 - 150 = 350.
        const int left = monitor.left + (monitor.right - monitor.left) / 2 - width / 2;
        SetWindowPos(nullptr, left, monitor.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    return TRUE;
}

// The slot is cleared only if it still holds this dialog, so that another one stored there
// meanwhile is kept. The object must come from new, and nothing may touch its members after the
// delete.
void CRiskTraderInfo::PostNcDestroy()
{
    if (m_pParent && m_pParent->TraderInfoSlot() == this)
        m_pParent->TraderInfoSlot() = nullptr;
    delete this;
}

// ---- loading ----

void CRiskTraderInfo::LoadTrader(const std::string& traderIdText)
{
    // All three controls are fetched before anything changes, so a missing one leaves the dialog
    // as it was.
    auto* allowTrade = dynamic_cast<CComboBox*>(GetDlgItem(kAllowTradeId));
    auto* filter = dynamic_cast<CComboBox*>(GetDlgItem(kFilterComboId));
    auto* list = dynamic_cast<CListBox*>(GetDlgItem(kSymbolListId));
    if (!allowTrade || !filter || !list)
        return;
    // This method runs again when the record arrives late; without the reset the items would be
    // listed twice.
    allowTrade->ResetContent();
    filter->ResetContent();
    list->ResetContent();

    // Text that does not start with a number gives 0, which the check of m_bHaveRecord below
    // treats as no trader.
    m_nTraderId = static_cast<int32_t>(std::strtol(traderIdText.c_str(), nullptr, 10));
    std::string login, branch, account;
    CMsgRisk record;
    if (ISessionConnection* connection = m_pParent ? m_pParent->SessionConnection() : nullptr) {
        connection->GetTraderInfo(m_nTraderId, login, branch, account);
        connection->GetRiskTraderRecord(record, m_nTraderId);
    }
    // The session answers a trader it holds no record of with a fresh one, which names nobody.
    m_bHaveRecord = m_nTraderId != 0 && record.userId == m_nTraderId;
    const TRADER_LIMITS_FORM form = TraderLimitsForm(record);

    std::string name(FieldText(record.userText2));
    if (name.empty() && m_pParent)
        if (const RISK_RECORD* listed = m_pParent->Book().FindTrader(static_cast<uint32_t>(m_nTraderId)))
            name = listed->name;
    SetDlgItemText(kNameId, name);
    SetDlgItemText(kLoginId, login);
    SetDlgItemText(kTraderIdId, traderIdText);
    SetDlgItemText(kBranchId, branch);
    SetDlgItemText(kAccountId, account);
    for (int f = 0; f < RL_FIELD_COUNT; ++f)
        SetDlgItemText(static_cast<int>(kFieldIds[f]), form.fields[static_cast<size_t>(f)]);
    // The totals are computed from the text in the edits, so they have to come after the loop that
    // fills the fields.
    UpdateTotal(kFieldIds[RL_SOFT_MULT], kTotalSoftId);
    UpdateTotal(kFieldIds[RL_HARD_MULT], kTotalHardId);
    CheckDlgButton(kExtendedHoursId, form.extendedHours ? 1 : 0);
    for (size_t i = 0; i < form.exchanges.size(); ++i)
        CheckDlgButton(static_cast<int>(kExchangeIds[i]), form.exchanges[i] ? 1 : 0);

    for (const char* item : kAllowTradeItems)
        allowTrade->AddString(item);
    allowTrade->SetCurSel(form.allowTradeItem);

    filter->AddString(kDoNotTrade);
    filter->AddString(kOnlyTrade);
    // The entry is searched by its text from the start of the list, so the choice does not depend
    // on the order in which the combo box keeps its items.
    filter->SetCurSel(filter->FindStringExact(-1, form.doNotTrade ? kDoNotTrade : kOnlyTrade));
    for (const std::string& symbol : form.symbols)
        list->AddString(symbol);
    if (!form.symbols.empty())
        list->SetCurSel(0);
}

// Only the first record is taken over. Once one is shown, a later one does not reload the
// controls, which would wipe out what the supervisor has typed since.
void CRiskTraderInfo::RecordArrived(int32_t traderId)
{
    if (traderId == m_nTraderId && !m_bHaveRecord && IsWindow())
        LoadTrader(GetDlgItemText(kTraderIdId));
}

std::vector<std::string> CRiskTraderInfo::ListedSymbols() const
{
    std::vector<std::string> symbols;
    if (const auto* list = dynamic_cast<const CListBox*>(GetDlgItem(kSymbolListId)))
        for (int i = 0; i < list->GetCount(); ++i)
            symbols.push_back(list->GetText(i));
    return symbols;
}

// Each limit is read twice, as the typed text and as a number.
TRADER_LIMITS_FORM CRiskTraderInfo::ReadForm() const
{
    TRADER_LIMITS_FORM form;
    for (int f = 0; f < RL_FIELD_COUNT; ++f) {
        form.fields[static_cast<size_t>(f)] = GetDlgItemText(static_cast<int>(kFieldIds[f]));
        form.numbers[static_cast<size_t>(f)] = CEdit::ReadNumberIn(*this, static_cast<int>(kFieldIds[f]));
    }
    const auto* allowTrade = dynamic_cast<const CComboBox*>(GetDlgItem(kAllowTradeId));
    const int item = allowTrade ? allowTrade->GetCurSel() : -1;
    form.allowTradeItem = -1;
    // The selection is matched by text against the three item names. With nothing selected, or
    // with another text, allowTradeItem stays at -1.
    if (item >= 0) {
        const std::string text = allowTrade->GetLBText(item);
        for (int i = 0; i < 3; ++i)
            if (text == kAllowTradeItems[i])
                form.allowTradeItem = i;
    }
    form.extendedHours = IsDlgButtonChecked(kExtendedHoursId) != 0;
    for (size_t i = 0; i < form.exchanges.size(); ++i)
        form.exchanges[i] = IsDlgButtonChecked(static_cast<int>(kExchangeIds[i])) != 0;
    const auto* filter = dynamic_cast<const CComboBox*>(GetDlgItem(kFilterComboId));
    const int option = filter ? filter->GetCurSel() : -1;
    // Without a selection the form reads as "only trade", because doNotTrade needs an entry that
    // matches.
    form.doNotTrade = option >= 0 && filter->GetLBText(option) == kDoNotTrade;
    form.symbols = ListedSymbols();
    return form;
}

// ---- editing ----

void CRiskTraderInfo::UpdateTotal(UINT multiplierId, UINT totalId)
{
    // Both inputs are read from the edits at each call, so the total follows unsaved typing.
    SetDlgItemText(static_cast<int>(totalId),
                   TraderLimitsTotal(CEdit::ReadNumberIn(*this, static_cast<int>(multiplierId)),
                                     CEdit::ReadNumberIn(*this, static_cast<int>(kFieldIds[RL_BALANCE]))));
}

// The balance enters both totals, whereas each multiplier affects just its own.
void CRiskTraderInfo::OnUpdateBalance()
{
    UpdateTotal(kFieldIds[RL_SOFT_MULT], kTotalSoftId);
    UpdateTotal(kFieldIds[RL_HARD_MULT], kTotalHardId);
}

void CRiskTraderInfo::OnUpdateSoftMultiplier() { UpdateTotal(kFieldIds[RL_SOFT_MULT], kTotalSoftId); }

void CRiskTraderInfo::OnUpdateHardMultiplier() { UpdateTotal(kFieldIds[RL_HARD_MULT], kTotalHardId); }

// AddFilterSymbol works on a copy of the listed symbols and decides whether the text is accepted.
// If it refuses, the list and the typed text stay as they are.
void CRiskTraderInfo::OnAddSymbol()
{
    auto* list = dynamic_cast<CListBox*>(GetDlgItem(kSymbolListId));
    if (!list)
        return;
    std::vector<std::string> symbols = ListedSymbols();
    const std::string text = GetDlgItemText(kSymbolEditId);
    const size_t before = symbols.size();
    if (!AddFilterSymbol(symbols, text))
        return;
    // An accepted text need not make the list longer, so the sizes are compared; only a symbol
    // really appended goes into the list box.
    if (symbols.size() > before)
        list->AddString(symbols.back());
    SetDlgItemText(kSymbolEditId, "");
}

void CRiskTraderInfo::OnRemoveSymbol()
{
    auto* list = dynamic_cast<CListBox*>(GetDlgItem(kSymbolListId));
    const int selected = list ? list->GetCurSel() : -1;
    // With no selection, or no list, the index is -1 and nothing is removed.
    if (selected >= 0)
        list->DeleteString(selected);
}

void CRiskTraderInfo::OnDblClkSymbolList() { OnRemoveSymbol(); }

BOOL CRiskTraderInfo::PreTranslateMessage(MSG* msg)
{
    // Returning TRUE marks the character as handled, so it does not reach the edit.
    if (msg && msg->message == WM_CHAR && FilterDecimalChar(*msg))
        return TRUE;
    return CDialog::PreTranslateMessage(msg);
}

// Returns true when the character must be dropped. The target window is compared with the four
// decimal edits; characters for other controls pass.
bool CRiskTraderInfo::FilterDecimalChar(const MSG& msg)
{
    if (msg.message != WM_CHAR)
        return false;
    for (int field : kDecimalFields) {
        const int id = static_cast<int>(kFieldIds[field]);
        const CWnd* edit = GetDlgItem(id);
        // The text handed over is the edit's content before this character is added.
        if (edit && edit->GetSafeHwnd() == msg.hwnd)
            return SwallowsDecimalChar(GetDlgItemText(id), static_cast<unsigned>(msg.wParam));
    }
    return false;
}

// ---- apply ----

bool CRiskTraderInfo::BuildChanges()
{
    // The record is fetched again instead of kept from loading, so the changes are measured
    // against what the session holds now. Each call replaces the pending message and resets
    // m_bSent. Without an orders interface, 0 is passed as the sender's trader id.
    ISessionConnection* connection = m_pParent ? m_pParent->SessionConnection() : nullptr;
    ISessionOrders* orders = m_pParent ? m_pParent->SessionOrders() : nullptr;
    CMsgRisk old;
    if (connection)
        connection->GetRiskTraderRecord(old, m_nTraderId);
    m_pMsg = std::make_unique<CMsgRisk>();
    m_bSent = false;
    return BuildTraderLimitsChanges(old, ReadForm(), m_nTraderId, orders ? orders->GetTraderId() : 0, *m_pMsg,
                                    m_strChanges);
}

void CRiskTraderInfo::OnOK()
{
    if (!m_bHaveRecord) {
        // The values shown were made up (a fresh record's), not the trader's: sending them would
        // disable him and zero his balance. The dialog stays and fills in when his record comes.
        MessageBox("The limits of trader " + GetDlgItemText(kTraderIdId) +
                       " have not come from the server yet. Nothing was sent.",
                   "Trader Information", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // A figure its field cannot take as typed goes nowhere: refused on screen, the dialog stays.
    std::string refusal;
    // RL_FIELD_COUNT as the answer means that no field was refused; a lower value is the index of
    // the field to correct.
    const int refused = RefusedTraderLimit(ReadForm(), refusal);
    if (refused < RL_FIELD_COUNT) {
        const int id = static_cast<int>(kFieldIds[refused]);
        MessageBox(refusal, "Trader Information", MB_OK | MB_ICONSTOP);
        // The text stays, selected, with its mark: emptied, the next Apply would send 0 for it.
        if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(id))) {
            GotoDlgCtrl(edit);
            edit->SetSel(0, -1);
        }
        return;
    }
    m_strChanges.clear();
    if (BuildChanges()) {
        const std::string text =
            m_strChanges + "\nThis operation will Update Trader Information.\nAre you sure you want to Update?";
        // Answering No skips the sending but still closes the dialog below, as does an Apply
        // without changes.
        if (MessageBox(text, "Update Trader Information", MB_YESNO | MB_ICONEXCLAMATION) == IDYES) {
            if (ISessionOrders* orders = m_pParent ? m_pParent->SessionOrders() : nullptr) {
                m_bSent = true;
                // The message passes to MakeMessagePtr here, so m_pMsg is empty from now on and
                // another send would need a new BuildChanges.
                orders->SendMsg(MakeMessagePtr(m_pMsg.release()));
            }
        }
    }
    // Must remain the last statement: destroying the window leads to PostNcDestroy, which deletes
    // this object.
    DestroyWindow();
}

// Destroys the window directly because the dialog is modeless; the object goes with it through
// PostNcDestroy.
void CRiskTraderInfo::OnCancel() { DestroyWindow(); }
