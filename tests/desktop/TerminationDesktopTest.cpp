// A desktop logout ends the program with SIGTERM: it closes as the trader's close does, the layout
// saved with what was changed in it and the closing line written, and ends normally.

#include "tests/desktop/DesktopFixture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <set>
#include <string>

namespace {

class TerminationDesktop : public DesktopFixture {};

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

}  // namespace
