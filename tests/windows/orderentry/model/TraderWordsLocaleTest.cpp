// The order windows' readers of a trader's words (the side of a custom order slot, its benchmark, a
// click route) take every word they know in every case, under a locale whose 'i' has no upper case of
// one byte as well as in the test's own: "bid" is the bid and "cin" routes to INET on a Turkish desktop.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/foundation/CtypeLocaleGuard.h"
#include "windows/orderentry/model/ClickSheetRules.h"
#include "windows/orderentry/model/CustOrderRules.h"

namespace {

// A word as a trader may type it: lower, upper, first letter upper, and every other letter upper.
std::vector<std::string> Spellings(const std::string& word)
{
    std::vector<std::string> out(4, word);
    for (size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        out[0][i] = lower;
        out[1][i] = upper;
        out[2][i] = i == 0 ? upper : lower;
        out[3][i] = i % 2 ? upper : lower;
    }
    return out;
}

void ExpectEveryWordInEveryCase()
{
    for (int side : {kCustSideBuy, kCustSideSell, kCustSideShort, kCustSideCover})
        for (const std::string& typed : Spellings(CustOrderSlotSide(side)))
            EXPECT_EQ(CustOrderSideFromSlot(typed), side) << typed;

    const struct {
        const char* word;
        int source;
    } benchmarks[] = {{"BID", 0}, {"ASK", 1}, {"LAST", 2}};
    for (const auto& b : benchmarks)
        for (const std::string& typed : Spellings(b.word))
            EXPECT_EQ(CustOrderBenchmarkSource(typed), b.source) << typed;

    // Every alias the route map knows, on a listed symbol (where a word it does not know goes to SDOT).
    const struct {
        const char* alias;
        const char* route;
    } routes[] = {{"PSE", "ARCA"}, {"ARCX", "ARCA"}, {"BATX", "BATS"},
                  {"CIN", "INET"}, {"NSDQ", "INET"}, {"NYS", "SDOT"}};
    for (const auto& r : routes)
        for (const std::string& typed : Spellings(r.alias))
            EXPECT_EQ(MapClickRouteName(typed, false), r.route) << typed;
}

TEST(TraderWordsLocale, EveryWordInEveryCaseInTheTestsLocale)
{
    ExpectEveryWordInEveryCase();
}

TEST(TraderWordsLocale, EveryWordInEveryCaseOnATurkishDesktop)
{
    CtypeLocaleGuard turkish;
    if (!turkish.ok())
        GTEST_SKIP() << "no Turkish locale can be built on this machine";
    ExpectEveryWordInEveryCase();
}

}  // namespace
