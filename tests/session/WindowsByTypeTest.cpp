// The open windows by message type: after every opening, closing and change of a window's types,
// each type's list holds exactly the windows, in the same order, that a walk over the open windows
// asking each one would pick.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <list>
#include <set>
#include <vector>

#include "session/CWindowsByType.h"

namespace {

// Stand-ins for windows: the index only keeps and compares their addresses.
struct FakeWindow {
    std::set<int32_t> takes;
};

CBaseDlg* Key(FakeWindow& w) { return reinterpret_cast<CBaseDlg*>(&w); }

class WindowsByTypeTest : public ::testing::Test {
protected:
    void Open(FakeWindow& w)
    {
        open.push_back(&w);
        index.Add(Key(w), [&w](int32_t type) { return w.takes.count(type) != 0; });
    }
    void Close(FakeWindow& w)
    {
        open.remove(&w);
        index.Remove(Key(w));
    }
    void Change(FakeWindow& w, std::set<int32_t> takes)
    {
        w.takes = std::move(takes);
        index.Requery(Key(w), [&w](int32_t type) { return w.takes.count(type) != 0; });
    }
    // Every indexed type (and the edges) against the walk.
    void ExpectSameAsTheWalk(const char* step)
    {
        for (int32_t type = -1; type <= CWindowsByType::kTypes; ++type) {
            std::vector<CBaseDlg*> walked;
            if (CWindowsByType::Indexed(type))
                for (FakeWindow* w : open)
                    if (w->takes.count(type))
                        walked.push_back(Key(*w));
            const std::vector<CBaseDlg*>* found = index.Find(type);
            const std::vector<CBaseDlg*> indexed = found ? *found : std::vector<CBaseDlg*>();
            ASSERT_EQ(indexed, walked) << step << ", type " << type;
            if (found) {
                ASSERT_FALSE(found->empty()) << step;
            }
        }
    }

    CWindowsByType index;
    std::list<FakeWindow*> open;
};

}  // namespace

TEST_F(WindowsByTypeTest, PicksWhatTheWalkPicksThroughOpensClosesAndChanges)
{
    FakeWindow orders{{200, 201, 202}}, level2{{100, 101, 200, 231}}, ticker{{202, 203}}, none{{}},
        edges{{0, CWindowsByType::kTypes - 1}};
    struct Step {
        const char* what;
        std::function<void()> run;
    };
    const std::vector<Step> steps = {
        {"open five", [&] { Open(orders); Open(level2); Open(ticker); Open(none); Open(edges); }},
        {"close the middle one", [&] { Close(level2); }},
        {"the first one changes its types", [&] { Change(orders, {202, 203, 500}); }},
        {"a window that took nothing takes some", [&] { Change(none, {200, 203}); }},
        {"reopened after the others", [&] { Open(level2); }},
        {"the middle one changes and keeps its place", [&] { Change(ticker, {100, 200, 500}); }},
        {"a closed window's change is ignored", [&] { Close(edges); edges.takes = {1}; index.Requery(Key(edges), [](int32_t) { return true; }); }},
        {"a window takes nothing any more", [&] { Change(orders, {}); }},
        {"close all", [&] { for (FakeWindow* w : std::list<FakeWindow*>(open)) Close(*w); }},
        {"open again after a clear", [&] { index.Clear(); open.clear(); Open(ticker); Open(orders); }},
    };
    for (const Step& step : steps) {
        step.run();
        ExpectSameAsTheWalk(step.what);
    }
}
