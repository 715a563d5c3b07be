#include "platform/ui/CDialog.h"

#include "platform/ui/CButton.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CFixedBoxFrame.h"
#include "platform/ui/CFont.h"
#include "platform/ui/CWndPrivate.h"
#include "platform/ui/ControlFactory.h"
#include "platform/ui/CModalLoops.h"
#include "platform/ui/ModalService.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/TemplateScale.h"
#include "platform/ui/UiThread.h"

#include "platform/core/VirtualKeys.h"

#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace {
std::function<void(CDialog&)>& ModalHook()
{
    static std::function<void(CDialog&)> hook;
    return hook;
}
}  // namespace

CDialog::CDialog() = default;

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId), m_parentForCreate(parent) {}

CDialog::~CDialog()
{
    if (m_loop)
        static_cast<QEventLoop*>(m_loop)->exit(IDCANCEL);
}

void CDialog::SetModalHook(std::function<void(CDialog&)> hook) { ModalHook() = std::move(hook); }

QWidget* CDialog::CreateWidget(QWidget* parent)
{
    auto* w = new CWndWidget(parent);
    // A click on a dialog's background or on a greyed field leaves the keyboard on the field that had
    // it, as the desktop's dialogs do; a dialog window without fields still takes the keyboard when it
    // is activated. A dialog inside another window is no field of its own.
    w->setFocusPolicy(parent ? Qt::NoFocus : Qt::TabFocus);
    return w;
}

void ApplyTabStop(CWnd& control)
{
    QWidget* w = control.GetWidget();
    if (!w || w->isWindow())
        return;
    const bool stop = (control.GetStyle() & WS_TABSTOP) != 0;
    const Qt::FocusPolicy policy = w->focusPolicy();
    // Controls a trader only clicks (a link button, a spin) take the focus from a click, never from Tab.
    if (stop && !(policy & Qt::TabFocus) && policy != Qt::NoFocus)
        w->setFocusPolicy(Qt::StrongFocus);
    else if (!stop && (policy & Qt::TabFocus))
        w->setFocusPolicy(Qt::ClickFocus);
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    m_templateId = templateId;
    std::optional<DialogTemplate> t = FindDialogTemplate(templateId);
    if (!t)
        return FALSE;
    return Build(*t, parent, false);
}

BOOL CDialog::CreateIndirect(const DialogTemplate& dialog, CWnd* parent)
{
    m_templateId = dialog.id;
    return Build(dialog, parent, false);
}

BOOL CDialog::Build(const DialogTemplate& dialog, CWnd* parent, bool modal)
{
    CP_ASSERT_UI_THREAD();
    if (m_hWnd)
        return FALSE;
    m_template = dialog;
    m_units = DialogUnitsForFont(dialog.fontPoints);
    m_modal = modal;
    m_ended = false;
    const RECT px = TemplateScaleForFont(dialog.fontPoints, dialog.fontFace).ToPixels(dialog.rect);
    DWORD style = dialog.style & ~WS_VISIBLE;
    const bool child = (style & WS_CHILD) != 0;
    if (!child && !(style & WS_POPUP))
        style |= WS_POPUP;
    RECT rect{px.left, px.top, px.right, px.bottom};
    if (!child && parent && parent->GetWidget()) {
        // Popups are placed relative to their owner's client area, as dialog templates are.
        POINT origin{0, 0};
        parent->ClientToScreen(&origin);
        rect.OffsetRect(origin.x, origin.y);
    }
    if (!CreateEx(dialog.exStyle, dialog.caption, style, rect, parent, child ? dialog.id : 0))
        return FALSE;
    QWidget* w = GetWidget();
    if (!child) {
        Qt::WindowFlags flags = Qt::Window;
        if (!(style & WS_CAPTION))
            flags |= Qt::FramelessWindowHint;
        if (dialog.exStyle & WS_EX_TOPMOST)
            flags |= Qt::WindowStaysOnTopHint;
        if (dialog.exStyle & WS_EX_TOOLWINDOW)
            flags |= Qt::Tool;
        w->setWindowFlags(flags);
        CWndPrivate::MoveFrameTo(w, rect.left, rect.top);
        w->resize(rect.Width(), rect.Height());
    }
    m_font.DeleteObject();
    m_font.CreatePointFont(dialog.fontPoints * 10, dialog.fontFace);
    w->setFont(m_font.ToQFont());
    d->font = &m_font;
    CreateControls();
    // Dialogs get their data and then OnInitDialog, as the class library does.
    if (!OnInitDialog() && !m_hWnd)
        return FALSE;
    if (!m_hWnd)
        return FALSE;
    if (!modal && (dialog.style & WS_VISIBLE))
        ShowWindow(SW_SHOW);
    return TRUE;
}

void CDialog::CreateControls()
{
    if (!m_template)
        return;
    const TemplateScale scale = TemplateScaleForFont(m_template->fontPoints, m_template->fontFace);
    for (const ControlTemplate& c : m_template->controls) {
        std::unique_ptr<CWnd> control = MakeControl(c.kind);
        const RECT px = scale.ToPixels(c.rect);
        if (!control->CreateEx(c.exStyle, c.text, c.style | WS_CHILD, px, this, c.id))
            continue;
        ApplyTabStop(*control);
        if (c.number)
            if (auto* edit = dynamic_cast<CEdit*>(control.get()))
                edit->SetNumberField(*c.number);
        if (c.kind == ControlKind::Button && (c.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            m_defId = c.id;
        d->ownedChildren.push_back(std::move(control));
    }
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::OnClose()
{
    // The system close box presses Cancel.
    SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    if (HIWORD(wParam) != 0)
        return FALSE;
    if (LOWORD(wParam) == IDOK) {
        OnOK();
        return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        OnCancel();
        return TRUE;
    }
    return FALSE;
}

void CDialog::EndDialog(int result)
{
    m_result = result;
    m_ended = true;
    if (m_loop) {
        static_cast<QEventLoop*>(m_loop)->exit(result);
        return;
    }
    if (!m_modal)
        ShowWindow(SW_HIDE);  // a modeless dialog only hides; its owner destroys it
}

INT_PTR CDialog::DoModal()
{
    CP_ASSERT_UI_THREAD();
    std::optional<DialogTemplate> t = m_template ? m_template : FindDialogTemplate(m_templateId);
    if (!t)
        return -1;
    CWnd* owner = m_parentForCreate ? m_parentForCreate : CWnd::GetActiveWindow();
    if (!Build(*t, owner, true))
        return m_ended ? m_result : -1;
    // The hook, the answer and the loop may destroy the dialog or delete it (its owner went): a dialog
    // destroyed is still read, a deleted one never.
    const DispatchGuard alive(this);
    if (!m_ended) {
        if (CModalService::Answerer()) {
            if (ModalHook())
                ModalHook()(*this);
            if (!alive.ObjectExists())
                return IDCANCEL;
            if (!m_ended && alive.Alive()) {
                ModalQuestion q;
                q.kind = ModalKind::Dialog;
                q.dialogId = m_templateId;
                q.caption = GetWindowText();
                const int answer = CModalService::Ask(q, owner).result;
                const int command = answer == 0 ? IDCANCEL : answer;
                SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), 0), 0);
                if (!alive.ObjectExists())
                    return command;
                if (!m_ended)
                    m_result = IDCANCEL, m_ended = true;  // a refused OK must not leave a test waiting
            }
        } else {
            QWidget* w = GetWidget();
            // Flagged modal to its owner only: a dialog owned by nobody blocks nothing, and the flag
            // alone would have the desktop treat it as a modal dialog (the main window runs as one).
            if (QWidget* ownerWidget = owner ? owner->GetWidget() : nullptr) {
                SetOwnedModality(w, ownerWidget);
                // A box over a window that the trader cannot size shows a title and a close box only, as
                // a message box does.
                if (!(GetStyle() & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)))
                    CFixedBoxFrame::Apply(w);
            }
            w->show();
            QEventLoop loop;
            m_loop = &loop;
            QPointer<QEventLoop> running = &loop;
            // The dialog holds the keyboard while it is up, unless nothing is under it: a dialog owned by
            // nobody while no other loop runs is the program's main window.
            const bool overWindows = owner || CModalLoops::Count() > 0;
            CModalLoops::Scope scope(
                [this, &alive, running] {
                    if (alive.Alive())
                        EndDialog(IDCANCEL);
                    else if (running)
                        running->exit(IDCANCEL);
                },
                this, overWindows ? w : nullptr);
            const int code = loop.exec(QEventLoop::DialogExec);
            if (!alive.ObjectExists())
                return code;  // deleted while its loop ran (its owner went)
            m_loop = nullptr;
        }
    }
    const int result = m_result;
    if (alive.Alive())
        DestroyWindow();
    m_template.reset();
    return result;
}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const DataExchangeFailure&) {
        return FALSE;
    }
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::GotoDlgCtrl(CWnd* control)
{
    if (!control)
        return;
    control->SetFocus();
    if (auto* w = control->GetWidget(); w && w->inherits("QLineEdit"))
        QMetaObject::invokeMethod(w, "selectAll");
}

void CDialog::NextDlgCtrl()
{
    if (QWidget* w = GetWidget())
        if (QWidget* focus = w->focusWidget())
            focus->nextInFocusChain()->setFocus(Qt::TabFocusReason);
}

BOOL CDialog::PreTranslateMessage(MSG* msg)
{
    if (msg->message != WM_KEYDOWN || msg->wParam != static_cast<WPARAM>(VK_TAB) || GetKeyState(VK_CONTROL) < 0 ||
        GetKeyState(VK_MENU) < 0)
        return CWnd::PreTranslateMessage(msg);
    CWnd* from = CWnd::FromHandle(msg->hwnd);
    (from ? from : this)->MoveToNextTabStop(GetKeyState(VK_SHIFT) >= 0);
    return TRUE;
}

BOOL CDialog::HandleDialogKey(const KeyStroke& stroke)
{
    if (!stroke.down || stroke.AltDown())
        return FALSE;
    if (stroke.virtualKey == VK_ESCAPE) {
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
        return TRUE;
    }
    if (stroke.virtualKey == VK_RETURN) {
        // A focused push button is pressed; otherwise the default button's command.
        CWnd* focus = CWnd::GetFocus();
        if (auto* button = dynamic_cast<CButton*>(focus); button && button->GetParent() == this &&
                                                         (button->GetStyle() & BS_TYPEMASK) <= BS_DEFPUSHBUTTON) {
            button->Click();
            return TRUE;
        }
        if (auto* edit = focus ? focus->GetWidget() : nullptr; edit && edit->inherits("QPlainTextEdit") &&
                                                              !(focus->GetStyle() & ES_READONLY))
            return FALSE;  // a multi-line edit takes its Enter
        const UINT id = m_defId;
        CWnd* def = GetDlgItem(static_cast<int>(id));
        if (def && !def->IsWindowEnabled())
            return TRUE;
        SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                    reinterpret_cast<LPARAM>(def ? def->GetSafeHwnd() : nullptr));
        return TRUE;
    }
    return FALSE;
}

RECT FitRectInside(const RECT& window, const RECT& area)
{
    RECT r = window;
    if (r.right > area.right)
        r.OffsetRect(area.right - r.right, 0);
    if (r.bottom > area.bottom)
        r.OffsetRect(0, area.bottom - r.bottom);
    if (r.left < area.left)
        r.OffsetRect(area.left - r.left, 0);
    if (r.top < area.top)
        r.OffsetRect(0, area.top - r.top);
    return r;
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == DM_REPOSITION) {
        if (!(GetStyle() & WS_CHILD) && GetWidget()) {
            RECT r;
            GetWindowRect(&r);
            const RECT fitted = FitRectInside(r, GetWorkArea());
            if (!(fitted == r))
                SetWindowPos(nullptr, fitted.left, fitted.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}
