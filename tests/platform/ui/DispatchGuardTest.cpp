// A window may be destroyed and deleted by one of its own handlers (a dialog closed by its own OK, a
// drop-down list closed by the dialog its click opened). Whatever event was being dispatched, the platform
// must not touch the window afterwards. The windows here keep their memory after their end, filled with
// a mark, so a read that skipped the dispatch guard fails in an ordinary build as under AddressSanitizer.

#include "platform/ui/CButton.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/KeyStroke.h"
#include "platform/ui/CScriptedAnswerer.h"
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

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// A window deriving from this keeps its memory to the end of the program, filled with a mark: a read of
// it after its deletion meets pointers that lead nowhere and fails at once, instead of reading the old
// values or memory handed on to something else. AddressSanitizer watches freed memory itself.
struct KeptAfterEnd {
    static void* operator new(std::size_t size) { return ::operator new(size); }
    static void operator delete(void* p, std::size_t size) noexcept
    {
#if defined(__SANITIZE_ADDRESS__)
        ::operator delete(p, size);
#else
        std::memset(p, 0xDD, size);
        struct Kept {
            std::vector<std::pair<void*, std::size_t>> blocks;
            ~Kept()
            {
                for (auto [block, bytes] : blocks)
                    ::operator delete(block, bytes);
            }
        };
        static Kept kept;
        kept.blocks.emplace_back(p, size);
#endif
    }
};

// A top-level window of our own that destroys itself on the message it is told, and frees itself when
// its destruction ends, as every tool window does.
class SelfDeletingWnd : public CWnd, public KeptAfterEnd {
public:
    explicit SelfDeletingWnd(int* deletions) : m_deletions(deletions) {}
    ~SelfDeletingWnd() override { ++*m_deletions; }
    // From now on the message destroys the window (not while it shows and takes the focus).
    void Arm(UINT killOn) { m_killOn = killOn; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == m_killOn && m_hWnd) {
            m_killOn = 0;
            if (message == WM_DESTROY)
                delete this;  // freed by its destruction's first message, not its last
            else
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
        {"destruction", WM_DESTROY, [](QWidget*, CWnd* wnd) { wnd->DestroyWindow(); }},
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
    // The OK button is the dialog's own member: it ends with the dialog, and is marked with it.
    struct Closing : CDialog, KeptAfterEnd {
        int* deletions;
        CButton ok;
        explicit Closing(int* d) : deletions(d) {}
        ~Closing() override { ++*deletions; }
        BOOL OnInitDialog() override
        {
            ok.SubclassDlgItem(IDOK, this);
            return CDialog::OnInitDialog();
        }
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

// A modal dialog run under the test answerer: the hook (its owner going) or the answer's own command may
// delete it, or only destroy its window. DoModal reads a dialog whose window went, never a deleted one.
TEST(DispatchGuard, AModalDialogDeletedOrDestroyedWhileItRunsEndsItsRunUntouched)
{
    EnsureUiApplication();
    ASSERT_TRUE(RegisterDialogTemplates(R"(DIALOG 7302 "Modal" 0 0 120 60 POPUP CAPTION SYSMENU
CONTROL BUTTON 1 "OK" 4 30 40 14 DEFPUSHBUTTON TABSTOP
END
)"));
    struct Modal : CDialog, KeptAfterEnd {
        int* deletions;
        bool deleteOnOk = false;
        explicit Modal(int* d) : CDialog(7302), deletions(d) {}
        ~Modal() override { ++*deletions; }
        void OnOK() override
        {
            if (deleteOnOk)
                delete this;
            else
                CDialog::OnOK();
        }
    };
    enum class Way { kHookDeletes, kOkDeletes, kHookDestroys };
    const struct Case {
        const char* name;
        Way way;
        INT_PTR result;
        int deletions;  // before the test frees what is left
    } cases[] = {
        {"its owner deletes it before the answer", Way::kHookDeletes, IDCANCEL, 1},
        {"its OK deletes it", Way::kOkDeletes, IDOK, 1},
        {"its window is destroyed before the answer", Way::kHookDestroys, 0, 0},
    };
    for (const Case& c : cases) {
        CScriptedAnswerer answers;
        answers.PushResult(IDOK);
        int deletions = 0;
        auto* dlg = new Modal(&deletions);
        dlg->deleteOnOk = c.way == Way::kOkDeletes;
        CDialog::SetModalHook([&c](CDialog& d) {
            if (c.way == Way::kHookDeletes)
                delete &d;
            else if (c.way == Way::kHookDestroys)
                d.DestroyWindow();
        });
        EXPECT_EQ(dlg->DoModal(), c.result) << c.name;
        CDialog::SetModalHook(nullptr);
        UiThread::Pump();
        EXPECT_EQ(deletions, c.deletions) << c.name;
        if (deletions == 0) {
            EXPECT_FALSE(dlg->IsWindow()) << c.name;
            delete dlg;
        }
    }
}
