// Symbol-list files: what a file's bytes read as, and what a list writes.

#include "foundation/SymbolListFile.h"
#include "tests/settings/TestFiles.h"

#include <gtest/gtest.h>

namespace {

// Drops the line numbers, so that a whole list can be compared with its expected texts at once;
// tests that care where an entry stood look at entries[i].line themselves.
std::vector<std::string> Texts(const SymbolListFile::CONTENT& content)
{
    std::vector<std::string> texts;
    for (const auto& entry : content.entries)
        texts.push_back(entry.text);
    return texts;
}

}  // namespace

TEST(SymbolListFile, ReadsLinesOfEitherEnding)
{
    // One byte past the bound, so the line is refused as a whole: it shows up in badLines and no
    // shortened entry is made of it.
    const std::string longLine(SymbolListFile::kMaxLineBytes + 1, 'A');
    struct Case {
        std::string text;
        std::vector<std::string> entries;
        std::vector<int> bad;
    };
    // Bad lines are counted from 1, and a line that is empty or holds nothing but blanks is one of
    // them, so the last text gives {2, 4}: the long line and the blank one. The break that ends
    // the last line opens no further line. Blanks at either end go, letter case stays, and "msft"
    // beside "MSFT" is no duplicate to drop. The "\xBB" "AB" literals are split because A and B
    // are hex digits and would be read into the escape; the text with a zero byte gives its
    // length, or it would end at that byte.
    const Case cases[] = {
        {"", {}, {}},
        {"MSFT\r\nIBM\r\n", {"MSFT", "IBM"}, {}},
        {"MSFT\nIBM", {"MSFT", "IBM"}, {}},
        {" msft\n\nMSFT \t\r\nIBM\n", {"msft", "MSFT", "IBM"}, {2}},
        {"** TECH **\r\n\xBB" "AB\r\n", {"** TECH **", "\xBB" "AB"}, {}},
        {"A\n" + longLine + "\nB\n   \r\n", {"A", "B"}, {2, 4}},
        {std::string("A\0B\nC", 5), {std::string("A\0B", 3), "C"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const SymbolListFile::CONTENT content = SymbolListFile::Parse(c.text);
        EXPECT_EQ(Texts(content), c.entries);
        EXPECT_EQ(content.badLines, c.bad);
        EXPECT_FALSE(content.cut);
    }
    const auto numbered = SymbolListFile::Parse("\nIBM\n");
    ASSERT_EQ(numbered.entries.size(), 1u);
    EXPECT_EQ(numbered.entries[0].line, 2);
}

TEST(SymbolListFile, ReadsNoFurtherThanItsBounds)
{
    std::string many;
    // The <= makes one line more than the bound: the entries stop at kMaxLines, and the extra line
    // is what sets cut.
    for (size_t i = 0; i <= SymbolListFile::kMaxLines; ++i)
        many += "X\n";
    const auto lines = SymbolListFile::Parse(many);
    EXPECT_TRUE(lines.cut);
    EXPECT_EQ(lines.entries.size(), SymbolListFile::kMaxLines);

    // Nothing but line breaks, so no entry is made and badLines is what could grow; it must
    // respect the line bound as well.
    const auto bytes = SymbolListFile::Parse(std::string(SymbolListFile::kMaxFileBytes + 1, '\n'));
    EXPECT_TRUE(bytes.cut);
    EXPECT_LE(bytes.badLines.size(), SymbolListFile::kMaxLines);
}

TEST(SymbolListFile, WritesCrlfLinesThatReadBackTheSame)
{
    ScratchFolder folder;
    const std::string path = folder.File("options.stk");
    // The two blanks inside the first entry and the byte above ASCII have to survive the round
    // trip; trimming touches the ends of a line, not its inside.
    const std::vector<std::string> list = {"MSFT  250117C00400000", "** LABEL **", "\xBB" "X"};
    ASSERT_EQ(SymbolListFile::Write(path, list), SymbolListFile::WRITE_RESULT::kWritten);
    // The bytes are compared as well as the list read back, because Parse takes either line ending
    // and would not notice a file written with \n alone.
    EXPECT_EQ(ReadBytes(path), "MSFT  250117C00400000\r\n** LABEL **\r\n\xBB" "X\r\n");
    SymbolListFile::CONTENT back;
    ASSERT_TRUE(SymbolListFile::Read(path, back));
    EXPECT_EQ(Texts(back), list);

    // A line break inside an entry cannot make two entries of it.
    EXPECT_EQ(SymbolListFile::Format({"A\r\nB", std::string("C\0D", 3)}), "A  B\r\nC D\r\n");

    std::string error;
    int cause = 0;
    // Write does not make the folder it is given: with "missing" absent the result is kNotCreated,
    // and cause carries the system's error number.
    EXPECT_EQ(SymbolListFile::Write(folder.File("missing/x.stk"), list, &error, &cause),
              SymbolListFile::WRITE_RESULT::kNotCreated);
    EXPECT_EQ(cause, ENOENT);
    EXPECT_FALSE(SymbolListFile::Read(folder.File("missing.stk"), back, &error));
    EXPECT_FALSE(error.empty());
}

TEST(SymbolListFile, TellsASymbolFromAnythingElse)
{
    // A blank is taken when an option series follows it, as in "IBM P100" or "MSFT C0124 25.5".
    // The last symbol has 15 letters, the longest taken; the refused list below has the same with
    // a 16th.
    for (const char* symbol : {"IBM", "msft", "BRK.A", "$SPX", "/ES", "ES_H5C", "WI-V", "IBM P100", "MSFT C0124 25.5",
                               "ABCDEFGHIJKLMNO"})
        EXPECT_TRUE(SymbolListFile::IsSymbol(symbol)) << symbol;
    // These are std::string and not char pointers so that the zero byte in "A\0B" reaches
    // IsSymbol; a pointer would end the text at "A", which would test something else.
    for (const std::string& text : {std::string(), std::string(" IBM"), std::string("IBM "), std::string("ABCDEFGHIJKLMNOP"),
                                   std::string("*TECH*"), std::string("IBM,10.00,0,0,x"), std::string("IBM\t100"),
                                   std::string("[Name]"), std::string("A\0B", 3), std::string("\xBB" "AB"),
                                   std::string("\x01\x02"),
                                   // Words of prose have blanks, but no option series after them.
                                   std::string("DEAR TRADER"), std::string("THANK YOU"), std::string("IBM  P100"),
                                   std::string("IBM P100 25 X"), std::string("IBM P100 X")})
        EXPECT_FALSE(SymbolListFile::IsSymbol(text)) << text;
    // The flags say whether the text is a number without a sign, whether it is one when a sign is
    // allowed, and whether it has no decimal point. "-200" is therefore false, true, true, and
    // "5." is a number but not a whole one.
    struct Number {
        const char* text;
        bool number, signedNumber, whole;
    } const numbers[] = {
        {"0", true, true, true},        {"25.50", true, true, false}, {".5", true, true, false},
        {"5.", true, true, false},      {"-200", false, true, true},  {"+3", false, true, true},
        {"", false, false, false},      {".", false, false, false},   {"1.2.3", false, false, false},
        {"12abc", false, false, false}, {"nan", false, false, false}, {" 1", false, false, false},
        {"-", false, false, false},
    };
    for (const Number& n : numbers) {
        EXPECT_EQ(SymbolListFile::IsNumberText(n.text), n.number) << n.text;
        EXPECT_EQ(SymbolListFile::IsNumberText(n.text, true), n.signedNumber) << n.text;
        EXPECT_EQ(SymbolListFile::IsWholeNumberText(n.text, true), n.signedNumber && n.whole) << n.text;
    }
    // A byte above ASCII counts as printable, since labels may hold Western letters and signs; the
    // control bytes 0x7F and tab do not.
    EXPECT_TRUE(SymbolListFile::IsPrintableText("** TECH \xBB **"));
    EXPECT_FALSE(SymbolListFile::IsPrintableText("*A\x7F*"));
    EXPECT_FALSE(SymbolListFile::IsPrintableText("*\tA*"));
}

TEST(SymbolListFile, OnlyAFileReadWholeAsAListReplacesOneAndTheTraderIsToldWhy)
{
    using LIST_READ = SymbolListFile::LIST_READ;
    // The braces fill LIST_READ with the lines taken, the lines refused, whether a bound cut the
    // read, whether the read failed, and why the text cannot be a list. It is a list while
    // something was taken and the refused do not outnumber the taken: 2 against 2 passes, 2 taken
    // against 3 refused does not, and the message then counts 3 of 5. The last three cases have 9
    // taken and none refused, so the cut, the failure or the reason alone turns them down.
    struct Case {
        const char* what;
        LIST_READ read;
        bool isList;
        const char* said;   // a part of what the trader is told, or null for nothing
    } const cases[] = {
        {"every line a symbol", {3, 0, false, false, ""}, true, nullptr},
        {"a stray damaged line", {3, 1, false, false, ""}, true, "'/l.stk': 1 line could not be read as symbols and was left out; the other 3 were loaded."},
        {"as many refused as taken", {2, 2, false, false, ""}, true, "2 lines could not be read as symbols and were left out"},
        {"one of two left out", {1, 1, false, false, ""}, true, "1 line could not be read as symbols and was left out; the other line was loaded."},
        {"more refused than taken", {2, 3, false, false, ""}, false, "'/l.stk' was not loaded: it is not a list of symbols: 3 of 5 lines could not be read as symbols. Nothing was changed."},
        {"empty", {0, 0, false, false, ""}, false, "'/l.stk' was not loaded: it holds no symbols. Nothing was changed."},
        {"cut at a bound", {9, 0, true, false, ""}, false, "is longer than a list of symbols can be. Nothing was changed."},
        {"a read that failed", {9, 0, false, true, ""}, false, "could not be read to its end. Nothing was changed."},
        {"no text a list holds", {9, 0, false, false, "is UTF-8 text with a byte that is no UTF-8 on line 2"}, false,
         "'/l.stk' was not loaded: it is UTF-8 text with a byte that is no UTF-8 on line 2. Nothing was changed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.read.IsList(), c.isList);
        const std::string text = SymbolListFile::ListReadText("/l.stk", c.read, "symbols");
        // A null means the trader is told nothing, which the test demands as an empty text;
        // otherwise the expected words may stand anywhere in the message.
        if (c.said)
            EXPECT_NE(text.find(c.said), std::string::npos) << text;
        else
            EXPECT_EQ(text, "");
    }
}

TEST(SymbolListFile, ATypedSymbolAListCannotHoldIsRefusedNamingTheLimit)
{
    // The 10000-letter symbol is answered with its length and not echoed back, which would swamp
    // the message. The limit stands as 15 in that text but as kMaxSymbolBytes in the second case,
    // so a change of the limit has to reach both.
    struct Case {
        std::string symbol;
        const char* said;   // null: taken
    } const cases[] = {
        {"MSFT", nullptr},
        {std::string(SymbolListFile::kMaxSymbolBytes, 'W'), nullptr},
        {"IBM C0124 125", nullptr},
        {std::string(10000, 'W'), "The symbol is 10000 characters long; a symbol has at most 15."},
        {"A,B", "'A,B' is no symbol: a symbol has letters and digits, and . - $ / _ + ^ # where its kind uses them."},
        {"THANK YOU", "'THANK YOU' is no symbol"},
    };
    for (const Case& c : cases) {
        const std::string fault = SymbolListFile::SymbolEntryFault(c.symbol);
        // rfind from position 0 asks whether the fault starts with the expected words, so a case
        // may give just the beginning, as "THANK YOU" does.
        if (c.said)
            EXPECT_EQ(fault.rfind(c.said, 0), 0u) << fault;
        else
            EXPECT_EQ(fault, "") << c.symbol;
    }
}
