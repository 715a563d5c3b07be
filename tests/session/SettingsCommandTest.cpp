// The main window's Settings command run by the session: the sheet over the session's settings block,
// the profile it came from, and the open windows after OK or Cancel.

#include "SessionTestSupport.h"

#include "platform/ui/CDialog.h"
#include "platform/ui/CPropertyPage.h"
#include "platform/ui/ModalService.h"
#include "session/CMainDlg.h"
#include "session/CSessionSettingsHost.h"
#include "session/SessionTime.h"
#include "settings/pages/CSettingsSheet.h"

using namespace sessiontest;

namespace {

// Takes the place of the level 2 window so that a test can see whether the command refreshed the
// open windows. Refresh only counts, and the count starts at zero with each new window.
class CRefreshCountingWindow : public CTestWindow {
public:
    using CTestWindow::CTestWindow;
    void Refresh() override { ++refreshes; }
    int refreshes = 0;
};

// Answers the sheet with a scripted button after 'drive' has seen it; message boxes get OK.
class SheetAnswerer : public IModalAnswerer {
public:
    // SetAnswerer hands back the answerer that was in place. It is kept so the destructor can
    // restore it, which limits the scripted answers to this object's lifetime.
    SheetAnswerer() : m_previous(CModalService::SetAnswerer(this)) {}
    ~SheetAnswerer() override
    {
        CModalService::SetAnswerer(m_previous);
        // The hooks set in these tests capture the fixture or a test's local variables, so one
        // left behind would reach into objects that are gone. The main window test relies on this
        // line, as it does not clear its hook itself.
        CDialog::SetModalHook(nullptr);
    }
    ModalAnswer Answer(const ModalQuestion& q) override
    {
        ModalAnswer a;
        if (q.kind == ModalKind::Dialog) {
            // Only dialogs are recorded, so a message box raised during the command does not
            // disturb the check of the captions.
            sheetCaptions.push_back(q.caption);
            a.result = sheetResult;
        } else {
            a.result = q.kind == ModalKind::MessageBox ? IDOK : IDCANCEL;
        }
        return a;
    }
    // A test that sets nothing gets Cancel; the main window test depends on that.
    int sheetResult = IDCANCEL;
    std::vector<std::string> sheetCaptions;

private:
    IModalAnswerer* m_previous;
};

// Binary mode leaves the line ends alone, so two files are compared byte for byte. A file that
// cannot be opened gives an empty string, not an error.
std::string ReadFile(const fs::path& path)
{
    std::ifstream f(path, std::ios::binary);
    std::ostringstream text;
    text << f.rdbuf();
    return text.str();
}

class SettingsCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        RegisterTestWindows();
        // Must come after RegisterTestWindows, so that this maker is the one in force for level 2,
        // and before CreateDialog, which uses it. The static_cast on m_window below depends on it.
        RegisterWindowMaker(WT_LEVEL2, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int arg) -> CBaseDlg* {
            return new CRefreshCountingWindow(facets, settings, arg);
        });
        // The profile lives where StartupProfile.ini says, not beside the program.
        m_profileFolder = m_folder.Root() / "profile";
        m_folder.WriteProfile(m_profileFolder, [](PROFILE_SETTINGS& s) { s.layout.trading.commission = "0.005"; });
        m_folder.WriteStartup(m_profileFolder.string());
        m_client = std::make_unique<Client>(nullptr);
        ASSERT_TRUE(m_client->Init());
        WINDOW_SETTINGS w;
        w.windowId = WT_LEVEL2;
        ASSERT_TRUE(m_client->CreateDialog(w, TRUE));
        m_window = static_cast<CRefreshCountingWindow*>(m_client->FindDialog(WT_LEVEL2));
        ASSERT_NE(m_window, nullptr);
        // Read after start-up and after the window is made, so that only what the command itself
        // writes can count as a change.
        m_fileBefore = ReadFile(ProfileFile());
    }
    void TearDown() override
    {
        m_client.reset();
        // Registers the usual makers again, so the counting window does not carry over into later
        // tests.
        RegisterTestWindows();
    }
    fs::path ProfileFile() const { return m_profileFolder / "Profile.ini"; }

    // Runs the command over a sheet in which the trader changed a few settings.
    void RunCommand(int button)
    {
        m_answers.sheetResult = button;
        // The hook sees any dialog, hence the type test first. A failed ASSERT inside it leaves
        // only the hook, and RunCommand goes on.
        CDialog::SetModalHook([this](CDialog& dialog) {
            if (!dynamic_cast<CSettingsSheet*>(&dialog))
                return;
            // The trader types a commission on the Trading page; a folder button writes at once.
            auto& sheet = static_cast<CSettingsSheet&>(dialog);
            CPropertyPage* trading = sheet.PageAt(SETTINGS_PAGE::Trading);
            ASSERT_NE(trading, nullptr);
            ASSERT_TRUE(sheet.SetActivePage(trading));
            trading->SetDlgItemText(1567, "0.01");
            // This goes straight into the session's block and not through a control, so Cancel has
            // to take back a change already made as well as drop typed text.
            m_client->GetSettings()->logDirectory = "C:\\Elsewhere";
        });
        // The result is 1 for OK and for Cancel alike; the callers tell the two apart by the
        // block, the file and the refresh count.
        EXPECT_EQ(m_client->ShowSettings(), 1);
        CDialog::SetModalHook(nullptr);
        // The captions add up over the life of m_answers, so this comparison holds for one
        // RunCommand per test.
        EXPECT_EQ(m_answers.sheetCaptions, std::vector<std::string>{"Settings"});
    }

    ProgramFolder m_folder;
    SheetAnswerer m_answers;
    fs::path m_profileFolder;
    std::string m_fileBefore;
    std::unique_ptr<Client> m_client;
    CRefreshCountingWindow* m_window = nullptr;
};

}  // namespace

TEST_F(SettingsCommandTest, CancelLeavesBlockFileAndWindowsAsTheyWere)
{
    // The whole block as profile text, before and after.
    const fs::path before = m_folder.Root() / "before.ini", after = m_folder.Root() / "after.ini";
    // Both copies go through the same writer, so a difference between them can only come from the
    // block.
    ASSERT_TRUE(SaveProfile(*m_client->GetSettings(), before.string(), false));
    RunCommand(IDCANCEL);
    ASSERT_TRUE(SaveProfile(*m_client->GetSettings(), after.string(), false));
    EXPECT_EQ(ReadFile(after), ReadFile(before));
    EXPECT_EQ(m_client->GetSettings()->layout.trading.commission, "0.005");
    EXPECT_EQ(ReadFile(ProfileFile()), m_fileBefore);
    EXPECT_FALSE(fs::exists(m_folder.Program() / "Profile.ini"));
    EXPECT_EQ(m_window->refreshes, 0);
}

TEST_F(SettingsCommandTest, OkSavesTheProfileItCameFromAndRefreshesTheWindows)
{
    RunCommand(IDOK);
    PROFILE_SETTINGS saved;
    // Reads the file into a fresh block, so the values below prove what reached the disk and not
    // what the session holds in memory.
    ASSERT_TRUE(LoadProfile(saved, ProfileFile().string()));
    EXPECT_EQ(saved.layout.trading.commission, "0.01");
    EXPECT_EQ(saved.logDirectory, "C:\\Elsewhere");
    EXPECT_FALSE(fs::exists(m_folder.Program() / "Profile.ini"));
    EXPECT_EQ(m_window->refreshes, 1);
}

TEST_F(SettingsCommandTest, TheLayoutChoosersStartInTheFolderOfTheProfileInUse)
{
    // Not the program's folder nor the working folder: where StartupProfile.ini put the profile.
    EXPECT_EQ(fs::path(CSessionSettingsHost(*m_client).ProfileFolder()), m_profileFolder);
}

TEST(MainWindowSettingsCommand, TheMenuCommandOpensTheSheetOverTheMainWindow)
{
    EnsureUiApplication();
    ProgramFolder folder;
    folder.WriteProfile(folder.Program());
    SheetAnswerer answers;
    CWnd* parent = nullptr;
    CDialog::SetModalHook([&](CDialog& dialog) {
        if (dynamic_cast<CSettingsSheet*>(&dialog))
            parent = dialog.GetParent();
    });
    WINDOW_SETTINGS settings;
    settings.windowId = kMainWindowId;
    CMainDlg main(settings);
    ASSERT_TRUE(main.Create());
    ASSERT_NE(main.GetSession(), nullptr);
    // SendMessage returns after the sheet has been answered and closed, so the caption can be
    // checked at once. The parent has to be picked up by the hook, while the sheet still exists.
    main.SendMessage(WM_COMMAND, CMainDlg::kSettingsCommand, 0);
    EXPECT_EQ(answers.sheetCaptions, std::vector<std::string>{"Settings"});
    EXPECT_EQ(parent, &main);
    main.DestroyWindow();
}
