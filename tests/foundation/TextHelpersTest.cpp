/*
 * Pins down the small text functions that turn order codes into words and back, cut tokens and
 * markup, fold case, and describe system errors and local addresses. Most tests walk a table of
 * inputs and expected texts, with the edge cases beside the plain ones. Several functions change
 * the string they are given, so those tests work on a copy or check the output argument after each
 * call. Two tests go beyond single calls: one asks for names from many threads at once, the other
 * repeats the case folding under a Turkish locale.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "foundation/TextHelpers.h"
#include "tests/foundation/CtypeLocaleGuard.h"

TEST(TextHelpers, TimeInForceNames)
{
    // A code without a name is written as its number, negative ones too; 99992 and 100000 stand
    // just outside the run of named codes.
    const struct {
        int32_t code;
        const char* name;
    } cases[] = {{0, "IOC"},      {99993, "GTC"}, {99994, "GTX"}, {99995, "OPG"}, {99996, "OC"},
                 {99997, "FOK"},  {99998, "MOC"}, {99999, "DAY"}, {30, "30"},     {-1, "-1"},
                 {100000, "100000"}, {99992, "99992"}};
    for (const auto& c : cases)
        EXPECT_EQ(TimeInForceName(c.code), c.name) << c.code;
    // Two timeouts in one expression keep their own texts.
    EXPECT_EQ(TimeInForceName(30) + "/" + TimeInForceName(60), "30/60");
}

// The order grids and the network threads ask at the same time; no thread may see another's number.
TEST(TextHelpers, TimeInForceNameFromManyThreads)
{
    std::vector<std::thread> threads;
    // One counter for each thread, sized before the first starts, so no two threads write the same
    // element and the vector never moves under them.
    std::vector<int> wrong(8, 0);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t, &wrong] {
            for (int i = 0; i < 5000; ++i) {
                // Each thread has its own thousand, 1000 to 1009 for the first and 8000 to 8009
                // for the last, so a text that came from another thread can never match by chance.
                int code = 1000 * (t + 1) + i % 10;
                if (TimeInForceName(code) != std::to_string(code))
                    ++wrong[t];
            }
        });
    // The counters may be read only after the joins; destroying a thread that is still joinable
    // would also end the program.
    for (auto& t : threads)
        t.join();
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

TEST(TextHelpers, SidesAndRegionalExchanges)
{
    // A side is a whole word or its letter, in either case; SHORT goes by H because S is SELL.
    // Anything else, even "BUY " with its blank, gives 0, the same as NONE, so a caller cannot
    // tell a misspelt side from none.
    const struct {
        const char* text;
        int32_t side;
    } sides[] = {{"NONE", 0}, {"buy", 1},    {"B", 1}, {"Sell", 2}, {"s", 2},  {"SHORT", 3}, {"h", 3},
                 {"cover", 4}, {"C", 4},     {"EXEMPT", 5}, {"", 0}, {"LONG", 0}, {"BUY ", 0}, {"BU", 0}};
    for (const auto& c : sides)
        EXPECT_EQ(SideFromText(c.text), c.side) << '"' << c.text << '"';

    for (const char* id : {"BOS", "cin", "chi", "CBO", "Phl"})
        EXPECT_TRUE(IsRegionalExchange(id)) << id;
    for (const char* id : {"NSDQ", "", "CHIX", "BO"})
        EXPECT_FALSE(IsRegionalExchange(id)) << id;
    EXPECT_FALSE(IsRegionalExchange(nullptr));
}

TEST(TextHelpers, MarketAndSecurityKindLetters)
{
    // Markets without a letter of their own give "-", but only for a security with a name: an
    // empty name gives an empty text, as the check after the loop shows.
    const struct {
        int market;
        const char* letter;
    } markets[] = {{1, "Q"}, {2, "N"}, {3, "A"}, {6, "B"}, {7, "G"}, {8, "S"}, {9, "O"}, {10, "H"}, {4, "-"}, {5, "-"},
                   {0, "-"}};
    for (const auto& c : markets)
        EXPECT_EQ(GetMarketLetter("MICROSOFT CORP", c.market), c.letter) << c.market;
    EXPECT_EQ(GetMarketLetter("", 4), "");
    EXPECT_EQ(GetMarketLetter("", 1), "Q") << "a known market needs no name";

    // Kinds 9 and 10 have their letter whatever the name. For kind 0 the market decides, and the
    // name is needed: without one the text is empty.
    const struct {
        const char* name;
        int market;
        int kind;
        const char* letter;
    } kinds[] = {{"X", 2, 9, "A"}, {"", 2, 10, "T"}, {"X", 2, 0, "H"}, {"X", 4, 0, "-"}, {"", 2, 0, ""}};
    for (const auto& c : kinds)
        EXPECT_EQ(GetSecurityKindLetter(c.name, c.market, c.kind), c.letter)
            << c.name << " " << c.market << " " << c.kind;
}

TEST(TextHelpers, CutToken)
{
    // The first of any delimiter cuts, so "A;B,C" leaves "B,C". Without a delimiter the whole text
    // is the token and nothing remains. An empty token can therefore mean a leading delimiter as
    // well as an empty text; the rest tells which.
    const struct {
        const char* text;
        const char* delimiters;
        bool trim;
        const char* token;
        const char* rest;
    } cases[] = {
        {"AB,CD", ",", false, "AB", "CD"},     {",CD", ",", false, "", "CD"},
        {"ABCD", ",", false, "ABCD", ""},      {"", ",", false, "", ""},
        {"  AB  ,CD", ",", true, "AB", "CD"},  {"  AB  ,CD", ",", false, "  AB  ", "CD"},
        {"A;B,C", ",;", false, "A", "B,C"},    {"\tAB\r\n", ",", true, "AB", ""},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(CutToken(text, c.delimiters, c.trim), c.token) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
    }
}

TEST(TextHelpers, MarkupCutters)
{
    std::string out = "old";
    TextAfter("name: value ", out, ":", true);
    EXPECT_EQ(out, "value");
    TextAfter("name: value ", out, ":", false);
    EXPECT_EQ(out, " value ");
    // A missing delimiter empties the output, so the value of the call before cannot pass for this
    // one's.
    TextAfter("name: value ", out, "=", true);
    EXPECT_EQ(out, "");
    TextAfter("a=b=c", out, "=", false);
    EXPECT_EQ(out, "b=c");

    // Unless both marks are found in order, the text stays as it was. The search for the end
    // begins behind the start mark; otherwise the href case, where both marks are a quote, would
    // find the same quote twice.
    const struct {
        const char* text;
        const char* start;
        const char* end;
        const char* result;
    } cases[] = {
        {"<b>text</b>", "<b>", "</b>", "text"},
        {"<b>text", "<b>", "</b>", "<b>text"},
        {"text</b>", "<b>", "</b>", "text</b>"},
        {"</b><b>x</b>", "<b>", "</b>", "x"},  // the end must follow the start
        {"href=\"a.html\" x", "\"", "\"", "a.html"},
        {"<b></b>", "<b>", "</b>", ""},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        KeepBetween(text, c.start, c.end);
        EXPECT_EQ(text, c.result) << c.text;
    }

    std::string spaced = " \t\r\n x y \v\f";
    TrimLeftSpaces(spaced);
    EXPECT_EQ(spaced, "x y \v\f");
    TrimRightSpaces(spaced);
    EXPECT_EQ(spaced, "x y");
    std::string blank = "   ";
    TrimRightSpaces(blank);
    EXPECT_EQ(blank, "");
}

// Order words, routes and key names are compared and shown in ASCII upper case: a byte of a UTF-8
// name is never touched, whatever locale the toolkit set.
TEST(TextHelpers, CaseAndSpaces)
{
    EXPECT_EQ(UpperCase("arca Buy 1.5 z"), "ARCA BUY 1.5 Z");
    EXPECT_EQ(UpperCase("caf\xc3\xa9"), "CAF\xc3\xa9");
    EXPECT_EQ(UpperCase(""), "");

    // The last two pairs differ by 0x20 in one byte, just as "A" and "a" do, so folding by that
    // bit without checking for a letter would call them equal. The shorter text comes on either
    // side, to catch a comparison that stops at the end of one.
    const struct {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"Venue", "VENUE", true}, {"hunt", "HUNT", true}, {"", "", true},
        {"ARCA", "ARC", false},   {"ARC", "ARCA", false}, {"sdot", "sdo ", false},
        {"\xc3\xa9", "\xc3\x89", false},   // only ASCII letters fold
        {"[", "{", false},                  // neither is a letter: no case between them
    };
    for (const auto& c : cases)
        EXPECT_EQ(EqualsNoCase(c.a, c.b), c.equal) << c.a << " / " << c.b;

    EXPECT_EQ(TrimmedSpaces("  AAPL "), "AAPL");
    EXPECT_EQ(TrimmedSpaces("   "), "");
    EXPECT_EQ(TrimmedSpaces("\tA B\t"), "\tA B\t");   // spaces alone
}

// The same under a locale whose 'i' has no upper case of one byte, as a trader's Turkish desktop sets.
TEST(TextHelpers, CaseFoldingIsTheSameUnderEveryLocale)
{
    CtypeLocaleGuard turkish;
    if (!turkish.ok())
        GTEST_SKIP() << "no Turkish locale can be built on this machine";
    // Every word has a small i, the letter a folding by the locale would get wrong.
    EXPECT_EQ(UpperCase("bid hidden inet Link"), "BID HIDDEN INET LINK");
    EXPECT_TRUE(EqualsNoCase("inet", "INET"));
    EXPECT_TRUE(EqualsNoCase("Admin", "ADMIN"));
}

TEST(TextHelpers, SystemErrorText)
{
    std::string text;
    // This wording comes from the system, so it depends on the C library and its message language;
    // the text for the unknown number below is the function's own.
    GetSystemErrorText(ENOENT, text);
    EXPECT_EQ(text, "No such file or directory");
    GetSystemErrorText(987654, text);
    EXPECT_EQ(text, "No system description for error 987654");
}

TEST(TextHelpers, LocalAddressesAreDottedIPv4)
{
    // The stale entry must be gone after the call: it is no address, and inet_pton would refuse it
    // below. An empty list passes.
    std::vector<std::string> addresses = {"stale"};
    EXPECT_TRUE(GetLocalAddresses(addresses));
    for (const std::string& a : addresses) {
        in_addr parsed{};
        EXPECT_EQ(inet_pton(AF_INET, a.c_str(), &parsed), 1) << a;
    }
    // Loopback, when present, comes after the machine's outward addresses.
    for (size_t i = 1; i < addresses.size(); ++i) {
        // Comparing neighbours is enough for the whole list: once one address is loopback, each
        // one after it has to be too.
        if (addresses[i - 1].rfind("127.", 0) == 0) {
            EXPECT_EQ(addresses[i].rfind("127.", 0), 0u) << addresses[i];
        }
    }
}
