// The alert windows' list files: the price alert (".ale") and trailing stop (".trl") lines read and
// written, the bounds of the shared reader, and the safe write.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "tests/windows/common/EncodedListFiles.h"
#include "tests/windows/common/ForeignListFiles.h"
#include "windows/alerts/model/AlertListFile.h"
#include "windows/alerts/model/PriceAlertFile.h"
#include "windows/alerts/model/TrailingStopFile.h"

namespace {

namespace fs = std::filesystem;

TEST(PriceAlertFile, RowsAreWrittenWithThePrecisionAndNoSeparator)
{
    struct Case {
        ALERT_FILE_ROW row;
        int decimals;
        const char* line;
    };
    const Case cases[] = {
        {{"SYMB", 25.5f, 0, 1, "x"}, 2, "SYMB,25.50,0.00,1,x\r\n"},
        {{"SYMB", 1234.5f, 0, 0, ""}, 2, "SYMB,1234.50,0.00,0,\r\n"},
        {{"msft", 0.3f, 27, 2, "earnings week"}, 4, "MSFT,0.3000,27.0000,2,earnings week\r\n"},
        {{"IBM", 1.13f, 0, 0, "cut"}, 1, "IBM,1.1,0.0,0,cut\r\n"},
        // Held as 512.4699...: written as typed, not a cent lower.
        {{"CENT", 512.47f, 4567.89f, 0, ""}, 2, "CENT,512.47,4567.89,0,\r\n"},
        // Below the last decimal: no level, as it would read back. No above level keeps its decimals: a
        // lone digit there is a trailing stop's price source.
        {{"TINY", 0.00001f, -0.00001f, 0, ""}, 4, "TINY,0,0.0000,0,\r\n"},
        {{"LOOK", 0.25f, 0, 1, "1"}, 2, "LOOK,0.25,0.00,1,1\r\n"},
        // The comment is the rest of the line: its commas are the trader's.
        {{"SAY", 1, 2, 0, "buy, then sell"}, 2, "SAY,1.00,2.00,0,buy, then sell\r\n"},
        // A line break in the comment would split the row in two.
        {{"DELL", 10, 11, 0, "buy\r\nthen sell"}, 2, "DELL,10.00,11.00,0,buy  then sell\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatPriceAlertFile({c.row}, c.decimals), c.line) << c.line;
}

TEST(PriceAlertFile, LinesAreReadByTheirFields)
{
    struct Case {
        const char* line;
        bool loads;
        ALERT_FILE_ROW row;
    };
    const Case cases[] = {
        {"SYMB,25.50,0,1,x", true, {"SYMB", 25.5f, 0, 1, "x"}},
        {"SYMB,1234.50,0,0,", true, {"SYMB", 1234.5f, 0, 0, ""}},
        {"AAPL,150,160,0,buy, then sell", true, {"AAPL", 150, 160, 0, "buy, then sell"}},
        {"aapl,150,160,2", true, {"AAPL", 150, 160, 2, ""}},   // as the feed names it
        {"SYM,.5,1.,0,", true, {"SYM", 0.5f, 1, 0, ""}},
        // Numbers where numbers stand: a word is no price and no source.
        {"IBM,abc,12x,1y,c", false, {}},
        {"AAPL,150,160,3,x", false, {}},
        {"AAPL,-1,160,0,x", false, {}},
        // A stray carriage return is read as the blank it would be written as.
        {"IBM\rC0124,1,2,0,x\ry", true, {"IBM C0124", 1, 2, 0, "x y"}},
        {"AAPL,150,0", false, {}},
        {"AAPL,150,,0,x", false, {}},
        {"AAPL,,150,0,x", false, {}},
        {"AAPL,150,160,,x", false, {}},
        {"AAPL", false, {}},
        {",1,2,0,x", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        const ALERT_FILE file = ParsePriceAlertFile(std::string(c.line) + "\r\n");
        ASSERT_EQ(file.rows.size(), c.loads ? 1u : 0u) << c.line;
        if (!c.loads)
            continue;
        const ALERT_FILE_ROW& r = file.rows[0];
        EXPECT_EQ(r.symbol, c.row.symbol) << c.line;
        EXPECT_FLOAT_EQ(r.below, c.row.below) << c.line;
        EXPECT_FLOAT_EQ(r.above, c.row.above) << c.line;
        EXPECT_EQ(r.trigger, c.row.trigger) << c.line;
        EXPECT_EQ(r.comment, c.row.comment) << c.line;
    }
}

TEST(PriceAlertFile, SkippedLinesStillNameTheirSymbolsOnceAndRepeatsMakeRows)
{
    const ALERT_FILE file = ParsePriceAlertFile("AAPL,150,0\nIBM,1,2,0,a\r\n\nIBM,1,2,0,a\nAAPL,1,0,0,\nlast,1,2,0,end");
    std::vector<std::string> symbols;
    for (const ALERT_FILE_ROW& r : file.rows)
        symbols.push_back(r.symbol + ":" + r.comment);
    EXPECT_EQ(symbols, (std::vector<std::string>{"IBM:a", "IBM:a", "AAPL:", "LAST:end"}));
    EXPECT_EQ(file.symbols, (std::vector<std::string>{"AAPL", "IBM", "LAST"}));
    EXPECT_FALSE(file.cut);
}

TEST(AlertListFile, LinesThatGiveNoRowAreRefusedAndAForeignFileIsNoList)
{
    struct Case {
        const char* what;
        std::string text;
        size_t alerts, alertsRefused;     // as price alerts: rows, refused lines
        size_t stops, stopsRefused;       // as trailing stops
        bool alertList, stopList;
    } const cases[] = {
        // A comment "x" reads as an auto reset: the rules of the two files are that close.
        {"a price alert list", "IBM,1,2,0,x\r\nGE,1,2,0,\r\n\r\n", 2, 0, 0, 2, true, false},
        // Each line reads as an alert too, but a file of nothing else is the other kind.
        {"a trailing stop list", "IBM,0.3,1,0,1\r\nGE,1,0,0,0\r\n", 0, 2, 2, 0, false, true},
        {"alerts that could be trailing stops, and one that cannot", "IBM,0.3,1,0,1\r\nGE,1,2.5,0,x\r\n", 2, 0, 1,
         1, true, true},
        {"a symbol list", "IBM\r\nMSFT\r\n", 0, 2, 0, 2, false, false},
        {"a stray line in a list", "IBM,1,2,0,x\n\x01\x02\x03\nGE,1,2,0,\n", 2, 1, 0, 3, true, false},
        {"a symbol that is none", "*TECH*,1,2,0,x\n\xFF\xFE,1,2,0,y\n", 0, 2, 0, 2, false, false},
        {"empty", "", 0, 0, 0, 0, false, false},
        // A level past what a price can hold would be kept as infinity and written as no number.
        {"a price too large", "IBM,1" + std::string(40, '0') + ",2,0,x\r\nGE,1,2,0,\r\n", 1, 1, 0, 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ALERT_FILE alerts = ParsePriceAlertFile(c.text);
        EXPECT_EQ(alerts.rows.size(), c.alerts);
        EXPECT_EQ(alerts.read.refused, c.alertsRefused);
        EXPECT_EQ(alerts.read.IsList(), c.alertList);
        const TRAILING_FILE stops = ParseTrailingStopFile(c.text);
        EXPECT_EQ(stops.rows.size(), c.stops);
        EXPECT_EQ(stops.read.refused, c.stopsRefused);
        EXPECT_EQ(stops.read.IsList(), c.stopList);
    }
    // Only symbols are listed for subscription, never the first field of a line that is none.
    EXPECT_EQ(ParsePriceAlertFile("*TECH*,1\n\x01Z,1,2,0,\nIBM,1\n").symbols, std::vector<std::string>{"IBM"});
}

TEST(TrailingStopFile, RowsAreWrittenWithThePrecisionAndReadBack)
{
    const std::vector<TRAILING_ROW_TEXT> rows = {{"SYMB", 0.3f, 1, 0, true}, {"BIG", 1500, 0, 2, false}};
    const std::string text = FormatTrailingStopFile(rows, 2);
    EXPECT_EQ(text, "SYMB,0.30,1,0,1\r\nBIG,1500.00,0,2,0\r\n");
    const TRAILING_FILE back = ParseTrailingStopFile(text);
    ASSERT_EQ(back.rows.size(), 2u);
    EXPECT_FLOAT_EQ(back.rows[0].trail, 0.3f);
    EXPECT_EQ(back.rows[0].trigger, 1) << "field 3 is the trigger source";
    EXPECT_EQ(back.rows[0].follow, 0) << "field 4 the followed one";
    EXPECT_TRUE(back.rows[0].autoReset);
    EXPECT_FLOAT_EQ(back.rows[1].trail, 1500.0f);
    EXPECT_EQ(back.rows[1].follow, 2);
    EXPECT_EQ(FormatTrailingStopFile({{"A\nB", 0, 0, 0, false}}, 2), "A B,0,0,0,0\r\n");
    EXPECT_EQ(FormatTrailingStopFile({{"C", 256.0796f, 0, 0, false}}, 4), "C,256.0796,0,0,0\r\n");
}

TEST(TrailingStopFile, LinesNeedAllFiveFieldsAndASymbolKeepsItsFirstLine)
{
    const TRAILING_FILE file = ParseTrailingStopFile(
        "SYMB,0.30,1,0\n"        // four fields: skipped, still subscribed
        "MSFT,0.25,0,1,1\n"
        "MSFT,9,2,2,0\n"         // the same symbol again: the first line holds
        "IBM,0.5,0,0,\n"         // an empty auto reset
        "DELL,1,7,0,1\n"         // a source outside 0-2
        "ibm,1,0,0,0,extra\n"    // a sixth field
        "dell,1,2,0,5\n");       // in upper case, as the feed names it; any auto reset but 0 is on
    ASSERT_EQ(file.rows.size(), 2u);
    EXPECT_EQ(file.rows[0].symbol, "MSFT");
    EXPECT_FLOAT_EQ(file.rows[0].trail, 0.25f);
    EXPECT_EQ(file.rows[0].follow, 1);
    EXPECT_TRUE(file.rows[0].autoReset);
    EXPECT_EQ(file.rows[1].symbol, "DELL");
    EXPECT_EQ(file.rows[1].trigger, 2);
    EXPECT_TRUE(file.rows[1].autoReset);
    EXPECT_EQ(file.read.accepted, 3u);
    EXPECT_EQ(file.read.refused, 4u);
    EXPECT_EQ(file.symbols, (std::vector<std::string>{"SYMB", "MSFT", "IBM", "DELL"}));
}

// Save, load, save again: the same rows in the same order and the same bytes, whatever the fields hold.
TEST(AlertListFile, WhatIsWrittenReadsBackAsTheSameRowsAndTheSameBytes)
{
    const std::string longest(SymbolListFile::kMaxSymbolBytes, 'W');
    std::string comment = "say \"when\", 'then', caf\xE9 \xBB 50\xA2; ";
    while (comment.size() < AlertListFile::kMaxCommentBytes)
        comment += "a, b";
    comment.resize(AlertListFile::kMaxCommentBytes);
    const std::vector<ALERT_FILE_ROW> alerts = {
        {"ZZ", 1, 2, 0, "last added first"},
        {longest, 3.4e9f, 123456.7f, 2, comment},
        {"IBM C0124 125", 0.5f, 0, 1, "buy, then sell"},
        // Rows a trailing stop list has too, were they written with a lone digit for no above level.
        {"T1", 0.25f, 0, 1, "1"},
        {"T2", 0.5f, 0, 0, "0"},
        {"AA", 0, 7.5f, 2, ""},
        {"ZZ", 1, 2, 0, "a symbol again is a row again"},
    };
    const std::vector<TRAILING_ROW_TEXT> stops = {
        {"ZZ", 0.25f, 1, 0, true}, {longest, 1500.5f, 0, 2, false}, {"MM", 0, 2, 1, true}, {"AA", 3.25f, 0, 0, false}};
    for (int decimals = 1; decimals <= 4; ++decimals) {
        SCOPED_TRACE(decimals);
        const std::string alertText = FormatPriceAlertFile(alerts, decimals);
        const ALERT_FILE alertsBack = ParsePriceAlertFile(alertText);
        ASSERT_EQ(alertsBack.rows.size(), alerts.size());
        EXPECT_EQ(alertsBack.read.refused, 0u);
        for (size_t i = 0; i < alerts.size(); ++i) {
            EXPECT_EQ(alertsBack.rows[i].symbol, alerts[i].symbol);
            EXPECT_EQ(alertsBack.rows[i].trigger, alerts[i].trigger);
            EXPECT_EQ(alertsBack.rows[i].comment, alerts[i].comment);
        }
        EXPECT_EQ(FormatPriceAlertFile(alertsBack.rows, decimals), alertText);

        const std::string stopText = FormatTrailingStopFile(stops, decimals);
        const TRAILING_FILE stopsBack = ParseTrailingStopFile(stopText);
        ASSERT_EQ(stopsBack.rows.size(), stops.size());
        for (size_t i = 0; i < stops.size(); ++i) {
            EXPECT_EQ(stopsBack.rows[i].symbol, stops[i].symbol);
            EXPECT_EQ(stopsBack.rows[i].trigger, stops[i].trigger);
            EXPECT_EQ(stopsBack.rows[i].follow, stops[i].follow);
            EXPECT_EQ(stopsBack.rows[i].autoReset, stops[i].autoReset);
        }
        EXPECT_EQ(FormatTrailingStopFile(stopsBack.rows, decimals), stopText);

        // Neither kind reads as the other.
        EXPECT_FALSE(ParseTrailingStopFile(alertText).read.IsList());
        EXPECT_FALSE(ParsePriceAlertFile(stopText).read.IsList());
    }
}

TEST(PriceAlertFile, ListsWrittenBeforeWithTrailLookingRowsLoadWhenNamedAsAlerts)
{
    // Written with "0" for no above level: every row could be a trailing stop.
    const std::string old = "IBM,0.25,0,1,1\r\nGE,0.50,0,0,0\r\n";
    const ALERT_FILE named = ParsePriceAlertFile(old, true);
    ASSERT_EQ(named.rows.size(), 2u);
    EXPECT_EQ(named.rows[0].comment, "1");
    EXPECT_FLOAT_EQ(named.rows[1].below, 0.5f);
    EXPECT_FALSE(ParsePriceAlertFile(old, false).read.IsList()) << "named otherwise: a trailing stop list";
    struct Case {
        const char* path;
        bool alerts;
    } const names[] = {{"/l/list.ale", true}, {"/l/LIST.ALE", true}, {"/l/list.trl", false},
                       {"/l/list.ale.txt", false}, {"ale", false}, {"/l/x.Ale", true}};
    for (const Case& c : names)
        EXPECT_EQ(IsAlertListName(c.path), c.alerts) << c.path;
}

TEST(AlertListFile, ListsSavedInOtherEncodingsReadAsTheirTextOrAreRefused)
{
    const std::string alerts = "MSFT,25.50,27.00,0,earnings week \xBB caf\xE9\r\nIBM,1.00,130.25,2,\r\n";
    const std::string stops = "MSFT,0.25,0,1,1\r\nIBM,0.50,1,0,0\r\n";
    const std::string alertRows = FormatPriceAlertFile(ParsePriceAlertFile(alerts).rows, 2);
    const std::string stopRows = FormatTrailingStopFile(ParseTrailingStopFile(stops).rows, 2);
    ASSERT_EQ(alertRows, alerts);
    ASSERT_EQ(stopRows, stops);
    for (const encodedfiles::FORM& form : encodedfiles::FormsOf(alerts)) {
        SCOPED_TRACE(form.what);
        const ALERT_FILE file = ParsePriceAlertFile(form.bytes);
        EXPECT_TRUE(file.read.IsList());
        EXPECT_EQ(FormatPriceAlertFile(file.rows, 2), alerts);
    }
    for (const encodedfiles::FORM& form : encodedfiles::FormsOf(stops)) {
        SCOPED_TRACE(form.what);
        const TRAILING_FILE file = ParseTrailingStopFile(form.bytes);
        EXPECT_TRUE(file.read.IsList());
        EXPECT_EQ(FormatTrailingStopFile(file.rows, 2), stops);
    }
    for (const encodedfiles::FORM& form : encodedfiles::FormsBeyondLatin1(alerts)) {
        SCOPED_TRACE(form.what);
        const ALERT_FILE file = ParsePriceAlertFile(form.bytes);
        EXPECT_FALSE(file.read.IsList());
        EXPECT_TRUE(file.rows.empty());
        EXPECT_NE(file.read.notText.find("character outside the Western single-byte set on line 3"), std::string::npos)
            << file.read.notText;
        const std::string said = SymbolListFile::ListReadText("/l/x.ale", file.read, "price alerts");
        EXPECT_NE(said.find("'/l/x.ale' was not loaded: it is UTF-"), std::string::npos) << said;
    }
    for (const encodedfiles::FORM& form : encodedfiles::FormsBeyondLatin1(stops))
        EXPECT_FALSE(ParseTrailingStopFile(form.bytes).read.IsList()) << form.what;
}

TEST(AlertListFile, TypedTextsTheFileCannotHoldAreRefusedNamingTheLimit)
{
    EXPECT_EQ(AlertListFile::CommentEntryFault(std::string(AlertListFile::kMaxCommentBytes, 'c')), "");
    EXPECT_EQ(AlertListFile::CommentEntryFault("buy, then sell"), "");
    EXPECT_EQ(AlertListFile::CommentEntryFault(std::string(10000, 'c')),
              "The comment is 10000 characters long; a comment has at most 1024.");
}

TEST(AlertListFile, EachKindTakesItsOwnListAndRefusesForeignFiles)
{
    EXPECT_TRUE(ParsePriceAlertFile(foreignfiles::kPriceAlertList).read.IsList());
    EXPECT_TRUE(ParseTrailingStopFile(foreignfiles::kTrailingStopList).read.IsList());
    for (const foreignfiles::FILE_CASE& c : foreignfiles::ForeignTo("ale")) {
        const ALERT_FILE file = ParsePriceAlertFile(c.bytes);
        EXPECT_FALSE(file.read.IsList()) << c.what;
    }
    for (const foreignfiles::FILE_CASE& c : foreignfiles::ForeignTo("trl"))
        EXPECT_FALSE(ParseTrailingStopFile(c.bytes).read.IsList()) << c.what;
}

TEST(AlertListFile, ReadingIsBoundedByLinesAndBytes)
{
    std::string many;
    for (size_t i = 0; i <= AlertListFile::kMaxLines; ++i)
        many += "A,1,2,0,x\n";
    const ALERT_FILE file = ParsePriceAlertFile(many);
    EXPECT_EQ(file.rows.size(), AlertListFile::kMaxLines);
    EXPECT_TRUE(file.cut);

    // Over-long fields fit no row; a symbol that fits is still listed.
    const std::string symbol(AlertListFile::kMaxSymbolBytes + 1, 'S');
    const std::string number(AlertListFile::kMaxNumberBytes + 1, '1');
    const std::string comment(AlertListFile::kMaxCommentBytes + 1, 'c');
    const ALERT_FILE skipped = ParsePriceAlertFile(symbol + ",1,2,0,\nA," + number + ",2,0,\nB,1,2,0," + comment +
                                                   "\nOK,1,2,0," + comment.substr(1) + "\n");
    ASSERT_EQ(skipped.rows.size(), 1u);
    EXPECT_EQ(skipped.rows[0].symbol, "OK");
    EXPECT_EQ(skipped.symbols, (std::vector<std::string>{"A", "B", "OK"}));
    EXPECT_FALSE(skipped.cut);
    const TRAILING_FILE trailing = ParseTrailingStopFile(symbol + ",1,0,0,0\nA,1,0,0," + number + "\nOK,1,0,0,0\n");
    ASSERT_EQ(trailing.rows.size(), 1u);
    EXPECT_EQ(trailing.rows[0].symbol, "OK");

    EXPECT_TRUE(SymbolListFile::CutLines(std::string(SymbolListFile::kMaxFileBytes + 1, 'x')).cut);
}

class AlertListFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("cp-alertfile-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    static std::string Bytes(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path m_dir;
};

TEST_F(AlertListFileOnDisk, AFailedWriteKeepsTheOldFileAndAMissingFileDoesNotOpen)
{
    const std::string path = (m_dir / "list.ale").string();
    ASSERT_EQ(AlertListFile::Write(path, "OLD,1,2,0,\r\n"), AlertListFile::WRITE_RESULT::kWritten);
    // Nothing can be created beside it: the old list stays byte for byte.
    fs::create_directory(path + ".tmp");
    int cause = 0;
    std::string error;
    EXPECT_EQ(AlertListFile::Write(path, "NEW,1,2,0,\r\n", &cause, &error), AlertListFile::WRITE_RESULT::kNotCreated);
    EXPECT_NE(cause, 0);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Bytes(path), "OLD,1,2,0,\r\n");

    std::string text;
    EXPECT_EQ(AlertListFile::Read(path, text), AlertListFile::READ_RESULT::kRead);
    EXPECT_EQ(text, "OLD,1,2,0,\r\n");
    EXPECT_EQ(AlertListFile::Read((m_dir / "missing.ale").string(), text, &cause), AlertListFile::READ_RESULT::kNotOpened);
    EXPECT_EQ(cause, ENOENT);
    EXPECT_EQ(AlertListFile::Read(m_dir.string(), text, &cause), AlertListFile::READ_RESULT::kNotOpened)
        << "a folder gives no byte: no list opened, so no rows are replaced";
    EXPECT_EQ(cause, EISDIR);
}

}  // namespace
