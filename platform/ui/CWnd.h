#pragma once
// A window of the workstation: owns a Qt widget (behind a private pointer), receives messages by
// number through its class's handler table and its virtual handlers, and offers the window calls the
// windows' designs use. Everything runs on the interface thread except the operations marked
// "any thread", which store their change under the window's lock and let the interface thread
// apply it (a network thread may call them while handling a wire message).

#include "platform/core/WinTypes.h"
#include "platform/ui/CMessageMap.h"
#include "platform/ui/KeyStroke.h"
#include "platform/ui/Messages.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QWidget;
class CDC;
class CFont;
class CBrush;
class CMenu;
class CScrollBar;

using HCURSOR = int;  // a standard cursor id (IDC_ARROW ...)
constexpr HCURSOR IDC_ARROW = 32512;
constexpr HCURSOR IDC_IBEAM = 32513;
constexpr HCURSOR IDC_WAIT = 32514;
constexpr HCURSOR IDC_CROSS = 32515;
constexpr HCURSOR IDC_SIZENWSE = 32642;
constexpr HCURSOR IDC_SIZENESW = 32643;
constexpr HCURSOR IDC_SIZEWE = 32644;
constexpr HCURSOR IDC_SIZENS = 32645;
constexpr HCURSOR IDC_SIZEALL = 32646;
constexpr HCURSOR IDC_NO = 32648;
constexpr HCURSOR IDC_HAND = 32649;

class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // --- creation and lifetime (interface thread) ---
    // A plain window: a child of 'parent' (WS_CHILD) or a top-level window.
    virtual BOOL CreateEx(DWORD exStyle, const std::string& caption, DWORD style, const RECT& rect, CWnd* parent,
                          UINT id);
    BOOL Create(const std::string& caption, DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        return CreateEx(0, caption, style, rect, parent, id);
    }
    // Sends WM_DESTROY, closes the widget, then calls PostNcDestroy (which may delete this).
    virtual BOOL DestroyWindow();
    // Replaces the dialog control 'id' of 'parent' by this object (it takes over the control's widget,
    // item id and place); FALSE when the parent has no such control.
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    // Called when this object has just taken over a control (styles may be adjusted here).
    virtual void PreSubclassWindow() {}

    HWND GetSafeHwnd() const { return m_hWnd; }
    static CWnd* FromHandle(HWND hwnd);
    BOOL IsWindow() const { return m_hWnd != nullptr; }
    HWND m_hWnd = nullptr;

    // --- messages ---
    // Interface thread: runs the handler now. Another thread: queues it and waits for the result
    // (never call it from another thread while holding a lock the interface thread may take).
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Any thread: queued to the interface thread in posting order. FALSE when the window is gone.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Any thread: the message owns 'payload'; the handler gets its address as lParam (valid during the
    // handler only). The payload is freed after the handler, or at once if the window has gone.
    template <class T>
    BOOL PostMessage(UINT message, WPARAM wParam, std::unique_ptr<T> payload)
    {
        std::shared_ptr<void> owned(payload.release(), [](void* p) { delete static_cast<T*>(p); });
        return PostOwned(message, wParam, std::move(owned));
    }
    // Sends WM_COMMAND (code, id) to the parent the way controls do.
    void SendNotifyToParent(UINT code);
    // Sends a WM_NOTIFY from this control: its own reflected handler first (OnNotifyReflect), else
    // the parent. Fills hwndFrom and idFrom. Returns the reply.
    LRESULT SendNotify(NMHDR& header);
    // The dispatcher: the class's handler table first, then the virtual handlers below.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual const CMessageMap* GetMessageMap() const { return nullptr; }
    // Keys are offered here (on the window that has the focus, then its parents) before dispatch;
    // TRUE consumes the message.
    virtual BOOL PreTranslateMessage(MSG* msg);
    // Delivers a key stroke as the interface thread's message loop would: updates the key state,
    // runs PreTranslateMessage up the parent chain, then WM_KEYDOWN/WM_SYSKEYDOWN/WM_KEYUP/WM_CHAR.
    // Returns TRUE when a PreTranslateMessage consumed it.
    // Returns TRUE when the key was used up (by a PreTranslateMessage, a handler that did not ask
    // for default processing, or a dialog's Enter/Escape); FALSE lets the control process it.
    BOOL DeliverKeyStroke(const KeyStroke& stroke);
    // Keys that reach a dialog after the focused control let them through (Enter, Escape).
    virtual BOOL HandleDialogKey(const KeyStroke&) { return FALSE; }
    // Interface thread: TRUE when what the user types goes into this window now: it is, or holds the
    // keyboard focus inside, an enabled text field that is not read-only (a line or multi-line edit,
    // an editable combo box, a spin or date box, a grid's cell editor).
    BOOL TakesTypedText() const;
    // Interface thread: what kind of control a key typed into this window meets, for the rule that
    // decides where keys go (a text field, a button, a list ...; Window for a window itself or a
    // control that takes no keys of its own).
    enum class FocusKind { Edit, Button, CheckBox, Radio, Combo, List, Grid, Window };
    FocusKind KeyFocusKind() const;
    // Interface thread: moves the keyboard focus to the next (or previous) enabled, visible tab stop of
    // this window's top-level window, in the order its controls were made, wrapping inside it. FALSE
    // when that window has no tab stop.
    BOOL MoveToNextTabStop(bool forward);
    // Interface thread: the first enabled, visible tab stop of this window's top-level window takes the
    // focus unless a control of that window has it already.
    void KeepFocusInWindow();

    // --- timers (any thread; the timer runs on the interface thread) ---
    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, void* unused = nullptr);
    BOOL KillTimer(UINT_PTR id);

    // --- geometry (interface thread) ---
    void GetWindowRect(RECT* rect) const;   // screen coordinates of the frame
    void GetClientRect(RECT* rect) const;   // (0, 0, width, height)
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const RECT& rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    void ScreenToClient(POINT* p) const;
    void ScreenToClient(RECT* r) const;
    void ClientToScreen(POINT* p) const;
    void ClientToScreen(RECT* r) const;
    void CenterWindow(CWnd* alternateOwner = nullptr);
    BOOL IsIconic() const;
    BOOL IsZoomed() const;

    // --- state (any thread unless noted) ---
    void SetWindowText(const std::string& text);
    std::string GetWindowText() const;
    void GetWindowText(std::string& text) const { text = GetWindowText(); }
    int GetWindowTextLength() const { return static_cast<int>(GetWindowText().size()); }
    BOOL EnableWindow(BOOL enable = TRUE);  // returns TRUE when the window was disabled before
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int command);           // returns TRUE when the window was visible before
    BOOL IsWindowVisible() const;
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
    void UpdateWindow();                     // interface thread: paints pending areas now
    void RedrawWindow() { Invalidate(); }
    void SetFont(CFont* font, BOOL redraw = TRUE);  // interface thread
    CFont* GetFont() const;
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);

    // --- relations (interface thread) ---
    CWnd* GetParent() const { return m_parent; }
    CWnd* SetParent(CWnd* parent);
    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const { return static_cast<int>(m_id); }
    void SetDlgCtrlID(int id) { m_id = static_cast<UINT>(id); }
    CWnd* GetTopLevelParent();
    // The window a pop-up belongs to without being its child (one made without a parent so that its
    // keys stay its own, placed by screen coordinates over its owner): the pop-up is kept above its
    // owner on the desktop, whenever either shows and whenever the owner is raised, activated,
    // clicked or moved, and has no taskbar button of its own. A pop-up made with a parent is owned by
    // it already. Null clears it.
    void SetOwner(CWnd* owner);
    // The owner SetOwner gave, else the parent of a window that is no child; null for neither.
    CWnd* GetOwner() const;
    // Children in creation order (controls of a dialog, pages ...).
    const std::vector<CWnd*>& Children() const { return m_children; }

    // Dialog item helpers (any thread for the setters, like the control operations they stand for).
    void SetDlgItemText(int id, const std::string& text);
    std::string GetDlgItemText(int id) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;

    // --- focus, activation, capture, cursor (interface thread) ---
    CWnd* SetFocus();
    static CWnd* GetFocus();
    static CWnd* GetActiveWindow();
    CWnd* SetCapture();
    static BOOL ReleaseCapture();
    static CWnd* GetCapture();
    void SetCursor(HCURSOR cursor);  // the shape shown while the mouse is over (or captured by) this window
    BOOL SetForegroundWindow();
    void BringWindowToTop();
    BOOL IsTopMost() const;
    // Whether this top-level window has a button of its own on the desktop's taskbar; every window of
    // nobody's has one unless told otherwise, a window owned by another never. May be set before the
    // window is created; it holds whenever the window is shown again (on X11 it is the window's
    // skip-taskbar state).
    void SetOwnTaskbarButton(BOOL own);
    BOOL HasOwnTaskbarButton() const;

    // A message box owned by this window (caption defaults to the program's name); scriptable.
    int MessageBox(const std::string& text, const std::string& caption = std::string(), UINT type = MB_OK);

    // --- menus ---
    CMenu* GetMenu() const { return m_menu; }
    BOOL SetMenu(CMenu* menu);  // not owned
    void DrawMenuBar();
    // The window's system menu: the program may add items; a choice arrives as WM_SYSCOMMAND. The
    // desktop's own title-bar menu cannot carry them, so TrackSystemMenu shows it (interface thread).
    CMenu* GetSystemMenu(BOOL revert);
    void TrackSystemMenu(POINT screen);

    // --- Qt side (platform code only: grid, chart, controls built on widgets) ---
    QWidget* GetWidget() const;
    static CWnd* FromWidget(const QWidget* widget);  // the window owning the widget or its nearest ancestor
    std::shared_ptr<WndHandle> SharedHandle() const;     // platform use: outlives the window object
    static bool IsInterfaceThread();

    // Painting entry used by CPaintDC: the painter of the current WM_PAINT (null outside paint).
    void* CurrentPaintTarget() const;

    // --- virtual handlers (interface thread) ---
    virtual int OnCreate() { return 0; }
    virtual void OnDestroy() {}
    virtual void PostNcDestroy() {}
    virtual void OnClose();  // default: DestroyWindow
    virtual void OnTimer(UINT_PTR id);
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnExitSizeMove() {}
    virtual void OnShowWindow(BOOL show, UINT status);
    virtual void OnActivate(UINT state, CWnd* other, BOOL minimized);
    virtual BOOL OnNcActivate(BOOL active);
    virtual void OnSetFocus(CWnd* oldWnd);
    virtual void OnKillFocus(CWnd* newWnd);
    virtual void OnPaint();  // default: nothing (CPaintDC in derived windows)
    virtual BOOL OnEraseBkgnd(CDC* dc);  // default fills with the window's background colour
    virtual void OnLButtonDown(UINT flags, POINT point);
    virtual void OnLButtonUp(UINT flags, POINT point);
    virtual void OnLButtonDblClk(UINT flags, POINT point);
    virtual void OnRButtonDown(UINT flags, POINT point);
    virtual void OnRButtonUp(UINT flags, POINT point);
    virtual void OnRButtonDblClk(UINT flags, POINT point);
    virtual void OnMButtonDown(UINT flags, POINT point);
    virtual void OnMouseMove(UINT flags, POINT point);
    virtual BOOL OnMouseWheel(UINT flags, short delta, POINT point);
    virtual void OnCaptureChanged(CWnd* wnd);
    // point is in screen coordinates, or (-1, -1) when the menu key or Shift+F10 asked for it.
    virtual void OnContextMenu(CWnd* wnd, POINT point);
    virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
    virtual void OnKeyUp(UINT key, UINT repeat, UINT flags);
    virtual void OnSysKeyDown(UINT key, UINT repeat, UINT flags);
    virtual void OnChar(UINT ch, UINT repeat, UINT flags);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual void OnSysCommand(UINT id, LPARAM lParam);
    virtual void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    virtual void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    // Colours for a child control (or the window itself with CTLCOLOR_DLG) about to paint: set the
    // text/background colours on dc and return the brush to fill with (null: default).
    virtual CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);

    // Colour applied by a CTLCOLOR reply: the layer calls the parent's OnCtlColor when a control
    // repaints and uses the result (text colour, background colour). Platform use.
    struct CtlColors {
        bool hasText = false, hasBack = false;
        COLORREF text = 0, back = 0;
    };
    CtlColors QueryCtlColors(UINT ctlColor);

protected:
    // Creates the Qt widget for this window; controls override it to make their own kind of widget.
    virtual QWidget* CreateWidget(QWidget* parent);
    // Called on the interface thread after an "any thread" change was queued; controls push their
    // stored state into their widgets here.
    virtual void SyncToWidget();
    // Queues SyncToWidget once (coalesced); runs it at once on the interface thread.
    void ScheduleSync();
    // Attaches a widget created elsewhere (templates, subclassing).
    void AttachWidget(QWidget* widget, CWnd* parent, UINT id);
    // The window's own lock for state shared with other threads.
    std::recursive_mutex& StateLock() const;
    // The CTLCOLOR kind a standard control asks its parent for before it paints (none by default).
    static constexpr UINT kNoCtlColor = 0xFFFF;
    virtual UINT CtlColorKind() const { return kNoCtlColor; }
    // Applies the parent's CTLCOLOR answer to the widget's palette (standard controls, before paint).
    void ApplyCtlColors();
    // Context object for a control's signal connections: they end when the window lets go of its
    // widget (destroyed or taken over by a subclassing object).
    class QObject* SignalContext() const;
    // Called after the widget is attached (controls connect their signals here).
    virtual void OnWidgetAttached() {}
    // Records text the user changed in the widget (interface thread), without a sync back.
    void SetTextFromWidget(const std::string& text);
    // A style bit changed through ModifyStyle (interface thread when it matters).
    virtual void StyleChanged(DWORD before, DWORD after);
    // The program wrote the text the window already holds (any thread).
    virtual void SameTextWritten() {}
    // After a handler ran: did it ask for the platform's default processing (the base handler)?
    bool TakeDefaultWanted();
    // For key and mouse handlers of controls: the base handler asks for default processing.
    void WantDefault();

    UINT m_id = 0;
    CWnd* m_parent = nullptr;
    std::vector<CWnd*> m_children;
    CMenu* m_menu = nullptr;

private:
    BOOL PostOwned(UINT message, WPARAM wParam, std::shared_ptr<void> payload);
    BOOL PostImpl(UINT message, WPARAM wParam, LPARAM lParam, std::shared_ptr<void> payload);
    static void KillAllTimers(class CWndPrivate& p);
    BOOL RouteKeyStroke(const KeyStroke& stroke, bool injected);
    // A typed character meets the pre-translation of this window and its parents first, as a character
    // message taken from the queue does; TRUE when one of them took it.
    BOOL PreTranslateChar(UINT ch, LPARAM lParam);
    // The one way a character is typed into this control, whoever typed it (a key, a key stroke a test
    // injects, a window handing a character on): the pre-translation of the window and its parents, then
    // the control's own character handling. A character taken there, or refused by the control, goes no
    // further (a refusal marks the edit). True when the control types it now; the window may be gone
    // when false.
    bool OfferChar(UINT ch, LPARAM lParam);
    friend class KeyRouter;
    friend class CWndPrivate;
    friend class CDialog;
    friend class CWndWidget;
    std::unique_ptr<class CWndPrivate> d;
};

// The key state as the interface thread last saw it: high bit (0x8000, returned as a negative short)
// while down, low bit toggled on each press. Side keys (VK_LSHIFT ...) and generic keys both answer.
short GetKeyState(int virtualKey);
short GetAsyncKeyState(int virtualKey);
// Tests and the key translation set the table through this.
void SetKeyStateDown(int virtualKey, bool down);
void ResetKeyState();

// Any thread: the posted message queue of the interface thread is drained before returning when called
// on the interface thread (tests use it to wait for posted work); returns the number of events run.
int PumpMessages(int maxMilliseconds = 0);
