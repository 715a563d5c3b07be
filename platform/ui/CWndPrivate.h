#pragma once
// Private parts of CWnd shared by the platform sources (never included outside platform/ui).

#include "platform/ui/CMenu.h"
#include "platform/ui/CWnd.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

class QPainter;
class QPushButton;
class QTimer;

// What an HWND points at: the window while it lives, a generation that ends with each destruction so
// that messages posted to a destroyed window are dropped, and whether the window object itself has gone
// (one handle serves an object for its whole life).
struct WndHandle {
    std::atomic<CWnd*> wnd{nullptr};
    std::atomic<unsigned> generation{0};
    std::atomic<bool> objectGone{false};
};

// Held across a dispatch into a window: a handler may destroy and delete the window it runs in (a
// dialog closed by its own OK, a drop-down list closed by the dialog its click opened), and nothing may
// touch the window after the dispatch unless Alive() says it still exists. The one check of its kind:
// nothing else compares a handle with the window by hand.
class DispatchGuard {
public:
    explicit DispatchGuard(CWnd* w);
    // The window is still this window: neither destroyed nor deleted.
    bool Alive() const { return m_handle->wnd.load() == m_wnd; }
    // The object is still there, though its window may have been destroyed (its members may be read).
    bool ObjectExists() const { return !m_handle->objectGone.load(); }

private:
    CWnd* m_wnd;
    std::shared_ptr<WndHandle> m_handle;
};

class CWndBridge : public QObject {
public:
    CWndBridge(QWidget* widget, std::shared_ptr<WndHandle> handle);
    CWnd* Window() const;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    QWidget* m_widget;
    std::shared_ptr<WndHandle> m_handle;
};

class CWndWidget : public QWidget {
public:
    explicit CWndWidget(QWidget* parent, Qt::WindowFlags flags = {});

protected:
    void paintEvent(QPaintEvent* ev) override;
};

class CWndPrivate {
public:
    static bool HandleEvent(CWnd* w, QWidget* widget, QEvent* ev);
    static void NoteUserSizeMove(CWnd* w, QWidget* widget, QEvent* ev);
    // Shared by the CWnd sources (CWnd.cpp, CWndEventBridge.cpp, CWndMessages.cpp).
    static void LearnFrame(const QWidget* w);  // the desktop's frame size, from a framed window
    static long long NowMs();                   // a steady clock
    static LPARAM PointParam(int x, int y);     // two signed 16-bit halves, as mouse messages carry
    // A top-level window's frame moved to a point, and read, whether or not the desktop has framed it yet.
    static void MoveFrameTo(QWidget* w, int x, int y);
    static QPoint FrameTopLeft(const QWidget* w);
    // Puts a top-level window on the desktop's taskbar or leaves it off: before it is mapped (its show
    // event) or, mapped, by asking the window manager. Nothing where the desktop has no taskbar state.
    static void ApplyTaskbarButton(QWidget& window, bool own, bool mapped);
    // The screens' work areas, the primary one first (the screen placement functions take them so).
    static std::vector<RECT> ScreenWorkAreas();
    // Puts a top-level window's frame at a rectangle (its size less the desktop's frame is the widget's).
    static void PlaceFrame(QWidget* w, const RECT& frame);
    static RECT FrameRect(const QWidget* w);
    // Windows whose activation (WM_NCACTIVATE, WM_ACTIVATE) is being handled now.
    static int activationsDispatched;
    // The order of top-level windows (CWndStacking.cpp): an owned pop-up above its owner, a topmost
    // window above the rest. Under a window manager the windows tell it (transient-for, "above") and it
    // keeps the order; without one the layer restacks by hand.
    static bool WindowManagerRuns();
    // A top-level window raised (clicked, activated, raised by the program, made topmost): without a
    // manager it comes up with its pop-ups over it, and the topmost windows stay over it unless it is one.
    // `surely` where a manager surely raised it too (a click, the program's own raise).
    static void Raised(QWidget* window, bool surely = false);
    // A top-level window about to be mapped: above its owner if it has one, its own pop-ups above it; once
    // mapped it names its owner to the window system.
    static void StackOnShow(QWidget* window);
    // A top-level window the toolkit has just asked to be mapped (it deletes the transient-for hint of a
    // plain window as it maps it): it names its owner again before anything else reads it.
    static void Mapped(QWidget* window);
    // A shown top-level window made topmost or not in place: where no manager runs to keep its state,
    // its "above" state is written on it as a manager would, so what reads the window system sees it.
    static void TellTopmost(QWidget* window, bool top);
    // Whether this activation of a top-level window is its first since it was mapped: a manager that
    // activates a window it has just taken has raised it over the rest, so its pop-ups follow it.
    static bool FirstActivationSinceMap(QWidget* window);
    // The owner's top-level window of a top-level window (a parent window or an owner set by
    // SetOwner), null when it has none.
    static QWidget* OwnerOf(const QWidget* window);
    // The widgets of the pop-ups SetOwner gave a window (made, whether shown or not).
    static std::vector<QWidget*> OwnedByHand(CWnd& owner);
    // A top-level window about to show: an owned pop-up, and a window shown without taking the keyboard,
    // note the window that holds the keyboard now, to give it back as they leave.
    static void NoteKeysBefore(CWnd& wnd, QWidget* window);
    // A top-level window about to hide or go: when it is such a window and holds the keyboard, the window
    // that had the keyboard as it showed takes it back (else its owner), before it leaves the display.
    static void HandKeysBackOnLeaving(CWnd& wnd);
    // While the layer restacks (or lowers a window) the z-order changes it makes are its own.
    static bool restacking;

    CWnd* q = nullptr;
    std::shared_ptr<WndHandle> handle = std::make_shared<WndHandle>();
    QPointer<QWidget> widget;
    QPointer<CWndBridge> bridge;
    bool ownsWidget = true;
    bool generic = false;      // our own CWndWidget (painted through WM_PAINT)
    bool destroying = false;
    bool defaultWanted = false;
    bool pendingFocus = false;
    bool trackingBeforeCapture = false;   // the widget's own mouse tracking while the capture adds it
    std::map<UINT_PTR, QTimer*> timers;
    CFont* font = nullptr;
    QPainter* painter = nullptr;
    HCURSOR cursor = 0;
    std::vector<std::unique_ptr<CWnd>> ownedChildren;
    std::unique_ptr<CMenu> systemMenu;
    class QMenuBar* menuBar = nullptr;
    int clientTop = 0;  // height of the menu bar above the client area
    QPointer<QTimer> sizeMoveEnd;         // fires WM_EXITSIZEMOVE once the user stops moving or sizing
    long long programmaticMoveMs = 0;     // when code last placed the window (its echo is no user move)
    CWnd::CtlColors appliedColors;  // last CTLCOLOR answer put into the palette
    bool ownTaskbarButton = true;
    std::shared_ptr<WndHandle> owner;                 // set by SetOwner (a pop-up without a parent)
    std::vector<std::weak_ptr<WndHandle>> ownedByHand;  // the pop-ups SetOwner gave this window
    QPointer<QWidget> keysBefore;   // the window that held the keyboard as this one last showed
    bool shownWithoutKeys = false;  // this window last showed without taking the keyboard

    // State shared with other threads.
    mutable std::recursive_mutex lock;
    std::string text;
    bool enabled = true;
    bool visible = false;
    bool showPending = false;
    int showCommand = SW_SHOW;
    bool repaintPending = false;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::atomic<bool> syncQueued{false};
};

// A modal window disables its owner's top-level window and nothing else, as the desktop's dialogs
// do: the other tool windows keep taking keys and clicks. Without an owner it disables nothing (the
// main window's own loop). Call before the window is shown.
void SetOwnedModality(QWidget* window, QWidget* owner);

// Draws the keyboard-focus frame inside an area of a control that draws itself.
void DrawFocusMark(QWidget* widget, QPainter& painter, const QRect& area);

// Whether a push button of ours breaks its caption into lines, as multiline push buttons do: its style
// asks for it (BS_MULTILINE), or the caption is wider than the button's room for it on one line and
// the button is tall enough for its lines.
bool PushButtonWraps(const QPushButton* button);
