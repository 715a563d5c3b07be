/*
 * Checks the command tables behind the hotkeys against fixed expected values: names and
 * descriptions, the set of defined codes, contexts, the sectioned command list and the default
 * keys. The tests share no state; each reads the tables through free functions. They lean on one
 * another in their totals: the 362 defined codes counted in one test are the ones split by context
 * in another. Adding, removing or moving a command therefore usually means changing several
 * numbers here together.
 */
#include "hotkeys/CommandType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

TEST(CommandType, NamesAndDescriptionsOfSampleCodes)
{
    struct Row {
        int code;
        const char* name;
        const char* description;
    };
    // Texts are compared character for character, so a change of case, spacing or spelling in
    // either table fails. A description is not derived from its name: 334 is named "25000" but
    // described as "Lot Size 25000".
    const Row rows[] = {
        {0, "UnAssigned", "UnAssigned"},
        {101, "ARCA Box Buy", "ARCA Box Buy order that populates the Bid price"},
        {105, "ARCA Market Buy", "ARCA Buy order placed at the Market"},
        {113, "BATS Box Buy", "BATS Buy order that populates the Bid price"},
        {103, "ARCA Limit Buy", "ARCA Buy order that is placed at the offer price"},
        {104, "ARCA Limit Buy - Closeout", "ARCA Buy order that is placed at the offer price, closing out current position"},
        {158, "SUMO Limit Buy - Closeout", "Closeout Short Position"},
        {164, "SUMO Market Sell - Closeout", "Closeout Long Position"},
        {188, "HUNT Market Buy - Closeout", "HUNT Buy order that is placed at the market, closing out current position"},
        {194, "HUNT Market Sell - Closeout", "HUNT Sell order that is placed at the market"},
        {204, "HUNT Limit Big Sell - Closeout", "Hunt Sell order that is placed at the bid price minus the big price, closing out current position"},
        {219, "SDOT Market Buy 100", "SDOT Buy order that is placed at the Market for 100 shares"},
        {221, "ARCA Limit Big Buy", "ARCA Buy order that is placed at the offer price plus the big price"},
        {236, "ARCA Limit Buy 100", "ARCA Buy order that is placed at the offer price for 100 shares"},
        {248, "INET Hidden Buy", "INET Hidden Buy order"},
        {256, "SDOT Hidden Buy", "SDOT Hidden Buy order"},
        {290, "ARCA Box Buy Ask", "ARCA Box Buy order that populates the Ask price"},
        {292, "ARCA Box Half Buy Ask", "ARCA Box Half Buy order that populates the Ask price"},
        {801, "SDOT Direct+ Box Half Buy Ask", "SDOT Direct+ Half Buy order that populates the Ask price"},
        {807, "SDOT Direct+ Half Limit Big Buy - Closeout", "SDOT Direct+ Half Buy order that is placed at the offer price plus the big price, closing out half of current position"},
        {811, "Smart Sweep Small Buy - Closeout", "Smart Sweep Small Buy, closing out current position"},
        {196, "Sweep Box Buy", "Sweep Wave Box Buy order that populates the Bid price"},
        {334, "25000", "Lot Size 25000"},
        {402, "BATS", "Select BATS as current Venue"},
        {406, "SECTION_END : VenueSe lection", "SECTION_END : Venue Selection"},
        {508, "Stop Limit", "Set order as Stop Limit Order"},
        {604, "Cancel All Orders", "Cancel All Orders for all Symbols"},
        {624, "Switch Focus Between MM & OE", "Switch Focus between MM and OE"},
        {657, "Don't Use Short Multiplier", "Don't Use Short Multiplier"},
        {708, "Increaze Size To Next 100", "Increase Size To Next 100"},
        {839, "SECTION_END : Order Execution", "SECTION_END : Order Execution"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        // An ASSERT, so the first code without a name ends the test, and the rows after it are not
        // tried.
        ASSERT_NE(GetCommandName(r.code), nullptr);
        EXPECT_STREQ(GetCommandName(r.code), r.name);
        EXPECT_STREQ(GetCommandDescription(r.code), r.description);
    }
}

TEST(CommandType, DefinedSetHas362CodesAndNothingOutsideIt)
{
    // Gaps between defined codes, and values beyond both ends. 800 and 840 lie right beside the
    // defined 801 and 839, while -1 and 100000 show that a code outside the table's range yields
    // null.
    for (int code : {1, 99, 199, 200, 230, 294, 320, 336, 407, 515, 637, 655, 678, 711, 800, 840, -1, 100000})
        EXPECT_EQ(GetCommandName(code), nullptr) << code;
    int named = 0;
    // Starts below zero and runs past the last defined code, so the total also catches a stray
    // entry at either edge. Name, description and IsDefinedCommand must agree on every code in the
    // range.
    for (int code = -5; code < 900; ++code) {
        const bool hasName = GetCommandName(code) != nullptr;
        EXPECT_EQ(hasName, GetCommandDescription(code) != nullptr) << code;
        EXPECT_EQ(hasName, IsDefinedCommand(code)) << code;
        named += hasName;
    }
    EXPECT_EQ(named, 362);
}

TEST(CommandType, ContextTableGroups)
{
    // Counts the defined codes by context value, with those that have no entry kept apart. No
    // entry is not the same as context 0, so HasCommandContext has to be asked before
    // GetCommandContext.
    std::map<long, int> perContext;
    int withoutEntry = 0;
    for (int code = 0; code < COMMAND_CODE_LIMIT; ++code) {
        if (!IsDefinedCommand(code))
            continue;
        if (HasCommandContext(code))
            ++perContext[static_cast<long>(GetCommandContext(code))];
        else
            ++withoutEntry;
    }
    // The groups add up to the whole defined set: 294 + 27 + 9 + 5 + 1 = 336 with an entry, plus
    // 26 without, gives 362. A new command changes one of these counts as well as that total.
    EXPECT_EQ(perContext[129], 294);
    EXPECT_EQ(perContext[0], 27);
    EXPECT_EQ(perContext[132], 9);
    EXPECT_EQ(perContext[138], 5);
    EXPECT_EQ(perContext[130], 1);
    // Indexing the map above adds any missing key with a count of 0, so this size check is there
    // to rule out a sixth context value.
    EXPECT_EQ(perContext.size(), 5u);
    EXPECT_EQ(withoutEntry, 26);
    // The SUMO limit, hidden and half commands and the unlisted ones carry no context.
    for (int code : {146, 148, 157, 161, 244, 245, 254, 255, 256, 257, 264, 265, 508, 100, 406})
        EXPECT_FALSE(HasCommandContext(code)) << code;
    EXPECT_EQ(GetCommandContext(630), 130u);
    EXPECT_EQ(GetCommandContext(676), 132u);
    EXPECT_EQ(GetCommandContext(835), 138u);
    // 604 has an entry whose value is 0, which the context alone could not tell from having none.
    EXPECT_EQ(GetCommandContext(604), 0u);
    EXPECT_TRUE(HasCommandContext(604));
}

TEST(CommandType, CommandListIsZeroThenSixClosedSections)
{
    const auto list = GetCommandList();
    // An ASSERT because the fixed indexes below, up to 356, need the full length. The length is
    // the leading zero, 12 section markers and 344 members: 1 + 12 + 344 = 357.
    ASSERT_EQ(list.size(), 357u);
    EXPECT_EQ(list[0], CMD_UNASSIGNED);
    std::set<int> seen;
    std::vector<std::string> categories;
    std::vector<int> memberCounts;
    bool inSection = false;
    // Walks the list as a small state machine from index 1, since the leading zero belongs to no
    // section. A start must come while no section is open, and an end or a member only while one
    // is.
    for (std::size_t i = 1; i < list.size(); ++i) {
        const int c = list[i];
        // Markers go into the set too, so neither a command nor a marker may appear twice.
        EXPECT_TRUE(seen.insert(c).second) << "twice: " << c;
        if (IsSectionStart(c)) {
            EXPECT_FALSE(inSection);
            inSection = true;
            categories.push_back(GetSectionCategory(c));
            memberCounts.push_back(0);
        } else if (IsSectionEnd(c)) {
            EXPECT_TRUE(inSection);
            inSection = false;
        } else {
            EXPECT_TRUE(inSection) << c;
            // A member counts towards the section opened last, so memberCounts runs parallel to
            // categories.
            ++memberCounts.back();
        }
    }
    EXPECT_FALSE(inSection);
    EXPECT_EQ(categories, (std::vector<std::string>{"Order Execution", "Quick Lot", "Venue Selection", "Order Type",
                                                    "Preferences", "Open Orders"}));
    EXPECT_EQ(memberCounts, (std::vector<int>{223, 22, 5, 12, 72, 10}));
    // These codes are left out of the list. Five is also the difference between the 362 defined
    // codes and the list's 357 places.
    for (int unlisted : {146, 148, 256, 257, 508})
        EXPECT_EQ(seen.count(unlisted), 0u) << unlisted;
    // The list starts and ends the way the keyboard page shows it.
    EXPECT_EQ(list[1], CMD_SECTION_START_ORDER_EXECUTION);
    EXPECT_EQ(list[2], 101);
    // The list is in display order, not code order: 290 comes straight after 101.
    EXPECT_EQ(list[3], 290);
    EXPECT_EQ(list[356], CMD_SECTION_END_OPEN_ORDERS);
    EXPECT_EQ(list[355], 676);
}

TEST(CommandType, DefaultKeyboardRows)
{
    const auto keys = GetDefaultKeys();
    ASSERT_EQ(keys.size(), 92u);
    std::set<int> commands;
    for (const DEFAULT_KEY& k : keys) {
        EXPECT_TRUE(IsDefinedCommand(k.command)) << k.command;
        // Only the command has to be unique. Two commands may share a key, as 509 and 633 both do
        // on Pause.
        EXPECT_TRUE(commands.insert(k.command).second) << "two default keys for " << k.command;
    }
    // Rows are checked by index, so their order is fixed as well as their content. This one is
    // Shift+U: flag 1 is Shift and 0x16 is the scan code of U.
    EXPECT_EQ(keys[0].command, 105);
    EXPECT_EQ(keys[0].flags, 1);
    EXPECT_EQ(keys[0].keyCode, 0x16);
    EXPECT_EQ(keys[49].command, 505);  // Alt+D: key code carries the Alt context bit
    EXPECT_EQ(keys[49].keyCode, 0x2020);
    EXPECT_EQ(keys[71].command, 635);
    EXPECT_EQ(keys[71].flags, 128);
    EXPECT_EQ(keys[91].command, 651);
    // 0x11C is scan code 0x1C with the extended bit 0x100, which makes it the keypad Enter and not
    // the main one.
    EXPECT_EQ(keys[91].keyCode, 0x11C);
}

}  // namespace
