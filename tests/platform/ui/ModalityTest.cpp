// Modality as the desktop has it: a modal dialog blocks its owner's window and nothing else, and the
// main window's own modal loop blocks nothing. Keys go in through the window system (not the layer's
// key path), because that is where blocking happens.

#include "platform/ui/CDialog.h"
#include "platform/ui/CModalLoops.h"
#include "platform/ui/CPropertyPage.h"
#include "platform/ui/CPropertySheet.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/KeyTranslation.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/ModalService.h"
#include "platform/ui/UiThread.h"

#include "platform/core/VirtualKeys.h"

#include "tests/platform/ui/TemplatesOnce.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Qt's own entry for a key from the window system (what its test library uses).
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* w, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text = QString(), bool autorep = false, ushort count = 1);
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

namespace {

constexpr UINT kWindowId = 9151;

const char* kTemplate = R"(
DIALOG 9151 "Window" 10 10 120 40 CAPTION SYSMENU
FONT 8 "MS Sans Serif"
CONTROL EDIT 1001 "" 5 5 100 12
END
)";

// Types one character into the window's edit box as the window system would, and reads back
// whether it arrived. With `click`, the trader first clicks the box (the window system drops the click
// on a window a modal one blocks): a click on another window than a modal one takes the keyboard there.
bool TypeReaches(CDialog& window, char c, bool click = false)
{
    CWnd* edit = window.GetDlgItem(1001);
    if (!edit || !edit->GetWidget())
        return false;
    edit->GetWidget()->setFocus();
    QWindow* handle = window.GetWidget()->window()->windowHandle();
    if (!handle)
        return false;
    if (click) {
        static int clickTime = 0;
        clickTime += 10000;  // no two clicks make a double click
        const QPointF at = edit->GetWidget()->mapTo(window.GetWidget()->window(), QPointF(4, 4));
        qt_handleMouseEvent(handle, at, handle->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                            QEvent::MouseButtonPress, Qt::NoModifier, clickTime);
        qt_handleMouseEvent(handle, at, handle->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                            QEvent::MouseButtonRelease, Qt::NoModifier, clickTime + 50);
        UiThread::Pump(0);
    }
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
                // Under a modal dialog the trader clicks a window it does not block to type there (the
                // dialog holds the keys until then); the main window's own loop holds no keys, so there
                // they go where the display sends them.
                const bool click = dialog != nullptr;
                EXPECT_EQ(TypeReaches(main, 'm', click && c.mainTakes), c.mainTakes);
                EXPECT_EQ(TypeReaches(*tool, 't', click && c.toolTakes), c.toolTakes);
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

namespace {

constexpr UINT kBelowId = 9152;
constexpr UINT kPageId = 9153;

const char* kBelowTemplates = R"(
DIALOG 9152 "Below" 140 10 120 50 CAPTION SYSMENU
FONT 8 "MS Sans Serif"
CONTROL EDIT 1001 "" 5 5 100 12
CONTROL BUTTON 1 "OK" 5 25 40 14 DEFPUSHBUTTON
END
DIALOG 9153 "Page" 0 0 120 40 CHILD
CONTROL EDIT 1201 "" 5 5 50 12
END
)";

// The window under a modal one, which had the keyboard when the modal came up. F5 is its hotkey (taken
// where a window matches its keys), Enter presses its default button, a letter types into its field; it
// counts each, and every key event any of its widgets receives.
class CBelowWindow : public CDialog {
public:
    int hotkeys = 0, keyMessages = 0, commands = 0, keyEvents = 0;

    bool Open()
    {
        if (!Create(kBelowId))
            return false;
        ShowWindow(SW_SHOW);
        m_witness = std::make_unique<Witness>(*this);
        GetWidget()->installEventFilter(m_witness.get());
        for (QWidget* w : GetWidget()->findChildren<QWidget*>())
            w->installEventFilter(m_witness.get());
        return true;
    }
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN)
            ++keyMessages;
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_F5) {
            ++hotkeys;
            return TRUE;
        }
        return CDialog::PreTranslateMessage(msg);
    }
    void OnOK() override { ++commands; }
    void OnCancel() override { ++commands; }
    QWidget* Field() { return GetDlgItem(1001)->GetWidget(); }

private:
    // An object's filters run after the application's (where the keyboard hold moves a key): what one
    // sees reached this window.
    class Witness : public QObject {
    public:
        explicit Witness(CBelowWindow& below) : m_below(below) {}
        bool eventFilter(QObject*, QEvent* ev) override
        {
            if (ev->type() == QEvent::KeyPress || ev->type() == QEvent::KeyRelease)
                ++m_below.keyEvents;
            return false;
        }

    private:
        CBelowWindow& m_below;
    };
    std::unique_ptr<Witness> m_witness;
};

// Every key press the application sees, by the window it is delivered to (before the hold moves it,
// and again where the hold moved it).
class KeyLog : public QObject {
public:
    KeyLog() { QCoreApplication::instance()->installEventFilter(this); }
    ~KeyLog() override { QCoreApplication::instance()->removeEventFilter(this); }
    // Whether `key` was pressed in `window` or a window it opened.
    bool Reached(int key, const QWidget* window) const
    {
        for (const auto& [k, at] : m_presses)
            for (const QWidget* w = at.data(); w; w = w->parentWidget())
                if (k == key && w == window)
                    return true;
        return false;
    }
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        if (ev->type() == QEvent::KeyPress && obj->isWidgetType())
            m_presses.emplace_back(static_cast<QKeyEvent*>(ev)->key(), QPointer<QWidget>(static_cast<QWidget*>(obj)));
        return false;
    }

private:
    std::vector<std::pair<int, QPointer<QWidget>>> m_presses;
};

// A key as the display delivers it to the control that has its keyboard: Qt's key and the X11 key code
// that the program turns into a key stroke.
struct DisplayKey {
    const char* name;
    int qtKey;
    unsigned x11Code;
    const char* text;
};
constexpr DisplayKey kHotkey{"the window's hotkey F5", Qt::Key_F5, 71, ""};
constexpr DisplayKey kEnter{"Enter", Qt::Key_Return, 36, "\r"};
constexpr DisplayKey kLetter{"a letter", Qt::Key_A, 38, "a"};
constexpr DisplayKey kEscape{"Escape", Qt::Key_Escape, 9, "\x1b"};
constexpr DisplayKey kZ{"z", Qt::Key_Z, 52, "z"};

void Press(QWidget* at, const DisplayKey& key)
{
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent ev(type, key.qtKey, Qt::NoModifier, key.x11Code, 0, 0, QString::fromLatin1(key.text));
        QApplication::sendEvent(at, &ev);
    }
}

// Steps run in turn, each once its condition holds, from whichever modal loop is innermost then (a
// polling timer fires inside every loop). A step that never comes fails the case and ends every loop.
class StepRunner {
public:
    struct Step {
        const char* waitingFor;
        std::function<bool()> when;
        std::function<void()> run;
    };
    StepRunner(std::vector<Step> steps, const CWnd* mainWindow) : m_steps(std::move(steps)), m_main(mainWindow)
    {
        m_started = std::chrono::steady_clock::now();
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start(5);
    }
    bool Done() const { return m_next == m_steps.size(); }

private:
    void Tick()
    {
        if (Done())
            return m_timer.stop();
        Step& step = m_steps[m_next];
        if (step.when()) {
            ++m_next;
            step.run();
        } else if (std::chrono::steady_clock::now() - m_started > std::chrono::seconds(30)) {
            ADD_FAILURE() << "never came: " << step.waitingFor;
            m_next = m_steps.size();
            CModalLoops::EndAll(m_main);
        }
    }
    std::vector<Step> m_steps;
    const CWnd* m_main;
    std::size_t m_next = 0;
    QTimer m_timer;
    std::chrono::steady_clock::time_point m_started;
};

const char* KindName(ModalKind kind)
{
    switch (kind) {
    case ModalKind::MessageBox: return "message box";
    case ModalKind::Color: return "colour chooser";
    case ModalKind::Font: return "font chooser";
    case ModalKind::FileOpen: return "file chooser (open)";
    case ModalKind::FileSave: return "file chooser (save)";
    case ModalKind::Folder: return "folder chooser";
    case ModalKind::PopupMenu: return "popup menu";
    case ModalKind::Dialog: return "modal dialog";
    }
    return "?";
}

// Every modal the platform offers, opened over `owner` through its own class as the windows do. A new
// kind of modal fails to compile here until it has its case.
void OpenModal(ModalKind kind, CDialog& owner, const std::string& folder)
{
    switch (kind) {
    case ModalKind::MessageBox: MessageBox(&owner, "Cancel every order?", "Window", MB_OKCANCEL); return;
    case ModalKind::Color: CColorDialog(RGB(10, 20, 30), 0, &owner).DoModal(); return;
    case ModalKind::Font: {
        LOGFONT lf{};
        lf.lfHeight = -12;
        lf.SetFaceName("Arial");
        CFontDialog(&lf, 0, nullptr, &owner).DoModal();
        return;
    }
    case ModalKind::FileOpen:
    case ModalKind::FileSave: {
        CFileDialog chooser(kind == ModalKind::FileOpen, "ini", "", OFN_HIDEREADONLY, "Layouts (*.ini)|*.ini||", &owner);
        chooser.SetInitialFolder(folder);  // empty: nothing for the name's completer to offer
        chooser.DoModal();
        return;
    }
    case ModalKind::Folder: BrowseForFolder(&owner, "Basket folder", folder); return;
    case ModalKind::PopupMenu: return;  // a menu grabs the display's keyboard itself
    case ModalKind::Dialog: CDialog(kWindowId, &owner).DoModal(); return;
    }
}

}  // namespace

// While any modal box, dialog or chooser is up, the keys the display still sends to a window under it (the
// one that had the keyboard, which the modal does not block) go to the modal: the window's hotkey, Enter
// and a letter act in no window below, and reach the modal. A box over a modal dialog keeps them while it is
// up, the dialog once the box has gone; when the last modal closes (by Escape, which reaches it the same
// way) the keys reach the window again.
TEST_F(ModalityTest, NoKeyActsUnderAModalWhileItIsUp)
{
    RegisterTemplatesOnce(kBelowTemplates);
    const std::string folder = ::testing::TempDir() + "modal-keys-empty";
    std::filesystem::create_directories(folder);

    class CSheetPage : public CPropertyPage {
    public:
        CSheetPage() : CPropertyPage(kPageId) {}
    };
    struct Path {
        std::string name;
        std::function<void(CDialog& owner)> open;
        int depth;  // modal windows stacked
    };
    std::vector<Path> paths;
    for (int k = 0; k <= static_cast<int>(ModalKind::Dialog); ++k) {
        const auto kind = static_cast<ModalKind>(k);
        if (kind == ModalKind::PopupMenu)
            continue;
        paths.push_back({KindName(kind), [kind, folder](CDialog& owner) { OpenModal(kind, owner, folder); }, 1});
    }
    paths.push_back({"property sheet", [](CDialog& owner) {
                         CSheetPage page;
                         CPropertySheet sheet("Settings", &owner);
                         sheet.AddPage(&page);
                         sheet.DoModal();
                     }, 1});
    paths.push_back({"message box over a modal dialog", [](CDialog& owner) {
                         CDialog dialog(kWindowId, &owner);
                         // The box comes once the dialog's own loop runs.
                         QTimer poll;
                         QObject::connect(&poll, &QTimer::timeout, [&] {
                             if (dialog.GetWidget() && dialog.GetWidget()->isVisible() && CModalLoops::Count(&dialog) == 1) {
                                 poll.stop();
                                 MessageBox(&dialog, "Sure?", "Window", MB_OKCANCEL);
                             }
                         });
                         poll.start(5);
                         dialog.DoModal();
                     }, 2});

    for (const Path& path : paths) {
        for (const DisplayKey& key : {kHotkey, kEnter, kLetter}) {
            SCOPED_TRACE(path.name + ", " + key.name);
            CDialog main(kWindowId);
            CBelowWindow below;
            std::unique_ptr<CDialog> owner;
            KeyLog keys;
            std::vector<QPointer<QWidget>> modals;  // as each showed, innermost last
            bool keyReachedModal = false, holdEnded = false;
            int belowEventsWhileUp = -1;
            std::string fieldWhileUp = "?";
            WhenRunning([&] {
                ASSERT_TRUE(below.Open());
                owner = std::make_unique<CDialog>();
                ASSERT_TRUE(owner->Create(kWindowId));
                owner->ShowWindow(SW_SHOW);
                // The window below has the keyboard as the modal comes up over the owner.
                below.GetWidget()->activateWindow();
                below.Field()->setFocus();
                ASSERT_TRUE(UiThread::PumpUntil([&] { return QApplication::activeWindow() == below.GetWidget(); }, 5000));

                auto modalUp = [&](std::size_t depth) {
                    return [&, depth] {
                        QWidget* top = QApplication::activeModalWidget();
                        if (!top || !top->isVisible())
                            return false;
                        if (modals.empty() || modals.back() != top)
                            modals.emplace_back(top);
                        return modals.size() == depth;
                    };
                };
                std::vector<StepRunner::Step> steps;
                steps.push_back({"the modal window", modalUp(static_cast<std::size_t>(path.depth)), [&] {
                                     QWidget* top = modals.back();
                                     EXPECT_EQ(KeyHolder(), top) << "the topmost modal does not hold the keys";
                                     Press(below.Field(), key);
                                     keyReachedModal = keys.Reached(key.qtKey, top);
                                     belowEventsWhileUp = below.keyEvents;
                                     fieldWhileUp = below.GetDlgItemText(1001);
                                     if (QApplication::activeModalWidget() == top)
                                         Press(below.Field(), kEscape);
                                 }});
                if (path.depth == 2)
                    steps.push_back({"the dialog under the box", [&] {
                                         return QApplication::activeModalWidget() == modals.front().data() &&
                                                !modals.back();
                                     },
                                     [&] {
                                         EXPECT_EQ(KeyHolder(), modals.front().data()) << "the hold did not pass to the dialog";
                                         Press(below.Field(), kEscape);
                                     }});
                StepRunner runner(std::move(steps), &main);
                path.open(*owner);
                EXPECT_TRUE(runner.Done());
                // The last modal closed: the keys reach the window again.
                holdEnded = KeyHolder() == nullptr;
                below.Field()->setFocus();
                Press(below.Field(), kZ);
                main.EndDialog(IDOK);
            });
            EXPECT_EQ(main.DoModal(), IDOK);
            EXPECT_TRUE(keyReachedModal) << "the modal did not get the key";
            EXPECT_EQ(belowEventsWhileUp, 0) << "a key reached the window under the modal";
            EXPECT_EQ(fieldWhileUp, "");
            EXPECT_EQ(below.hotkeys + below.commands, 0) << "a key acted in the window under the modal";
            EXPECT_TRUE(holdEnded) << "the hold outlived the last modal";
            EXPECT_EQ(below.GetDlgItemText(1001), "z") << "after the last modal the keys did not reach the window";
            EXPECT_EQ(CModalLoops::Count(), 0);
        }
    }
}

// A hold ends with its loop however the loop ends, and the one below takes over: a loop left by an
// exception, a held window destroyed under its loop, one hidden; a click on another window gives every
// hold up.
TEST(ModalKeyHold, EachHoldEndsWithItsLoopAndTheOneBelowTakesOver)
{
    EnsureUiApplication();
    QWidget lower, upper;
    lower.show();
    upper.show();
    {
        CModalLoops::Scope outer([] {}, nullptr, &lower);
        EXPECT_EQ(KeyHolder(), &lower);
        try {
            CModalLoops::Scope inner([] {}, nullptr, &upper);
            EXPECT_EQ(KeyHolder(), &upper);
            throw std::runtime_error("a handler failed inside the loop");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(KeyHolder(), &lower) << "a loop left by an exception kept its hold";
        {
            auto gone = std::make_unique<QWidget>();
            gone->show();
            CModalLoops::Scope inner([] {}, nullptr, gone.get());
            EXPECT_EQ(KeyHolder(), gone.get());
            gone.reset();
            EXPECT_EQ(KeyHolder(), &lower) << "a destroyed window holds the keys";
            CModalLoops::Scope hidden([] {}, nullptr, &upper);
            upper.hide();
            EXPECT_EQ(KeyHolder(), &lower) << "a hidden window holds the keys";
        }
        CModalLoops::Scope menu([] {});  // a loop with no window of its own holds nothing
        EXPECT_EQ(KeyHolder(), &lower);
    }
    EXPECT_EQ(KeyHolder(), nullptr) << "the hold outlived its loop";
}
