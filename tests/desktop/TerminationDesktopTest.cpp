// A desktop logout ends the program with SIGTERM: it closes as the trader's close does, the layout
// saved with what was changed in it and the closing line written, and ends normally. SIGINT and SIGHUP
// take the same road, whatever is open: a file chooser, a message box, a profile that cannot be
// written (the failure logged, no box), a list still going in (the list before it saved), the close's
// own "Do you want to save your layout?" (the close becomes a forced one and saves); and the close
// button ends it with the settings sheet open.

#include "tests/desktop/DesktopFixture.h"
#include "tests/desktop/DesktopSettingsSheet.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <set>
#include <string>

namespace {

class TerminationDesktop : public DesktopFixture {
protected:
    // A save of this run wrote the profile: the start-up profile the run begins with has no closing
    // record, every save ends with one.
    bool ProfileSaved() const { return m_run.ProfileText().find("\r\n[Layout End]Sections=") != std::string::npos; }

    // Sends the signal with the program in the state `arrange` left it: it ends normally within the
    // bound, its log names the signal, and the session's closing line is written after it.
    void EndsOnSignal(int signal, const char* name)
    {
        ASSERT_TRUE(m_run.TerminateProgram(signal)) << name << " did not end the program; step: " << m_run.Step();
        const int status = m_run.EndStatus();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "ended by " << (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status)) : "exit")
            << "; output: " << m_run.ProgramOutput();
        const std::string log = m_run.LogText();
        const size_t closing = log.find(std::string("Corvantis Pro is closing... (Forced Close: ") + name + ")");
        const size_t closed = log.rfind("Corvantis Pro closed.");
        ASSERT_NE(closing, std::string::npos) << log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
        ASSERT_NE(closed, std::string::npos) << "no closing line";
        EXPECT_LT(closing, closed);
    }

    DesktopWindow m_sheet;
    int m_layoutTab = 0;
    bool OpenLoadLayoutChooser()
    {
        return desktopsteps::OpenSettingsSheet(m_run, m_main, m_sheet) &&
               desktopsteps::OpenLoadLayoutChooser(m_run, m_sheet, DluY(7) + 6, m_layoutTab);
    }
};

TEST_F(TerminationDesktop, SigtermSavesTheChangedLayoutAndWritesTheClosingLine)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    const std::string before = m_run.ProfileText();
    EXPECT_EQ(before.find("[Window settings\\Window 01]"), std::string::npos) << "the run starts without a layout";

    // The layout changes: a Market Maker window opened from the menu and moved to a place of its own.
    const std::set<unsigned long> shown = Shown();
    OpenFromWindowsMenu(0);
    DesktopWindow level2;
    ASSERT_TRUE(WaitNewWindow(shown, level2)) << "the Windows menu opened no window";
    m_run.Move(level2, 333, 222);
    m_run.WaitSettled(1000, 10000);

    ASSERT_TRUE(m_run.TerminateProgram()) << "SIGTERM did not end the program";
    const int status = m_run.EndStatus();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "ended by " << (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status)) : "exit")
        << "; output: " << m_run.ProgramOutput();

    // The Market Maker window's section holds the place it was moved to (the rectangle is stored bottom,
    // left, right, top).
    const std::string profile = m_run.ProfileText();
    const size_t id = profile.find("]Window ID=129\r\n");
    ASSERT_NE(id, std::string::npos) << "the window was not saved";
    const size_t open = profile.rfind('[', id);
    const std::string section = profile.substr(open, id + 1 - open);
    const size_t rect = profile.find(section + "Window rectangle=");
    ASSERT_NE(rect, std::string::npos);
    const std::string stored = profile.substr(rect + section.size() + 17, profile.find('\r', rect) - rect - section.size() - 17);
    EXPECT_NE(stored.find(",333,"), std::string::npos) << stored;
    EXPECT_EQ(stored.substr(stored.rfind(',') + 1), "222") << stored;
    const std::string log = m_run.LogText();
    const size_t closing = log.find("Corvantis Pro is closing... (Forced Close: SIGTERM)");
    const size_t closed = log.rfind("Corvantis Pro closed.");
    ASSERT_NE(closing, std::string::npos) << log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
    ASSERT_NE(closed, std::string::npos) << "no closing line";
    EXPECT_LT(closing, closed);
    EXPECT_EQ(log.find("Corvantis Pro", closed + 1), std::string::npos) << "the closing line is the session's last";
}

TEST_F(TerminationDesktop, SigintWithAFileChooserOpenEndsItAndSaves)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    ASSERT_TRUE(OpenLoadLayoutChooser()) << "no chooser from Load Layout";
    ASSERT_NO_FATAL_FAILURE(EndsOnSignal(SIGINT, "SIGINT"));
    EXPECT_TRUE(ProfileSaved()) << m_run.ProfileText().substr(0, 500);
}

TEST_F(TerminationDesktop, SighupWithAMessageBoxOpenEndsItAndSaves)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    // A layout file cut short: its refusal is the box left open.
    const std::string cut = m_run.Folder() + "/cut.ini";
    std::ofstream(cut, std::ios::binary) << "[Connections]Server address=10.0.0.5\r\n[User settings]Level2 Spacing=1\r\n";
    ASSERT_TRUE(OpenLoadLayoutChooser()) << "no chooser from Load Layout";
    const std::set<unsigned long> before = Shown();
    ASSERT_TRUE(desktopsteps::ChooseFile(m_run, "Open", cut)) << "the chooser did not take the path";
    DesktopWindow box;
    ASSERT_TRUE(WaitNewWindow(before, box)) << "the cut layout was not refused with a box";
    ASSERT_TRUE(m_run.WaitLog("Layout not loaded from '", 10000));
    ASSERT_NO_FATAL_FAILURE(EndsOnSignal(SIGHUP, "SIGHUP"));
    EXPECT_TRUE(ProfileSaved());
    EXPECT_NE(m_run.ProfileText().find("Server address=127.0.0.1"), std::string::npos) << "the refused layout was applied";
}

TEST_F(TerminationDesktop, SigtermWithAProfileThatCannotBeWrittenLogsTheFailureAndEnds)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    // A folder where the profile was: no save can replace it (whoever runs the test).
    const std::filesystem::path profile = m_run.Folder() + "/Profile/Profile.ini";
    std::filesystem::remove(profile);
    std::filesystem::create_directories(profile / "held");
    ASSERT_NO_FATAL_FAILURE(EndsOnSignal(SIGTERM, "SIGTERM"));
    EXPECT_NE(m_run.LogText().find("Profile not saved to '"), std::string::npos) << "the failed save was not logged";
    EXPECT_TRUE(std::filesystem::is_directory(profile));
}

TEST_F(TerminationDesktop, SigintWithAListGoingInSavesTheListAsItWasBefore)
{
    m_run.AddProfileLines({"[Trading]Stock Sorter List=MSFT,IBM,"});
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    // A list long enough to be going in a while.
    const std::string list = m_run.Folder() + "/long.stk";
    {
        std::ofstream out(list, std::ios::binary);
        for (int i = 0; i < 90000; ++i)
            out << "S" << i << "\r\n";
    }
    OpenFromWindowsMenu(3);
    DesktopWindow sorter;
    ASSERT_TRUE(m_run.WaitWindow("Personal Stock Sorter", sorter, true)) << "the menu opened no stock sorter";
    m_run.Move(sorter, m_main.x + m_main.width + 10, m_main.y);
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Subscriptions("IBM") > 0; })) << "the profile's list";
    // "Settin&gs" > "&Load Stock List..." from the grid's context menu.
    ASSERT_TRUE(m_run.Geometry(sorter));
    ASSERT_TRUE(desktopsteps::ContextMenu(m_run, sorter, sorter.width / 2, sorter.height - 20, "g l"));
    ASSERT_TRUE(desktopsteps::ChooseFile(m_run, "Open", list)) << "the chooser did not take the path";
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Subscriptions("S1") > 0; }, 30000)) << "the load did not start";
    ASSERT_NO_FATAL_FAILURE(EndsOnSignal(SIGINT, "SIGINT"));
    const std::string profile = m_run.ProfileText();
    const size_t line = profile.find("[Trading]Stock Sorter List=");
    ASSERT_NE(line, std::string::npos) << profile.substr(0, 1000);
    EXPECT_EQ(profile.substr(line, profile.find('\r', line) - line), "[Trading]Stock Sorter List=MSFT,IBM,");
}

struct EXIT_SIGNAL {
    int signal;
    const char* name;
};

void PrintTo(const EXIT_SIGNAL& s, std::ostream* out) { *out << s.name; }

class TerminationAtTheExitQuestion : public TerminationDesktop, public ::testing::WithParamInterface<EXIT_SIGNAL> {};

// The trader closed the program with "Ask Save Layout when Exit" on and has not answered when the
// signal comes: nobody may be there to answer, so the close ends as a forced close does, the layout
// saved with the copy of the file it replaced.
TEST_P(TerminationAtTheExitQuestion, EndsAsAForcedCloseAndSaves)
{
    m_run.AddProfileLines({"[Trading]Ask Save Layout=1"});
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    const std::string before = m_run.ProfileText();
    const std::string backup = m_run.Folder() + "/Profile/Profile.bak";
    std::filesystem::remove(backup);
    const std::set<unsigned long> shown = Shown();
    m_run.CloseWindow(m_main);
    DesktopWindow question;
    ASSERT_TRUE(WaitNewWindow(shown, question)) << "the close did not ask to save the layout; step: " << m_run.Step();
    ASSERT_TRUE(m_run.ProgramRunning()) << "the close ended without waiting for the answer";
    ASSERT_NO_FATAL_FAILURE(EndsOnSignal(GetParam().signal, GetParam().name));
    EXPECT_TRUE(ProfileSaved()) << m_run.ProfileText().substr(0, 500);
    std::ifstream kept(backup, std::ios::binary);
    ASSERT_TRUE(kept.is_open()) << "no backup copy";
    const std::string copy((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(copy, before);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationAtTheExitQuestion,
                         ::testing::Values(EXIT_SIGNAL{SIGTERM, "SIGTERM"}, EXIT_SIGNAL{SIGINT, "SIGINT"},
                                           EXIT_SIGNAL{SIGHUP, "SIGHUP"}),
                         [](const ::testing::TestParamInfo<EXIT_SIGNAL>& info) { return std::string(info.param.name); });

TEST_F(TerminationDesktop, TheCloseButtonWithTheSettingsSheetOpenCancelsItAndCloses)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    ASSERT_TRUE(desktopsteps::OpenSettingsSheet(m_run, m_main, m_sheet));
    ASSERT_TRUE(m_run.CloseProgram()) << "the close request was not taken with the sheet open; step: " << m_run.Step();
    const int status = m_run.EndStatus();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << m_run.ProgramOutput();
    EXPECT_TRUE(ProfileSaved());
    EXPECT_NE(m_run.LogText().rfind("Corvantis Pro closed."), std::string::npos);
}

}  // namespace
