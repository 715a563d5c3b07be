// The Trader View's Orders page as a trader leaves it: looked at, then the view closed on its Executions
// page, and the program started three times more. Each close saves the Orders widths the first close saved,
// and once the trader looks at the page again its column titles stand where they stood, to the pixel. (The
// page behind the Executions page kept the sheet's first size, a pixel wider, and saved its columns so; the
// next start that showed it narrowed every column a pixel.)

#include "tests/desktop/DesktopFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TraderViewWidthsDesktopTest : public DesktopFixture {
protected:
    void SetUpServer() override
    {
        // Rectangles are stored as bottom, left, right, top.
        m_run.AddProfileLines({"[Window settings\\Window 01]Window ID=282",
                               "[Window settings\\Window 01]Window rectangle=760,360,960,400"});
    }
    // The view's page sheet: the window of its caption that lies lowest.
    bool FindSheet(DesktopWindow& sheet)
    {
        return CDesktopRun::WaitUntil([&] {
            sheet = DesktopWindow{};
            for (DesktopWindow w : m_run.Windows("Trader View", true))
                if (m_run.Geometry(w) && w.y > 400 && (sheet.id == 0 || w.y > sheet.y))
                    sheet = w;
            return sheet.id != 0;
        });
    }
    // The tabs lie along the sheet's bottom edge: Orders first, Executions next.
    void ShowOrders(const DesktopWindow& sheet) { m_run.Click(sheet.x + 39, sheet.y + sheet.height - 13); }
    void ShowExecutions(const DesktopWindow& sheet) { m_run.Click(sheet.x + 107, sheet.y + sheet.height - 13); }
    // Where the column titles of the page shown end, from the sheet's left: the dark right edges of the title
    // cells on the first row of the sheet that crosses them (more than a few, fewer than a line's worth).
    std::vector<int> TitleEdges(DesktopWindow& sheet)
    {
        if (!m_run.Geometry(sheet))
            return {};
        for (int y = sheet.y; y < sheet.y + sheet.height / 2; ++y) {
            const std::vector<unsigned> row = m_run.Pixels(sheet.x, y, sheet.width, 1);
            std::vector<int> edges;
            for (size_t x = 0; x < row.size(); ++x)
                if (row[x] == 0x808080u)
                    edges.push_back(static_cast<int>(x));
            if (edges.size() >= 5 && edges.size() < 40)
                return edges;
        }
        return {};
    }
    // The Orders page's columns as the profile keeps them ("Time,62,Symbol,62,..."): the section of the
    // view's settings text that names OrderRef.
    std::string SavedOrdersColumns()
    {
        const std::string profile = m_run.ProfileText();
        const size_t ref = profile.find("OrderRef,");
        if (ref == std::string::npos)
            return {};
        const size_t begin = profile.rfind(';', ref);
        const size_t end = profile.find(';', ref);
        if (begin == std::string::npos || end == std::string::npos)
            return {};
        return profile.substr(begin + 1, end - begin - 1);
    }
};

}  // namespace

TEST_F(TraderViewWidthsDesktopTest, TheOrdersPagesColumnsStayPutOverThreeStartsOnAnotherPage)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow sheet;
    ASSERT_TRUE(FindSheet(sheet)) << "the layout's Trader View shows no page sheet";
    m_run.WaitSettled(2000, 30000);
    ShowOrders(sheet);
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return !TitleEdges(sheet).empty(); })) << "the Orders page shows no titles";
    m_run.WaitSettled(1000, 10000);
    const std::vector<int> edges = TitleEdges(sheet);
    ShowExecutions(sheet);
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return TitleEdges(sheet) != edges; })) << "the Executions page did not show";
    ASSERT_TRUE(m_run.CloseProgram()) << "the close request did not end the program";
    const std::string saved = SavedOrdersColumns();
    ASSERT_FALSE(saved.empty()) << "the Orders page saved no columns";

    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
        ASSERT_TRUE(FindSheet(sheet)) << "the Trader View came back without its sheet";
        m_run.WaitSettled(2000, 30000);
        if (start == 3) {
            // The trader looks at the Orders page again.
            ShowOrders(sheet);
            EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return TitleEdges(sheet) == edges; }, 10000))
                << "the Orders page's column titles moved";
        }
        ASSERT_TRUE(m_run.CloseProgram()) << "the close request did not end the program";
        EXPECT_EQ(SavedOrdersColumns(), saved) << "the Orders page saved other widths";
    }
}
