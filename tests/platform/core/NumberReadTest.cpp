#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/NumberRead.h"

TEST(NumberRead, FollowsTheCLibraryRules)
{
    const struct {
        const char* text;
        double value;
        int consumed;  // characters read
    } doubles[] = {
        {"12abc", 12.0, 2},   {"  -3.5e2x", -350.0, 8}, {"abc", 0.0, 0}, {"", 0.0, 0},
        {"+.5", 0.5, 3},      {"1.25.7", 1.25, 4},      {"7,5", 7.0, 1}, {"-0", -0.0, 2},
    };
    for (const auto& c : doubles) {
        const char* end = nullptr;
        EXPECT_DOUBLE_EQ(ReadDouble(c.text, &end), c.value) << c.text;
        EXPECT_EQ(end - c.text, c.consumed) << c.text;
    }

    const struct {
        const char* text;
        int value;
    } ints[] = {
        {"12abc", 12},        {" -42", -42},        {"abc", 0},         {"3.9", 3},
        {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}, {"0x1F", 0},
    };
    for (const auto& c : ints)
        EXPECT_EQ(ReadInt(c.text), c.value) << c.text;

    EXPECT_EQ(ReadLong("1F", nullptr, 16), 31);
    EXPECT_EQ(ReadULong("4294967295"), 4294967295UL);
    EXPECT_EQ(ReadInt64("-9000000000x"), -9000000000LL);
    EXPECT_FLOAT_EQ(ReadFloat("1.13"), 1.13f);
    EXPECT_EQ(ReadDouble(nullptr), 0.0);
    EXPECT_EQ(ReadInt(std::string("77 trombones")), 77);
}

// Under a locale whose decimal point is "," the C library's own strtod reads "1.5" as 1; ours must not.
TEST(NumberRead, IgnoresTheProcessLocale)
{
    char dirPattern[] = "/tmp/cp-locale-XXXXXX";
    ASSERT_NE(mkdtemp(dirPattern), nullptr);
    std::string dir = dirPattern;
    std::string command = "localedef -c -i de_DE -f UTF-8 " + dir + "/de_DE.UTF-8 >/dev/null 2>&1";
    bool built = std::system(command.c_str()) == 0;
    const char* oldLocpath = getenv("LOCPATH");
    std::string savedLocpath = oldLocpath ? oldLocpath : "";
    setenv("LOCPATH", dir.c_str(), 1);
    bool switched = built && std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    if (switched) {
        EXPECT_EQ(std::strtod("1.5", nullptr), 1.0) << "the comma locale is really in force";
        EXPECT_EQ(ReadDouble("1.5"), 1.5);
        EXPECT_EQ(ReadFloat("2.25"), 2.25f);
        EXPECT_EQ(ReadDouble("1,5"), 1.0);
        PinNumericLocale();
        EXPECT_EQ(std::strtod("1.5", nullptr), 1.5);
    }
    std::setlocale(LC_NUMERIC, "C");
    if (oldLocpath)
        setenv("LOCPATH", savedLocpath.c_str(), 1);
    else
        unsetenv("LOCPATH");
    std::filesystem::remove_all(dir);
    if (!switched)
        GTEST_SKIP() << "no comma-decimal locale could be built here (localedef and the locales sources)";
}
