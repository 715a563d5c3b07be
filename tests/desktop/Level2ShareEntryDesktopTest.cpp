// The Level 2 share count typed as a trader types it: with IBM loaded, "500" and Enter typed into the
// window make the next order 500 shares; a click into the share field, "300" and Enter make it 300. The
// server reads each size on the order's wire record, and the symbol box still shows IBM.

#include "tests/desktop/DesktopFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

class Level2ShareEntryDesktopTest : public DesktopFixture {
protected:
    // Pixels of the symbol box's inside (the box is at 40,12 of the window) that differ from its
    // commonest colour: the letters it shows, and the caret while it has the keyboard.
    size_t SymbolBoxInk(const DesktopWindow& w)
    {
        const std::vector<unsigned> pixels = m_run.Pixels(w.x + 22, w.y + 6, 46, 13);
        std::map<unsigned, size_t> counts;
        for (unsigned p : pixels)
            ++counts[p];
        size_t most = 0;
        for (const auto& [colour, count] : counts)
            most = std::max(most, count);
        return pixels.size() - most;
    }
    // The share field: the top row's right part, right of the size box.
    static int ShareFieldX(const DesktopWindow& w) { return w.width * 6 / 10; }
};

}  // namespace

TEST_F(Level2ShareEntryDesktopTest, ATypedShareCountAndEnterSizeTheNextOrder)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    std::set<unsigned long> before = Shown();
    OpenFromWindowsMenu(0);  // Market Maker
    DesktopWindow level2;
    ASSERT_TRUE(WaitNewWindow(before, level2)) << "the Windows menu opened no Level 2 window";
    m_run.Move(level2, 320, 40);
    ASSERT_TRUE(m_run.EnterText(level2, 40, 12, "ibm", [&] { return m_run.WindowName(level2).rfind("IBM - ", 0) == 0; }))
        << "the Level 2 window took no symbol: " << m_run.WindowName(level2);
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Subscriptions("IBM") > 0; }));
    m_run.WaitSettled(500, 5000);
    // "IBM" in the box: far more ink than a caret alone.
    const size_t loadedInk = SymbolBoxInk(level2);
    ASSERT_GT(loadedInk, 40u) << "the symbol box shows no symbol once IBM is loaded";

    struct Round {
        const char* name;
        bool clickShareField;   // the trader clicks into the share field first
        const char* digits;
        int shares;
    } const rounds[] = {{"digits typed into the window", false, "500", 500},
                        {"digits typed after a click into the share field", true, "300", 300}};
    for (const Round& round : rounds) {
        SCOPED_TRACE(round.name);
        if (round.clickShareField)
            m_run.ClickIn(level2, ShareFieldX(level2), 12);
        m_run.Type(round.digits);
        m_run.Keys("Return");
        m_run.WaitSettled(500, 5000);
        const size_t sent = Orders().size();
        m_run.Keys("shift+b");  // SUMO Limit Buy
        ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Orders().size() == sent + 1; })) << "Shift+B sent no order";
        const CMsgOrder order = Orders().back();
        EXPECT_EQ(order.Symbol(), "IBM");
        EXPECT_EQ(order.side, 1);
        EXPECT_EQ(order.quantity, round.shares) << "the typed share count did not size the order";
        // The box still shows the symbol (no caret there now: the share field has the keyboard).
        EXPECT_GT(SymbolBoxInk(level2), 40u) << "the symbol box was emptied";
    }
    ASSERT_TRUE(m_run.CloseProgram());
}
