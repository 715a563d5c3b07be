// The Connections page: values in and out, the address lock and its password.

#include "PagesFixture.h"

#include "settings/pages/CConnectionsPage.h"

namespace {

// Works the Connections page inside a settings sheet and checks it against the settings held by a
// FakeHost. A test fills the settings before RunSheet, uses the controls inside the callback, and
// the sheet then closes with the given result, after which the stored values can be read. The ids
// below are the twelve address and port boxes, which the permission and the password lock or
// unlock as one group.
constexpr int kAddressAndPortIds[] = {1003, 1015, 1014, 1020, 1004, 1016, 1017, 1021, 1005, 1018, 1019, 1022};

class ConnectionsPage : public PagesTest {};

TEST_F(ConnectionsPage, EveryControlShowsItsValueAndWritesItBack)
{
    FakeHost host;
    CONNECTION_SETTINGS& c = host.settings.connection;
    // The two boxes clicked later start at opposite values, so one loses its check and one gains
    // it. The executions setting is left alone and must still be 0 at the end.
    c.showAllMarketMoves = 1;
    c.showAllExecutions = 0;
    c.cpuConservationMode = 0;
    // Every box gets a value of its own, so a box bound to the wrong setting shows.
    struct Case {
        int id;
        // A case fills either the address getter or the port pointer and leaves the other null;
        // the loops choose by testing port.
        std::function<std::string&(CONNECTION_SETTINGS&)> address;
        uint32_t* port;
    };
    const Case cases[] = {
        {1003, [](auto& s) -> std::string& { return s.serverAddress[0]; }, nullptr},
        {1004, [](auto& s) -> std::string& { return s.serverAddress[1]; }, nullptr},
        {1005, [](auto& s) -> std::string& { return s.serverAddress[2]; }, nullptr},
        {1015, nullptr, &c.orderPort[0]}, {1014, nullptr, &c.dataPort[0]}, {1020, nullptr, &c.chartPort[0]},
        {1016, nullptr, &c.orderPort[1]}, {1017, nullptr, &c.dataPort[1]}, {1021, nullptr, &c.chartPort[1]},
        {1018, nullptr, &c.orderPort[2]}, {1019, nullptr, &c.dataPort[2]}, {1022, nullptr, &c.chartPort[2]},
    };
    for (const Case& k : cases) {
        // The id doubles as the value: box 1015 holds port 1015, and 1003 % 100 = 3 gives
        // 127.0.0.3.
        if (k.port)
            *k.port = static_cast<uint32_t>(k.id);
        else
            k.address(c) = "127.0.0." + std::to_string(k.id % 100);
    }
    RunSheet(host, answers, IDOK, [&](CSettingsSheet& sheet) {
        auto& page = Show<CConnectionsPage>(sheet, SETTINGS_PAGE::Connections);
        for (const Case& k : cases) {
            const std::string shown = k.port ? std::to_string(k.id) : "127.0.0." + std::to_string(k.id % 100);
            EXPECT_EQ(page.GetDlgItemText(k.id), shown) << k.id;
            page.SetDlgItemText(k.id, k.port ? std::to_string(k.id + 5000) : "10.1.1." + std::to_string(k.id % 100));
        }
        EXPECT_EQ(page.IsDlgButtonChecked(1398), 1u);
        ClickItem(page, 1398);
        ClickItem(page, 1403);
    });
    for (const Case& k : cases) {
        if (k.port)
            EXPECT_EQ(*k.port, static_cast<uint32_t>(k.id + 5000)) << k.id;
        else
            EXPECT_EQ(k.address(c), "10.1.1." + std::to_string(k.id % 100)) << k.id;
    }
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
    // Case is ignored but length counts: "Secre" does not open "Secret". An empty stored password
    // is matched by an empty box and not by "x".
    const Case cases[] = {
        {"Secret", "secret", true}, {"Secret", "SECRET", true}, {"Secret", "Secre", false},
        {"Secret", "", false},      {"", "", true},             {"", "x", false},
    };
    for (const Case& k : cases) {
        FakeHost host;
        // Starts locked, so a box found enabled after the click was opened by the password.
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
    // The profile is compared as one text, so a disabled box that wrote back an empty or changed
    // value would show.
    const std::string before = ProfileText(host.settings);
    const auto result = RunSheet(host, answers, IDOK, [&](CSettingsSheet& sheet) {
        Show<CConnectionsPage>(sheet, SETTINGS_PAGE::Connections);
    });
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(ProfileText(host.settings), before);
}

}  // namespace
