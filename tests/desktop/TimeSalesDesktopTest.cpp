// The time and sales window on a real X display: opened from the Windows menu, a symbol typed into its
// box and taken with Enter; the window subscribes the symbol and the server's live prints show in its
// list.

#include "tests/desktop/DesktopFixture.h"

#include "protocol/ServiceRecords.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <set>
#include <string>
#include <vector>

namespace {

class TimeSalesDesktopTest : public DesktopFixture {
protected:
    // Scripts its own desks and data.
    bool BareServer() const override { return true; }
    void SetUpServer() override
    {
        AcceptLogins("ACC-1 ~");
    }
    // Level 1 subscriptions (flag 1) the data connection received for a symbol.
    size_t Level1Subscriptions(const std::string& symbol)
    {
        return Subscriptions(symbol, [](const CMsgSubscribe& s) { return (s.flags & 1) != 0; });
    }
    size_t HistoryRequests(const std::string& symbol)
    {
        return Received<CMsgChartRequest>(CONNECTION_CHART, M_TIME_SALES_HISTORY,
                                          [&](const CMsgChartRequest& r) { return r.Symbol() == symbol; })
            .size();
    }
    // Pixels of the list (below the row of boxes) that differ from a picture taken before.
    size_t ChangedInList(const DesktopWindow& w, const std::vector<unsigned>& before)
    {
        const std::vector<unsigned> now = m_run.Pixels(w.x, w.y + 60, w.width, w.height - 60);
        size_t changed = 0;
        for (size_t p = 0; p < now.size() && p < before.size(); ++p)
            changed += now[p] != before[p];
        return changed;
    }

    // The top row of the list's red print text as words (ink separated by 5 blank columns or more),
    // each the left edges of its glyphs.
    std::vector<std::vector<int>> TopRowWords(const DesktopWindow& w)
    {
        const int top = w.y + 40, height = w.height - 40;
        const std::vector<unsigned> pixels = m_run.Pixels(w.x, top, w.width, height);
        if (pixels.size() != static_cast<size_t>(w.width) * height)
            return {};
        auto red = [&](int x, int y) {
            const unsigned p = pixels[static_cast<size_t>(y) * w.width + x];
            return ((p >> 16) & 0xFF) > 150 && ((p >> 8) & 0xFF) < 110 && (p & 0xFF) < 110;
        };
        // The first band of rows holding red ink.
        int first = -1, last = -1;
        for (int y = 0; y < height; ++y) {
            bool ink = false;
            for (int x = 0; x < w.width && !ink; ++x)
                ink = red(x, y);
            if (ink && first < 0)
                first = y;
            if (!ink && first >= 0) {
                last = y;
                break;
            }
            if (ink)
                last = y + 1;
        }
        std::vector<std::vector<int>> words;
        if (first < 0)
            return words;
        int blank = 1000;
        bool before = false;
        for (int x = 0; x < w.width; ++x) {
            bool ink = false;
            for (int y = first; y < last && !ink; ++y)
                ink = red(x, y);
            if (ink && !before) {
                if (blank >= 5 || words.empty())
                    words.emplace_back();
                words.back().push_back(x);
            }
            blank = ink ? 0 : blank + 1;
            before = ink;
        }
        return words;
    }
};

TEST_F(TimeSalesDesktopTest, ASymbolTypedByHandShowsLivePrints)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    std::set<unsigned long> before;
    for (const DesktopWindow& w : m_run.Windows("", true))
        before.insert(w.id);
    // "Time & Sales" is the thirty-first item of the Windows menu.
    OpenFromWindowsMenu(30);
    DesktopWindow tos;
    ASSERT_TRUE(m_run.WaitWindow("TOS -", tos, true)) << "the Windows menu opened no time and sales window";
    m_run.Move(tos, 40, 200);

    // The symbol box (dialog units 22,2 to 62,14 of an 8-point dialog), then Enter.
    ASSERT_TRUE(m_run.EnterText(tos, DluX(40), 10, "ibm", [&] { return Level1Subscriptions("IBM") > 0; }))
        << "the typed symbol was not subscribed";
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return HistoryRequests("IBM") > 0; })) << "no history request";
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.WindowName(tos) == "TOS - IBM"; }))
        << "the caption reads " << m_run.WindowName(tos);

    // Live prints from the primary feed: listed exchanges pass the window's filter.
    ASSERT_TRUE(m_run.Geometry(tos));
    const std::vector<unsigned> empty = m_run.Pixels(tos.x, tos.y + 60, tos.width, tos.height - 60);
    const int32_t now = static_cast<int32_t>(std::time(nullptr));
    for (int i = 0; i < 5; ++i)
        m_run.Server().SendTrade("IBM", 120.25f + 0.01f * i, 100 * (i + 1), now, 1, "NYS");
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return ChangedInList(tos, empty) > 200; }, 15000))
        << "the live prints did not show";

    // The rows' text stands as it measures: in a print of 111.11 the digits keep one pitch across the
    // point (drawn by unhinted widths, prices read "120 .29" on a real display).
    m_run.Server().SendTrade("IBM", 111.11f, 1111, now, 1, "NYS");
    // The row is read while the window may still be drawing it, and other words of the row can have six
    // glyphs too: wait for a six-glyph word spaced as the price must be; with the gap, none ever is.
    auto evenPrice = [](const std::vector<int>& w) {
        if (w.size() != 6)
            return false;
        const int one = w[1] - w[0];
        return w[2] - w[1] == one && w[3] - w[2] == one && w[5] - w[4] == one && w[4] - w[3] < one;
    };
    std::vector<std::vector<int>> words;
    const bool found = CDesktopRun::WaitUntil([&] {
        words = TopRowWords(tos);
        for (const std::vector<int>& w : words)
            if (evenPrice(w))
                return true;
        return false;
    }, 15000);
    std::string seen;
    for (const std::vector<int>& w : words) {
        seen += " [";
        for (size_t i = 1; i < w.size(); ++i)
            seen += std::to_string(w[i] - w[i - 1]) + (i + 1 < w.size() ? "," : "");
        seen += "]";
    }
    EXPECT_TRUE(found) << "no price of six evenly pitched glyphs in the top row (a gap before the point?); "
                       << "glyph steps of the row's words:" << seen;
}

}  // namespace
