// Modality as the desktop has it: a modal dialog blocks its owner's window and nothing else, and the
// main window's own modal loop blocks nothing. Keys go in through the window system (not the layer's
// key path), because that is where blocking happens.

#include "platform/ui/CDialog.h"
#include "platform/ui/CModalLoops.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/ModalService.h"
#include "platform/ui/UiThread.h"

#include "tests/platform/ui/TemplatesOnce.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>
#include <string>

// Qt's own entry for a key from the window system (what its test library uses).
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* w, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text = QString(), bool autorep = false, ushort count = 1);

namespace {

constexpr UINT kWindowId = 9151;

const char* kTemplate = R"(
DIALOG 9151 "Window" 10 10 120 40 CAPTION SYSMENU
FONT 8 "MS Sans Serif"
CONTROL EDIT 1001 "" 5 5 100 12
END
)";

// Types one character into the window's edit box as the window system would, and reads back
// whether it arrived.
bool TypeReaches(CDialog& window, char c)
{
    CWnd* edit = window.GetDlgItem(1001);
    if (!edit || !edit->GetWidget())
        return false;
    edit->GetWidget()->setFocus();
    QWindow* handle = window.GetWidget()->window()->windowHandle();
    if (!handle)
        return false;
    const std::string before = window.GetDlgItemText(1001);
    const QString text(QChar::fromLatin1(c));
    qt_handleKeyEvent(handle, QEvent::KeyPress, Qt::Key_A + (c - 'a'), Qt::NoModifier, text);
    qt_handleKeyEvent(handle, QEvent::KeyRelease, Qt::Key_A + (c - 'a'), Qt::NoModifier, text);
    UiThread::Pump(0);
    return window.GetDlgItemText(1001) == before + c;
}

// Runs `step` once the innermost modal loop runs.
void WhenRunning(std::function<void()> step) { QTimer::singleShot(0, std::move(step)); }

class ModalityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        RegisterTemplatesOnce(kTemplate);
        // Real modal loops: no scripted answers.
        m_saved = CModalService::SetAnswerer(nullptr);
    }
    void TearDown() override { CModalService::SetAnswerer(m_saved); }

private:
    IModalAnswerer* m_saved = nullptr;
};

TEST_F(ModalityTest, ModalDialogBlocksOnlyItsOwner)
{
    // Three cases over one set of windows: the main window's loop alone, a dialog it owns, and a dialog
    // a tool window owns. Each row names the windows a key must and must not reach.
    enum class Owner { None, Main, Tool };
    struct Case {
        const char* name;
        Owner dialogOwner;
        bool mainTakes, toolTakes;
    } cases[] = {
        {"main window's loop alone", Owner::None, true, true},
        {"dialog owned by the main window", Owner::Main, false, true},
        {"dialog owned by a tool window", Owner::Tool, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDialog main(kWindowId);
        std::unique_ptr<CDialog> tool;
        bool ran = false;
        WhenRunning([&] {
            tool = std::make_unique<CDialog>();
            ASSERT_TRUE(tool->Create(kWindowId));
            tool->ShowWindow(SW_SHOW);
            auto check = [&](CDialog* dialog) {
                EXPECT_EQ(TypeReaches(main, 'm'), c.mainTakes);
                EXPECT_EQ(TypeReaches(*tool, 't'), c.toolTakes);
                if (dialog) {
                    EXPECT_TRUE(TypeReaches(*dialog, 'd')) << "the modal dialog itself takes keys";
                }
                ran = true;
                if (dialog)
                    dialog->EndDialog(IDCANCEL);
                main.EndDialog(IDOK);
            };
            if (c.dialogOwner == Owner::None) {
                check(nullptr);
                return;
            }
            CDialog dialog(kWindowId, c.dialogOwner == Owner::Main ? static_cast<CWnd*>(&main) : tool.get());
            WhenRunning([&] { check(&dialog); });
            dialog.DoModal();
        });
        EXPECT_EQ(main.DoModal(), IDOK);
        EXPECT_TRUE(ran);
        tool.reset();
    }
}

TEST_F(ModalityTest, ChoosersAndMenusOfAToolWindowEndBeforeTheirOwnerGoes)
{
    // What the program's teardown meets: a tool window's chooser, box, menu or dialog running its loop
    // while the main window is asked to close. The loops are counted (the main window's own aside),
    // ended first, and each question returns as cancelled; the owner is destroyed only afterwards.
    // Then the same with the owner destroyed under a running chooser: the chooser goes with it.
    struct Case {
        const char* name;
        std::function<int(CDialog& owner)> ask;
    } cases[] = {
        {"file chooser",
         [](CDialog& owner) {
             ModalQuestion q;
             q.kind = ModalKind::FileOpen;
             q.caption = "Load Alerts List";
             q.filter = "Alerts (*.ale)|*.ale||";
             return CModalService::Ask(q, &owner).result;
         }},
        {"message box", [](CDialog& owner) { return MessageBox(&owner, "Sure?", "Window", MB_YESNOCANCEL); }},
        {"colour chooser",
         [](CDialog& owner) {
             ModalQuestion q;
             q.kind = ModalKind::Color;
             return CModalService::Ask(q, &owner).result;
         }},
        {"modal dialog", [](CDialog& owner) { return static_cast<int>(CDialog(kWindowId, &owner).DoModal()); }},
    };
    for (const Case& c : cases) {
        for (bool destroyOwner : {false, true}) {
            if (destroyOwner && std::string(c.name) == "modal dialog")
                continue;   // a dialog of ours is ended by its owner's teardown, not taken along by Qt
            SCOPED_TRACE(std::string(c.name) + (destroyOwner ? ", owner destroyed under it" : ", ended first"));
            CDialog main(kWindowId);
            std::unique_ptr<CDialog> tool;
            int answer = -99;
            int loopsWhileUp = -1;
            WhenRunning([&] {
                EXPECT_EQ(CModalLoops::Count(&main), 0) << "the main window's own loop is not counted";
                tool = std::make_unique<CDialog>();
                ASSERT_TRUE(tool->Create(kWindowId));
                tool->ShowWindow(SW_SHOW);
                WhenRunning([&] {
                    loopsWhileUp = CModalLoops::Count(&main);
                    if (destroyOwner)
                        tool->DestroyWindow();
                    else
                        CModalLoops::EndAll(&main);
                });
                answer = c.ask(*tool);
                EXPECT_EQ(CModalLoops::Count(&main), 0);
                tool.reset();
                main.EndDialog(IDOK);
            });
            EXPECT_EQ(main.DoModal(), IDOK);
            EXPECT_EQ(loopsWhileUp, 1);
            EXPECT_EQ(answer, IDCANCEL);
        }
    }
}

}  // namespace

// A message box takes the keyboard as it shows, whichever window had it: a tool window the box does not
// block, the box's own owner, or the main window. Keys the display still sends to that window (no window
// manager moved its focus) go to the box: a letter types into no window, Enter closes the box with its
// default button and reaches no window under it.
TEST_F(ModalityTest, AMessageBoxTakesTheKeyboardAndKeepsItsEnter)
{
    enum class Had { Other, Owner, Main };
    struct Case {
        const char* name;
        Had had;
    } const cases[] = {{"another tool window", Had::Other}, {"the box's owner", Had::Owner}, {"the main window", Had::Main}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDialog main(kWindowId);
        int answer = -99;
        bool boxHadTheKeys = false;
        std::string typedIntoOther, typedIntoOwner, typedIntoMain;
        WhenRunning([&] {
            CDialog other, owner;
            ASSERT_TRUE(other.Create(kWindowId));
            ASSERT_TRUE(owner.Create(kWindowId));
            other.ShowWindow(SW_SHOW);
            owner.ShowWindow(SW_SHOW);
            CDialog& had = c.had == Had::Other ? other : c.had == Had::Owner ? owner : main;
            QWidget* hadWindow = had.GetWidget()->window();
            hadWindow->activateWindow();
            ASSERT_TRUE(UiThread::PumpUntil([&] { return QApplication::activeWindow() == hadWindow; }, 5000));
            WhenRunning([&] {
                QWidget* box = QApplication::activeModalWidget();
                ASSERT_NE(box, nullptr);
                boxHadTheKeys = UiThread::PumpUntil([&] { return QApplication::activeWindow() == box; }, 5000);
                // The display still sends the keys to the window that had them; the owner, which the box
                // blocks, would drop them: there they go where the display has the focus now.
                QWindow* handle = c.had == Had::Owner ? QGuiApplication::focusWindow() : hadWindow->windowHandle();
                ASSERT_NE(handle, nullptr);
                qt_handleKeyEvent(handle, QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
                qt_handleKeyEvent(handle, QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a");
                qt_handleKeyEvent(handle, QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
                qt_handleKeyEvent(handle, QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r");
                UiThread::Pump(0);
                // A box the keys did not close ends here, cancelled, so that the case fails instead of waiting.
                if (QApplication::activeModalWidget() == box)
                    QTimer::singleShot(0, box, [box] { static_cast<QDialog*>(box)->reject(); });
            });
            answer = MessageBox(&owner, "This order is no longer open; nothing was sent.", "Order Update", MB_OKCANCEL);
            typedIntoOther = other.GetDlgItemText(1001);
            typedIntoOwner = owner.GetDlgItemText(1001);
            typedIntoMain = main.GetDlgItemText(1001);
            EXPECT_TRUE(other.IsWindow() && owner.IsWindow()) << "Enter closed a window under the box";
            main.EndDialog(IDOK);
        });
        EXPECT_EQ(main.DoModal(), IDOK);
        EXPECT_TRUE(boxHadTheKeys) << "the box did not take the keyboard";
        EXPECT_EQ(answer, IDOK) << "Enter did not close the box with its default button";
        EXPECT_EQ(typedIntoOther + typedIntoOwner + typedIntoMain, "") << "a key reached a window under the box";
    }
}
