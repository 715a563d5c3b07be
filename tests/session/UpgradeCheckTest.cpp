// The upgrade check of the logged-in sequence: a login reply that names an upgrade address leads to
// the question, and on Yes to the new program in the program folder and a forced close.

#include "LoopbackSession.h"

#include <fstream>
#include <sstream>

#include "platform/ui/DesktopServices.h"
#include "tests/platform/core/HttpClientTestServer.h"
#include "tests/session/AcceptedLogin.h"

namespace sessiontest {
namespace {

// Runs the upgrade check from the login to its end: the session server answers the login with an
// address on a local HTTP server, where the client gets the version text built here and then the
// program that the text names. A scripted answer stands for the user's Yes or No, and a shell hook
// records launches instead of carrying them out. The answer has to be queued before Connect,
// because the question comes up during the login sequence.
std::string VersionFile(const std::string& version, const std::string& fileName)
{
    return "Version: \"" + version + "\"\r\nFilename: \"" + fileName + "\"\r\n";
}

class UpgradeCheckTest : public LoopbackSession {
protected:
    void SetUp() override
    {
        LoopbackSession::SetUp();
        // The login handler outlives this function, so it takes its own copy of the address.
        const std::string url = "http://127.0.0.1:" + std::to_string(m_http.Port()) + "/upd";
        // Login replies that announce an upgrade at the test's HTTP server.
        m_server.On(M_LOGIN, [url](CLoopbackServer& server, int connection, const CMessage& message) {
            CMsgLogin reply = AcceptedLogin(message);
            reply.serverId = 1;
            SetField(reply.replyText, url);
            server.SendTo(connection, &reply, sizeof(reply));
        });
        m_http.Route("/upd/version.exe", {HttpOk(VersionFile("4.2.1", "Corvantis Pro.exe"))});
        // The space in the file name arrives encoded as %20, and the route has to match that form.
        m_http.Route("/upd/Corvantis%20Pro.exe", {HttpOk("new program")});
        SetShellHook([this](const std::string& verb, const std::string& file, const std::string& params) {
            std::lock_guard<std::mutex> lock(m_shellLock);
            m_shell.push_back(verb + " " + file + " " + params);
            // ShellExecute reports success with a value above 32, so 33 counts as a launch that
            // worked.
            return 33;
        });
    }
    void TearDown() override
    {
        // The hook stays set during the base teardown, so a launch that comes late is still caught
        // by it.
        LoopbackSession::TearDown();
        SetShellHook(nullptr);
    }
    // A missing file gives an empty string, which is how the declined upgrade shows that nothing
    // was installed.
    std::string ProgramFile() const
    {
        std::ifstream f(fs::path(m_folder.Program()) / "Corvantis Pro.exe");
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }

    CTestHttpServer m_http;
    CScriptedAnswerer m_answers;
    std::mutex m_shellLock;
    std::vector<std::string> m_shell;
};

TEST_F(UpgradeCheckTest, AnAcceptedUpgradeInstallsTheProgramAndClosesTheSession)
{
    m_answers.PushResult(IDYES);
    m_client->Connect("secret");
    ASSERT_TRUE(WaitFor([&] { return m_client->IsForcedClose(); }, 10000));
    EXPECT_EQ(ProgramFile(), "new program");
    ASSERT_FALSE(m_answers.Asked().empty());
    EXPECT_EQ(m_answers.Asked()[0].text, "A new version is available.\n\nDo you want to upgrade?");
    EXPECT_TRUE(m_folder.LogHas("Corvantis Pro is closing... (Forced Close: Upgrade)"));
    std::lock_guard<std::mutex> lock(m_shellLock);
    ASSERT_FALSE(m_shell.empty());
    EXPECT_NE(m_shell.back().find("Corvantis Pro.exe"), std::string::npos);
    EXPECT_FALSE(m_folder.LogHas("Finished Connection and Authentication Process.")) << "the session goes no further";
}

TEST_F(UpgradeCheckTest, ADeclinedUpgradeLeavesTheProgramAndGoesOn)
{
    m_answers.PushResult(IDNO);
    m_client->Connect("secret");
    // This line comes after the upgrade question in the sequence, so the checks below cannot run
    // too early.
    ASSERT_TRUE(WaitFor([&] { return m_folder.LogHas("Finished Connection and Authentication Process."); }, 10000));
    EXPECT_FALSE(m_client->IsForcedClose());
    EXPECT_EQ(ProgramFile(), "");
}

}  // namespace
}  // namespace sessiontest
