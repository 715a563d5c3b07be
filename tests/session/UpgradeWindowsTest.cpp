// The upgrade's interface on screen: messages through the modal service, downloads in a progress window
// whose Cancel reaches the download.

#include "foundation/CAutoUpgrade.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CProgressWnd.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/UiThread.h"
#include "session/UpgradeWindows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

namespace {

// Drives the upgrade's interface object with real widgets: a scripted answerer catches the error
// message, then a progress window is opened, stepped to its end, cancelled and closed. The test
// finds that window among the application's top-level widgets, because the interface does not hand
// it out. The UI application has to exist before any of this, which SetUp sees to.
class UpgradeWindowsTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureUiApplication(); }
};

// The progress window that is open now, found among the top-level windows.
CProgressWnd* OpenProgressWindow()
{
    // The cast passes over other widgets, and IsWindow passes over an object whose window is
    // already gone.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* wnd = dynamic_cast<CProgressWnd*>(CWnd::FromWidget(w)); wnd && wnd->IsWindow())
            return wnd;
    return nullptr;
}

TEST_F(UpgradeWindowsTest, ShowsMessagesAndPassesCancelOn)
{
    CScriptedAnswerer answerer;
    std::unique_ptr<IUpgradeUi> ui = CreateUpgradeUi();
    ui->ShowError("Cannot connect to upgrade URL!");
    const auto asked = answerer.Asked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, ModalKind::MessageBox);
    EXPECT_EQ(asked[0].caption, "Upgrading Software");
    EXPECT_EQ(asked[0].text, "Cannot connect to upgrade URL!");
    EXPECT_EQ(asked[0].style & MB_ICONMASK, MB_ICONERROR);

    ui->OpenProgress("Step 1 of 5 - Corvantis Pro.exe - Progress");
    CProgressWnd* wnd = OpenProgressWindow();
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(wnd->GetWindowText(), "Step 1 of 5 - Corvantis Pro.exe - Progress");
    ui->SetProgressRange(0, 4000);
    ui->SetProgressStep(1);
    ui->StepProgress();
    // The step size may change between steps: 1 + 3999 = 4000, the end of the range, hence 100
    // percent.
    ui->SetProgressStep(3999);
    ui->StepProgress();
    EXPECT_EQ(wnd->GetPercent(), 100);
    EXPECT_FALSE(ui->PumpProgress());
    // PumpProgress reports the cancel, so it is asked once before the click and once after it.
    dynamic_cast<CButton*>(wnd->GetDlgItem(IDCANCEL))->Click();
    EXPECT_TRUE(ui->PumpProgress());
    ui->CloseProgress();
    // Pending messages run first, so the search sees the state after the close.
    UiThread::Pump();
    EXPECT_EQ(OpenProgressWindow(), nullptr);
}

}  // namespace
