// Every kind of window the registry describes that a layout holds (one that does not open fails), placed and
// sized as a trader leaves it, then Save Layout's own steps (every window closed, its record written to the
// layout, the layout opened again): each comes back at the rectangle it had, to the pixel. A notice arrives
// before the save, so the Message Center has its messages unfolded, as it has in a session.

#include "tests/session/SessionTestSupport.h"
#include "tests/windows/EveryKindEntitled.h"

#include "session/WindowKinds.h"
#include "windows/RegisterAllWindows.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

class EveryWindowLayoutRoundTripTest : public EveryKindClientTest {};

std::string Text(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
           std::to_string(r.bottom - r.top);
}

TEST_F(EveryWindowLayoutRoundTripTest, EveryKindComesBackAtItsRectangleAfterSaveLayout)
{
    m_client->AddStatusText("Desk opens at nine", TRUE);
    UiThread::Pump();
    std::map<uint32_t, RECT> before;
    std::vector<std::string> faults;
    int n = 0;
    size_t restorable = 0;
    for (uint32_t type : DescribedWindowKinds()) {
        const std::shared_ptr<const WINDOW_KIND> kind = FindWindowKind(type);
        if (!kind || kind->notMade || kind->notRestored)
            continue;   // the factory makes none, or a stored layout never reopens it
        ++restorable;
        // Every kind a layout may hold takes part: one that does not open fails, naming itself, rather
        // than leaving the round trip with one kind fewer.
        WINDOW_SETTINGS record;
        record.windowId = type;
        if (!m_client->CreateDialog(record, TRUE)) {
            faults.push_back(std::to_string(type) + " " + kind->className + " | does not open: " +
                             m_client->GetLastError());
            continue;
        }
        CBaseDlg* window = m_client->FindLastDialog(type);
        if (!window) {
            faults.push_back(std::to_string(type) + " " + kind->className + " | opened no window");
            continue;
        }
        UiThread::Pump();
        // The trader's place and, where the trader may size it, a size a little larger than the default: a
        // different one for each kind.
        RECT r{};
        window->GetWindowRect(&r);
        ++n;
        const int grow = (window->GetStyle() & WS_THICKFRAME) ? 11 + n : 0;
        const int width = r.right - r.left + grow, height = r.bottom - r.top + grow;
        // Wholly on the screen: one reaching past it is brought onto it when it shows again.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const int left = std::max(screen.left(), std::min(30 + 7 * n, screen.right() + 1 - width));
        const int top = std::max(screen.top(), std::min(40 + 5 * n, screen.bottom() + 1 - height));
        window->MoveWindow(left, top, width, height, TRUE);
        UiThread::Pump();
        window->SendMessage(WM_EXITSIZEMOVE, 0, 0);
        window->GetWindowRect(&before[type]);
    }
    // A notice unfolds the Message Center's messages, as the login's notices do.
    m_client->AddStatusText("Desk closes early today", TRUE);
    UiThread::Pump();
    if (CBaseDlg* center = m_client->FindLastDialog(StatusTextWindowType()))
        center->GetWindowRect(&before[StatusTextWindowType()]);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before.size(), restorable) << "kinds a layout holds that did not take part:\n" << [&] {
        std::string lines;
        for (const std::string& f : faults)
            lines += f + "\n";
        return lines;
    }();

    m_client->CloseAllDialogs();
    UiThread::Pump();
    m_client->OpenDialogs();
    UiThread::Pump();

    for (const auto& [type, rect] : before) {
        CBaseDlg* window = m_client->FindLastDialog(type);
        if (!window) {
            faults.push_back(std::to_string(type) + " | not opened again");
            continue;
        }
        RECT after{};
        window->GetWindowRect(&after);
        if (after != rect)
            faults.push_back(std::to_string(type) + " " + window->GetWindowText() + " | " + Text(rect) + " before, " +
                             Text(after) + " after");
    }
    std::string lines;
    for (const std::string& f : faults)
        lines += f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " kind(s) not opened, or moved or resized by Save Layout:\n" << lines;
}

}  // namespace
