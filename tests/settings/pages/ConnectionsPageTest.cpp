// The Connections page: values in and out, the address lock and its password.

#include "PagesFixture.h"

#include "settings/pages/CConnectionsPage.h"

namespace {

constexpr int kAddressAndPortIds[] = {1003, 1015, 1014, 1020, 1004, 1016, 1017, 1021, 1005, 1018, 1019, 1022};

class ConnectionsPage : public PagesTest {};

TEST_F(ConnectionsPage, EveryControlShowsItsValueAndWritesItBack)
{
    FakeHost host;
    CONNECTION_SETTINGS& c = host.settings.connection;
    c.serverAddress[1] = "10.0.0.2";
    c.orderPort[2] = 7003;
    c.chartPort[0] = 7100;
    c.showAllMarketMoves = 1;
    c.showAllExecutions = 0;
    c.cpuConservationMode = 0;

    struct Case {
        int id;
        std::string shown, typed;
        std::function<std::string(const CONNECTION_SETTINGS&)> stored;
    };
    const Case cases[] = {
        {1004, "10.0.0.2", "127.0.0.9", [](auto& s) { return s.serverAddress[1]; }},
        {1018, "7003", "7013", [](auto& s) { return std::to_string(s.orderPort[2]); }},
        {1020, "7100", "7101", [](auto& s) { return std::to_string(s.chartPort[0]); }},
        {1017, std::to_string(c.dataPort[1]), "6002", [](auto& s) { return std::to_string(s.dataPort[1]); }},
    };
    RunSheet(host, answers, IDOK, [&](CSettingsSheet& sheet) {
        auto& page = Show<CConnectionsPage>(sheet, SETTINGS_PAGE::Connections);
        for (const Case& k : cases) {
            EXPECT_EQ(page.GetDlgItemText(k.id), k.shown) << k.id;
            page.SetDlgItemText(k.id, k.typed);
        }
        EXPECT_EQ(page.IsDlgButtonChecked(1398), 1u);
        ClickItem(page, 1398);
        ClickItem(page, 1403);
    });
    for (const Case& k : cases)
        EXPECT_EQ(k.stored(c), k.typed) << k.id;
    EXPECT_EQ(c.showAllMarketMoves, 0);
    EXPECT_EQ(c.cpuConservationMode, 1);
    EXPECT_EQ(c.showAllExecutions, 0);
}

TEST_F(ConnectionsPage, AddressBoxesFollowThePermission)
{
    for (const bool permitted : {true, false}) {
        FakeHost host;
        host.canEditAddresses = permitted;
        RunSheet(host, answers, IDCANCEL, [&](CSettingsSheet& sheet) {
            auto& page = Show<CConnectionsPage>(sheet, SETTINGS_PAGE::Connections);
            for (int id : kAddressAndPortIds)
                EXPECT_EQ(Enabled(page, id), permitted) << id;
        });
    }
}

TEST_F(ConnectionsPage, PasswordUnlocksIgnoringCaseAndIsClearedEveryTime)
{
    struct Case {
        std::string stored, typed;
        bool unlocks;
    };
    const Case cases[] = {
        {"Secret", "secret", true}, {"Secret", "SECRET", true}, {"Secret", "Secre", false},
        {"Secret", "", false},      {"", "", true},             {"", "x", false},
    };
    for (const Case& k : cases) {
        FakeHost host;
        host.canEditAddresses = false;
        host.settings.connection.connectionPassword = k.stored;
        RunSheet(host, answers, IDCANCEL, [&](CSettingsSheet& sheet) {
            auto& page = Show<CConnectionsPage>(sheet, SETTINGS_PAGE::Connections);
            page.SetDlgItemText(1023, k.typed);
            ClickItem(page, 2002);
            EXPECT_EQ(page.GetDlgItemText(1023), "");
            for (int id : kAddressAndPortIds)
                EXPECT_EQ(Enabled(page, id), k.unlocks) << "'" << k.stored << "' vs '" << k.typed << "'";
        });
    }
}

TEST_F(ConnectionsPage, LockedBoxesCarryTheirValuesThroughOk)
{
    FakeHost host;
    host.canEditAddresses = false;
    host.settings.connection.serverAddress[0] = "127.0.0.1";
    host.settings.connection.dataPort[0] = 6001;
    const std::string before = ProfileText(host.settings);
    const auto result = RunSheet(host, answers, IDOK, [&](CSettingsSheet& sheet) {
        Show<CConnectionsPage>(sheet, SETTINGS_PAGE::Connections);
    });
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(ProfileText(host.settings), before);
}

}  // namespace
