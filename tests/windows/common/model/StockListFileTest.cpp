// The stock sorter's rules over a symbol-list file: file contents to rows and reported lines.

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/windows/common/EncodedListFiles.h"
#include "tests/windows/common/ForeignListFiles.h"
#include "windows/common/model/StockListFile.h"

namespace stocklist {
namespace {

TEST(StockListFile, FileContentsToRowsAndReportedLines)
{
    using Rows = std::vector<std::string>;
    struct Case {
        std::string text;
        Rows rows;
        std::vector<int> bad;
    } const cases[] = {
        {" msft\n\nMSFT\nIBM\n", {"MSFT", "IBM"}, {2}},                     // trimmed, upper-cased, once
        {"*TECH*\nibm\n*tech*\n", {"*TECH*", "IBM", "*TECH*"}, {}},          // a label every time
        {"IBM\r\nMSFT\r\n\r\nGE", {"IBM", "MSFT", "GE"}, {3}},               // CRLF, no final line end
        {"IBM\nMSFT", {"IBM", "MSFT"}, {}},                                  // LF
        {std::string("ms\0ft\n\0ibm\nGE\n", 14), {"MS", "GE"}, {2}},         // the text ends at a zero
        {"ibm\rc0124\n", {"IBM C0124"}, {}},                                 // as it reads back once saved
        {"\t  \nIBM\n" + std::string(300, 'x') + "\nGE\n", {"IBM", "GE"}, {1, 3}},  // blank and over-long
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        const STOCK_LIST list = ReadStockList(SymbolListFile::Parse(c.text));
        EXPECT_EQ(list.rows, c.rows) << c.text;
        EXPECT_EQ(list.badLines, c.bad) << c.text;
    }
    // The trailing space is part of the message and is compared too.
    EXPECT_EQ(BadStockListLine(2), "Bad or missing symbol in line 2 ");
}

TEST(StockListFile, LinesThatAreNeitherSymbolsNorLabelsAreRefusedAndJudged)
{
    std::string random(65536, '\0');
    // A fixed seed gives the same noise on each run, so a failure can be repeated. The unsigned
    // arithmetic wraps without undefined behaviour.
    uint32_t seed = 7;
    for (char& c : random) {
        seed = seed * 1103515245u + 12345u;
        // Bits 16 to 23 are used because the lowest bits of such a generator repeat after very few
        // steps.
        c = static_cast<char>(seed >> 16);
    }
    // The verdict weighs refused lines against accepted ones, so having rows is not enough: the
    // basket file yields the row B1, but its other four lines are refused and it is no list. Blank
    // lines are not counted as refused, which is why the first case has one refusal and not two. A
    // file of blank lines has nothing refused and is still no list, since nothing was accepted.
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> rows;
        size_t refused;
        bool isList;
    } const cases[] = {
        {"a list with one damaged line", "IBM\n\x01\x02garbage\nMSFT\n*TECH*\n\n", {"IBM", "MSFT", "*TECH*"}, 1, true},
        {"a label must be printable", "IBM\n*A\x01*\n", {"IBM"}, 1, true},
        {"an alert list is no symbol list", "IBM,10.00,0,0,x\r\nMSFT,1,2,0,\r\n", {}, 2, false},
        {"a basket file is no symbol list", "[Name]\r\nB1\r\n[Symbol\tShares]\r\nIBM\t100\r\nGE\t50\r\n", {"B1"}, 4, false},
        {"only blank lines", "\n \n\t\n", {}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const STOCK_LIST list = ReadStockList(SymbolListFile::Parse(c.text));
        EXPECT_EQ(list.rows, c.rows);
        EXPECT_EQ(list.read.refused, c.refused);
        EXPECT_EQ(list.read.IsList(), c.isList);
    }
    // Only the verdict is checked, because a short run of random bytes may happen to pass as a
    // symbol. The counts are printed to show how close a failure was.
    const STOCK_LIST noise = ReadStockList(SymbolListFile::Parse(random));
    EXPECT_FALSE(noise.read.IsList()) << noise.read.accepted << " taken, " << noise.read.refused << " refused";
}

TEST(StockListFile, ForeignFilesAreNoListByEitherWindowsRules)
{
    // The stock sorter's rules (labels, a symbol once) and the basket order entry's (no labels, repeats).
    for (const STOCK_LIST_RULES rules : {STOCK_LIST_RULES{}, STOCK_LIST_RULES{false, true}}) {
        SCOPED_TRACE(rules.labels ? "with labels" : "without labels");
        // A real list must pass under both rule sets; without this check, rules that refuse
        // everything would satisfy the loop below.
        EXPECT_TRUE(ReadStockList(SymbolListFile::Parse(foreignfiles::kSymbolList), rules).read.IsList());
        for (const foreignfiles::FILE_CASE& c : foreignfiles::ForeignTo("stk"))
            EXPECT_FALSE(ReadStockList(SymbolListFile::Parse(c.bytes), rules).read.IsList()) << c.what;
    }
    // Labels count neither way: a list of labels alone holds no symbol, while labels among symbols stay.
    const STOCK_LIST labels = ReadStockList(SymbolListFile::Parse("*TECH*\n*BANKS*\n"));
    EXPECT_EQ(labels.read.accepted, 0u);
    EXPECT_FALSE(labels.read.IsList());
    // Three labels outnumber the single symbol here, so counting them as refused lines could tip
    // the verdict.
    EXPECT_TRUE(ReadStockList(SymbolListFile::Parse("*TECH*\n*BANKS*\n*OIL*\nXOM\n")).read.IsList());
}

TEST(StockListFile, WhatIsSavedReadsBackTheSame)
{
    // The label appears twice on purpose. The symbols have to differ, because the default rules
    // keep a symbol only once and a repeated one would not come back.
    const std::vector<std::string> rows = {"IBM", "*A LABEL*", "MSFT", "*A LABEL*"};
    const std::string bytes = SymbolListFile::Format(rows);
    EXPECT_EQ(bytes, "IBM\r\n*A LABEL*\r\nMSFT\r\n*A LABEL*\r\n") << "one line per row, labels included";
    const STOCK_LIST back = ReadStockList(SymbolListFile::Parse(bytes));
    EXPECT_EQ(back.rows, rows);
    EXPECT_TRUE(back.badLines.empty());
}

// Save, load, save again: the same rows in the same order and the same bytes.
TEST(StockListFile, WhatIsWrittenReadsBackAsTheSameRowsAndTheSameBytes)
{
    // The two asterisks count towards the limit: 1 + (kMaxLineBytes - 2) + 1 is exactly
    // kMaxLineBytes, the longest line that may still be read back.
    const std::string longestLabel = "*" + std::string(SymbolListFile::kMaxLineBytes - 2, '\xBB') + "*";
    // The rows start with ZZ and end with AA, so any sorting on the way would show. Quotes, commas
    // and bytes above 0x7F must pass through unchanged. Everything is in upper case because
    // reading upper-cases symbols and labels, and a lower-case row would come back different.
    const std::vector<std::string> rows = {"ZZ",
                                           std::string(SymbolListFile::kMaxSymbolBytes, 'W'),
                                           "*TECH, \"CAF\xC9\" \xBB*",
                                           longestLabel,
                                           "IBM C0124 125",
                                           "BRK.B",
                                           "*TECH, \"CAF\xC9\" \xBB*",
                                           "AA"};
    const std::string text = SymbolListFile::Format(rows);
    const STOCK_LIST back = ReadStockList(SymbolListFile::Parse(text));
    EXPECT_EQ(back.rows, rows);
    EXPECT_TRUE(back.badLines.empty());
    EXPECT_EQ(SymbolListFile::Format(back.rows), text);
}

TEST(StockListFile, ListsSavedInOtherEncodingsReadAsTheirTextOrAreRefused)
{
    // Both non-ASCII bytes, 0xBB and 0xC9, exist in Latin-1, so a wider encoding of this text can
    // be brought back to single bytes without loss.
    const std::string text = "MSFT\r\nIBM\r\n*TECH \xBB CAF\xC9*\r\n";
    const std::vector<std::string> rows = {"MSFT", "IBM", "*TECH \xBB CAF\xC9*"};
    for (const encodedfiles::FORM& form : encodedfiles::FormsOf(text)) {
        SCOPED_TRACE(form.what);
        const STOCK_LIST list = ReadStockList(SymbolListFile::Parse(form.bytes));
        EXPECT_EQ(list.rows, rows);
        EXPECT_TRUE(list.read.IsList());
    }
    for (const encodedfiles::FORM& form : encodedfiles::FormsBeyondLatin1(text)) {
        SCOPED_TRACE(form.what);
        const STOCK_LIST list = ReadStockList(SymbolListFile::Parse(form.bytes));
        EXPECT_TRUE(list.rows.empty()) << "never a list of fragments";
        EXPECT_FALSE(list.read.IsList());
        EXPECT_NE(list.read.notText.find("outside the Western single-byte set on line 4"), std::string::npos)
            << list.read.notText;
    }
    // A label that starts as a byte order mark would make the saved list read as another encoding.
    EXPECT_EQ(ReadStockList(SymbolListFile::Parse("IBM\r\n\xFF\xFE*X*\r\n")).rows, std::vector<std::string>{"IBM"});
}

// StockListEntryFault returns an empty string for a row that may be kept, otherwise the text to
// show. The longest label taken is 1 + 255 = 256 characters, and it has no closing asterisk, so
// the leading one is enough to make a label. With labels off, the same kind of text is judged as a
// symbol and held to 15 characters.
TEST(StockListFile, ATypedRowTheListCannotHoldIsRefusedNamingTheLimit)
{
    struct Case {
        std::string text;
        bool labels;
        const char* said;   // null: taken
    } const cases[] = {
        {"MSFT", true, nullptr},
        {"*TECH, \"CAF\xC9\"*", true, nullptr},
        {"*" + std::string(SymbolListFile::kMaxLineBytes - 1, 'L'), true, nullptr},
        {"*" + std::string(10000, 'L'), true, "The label is 10001 characters long; a label has at most 256."},
        {"\xEF\xBB\xBF*X*", true, "cannot be kept as a label"},
        {"*TECH*", false, "'*TECH*' is no symbol"},
        {std::string(10000, 'W'), false, "The symbol is 10000 characters long; a symbol has at most 15."},
    };
    for (const Case& c : cases) {
        // A refusal is searched for its expected part, so the wording around it may change, while
        // an accepted row must give exactly an empty string.
        const std::string fault = StockListEntryFault(c.text, c.labels);
        if (c.said)
            EXPECT_NE(fault.find(c.said), std::string::npos) << fault;
        else
            EXPECT_EQ(fault, "") << c.text;
    }
}

}  // namespace
}  // namespace stocklist
