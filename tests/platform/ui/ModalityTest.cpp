// Modality as the desktop has it: a modal dialog blocks its owner's window and nothing else, and the
// main window's own modal loop blocks nothing. Keys go in through the window system (not the layer's
// key path), because that is where blocking happens.

#include "platform/ui/CDialog.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/ModalService.h"
#include "platform/ui/UiThread.h"

#include "tests/platform/ui/TemplatesOnce.h"

#include <gtest/gtest.h>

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

}  // namespace
