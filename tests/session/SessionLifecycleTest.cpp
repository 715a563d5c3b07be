// A session's life across connects and its end: the failover count carries over from one Connect to
// the next, and the message log closes with its banner.

#include "LoopbackSession.h"

using namespace sessiontest;

namespace {

class AllAddressesRefuseTest : public LoopbackSession {
protected:
    std::vector<int> ListeningAddresses() const override { return {}; }
};

class SessionEndTest : public LoopbackSession {};

}  // namespace

TEST_F(AllAddressesRefuseTest, AfterANoTheNextConnectsFirstFailureAsksAtOnce)
{
    CScriptedAnswerer answers;
    answers.PushResult(IDNO);
    answers.PushResult(IDNO);
    auto asked = [&] { return answers.Asked().size(); };
    m_client->SetFailoverSpacing(10);   // the whole cycle, without the pause for a restarting server
    m_client->Connect("secret");
    ASSERT_TRUE(WaitFor([&] { return asked() == 1; }));
    const std::vector<std::string> cycle = LogLinesStartingWith("Failover to Ostrelle");
    ASSERT_EQ(cycle.size(), 8u);
    EXPECT_EQ(cycle.back(), Failover(3));

    // A new Connect does not start the cycle again: its first failure asks before any failover.
    m_client->Connect("secret");
    ASSERT_TRUE(WaitFor([&] { return asked() == 2; }));
    EXPECT_EQ(answers.Asked()[1].text, "All Ostrelle Connections Failed!\nDo you wish to retry?");
    UiThread::Pump(300);
    EXPECT_EQ(asked(), 2u);
    EXPECT_EQ(LogLinesStartingWith("Failover to Ostrelle"), cycle);
    EXPECT_EQ(m_client->GetFailoverCount(), 8);
}

TEST_F(SessionEndTest, TheMessageLogEndsWithTheClosingBanner)
{
    const std::string end =
        "============== End ===================================================================================";
    m_client.reset();
    std::vector<std::string> lines = m_folder.LogLines();
    // The end line carries its own line break: the file ends with an empty line.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.back(), "");
    lines.pop_back();
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
              (std::vector<std::string>{"Corvantis Pro closed.", end}));
    std::vector<std::string> performance = m_folder.LogLines("CorvantisProPerformance_");
    ASSERT_GE(performance.size(), 2u);
    EXPECT_EQ(performance[performance.size() - 2], end);
}
