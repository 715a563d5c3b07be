#pragma once
// A client with a freshly written profile and no server, the quote windows' makers registered: the
// fixture of window tests that feed their records by hand.

#include "tests/session/SessionTestSupport.h"

#include <memory>

void RegisterWindows_quotes();

namespace quotestest {

class OfflineClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        m_folder.WriteProfile(m_folder.Program());
        m_client = std::make_unique<Client>(nullptr);
        ASSERT_TRUE(m_client->Init());
        RegisterWindows_quotes();
    }
    void TearDown() override { m_client.reset(); }

    sessiontest::ProgramFolder m_folder;
    std::unique_ptr<Client> m_client;
};

}  // namespace quotestest
