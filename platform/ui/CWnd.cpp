#include "platform/ui/CWnd.h"
#include "platform/ui/CClassicStyle.h"
#include "platform/ui/PaintStats.h"
#include "platform/ui/TextFitCheckQt.h"

#include "platform/ui/CDC.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/CWndPrivate.h"
#include "platform/ui/KeyTranslation.h"
#include "platform/ui/ModalService.h"
#include "platform/ui/QtText.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/UiThread.h"

#include "platform/core/ScreenPlacement.h"
#include "platform/core/VirtualKeys.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QRadioButton>
#include <QApplication>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <array>
#include <chrono>
#include <atomic>
#include <cassert>
#include <cstdlib>
#include <unordered_map>

// Z-order markers: only their addresses matter.
const CWnd wndTop;
const CWnd wndTopMost;
const CWnd wndNoTopMost;
const CWnd wndBottom;

namespace {

// Widget -> window, interface thread only.
std::unordered_map<const QWidget*, CWnd*>& WidgetMap()
{
    static std::unordered_map<const QWidget*, CWnd*> map;
    return map;
}

CWnd* g_capture = nullptr;

// Window rectangles are outer (frame) rectangles, as stored in layouts; Qt sizes the inside. The
// decoration's size is learned from any decorated window the desktop has framed, so that a stored
// rectangle put back with MoveWindow comes out the same size. Until one is learned there is none (a
// default QSize is -1 x -1, which grew every window placed before it was shown by a pixel each way).
QSize g_frameExtra{0, 0};
// Where the inside lies in the frame (the left border and the title bar), learned with the size.
QPoint g_frameOffset{0, 0};

// The size a window's decoration adds to its inside: the desktop's own once it has framed the window shown,
// else the one learned; a frameless window or a child has none. GetWindowRect adds it and MoveWindow takes
// it off, so a rectangle read and put back keeps the window's inside.
QSize FrameExtra(const QWidget* w)
{
    if (!w->isWindow() || (w->windowFlags() & Qt::FramelessWindowHint))
        return QSize(0, 0);
    return w->isVisible() && w->frameGeometry().size() != w->geometry().size()
               ? w->frameGeometry().size() - w->geometry().size()
               : g_frameExtra;
}

QSize InsideSize(const QWidget* w, int width, int height)
{
    const QSize extra = FrameExtra(w);
    return QSize(std::max(0, width - extra.width()), std::max(0, height - extra.height()));
}

Qt::CursorShape CursorShape(HCURSOR c)
{
    switch (c) {
    case IDC_IBEAM: return Qt::IBeamCursor;
    case IDC_WAIT: return Qt::WaitCursor;
    case IDC_CROSS: return Qt::CrossCursor;
    case IDC_SIZENWSE: return Qt::SizeFDiagCursor;
    case IDC_SIZENESW: return Qt::SizeBDiagCursor;
    case IDC_SIZEWE: return Qt::SizeHorCursor;
    case IDC_SIZENS: return Qt::SizeVerCursor;
    case IDC_SIZEALL: return Qt::SizeAllCursor;
    case IDC_NO: return Qt::ForbiddenCursor;
    case IDC_HAND: return Qt::PointingHandCursor;
    default: return Qt::ArrowCursor;
    }
}

}  // namespace

void CWndPrivate::LearnFrame(const QWidget* w)
{
    if (!w->isWindow() || (w->windowFlags() & Qt::FramelessWindowHint))
        return;
    const QSize extra = w->frameGeometry().size() - w->geometry().size();
    if (extra.width() > 0 || extra.height() > 0) {
        g_frameExtra = extra;
        g_frameOffset = w->geometry().topLeft() - w->frameGeometry().topLeft();
    }
}

// A top-level window whose native window exists but whose frame the desktop has not told yet (made early,
// e.g. as the owner of a pop-up, and not framed): Qt puts the inside, not the frame, where such a window is
// moved, so under a window manager a stored place came back one frame lower and further left at every start.
static bool FrameNotKnownYet(const QWidget* w)
{
    return w->isWindow() && w->testAttribute(Qt::WA_WState_Created) &&
           !(w->windowFlags() & Qt::FramelessWindowHint) && w->frameGeometry() == w->geometry() &&
           !g_frameOffset.isNull();
}

// A top-level window moved before its native window was made is placed by its frame when it maps (Qt
// asks the desktop for the frame at that point): until it moves again its place is its frame's, also once
// the native window exists (made early as a pop-up's owner) and the desktop has not framed it yet. Read as
// the inside, a window with no stored place at the screen's corner put its title bar above the screen
// when the session moved it on from there.
static constexpr const char* kPlacedByFrame = "cpPlacedByFrame";

void CWndPrivate::MoveFrameTo(QWidget* w, int x, int y)
{
    if (FrameNotKnownYet(w))
        w->move(x + g_frameOffset.x(), y + g_frameOffset.y());
    else
        w->move(x, y);
    if (w->isWindow())
        w->setProperty(kPlacedByFrame, !w->testAttribute(Qt::WA_WState_Created));
}

QPoint CWndPrivate::FrameTopLeft(const QWidget* w)
{
    const QPoint at = w->frameGeometry().topLeft();
    return FrameNotKnownYet(w) && !w->property(kPlacedByFrame).toBool() ? at - g_frameOffset : at;
}

long long CWndPrivate::NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

LPARAM CWndPrivate::PointParam(int x, int y)
{
    return MAKELPARAM(static_cast<WORD>(static_cast<std::int16_t>(x)), static_cast<WORD>(static_cast<std::int16_t>(y)));
}

// ---------------------------------------------------------------------------------------------

CWnd::CWnd() : d(std::make_unique<CWndPrivate>()) { d->q = this; }

CWnd::~CWnd()
{
    d->handle->objectGone.store(true);
    if (m_hWnd || d->widget) {
        KillAllTimers(*d);
        d->handle->wnd.store(nullptr);
        if (g_capture == this)
            g_capture = nullptr;
        for (CWnd* child : m_children)
            child->m_parent = nullptr;
        if (m_parent)
            std::erase(m_parent->m_children, this);
        if (QWidget* w = d->widget.data()) {
            WidgetMap().erase(w);
            delete d->bridge.data();
            // The object may be going away inside one of its widget's own events: the widget goes
            // once that event is over.
            if (d->ownsWidget) {
                w->hide();
                w->deleteLater();
            }
        }
        m_hWnd = nullptr;
    } else if (m_parent) {
        std::erase(m_parent->m_children, this);
    }
    d->ownedChildren.clear();
}

void CWnd::KillAllTimers(CWndPrivate& p)
{
    for (auto& [id, timer] : p.timers)
        delete timer;
    p.timers.clear();
}

QWidget* CWnd::GetWidget() const
{
    // Every widget operation starts here: the widget exists only for the interface thread.
    if (d->widget)
        CP_ASSERT_UI_THREAD();
    return d->widget.data();
}

CWnd* CWnd::FromWidget(const QWidget* widget)
{
    auto& map = WidgetMap();
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        auto it = map.find(w);
        if (it != map.end())
            return it->second;
    }
    return nullptr;
}

CWnd* CWnd::FromHandle(HWND hwnd) { return hwnd ? hwnd->wnd.load() : nullptr; }

bool CWnd::IsInterfaceThread() { return UiThread::IsCurrent(); }

std::recursive_mutex& CWnd::StateLock() const { return d->lock; }

QWidget* CWnd::CreateWidget(QWidget* parent)
{
    auto* w = new CWndWidget(parent);
    d->generic = true;
    return w;
}

BOOL CWnd::CreateEx(DWORD exStyle, const std::string& caption, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    CP_ASSERT_UI_THREAD();
    if (m_hWnd)
        return FALSE;
    CClassicStyle::Install();
    UiThread::EnsureKeyRouting();
    QWidget* parentWidget = parent && (style & WS_CHILD) ? parent->GetWidget() : nullptr;
    {
        // Controls read their style and text while making their widget.
        std::lock_guard lock(d->lock);
        d->style = style;
        d->exStyle = exStyle;
        d->text = caption;
        d->enabled = !(style & WS_DISABLED);
        d->visible = (style & WS_VISIBLE) != 0;
        d->showPending = false;
    }
    QWidget* w = CreateWidget(parentWidget);
    if (!(style & WS_CHILD)) {
        w->setParent(parent ? parent->GetWidget() : nullptr, Qt::Window);
        if (exStyle & WS_EX_TOPMOST)
            w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        if (exStyle & WS_EX_TOOLWINDOW)
            w->setWindowFlag(Qt::Tool, true);
        if (!(style & WS_CAPTION))
            w->setWindowFlag(Qt::FramelessWindowHint, true);
    }
    const int top = (style & WS_CHILD) && parent ? parent->d->clientTop : 0;
    w->setGeometry(rect.left, rect.top + top, std::max(0, rect.right - rect.left), std::max(0, rect.bottom - rect.top));
    if (style & WS_CHILD)
        w->setVisible((style & WS_VISIBLE) != 0);
    AttachWidget(w, parent, id);
    if (OnCreate() == -1) {
        DestroyWindow();
        return FALSE;
    }
    SyncToWidget();
    if (!(style & WS_CHILD) && (style & WS_VISIBLE) && d->widget)
        d->widget->show();
    return TRUE;
}

void CWnd::AttachWidget(QWidget* widget, CWnd* parent, UINT id)
{
    CP_ASSERT_UI_THREAD();
    CClassicStyle::Install();
    UiThread::EnsureKeyRouting();
    d->widget = widget;
    d->ownsWidget = true;
    delete d->bridge.data();
    d->bridge = new CWndBridge(widget, d->handle);
    WidgetMap()[widget] = this;
    d->handle->wnd.store(this);
    m_hWnd = d->handle.get();
    m_id = id;
    if (m_parent != parent) {
        if (m_parent)
            std::erase(m_parent->m_children, this);
        m_parent = parent;
        if (parent)
            parent->m_children.push_back(this);
    }
    OnWidgetAttached();
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    CP_ASSERT_UI_THREAD();
    if (!parent)
        return FALSE;
    CWnd* placeholder = parent->GetDlgItem(static_cast<int>(id));
    if (!placeholder || placeholder == this || !placeholder->d->widget)
        return FALSE;
    QWidget* widget = placeholder->d->widget.data();
    // The placeholder lets go of the widget and leaves the parent.
    WidgetMap().erase(widget);
    delete placeholder->d->bridge.data();
    {
        std::scoped_lock lock(d->lock, placeholder->d->lock);
        d->style = placeholder->d->style;
        d->exStyle = placeholder->d->exStyle;
        d->text = placeholder->d->text;
        d->enabled = placeholder->d->enabled;
        d->visible = placeholder->d->visible;
    }
    d->generic = placeholder->d->generic;
    d->font = placeholder->d->font;
    placeholder->d->widget = nullptr;
    placeholder->d->handle->wnd.store(nullptr);
    placeholder->m_hWnd = nullptr;
    if (!d->generic && qobject_cast<QLabel*>(widget)) {
        // A window that paints itself in the place of a template's static: a plain window of its own,
        // in the static's place and order, or the label would paint instead of it (an empty box).
        QWidget* own = CreateWidget(widget->parentWidget());
        if (d->generic) {
            own->setGeometry(widget->geometry());
            own->stackUnder(widget);
            own->setEnabled(widget->isEnabled());
            own->setVisible(!widget->isHidden());
            // A static is no field: the box in its place takes no keyboard either (not a Tab stop).
            own->setFocusPolicy(widget->focusPolicy());
            delete widget;
            widget = own;
        } else {
            delete own;
        }
    }
    auto& siblings = parent->m_children;
    const auto pos = std::find(siblings.begin(), siblings.end(), placeholder);
    const std::ptrdiff_t index = pos - siblings.begin();
    std::erase(siblings, placeholder);
    std::unique_ptr<CWnd> dropped;
    auto& owned = parent->d->ownedChildren;
    for (auto it = owned.begin(); it != owned.end(); ++it)
        if (it->get() == placeholder) {
            dropped = std::move(*it);
            owned.erase(it);
            break;
        }
    placeholder->m_parent = nullptr;
    // The edit put in a template edit's place holds the number the template describes.
    if (auto* edit = dynamic_cast<CEdit*>(this))
        if (const auto* from = dynamic_cast<const CEdit*>(placeholder))
            edit->TakeOverFrom(*from);
    dropped.reset();
    m_parent = nullptr;
    AttachWidget(widget, parent, id);
    // Keep the control's place in the parent's order (tab order, enumeration).
    std::erase(siblings, this);
    siblings.insert(siblings.begin() + std::min<std::ptrdiff_t>(index, static_cast<std::ptrdiff_t>(siblings.size())), this);
    PreSubclassWindow();
    SyncToWidget();
    return TRUE;
}

BOOL CWnd::DestroyWindow()
{
    CP_ASSERT_UI_THREAD();
    if (!m_hWnd || d->destroying)
        return FALSE;
    // Asked while the window and its owner are whole; it leaves the display below.
    CWndPrivate::HandKeysBackOnLeaving(*this);
    d->destroying = true;
    const DispatchGuard alive(this);
    WindowProc(WM_DESTROY, 0, 0);
    if (!alive.Alive())
        return TRUE;  // the handler deleted the object; its destructor closed the window
    // Children go after their parent saw WM_DESTROY, as on the original platform.
    std::vector<CWnd*> children = m_children;
    for (CWnd* child : children)
        if (child->m_hWnd)
            child->DestroyWindow();
    KillAllTimers(*d);
    if (g_capture == this) {
        g_capture = nullptr;
        if (d->widget)
            d->widget->releaseMouse();
    }
    d->handle->wnd.store(nullptr);
    // Messages posted to this incarnation are dropped, even if the object creates a window again.
    d->handle->generation.fetch_add(1);
    m_hWnd = nullptr;
    if (QWidget* w = d->widget.data()) {
        WidgetMap().erase(w);
        delete d->bridge.data();
        d->widget = nullptr;
        w->hide();
        if (d->ownsWidget)
            w->deleteLater();
    }
    if (m_parent) {
        std::erase(m_parent->m_children, this);
    }
    d->destroying = false;
    // Owned children (template controls) stay allocated until this object goes, so pointers taken
    // from GetDlgItem during WM_DESTROY stay valid.
    WindowProc(WM_NCDESTROY, 0, 0);  // may delete this
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Keys

namespace {

// What an injected key types (US layout), 0 for none.
unsigned CharOfKey(const KeyStroke& k)
{
    const UINT vk = k.virtualKey;
    const bool shift = k.ShiftDown();
    if (vk >= 'A' && vk <= 'Z')
        return shift ? vk : vk + 32;
    if (vk >= '0' && vk <= '9')
        return shift ? static_cast<unsigned>(")!@#$%^&*("[vk - '0']) : vk;  // the US layout's top row
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return '0' + (vk - VK_NUMPAD0);
    switch (vk) {
    case VK_SPACE: return ' ';
    case VK_DECIMAL: return '.';
    case VK_OEM_PERIOD: return shift ? '>' : '.';
    case VK_OEM_COMMA: return shift ? '<' : ',';
    case VK_OEM_MINUS: return shift ? '_' : '-';
    case VK_SUBTRACT: return '-';
    case VK_ADD: return '+';
    case VK_MULTIPLY: return '*';
    case VK_DIVIDE: return '/';
    default: return 0;
    }
}

int QtKeyOf(UINT vk)
{
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return static_cast<int>(vk);  // Qt::Key_A.. and Key_0.. share the codes
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return Qt::Key_0 + static_cast<int>(vk - VK_NUMPAD0);
    if (vk >= VK_F1 && vk <= VK_F24)
        return Qt::Key_F1 + static_cast<int>(vk - VK_F1);
    switch (vk) {
    case VK_RETURN: return Qt::Key_Return;
    case VK_BACK: return Qt::Key_Backspace;
    case VK_TAB: return Qt::Key_Tab;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_SPACE: return Qt::Key_Space;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_LEFT: return Qt::Key_Left;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_UP: return Qt::Key_Up;
    case VK_DOWN: return Qt::Key_Down;
    case VK_HOME: return Qt::Key_Home;
    case VK_END: return Qt::Key_End;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_DECIMAL:
    case VK_OEM_PERIOD: return Qt::Key_Period;
    case VK_OEM_COMMA: return Qt::Key_Comma;
    case VK_OEM_MINUS:
    case VK_SUBTRACT: return Qt::Key_Minus;
    case VK_ADD: return Qt::Key_Plus;
    default: return 0;
    }
}

}  // namespace

BOOL CWnd::DeliverKeyStroke(const KeyStroke& stroke) { return RouteKeyStroke(stroke, true); }

BOOL CWnd::PreTranslateChar(UINT ch, LPARAM lParam)
{
    CP_ASSERT_UI_THREAD();
    MSG msg;
    msg.hwnd = m_hWnd;
    msg.message = WM_CHAR;
    msg.wParam = ch;
    msg.lParam = lParam;
    std::vector<std::shared_ptr<WndHandle>> chain;
    for (CWnd* w = this; w; w = w->m_parent)
        chain.push_back(w->d->handle);
    for (auto& h : chain) {
        CWnd* w = h->wnd.load();
        if (w && w->PreTranslateMessage(&msg)) {
            CEdit::NoteDroppedChar(chain.front()->wnd.load(), ch);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CWnd::RouteKeyStroke(const KeyStroke& stroke, bool injected)
{
    CP_ASSERT_UI_THREAD();
    ApplyKeyStrokeToKeyState(stroke);
    MSG msg;
    msg.hwnd = m_hWnd;
    msg.message = stroke.Message();
    msg.wParam = stroke.WParam();
    msg.lParam = stroke.LParam();
    const DispatchGuard alive(this);
    // Innermost window first, then each parent (a tool window sees keys aimed at its controls).
    std::vector<std::shared_ptr<WndHandle>> chain;
    for (CWnd* w = this; w; w = w->m_parent)
        chain.push_back(w->d->handle);
    // What the key types: a key taken before it types (a hotkey, the window's own command) still
    // counts as typed into the edit that has the keyboard.
    const unsigned typedChar = stroke.down && !stroke.CtrlDown() && !stroke.AltDown() ? CharOfKey(stroke) : 0;
    // A paste is typed text too (Ctrl+V, Shift+Insert).
    const bool pastes = stroke.down && !stroke.AltDown() &&
                        ((stroke.CtrlDown() && stroke.virtualKey == 'V') ||
                         (stroke.ShiftDown() && !stroke.CtrlDown() && stroke.virtualKey == VK_INSERT));
    const auto taken = [&] {
        if (typedChar || pastes)
            CEdit::NoteDroppedChar(chain.front()->wnd.load(), typedChar ? typedChar : 'V');
        return TRUE;
    };
    if (stroke.down) {
        CEdit::BeginKey(this);
        for (auto& h : chain) {
            CWnd* w = h->wnd.load();
            if (w && w->PreTranslateMessage(&msg))
                return taken();
        }
    }
    if (!alive.Alive())
        return TRUE;
    d->defaultWanted = false;
    WindowProc(msg.message, msg.wParam, msg.lParam);
    if (!alive.Alive())
        return TRUE;
    if (!TakeDefaultWanted())
        return taken();
    if (stroke.down) {
        for (auto& h : chain) {
            CWnd* w = h->wnd.load();
            if (w && w->HandleDialogKey(stroke))
                return taken();
        }
        if (!alive.Alive())
            return TRUE;
        // Tab and Shift+Tab walk the window's own fields and never leave it, as a dialog's do.
        if (stroke.virtualKey == VK_TAB && !stroke.CtrlDown() && !stroke.AltDown()) {
            MoveToNextTabStop(!stroke.ShiftDown());
            return TRUE;
        }
    }
    if (!injected)
        return FALSE;
    // An injected key reaches the control's own handling the way a real one would.
    const unsigned ch = typedChar;
    if (ch && !OfferChar(ch, msg.lParam))
        return TRUE;
    QWidget* w = d->widget.data();
    const int qtKey = QtKeyOf(stroke.virtualKey);
    if (w && qtKey && !d->generic) {
        Qt::KeyboardModifiers mods;
        if (stroke.ShiftDown())
            mods |= Qt::ShiftModifier;
        if (stroke.CtrlDown())
            mods |= Qt::ControlModifier;
        if (stroke.AltDown())
            mods |= Qt::AltModifier;
        QKeyEvent ev(stroke.down ? QEvent::KeyPress : QEvent::KeyRelease, qtKey, mods,
                     ch ? QString(QChar(static_cast<char16_t>(ch))) : QString(), stroke.repeat);
        SetSynthesizingKeys(true);
        QApplication::sendEvent(w, &ev);
        SetSynthesizingKeys(false);
    }
    return FALSE;
}

bool CWnd::OfferChar(UINT ch, LPARAM lParam)
{
    // DEL is what the Delete key "types": an editing key, which the control handles itself and no
    // window's character filter judges (a filter refusing it would mark the field and eat the key).
    if (ch == 0x7F)
        return true;
    const DispatchGuard alive(this);
    if (PreTranslateChar(ch, lParam) || !alive.Alive())
        return false;
    d->defaultWanted = false;
    WindowProc(WM_CHAR, ch, lParam);
    if (!alive.Alive())
        return false;
    if (!TakeDefaultWanted()) {
        CEdit::NoteDroppedChar(this, ch);
        return false;
    }
    return true;
}

void CWnd::WantDefault() { d->defaultWanted = true; }

bool CWnd::TakeDefaultWanted()
{
    const bool wanted = d->defaultWanted;
    d->defaultWanted = false;
    return wanted;
}

// ---------------------------------------------------------------------------------------------
// Timers

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, void*)
{
    if (!UiThread::IsCurrent()) {
        std::shared_ptr<WndHandle> keep = d->handle;
        UiThread::Post([keep, id, elapseMs] {
            if (CWnd* w = keep->wnd.load())
                w->SetTimer(id, elapseMs);
        });
        return id;
    }
    if (!m_hWnd)
        return 0;
    QTimer*& timer = d->timers[id];
    if (!timer) {
        timer = new QTimer();
        std::shared_ptr<WndHandle> keep = d->handle;
        QObject::connect(timer, &QTimer::timeout, timer, [keep, id] {
            if (CWnd* w = keep->wnd.load())
                w->SendMessage(WM_TIMER, id, 0);
        });
    }
    timer->start(static_cast<int>(std::max<UINT>(elapseMs, 1)));
    return id;
}

BOOL CWnd::KillTimer(UINT_PTR id)
{
    if (!UiThread::IsCurrent()) {
        std::shared_ptr<WndHandle> keep = d->handle;
        UiThread::Post([keep, id] {
            if (CWnd* w = keep->wnd.load())
                w->KillTimer(id);
        });
        return TRUE;
    }
    auto it = d->timers.find(id);
    if (it == d->timers.end())
        return FALSE;
    // The timer may be the one whose signal is running: let Qt delete it later.
    it->second->stop();
    it->second->deleteLater();
    d->timers.erase(it);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Geometry

void CWnd::GetWindowRect(RECT* rect) const
{
    QWidget* w = d->widget.data();
    if (!w || !rect)
        return;
    // A window not framed yet (not shown) counts the frame it will get (read as its bare inside and put back,
    // it shrank by the frame, as every tool window did while it set its caption up).
    const QRect frame = w->isWindow() ? QRect(CWndPrivate::FrameTopLeft(w), w->size() + FrameExtra(w))
                                      : QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    *rect = RECT{frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
}

void CWnd::GetClientRect(RECT* rect) const
{
    QWidget* w = d->widget.data();
    if (!rect)
        return;
    *rect = w ? RECT{0, 0, w->width(), std::max(0, w->height() - d->clientTop)} : RECT{};
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint)
{
    QWidget* w = d->widget.data();
    if (!w)
        return;
    if (w->isWindow()) {
        d->programmaticMoveMs = CWndPrivate::NowMs();
        CWndPrivate::MoveFrameTo(w, x, y);
        w->resize(InsideSize(w, width, height));
    } else
        w->setGeometry(x, y + (m_parent ? m_parent->d->clientTop : 0), std::max(0, width), std::max(0, height));
    if (repaint)
        w->update();
}

void CWnd::MoveWindow(const RECT& r, BOOL repaint) { MoveWindow(r.left, r.top, r.Width(), r.Height(), repaint); }

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    QWidget* w = d->widget.data();
    if (!w)
        return FALSE;
    if (!(flags & SWP_NOZORDER) && insertAfter) {
        if (insertAfter == &wndTopMost || insertAfter == &wndNoTopMost) {
            const bool top = insertAfter == &wndTopMost;
            if (w->isWindow() && w->testAttribute(Qt::WA_WState_Created) == false)
                w->setWindowFlag(Qt::WindowStaysOnTopHint, top);
            else if (w->isWindow() && bool(w->windowFlags() & Qt::WindowStaysOnTopHint) != top) {
                // Changed in place on the native window: the widget's own flag change makes the window
                // again, hidden, and a shown window flashed at its first place and lost the clicks made
                // before it showed again.
                Qt::WindowFlags windowFlags = w->windowFlags();
                windowFlags.setFlag(Qt::WindowStaysOnTopHint, top);
                w->overrideWindowFlags(windowFlags);
                if (QWindow* native = w->windowHandle())
                    native->setFlags(windowFlags);
                CWndPrivate::TellTopmost(w, top);
            }
            {
                std::lock_guard lock(d->lock);
                d->exStyle = top ? (d->exStyle | WS_EX_TOPMOST) : (d->exStyle & ~WS_EX_TOPMOST);
            }
            // Made topmost, it comes up over the rest (a manager does it for the "above" state).
            if (top && w->isWindow() && w->isVisible())
                CWndPrivate::Raised(w);
        } else if (insertAfter == &wndTop) {
            w->raise();
        } else if (insertAfter == &wndBottom) {
            // Lowered, not raised: its pop-ups stay where they are, over it still.
            CWndPrivate::restacking = true;
            w->lower();
            CWndPrivate::restacking = false;
        }
    }
    if (w->isWindow() && (flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE))
        d->programmaticMoveMs = CWndPrivate::NowMs();
    if (!(flags & SWP_NOMOVE)) {
        if (w->isWindow())
            CWndPrivate::MoveFrameTo(w, x, y);
        else
            w->move(x, y + (m_parent ? m_parent->d->clientTop : 0));
    }
    if (!(flags & SWP_NOSIZE))
        w->resize(w->isWindow() ? InsideSize(w, cx, cy) : QSize(std::max(0, cx), std::max(0, cy)));
    if (flags & SWP_SHOWWINDOW)
        ShowWindow((flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(SW_HIDE);
    return TRUE;
}

void CWnd::ScreenToClient(POINT* p) const
{
    QWidget* w = d->widget.data();
    if (!w || !p)
        return;
    const QPoint q = w->mapFromGlobal(QPoint(p->x, p->y));
    *p = POINT{q.x(), q.y() - d->clientTop};
}

void CWnd::ScreenToClient(RECT* r) const
{
    POINT a = r->TopLeft(), b = r->BottomRight();
    ScreenToClient(&a);
    ScreenToClient(&b);
    *r = RECT{a.x, a.y, b.x, b.y};
}

void CWnd::ClientToScreen(POINT* p) const
{
    QWidget* w = d->widget.data();
    if (!w || !p)
        return;
    const QPoint q = w->mapToGlobal(QPoint(p->x, p->y + d->clientTop));
    *p = POINT{q.x(), q.y()};
}

void CWnd::ClientToScreen(RECT* r) const
{
    POINT a = r->TopLeft(), b = r->BottomRight();
    ClientToScreen(&a);
    ClientToScreen(&b);
    *r = RECT{a.x, a.y, b.x, b.y};
}

void CWnd::CenterWindow(CWnd* alternateOwner)
{
    QWidget* w = d->widget.data();
    if (!w)
        return;
    CWnd* owner = alternateOwner ? alternateOwner : m_parent;
    QWidget* ownerWidget = owner ? owner->GetWidget() : nullptr;
    if (!w->isWindow()) {
        QRect area;
        if (ownerWidget)
            area = ownerWidget->frameGeometry();
        else if (QScreen* s = w->screen())
            area = s->availableGeometry();
        w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
        return;
    }
    // Over the owner's window, else over the screen; wholly on the screen either way (a large window
    // centred over the small main window lay off the screen's corner, over the main window's menu bar).
    RECT over{};
    if (ownerWidget)
        over = CWndPrivate::FrameRect(ownerWidget->window());
    else if (QScreen* s = w->screen()) {
        const QRect a = s->availableGeometry();
        over = RECT{a.left(), a.top(), a.left() + a.width(), a.top() + a.height()};
    }
    const RECT frame = CWndPrivate::FrameRect(w);
    const RECT placed = CenterOverOwner(frame, over, CWndPrivate::ScreenWorkAreas());
    if (placed != frame)
        CWndPrivate::PlaceFrame(w, placed);
}

BOOL CWnd::IsIconic() const
{
    QWidget* w = d->widget.data();
    return w && w->isMinimized();
}

BOOL CWnd::IsZoomed() const
{
    QWidget* w = d->widget.data();
    return w && w->isMaximized();
}

// ---------------------------------------------------------------------------------------------
// State

void CWnd::SetWindowText(const std::string& text)
{
    bool same;
    {
        std::lock_guard lock(d->lock);
        same = d->text == text;
        d->text = text;
    }
    if (same)
        SameTextWritten();
    else
        ScheduleSync();
}

std::string CWnd::GetWindowText() const
{
    std::lock_guard lock(d->lock);
    return d->text;
}

void CWnd::SetTextFromWidget(const std::string& text)
{
    std::lock_guard lock(d->lock);
    d->text = text;
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    bool wasDisabled;
    {
        std::lock_guard lock(d->lock);
        wasDisabled = !d->enabled;
        if (d->enabled == (enable != 0))
            return wasDisabled;
        d->enabled = enable != 0;
    }
    ScheduleSync();
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const
{
    std::lock_guard lock(d->lock);
    return d->enabled;
}

BOOL CWnd::ShowWindow(int command)
{
    bool wasVisible;
    {
        std::lock_guard lock(d->lock);
        wasVisible = d->visible;
        d->visible = command != SW_HIDE;
        d->showCommand = command;
        d->showPending = true;
    }
    ScheduleSync();
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const
{
    std::lock_guard lock(d->lock);
    return d->visible;
}

void CWnd::Invalidate(BOOL)
{
    if (UiThread::IsCurrent()) {
        if (QWidget* w = d->widget.data())
            w->update();
        return;
    }
    {
        std::lock_guard lock(d->lock);
        d->repaintPending = true;
    }
    ScheduleSync();
}

void CWnd::InvalidateRect(const RECT* rect, BOOL erase)
{
    if (!rect || !UiThread::IsCurrent()) {
        Invalidate(erase);
        return;
    }
    if (QWidget* w = d->widget.data())
        w->update(rect->left, rect->top, rect->Width(), rect->Height());
}

void CWnd::UpdateWindow()
{
    CP_ASSERT_UI_THREAD();
    if (QWidget* w = d->widget.data())
        w->repaint();
}

void CWnd::SetFont(CFont* font, BOOL redraw)
{
    CP_ASSERT_UI_THREAD();
    d->font = font;
    if (QWidget* w = d->widget.data()) {
        if (font)
            w->setFont(font->ToQFont());
        if (redraw)
            w->update();
    }
}

CFont* CWnd::GetFont() const { return d->font; }

DWORD CWnd::GetStyle() const
{
    std::lock_guard lock(d->lock);
    DWORD s = d->style;
    s = d->visible ? (s | WS_VISIBLE) : (s & ~WS_VISIBLE);
    s = d->enabled ? (s & ~WS_DISABLED) : (s | WS_DISABLED);
    return s;
}

DWORD CWnd::GetExStyle() const
{
    std::lock_guard lock(d->lock);
    return d->exStyle;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT)
{
    DWORD before, after;
    {
        std::lock_guard lock(d->lock);
        before = d->style;
        d->style = (d->style & ~remove) | add;
        after = d->style;
    }
    if (before == after)
        return FALSE;
    StyleChanged(before, after);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT)
{
    DWORD before, after;
    {
        std::lock_guard lock(d->lock);
        before = d->exStyle;
        d->exStyle = (d->exStyle & ~remove) | add;
        after = d->exStyle;
    }
    QWidget* w = d->widget.data();
    if (w && w->isWindow() && ((before ^ after) & WS_EX_TOPMOST) && UiThread::IsCurrent()) {
        const bool visible = w->isVisible();
        w->setWindowFlag(Qt::WindowStaysOnTopHint, (after & WS_EX_TOPMOST) != 0);
        if (visible)
            w->show();
    }
    return before != after;
}

void CWnd::StyleChanged(DWORD before, DWORD after)
{
    QWidget* w = d->widget.data();
    if (!w || !w->isWindow() || !UiThread::IsCurrent())
        return;
    if ((before ^ after) & WS_CAPTION) {
        const bool visible = w->isVisible();
        w->setWindowFlag(Qt::FramelessWindowHint, !(after & WS_CAPTION));
        if (visible)
            w->show();
    }
}

void CWnd::ScheduleSync()
{
    if (UiThread::IsCurrent()) {
        if (m_hWnd)
            SyncToWidget();
        return;
    }
    if (d->syncQueued.exchange(true))
        return;
    std::shared_ptr<WndHandle> keep = d->handle;
    UiThread::Post([keep] {
        if (CWnd* w = keep->wnd.load()) {
            w->d->syncQueued.store(false);
            w->SyncToWidget();
        }
    });
}

void CWnd::SyncToWidget()
{
    QWidget* w = d->widget.data();
    if (!w)
        return;
    std::string text;
    bool enabled, visible, showPending, repaint;
    int showCommand;
    {
        std::lock_guard lock(d->lock);
        text = d->text;
        enabled = d->enabled;
        visible = d->visible;
        showPending = d->showPending;
        showCommand = d->showCommand;
        repaint = d->repaintPending;
        d->showPending = false;
        d->repaintPending = false;
    }
    if (w->isWindow()) {
        const QString title = QString::fromStdString(text);
        if (w->windowTitle() != title)
            w->setWindowTitle(title);
    }
    if (w->isEnabled() != enabled)
        w->setEnabled(enabled);
    if (showPending) {
        switch (showCommand) {
        case SW_HIDE:
            if (w->isWindow())
                CWndPrivate::HandKeysBackOnLeaving(*this);
            w->hide();
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE: w->showMinimized(); break;
        case SW_SHOWMAXIMIZED: w->showMaximized(); break;
        case SW_RESTORE:
        case SW_SHOWNORMAL: w->showNormal(); break;
        case SW_SHOWNA:
        case SW_SHOWNOACTIVATE:
            w->setAttribute(Qt::WA_ShowWithoutActivating, true);
            // At its last size and place: a minimised window comes back too, still without the keyboard.
            if (showCommand == SW_SHOWNOACTIVATE && w->isWindow() && (w->windowState() & Qt::WindowMinimized))
                w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
            w->show();
            w->setAttribute(Qt::WA_ShowWithoutActivating, false);
            break;
        default: w->show(); break;
        }
    } else if (w->isVisibleTo(w->parentWidget()) != visible && !w->isWindow()) {
        w->setVisible(visible);
    }
    if (repaint)
        w->update();
}

void* CWnd::CurrentPaintTarget() const { return d->painter; }

// ---------------------------------------------------------------------------------------------
// Relations

CWnd* CWnd::SetParent(CWnd* parent)
{
    CP_ASSERT_UI_THREAD();
    CWnd* old = m_parent;
    if (old)
        std::erase(old->m_children, this);
    m_parent = parent;
    if (parent)
        parent->m_children.push_back(this);
    if (QWidget* w = d->widget.data()) {
        const bool child = (GetStyle() & WS_CHILD) != 0;
        w->setParent(parent ? parent->GetWidget() : nullptr, child ? Qt::Widget : Qt::Window);
    }
    return old;
}

CWnd* CWnd::GetDlgItem(int id) const
{
    for (CWnd* c : m_children)
        if (static_cast<int>(c->m_id) == id && c->m_hWnd)
            return c;
    return nullptr;
}

void SetOwnedModality(QWidget* window, QWidget* owner)
{
    QWidget* ownerWindow = owner ? owner->window() : nullptr;
    if (ownerWindow == window)
        ownerWindow = nullptr;
    // The owner must be the window's (transient) parent: that is the one window a window-modal
    // window blocks. A window modal to nobody blocks nothing.
    if (ownerWindow && window->parentWidget() != ownerWindow && !window->parentWidget())
        window->setParent(ownerWindow, window->windowFlags());
    window->setWindowModality(Qt::WindowModal);
}

CWnd* CWnd::GetTopLevelParent()
{
    CWnd* w = this;
    while (w->m_parent && (w->GetStyle() & WS_CHILD))
        w = w->m_parent;
    return w;
}

void CWnd::SetDlgItemText(int id, const std::string& text)
{
    if (CWnd* c = GetDlgItem(id))
        c->SetWindowText(text);
}

std::string CWnd::GetDlgItemText(int id) const
{
    CWnd* c = GetDlgItem(id);
    return c ? c->GetWindowText() : std::string();
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned)
{
    SetDlgItemText(id, isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value));
}

UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const
{
    const std::string text = GetDlgItemText(id);
    const char* s = text.c_str();
    while (*s == ' ' || *s == '\t')
        ++s;
    char* end = nullptr;
    errno = 0;
    const long long v = isSigned ? std::strtoll(s, &end, 10) : static_cast<long long>(std::strtoull(s, &end, 10));
    bool ok = end != s && errno == 0;
    while (ok && end && (*end == ' ' || *end == '\t'))
        ++end;
    ok = ok && end && *end == 0;
    if (ok && isSigned && (v < INT32_MIN || v > INT32_MAX))
        ok = false;
    if (ok && !isSigned && (v < 0 || v > static_cast<long long>(UINT32_MAX)))
        ok = false;
    if (translated)
        *translated = ok;
    return ok ? static_cast<UINT>(v) : 0;
}

void CWnd::CheckDlgButton(int id, UINT check)
{
    if (CWnd* c = GetDlgItem(id))
        c->SendMessage(BM_SETCHECK, check, 0);
}

UINT CWnd::IsDlgButtonChecked(int id) const
{
    CWnd* c = GetDlgItem(id);
    return c ? static_cast<UINT>(c->SendMessage(BM_GETCHECK, 0, 0)) : 0;
}

// ---------------------------------------------------------------------------------------------
// Focus, capture, cursor

CWnd* CWnd::SetFocus()
{
    CP_ASSERT_UI_THREAD();
    CWnd* old = GetFocus();
    if (QWidget* w = d->widget.data()) {
        // Activating the window that is already active would queue a second activation; two windows
        // taking the focus in their activation handlers would then hand it back and forth for ever.
        // Nor does a window take back the keyboard a click has just given another.
        if (w->isWindow() && QApplication::activeWindow() != w && !ClickTookKeysFrom(w)) {
            w->activateWindow();
            HandKeysTo(w);
        }
        // A window taking the focus hands it to the control that last had it, as a dialog does.
        QWidget* target = w;
        if (w->isWindow())
            if (QWidget* child = w->focusWidget(); child && child != w && w->isAncestorOf(child))
                target = child;
        const DispatchGuard alive(this);
        target->setFocus(Qt::OtherFocusReason);  // focus handlers run here and may close this window
        if (!alive.Alive())
            return old;
        if (QWidget* top = w->window(); top && !top->isActiveWindow())
            d->pendingFocus = true;  // the platform gives focus once the window activates
    }
    return old;
}

CWnd* CWnd::GetFocus() { return FromWidget(QApplication::focusWidget()); }

namespace {

bool IsTextField(const QWidget* w)
{
    if (!w || !w->isEnabled())
        return false;
    if (auto* line = qobject_cast<const QLineEdit*>(w))
        return !line->isReadOnly();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(w))
        return !plain->isReadOnly();
    if (auto* rich = qobject_cast<const QTextEdit*>(w))
        return !rich->isReadOnly();
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(w))
        return !spin->isReadOnly();
    if (auto* combo = qobject_cast<const QComboBox*>(w))
        return combo->isEditable() && IsTextField(combo->lineEdit());
    return false;
}

}  // namespace

BOOL CWnd::TakesTypedText() const
{
    CP_ASSERT_UI_THREAD();
    QWidget* w = d->widget.data();
    if (!w)
        return FALSE;
    if (IsTextField(w))
        return TRUE;
    // A field that is part of the control itself (a combo box's edit, a grid's cell editor) and holds
    // the focus; a field of a child control answers for itself.
    QWidget* focus = QApplication::focusWidget();
    return focus && focus != w && FromWidget(focus) == this && IsTextField(focus) ? TRUE : FALSE;
}

CWnd::FocusKind CWnd::KeyFocusKind() const
{
    CP_ASSERT_UI_THREAD();
    QWidget* w = d->widget.data();
    if (!w || w->isWindow())
        return FocusKind::Window;
    if (TakesTypedText())
        return FocusKind::Edit;
    if (qobject_cast<const QRadioButton*>(w))
        return FocusKind::Radio;
    if (qobject_cast<const QCheckBox*>(w))
        return FocusKind::CheckBox;
    if (qobject_cast<const QAbstractButton*>(w))
        return FocusKind::Button;
    if (qobject_cast<const QComboBox*>(w))
        return FocusKind::Combo;
    if (qobject_cast<const QAbstractItemView*>(w))
        return FocusKind::List;
    // Our own drawn controls (grids, quick lists) take keys as lists do; a dialog inside a window is
    // part of the window.
    if (d->generic && !dynamic_cast<const CDialog*>(this))
        return FocusKind::Grid;
    return FocusKind::Window;
}

namespace {

// The tab stops of a top-level window in the order its controls were made (Qt's focus chain).
std::vector<QWidget*> TabStops(QWidget* top)
{
    std::vector<QWidget*> stops;
    int guard = 0;
    for (QWidget* w = top->nextInFocusChain(); w && w != top && ++guard < 100000; w = w->nextInFocusChain()) {
        if (w->window() != top || w->focusProxy() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (w->isEnabled() && w->isVisibleTo(top))
            stops.push_back(w);
    }
    return stops;
}

}  // namespace

BOOL CWnd::MoveToNextTabStop(bool forward)
{
    CP_ASSERT_UI_THREAD();
    QWidget* self = d->widget.data();
    if (!self)
        return FALSE;
    QWidget* top = self->window();
    const std::vector<QWidget*> stops = TabStops(top);
    if (stops.empty())
        return FALSE;
    QWidget* current = QApplication::focusWidget();
    if (!current || current->window() != top)
        current = self;
    std::ptrdiff_t at = -1;
    for (std::size_t i = 0; i < stops.size(); ++i)
        if (stops[i] == current || stops[i]->isAncestorOf(current) || current->focusProxy() == stops[i])
            at = static_cast<std::ptrdiff_t>(i);
    const auto n = static_cast<std::ptrdiff_t>(stops.size());
    const std::ptrdiff_t next = at < 0 ? (forward ? 0 : n - 1) : ((forward ? at + 1 : at - 1) + n) % n;
    stops[static_cast<std::size_t>(next)]->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return TRUE;
}

void CWnd::KeepFocusInWindow()
{
    CP_ASSERT_UI_THREAD();
    QWidget* self = d->widget.data();
    if (!self)
        return;
    QWidget* top = self->window();
    if (QWidget* focus = QApplication::focusWidget(); focus && focus != top && focus->window() == top)
        return;
    const std::vector<QWidget*> stops = TabStops(top);
    if (!stops.empty())
        stops.front()->setFocus(Qt::OtherFocusReason);
}

CWnd* CWnd::GetActiveWindow() { return FromWidget(QApplication::activeWindow()); }

CWnd* CWnd::SetCapture()
{
    CP_ASSERT_UI_THREAD();
    CWnd* old = g_capture;
    if (old == this)
        return old;
    if (old) {
        if (QWidget* ow = old->d->widget.data()) {
            ow->releaseMouse();
            ow->setMouseTracking(old->d->trackingBeforeCapture);
        }
        old->SendMessage(WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(m_hWnd));
    }
    g_capture = this;
    if (QWidget* w = d->widget.data()) {
        // The window holding the capture sees the pointer move with no button held too (a pop-up that
        // lights the item under the pointer).
        d->trackingBeforeCapture = w->hasMouseTracking();
        w->setMouseTracking(true);
        if (w->isVisible())
            w->grabMouse();
    }
    return old;
}

BOOL CWnd::ReleaseCapture()
{
    CWnd* old = g_capture;
    if (!old)
        return TRUE;
    g_capture = nullptr;
    if (QWidget* w = old->d->widget.data()) {
        w->releaseMouse();
        w->setMouseTracking(old->d->trackingBeforeCapture);
    }
    old->SendMessage(WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

CWnd* CWnd::GetCapture() { return g_capture; }

void CWnd::SetCursor(HCURSOR cursor)
{
    d->cursor = cursor;
    if (QWidget* w = d->widget.data())
        w->setCursor(QCursor(CursorShape(cursor)));
}

BOOL CWnd::SetForegroundWindow()
{
    QWidget* w = d->widget.data();
    if (!w)
        return FALSE;
    w->window()->raise();
    w->window()->activateWindow();
    HandKeysTo(w->window());
    return TRUE;
}

void CWnd::BringWindowToTop()
{
    if (QWidget* w = d->widget.data())
        w->window()->raise();
}

BOOL CWnd::IsTopMost() const { return (GetExStyle() & WS_EX_TOPMOST) != 0; }

BOOL CWnd::SetMenu(CMenu* menu)
{
    m_menu = menu;
    QWidget* w = d->widget.data();
    if (!w || !w->isWindow())
        return TRUE;
    const int before = d->clientTop;
    if (!menu) {
        delete d->menuBar;
        d->menuBar = nullptr;
        d->clientTop = 0;
    } else {
        if (!d->menuBar) {
            d->menuBar = new QMenuBar(w);
            d->menuBar->show();
        }
        DrawMenuBar();
        d->clientTop = d->menuBar->sizeHint().height();
        d->menuBar->setGeometry(0, 0, w->width(), d->clientTop);
    }
    // The client area keeps its size and its controls their client positions.
    const int shift = d->clientTop - before;
    if (shift != 0) {
        for (CWnd* child : m_children)
            if (QWidget* cw = child->GetWidget())
                cw->move(cw->x(), cw->y() + shift);
        w->resize(w->width(), w->height() + shift);
    }
    return TRUE;
}

namespace {
void FillMenuBarMenu(QMenu* qmenu, CMenu* menu, CWnd* owner)
{
    qmenu->clear();
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
        const UINT state = menu->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION);
        const QString text = ToQString(menu->GetMenuString(static_cast<UINT>(i), MF_BYPOSITION));
        if (state & MF_SEPARATOR) {
            qmenu->addSeparator();
        } else if (CMenu* sub = menu->GetSubMenu(i)) {
            QMenu* child = qmenu->addMenu(text);
            child->setEnabled(!(state & (MF_GRAYED | MF_DISABLED)));
            FillMenuBarMenu(child, sub, owner);
        } else {
            const UINT id = menu->GetMenuItemID(i);
            QAction* a = qmenu->addAction(text);
            a->setEnabled(!(state & (MF_GRAYED | MF_DISABLED)));
            if (state & MF_CHECKED) {
                a->setCheckable(true);
                a->setChecked(true);
            }
            std::shared_ptr<WndHandle> keep = owner->GetSafeHwnd() ? owner->SharedHandle() : nullptr;
            QObject::connect(a, &QAction::triggered, qmenu, [keep, id] {
                if (CWnd* w = keep ? keep->wnd.load() : nullptr)
                    w->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
            });
        }
    }
}
}  // namespace

void CWnd::DrawMenuBar()
{
    QMenuBar* bar = d->menuBar;
    if (!bar || !m_menu)
        return;
    bar->clear();
    for (int i = 0; i < m_menu->GetMenuItemCount(); ++i) {
        CMenu* sub = m_menu->GetSubMenu(i);
        const QString title = ToQString(m_menu->GetMenuString(static_cast<UINT>(i), MF_BYPOSITION));
        if (!sub) {
            const UINT id = m_menu->GetMenuItemID(i);
            QAction* a = bar->addAction(title);
            std::shared_ptr<WndHandle> keep = d->handle;
            QObject::connect(a, &QAction::triggered, bar, [keep, id] {
                if (CWnd* w = keep->wnd.load())
                    w->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
            });
            continue;
        }
        QMenu* qmenu = bar->addMenu(title);
        std::shared_ptr<WndHandle> keep = d->handle;
        // Filled when opened, so checks and greying made since show.
        QObject::connect(qmenu, &QMenu::aboutToShow, qmenu, [keep, qmenu, sub, i] {
            CWnd* w = keep->wnd.load();
            if (!w)
                return;
            w->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), i);
            FillMenuBarMenu(qmenu, sub, w);
        });
    }
}

// ---------------------------------------------------------------------------------------------
// Key state

namespace {
std::array<std::atomic<unsigned char>, 256>& KeyTable()
{
    static std::array<std::atomic<unsigned char>, 256> table{};
    return table;
}
}  // namespace

short GetKeyState(int vk)
{
    if (vk < 0 || vk > 255)
        return 0;
    const unsigned char s = KeyTable()[static_cast<std::size_t>(vk)].load();
    return static_cast<short>(((s & 0x80) ? 0x8000 : 0) | (s & 1));
}

short GetAsyncKeyState(int vk) { return static_cast<short>(GetKeyState(vk) & 0x8000); }

void SetKeyStateDown(int vk, bool down)
{
    if (vk < 0 || vk > 255)
        return;
    auto& slot = KeyTable()[static_cast<std::size_t>(vk)];
    unsigned char s = slot.load();
    if (down && !(s & 0x80))
        s ^= 1;  // toggle on each new press
    s = static_cast<unsigned char>(down ? (s | 0x80) : (s & ~0x80));
    slot.store(s);
}

void ResetKeyState()
{
    for (auto& slot : KeyTable())
        slot.store(0);
}

int PumpMessages(int maxMilliseconds) { return UiThread::Pump(maxMilliseconds); }

int CWnd::MessageBox(const std::string& text, const std::string& caption, UINT type)
{
    return ::MessageBox(this, text, caption, type);
}

void CWnd::ApplyCtlColors()
{
    const UINT kind = CtlColorKind();
    QWidget* w = d->widget.data();
    if (kind == kNoCtlColor || !w || !m_parent)
        return;
    const CtlColors c = QueryCtlColors(kind);
    const CtlColors& last = d->appliedColors;
    if (c.hasText == last.hasText && c.hasBack == last.hasBack && c.text == last.text && c.back == last.back)
        return;
    d->appliedColors = c;
    QPalette pal = w->palette();
    if (c.hasText) {
        // A greyed control keeps the system's grey, as the system draws it whatever colour its parent asks.
        const QColor t(GetRValue(c.text), GetGValue(c.text), GetBValue(c.text));
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                pal.setColor(group, role, t);
    }
    if (c.hasBack) {
        const QColor b(GetRValue(c.back), GetGValue(c.back), GetBValue(c.back));
        pal.setColor(QPalette::Window, b);
        pal.setColor(QPalette::Base, b);
        pal.setColor(QPalette::Button, b);
        w->setAutoFillBackground(true);
    }
    w->setPalette(pal);
}

QObject* CWnd::SignalContext() const { return d->bridge.data(); }

LRESULT CWnd::SendNotify(NMHDR& header)
{
    header.hwndFrom = m_hWnd;
    header.idFrom = m_id;
    if (const CMessageMap* map = GetMessageMap())
        if (const CMessageMap::Entry* e = map->FindReflect(header.code))
            return e->call(*this, m_id, reinterpret_cast<LPARAM>(&header));
    if (!m_parent)
        return 0;
    return m_parent->SendMessage(WM_NOTIFY, m_id, reinterpret_cast<LPARAM>(&header));
}

CMenu* CWnd::GetSystemMenu(BOOL revert)
{
    if (revert) {
        d->systemMenu.reset();
        return nullptr;
    }
    if (!d->systemMenu) {
        d->systemMenu = std::make_unique<CMenu>();
        d->systemMenu->CreatePopupMenu();
        d->systemMenu->AppendMenu(MF_STRING, SC_RESTORE, "&Restore");
        d->systemMenu->AppendMenu(MF_STRING, SC_MOVE, "&Move");
        d->systemMenu->AppendMenu(MF_STRING, SC_SIZE, "&Size");
        d->systemMenu->AppendMenu(MF_STRING, SC_MINIMIZE, "Mi&nimize");
        d->systemMenu->AppendMenu(MF_STRING, SC_MAXIMIZE, "Ma&ximize");
        d->systemMenu->AppendMenu(MF_SEPARATOR);
        d->systemMenu->AppendMenu(MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    }
    return d->systemMenu.get();
}

void CWnd::TrackSystemMenu(POINT screen)
{
    CMenu* menu = GetSystemMenu(FALSE);
    const UINT id = static_cast<UINT>(menu->TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, this));
    if (id != 0)
        SendMessage(WM_SYSCOMMAND, id, MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
}

std::shared_ptr<WndHandle> CWnd::SharedHandle() const { return d->handle; }
