// The run's waits end on the program's own signals. While the program runs, its answer to the settle
// question comes after it has handled the keys typed before the question. Once it has gone (here killed,
// as a crash ends it), a wait for what only it could bring about fails at once, naming what it waited for
// and that the program has ended, instead of waiting out its bound.

#include "tests/desktop/DesktopFixture.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>

namespace {

class ProgramGoneDesktop : public DesktopFixture {};

size_t KeyTraceLines(const std::string& output)
{
    size_t count = 0;
    for (size_t at = output.find("key-trace: typed in "); at != std::string::npos;
         at = output.find("key-trace: typed in ", at + 1))
        ++count;
    return count;
}

TEST_F(ProgramGoneDesktop, TheSettleAnswerFollowsTheKeysAndEveryWaitFailsAtOnceNamingWhatItAwaitedOnceTheProgramIsGone)
{
    ASSERT_TRUE(m_run.StartProgram()) << m_run.Error();
    ASSERT_TRUE(m_run.WaitWindow("Corvantis Pro", m_main));
    m_run.Click(m_main.x + 103, m_main.y + m_main.height - 75);  // "Connect..."
    DesktopWindow login;
    ASSERT_TRUE(m_run.WaitWindow("Login", login));
    m_run.ClickIn(login, 100, 12);  // the user box
    ASSERT_TRUE(m_run.WaitSettled());

    // Counted as soon as the answer came (the trace names each key with Ctrl the toolkit handed on): a
    // second answer finds no key handled after the first.
    const size_t before = KeyTraceLines(m_run.ProgramOutput());
    m_run.Keys("ctrl+a ctrl+a ctrl+a ctrl+a ctrl+a ctrl+a ctrl+a ctrl+a ctrl+a ctrl+a ctrl+a ctrl+a");
    ASSERT_TRUE(m_run.WaitSettled(0));
    const size_t answered = KeyTraceLines(m_run.ProgramOutput());
    EXPECT_GE(answered, before + 12);
    ASSERT_TRUE(m_run.WaitSettled());
    EXPECT_EQ(KeyTraceLines(m_run.ProgramOutput()), answered) << m_run.ProgramOutput();

    ::kill(m_run.ProgramPid(), SIGKILL);
    DesktopWindow shown;
    const std::set<unsigned long> known = Shown();
    const struct {
        std::string awaited;
        std::function<bool()> wait;
    } waits[] = {
        {"the window \"Order Entry\"", [&] { return m_run.WaitWindow("Order Entry", shown); }},
        {"the log line \"Finished Connection and Authentication Process.\"",
         [&] { return m_run.WaitLog("Finished Connection and Authentication Process."); }},
        {"program answered the settle question", [&] { return m_run.WaitSettled(); }},
        {"the focus in window " + std::to_string(login.id), [&] { return m_run.WaitFocus(login); }},
        {"a new window", [&] { return WaitNewWindow(known, shown); }},
    };
    for (const auto& w : waits) {
        bool came = true;
        EXPECT_NONFATAL_FAILURE(came = w.wait(), "(killed by signal 9), so this never comes: " + w.awaited);
        EXPECT_FALSE(came) << w.awaited;
    }
}

}  // namespace
