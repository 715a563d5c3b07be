#pragma once
// What every desktop scenario sets up: a run of its own (display, loopback server, folder), skipped
// with a message where the machine lacks the tools, the screen and the program's log kept when it
// fails, and the steps most scenarios take (log in, the Windows menu, what reached the server).

#include "tests/desktop/DesktopRun.h"

#include "protocol/OrderRecords.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

class DesktopFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Desks, login answers and profile lines, installed once the run has started and before the
    // program starts.
    virtual void SetUpServer() {}

    // Logins are accepted; the reply names the trader's accounts when given (orders need one).
    void AcceptLogins(const char* accounts = nullptr);
    // Starts the program and logs in from "Connect..." with the keyboard and the mouse.
    void StartAndLogIn();

    // Top-level windows showing now, by X id.
    std::set<unsigned long> Shown();
    // Waits for a window that was not among `before` (the largest when several came).
    bool WaitNewWindow(const std::set<unsigned long>& before, DesktopWindow& out);
    // Opens the n-th item of the main window's Windows menu by keys.
    void OpenFromWindowsMenu(int index);
    // Whether a rectangle of the screen holds a pixel of the colour (0x00RRGGBB).
    bool HasColour(int x, int y, int width, int height, unsigned colour);

    // Quote subscriptions (type 111, kind 0) the data connection received for a symbol.
    size_t Subscriptions(const std::string& symbol);
    // Orders (type 202) the order connection received, in order.
    std::vector<CMsgOrder> Orders();

    CDesktopRun m_run;
    DesktopWindow m_main;
};
