// A window may be destroyed and deleted by one of its own handlers (a dialog closed by its own OK, a
// drop-down list closed by the dialog its click opened). Whatever event was being dispatched, the platform
// must not touch the window afterwards: under AddressSanitizer any such read is reported.

#include "platform/ui/CButton.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/KeyStroke.h"
#include "platform/ui/UiThread.h"

#include "platform/core/VirtualKeys.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QShowEvent>
#include <QWheelEvent>
#include <QWidget>

#include <functional>
#include <string>

namespace {

// A top-level window of our own that destroys itself on the message it is told, and frees itself when
// its destruction ends, as every tool window does.
class SelfDeletingWnd : public CWnd {
public:
    explicit SelfDeletingWnd(int* deletions) : m_deletions(deletions) {}
    ~SelfDeletingWnd() override { ++*m_deletions; }
    // From now on the message destroys the window (not while it shows and takes the focus).
    void Arm(UINT killOn) { m_killOn = killOn; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == m_killOn && m_hWnd) {
            m_killOn = 0;
            DestroyWindow();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    void PostNcDestroy() override { delete this; }

private:
    UINT m_killOn = 0;
    int* m_deletions;
};

QPointF Centre() { return QPointF(20, 20); }

}  // namespace

TEST(DispatchGuard, AWindowDeletedByItsOwnHandlerIsNeverTouchedAgain)
{
    EnsureUiApplication();
    struct Case {
        const char* name;
        UINT message;  // the message whose handler deletes the window
        std::function<void(QWidget*, CWnd*)> dispatch;
    } cases[] = {
        {"mouse press", WM_LBUTTONDOWN,
         [](QWidget* w, CWnd*) {
             QMouseEvent e(QEvent::MouseButtonPress, Centre(), w->mapToGlobal(Centre()), Qt::LeftButton,
                           Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(w, &e);
         }},
        {"mouse release", WM_LBUTTONUP,
         [](QWidget* w, CWnd*) {
             QMouseEvent e(QEvent::MouseButtonRelease, Centre(), w->mapToGlobal(Centre()), Qt::LeftButton,
                           Qt::NoButton, Qt::NoModifier);
             QApplication::sendEvent(w, &e);
         }},
        {"double click", WM_LBUTTONDBLCLK,
         [](QWidget* w, CWnd*) {
             QMouseEvent e(QEvent::MouseButtonDblClick, Centre(), w->mapToGlobal(Centre()), Qt::LeftButton,
                           Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(w, &e);
         }},
        {"right press", WM_RBUTTONDOWN,
         [](QWidget* w, CWnd*) {
             QMouseEvent e(QEvent::MouseButtonPress, Centre(), w->mapToGlobal(Centre()), Qt::RightButton,
                           Qt::RightButton, Qt::NoModifier);
             QApplication::sendEvent(w, &e);
         }},
        {"mouse move", WM_MOUSEMOVE,
         [](QWidget* w, CWnd*) {
             QMouseEvent e(QEvent::MouseMove, Centre(), w->mapToGlobal(Centre()), Qt::NoButton, Qt::NoButton,
                           Qt::NoModifier);
             QApplication::sendEvent(w, &e);
         }},
        {"wheel", WM_MOUSEWHEEL,
         [](QWidget* w, CWnd*) {
             QWheelEvent e(Centre(), w->mapToGlobal(Centre()), QPoint(), QPoint(0, 120), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(w, &e);
         }},
        {"context menu", WM_CONTEXTMENU,
         [](QWidget* w, CWnd*) {
             QContextMenuEvent e(QContextMenuEvent::Mouse, Centre().toPoint(), w->mapToGlobal(Centre().toPoint()));
             QApplication::sendEvent(w, &e);
         }},
        {"focus in", WM_SETFOCUS,
         [](QWidget* w, CWnd*) {
             QFocusEvent e(QEvent::FocusIn, Qt::OtherFocusReason);
             QApplication::sendEvent(w, &e);
         }},
        {"focus out", WM_KILLFOCUS,
         [](QWidget* w, CWnd*) {
             QFocusEvent e(QEvent::FocusOut, Qt::OtherFocusReason);
             QApplication::sendEvent(w, &e);
         }},
        {"activation", WM_NCACTIVATE,
         [](QWidget* w, CWnd*) {
             QEvent e(QEvent::WindowActivate);
             QApplication::sendEvent(w, &e);
         }},
        {"activation's second message", WM_ACTIVATE,
         [](QWidget* w, CWnd*) {
             QEvent e(QEvent::WindowActivate);
             QApplication::sendEvent(w, &e);
         }},
        {"resize", WM_SIZE,
         [](QWidget* w, CWnd*) {
             QResizeEvent e(QSize(120, 90), w->size());
             QApplication::sendEvent(w, &e);
         }},
        {"move", WM_MOVE,
         [](QWidget* w, CWnd*) {
             QMoveEvent e(QPoint(30, 30), w->pos());
             QApplication::sendEvent(w, &e);
         }},
        {"hide", WM_SHOWWINDOW,
         [](QWidget* w, CWnd*) {
             QHideEvent e;
             QApplication::sendEvent(w, &e);
         }},
        {"close", WM_CLOSE,
         [](QWidget* w, CWnd*) {
             QCloseEvent e;
             QApplication::sendEvent(w, &e);
         }},
        {"paint", WM_PAINT, [](QWidget* w, CWnd*) { w->repaint(); }},
        {"key", WM_KEYDOWN, [](QWidget*, CWnd* wnd) { wnd->DeliverKeyStroke(MakeKeyStroke('A')); }},
        {"typed character", WM_CHAR, [](QWidget*, CWnd* wnd) { wnd->DeliverKeyStroke(MakeKeyStroke('A')); }},
    };
    for (const Case& c : cases) {
        int deletions = 0;
        auto* wnd = new SelfDeletingWnd(&deletions);
        ASSERT_TRUE(wnd->CreateEx(0, "self-deleting", WS_OVERLAPPED | WS_VISIBLE, RECT{0, 0, 100, 80}, nullptr, 0));
        QWidget* widget = wnd->GetWidget();
        widget->setMouseTracking(true);  // moves without a button pressed reach the window
        UiThread::Pump();
        wnd->Arm(c.message);
        c.dispatch(widget, wnd);
        UiThread::Pump();
        EXPECT_EQ(deletions, 1) << c.name << ": the handler did not delete the window exactly once";
        if (deletions == 0) {
            wnd->DestroyWindow();
            UiThread::Pump();
        }
    }
    ResetKeyState();
}

// The indicator dialog's crash: a click on OK (or Enter) ends a modeless dialog that deletes itself,
// and the click's own dispatch then went on reading the freed dialog.
TEST(DispatchGuard, ADialogDeletedByItsOwnButtonOrEnterIsNotTouchedAfterwards)
{
    EnsureUiApplication();
    ASSERT_TRUE(RegisterDialogTemplates(R"(DIALOG 7301 "Accept" 0 0 120 60 POPUP CAPTION SYSMENU VISIBLE
CONTROL EDIT 1000 "" 4 4 60 12 TABSTOP
CONTROL BUTTON 1 "OK" 4 30 40 14 DEFPUSHBUTTON TABSTOP
END
)"));
    struct Closing : CDialog {
        int* deletions;
        explicit Closing(int* d) : deletions(d) {}
        ~Closing() override { ++*deletions; }
        void OnOK() override { DestroyWindow(); }
        void PostNcDestroy() override { delete this; }
    };
    for (const char* way : {"click", "Enter"}) {
        int deletions = 0;
        auto* dlg = new Closing(&deletions);
        ASSERT_TRUE(dlg->Create(7301));
        UiThread::Pump();
        if (std::string(way) == "click") {
            QWidget* ok = dlg->GetDlgItem(IDOK)->GetWidget();
            for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                QMouseEvent e(type, QPointF(5, 5), ok->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(ok, &e);
                if (deletions)
                    break;
            }
        } else {
            dlg->GetDlgItem(1000)->DeliverKeyStroke(MakeKeyStroke(VK_RETURN));
        }
        UiThread::Pump();
        EXPECT_EQ(deletions, 1) << way;
    }
    ResetKeyState();
}
