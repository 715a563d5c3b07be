// CWnd: message dispatch. Send and post (from any thread), the window procedure that hands each
// message to its virtual handler, and the handlers' defaults.

#include "platform/ui/CWnd.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CWndPrivate.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/KeyTranslation.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/UiThread.h"

#include <QApplication>
#include <QKeyEvent>

#include <utility>

// Carries messages into a window. On the UI thread a send runs the window procedure at once,
// except that a WM_CHAR for an edit is typed into its control; from another thread it goes through
// UiThread::Call and brings the result back. Posts go through UiThread::Post. Both cross-thread
// routes hold the shared handle, not the window, and compare its generation before they dispatch.
// WindowProc tries commands, notifications and destroy first, then the message map, then the
// virtual handlers. Many input defaults set d->defaultWanted, which the event bridge clears before
// a mouse button message and reads afterwards to decide whether the Qt control still gets the
// event.
BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (UiThread::IsCurrent()) {
        // On this thread a window without a handle gets no message, and the sender reads 0.
        if (!m_hWnd)
            return 0;
        // A character a window hands on to one of its edits lands there as if the trader typed it: the
        // windows' pre-translation, the edit's own character handling and its text rules (filter,
        // length, the dropped-key mark) judge it as they judge a key. The key path dispatches its own
        // characters straight to the window procedure, and types them itself.
        if (auto* edit = message == WM_CHAR ? dynamic_cast<CEdit*>(this) : nullptr) {
            const UINT ch = static_cast<UINT>(wParam);
            const DispatchGuard alive(this);
            // The hand-on is a key of its own for the edit: a refusal there marks the edit, whichever
            // window's key it came from.
            CEdit::BeginKey(edit);
            // The flag belongs to whichever message is being handled now. It is saved and cleared
            // so that typing into the edit starts fresh, and put back on each way out where the
            // window still lives.
            const bool wanted = std::exchange(d->defaultWanted, false);
            // False ends the hand-on here: no key press reaches the control. The offer may also
            // have destroyed the window, so d is touched only after the guard is asked.
            if (!OfferChar(ch, lParam)) {
                if (alive.Alive())
                    d->defaultWanted = wanted;
                CEdit::NoteCharHandedOn();
                return 0;
            }
            // Only Backspace and characters from 0x20 up, except 0x7F, become key presses. A
            // carriage return (0x0D) has been offered above but types nothing here.
            if (QWidget* w = d->widget.data(); w && (ch == 0x08 || (ch >= 0x20 && ch != 0x7F))) {
                // Into the control as the key that types the character (Backspace deletes).
                const QChar typed(static_cast<char16_t>(ch));
                // Qt numbers its letter keys by the upper-case character: 'a' (0x61) gives key
                // 0x41, Qt::Key_A, while the event's text stays "a". Backspace has its own key
                // code and carries no text.
                const int qtKey = ch == 0x08 ? static_cast<int>(Qt::Key_Backspace) : static_cast<int>(typed.toUpper().unicode());
                QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, ch == 0x08 ? QString() : QString(typed));
                SetSynthesizingKeys(true);
                // sendEvent returns only after the press has been handled, so the event can live
                // on the stack and the synthesizing flag covers just this one key.
                QApplication::sendEvent(w, &press);
                SetSynthesizingKeys(false);
                if (!alive.Alive())
                    return 0;
            }
            d->defaultWanted = wanted;
            // The key that handed the character on is no dropped key of the window it was typed into.
            CEdit::NoteCharHandedOn();
            return 0;
        }
        return WindowProc(message, wParam, lParam);
    }
    WndHandle* handle = d->handle.get();
    std::shared_ptr<WndHandle> keep = d->handle;
    // Read on the calling thread, so the closure can tell whether the handle still stands for the
    // window the sender meant.
    const unsigned generation = handle->generation.load();
    return UiThread::Call([keep, generation, message, wParam, lParam]() -> LRESULT {
        CWnd* w = keep->wnd.load();
        if (!w || keep->generation.load() != generation)
            return 0;
        // A character goes through SendMessage again, now on the UI thread, so that an edit takes
        // the typing path above; WindowProc alone would skip it.
        return message == WM_CHAR ? w->SendMessage(message, wParam, lParam) : w->WindowProc(message, wParam, lParam);
    });
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return PostImpl(message, wParam, lParam, nullptr);
}

// Posts a message whose lParam is the payload's address. The shared pointer travels with the
// message and keeps the object alive while the handler runs.
BOOL CWnd::PostOwned(UINT message, WPARAM wParam, std::shared_ptr<void> payload)
{
    // The address must be taken before the move, which leaves payload empty.
    const LPARAM lp = reinterpret_cast<LPARAM>(payload.get());
    return PostImpl(message, wParam, lp, std::move(payload));
}

// TRUE means that UiThread::Post took the message, not that a handler ran: a window that goes or
// changes generation in the meantime is skipped silently.
BOOL CWnd::PostImpl(UINT message, WPARAM wParam, LPARAM lParam, std::shared_ptr<void> payload)
{
    std::shared_ptr<WndHandle> keep = d->handle;
    if (!keep->wnd.load())
        return FALSE;  // the payload is freed here
    const unsigned generation = keep->generation.load();
    return UiThread::Post([keep, generation, message, wParam, lParam, payload = std::move(payload)]() mutable {
        CWnd* w = keep->wnd.load();
        if (w && keep->generation.load() == generation) {
            if (message == WM_DESTROY)
                w->DestroyWindow();
            else if (message == WM_CHAR)
                w->SendMessage(message, wParam, lParam);  // a character handed on is typed, as one sent
            else
                w->WindowProc(message, wParam, lParam);
        }
        // Drops this reference as soon as the handler returns, or when the window was gone. A
        // handler must not keep the raw lParam pointer beyond its call.
        payload.reset();
    }) ? TRUE : FALSE;
}

// The control's id goes in the low word and the code in the high word: id 0x03E9 with code 0x0300
// gives 0x030003E9. Without a parent nothing is sent.
void CWnd::SendNotifyToParent(UINT code)
{
    if (m_parent)
        m_parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(m_id), static_cast<WORD>(code)),
                              reinterpret_cast<LPARAM>(m_hWnd));
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    CP_ASSERT_UI_THREAD();
    // Commands go to the virtual OnCommand before any map lookup, so an override sees them first.
    // A handled command returns 0, whatever its map entry returned.
    if (message == WM_COMMAND)
        return OnCommand(wParam, lParam) ? 0 : DefWindowProc(message, wParam, lParam);
    if (message == WM_NOTIFY) {
        LRESULT result = 0;
        if (OnNotify(wParam, lParam, &result))
            return result;
        return DefWindowProc(message, wParam, lParam);
    }
    // During destruction the test fails and the message falls through to the map and OnDestroy,
    // which keeps DestroyWindow from being entered again from here.
    if (message == WM_DESTROY && !d->destroying && m_hWnd) {
        // A WM_DESTROY sent as a message destroys the window properly, exactly once.
        DestroyWindow();
        return 0;
    }
    // A map entry takes the message instead of the virtual handler in the switch below, and its
    // result is returned as it is.
    if (const CMessageMap* map = GetMessageMap())
        if (const CMessageMap::Entry* e = map->Find(message, wParam, lParam))
            return e->call(*this, wParam, lParam);

    // Each half is read as a signed 16-bit number, so a word of 0xFFFF comes out as -1 and places
    // left of or above the origin survive.
    const auto point = [lParam] { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; };
    switch (message) {
    case WM_TIMER: OnTimer(wParam); return 0;
    case WM_SIZE: OnSize(static_cast<UINT>(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)),
                         HIWORD(static_cast<std::uintptr_t>(lParam))); return 0;
    case WM_MOVE: OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    case WM_CLOSE: OnClose(); return 0;
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_NCDESTROY: PostNcDestroy(); return 0;
    case WM_SHOWWINDOW: OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); return 0;
    case WM_ACTIVATE:
        OnActivate(LOWORD(wParam), FromHandle(reinterpret_cast<HWND>(lParam)), HIWORD(wParam));
        return 0;
    case WM_NCACTIVATE: return OnNcActivate(static_cast<BOOL>(wParam));
    case WM_SETFOCUS: OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam))); return 0;
    case WM_KILLFOCUS: OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam))); return 0;
    case WM_PAINT: OnPaint(); return 0;
    // The CDC belongs to the sender. The one made in paintEvent ends right after the send, so a
    // handler must not keep the pointer.
    case WM_ERASEBKGND: return OnEraseBkgnd(reinterpret_cast<CDC*>(wParam));
    case WM_LBUTTONDOWN: OnLButtonDown(static_cast<UINT>(wParam), point()); return 0;
    case WM_LBUTTONUP: OnLButtonUp(static_cast<UINT>(wParam), point()); return 0;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(static_cast<UINT>(wParam), point()); return 0;
    case WM_RBUTTONDOWN: OnRButtonDown(static_cast<UINT>(wParam), point()); return 0;
    case WM_RBUTTONUP: OnRButtonUp(static_cast<UINT>(wParam), point()); return 0;
    case WM_RBUTTONDBLCLK: OnRButtonDblClk(static_cast<UINT>(wParam), point()); return 0;
    case WM_MBUTTONDOWN: OnMButtonDown(static_cast<UINT>(wParam), point()); return 0;
    case WM_MOUSEMOVE: OnMouseMove(static_cast<UINT>(wParam), point()); return 0;
    case WM_MOUSEWHEEL:
        // The cast restores the sign of the wheel step: a high word of 0xFF88 is -120, not 65416.
        return OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), point());
    case WM_CAPTURECHANGED: OnCaptureChanged(FromHandle(reinterpret_cast<HWND>(lParam))); return 0;
    case WM_CONTEXTMENU: OnContextMenu(FromHandle(reinterpret_cast<HWND>(wParam)), point()); return 0;
    case WM_KEYDOWN:
        OnKeyDown(static_cast<UINT>(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)),
                  HIWORD(static_cast<std::uintptr_t>(lParam)));
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        OnKeyUp(static_cast<UINT>(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)),
                HIWORD(static_cast<std::uintptr_t>(lParam)));
        return 0;
    case WM_SYSKEYDOWN:
        OnSysKeyDown(static_cast<UINT>(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)),
                     HIWORD(static_cast<std::uintptr_t>(lParam)));
        return 0;
    case WM_CHAR:
        OnChar(static_cast<UINT>(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)),
               HIWORD(static_cast<std::uintptr_t>(lParam)));
        return 0;
    case WM_SYSCOMMAND: OnSysCommand(static_cast<UINT>(wParam), lParam); return 0;
    case WM_HSCROLL:
        OnHScroll(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<CScrollBar*>(FromHandle(reinterpret_cast<HWND>(lParam))));
        return 0;
    case WM_VSCROLL:
        OnVScroll(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<CScrollBar*>(FromHandle(reinterpret_cast<HWND>(lParam))));
        return 0;
    case WM_EXITSIZEMOVE: OnExitSizeMove(); return 0;
    case WM_SETTEXT: SetWindowText(lParam ? reinterpret_cast<const char*>(lParam) : ""); return TRUE;
    case WM_SETFONT: SetFont(reinterpret_cast<CFont*>(wParam), static_cast<BOOL>(lParam)); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(GetFont());
    case WM_SETICON: {
        // lParam is an icon resource id (LoadIcon); the previous icon is not tracked.
        SetWindowIcon(this, static_cast<HICON>(lParam));
        return 0;
    }
    default: return DefWindowProc(message, wParam, lParam);
    }
}

// The switch in WindowProc gives these key messages to their own virtual handlers, so this flag
// serves callers that pass one here directly.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM, LPARAM)
{
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_CHAR || message == WM_KEYUP)
        d->defaultWanted = true;
    return 0;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (const CMessageMap* map = GetMessageMap())
        if (const CMessageMap::Entry* e = map->Find(WM_COMMAND, wParam, lParam)) {
            // The handler may destroy the window, so nothing of it is read after the call.
            e->call(*this, wParam, lParam);
            return TRUE;
        }
    return FALSE;
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (const CMessageMap* map = GetMessageMap())
        if (const CMessageMap::Entry* e = map->Find(WM_NOTIFY, wParam, lParam)) {
            *result = e->call(*this, wParam, lParam);
            // TRUE says an entry ran, even if its result is 0. Without an entry *result stays
            // untouched and WindowProc goes on to the default.
            return TRUE;
        }
    return FALSE;
}

// An override that returns without calling this keeps the window open, since the bridge ignores
// Qt's close event for a top-level window and leaves the choice to WM_CLOSE.
void CWnd::OnClose() { DestroyWindow(); }
void CWnd::OnTimer(UINT_PTR) {}
void CWnd::OnSize(UINT, int, int) {}
void CWnd::OnMove(int, int) {}
void CWnd::OnShowWindow(BOOL, UINT) {}
void CWnd::OnActivate(UINT, CWnd*, BOOL) {}
BOOL CWnd::OnNcActivate(BOOL) { return TRUE; }
void CWnd::OnSetFocus(CWnd*) {}
void CWnd::OnKillFocus(CWnd*) {}
void CWnd::OnPaint() {}
// Reaching this default lets a standard control keep its own click behaviour. An override that
// does not call it takes the click away from the control.
void CWnd::OnLButtonDown(UINT, POINT) { d->defaultWanted = true; }
void CWnd::OnLButtonUp(UINT, POINT) { d->defaultWanted = true; }
void CWnd::OnLButtonDblClk(UINT, POINT) { d->defaultWanted = true; }
void CWnd::OnRButtonDown(UINT, POINT) { d->defaultWanted = true; }
void CWnd::OnRButtonUp(UINT, POINT) { d->defaultWanted = true; }
void CWnd::OnRButtonDblClk(UINT, POINT) { d->defaultWanted = true; }
void CWnd::OnMButtonDown(UINT, POINT) { d->defaultWanted = true; }
// Leaves the flag alone because the bridge passes moves on to the widget regardless, as long as
// the window lives.
void CWnd::OnMouseMove(UINT, POINT) {}
BOOL CWnd::OnMouseWheel(UINT, short, POINT) { return FALSE; }
void CWnd::OnCaptureChanged(CWnd*) {}
// The request climbs one parent at a time until a handler keeps it. The window it began in and the
// point go up unchanged; a null window is replaced by this one.
void CWnd::OnContextMenu(CWnd* wnd, POINT point)
{
    // Unhandled context menus go up to the parent, as the platform's default handling does.
    if (m_parent)
        m_parent->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(wnd ? wnd->GetSafeHwnd() : m_hWnd),
                              CWndPrivate::PointParam(point.x, point.y));
}
void CWnd::OnKeyDown(UINT, UINT, UINT) { d->defaultWanted = true; }
void CWnd::OnKeyUp(UINT, UINT, UINT) { d->defaultWanted = true; }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { d->defaultWanted = true; }
void CWnd::OnChar(UINT, UINT, UINT) { d->defaultWanted = true; }
void CWnd::OnSysCommand(UINT id, LPARAM)
{
    QWidget* w = d->widget.data();
    if (!w)
        return;
    // The low four bits are masked off before the comparison, so 0xF063 counts as 0xF060.
    switch (id & 0xFFF0) {
    // Goes through WM_CLOSE rather than destroying directly, so an OnClose override can still
    // refuse.
    case SC_CLOSE: SendMessage(WM_CLOSE); break;
    case SC_MINIMIZE: w->showMinimized(); break;
    case SC_MAXIMIZE: w->showMaximized(); break;
    case SC_RESTORE: w->showNormal(); break;
    default: break;
    }
}
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) {}
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) {}
// Null means no brush was chosen; QueryCtlColors then uses whatever colours the handler set on the
// CDC.
CBrush* CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return nullptr; }

BOOL CWnd::OnEraseBkgnd(CDC* dc)
{
    if (!dc)
        return FALSE;
    RECT r;
    GetClientRect(&r);
    // The window is asked for its own dialog colours, and the system face colour fills in when it
    // names no background.
    CtlColors colors = QueryCtlColors(CTLCOLOR_DLG);
    dc->FillSolidRect(&r, colors.hasBack ? colors.back : GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

CWnd::CtlColors CWnd::QueryCtlColors(UINT ctlColor)
{
    CtlColors out;
    // For dialog colours the window answers for itself; for other kinds its parent does. With no
    // parent both flags stay false and the caller keeps its own colours.
    CWnd* owner = ctlColor == CTLCOLOR_DLG ? this : m_parent;
    if (!owner)
        return out;
    // This CDC has no painter: it serves only to collect the text and background colours that the
    // handler sets.
    CDC dc(static_cast<QPainter*>(nullptr));
    CBrush* brush = owner->OnCtlColor(&dc, this, ctlColor);
    if (dc.HasTextColor()) {
        out.hasText = true;
        out.text = dc.GetTextColor();
    }
    // A solid brush wins over the CDC's background colour, which counts only when the brush is
    // null or not solid. The brush is just read here, never freed.
    if (brush && brush->IsSolid()) {
        out.hasBack = true;
        out.back = brush->GetColor();
    } else if (dc.HasBkColor()) {
        out.hasBack = true;
        out.back = dc.GetBkColor();
    }
    return out;
}
