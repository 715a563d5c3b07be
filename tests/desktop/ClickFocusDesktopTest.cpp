// A click gives its window the keyboard, at once and whatever window had it before: after an order went
// out from the Level 2 window by its key (and with the box of its next order up), a click on a blotter's
// row and the blotter's keys select an order and cancel it, and nothing reaches the Level 2 window. On a
// bare display the program takes the keyboard for the window clicked itself; under the window manager too.

#include "tests/desktop/DesktopFixture.h"

#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

class ClickFocusDesktopTest : public DesktopFixture {
protected:
    // The server reports a working limit buy of the trader, in another symbol than the Level 2 window's.
    void ReportWorkingOrder(int32_t serverId)
    {
        const CMsgOrder order = WorkingLimitBuy(serverId, "IBM", 1, "DEMO-1");
        m_run.Server().SendToKind(CONNECTION_ORDER, CLoopbackServer::Frame(order));
    }
    std::vector<CMsgCancel> Cancels() { return Received<CMsgCancel>(CONNECTION_ORDER, M_CANCEL); }
    // The click sheet the Level 2 window shows as it opens, docked over the window's lower part: a "Click"
    // window within the window's columns, in its lower half.
    bool SheetOver(const DesktopWindow& level2, DesktopWindow& out)
    {
        return CDesktopRun::WaitUntil([&] {
            for (const DesktopWindow& w : m_run.Windows("Click"))
                if (w.x >= level2.x && w.x + w.width <= level2.x + level2.width &&
                    w.y > level2.y + level2.height / 2 && w.y + w.height <= level2.y + level2.height + 2)
                    return out = w, true;
            return false;
        });
    }
    // The sheet of pages a trader view shows as a window of the same caption within its columns, below its top.
    bool SheetOf(const DesktopWindow& view, DesktopWindow& out)
    {
        for (DesktopWindow w : m_run.Windows("Trader View", true))
            if (w.id != view.id && m_run.Geometry(w) && w.x >= view.x && w.x + w.width <= view.x + view.width &&
                w.y > view.y && w.y < view.y + view.height)
                return out = w, true;
        return false;
    }
    // The box of the Level 2 window's next order: a window shown since `before` over the window's columns
    // (across its bottom, its top or above it).
    bool BoxOver(const DesktopWindow& level2, const std::set<unsigned long>& before, DesktopWindow& out)
    {
        return CDesktopRun::WaitUntil([&] {
            for (DesktopWindow w : m_run.Windows("", true))
                if (!before.count(w.id) && w.x < level2.x + level2.width && level2.x < w.x + w.width)
                    return out = w, true;
            return false;
        });
    }
};

}  // namespace

// Rectangles are stored as bottom, left, right, top; the trader view's start page is the top of its
// "Linked OpenBook window rect" (0 Orders, 4 All).
TEST_F(ClickFocusDesktopTest, AClickOnABlotterAfterALevel2OrderGivesTheBlotterTheKeys)
{
    m_run.AddProfileLines({"[Trading]Order Confirms=0",
                           "[Window settings\\Window 01]Window ID=129",
                           "[Window settings\\Window 01]Window rectangle=500,1150,1550,40",
                           "[Window settings\\Window 02]Window ID=132",
                           "[Window settings\\Window 02]Window rectangle=300,360,960,40",
                           "[Window settings\\Window 03]Window ID=282",
                           "[Window settings\\Window 03]Window rectangle=760,360,960,400",
                           "[Window settings\\Window 04]Window ID=282",
                           "[Window settings\\Window 04]Window rectangle=760,980,1580,520",
                           "[Window settings\\Window 04]Linked OpenBook window rect=0,0,0,4"});
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow level2, positions, orders, all;
    ASSERT_TRUE(WindowAt(1150, 40, level2)) << "no Level 2 window";
    ASSERT_TRUE(m_run.WaitWindow("Positions", positions, true));
    // Each trader view shows its page sheet as a window of the same caption inside its own rectangle.
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] {
        orders = all = DesktopWindow{};
        for (DesktopWindow w : m_run.Windows("Trader View", true)) {
            if (!m_run.Geometry(w))
                continue;
            DesktopWindow& side = w.x < 970 ? orders : all;
            if (side.id == 0 || w.y < side.y)
                side = w;
        }
        return orders.id != 0 && all.id != 0;
    }));
    // A click on the Level 2 window itself: on its ask list, above the sheet over its lower part.
    DesktopWindow sheet;
    ASSERT_TRUE(SheetOver(level2, sheet)) << "the Level 2 window opened without its click sheet";
    const int listY = sheet.y - level2.y - 20;
    ASSERT_TRUE(m_run.EnterText(level2, 40, 12, "msft", [&] { return m_run.WindowName(level2).rfind("MSFT - ", 0) == 0; }))
        << "the Level 2 window took no symbol: " << m_run.WindowName(level2);

    // A trader view's rows are clicked at a place of its sheet of pages: under a manager the sheet lies a title
    // bar higher within its view than on a bare server (at the same place on the screen), so a place of the
    // view would be another row there. The places are the rows the bare server's clicks chose.
    struct Blotter {
        const char* name;
        DesktopWindow window;
        int belowSheetTop;   // 0: Positions, clicked below its rows
    } const blotters[] = {{"Positions", positions, 0}, {"Trader View Orders", orders, 161}, {"Trader View All", all, 94}};
    int32_t reported = 7101;
    DesktopWindow box;  // the order box the last round left up
    for (const Blotter& b : blotters)
        for (const bool boxUp : {false, true}) {
            SCOPED_TRACE(std::string(b.name) + (boxUp ? ", the next order's box up" : ""));
            ReportWorkingOrder(reported++);
            // Shift+9, SDOT Limit Buy, in the Level 2 window; Shift+Q opens the box of a venue order.
            m_run.ClickIn(level2, 200, listY);
            EXPECT_TRUE(m_run.WaitFocus(level2)) << "the click left the keyboard where it was";
            const size_t sent = Orders().size();
            m_run.Keys("shift+9");
            ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Orders().size() > sent; })) << "Shift+9 sent no order";
            // The order sent drops the box of the order before: the next box is a window shown anew.
            if (box.id != 0) {
                EXPECT_TRUE(CDesktopRun::WaitUntil([&] {
                    DesktopWindow now = box;
                    return !m_run.Geometry(now);
                })) << "the order sent left the box of the order before up";
                box = DesktopWindow{};
            }
            if (boxUp) {
                const std::set<unsigned long> before = Shown();
                m_run.Keys("shift+q");
                ASSERT_TRUE(BoxOver(level2, before, box)) << "Shift+Q showed no order box";
            }
            // A click into the blotter's rows (the box is up by now, if any), and at once its keys: Left ("Move Down #1") selects a working
            // order, "\" ("Cancel Selected Order") cancels it. In the Level 2 window "\" would cancel the
            // symbol's orders.
            const size_t cancels = Cancels().size();
            const size_t selected = m_run.CountLog("Cancel Selected Order");
            // In Positions below its rows: Left then starts from the top (after a click on its last
            // order row Left would leave no row highlighted, and "\" would rightly cancel nothing).
            int y = b.window.y + b.window.height - 10;
            if (b.belowSheetTop) {
                DesktopWindow sheet;
                ASSERT_TRUE(SheetOf(b.window, sheet)) << "the trader view shows no sheet of pages";
                y = sheet.y + b.belowSheetTop;
            }
            m_run.Click(b.window.x + b.window.width / 2, y);
            m_run.Keys("Left backslash");
            EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return Cancels().size() > cancels; }, 10000)) << "no cancel";
            EXPECT_GT(m_run.CountLog("Cancel Selected Order"), selected) << "the blotter took no cancel key";
            EXPECT_EQ(m_run.CountLog("<Cancel Symbol Orders>"), 0u) << "the cancel key reached the Level 2 window";
        }
}
