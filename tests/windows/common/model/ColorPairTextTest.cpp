// The colour text of the colour-pair dialogs: item by item, text colour before background; an empty
// first field leaves the item and does not take the second.

#include <gtest/gtest.h>

#include "windows/common/model/ColorPairText.h"

namespace {

TEST(ColorPairText, ReadsItemByItem)
{
    const auto full = ReadColorPairs("0,16777215,1,2,32768,53456", 3);
    ASSERT_EQ(full.size(), 3u);
    ASSERT_TRUE(full[0] && full[1] && full[2]);
    EXPECT_EQ(full[0]->back, 16777215u);
    EXPECT_EQ(full[2]->text, 32768u);
    EXPECT_EQ(full[2]->back, 53456u);

    // The third field (the Selection item's text) is empty: Selection keeps its colours, and every
    // later item reads one field on.
    const auto shifted = ReadColorPairs("0,16777215,,5,6,7,8", 3);
    ASSERT_TRUE(shifted[0]);
    EXPECT_FALSE(shifted[1]);
    ASSERT_TRUE(shifted[2]);
    EXPECT_EQ(shifted[2]->text, 5u);
    EXPECT_EQ(shifted[2]->back, 6u);

    // A missing or empty second field leaves the item; an empty text leaves them all.
    const auto partial = ReadColorPairs("1,2,3", 3);
    EXPECT_TRUE(partial[0]);
    EXPECT_FALSE(partial[1]);
    EXPECT_FALSE(partial[2]);
    EXPECT_FALSE(ReadColorPairs("1,,3,4", 2)[0]);
    for (const auto& pair : ReadColorPairs("", 7))
        EXPECT_FALSE(pair);
}

TEST(ColorPairText, FormatsOnePair)
{
    EXPECT_EQ(FormatColorPair(COLOR_PAIR{32768, 53456}), "32768,53456");
}

}  // namespace
