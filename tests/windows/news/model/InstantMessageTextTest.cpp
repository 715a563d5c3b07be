/*
 * Checks the functions behind instant messages on fixed inputs, with no window or session: how
 * addresses are shown, how a record's fields are cut and where the divider may stand.
 */
#include <gtest/gtest.h>

#include "windows/news/model/InstantMessageText.h"

namespace {

TEST(InstantMessageText, AddressDisplay)
{
    // In the first case b is dropped and both entries end in "; ", but a lone entry gets no
    // separator.
    struct Case {
        const char* address;
        const char* shown;
    } cases[] = {
        {"a|b|c|~d|~", "a|c; d; "},
        {"|x|~", "x"},
        {"ADMIN", "ADMIN"},
        {"~", "~"},
        {"|a|b|~", "a|b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatAddressList(c.address), c.shown) << c.address;
    EXPECT_EQ(AddressLineText("ADMIN", "DEMO"), "To: ADMIN\t\tFrom: DEMO");
}

TEST(InstantMessageText, RecordCutsItsFields)
{
    const std::string text(600, 't');
    // The recipient has 21 characters, too many for its field; the account loses its outer spaces.
    auto m = MakeInstantMessage(77, "A-VERY-LONG-RECIPIENT", " ACCOUNT ", text);
    EXPECT_EQ(m->type, 210);
    EXPECT_EQ(m->size, 700);
    EXPECT_EQ(m->userId, 77);
    EXPECT_EQ(std::string(FieldText(m->userText3)), "A-VERY-LONG-REC");   // 15 characters
    EXPECT_EQ(std::string(FieldText(m->userText4)), "ACCOUNT");
    EXPECT_EQ(std::string(FieldText(m->text)), text.substr(0, 511));
    EXPECT_EQ(std::string(FieldText(MakeInstantMessage(1, "ADMIN", "", "")->text)), "");
}

TEST(InstantMessageText, DividerLimits)
{
    // History top 10, edit bottom 200, divider 4 high, scroll bars 16 wide: margin 36.
    EXPECT_FALSE(DividerAccepts(46, 10, 200, 4, 16));
    // Both limits are exclusive: 10 + 36 = 46 and 200 - 36 = 164 are refused.
    EXPECT_TRUE(DividerAccepts(47, 10, 200, 4, 16));
    EXPECT_TRUE(DividerAccepts(163, 10, 200, 4, 16));
    EXPECT_FALSE(DividerAccepts(164, 10, 200, 4, 16));
    // 45 - 10 = 35 is under the margin; 46 gives exactly 36, which no longer counts.
    EXPECT_TRUE(HistoryAtMinimum(10, 45, 4, 16));
    EXPECT_FALSE(HistoryAtMinimum(10, 46, 4, 16));
}

}  // namespace
