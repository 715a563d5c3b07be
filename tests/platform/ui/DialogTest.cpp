// Dialogs from templates: controls by id, data exchange with its standard messages, modal answers
// through the scripted service, and modeless dialogs that free themselves.

#include "platform/ui/CButton.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/CStatic.h"
#include "platform/ui/KeyStroke.h"
#include "platform/ui/UiThread.h"

#include "tests/platform/ui/TemplatesOnce.h"

#include "platform/core/VirtualKeys.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <optional>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

namespace {

constexpr UINT kDialogId = 9001;

const char* kTemplate = R"(
# a small order dialog
DIALOG 9001 "Order" 10 10 200 100 CAPTION SYSMENU
FONT 8 "MS Sans Serif"
CONTROL STATIC 1000 "Size" 5 5 30 10
CONTROL EDIT 1001 "" 40 5 60 12 NUMBER
CONTROL EDIT 1002 "" 40 20 60 12 UPPERCASE
CONTROL EDIT 1003 "" 40 35 60 12
CONTROL COMBOBOX 1004 "" 40 50 60 80 DROPDOWNLIST SORT
CONTROL RADIO 1005 "Buy" 110 5 40 10 GROUP
CONTROL RADIO 1006 "Sell" 110 17 40 10
CONTROL CHECKBOX 1007 "Hidden" 110 30 40 10
CONTROL BUTTON 1 "OK" 110 80 40 14 DEFPUSHBUTTON
CONTROL BUTTON 2 "Cancel" 155 80 40 14
END
)";

class OrderDialog : public CDialog {
public:
    OrderDialog() : CDialog(kDialogId) {}
    int size = 100;
    double price = 1.5;
    std::string symbol = "MSFT";
    int side = 0;
    int hidden = 1;
    int initCalls = 0;

    BOOL OnInitDialog() override
    {
        ++initCalls;
        return CDialog::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Text(dx, 1001, size);
        DDV_MinMaxInt(dx, size, 1, 1000);
        DDX_Text(dx, 1002, symbol);
        DDX_Text(dx, 1003, price);
        DDX_Radio(dx, 1005, side);
        DDX_Check(dx, 1007, hidden);
    }
};

class SelfDeletingDialog : public CDialog {
public:
    explicit SelfDeletingDialog(int* deletions) : m_deletions(deletions) {}
    ~SelfDeletingDialog() override { ++*m_deletions; }
    void OnCancel() override { DestroyWindow(); }
    void PostNcDestroy() override { delete this; }

private:
    int* m_deletions;
};

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        RegisterTemplatesOnce(kTemplate);
    }
};

TEST_F(DialogTest, TemplateBuildsControlsOfTheirKindFoundById)
{
    OrderDialog dlg;
    ASSERT_TRUE(dlg.Create(kDialogId));
    EXPECT_EQ(dlg.initCalls, 1);
    EXPECT_EQ(dlg.GetWindowText(), "Order");
    EXPECT_NE(dynamic_cast<CStatic*>(dlg.GetDlgItem(1000)), nullptr);
    EXPECT_NE(dynamic_cast<CEdit*>(dlg.GetDlgItem(1001)), nullptr);
    EXPECT_NE(dynamic_cast<CComboBox*>(dlg.GetDlgItem(1004)), nullptr);
    EXPECT_NE(dynamic_cast<CButton*>(dlg.GetDlgItem(IDOK)), nullptr);
    EXPECT_EQ(dlg.GetDlgItem(4242), nullptr);
    // Dialog units become pixels with the base units of the face that stands in for the template's font:
    // across, a quarter of its real average letter width (never less than the classic 6 x 13: x 40 -> 60);
    // down, y 20 -> 32.5, rounded to 33.
    CDC measure;  // its font is the classic 8-point dialog face
    const double letter =
        std::max(6.0, measure.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz").cx / 52.0);
    RECT r;
    dlg.GetDlgItem(1002)->GetWindowRect(&r);
    dlg.ScreenToClient(&r);
    EXPECT_NEAR(r.left, 40 * letter / 4, 1.0);
    EXPECT_EQ(r.top, 33);
    EXPECT_NEAR(r.Width(), 60 * letter / 4, 1.0);
    // OnInitDialog's data exchange filled the controls.
    EXPECT_EQ(dlg.GetDlgItemText(1001), "100");
    EXPECT_EQ(dlg.GetDlgItemText(1003), "1.5");
    EXPECT_EQ(dlg.IsDlgButtonChecked(1005), BST_CHECKED);
    EXPECT_EQ(dlg.IsDlgButtonChecked(1006), BST_UNCHECKED);
    EXPECT_EQ(dlg.IsDlgButtonChecked(1007), BST_CHECKED);
}

TEST_F(DialogTest, DataExchangeRefusesBadFieldsWithTheStandardTexts)
{
    struct Case {
        int id;
        const char* text;
        const char* message;
    } cases[] = {
        {1001, "12abc", "Enter an integer."},
        {1001, "", "Enter an integer."},
        {1001, "99999999999", "Enter an integer."},
        {1001, "0", "Enter an integer between 1 and 1000."},
        {1003, "1.2.3", "Enter a number."},
        {1003, "", "Enter a number."},
    };
    for (const Case& c : cases) {
        CScriptedAnswerer answers;
        OrderDialog dlg;
        ASSERT_TRUE(dlg.Create(kDialogId));
        dlg.SetDlgItemText(c.id, c.text);
        EXPECT_FALSE(dlg.UpdateData(TRUE)) << c.text;
        const auto asked = answers.Asked();
        ASSERT_EQ(asked.size(), 1u) << c.text;
        EXPECT_EQ(asked[0].text, c.message);
        EXPECT_EQ(asked[0].style & MB_ICONMASK, MB_ICONEXCLAMATION);
    }
    // Good values go through; blanks around numbers are allowed.
    CScriptedAnswerer answers;
    OrderDialog dlg;
    ASSERT_TRUE(dlg.Create(kDialogId));
    dlg.SetDlgItemText(1001, " 250 ");
    dlg.SetDlgItemText(1003, "-2.25");
    dlg.CheckDlgButton(1005, BST_UNCHECKED);
    dlg.CheckDlgButton(1006, BST_CHECKED);
    EXPECT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_TRUE(answers.Asked().empty());
    EXPECT_EQ(dlg.size, 250);
    EXPECT_DOUBLE_EQ(dlg.price, -2.25);
    EXPECT_EQ(dlg.side, 1);
}

TEST_F(DialogTest, EditStylesShapeWhatIsTyped)
{
    OrderDialog dlg;
    ASSERT_TRUE(dlg.Create(kDialogId));
    auto* symbol = qobject_cast<QLineEdit*>(dlg.GetDlgItem(1002)->GetWidget());
    auto* size = qobject_cast<QLineEdit*>(dlg.GetDlgItem(1001)->GetWidget());
    ASSERT_TRUE(symbol && size);
    symbol->clear();
    symbol->insert("ibm");
    EXPECT_EQ(dlg.GetDlgItemText(1002), "IBM");
    size->clear();
    size->insert("12");
    size->insert("x");  // refused: digits only
    EXPECT_EQ(dlg.GetDlgItemText(1001), "12");
}

TEST_F(DialogTest, ModalDialogIsAnsweredByTheScriptAndRunsOnOk)
{
    CScriptedAnswerer answers;
    answers.PushResult(IDOK);
    CDialog::SetModalHook([](CDialog& d) { d.SetDlgItemText(1001, "7"); });
    OrderDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    CDialog::SetModalHook(nullptr);
    EXPECT_EQ(dlg.size, 7);
    EXPECT_FALSE(dlg.IsWindow());
    ASSERT_EQ(answers.Asked().size(), 1u);
    EXPECT_EQ(answers.Asked()[0].kind, ModalKind::Dialog);
    EXPECT_EQ(answers.Asked()[0].dialogId, kDialogId);

    // A refused OK (bad field) still ends the modal run instead of waiting forever.
    CScriptedAnswerer again;
    again.PushResult(IDOK);
    CDialog::SetModalHook([](CDialog& d) { d.SetDlgItemText(1001, "x"); });
    OrderDialog bad;
    EXPECT_EQ(bad.DoModal(), IDCANCEL);
    CDialog::SetModalHook(nullptr);
    EXPECT_EQ(bad.size, 100);
}

TEST_F(DialogTest, EnterAndEscapeReachOkAndCancel)
{
    struct Probe : OrderDialog {
        int ok = 0, cancel = 0;
        void OnOK() override { ++ok; }
        void OnCancel() override { ++cancel; }
    } dlg;
    ASSERT_TRUE(dlg.Create(kDialogId));
    CWnd* edit = dlg.GetDlgItem(1003);
    edit->DeliverKeyStroke(MakeKeyStroke(VK_RETURN));
    edit->DeliverKeyStroke(MakeKeyStroke(VK_ESCAPE));
    EXPECT_EQ(dlg.ok, 1);
    EXPECT_EQ(dlg.cancel, 1);
}

TEST_F(DialogTest, ModelessDialogDeletesItselfExactlyOnce)
{
    struct Way {
        const char* name;
        std::function<void(CDialog*)> close;
    } ways[] = {
        {"DestroyWindow", [](CDialog* d) { d->DestroyWindow(); }},
        {"posted WM_DESTROY twice",
         [](CDialog* d) {
             d->PostMessage(WM_DESTROY);
             d->PostMessage(WM_DESTROY);
             UiThread::Pump();
         }},
        {"close box then a posted close",
         [](CDialog* d) {
             d->PostMessage(WM_CLOSE);
             d->SendMessage(WM_CLOSE);
             UiThread::Pump();
         }},
        {"the desktop's close button (a Qt close event)", [](CDialog* d) { d->GetWidget()->close(); }},
        {"Escape", [](CDialog* d) { d->DeliverKeyStroke(MakeKeyStroke(VK_ESCAPE)); }},
    };
    for (const Way& way : ways) {
        UiThread::Pump();
        const int widgets = UiThread::CountTopLevelWidgets();
        // Many times: a widget left behind by each use would show as a growing count.
        for (int use = 0; use < 200; ++use) {
            int deletions = 0;
            auto* dlg = new SelfDeletingDialog(&deletions);
            ASSERT_TRUE(dlg->Create(kDialogId));
            way.close(dlg);
            UiThread::Pump();
            ASSERT_EQ(deletions, 1) << way.name;
        }
        EXPECT_TRUE(UiThread::PumpUntil([&] { return UiThread::CountTopLevelWidgets() <= widgets; }, 5000))
            << way.name << ": " << UiThread::CountTopLevelWidgets() << " top-level widgets, " << widgets << " before";
    }
}

TEST_F(DialogTest, WindowDeletedInItsOwnDestroyHandlerIsNotTouchedAfterwards)
{
    struct DeletesInOnDestroy : CDialog {
        int* deletions;
        explicit DeletesInOnDestroy(int* d) : deletions(d) {}
        ~DeletesInOnDestroy() override { ++*deletions; }
        void OnDestroy() override { delete this; }
    };
    int deletions = 0;
    auto* dlg = new DeletesInOnDestroy(&deletions);
    ASSERT_TRUE(dlg->Create(kDialogId));
    dlg->PostMessage(WM_DESTROY);
    UiThread::Pump();
    UiThread::Pump();
    EXPECT_EQ(deletions, 1);
}

TEST_F(DialogTest, ScriptedMessageBoxAnswersAndIsRecorded)
{
    CScriptedAnswerer answers;
    answers.PushResult(IDNO);
    OrderDialog dlg;
    ASSERT_TRUE(dlg.Create(kDialogId));
    EXPECT_EQ(dlg.MessageBox("Cancel all orders?", "Orders", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(AfxMessageBox("Done."), IDOK);  // script empty: the first button
    const auto asked = answers.Asked();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].caption, "Orders");
    EXPECT_EQ(asked[0].text, "Cancel all orders?");
    EXPECT_EQ(asked[0].style, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(asked[1].caption, "Corvantis Pro");
}

TEST_F(DialogTest, AWindowPlacedBeforeItShowsKeepsItsRectangle)
{
    // Layouts put windows back before they show: the rectangle must come out as stored once shown, or a
    // layout grows at every start. The program shows its main window first, so the frame the display puts
    // round a window is known by then; a framed window shown first teaches it here, whatever ran before.
    OrderDialog first;
    ASSERT_TRUE(first.Create(kDialogId));
    first.ShowWindow(SW_SHOWNOACTIVATE);
    UiThread::Pump();
    first.DestroyWindow();
    OrderDialog dlg;
    ASSERT_TRUE(dlg.Create(kDialogId));
    const RECT stored{227, 320, 773, 547};
    dlg.MoveWindow(stored);
    dlg.ShowWindow(SW_SHOWNOACTIVATE);
    UiThread::Pump();
    RECT r;
    dlg.GetWindowRect(&r);
    EXPECT_EQ(r, stored);
}

TEST_F(DialogTest, AWindowPlacedByItsOwnRectangleKeepsItsSize)
{
    // Pop-ups (no frame) and framed windows are placed by their own rectangle again and again, shown and
    // hidden: each placement must leave the rectangle as it was, or a box reused all day grows without end.
    for (DWORD style : {DWORD(WS_POPUP), DWORD(WS_POPUP | WS_CAPTION)}) {
        CWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(0, "box", style, RECT{100, 100, 556, 172}, nullptr, 0));
        wnd.ShowWindow(SW_SHOWNOACTIVATE);
        UiThread::Pump();
        RECT first;
        wnd.GetWindowRect(&first);
        for (int show : {SW_SHOWNOACTIVATE, SW_HIDE, SW_SHOWNOACTIVATE}) {
            wnd.ShowWindow(show);
            for (int i = 0; i < 5; ++i) {
                RECT r;
                wnd.GetWindowRect(&r);
                wnd.SetWindowPos(nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
                wnd.MoveWindow(r, FALSE);
            }
            UiThread::Pump();
            RECT r;
            wnd.GetWindowRect(&r);
            EXPECT_EQ(r, first) << "style " << std::hex << style << ", after show command " << std::dec << show;
        }
        wnd.DestroyWindow();
    }
}

TEST_F(DialogTest, StayOnTopChangesWithoutHidingAShownWindow)
{
    // Pop-ups are made stay-on-top (and back) while shown: a window hidden and shown again for it
    // flashes at its first place and loses a click made in between.
    struct HideCounter : QObject {
        int hides = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Hide)
                ++hides;
            return false;
        }
    } counter;
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, "alert", WS_POPUP | WS_CAPTION, RECT{120, 140, 420, 240}, nullptr, 0));
    wnd.ShowWindow(SW_SHOWNOACTIVATE);
    UiThread::Pump();
    RECT before;
    wnd.GetWindowRect(&before);
    wnd.GetWidget()->installEventFilter(&counter);
    for (const CWnd* order : {&wndTopMost, &wndNoTopMost, &wndTopMost}) {
        wnd.SetWindowPos(order, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        UiThread::Pump();
        const bool top = order == &wndTopMost;
        EXPECT_EQ(bool(wnd.GetExStyle() & WS_EX_TOPMOST), top);
        EXPECT_EQ(bool(wnd.GetWidget()->windowFlags() & Qt::WindowStaysOnTopHint), top);
        EXPECT_TRUE(wnd.IsWindowVisible());
        RECT r;
        wnd.GetWindowRect(&r);
        EXPECT_EQ(r, before);
    }
    EXPECT_EQ(counter.hides, 0);
    wnd.GetWidget()->removeEventFilter(&counter);
    wnd.DestroyWindow();
}

TEST_F(DialogTest, AMessageBoxClosesOnItsWindowsCloseRequest)
{
    // The real boxes: no answerer. Each box is closed as the desktop's close button does it, with a
    // spontaneous close event to its window; the answer is the one a trader who closes it means.
    IModalAnswerer* previous = CModalService::SetAnswerer(nullptr);
    OrderDialog owner;
    ASSERT_TRUE(owner.Create(kDialogId));   // created, never shown: as at start-up
    const struct {
        UINT type;
        int answer;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL, IDCANCEL},
        {MB_YESNO, IDNO},
        {MB_YESNOCANCEL, IDCANCEL},
        {MB_RETRYCANCEL, IDCANCEL},
        {MB_ABORTRETRYIGNORE, IDABORT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        int requests = 0;
        bool forced = false;
        QTimer closer;
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            if (++requests > 500) {   // never closed: end it so the test reports instead of hanging
                forced = true;
                box->done(QMessageBox::Retry);
                return;
            }
            QCloseEvent close;
            QApplication::sendEvent(box, &close);   // what a desktop close request becomes
        });
        closer.start();
        const int answer = owner.MessageBox("Profile kept aside.", "Start", c.type | MB_ICONWARNING);
        closer.stop();
        EXPECT_FALSE(forced) << "the box ignored every close request";
        EXPECT_EQ(answer, c.answer);
    }
    CModalService::SetAnswerer(previous);
}

// The innermost dialog running its modal loop, shown: where the desktop's close request goes while it runs.
QWidget* RunningModalDialog()
{
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = dynamic_cast<CDialog*>(CWnd::FromWidget(w));
            dialog && dialog->IsRunningModalLoop() && w->isVisible())
            found = w;
    return found;
}

// A modal dialog is flagged modal to its owner only: one owned by nobody (the main window runs so)
// blocks nothing and must not look like a modal dialog to the desktop. Either way its close request
// ends its loop.
TEST_F(DialogTest, OnlyAnOwnedModalDialogIsFlaggedModal)
{
    IModalAnswerer* previous = CModalService::SetAnswerer(nullptr);
    OrderDialog owner;
    ASSERT_TRUE(owner.Create(kDialogId));
    owner.ShowWindow(SW_SHOW);
    const struct {
        const char* name;
        CWnd* owner;
        bool flagged;
    } cases[] = {{"owned", &owner, true}, {"owned by nobody", nullptr, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.owner)
            owner.ShowWindow(SW_HIDE);   // not taken as the active window's dialog
        std::optional<bool> flagged;
        int requests = 0;
        QTimer closer;
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            QWidget* running = RunningModalDialog();
            if (!running || running == owner.GetWidget())
                return;
            if (!flagged)
                flagged = running->isModal();
            if (++requests > 500) {   // never closed: end it so the test reports instead of hanging
                dynamic_cast<CDialog*>(CWnd::FromWidget(running))->EndDialog(IDRETRY);
                return;
            }
            QCloseEvent close;
            QApplication::sendEvent(running, &close);
        });
        closer.start();
        CDialog dialog(kDialogId, c.owner);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        closer.stop();
        ASSERT_TRUE(flagged.has_value());
        EXPECT_EQ(*flagged, c.flagged);
        EXPECT_FALSE(dialog.IsRunningModalLoop());
    }
    CModalService::SetAnswerer(previous);
}

// Windows made for one use and run modally (template dialogs, message boxes, popup menus), answered by
// the script as in tests and run for real as on the desktop: after many uses the desktop holds as many
// top-level widgets as before, or every later activation walks the ones left behind.
TEST_F(DialogTest, ModalWindowsLeaveNothingBehind)
{
    OrderDialog owner;
    ASSERT_TRUE(owner.Create(kDialogId));
    // Closes whatever modal window or popup runs, as the desktop's close request or a click outside does.
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        } else if (QWidget* modal = QApplication::activeModalWidget()) {
            QCloseEvent close;
            QApplication::sendEvent(modal, &close);
        } else if (QWidget* dialog = RunningModalDialog()) {
            QCloseEvent close;   // a dialog owned by nobody runs without the toolkit's modal flag
            QApplication::sendEvent(dialog, &close);
        }
    });
    auto menuOnce = [&] {
        CMenu menu;
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, 100, "One");
        menu.AppendMenu(MF_STRING, 101, "Two");
        return menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner) == 0;
    };
    struct Use {
        const char* name;
        bool scripted;
        std::function<bool()> run;  // true: the use ended as a closed window ends
    } uses[] = {
        {"template dialog, scripted", true, [] { OrderDialog d; return d.DoModal() == IDCANCEL; }},
        {"template dialog, run", false, [] { OrderDialog d; return d.DoModal() == IDCANCEL; }},
        {"message box, scripted", true, [&] { return owner.MessageBox("Sure?", "Orders", MB_YESNO) != 0; }},
        {"message box, run", false, [&] { return owner.MessageBox("Sure?", "Orders", MB_YESNO) == IDNO; }},
        {"popup menu, scripted", true, menuOnce},
        {"popup menu, run", false, menuOnce},
    };
    for (const Use& use : uses) {
        std::optional<CScriptedAnswerer> answers;
        IModalAnswerer* previous = nullptr;
        if (use.scripted) {
            answers.emplace();
        } else {
            previous = CModalService::SetAnswerer(nullptr);
            closer.start();
        }
        UiThread::Pump();
        const int before = UiThread::CountTopLevelWidgets();
        for (int i = 0; i < 300; ++i)
            ASSERT_TRUE(use.run()) << use.name << " #" << i;
        if (!use.scripted) {
            closer.stop();
            CModalService::SetAnswerer(previous);
        }
        EXPECT_TRUE(UiThread::PumpUntil([&] { return UiThread::CountTopLevelWidgets() <= before; }, 10000))
            << use.name << ": " << UiThread::CountTopLevelWidgets() << " top-level widgets, " << before << " before";
    }
}

TEST(DialogGeometry, RepositionMovesAWindowInsideTheWorkArea)
{
    const RECT area{0, 0, 1000, 700};
    struct Case {
        RECT window, expected;
    } cases[] = {
        {{100, 100, 300, 200}, {100, 100, 300, 200}},      // inside: unchanged
        {{900, 650, 1100, 750}, {800, 600, 1000, 700}},    // over the right and bottom edges
        {{-50, -20, 150, 80}, {0, 0, 200, 100}},           // over the left and top edges
        {{500, 500, 1700, 1300}, {0, 0, 1200, 800}},       // larger than the area: top-left kept
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitRectInside(c.window, area), c.expected);
}

TEST(DialogTemplateParse, ReportsTheFaultyLine)
{
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"DIALOG 1 \"A\" 0 0 10 10\nCONTROL WIDGET 5 \"\" 0 0 1 1\nEND\n", "line 2: unknown control kind WIDGET"},
        {"DIALOG 1 \"A\" 0 0 10 10\nCONTROL EDIT 5 \"\" 0 0 1 1 SHINY\nEND\n", "line 2: unknown style word SHINY for EDIT"},
        {"DIALOG 1 \"A 0 0 10 10\n", "line 1: unterminated text"},
        {"DIALOG 1 \"A\" 0 0 10 10\n", "line 1: missing END"},
        {"CONTROL EDIT 5 \"\" 0 0 1 1\n", "line 1: expected CONTROL <kind> <id> \"<text>\" <x> <y> <cx> <cy> inside a dialog"},
        // Positions and sizes a rectangle cannot hold (position plus size would overflow).
        {"DIALOG 1 \"A\" 9223372036854775807 0 1 1\nEND\n",
         "line 1: expected DIALOG <id> \"<caption>\" <x> <y> <cx> <cy>"},
        {"DIALOG 1 \"A\" 0 0 10 10\nCONTROL EDIT 5 \"\" 0 0 2147483648 1\nEND\n", "line 2: bad CONTROL fields"},
    };
    for (const Case& c : cases) {
        std::vector<DialogTemplate> out;
        std::string error;
        EXPECT_FALSE(ParseDialogTemplates(c.text, out, &error));
        EXPECT_EQ(error, c.error);
    }
    std::vector<DialogTemplate> out;
    ASSERT_TRUE(ParseDialogTemplates(kTemplate, out));
    ASSERT_EQ(out.size(), 1u);
    const ControlTemplate* edit = out[0].FindControl(1001);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->style, WS_CHILD | WS_VISIBLE | ES_NUMBER);
    EXPECT_EQ(out[0].FindControl(1004)->style & 0x103, CBS_DROPDOWNLIST | CBS_SORT);
}

}  // namespace

// A key typed into an edit that does not land in it as typed marks that edit, whoever kept it out (the
// digits-only style, a full edit, the dialog's key filter, a command the dialog runs on the key, the
// dialog emptying the box under the key). The mark outlives leaving and entering the edit; the trader
// emptying or retyping the box, or the program writing it, ends it.
TEST_F(DialogTest, AKeyKeptOutOfAnEditMarksThatEdit)
{
    struct Filtering : OrderDialog {
        // "e" is kept out of edit 1003 as a character; "Q" is a command of the dialog on its key; "+" is a
        // command that writes the box's value; a "-" typed into edit 1003 is answered by emptying the box.
        BOOL PreTranslateMessage(MSG* msg) override
        {
            const bool inPlain = msg->hwnd == GetDlgItem(1003)->GetSafeHwnd();
            if (msg->message == WM_CHAR && msg->wParam == 'e' && inPlain)
                return TRUE;
            if (msg->message == WM_KEYDOWN && msg->wParam == 'Q')
                return TRUE;
            if (msg->message == WM_KEYDOWN && msg->wParam == VK_ADD && inPlain) {
                GetDlgItem(1003)->SetWindowText("12.5");
                return TRUE;
            }
            return FALSE;
        }
        BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
        {
            if (LOWORD(wParam) == 1003 && HIWORD(wParam) == EN_CHANGE && GetDlgItemText(1003).find('-') != std::string::npos)
                SetDlgItemText(1003, "");
            return OrderDialog::OnCommand(wParam, lParam);
        }
    };
    const auto key = [](CWnd* edit, UINT vk) {
        edit->DeliverKeyStroke(MakeKeyStroke(vk));
        edit->DeliverKeyStroke(MakeKeyStroke(vk, false));
    };
    const auto type = [&](CWnd* edit, const std::string& keys) {
        for (char c : keys)
            key(edit, c == '.' ? VK_OEM_PERIOD : c == '-' ? VK_OEM_MINUS : c == '+' ? VK_ADD : static_cast<UINT>(c));
    };
    Filtering dlg;
    ASSERT_TRUE(dlg.Create(kDialogId));
    dlg.ShowWindow(SW_SHOW);
    auto* digits = dynamic_cast<CEdit*>(dlg.GetDlgItem(1001));
    auto* plain = dynamic_cast<CEdit*>(dlg.GetDlgItem(1003));
    ASSERT_TRUE(digits && plain);
    const struct {
        const char* name;
        CEdit* edit;
        int limit;
        const char* keys;
        const char* shown;
        bool marked;
    } cases[] = {
        {"digits typed into the digits-only edit", digits, 0, "1234", "1234", false},
        {"a letter kept out by the digits-only style", digits, 0, "1E39", "139", true},
        {"a point kept out by the digits-only style", digits, 0, "1.5", "15", true},
        {"a letter kept out by the dialog's filter", plain, 0, "1E39", "139", true},
        {"letters the filter lets in", plain, 0, "1.5IN", "1.5in", false},
        {"a digit past the edit's limit", plain, 4, "99999", "9999", true},
        {"digits up to the limit", plain, 4, "9999", "9999", false},
        {"a letter the dialog takes as its command", plain, 0, "1Q5", "15", true},
        {"a sign the dialog answers by emptying the box", plain, 0, "-5", "5", true},
        {"a command that writes the box's value", plain, 0, "+", "12.5", false},
        {"a command that writes over what was being typed", plain, 0, "9+", "12.5", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.edit->LimitText(c.limit);
        c.edit->SetFocus();
        c.edit->SetWindowText("");
        UiThread::Pump();
        ASSERT_FALSE(c.edit->IsTypingRefused()) << "an emptied edit is typed afresh";
        const bool otherMarked = (c.edit == digits ? plain : digits)->IsTypingRefused();
        type(c.edit, c.keys);
        UiThread::Pump();
        EXPECT_EQ(c.edit->GetWindowText(), c.shown);
        EXPECT_EQ(c.edit->IsTypingRefused(), c.marked);
        EXPECT_EQ(CEdit::TypingRefusedIn(dlg, c.edit->GetDlgCtrlID()), c.marked);
        EXPECT_EQ((c.edit == digits ? plain : digits)->IsTypingRefused(), otherMarked) << "the other edit's mark stays";
    }
    plain->LimitText(0);
    // Leaving the edit and coming back retypes nothing: the mark stays.
    digits->SetFocus();
    digits->SetWindowText("");
    type(digits, "1E39");
    ASSERT_TRUE(digits->IsTypingRefused());
    plain->SetFocus();
    digits->SetFocus();
    UiThread::Pump();
    EXPECT_TRUE(digits->IsTypingRefused()) << "left and entered again";
    // Typing on after the dropped key keeps it; Backspace that empties the box ends it.
    type(digits, "5");
    EXPECT_TRUE(digits->IsTypingRefused());
    for (int i = 0; i < 4; ++i)
        key(digits, VK_BACK);
    UiThread::Pump();
    EXPECT_EQ(digits->GetWindowText(), "");
    EXPECT_FALSE(digits->IsTypingRefused()) << "emptied by the trader";
    // Typed over the whole text: afresh.
    type(digits, "1E3");
    ASSERT_TRUE(digits->IsTypingRefused());
    digits->SetSel(0, -1);
    type(digits, "7");
    EXPECT_EQ(digits->GetWindowText(), "7");
    EXPECT_FALSE(digits->IsTypingRefused()) << "typed over the whole text";
    // A key dropped while the whole text was selected leaves it selected: the next key typed over it
    // retypes nothing ("-5" over a selected "100" is no 5).
    digits->SetWindowText("100");
    digits->SetSel(0, -1);
    type(digits, "-5");
    EXPECT_EQ(digits->GetWindowText(), "5");
    EXPECT_TRUE(digits->IsTypingRefused()) << "typed over a selection the dropped key left";
    // A text the program writes in its place ends it too.
    type(digits, "E");
    ASSERT_TRUE(digits->IsTypingRefused());
    digits->SetWindowText("42");
    UiThread::Pump();
    EXPECT_FALSE(digits->IsTypingRefused());
    // A paste is typed text: pasted whole it lands as typed; one the edit keeps out (a sentence into the
    // digits-only edit) marks it, though the box shows nothing new.
    const auto paste = [&](CWnd* edit, const char* text) {
        QGuiApplication::clipboard()->setText(QString::fromLatin1(text));
        KeyStroke v = MakeKeyStroke('V');
        v.ctrl = true;
        edit->DeliverKeyStroke(v);
        UiThread::Pump();
    };
    digits->SetFocus();
    digits->SetWindowText("");
    paste(digits, "250");
    ASSERT_EQ(digits->GetWindowText(), "250");
    EXPECT_FALSE(digits->IsTypingRefused());
    digits->SetWindowText("");
    paste(digits, "Buy 100 at the bid");
    EXPECT_EQ(digits->GetWindowText(), "");
    EXPECT_TRUE(digits->IsTypingRefused()) << "a paste the digits-only edit kept out";
    // So does the program clearing a box that a dropped key left empty (a Clear on an empty box).
    plain->SetFocus();
    plain->SetWindowText("");
    type(plain, "-");
    ASSERT_TRUE(plain->IsTypingRefused());
    ASSERT_EQ(plain->GetWindowText(), "");
    plain->SetWindowText("");
    EXPECT_FALSE(plain->IsTypingRefused());
    EXPECT_FALSE(CEdit::TypingRefusedIn(dlg, 1004)) << "no edit, no mark";
}

// A character a window hands on to an edit by message lands there as if typed into it, sent or posted:
// at the caret, upper-cased by an upper-case edit, Backspace deleting. What the edit's rules or the
// dialog's filter keep out is refused with the edit's mark. A key a window takes in one edit and hands
// on to another is typed into the other and leaves the first unmarked.
TEST_F(DialogTest, ACharacterHandedToAnEditLandsAsTyped)
{
    struct HandingOn : OrderDialog {
        // A digit typed into edit 1003 goes on to the size edit (1001); the dialog keeps "e" out of 1003.
        BOOL PreTranslateMessage(MSG* msg) override
        {
            const bool inPlain = msg->hwnd == GetDlgItem(1003)->GetSafeHwnd();
            if (msg->message == WM_CHAR && msg->wParam == 'e' && inPlain)
                return TRUE;
            if (msg->message == WM_KEYDOWN && inPlain && msg->wParam >= '0' && msg->wParam <= '9') {
                GetDlgItem(1001)->SendMessage(WM_CHAR, msg->wParam, msg->lParam);
                return TRUE;
            }
            return FALSE;
        }
    };
    HandingOn dlg;
    ASSERT_TRUE(dlg.Create(kDialogId));
    dlg.ShowWindow(SW_SHOW);
    auto* digits = dynamic_cast<CEdit*>(dlg.GetDlgItem(1001));
    auto* upper = dynamic_cast<CEdit*>(dlg.GetDlgItem(1002));
    auto* plain = dynamic_cast<CEdit*>(dlg.GetDlgItem(1003));
    ASSERT_TRUE(digits && upper && plain);
    const auto hand = [](CEdit* edit, const std::string& chars, bool post) {
        for (char c : chars)
            post ? edit->PostMessage(WM_CHAR, static_cast<WPARAM>(c), 0)
                 : edit->SendMessage(WM_CHAR, static_cast<WPARAM>(c), 0);
        UiThread::Pump();
    };
    const struct {
        const char* name;
        CEdit* edit;
        int limit;
        const char* before;
        const char* chars;
        bool post;
        const char* shown;
        bool marked;
    } cases[] = {
        {"digits sent to the digits-only edit", digits, 0, "", "500", false, "500", false},
        {"digits posted to the digits-only edit", digits, 0, "", "300", true, "300", false},
        {"at the caret, after the text there", digits, 0, "12", "3", false, "123", false},
        {"Backspace deletes before the caret", digits, 0, "125", "\b4", false, "124", false},
        {"letters upper-cased by the upper-case edit", upper, 0, "", "ibm", true, "IBM", false},
        {"a letter the digits-only edit keeps out", digits, 0, "", "5x0", false, "50", true},
        {"a digit past the edit's limit", plain, 3, "", "1.25", false, "1.2", true},
        {"a letter the dialog's filter keeps out", plain, 0, "", "1e5", true, "15", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.edit->LimitText(c.limit);
        c.edit->SetWindowText(c.before);
        UiThread::Pump();
        c.edit->SetSel(static_cast<int>(std::string(c.before).size()), -1);
        hand(c.edit, c.chars, c.post);
        EXPECT_EQ(c.edit->GetWindowText(), c.shown);
        EXPECT_EQ(c.edit->IsTypingRefused(), c.marked);
    }
    plain->LimitText(0);

    // A key typed into one edit that the dialog hands on to another: typed there, no dropped key here.
    digits->SetWindowText("");
    plain->SetWindowText("");
    plain->SetFocus();
    UiThread::Pump();
    for (UINT vk : {UINT('2'), UINT('5')}) {
        plain->DeliverKeyStroke(MakeKeyStroke(vk));
        plain->DeliverKeyStroke(MakeKeyStroke(vk, false));
    }
    UiThread::Pump();
    EXPECT_EQ(digits->GetWindowText(), "25");
    EXPECT_EQ(plain->GetWindowText(), "");
    EXPECT_FALSE(plain->IsTypingRefused()) << "the key went on to the size edit, where it landed";
    EXPECT_FALSE(digits->IsTypingRefused());
}

// A template's FIELD line makes its edit a number field; the window asks the field, which answers with its
// number or its refusal, the dropped-key mark included. An edit a window puts in the template edit's place
// holds the same field.
// A field a typed key was dropped from refuses what it reads until a box has shown that refusal; then it
// takes what it shows while it still shows that. Typed on, it refuses again with what it reads then; a box
// that says something else tells nothing, and the program writing the field ends the mark.
TEST_F(DialogTest, AMarkedFieldTakesWhatItShowsOnceABoxHasSaidSo)
{
    CDialog dlg(9012);
    ASSERT_TRUE(RegisterDialogTemplates(R"(
DIALOG 9012 "Field" 10 10 200 60 CAPTION SYSMENU
CONTROL EDIT 1001 "" 40 5 60 12
FIELD 1001 "Limit Price" PRICE
END
)"));
    ASSERT_TRUE(dlg.Create(9012));
    auto* price = dynamic_cast<CEdit*>(dlg.GetDlgItem(1001));
    ASSERT_NE(price, nullptr);
    CScriptedAnswerer answers;
    dlg.SetDlgItemText(1001, "139");
    UiThread::Pump();
    price->MarkTypingRefused();
    FIELD_READING read = price->ReadNumber();
    ASSERT_EQ(read.why, TYPED_REFUSAL::KeyDropped);
    dlg.MessageBox("Something else.");
    EXPECT_TRUE(price->ReadNumber().Refused()) << "a box that did not show the refusal told nothing";
    dlg.MessageBox(read.refusal);
    read = price->ReadNumber();
    ASSERT_TRUE(read.Taken()) << read.refusal;
    EXPECT_FLOAT_EQ(static_cast<float>(read.value), 139.0f);
    // Typed on: "1390" is not what the box said.
    price->SetFocus();
    price->SetSel(3, 3);
    price->DeliverKeyStroke(MakeKeyStroke('0'));
    UiThread::Pump();
    ASSERT_EQ(price->GetWindowText(), "1390");
    read = price->ReadNumber();
    EXPECT_EQ(read.refusal, TypedNumberDroppedKeyRefusal(*price->NumberField(), "1390"));
    dlg.SetDlgItemText(1001, "20");
    UiThread::Pump();
    EXPECT_TRUE(price->ReadNumber().Taken()) << "the program's text is no typed one";
    dlg.DestroyWindow();
}

TEST_F(DialogTest, ATemplatesNumberFieldAnswersForItsEdit)
{
    ASSERT_TRUE(RegisterDialogTemplates(R"(
DIALOG 9011 "Fields" 10 10 200 100 CAPTION SYSMENU
CONTROL EDIT 1001 "" 40 5 60 12
FIELD 1001 "Limit Price" PRICE
CONTROL EDIT 1002 "" 40 20 60 12
FIELD 1002 "Expiration Time" WHOLE 0 2359
CONTROL EDIT 1003 "" 40 35 60 12
END
)"));
    struct Fields : CDialog {
        Fields() : CDialog(9011) {}
        CEdit own;
        BOOL OnInitDialog() override
        {
            own.SubclassDlgItem(1002, this);
            return CDialog::OnInitDialog();
        }
    } dlg;
    ASSERT_TRUE(dlg.Create(9011));
    auto* price = dynamic_cast<CEdit*>(dlg.GetDlgItem(1001));
    ASSERT_TRUE(price && price->NumberField());
    EXPECT_EQ(price->NumberField()->name, "Limit Price");
    ASSERT_NE(dlg.own.NumberField(), nullptr) << "the window's own edit took the template's field";
    EXPECT_EQ(dlg.own.NumberField()->maximum, 2359);
    const std::string priceRange = "Limit Price must be a number from 0 to 16,777,216 with at most 4 decimals.";
    const struct {
        int id;
        const char* text;
        bool marked;
        TYPED_STATUS status;
        double value;
        std::string refusal;
    } rows[] = {
        {1001, "1234.56", false, TYPED_STATUS::Taken, 1234.56f, ""},
        {1001, "139", true, TYPED_STATUS::Refused, 0,
         "A character typed into Limit Price was not taken: the field now reads \"139\". Check it; the same again "
         "takes \"139\" as it reads."},
        {1001, "-5", false, TYPED_STATUS::Refused, 0, priceRange},
        {1001, "", false, TYPED_STATUS::Empty, 0, ""},
        {1002, "1234.56", false, TYPED_STATUS::Refused, 0, "Expiration Time must be a whole number from 0 to 2,359."},
        {1002, "1530", false, TYPED_STATUS::Taken, 1530, ""},
        {1003, "12", false, TYPED_STATUS::Refused, 0, "Edit 1003 holds no number."},
    };
    for (const auto& r : rows) {
        dlg.SetDlgItemText(r.id, r.text);
        UiThread::Pump();
        if (r.marked)
            dynamic_cast<CEdit*>(dlg.GetDlgItem(r.id))->MarkTypingRefused();
        const FIELD_READING read = CEdit::ReadNumberIn(dlg, r.id);
        EXPECT_EQ(read.status, r.status) << r.id << " " << r.text;
        EXPECT_EQ(read.refusal, r.refusal) << r.id << " " << r.text;
        if (read.Taken()) {
            EXPECT_EQ(read.value, r.value) << r.text;
        }
    }
    std::vector<DialogTemplate> out;
    std::string error;
    EXPECT_FALSE(ParseDialogTemplates("DIALOG 1 \"x\" 0 0 9 9\nCONTROL STATIC 5 \"\" 0 0 9 9\nFIELD 5 \"A\" PRICE\nEND\n",
                                      out, &error));
    EXPECT_NE(error.find("names no edit"), std::string::npos) << error;
    EXPECT_FALSE(ParseDialogTemplates("DIALOG 1 \"x\" 0 0 9 9\nCONTROL EDIT 5 \"\" 0 0 9 9\nFIELD 5 \"A\" FLOAT 2 9 1\nEND\n",
                                      out, &error));
    EXPECT_FALSE(ParseDialogTemplates("DIALOG 1 \"x\" 0 0 9 9\nCONTROL EDIT 5 \"\" 0 0 9 9\nFIELD 5 \"A\" WHOLE 0 9.5\nEND\n",
                                      out, &error));
    out.clear();
    ASSERT_TRUE(ParseDialogTemplates("DIALOG 1 \"x\" 0 0 9 9\nCONTROL EDIT 5 \"\" 0 0 9 9\nFIELD 5 \"A\" FLOAT 2 0 9.99\nEND\n",
                                     out, &error)) << error;
    EXPECT_EQ(out[0].FindControl(5)->number->maximum, 9.99);
}
