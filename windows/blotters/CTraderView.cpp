/*
 * Shows one trader's account figures in six boxes with a sheet of pages below, for the session's
 * own trader or a linked one. OnMessage filters by user id, hands order, cancel, reject, execution
 * and position records to m_pSheet, and turns account records into box texts itself. Profit
 * figures go through m_figures: UpdatePnL gives it the account, commission, baselines and shown
 * texts, then displays what it returns. Session data is fetched before m_lock is taken for the box
 * updates. The window's state lives in general settings fields that OnInitDialog reads and
 * OnDestroy writes back.
 */
#include "windows/blotters/CTraderView.h"

#include <cstdlib>
#include <cstring>

#include "platform/core/CSingleLock.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/SysColors.h"
#include "protocol/MessagePtr.h"
#include "session/ISessionOrders.h"
#include "session/ISessionRecords.h"
#include "session/ISessionSettings.h"
#include "session/ISessionWindows.h"
#include "settings/Commission.h"
#include "settings/ProfileSettings.h"
#include "windows/blotters/AccountBoxes.h"
#include "windows/blotters/CTraderViewSheet.h"
#include "windows/blotters/model/ProfitText.h"

namespace {

const char* const kLabels[CTraderView::kBoxes] = {"Total", "In Open", "Open", "Open P&L", "Closed P&L", "Power"};
// The boxes in the order the layout keeps their proportions.
constexpr UINT kLayoutOrder[12] = {1230, 1020, 1232, 1022, 1234, 1024, 1231, 1021, 1233, 1023, 1235, 1025};

void CopyText(char (&field)[32], const std::string& text)
{
    // The field is zeroed and at most 31 characters are copied, so it is always terminated: a
    // 40-character name keeps its first 31.
    std::memset(field, 0, sizeof field);
    std::strncpy(field, text.c_str(), sizeof field - 1);
}

}  // namespace

// windowType carries the linked trader's id here: 0 means the session's own trader, and 57 would
// link the view to trader 57.
CTraderView::CTraderView(const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings)
    : CBaseDlg(facets, settings, kStyleList),
      m_bLinked(settings.windowType != 0),
      m_nLinkedTrader(settings.windowType)
{
    for (auto& box : m_values)
        box = std::make_unique<CTextBox>(1, 0);
    for (auto& box : m_labels)
        box = std::make_unique<CTextBox>(0, 0);
    m_pSheet = std::make_unique<CTraderViewSheet>(this, nullptr, m_bLinked);
}

CTraderView::~CTraderView()
{
    // The sheet's window is destroyed while this object, which the sheet was given at
    // construction, is still whole; only then is the sheet object freed.
    if (m_pSheet && m_pSheet->GetSafeHwnd())
        m_pSheet->DestroyWindow();
    m_pSheet.reset();
}

float CTraderView::SettingCommission() const
{
    // Without settings the rate is 0, which also greys the commission item in the context menu.
    if (!SessionSettings() || !SessionSettings()->GetSettings())
        return 0;
    return CommissionPerShare(SessionSettings()->GetSettings()->layout.trading.commission);
}

BOOL CTraderView::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    for (size_t i = 0; i < static_cast<size_t>(kBoxes); ++i)
        InitAccountBox(*m_values[i], kValueIds[i], *m_labels[i], kLabelIds[i], kLabels[i], this);
    m_pSheet->Create(this, WS_POPUP, 0);
    m_pSheet->ShowWindow(SW_SHOW);
    // Both fields are stored inverted: 0 means the bar is shown and commission is included, so
    // zeroed settings turn both on. OnDestroy writes them back the same way round.
    m_bShowPnLBar = m_pSettings->showSmallTicket == 0;
    m_figures.m_bCommission = m_pSettings->showAmex == 0;
    if (HasStoredPlace(m_pSettings->windowRect)) {
        const RECT& r = m_pSettings->windowRect;
        MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    // Set before OnAccount, because that path calls UpdatePnL with settingsChanged 0, which passes
    // no rate of its own.
    m_figures.m_fCommission = SettingCommission();
    // The session's account record serves only the unlinked view; a linked view asks for its
    // trader's data through RequestTraderData below.
    if (!m_bLinked && SessionRecords()) {
        CMsgAccount account;
        if (SessionRecords()->GetAccountRecord(account))
            OnAccount(&account);
    }
    RequestTraderData();
    m_pSheet->Reposition();
    return TRUE;
}

bool CTraderView::AcceptsMessage(int32_t type)
{
    return type == M_ORDER || type == M_CANCEL || type == M_REJECT || type == M_EXECUTION || type == M_POSITION ||
           type == M_ACCOUNT;
}

void CTraderView::OnMessage(const CMessage* message)
{
    if (!message || !m_pSheet)
        return;
    const auto* user = static_cast<const CUserMessage*>(message);
    const int32_t wanted = m_bLinked ? m_nLinkedTrader : (SessionOrders() ? SessionOrders()->GetTraderId() : 0);
    // The order of the tests matters: userId is read only once types below M_ORDER are ruled out.
    // A linked view takes only its linked trader's records, an unlinked one only those of the
    // session's trader.
    if (message->type < M_ORDER || user->userId != wanted)
        return;
    switch (message->type) {
    case M_ORDER: m_pSheet->OnOrderMessage(*static_cast<const CMsgOrder*>(message)); break;
    case M_CANCEL: m_pSheet->OnCancelMessage(*static_cast<const CMsgCancel*>(message)); break;
    case M_REJECT: m_pSheet->OnRejectMessage(*static_cast<const CMsgReject*>(message)); break;
    case M_EXECUTION: m_pSheet->OnExecutionMessage(*static_cast<const CMsgExecution*>(message)); break;
    case M_POSITION: m_pSheet->OnPositionMessage(*static_cast<const CMsgPosition*>(message)); break;
    case M_ACCOUNT: OnAccount(static_cast<const CMsgAccount*>(message)); break;
    default: break;
    }
}

COMMAND_TYPE CTraderView::OwnKeyCommand(std::uint16_t keyCode, std::uint16_t mask) const
{
    if (const COMMAND_TYPE own = CBaseDlg::OwnKeyCommand(keyCode, mask); own != CMD_UNASSIGNED)
        return own;
    const PROFILE_SETTINGS* settings = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    if (!settings)
        return CMD_UNASSIGNED;
    // Only commands from CMD_COVER_25_PCT to CMD_ADD_CUSTOM, both included, are claimed from the
    // positions key context. Anything else bound there is reported as unassigned. The base class's
    // own answer comes first.
    const COMMAND_TYPE command = settings->layout.keyMap.GetCommand(keyCode, mask, KEY_CONTEXT_POSITIONS);
    return command >= CMD_COVER_25_PCT && command <= CMD_ADD_CUSTOM ? command : CMD_UNASSIGNED;
}

int CTraderView::OnKey(UINT key, UINT keyData, UINT modifiers)
{
    return m_pSheet ? m_pSheet->OnKey(static_cast<BYTE>(key), keyData, static_cast<WORD>(modifiers)) : 0;
}

void CTraderView::OnAccount(const CMsgAccount* account)
{
    if (!account)
        return;
    const TRADER_ACCOUNT_TEXTS texts = TraderAccountTexts(*account);
    {
        CSingleLock hold(m_lock);
        m_values[kPower]->SetText(texts.power);
        m_values[kInOpen]->SetText(texts.inOpen);
        m_values[kTotal]->SetText(texts.total);
        m_values[kOpen]->SetText(texts.open);
    }
    // Called after the lock is released, because UpdatePnL reads the session before it takes
    // m_lock itself.
    UpdatePnL(0, account);
}

// The caller holds m_lock. The colour is set before the text, so a repaint brought on by the new
// text already finds the matching colour.
void CTraderView::ShowPnLValue(Box box, double value)
{
    CTextBox* target = m_values[static_cast<size_t>(box)].get();
    target->m_crBack = ProfitColor(value);
    target->SetText(MoneyText(value));
}

// account may be null, as when only the commission switch was flipped; the texts now in the boxes
// are passed along in either case.
void CTraderView::UpdatePnL(int settingsChanged, const CMsgAccount* account)
{
    // Session data first, without the window's lock.
    double openBase = 0, closedBase = 0;
    if (SessionRecords())
        SessionRecords()->GetPnLBaselines(openBase, closedBase);
    // The rate is looked up again only when the settings changed; otherwise a 0 goes along with a
    // false flag.
    const float commission = settingsChanged ? SettingCommission() : 0;
    CSingleLock hold(m_lock);
    TRADER_PNL_BOXES boxes{m_values[kTotal]->GetText(), m_values[kOpenPnL]->GetText(),
                           m_values[kClosedPnL]->GetText()};
    const auto values = m_figures.Update(settingsChanged != 0, account, commission, openBase, closedBase, boxes);
    // An empty result leaves both profit boxes as they are.
    if (!values)
        return;
    ShowPnLValue(kOpenPnL, values->first);
    ShowPnLValue(kClosedPnL, values->second);
}

void CTraderView::ResetPnL()
{
    if (!SessionRecords())
        return;
    // The record serves only as a test that an account exists; without one nothing is reset. The
    // flags then choose which box goes back to "$ 0" and the neutral background.
    CMsgAccount account;
    if (!SessionRecords()->GetAccountRecord(account))
        return;
    bool open = false, closed = false;
    SessionRecords()->GetPnLResetFlags(open, closed);
    CSingleLock hold(m_lock);
    if (open) {
        m_values[kOpenPnL]->m_crBack = kAccountBoxBack;
        m_values[kOpenPnL]->SetText("$ 0");
    }
    if (closed) {
        m_values[kClosedPnL]->m_crBack = kAccountBoxBack;
        m_values[kClosedPnL]->SetText("$ 0");
    }
}

void CTraderView::ClearPages()
{
    // A linked view keeps its pages; only the session's own view is cleared.
    if (!m_bLinked && m_pSheet && m_pSheet->GetSafeHwnd())
        m_pSheet->ClearPages();
}

void CTraderView::RelayoutPages()
{
    if (m_pSheet && m_pSheet->GetSafeHwnd())
        m_pSheet->RelayoutPages();
}

int CTraderView::ShowSheet(int show)
{
    // The result tells whether the argument was valid, not whether a sheet was there: 2 gives 0,
    // while 1 gives 1 even without a sheet window.
    if (show != 0 && show != 1)
        return 0;
    if (m_pSheet && m_pSheet->GetSafeHwnd())
        m_pSheet->ShowWindow(show ? SW_SHOWNORMAL : SW_HIDE);
    return 1;
}

void CTraderView::RequestTraderData()
{
    if (m_nLinkedTrader == 0)
        return;
    // Kept only so that OnDestroy can write it back. The symbol field read next holds the linked
    // trader's name, not a stock symbol.
    m_strKeptAccount = FieldText(m_pSettings->account);
    const std::string name(FieldText(m_pSettings->symbol));
    if (!name.empty())
        SetLinkedTrader(name);
    if (!SessionOrders())
        return;
    auto request = std::make_unique<CMsgLinkTrader>();
    // userId is the trader who asks, traderId the one whose data is wanted.
    request->userId = SessionOrders()->GetTraderId();
    request->traderId = m_nLinkedTrader;
    request->kind = 1;
    request->start = 1;
    SessionOrders()->SendMsg(MakeMessagePtr(request.release()), 0);
}

void CTraderView::SetLinkedTrader(const std::string& name)
{
    m_strLinkedName = name;
    SetCaption("Trader Position linked as " + name);
    if (GetSafeHwnd())
        SetCaptionText("Trader Position linked as " + name);
    if (m_pSheet)
        m_pSheet->SetPageTitle(0, "Positions for " + name);
}

int CTraderView::GetSheetTop() const
{
    // Measured in client coordinates; it stays 0 when the box does not exist.
    int inOpenBottom = 0;
    if (CWnd* box = GetDlgItem(static_cast<int>(kValueIds[kInOpen]))) {
        RECT r;
        box->GetWindowRect(&r);
        ScreenToClient(&r);
        inOpenBottom = r.bottom;
    }
    return TraderSheetTop(m_bShowPnLBar, m_bShowCaption != FALSE, inOpenBottom, GetSystemMetrics(SM_CYCAPTION));
}

// Besides returning the menu text, this stores in the session which figures a reset will clear:
// one box if the point lies on it, otherwise both. It runs before the menu opens, so the flags
// change even if the menu is dismissed.
std::string CTraderView::SetResetFlagsAt(POINT screen)
{
    auto inside = [this, screen](Box box) {
        CWnd* target = GetDlgItem(static_cast<int>(kValueIds[box]));
        if (!target)
            return false;
        RECT r;
        target->GetWindowRect(&r);
        // The right and bottom edges are outside: a box from 100 to 180 contains x = 179 but not
        // 180.
        return screen.x >= r.left && screen.x < r.right && screen.y >= r.top && screen.y < r.bottom;
    };
    bool open = true, closed = true;
    // In a menu text "&&" shows one ampersand, while the single "&" marks the access key.
    std::string text = "&Reset P&&Ls";
    if (inside(kOpenPnL)) {
        closed = false;
        text = "&Reset Open P&&L";
    } else if (inside(kClosedPnL)) {
        open = false;
        text = "&Reset Closed P&&L";
    }
    if (SessionRecords())
        SessionRecords()->SetPnLResetFlags(open, closed);
    return text;
}

void CTraderView::OnContextMenu(CWnd*, POINT point)
{
    CMenu menu;
    if (!menu.LoadMenu(289))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    const std::string reset = SetResetFlagsAt(point);
    popup->ModifyMenu(kResetPnL, MF_BYCOMMAND | MF_STRING, kResetPnL, reset);
    popup->CheckMenuItem(kShowPnLBar, MF_BYCOMMAND | (m_bShowPnLBar ? MF_CHECKED : MF_UNCHECKED));
    popup->CheckMenuItem(kShowWithCommission,
                         MF_BYCOMMAND | (m_figures.m_bCommission ? MF_CHECKED : MF_UNCHECKED));
    // With a rate of 0 the switch would make no difference, so it is greyed.
    if (m_figures.m_fCommission == 0)
        popup->EnableMenuItem(kShowWithCommission, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

BOOL CTraderView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case kShowPnLBar: OnShowPnLBar(); return TRUE;
    case kResetPnL: OnResetPnL(); return TRUE;
    case kShowWithCommission: OnShowPnLWithCommission(); return TRUE;
    default: return CBaseDlg::OnCommand(wParam, lParam);
    }
}

void CTraderView::OnShowPnLBar()
{
    m_bShowPnLBar = !m_bShowPnLBar;
    if (m_pSheet)
        m_pSheet->Reposition();
}

void CTraderView::OnShowPnLWithCommission()
{
    {
        CSingleLock hold(m_lock);
        m_figures.m_bCommission = !m_figures.m_bCommission;
    }
    // Outside the block above, since UpdatePnL takes the lock itself and reads the session first.
    UpdatePnL(0, nullptr);
}

void CTraderView::OnResetPnL()
{
    // No box is touched here. The flags left by SetResetFlagsAt wait in the session until ResetPnL
    // reads them.
    if (SessionWindows())
        SessionWindows()->UpdateTraderViews();
}

void CTraderView::OnSize(UINT type, int cx, int cy)
{
    CBaseDlg::OnSize(type, cx, cy);
    if (type == SIZE_MINIMIZED)
        return;
    // The first size that is not minimized becomes the reference for all later scaling.
    if (m_nRefWidth < 0) {
        m_nRefWidth = cx;
        m_nRefHeight = cy;
    }
    for (std::size_t i = 0; i < 12; ++i) {
        CWnd* box = GetDlgItem(static_cast<int>(kLayoutOrder[i]));
        if (!box || !box->GetSafeHwnd() || m_nRefWidth <= 0)
            continue;
        RECT r;
        box->GetWindowRect(&r);
        ScreenToClient(&r);
        // Edges are kept as fractions of the reference width, and 0 marks a pair not taken yet. A
        // box from 50 to 100 at width 400 gives 0.125 and 0.25, so at width 800 it spans 100 to
        // 200. Scaling from fixed fractions keeps rounding from building up over many resizes. Top
        // and height do not change.
        if (m_leftRatio[i] == 0) {
            m_leftRatio[i] = static_cast<float>(r.left) / static_cast<float>(m_nRefWidth);
            m_rightRatio[i] = static_cast<float>(r.right) / static_cast<float>(m_nRefWidth);
        }
        const int left = static_cast<int>(static_cast<float>(cx) * m_leftRatio[i]);
        const int right = static_cast<int>(static_cast<float>(cx) * m_rightRatio[i]);
        box->MoveWindow(left, r.top, right - left, r.bottom - r.top);
    }
    if (m_pSheet && m_pSheet->GetSafeHwnd())
        m_pSheet->OnSize(type, cx, m_bShowPnLBar ? cy - 92 : cy);
    Invalidate();
}

void CTraderView::OnMove(int x, int y)
{
    CBaseDlg::OnMove(x, y);
    if (m_pSheet && m_pSheet->GetSafeHwnd())
        m_pSheet->OnMove(x, y);
}

void CTraderView::OnDestroy()
{
    // The place must be read while the window still exists, so the settings are filled before the
    // sheet and the base class are torn down.
    RECT rect;
    GetWindowRect(&rect);
    m_pSettings->windowRect = rect;
    m_pSettings->showSmallTicket = m_bShowPnLBar ? 0 : 1;
    m_pSettings->showAmex = m_figures.m_bCommission ? 0 : 1;
    CopyText(m_pSettings->account, m_strKeptAccount);
    CopyText(m_pSettings->symbol, m_strLinkedName);
    if (m_pSheet && m_pSheet->GetSafeHwnd())
        m_pSheet->DestroyWindow();
    CBaseDlg::OnDestroy();
}
