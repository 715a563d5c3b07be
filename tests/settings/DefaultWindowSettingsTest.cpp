// The per-kind default window records: one per window id, the id listed once.

#include <gtest/gtest.h>

#include "settings/DefaultWindowSettings.h"
#include "settings/ProfileSettings.h"

namespace {

TEST(DefaultWindowSettings, OneRecordPerIdAndTheIdListedOnce)
{
    PROFILE_LAYOUT layout;
    WINDOW_SETTINGS sorter;
    sorter.windowId = 138;
    sorter.columnSettings = "first;";
    WINDOW_SETTINGS level2;
    level2.windowId = 129;
    EXPECT_EQ(FindDefaultWindowSettings(layout, 138), nullptr);
    StoreDefaultWindowSettings(layout, sorter);
    StoreDefaultWindowSettings(layout, level2);
    sorter.columnSettings = "second;";
    StoreDefaultWindowSettings(layout, sorter);
    ASSERT_EQ(layout.defaultWindows.size(), 2u);
    EXPECT_EQ(layout.defaultsWinIds, (STRING_VECTOR{"138", "129"}));
    const WINDOW_SETTINGS* found = FindDefaultWindowSettings(layout, 138);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->columnSettings, "second;") << "the later store replaces the record";

    // An id the profile listed without a readable record is not listed twice when one is stored.
    layout.defaultsWinIds.push_back("271");
    WINDOW_SETTINGS ticket;
    ticket.windowId = 271;
    StoreDefaultWindowSettings(layout, ticket);
    EXPECT_EQ(layout.defaultsWinIds, (STRING_VECTOR{"138", "129", "271"}));
    EXPECT_NE(FindDefaultWindowSettings(layout, 271), nullptr);
}

}  // namespace
