/*
 * Runs a modeless box that turns a trigger price and a size into either a sent order or a price
 * alert. The constructor hides the owner's click sheet, Open creates the window, OnInitDialog
 * fills the fields, and OnOK reads them back into a form that SubmitStopLimit judges. Side, mode
 * and m_Alert are shared by the titles, the choice of enabled fields and the submission. Size and
 * move messages go through PlaceOverOwner, which keeps the box docked to the owner. Destroying the
 * window leads to PostNcDestroy, which may show the sheet again and then deletes the object, so it
 * must be created with new.
 */
#include "windows/orderentry/CStopLimitDlg.h"

#include <cstdlib>

#include "controls/DrawHelpers.h"
#include "hotkeys/CommandType.h"
#include "marketdata/OrderCodes.h"
#include "marketdata/QuickLot.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CScrollBar.h"
#include "platform/ui/DesktopServices.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/KeyTranslation.h"
#include "platform/ui/ModalService.h"
#include "platform/ui/SysColors.h"
#include "protocol/SymbolText.h"
#include "session/ISessionAlerts.h"
#include "session/ISessionLog.h"
#include "session/ISessionOrders.h"
#include "session/ISessionSettings.h"
#include "session/SessionFacets.h"
#include "settings/ProfileSettings.h"
#include "controls/CCharFilterEdit.h"
#include "windows/orderentry/CClickSheet.h"
#include "windows/orderentry/IClickSheetOwner.h"
#include "windows/orderentry/ProportionalPlacement.h"

namespace {

enum : UINT {
    // kSubmit is 1, the value of IDOK, so OnCommand passes it on to the base dialog, which leads
    // to OnOK; kClose is handled in OnCommand itself.
    kStop = 1059, kStopBar = 1534, kLimit = 1495, kLimitBar = 1447, kSize = 1496, kSizeBar = 1448, kSubmit = 1,
    kClose = 1536, kStopLabel = 1533, kLimitLabel = 1445, kTitle = 1535, kSizeLabel = 1683,
};
// These are the ids OnSize places again when the width changes: label, edit and bar for stop,
// limit and size, then title, submit and close. A control added to the template but not listed
// here keeps its old position.
constexpr UINT kLaidOut[12] = {1533, 1059, 1534, 1445, 1495, 1447, 1683, 1496, 1448, 1535, 1, 1536};

}  // namespace

CStopLimitDlg::CStopLimitDlg(IClickSheetOwner* owner, int side, int mode, float price)
    : CDialog(kTemplateId, nullptr), m_pOwner(owner), m_nSide(side), m_nMode(mode), m_fPrice(price),
      m_nShares(owner ? owner->OwnerOrderShares() : 0)
{
    // While the box is up the sheet stays hidden and the lists reach the window's bottom.
    if (m_pOwner) {
        if (CClickSheet* sheet = m_pOwner->GetClickSheet(); sheet && sheet->IsWindow())
            sheet->ShowWindow(SW_HIDE);
        m_pOwner->FitListsToBox(FALSE, TRUE);
    }
}

// Defined here because the header only forward-declares CCharFilterEdit, and destroying the
// unique_ptr members needs the complete type.
CStopLimitDlg::~CStopLimitDlg() = default;

// The facets are looked up through the owner at each use, and the helpers below pass a missing
// owner or facet on as null, so callers must test the result.
const SESSION_FACETS* CStopLimitDlg::Facets() const { return m_pOwner ? &m_pOwner->OwnerFacets() : nullptr; }
PROFILE_SETTINGS* CStopLimitDlg::Settings() const
{
    const SESSION_FACETS* f = Facets();
    return f && f->settings ? f->settings->GetSettings() : nullptr;
}
ISessionOrders* CStopLimitDlg::Orders() const { return Facets() ? Facets()->orders : nullptr; }
ISessionLog* CStopLimitDlg::Log() const { return Facets() ? Facets()->log : nullptr; }
ISessionAlerts* CStopLimitDlg::Alerts() const { return Facets() ? Facets()->alerts : nullptr; }

bool CStopLimitDlg::SwitchedLayout() const
{
    return Settings() && Settings()->layout.trading.switchStopPriceSize;
}

BOOL CStopLimitDlg::Open()
{
    // No parent window: the box's digits stay in the box; keys it does not keep go to the owner.
    if (!Create(kTemplateId, nullptr))
        return FALSE;
    if (m_pOwner)
        SetOwner(m_pOwner->OwnerWindow());  // kept above the owner's window on the desktop
    if (m_pOwner) {
        RECT owner{};
        m_pOwner->GetOwnerRect(owner);
        RECT mine{};
        GetWindowRect(&mine);
        if (m_nHeight < 0)
            m_nHeight = mine.Height();
        const RECT r = OpenStopLimitRect(owner, m_nHeight, GetSystemMetrics(SM_CXDLGFRAME));
        SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER);
    }
    ShowWindow(SW_SHOW);
    // OnInitDialog already chose the size field, but the window was not yet shown; the focus and
    // selection are set again now that it is visible.
    if (SwitchedLayout())
        if (auto* size = static_cast<CEdit*>(GetDlgItem(kSize))) {
            size->SetFocus();
            size->SetSel(0, -1);
        }
    return TRUE;
}

void CStopLimitDlg::PlaceOverOwner()
{
    // SetWindowPos below sends size and move messages at once, and both handlers call back into
    // this method. m_bPlacing makes those nested calls return, which stops the docking from
    // recursing.
    if (!m_pOwner || !m_hWnd || m_bPlacing)
        return;
    m_bPlacing = true;
    RECT owner{};
    m_pOwner->GetOwnerRect(owner);
    RECT mine{};
    GetWindowRect(&mine);
    // The height is measured once and then reused, so docking follows the owner's position and
    // width but not later changes of the box's own height.
    if (m_nHeight < 0)
        m_nHeight = mine.Height();
    const RECT r = DockStopLimitRect(owner, m_nHeight);
    if (r.left != mine.left || r.top != mine.top || r.Width() != mine.Width())
        SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    Invalidate();
    m_bPlacing = false;
}

BOOL CStopLimitDlg::OnInitDialog()
{
    m_EditColors.Create(Settings());
    CDialog::OnInitDialog();
    // "," typed into Size is the Level 2 window's "Reduce Size To Next 1000" on the box's size (StepShares);
    // in the prices it is typed.
    DeclareKeyException(static_cast<int>(kSize), SizeStepExceptionRow());
    const UINT priceIds[2] = {kStop, kLimit};
    for (int i = 0; i < 2; ++i) {
        m_PriceEdits[i] = std::make_unique<CCharFilterEdit>();
        m_PriceEdits[i]->SubclassDlgItem(priceIds[i], this);
        m_PriceEdits[i]->SetFilter(CCharFilterEdit::PriceChar);
    }
    // The first size message records the controls' fractions, before any swap.
    RECT client{};
    GetClientRect(&client);
    OnSize(0, client.Width(), client.Height());
    PlaceOverOwner();
    m_TitleFont.CreatePointFont(140, "Arial Bold");
    if (CWnd* title = GetDlgItem(kTitle))
        title->SetFont(&m_TitleFont);

    const std::string symbol = m_pOwner ? m_pOwner->OwnerSymbol() : std::string();
    // A non-null Orders() implies a non-null owner, which is why the owner is used below without a
    // test. An alert carries a prepared cover order, and its market, type, price and the owner's
    // present share count replace the values given to the constructor.
    if (m_nMode == kPriceAlertMode && Orders()) {
        m_pAttached = std::make_unique<CMsgOrder>();
        Orders()->BuildCoverOrder(*m_pAttached, symbol, m_nSide, false);
        m_Alert.payThru = Orders()->GetCoverPayThruAmount(IsNasdaqSymbol(symbol.c_str()));
        m_Alert.destination = m_pAttached->market;
        m_Alert.orderType = m_pAttached->orderType;
        m_nShares = m_pOwner->OwnerOrderShares();
        // Market and hunt-market orders keep the constructor's price. A stop-market order shows
        // its stop price, and the remaining types show their order price.
        if (m_Alert.orderType != ORDER_TYPE_MARKET && m_Alert.orderType != ORDER_TYPE_HUNT_MARKET)
            m_fPrice = m_Alert.orderType == ORDER_TYPE_STOP_MARKET ? m_pAttached->stopPrice : m_pAttached->price;
    }
    // The title is built after the alert block because it uses the m_Alert and m_fPrice values set
    // there.
    if (CWnd* title = GetDlgItem(kTitle))
        title->SetWindowText(StopLimitTitle(m_nMode, m_nSide, m_Alert, m_fPrice));
    char text[64];
    // A price of 12.5 becomes "12.5000". Even the largest float needs 39 digits, a point and 4
    // decimals, plus a sign and the terminator, 46 characters in all, so 64 is enough.
    std::snprintf(text, sizeof(text), "%.04f", static_cast<double>(m_fPrice));
    SetDlgItemText(kStop, text);
    SetDlgItemText(kLimit, text);
    SetDlgItemText(kSize, std::to_string(m_nShares));
    // The disabled edit is set to "0" because OnOK still reads both price fields, whichever of
    // them is in use.
    auto disable = [this](UINT edit, UINT bar) {
        SetDlgItemText(edit, "0");
        if (CWnd* w = GetDlgItem(static_cast<int>(edit)))
            w->EnableWindow(FALSE);
        if (CWnd* w = GetDlgItem(static_cast<int>(bar)))
            w->EnableWindow(FALSE);
    };
    if (m_nMode != kPriceAlertMode) {
        disable(kLimit, kLimitBar);
    } else {
        SetDlgItemText(kLimitLabel, "Below Price");
        SetDlgItemText(kStopLabel, "Above Price");
        // An alert uses one bound: side 1 keeps the "Above Price" field, and the other side keeps
        // "Below Price".
        if (m_nSide == 1)
            disable(kLimit, kLimitBar);
        else
            disable(kStop, kStopBar);
    }
    if (SwitchedLayout()) {
        // Two rounds of swaps rotate three rows. With stop, limit and size in rows 1, 2 and 3, the
        // first three pairs exchange stop and size, giving size, limit, stop; the last three
        // exchange limit and stop, giving size, stop, limit. The order of the pairs matters, since
        // the second round starts from the positions left by the first.
        const UINT pairs[6][2] = {{1059, 1496}, {1534, 1448}, {1533, 1683}, {1495, 1059}, {1447, 1534}, {1445, 1533}};
        for (const auto& p : pairs)
            SwapRects(p[0], p[1]);
        if (auto* size = static_cast<CEdit*>(GetDlgItem(kSize))) {
            size->SetFocus();
            size->SetSel(0, -1);
        }
        // FALSE tells the dialog manager that the focus has been set here, so it does not move it
        // to the first control.
        return FALSE;
    }
    return TRUE;
}

void CStopLimitDlg::SwapRects(UINT a, UINT b)
{
    CWnd* wa = GetDlgItem(static_cast<int>(a));
    CWnd* wb = GetDlgItem(static_cast<int>(b));
    if (!wa || !wb)
        return;
    // Both rectangles are read before either control moves, and they are converted from screen to
    // client coordinates because MoveWindow on a child expects the latter.
    RECT ra{}, rb{};
    wa->GetWindowRect(&ra);
    wb->GetWindowRect(&rb);
    ScreenToClient(&ra);
    ScreenToClient(&rb);
    wa->MoveWindow(rb);
    wb->MoveWindow(ra);
    // The next size message keeps the swap instead of putting the controls back.
    m_Layout.Swap(a, b);
}

void CStopLimitDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    if (cx <= 0)
        return;
    PlaceOverOwner();
    m_Layout.RecordFirstWidth(cx);
    for (UINT id : kLaidOut)
        if (CWnd* w = GetDlgItem(static_cast<int>(id)))
            PlaceProportionally(*this, m_Layout, id, *w, cx);
    Invalidate();
}

void CStopLimitDlg::OnMove(int x, int y)
{
    CDialog::OnMove(x, y);
    PlaceOverOwner();
}

std::string CStopLimitDlg::GetBoxTitle() const { return StopLimitBoxTitle(m_nMode, m_nSide, m_Alert); }

std::string CStopLimitDlg::GetTitleText() const
{
    CWnd* title = GetDlgItem(kTitle);
    return title ? title->GetWindowText() : std::string();
}

void CStopLimitDlg::UpdateAlertTitle(float price)
{
    if (!StopLimitTitleFollowsPrice(m_nMode, m_Alert))
        return;
    SetDlgItemText(kTitle, StopLimitTitle(m_nMode, m_nSide, m_Alert, price));
}

// Steps just the price field that holds the keyboard; with the focus elsewhere nothing changes.
// The field is also left alone when StepGridPriceText returns no text.
void CStopLimitDlg::StepPrice(float step, bool up)
{
    CWnd* focus = GetFocus();
    for (UINT id : {kStop, kLimit}) {
        CWnd* edit = GetDlgItem(static_cast<int>(id));
        if (!edit || focus != edit)
            continue;
        const bool trueNickel = Settings() && Settings()->layout.trading.trueNickelIncrement;
        const FIELD_READING price = CEdit::ReadNumberIn(*this, static_cast<int>(id));
        if (auto text = StepGridPriceText(price, edit->GetWindowText(), step, up, trueNickel, true))
            edit->SetWindowText(*text);
    }
}

void CStopLimitDlg::StepShares(int step, bool up)
{
    // Only the size edit holding the keyboard steps: a key typed into a price edit is that edit's.
    CWnd* size = GetDlgItem(kSize);
    if (!size || GetFocus() != size)
        return;
    if (auto text = StepStopLimitShares(CEdit::ReadNumberIn(*this, kSize), step, up))
        SetDlgItemText(kSize, *text);
}

// Unlike StepShares, this sets the size whichever control has the focus. Commands that are not
// quick lots are ignored, and the lot depends on whether the symbol is an option.
void CStopLimitDlg::SetQuickLot(int command)
{
    if (!IsQuickLotCommand(command))
        return;
    const std::string symbol = m_pOwner ? m_pOwner->OwnerSymbol() : std::string();
    SetDlgItemText(kSize, std::to_string(QuickLotShares(command, IsOptionSymbol(symbol.c_str()))));
}

void CStopLimitDlg::OnVScroll(UINT code, UINT pos, CScrollBar* bar)
{
    const PROFILE_SETTINGS* s = Settings();
    if (bar && s) {
        const UINT id = static_cast<UINT>(bar->GetDlgCtrlID());
        if (id == kStopBar || id == kLimitBar) {
            CWnd* edit = GetDlgItem(id == kStopBar ? kStop : kLimit);
            SpinPriceEdit(code, edit, static_cast<float>(s->orderDefaults.priceScroll), FALSE, 4);
            // The title follows a price the box takes; one it refuses leaves the title as it was.
            if (const FIELD_READING price = CEdit::ReadNumberIn(*this, static_cast<int>(id == kStopBar ? kStop : kLimit));
                !price.Refused())
                UpdateAlertTitle(static_cast<float>(price.value));
        } else if (id == kSizeBar) {
            SpinIntEdit(code, GetDlgItem(kSize), static_cast<int>(s->orderDefaults.sizeScroll), 0, 100000, FALSE);
        }
    }
    CDialog::OnVScroll(code, pos, bar);
}

CBrush* CStopLimitDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor)
{
    const PROFILE_SETTINGS* s = Settings();
    // When Paint gives no brush, the edit falls through to the base dialog's colouring.
    if (ctlColor == CTLCOLOR_EDIT)
        if (CBrush* brush = m_EditColors.Paint(dc, s))
            return brush;
    if (wnd && wnd->GetDlgCtrlID() == static_cast<int>(kTitle)) {
        COLORREF text, back;
        CEditColorBrush::Colors(s, text, back);
        dc->SetTextColor(m_nSide == 1 ? RGB(0, 127, 0) : RGB(127, 0, 0));
        dc->SetBkColor(back);
    }
    return CDialog::OnCtlColor(dc, wnd, ctlColor);
}

BOOL CStopLimitDlg::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) {
        const UINT key = static_cast<UINT>(msg->wParam);
        const bool topDigit = key >= '0' && key <= '9';
        const bool padDigit = key >= 96 && key <= 105;
        const PROFILE_SETTINGS* s = Settings();
        // Top-row digits, Escape, Tab, Enter, the keypad point (110) and Delete stay with the box.
        // Other keys go to the owner, except keypad digits, which go there only if they are mapped
        // to a quick-lot command and the setting for using those keys here is on.
        if (!topDigit && key != static_cast<UINT>(VK_ESCAPE) && key != static_cast<UINT>(VK_TAB) && key != static_cast<UINT>(VK_RETURN) && key != 110 && key != static_cast<UINT>(VK_DELETE)) {
            const COMMAND_TYPE command = s ? s->layout.keyMap.GetCommand(static_cast<std::uint16_t>(msg->lParam >> 16), 0, KEY_CONTEXT_LEVEL2)
                                           : COMMAND_TYPE(0);
            const bool quickLot = IsQuickLotCommand(command) && s->layout.trading.useQuickLotKeysForStop;
            if ((quickLot || !padDigit) && m_pOwner)
                return m_pOwner->OwnerPreTranslate(msg);
        }
        // A top-row digit held with Shift, Control or Alt is treated as a command for the owner
        // instead of typed input. GetKeyState is negative while the key is down.
        if (topDigit && (GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0)
            && m_pOwner)
            return m_pOwner->OwnerPreTranslate(msg);
        CWnd* focus = GetFocus();
        if (key == static_cast<UINT>(VK_DELETE) && focus && (focus == GetDlgItem(kStop) || focus == GetDlgItem(kLimit)))
            focus->SetWindowText("0");
        // The swapped layout changes where the fields stand but not the template's tab order, so
        // Tab is routed by hand: size, stop, limit, submit, then size again. A disabled limit
        // field is skipped, so stop leads straight to submit.
        if (key == static_cast<UINT>(VK_TAB) && SwitchedLayout() && focus) {
            auto select = [](CWnd* w) {
                w->SetFocus();
                static_cast<CEdit*>(w)->SetSel(0, -1);
            };
            CWnd* size = GetDlgItem(kSize);
            CWnd* stop = GetDlgItem(kStop);
            CWnd* limit = GetDlgItem(kLimit);
            CWnd* submit = GetDlgItem(kSubmit);
            if (focus == size && stop) {
                select(stop);
                return TRUE;
            }
            if (focus == stop) {
                if (limit && limit->IsWindowEnabled())
                    select(limit);
                else if (submit)
                    submit->SetFocus();
                return TRUE;
            }
            if (focus == limit && submit) {
                submit->SetFocus();
                return TRUE;
            }
            if (focus == submit && size) {
                select(size);
                return TRUE;
            }
        }
    }
    return CDialog::PreTranslateMessage(msg);
}

BOOL CStopLimitDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kClose && HIWORD(wParam) == BN_CLICKED) {
        // Destroying the window deletes this object through PostNcDestroy, so no member may be
        // touched after the call.
        DestroyWindow();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CStopLimitDlg::OnOK()
{
    // Each mode requires only the service it submits through, alerts for mode kPriceAlertMode and
    // orders otherwise, plus the log.
    if (!m_pOwner || !Log() || (m_nMode == kPriceAlertMode ? !Alerts() : !Orders()))
        return;
    STOP_LIMIT_FORM form;
    form.mode = m_nMode;
    form.side = m_nSide;
    form.size = CEdit::ReadNumberIn(*this, kSize);
    form.stop = CEdit::ReadNumberIn(*this, kStop);
    form.limit = CEdit::ReadNumberIn(*this, kLimit);
    form.closePrice = m_pOwner->GetClosePriceText();
    form.current = m_pOwner->OwnerCurrentOrder();
    if (m_pAttached)
        form.attached.CopyFrom(*m_pAttached);
    form.alert = m_Alert;
    // A refused form shows its message and leaves the box open with the entries intact, so the
    // trader can correct them; nothing has been sent or logged at that point.
    const STOP_LIMIT_RESULT result = SubmitStopLimit(form);
    if (!result.ok) {
        if (result.appTitle)
            AfxMessageBox(result.message, MB_OK);
        else
            MessageBox(result.message, result.boxTitle, MB_OK | MB_ICONERROR);
        return;
    }
    if (m_nMode == kPriceAlertMode) {
        // The attached order takes over the submitted values, so a second submission from the same
        // open box starts from them.
        if (m_pAttached)
            m_pAttached->CopyFrom(result.order);
        Alerts()->AddPriceAlert(result.symbol, result.below, result.above, 0, std::string(), result.order);
    } else {
        Orders()->SendOrder(std::make_unique<CMsgOrder>(result.order), true, 0, false, false);
    }
    Log()->WriteLog(result.logLine);
    // This must remain the last step, because DestroyWindow frees the object; with the setting
    // off, the box stays open for another entry.
    if (Settings() && Settings()->layout.market.clearBoxOnCancel)
        DestroyWindow();
}

void CStopLimitDlg::OnCancel() { DestroyWindow(); }

bool CStopLimitDlg::HoldsKeyboard() const
{
    const CWnd* active = CWnd::GetActiveWindow();
    return active == this || (m_pOwner && active == m_pOwner->OwnerWindow());
}

void CStopLimitDlg::OnDestroy()
{
    // Whether the keyboard goes back to the Level 2 window as the box goes: only when the box (or that
    // window) held it. A box closed because the trader clicked another window leaves the keyboard there.
    m_bHandBack = HoldsKeyboard();
    // The active window has to be tested before destruction goes further, because by PostNcDestroy
    // the box can no longer be the active window.
    CDialog::OnDestroy();
}

void CStopLimitDlg::PostNcDestroy()
{
    // The sheet comes back only if the owner still flags it as shown. The owner is told through
    // OnStopLimitGone before the delete, while the object still exists.
    IClickSheetOwner* owner = m_pOwner;
    if (owner) {
        if (CClickSheet* sheet = owner->GetClickSheet();
            sheet && sheet->IsWindow() && owner->GetSheetFlag(IClickSheetOwner::kSheetShown))
            sheet->ShowWindow(SW_SHOWNORMAL);
        if (CWnd* w = owner->OwnerWindow(); w && m_bHandBack)
            w->SetFocus();
        owner->OnStopLimitGone();
    }
    delete this;
}
