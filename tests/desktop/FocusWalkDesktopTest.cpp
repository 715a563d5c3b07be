// The keyboard of every window but the Level 2 montage, on a real display while a Level 2 window holds a
// symbol: at each stop of a window's Tab walk a sentence with capitals, spaces, "$" and digits is typed,
// then Space and Tab. Nothing reaches the server, no key hops to the Level 2 window, and the keyboard stays
// in the window. The order ticket walks its fields in the order of its template, and a click on one of its
// greyed fields keeps the keyboard in the ticket.

#include "tests/desktop/BuiltKinds.h"
#include "tests/desktop/DesktopFixture.h"

#include "tools/CLoopbackBookScript.h"
#include "tools/CLoopbackOrderDesk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace focuswalkdesktoptest {

const std::string kSentence = "Buy MSFT above $50, then Tab";

class FocusWalk : public DesktopFixture {
protected:
    void SetUpServer() override
    {
        m_book.Install(m_run.Server());
        m_desk.Install(m_run.Server());
        AcceptLogins("ACC-1 ~");
    }

    // A stored Level 2 window on MSFT, away from the others, and the kinds given, each at its default
    // place and size.
    void StoreLayout(const std::vector<int>& kinds)
    {
        std::vector<std::string> lines = {"[Window settings\\Window 01]Window ID=129",
                                          "[Window settings\\Window 01]Window's symbol=MSFT"};
        int n = 1;
        for (int kind : kinds) {
            char section[64];
            std::snprintf(section, sizeof section, "[Window settings\\Window %02d]", ++n);
            lines.push_back(section + std::string("Window ID=") + std::to_string(kind));
        }
        m_run.AddProfileLines(lines);
    }
    bool HopLogged() const
    {
        return m_run.CountLog("<Prev MM> Key Pressed") + m_run.CountLog("<Next MM> Key Pressed") > 0;
    }
    // Each stop of the window's Tab walk gets the sentence, Space and Tab; the keyboard stays in the window
    // (or in a window that a pressed button opened, which is closed again) and never reaches the Level 2
    // window or the main window.
    void WalkWindow(DesktopWindow w, const DesktopWindow& level2, int stops)
    {
        const std::string name = m_run.WindowName(w);
        SCOPED_TRACE("window \"" + name + "\"");
        std::set<unsigned long> known = Shown();
        m_run.FocusWindow(w);
        for (int stop = 0; stop < stops && Shown().count(w.id); ++stop) {
            m_run.Type(kSentence);
            m_run.Keys("space Tab");
            const unsigned long focus = m_run.Focus();
            EXPECT_NE(focus, level2.id) << "the keyboard went to the Level 2 window at stop " << stop;
            EXPECT_NE(focus, m_main.id) << "the keyboard went to the main window at stop " << stop;
            if (focus != w.id || Shown() != known) {
                CloseNewWindows(known);
                if (!Shown().count(w.id))
                    break;
                m_run.FocusWindow(w);
            }
        }
        m_run.WaitSettled(300, 5000);
        EXPECT_NE(m_run.Focus(), level2.id) << "the keyboard went to the Level 2 window";
        CloseNewWindows(known);
        EXPECT_FALSE(HopLogged()) << "a key hopped to the Level 2 window";
        EXPECT_TRUE(Orders().empty()) << Orders().size() << " orders reached the server";
        EXPECT_TRUE(m_run.ProgramRunning()) << "the program ended";
    }
    // Walks every window the stored layout opened, but the main window and the Level 2 window.
    void WalkStoredWindows(const std::vector<int>& kinds, int stops)
    {
        StoreLayout(kinds);
        ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
        m_run.WaitSettled(1500, 30000);
        DesktopWindow level2;
        ASSERT_TRUE(m_run.WaitWindow("MSFT - ", level2, true)) << "the stored Level 2 window did not load MSFT";
        m_run.Move(level2, 1000, 700);
        // The Level 2 window's click sheet ("Click") is part of the montage, which trades by key.
        std::vector<DesktopWindow> windows;
        std::vector<std::string> names;
        for (const DesktopWindow& w : m_run.Windows("", true))
            if (w.id != level2.id && w.id != m_main.id && !m_run.WindowName(w).empty() &&
                m_run.WindowName(w).rfind("Click", 0) != 0)
                windows.push_back(w), names.push_back(m_run.WindowName(w));
        EXPECT_FALSE(windows.empty()) << "the layout opened no window";
        for (size_t i = 0; i < windows.size(); ++i) {
            DesktopWindow now = windows[i];
            if (!m_run.Geometry(now)) {
                // A window that a walk before closed (its keys closed it), as a trader's would.
                std::printf("closed by a walk before: \"%s\"\n", names[i].c_str());
                continue;
            }
            WalkWindow(now, level2, stops);
            if (!m_run.ProgramRunning())
                break;
        }
    }
    // The kinds of one share of BuiltKinds (the Level 2 window is stored by every share).
    static std::vector<int> Share(size_t index, size_t shares)
    {
        std::vector<int> all;
        for (int kind : BuiltKinds())
            if (kind != 129)
                all.push_back(kind);
        std::vector<int> out;
        for (size_t i = index; i < all.size(); i += shares)
            out.push_back(all[i]);
        return out;
    }

    CLoopbackBookScript m_book{"MSFT"};
    CLoopbackOrderDesk m_desk;
};

// Twelve shares of the built kinds, so that each scenario stays well inside the tier's time and two run at
// once.
constexpr size_t kShares = 12;
constexpr int kStops = 7;

class FocusWalkShare : public FocusWalk, public ::testing::WithParamInterface<size_t> {};

TEST_P(FocusWalkShare, WalksItsWindows) { WalkStoredWindows(Share(GetParam(), kShares), kStops); }

INSTANTIATE_TEST_SUITE_P(FocusWalk, FocusWalkShare, ::testing::Range<size_t>(0, kShares));

// The ticket's Tab order from Symbol: Side, Destination, Type, Duration, then Size, where "500" lands; a
// click on each greyed field of a fresh ticket and the sentence typed after it stay in the ticket.
TEST_F(FocusWalk, TheTicketWalksItsFieldsInOrderAndKeepsTheKeyboardAfterAClickOnAGreyedField)
{
    StoreLayout({});
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow level2;
    ASSERT_TRUE(m_run.WaitWindow("MSFT - ", level2, true)) << "the stored Level 2 window did not load MSFT";
    const std::set<unsigned long> before = Shown();
    OpenFromWindowsMenu(6);  // Order Entry
    DesktopWindow ticket;
    ASSERT_TRUE(WaitNewWindow(before, ticket)) << "the Windows menu opened no order ticket";
    m_run.Move(ticket, 700, 330);  // clear of the windows the login opened

    // Greyed in a fresh ticket: Reserve, Limit Price, Stop Price (right column, rows 2 to 4).
    for (int row : {32, 53, 74}) {
        SCOPED_TRACE("the greyed field at row " + std::to_string(row));
        m_run.Click(ticket.x + DluX(176), ticket.y + DluY(row));
        m_run.Type(kSentence);
        m_run.WaitSettled(300, 5000);
        EXPECT_EQ(m_run.Focus(), ticket.id) << "the keyboard left the ticket";
    }
    EXPECT_FALSE(HopLogged()) << "a key typed after the click hopped to the Level 2 window";
    EXPECT_TRUE(Orders().empty()) << Orders().size() << " orders reached the server";

    // Symbol, then five Tabs to Size.
    ASSERT_TRUE(m_run.Retry("the ticket's symbol",
                            [&] {
                                m_run.ClickIn(ticket, DluX(62), DluY(10));
                                m_run.Keys("ctrl+a BackSpace");
                                m_run.Type("ibm");
                                m_run.Keys("Tab Tab Tab Tab Tab");
                                m_run.Type("500");
                            },
                            [&] {
                                m_run.ClickIn(ticket, DluX(176), DluY(11));
                                m_run.Keys("ctrl+a ctrl+c");
                                return m_run.ClipboardText(2000) == "500";
                            }))
        << "500 typed after five Tabs from Symbol did not land in Size";
    EXPECT_FALSE(HopLogged());
    EXPECT_TRUE(Orders().empty());
    EXPECT_EQ(m_run.Focus(), ticket.id);
}

}  // namespace
