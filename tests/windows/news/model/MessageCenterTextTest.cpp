/*
 * Checks the text rules of the message center: how long messages wrap into rows, which texts are
 * ignored, which status a phrase gets, and how progress and count lines read. The tests call free
 * functions with literal input and compare exact results, so they share no state and need no
 * window. Letters supplies text without blanks or commas, so a wrap finds a natural break only
 * where a test plants one.
 */
#include <gtest/gtest.h>

#include "windows/news/model/MessageCenterText.h"

namespace {

// The index wraps at 26, not the letter, so only the default first stays within a to z.
std::string Letters(size_t n, char first = 'a')
{
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += static_cast<char>(first + i % 26);
    return s;
}

TEST(MessageCenterText, WrapsAtFiftyWithBreakSearchFromForty)
{
    EXPECT_EQ(WrapCenterMessage(Letters(50)), std::vector<std::string>{Letters(50)});

    const std::string longText = Letters(120);
    const std::vector<std::string> rows = WrapCenterMessage(longText);
    // 120 characters split as 50 + 46 + 24: a continuation row spends 4 of its 50 places on three
    // blanks and the mark. The last row has no closing mark.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], longText.substr(0, 50) + "\xBB");
    EXPECT_EQ(rows[1], "   \xBB" + longText.substr(50, 46) + "\xBB");
    EXPECT_EQ(rows[2], "   \xBB" + longText.substr(96));

    std::string blank = Letters(60);
    blank[44] = ' ';
    blank[47] = ',';
    const std::vector<std::string> broken = WrapCenterMessage(blank);
    // The blank at 44 wins over the later comma at 47, and stays on the first row, which so takes
    // 45 characters. After such a break the next row's lead is two blanks, the mark and a blank.
    ASSERT_EQ(broken.size(), 2u);
    EXPECT_EQ(broken[0], blank.substr(0, 45) + " \xBB");
    EXPECT_EQ(broken[1], "  \xBB " + blank.substr(45));

    std::string comma = Letters(60);
    comma[42] = ',';
    EXPECT_EQ(WrapCenterMessage(comma)[0], comma.substr(0, 43) + " \xBB");
}

TEST(MessageCenterText, IgnoredTextsAndStatusPhrases)
{
    EXPECT_TRUE(IsIgnoredCenterText("     OPENING: MSFT"));
    EXPECT_TRUE(IsIgnoredCenterText("     CLOSED: MSFT"));
    // One blank fewer than the five above, and the text is no longer ignored.
    EXPECT_FALSE(IsIgnoredCenterText("    OPENING: MSFT"));

    // Letter case does not matter for "disconnected.", but one trailing blank turns the same
    // phrase into Other.
    struct Case {
        const char* text;
        CENTER_STATUS status;
    } cases[] = {
        {"- Open Windows: 2 (1 Visible / 1 Hidden).", CENTER_STATUS::OpenWindows},
        {"Connecting to Ostrelle <127.0.0.1:1,2>", CENTER_STATUS::Connecting},
        {"Failover to Ostrelle < 127.0.0.2:1,2 >", CENTER_STATUS::Connecting},
        {"Authenticated.", CENTER_STATUS::Authenticated},
        {"disconnected.", CENTER_STATUS::Disconnected},
        {"Disconnected. ", CENTER_STATUS::Other},
        {"Connected.", CENTER_STATUS::Connected},
        {"CONNECTED (M).", CENTER_STATUS::Connected},
        {"L1 Subscribed Symbol \"MSFT\" (1).", CENTER_STATUS::Subscription},
        {"L2 Unsubscribed symbol \"MSFT\"", CENTER_STATUS::Subscription},
        {"Invalid Login", CENTER_STATUS::Other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyCenterStatus(c.text), c.status) << c.text;
}

TEST(MessageCenterText, LineTexts)
{
    EXPECT_EQ(ConnectingAddress("Connecting to Ostrelle <h:1,2>"), "<h:1,2>");
    EXPECT_EQ(ConnectingAddress("Connecting to Ostrelle"), "");
    // Blanks just inside the angle brackets are dropped.
    EXPECT_EQ(ConnectingAddress("Failover to Ostrelle < 127.0.0.2:1,2 >"), "<127.0.0.2:1,2>");
    EXPECT_EQ(ProgressConnectingText(3, ""), "Connecting to Ostrelle...");
    EXPECT_EQ(ProgressConnectingText(3, "<h:1,2>"), "Connecting to Ostrelle <h:1,2>...");
    EXPECT_EQ(ProgressConnectedText(3, SettingsAddress("h", 7002, 7001)), "Connected to Ostrelle <h:7002,7001>.");
    EXPECT_EQ(ProgressConnectedText(7, ""), "Authenticated.");
    // The total is the larger of the two counts, not their sum: 3 and 5 give 5, 4 and 1 give 4. A
    // non-empty first argument only adds "(Linked)".
    EXPECT_EQ(SubscribedCountText("", 3, 5), "Subscribed Symbols: 5 (3 L1 / 5 L2).");
    EXPECT_EQ(SubscribedCountText("bob", 4, 1), "Subscribed Symbols (Linked): 4 (4 L1 / 1 L2).");
}

}  // namespace
