// The dispersion window's rules without the window: the strategy file bytes, the rows' order and limit,
// the time texts and the percentage checks of "Add".

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "tests/windows/common/ForeignListFiles.h"
#include "windows/baskets/model/CDispersionRows.h"
#include "windows/baskets/model/DispersionFile.h"
#include "windows/baskets/model/DispersionInput.h"

namespace {

// Checks the dispersion rules in three groups. The file tests turn rows into bytes with
// FormatDispersionFile, read them back with ParseDispersionFile and let IsStrategyRead judge
// whether the result is a strategy. The row tests fill CDispersionRows, which keeps rows sorted by
// start and limited in number. The input tests read typed times and percentages into a row through
// ReadDispersionRow. The small helpers build bytes and field readings for them, and no state
// passes from one test to another.
std::string Hex(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    // The bytes are taken as unsigned because a negative char would index outside the digit table.
    for (unsigned char c : bytes) {
        if (!out.empty())
            out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The Percentage field's answer for a text (`dropped`: a key typed into it never showed).
FIELD_READING Percent(const char* text, bool dropped = false)
{
    // The field name given here is the one that shows up in the error texts, as in "Percentage
    // must be a number".
    return ReadNumberField(text, dropped, PercentField("Percentage"));
}

// Copies the number as it lies in memory, low byte first on Windows: 1 becomes 01 00 00 00.
std::string U32(uint32_t v)
{
    std::string s(4, '\0');
    std::memcpy(s.data(), &v, 4);
    return s;
}

TEST(DispersionFile, TheHalfHourExampleHasItsDocumentedBytes)
{
    DISPERSION_FILE file;
    file.rows.push_back(Dispersion{34200, 36000, 25.0});
    const std::string bytes = FormatDispersionFile(file);
    // The layout is a length prefix (0x14 = 20), the version text, the row count, the flag, then
    // 16 bytes per row: start and end as 4 bytes each and the percentage as an 8-byte double. The
    // length 8 given with the last literal is needed, since without it the string would end at the
    // first zero byte.
    const std::string expected = "\x14" + std::string(kAsoVersion) + U32(1) + U32(1) + U32(34200) + U32(36000) +
                                 std::string("\0\0\0\0\0\0\x39\x40", 8);
    EXPECT_EQ(Hex(bytes), Hex(expected));
    // The rows begin at byte 29, after 1 + 20 + 4 + 4. The start 34200 is 0x8598 and so reads 98
    // 85 00 00.
    EXPECT_EQ(Hex(bytes.substr(29)), "98 85 00 00 a0 8c 00 00 00 00 00 00 00 00 39 40");

    const DISPERSION_READ back = ParseDispersionFile(bytes);
    ASSERT_TRUE(back.complete);
    EXPECT_EQ(back.file.version, kAsoVersion);
    EXPECT_EQ(back.file.flag, 1);
    ASSERT_EQ(back.file.rows.size(), 1u);
    EXPECT_EQ(back.file.rows[0].start, 34200);
    EXPECT_EQ(back.file.rows[0].end, 36000);
    EXPECT_EQ(back.file.rows[0].percentage, 25.0);
}

TEST(DispersionFile, AnEmptyListIs29BytesAndKeepsItsFlag)
{
    DISPERSION_FILE file;
    file.flag = 0;
    const std::string bytes = FormatDispersionFile(file);
    EXPECT_EQ(bytes.size(), 29u);
    const DISPERSION_READ back = ParseDispersionFile(bytes);
    EXPECT_TRUE(back.complete);
    EXPECT_EQ(back.file.flag, 0);
    EXPECT_TRUE(back.file.rows.empty());
}

TEST(DispersionFile, LengthPrefixesTakeOneThreeOrSevenBytes)
{
    // Lengths up to 254 fit one byte. From 255 on, an ff is followed by two bytes, and from 0xFFFE
    // on, ff ff ff is followed by four. 0xFFFE cannot use the middle form because ff fe ff marks
    // wide text.
    struct Case { uint32_t n; const char* hex; } cases[] = {
        {0, "00"}, {20, "14"}, {254, "fe"}, {255, "ff ff 00"}, {0xFFFD, "ff fd ff"},
        {0xFFFE, "ff ff ff fe ff 00 00"}, {0x10000, "ff ff ff 00 00 01 00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hex(DispersionLengthPrefix(c.n)), c.hex) << c.n;
    // A long version text round-trips through its three-byte prefix.
    DISPERSION_FILE file;
    // 300 is 0x012C, so the prefix is ff 2c 01.
    file.version = std::string(300, 'v');
    const DISPERSION_READ back = ParseDispersionFile(FormatDispersionFile(file));
    EXPECT_TRUE(back.complete);
    EXPECT_EQ(back.file.version, file.version);
}

TEST(DispersionFile, TheWideFormIsReadAsText)
{
    // 0xFF, 0xFFFE, then 3 UTF-16 characters "A<e-acute>B".
    std::string bytes("\xff\xfe\xff\x03" "A\0\xe9\0B\0", 10);
    // The row count and the flag, both 0, keep their 4-byte form after a wide version.
    bytes += U32(0) + U32(0);
    const DISPERSION_READ back = ParseDispersionFile(bytes);
    ASSERT_TRUE(back.complete);
    // The character e9 comes back as the two UTF-8 bytes c3 a9. The literal is split so that B is
    // not read as another hex digit.
    EXPECT_EQ(back.file.version, "A\xc3\xa9" "B");
    EXPECT_EQ(back.file.flag, 0);
}

TEST(DispersionFile, ACutFileKeepsWhatWasReadAndSaysSo)
{
    DISPERSION_FILE file;
    for (int i = 0; i < 3; ++i)
        file.rows.push_back(Dispersion{3600 * (i + 1), 3600 * (i + 2), 10.0});
    const std::string bytes = FormatDispersionFile(file);

    // Three rows make 29 + 48 = 77 bytes. Without the last 5 the third row is incomplete and
    // dropped, and the two whole rows before it stay.
    DISPERSION_READ cut = ParseDispersionFile(bytes.substr(0, bytes.size() - 5));
    EXPECT_FALSE(cut.complete);
    EXPECT_TRUE(cut.hasFlag);
    EXPECT_EQ(cut.file.rows.size(), 2u);

    // The prefix promises 20 characters but only 9 bytes follow, so not even the version is taken.
    cut = ParseDispersionFile(bytes.substr(0, 10));
    EXPECT_FALSE(cut.complete);
    EXPECT_FALSE(cut.hasVersion);
    EXPECT_TRUE(cut.file.rows.empty());

    // Counts that promise more than the bytes hold: a version of 4 GB, a billion rows.
    const std::string hugeVersion = std::string("\xff\xff\xff\xff\xff\xff\x7f", 7) + "abc";
    EXPECT_FALSE(ParseDispersionFile(hugeVersion).hasVersion);
    // A one-letter version, the false count and the flag, then the 16 bytes of one real row, which
    // is the only row that can be read.
    std::string manyRows = "\x01x" + U32(1000000000) + U32(1) + bytes.substr(29, 16);
    cut = ParseDispersionFile(manyRows);
    EXPECT_FALSE(cut.complete);
    EXPECT_EQ(cut.file.rows.size(), 1u);
    // A negative count reads no rows and is whole.
    const DISPERSION_READ negative = ParseDispersionFile("\x01x" + U32(0xFFFFFFFF) + U32(1));
    // The count is read as signed, so 0xFFFFFFFF is -1.
    EXPECT_TRUE(negative.complete);
    EXPECT_TRUE(negative.file.rows.empty());
}

TEST(DispersionFile, OnlyAStrategyIsTakenForOne)
{
    DISPERSION_FILE file;
    file.rows = {Dispersion{0, 34200, 40.0}, Dispersion{34200, 57600, 60.0}};
    const std::string bytes = FormatDispersionFile(file);
    EXPECT_TRUE(IsStrategyRead(ParseDispersionFile(bytes)));
    // The cut leaves one whole row of 40 percent, and that passes. The caller has to look at
    // `complete` to learn that the file was cut.
    EXPECT_TRUE(IsStrategyRead(ParseDispersionFile(bytes.substr(0, bytes.size() - 5)))) << "cut: told on its own";
    EXPECT_TRUE(IsStrategyRead(ParseDispersionFile(FormatDispersionFile(DISPERSION_FILE{}))));

    // Sends a single row through format and parse, so a refusal can only come from that row's
    // values.
    auto with = [&](Dispersion row) {
        DISPERSION_FILE one;
        one.rows = {row};
        return ParseDispersionFile(FormatDispersionFile(one));
    };
    // One bad value each: a start before 0, an end past 86400 (24:00), a percentage of 0, one
    // above 100, and NaN. NaN needs care because every ordered comparison with it is false, so a
    // test that only looks for "too small" or "too large" would let it through.
    for (const Dispersion& bad : {Dispersion{-1, 3600, 10}, Dispersion{0, 86401, 10}, Dispersion{0, 3600, 0},
                                  Dispersion{0, 3600, 100.5}, Dispersion{0, 3600, std::nan("")}})
        EXPECT_FALSE(IsStrategyRead(with(bad))) << bad.start << " " << bad.end << " " << bad.percentage;
    DISPERSION_FILE over;
    // Each row is in range by itself; the sum of 120 is what refuses them.
    over.rows = {Dispersion{0, 3600, 60}, Dispersion{3600, 7200, 60}};
    EXPECT_FALSE(IsStrategyRead(ParseDispersionFile(FormatDispersionFile(over)))) << "more than 100 in all";
    DISPERSION_FILE otherVersion;
    otherVersion.version = "<<Something else>>";
    EXPECT_FALSE(IsStrategyRead(ParseDispersionFile(FormatDispersionFile(otherVersion))));

    // Text files of every kind read as a version of their first bytes and rows of the rest: none is one.
    for (const foreignfiles::FILE_CASE& c : foreignfiles::ForeignTo(""))
        EXPECT_FALSE(IsStrategyRead(ParseDispersionFile(c.bytes))) << c.what;
}

TEST(DispersionFile, StrategyNamesThatLeaveTheFolderAreRefused)
{
    // Two dots in a row are refused anywhere in the name, even in "x..y", while the single dot of
    // "a.b" below is accepted.
    for (const char* bad : {"", "a/b", "a\\b", "..", "x..y", "../up"})
        EXPECT_FALSE(IsStrategyNameSafe(bad)) << bad;
    for (const char* good : {"Morning", "VWAP 1", "a.b"})
        EXPECT_TRUE(IsStrategyNameSafe(good)) << good;
    EXPECT_EQ(StrategyStoredPath("Open"), "c:\\Corvantis\\\\Open.aso");
}

TEST(DispersionRows, KeptByStartWithoutRepeatsAndAtMostFifty)
{
    CDispersionRows rows;
    EXPECT_TRUE(rows.Add(Dispersion{36000, 37000, 10}));
    EXPECT_TRUE(rows.Add(Dispersion{0, 3600, 5}));
    EXPECT_FALSE(rows.Add(Dispersion{36000, 40000, 20})) << "a repeated start is dropped";
    ASSERT_EQ(rows.Count(), 2u);
    EXPECT_EQ(rows.Rows()[0].start, 0);
    // The end is still 37000, so the first row with a start wins and the later one does not
    // overwrite it.
    EXPECT_EQ(rows.Rows()[1].end, 37000);
    EXPECT_DOUBLE_EQ(rows.TotalPercentage(), 15);

    // 60 rows, latest first: the 50 earliest stay.
    CDispersionRows many;
    // Starts 59 down to 10 fill the list. Each of the last ten, 9 down to 0, then goes in at the
    // front and pushes out the latest row, which leaves 0 to 49.
    for (int i = 59; i >= 0; --i)
        many.Add(Dispersion{i * 60, i * 60 + 30, 1});
    ASSERT_EQ(many.Count(), 50u);
    EXPECT_EQ(many.Rows().front().start, 0);
    EXPECT_EQ(many.Rows().back().start, 49 * 60);
    // Full: a later start is the row dropped, an earlier one pushes the last out.
    many.Add(Dispersion{59 * 60, 0, 1});
    EXPECT_EQ(many.Rows().back().start, 49 * 60);
    EXPECT_TRUE(many.RemoveAt(0));
    // After the removal 49 rows remain, with indexes 0 to 48, so 49 is out of range.
    EXPECT_FALSE(many.RemoveAt(49));
    EXPECT_EQ(many.Count(), 49u);
}

TEST(DispersionInput, TimeTexts)
{
    // A null error marks a text that must be accepted, with its seconds: 9:30 is 9 x 3600 + 30 x
    // 60 = 34200. Hours run from 1 to 24, and minutes need exactly two digits.
    struct Case { const char* text; const char* error; int32_t seconds; } cases[] = {
        {"9:30", nullptr, 34200},        {"09:30", nullptr, 34200},     {"24:00", nullptr, 86400},
        {"0:30", kTimeBadHour, 0},       {"25:00", kTimeBadHour, 0},    {"9:5", kTimeBadMinutes, 0},
        {"9:60", kTimeBadMinutes, 0},    {"9:300", kTimeBadMinutes, 0}, {"930", kTimeMissingColon, 0},
        {"NOW", kTimeMissingColon, 0},
        // Typed texts that are no hour or no minutes are refused whole, not read up to their first letter.
        {"9x:30", kTimeBadHour, 0},      {"1e39:00", kTimeBadHour, 0},  {"inf:00", kTimeBadHour, 0},
        {"99999999999:00", kTimeBadHour, 0}, {"9.5:00", kTimeBadHour, 0}, {"9:3x", kTimeBadMinutes, 0},
        {"9:-1", kTimeBadMinutes, 0},
    };
    for (const Case& c : cases) {
        std::string hour, minute, error;
        const bool ok = ParseDispersionTime(c.text, hour, minute, &error);
        EXPECT_EQ(ok, c.error == nullptr) << c.text;
        if (c.error) {
            EXPECT_EQ(error, c.error) << c.text;
            continue;
        }
        Dispersion row;
        // The parser only splits the text; the seconds come from the full row reading. Using the
        // text for both times also shows that an end equal to the start is accepted.
        ASSERT_TRUE(ReadDispersionRow(c.text, c.text, Percent("1"), 0, row, &error)) << c.text;
        EXPECT_EQ(row.start, c.seconds) << c.text;
    }
}

TEST(DispersionInput, EveryTimeOfTheRangeIsTakenAsTyped)
{
    for (int hour = 1; hour <= 24; ++hour)
        for (int minute = 0; minute <= 59; ++minute) {
            // The longest text, "24:59", needs 6 bytes with its terminator.
            char text[8];
            std::snprintf(text, sizeof text, "%d:%02d", hour, minute);
            Dispersion row;
            std::string error;
            ASSERT_TRUE(ReadDispersionRow(text, text, Percent("1"), 0, row, &error)) << text << ": " << error;
            ASSERT_EQ(row.end, hour * 3600 + minute * 60) << text;
        }
}

TEST(DispersionInput, AddChecksThePercentageFirstThenTheTimes)
{
    const char* const kPercentRange = "Percentage must be a number from 0 to 100 with at most 2 decimals.";
    // `held` is the percentage the other rows already use. With 60 held, 41 would make 101 and is
    // refused, while 40 makes exactly 100 and passes. The row with "bad" times and an empty
    // percentage reports the percentage, which proves that it is checked before the times.
    struct Case {
        const char* start;
        const char* end;
        const char* percent;
        double held;
        const char* error;
        bool dropped = false;   // the box lost a typed key: "-5" shows "5"
    } cases[] = {
        {"9:30", "10:00", "0", 0, kPercentTooSmall},
        {"bad", "bad", "", 0, kPercentTooSmall},
        {"9:30", "10:00", "41", 60, kPercentOver100},
        {"9:30", "10:00", "40", 60, nullptr},
        {"930", "10:00", "10", 0, kTimeMissingColon},
        {"9:30", "NOW", "10", 0, kTimeMissingColon},
        {"9:30", "0:10", "10", 0, kTimeBadHour},
        // A percentage the row cannot keep as typed is refused naming its range.
        {"9:30", "10:00", "99999999999", 0, kPercentRange},
        {"9:30", "10:00", "12.345", 0, kPercentRange},
        {"9:30", "10:00", "1e39", 0, kPercentRange},
        {"9:30", "10:00", "abc", 0, kPercentRange},
        {"9:30", "10:00", "5", 0,
         "A character typed into Percentage was not taken: the field now reads \"5\". Check it; the same again takes "
         "\"5\" as it reads.",
         true},
        {"9:30", "10:00", "1,000", 0, kPercentRange},
    };
    for (const Case& c : cases) {
        Dispersion row;
        std::string error;
        const bool ok = ReadDispersionRow(c.start, c.end, Percent(c.percent, c.dropped), c.held, row, &error);
        EXPECT_EQ(ok, c.error == nullptr) << c.start << " " << c.percent;
        if (c.error) {
            EXPECT_EQ(error, c.error) << c.start << " " << c.percent;
        }
    }
    Dispersion now;
    // NOW is taken only as a start and is stored as 0; as an end it was refused above. The error
    // pointer may be null.
    ASSERT_TRUE(ReadDispersionRow("NOW", "10:00", Percent("25"), 0, now, nullptr));
    EXPECT_EQ(now.start, 0);
    EXPECT_EQ(now.end, 36000);
    EXPECT_EQ(now.percentage, 25);
}

}  // namespace
