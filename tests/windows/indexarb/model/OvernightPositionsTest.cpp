// The overnight positions file: lines as text mode reads them, each line's checks with every text they
// report, over-long fields refused, and the execution record a valid line becomes.

#include <gtest/gtest.h>

#include "tests/windows/common/EncodedListFiles.h"
#include "tests/windows/common/ForeignListFiles.h"
#include "windows/indexarb/model/OvernightPositions.h"

namespace {

// A last line without a line feed still counts, while a line feed at the very end adds no empty
// line after it. Empty lines in the middle are kept as lines.
TEST(OvernightPositions, LinesEndAtLineFeedsWithTheCarriageReturnBeforeThemDropped)
{
    EXPECT_EQ(SplitOvernightLines("A\r\nB\nC"), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(SplitOvernightLines("A\n\nB\n"), (std::vector<std::string>{"A", "", "B"}));
    EXPECT_EQ(SplitOvernightLines("A\rB\r\n"), (std::vector<std::string>{"A\rB"})) << "a lone CR stays";
    EXPECT_TRUE(SplitOvernightLines("").empty());
}

TEST(OvernightPositions, FilesSavedInOtherEncodingsReadAsTheirLinesOrAreRefused)
{
    const std::string text = foreignfiles::kOvernightList;
    std::vector<std::string> lines;
    std::string why;
    ASSERT_TRUE(ReadOvernightLines(text, lines, why));
    // A copy is needed because every later read writes into the same vector. The plain list's
    // lines are the reference that the other encodings must reproduce.
    const std::vector<std::string> expected = lines;
    for (const encodedfiles::FORM& form : encodedfiles::FormsOf(text)) {
        EXPECT_TRUE(ReadOvernightLines(form.bytes, lines, why)) << form.what;
        EXPECT_EQ(lines, expected) << form.what;
    }
    // The vector still holds lines from the reads above, so the emptiness check shows that a
    // refused read clears its output and leaves no old positions behind.
    for (const encodedfiles::FORM& form : encodedfiles::FormsBeyondLatin1(text)) {
        EXPECT_FALSE(ReadOvernightLines(form.bytes, lines, why)) << form.what;
        EXPECT_TRUE(lines.empty()) << form.what;
        // rfind with position 0 tests for a prefix: the message must open with the quoted path and
        // name a UTF form. What follows depends on the encoding that the read reported in why.
        EXPECT_EQ(OvernightNotTextText("/p.ovn", why).rfind("'/p.ovn' was not loaded: it is UTF-", 0), 0u) << why;
    }
}

// One input line and its expected outcome. The errors are compared in full and in order; symbol,
// quantity, price and basket are compared only where send is true.
struct LineCase {
    const char* name;
    const char* line;
    bool send;
    std::vector<std::string> errors;
    const char* symbol;
    int32_t quantity;
    float price;
    const char* basket;
};

// The checks do not stop at the first fault: an empty line reports symbol, shares and price
// together. Zero shares have a message of their own, apart from the one for shares that are not a
// number.
TEST(OvernightPositions, EachLineIsCheckedAndReportedOnItsOwn)
{
    // One character more than the 20 that a basket name may have; the table's last case holds the
    // 20 that still fit.
    const std::string longBasket(21, 'B');
    const std::string longPrice = "1.000000000000000000";   // 20 characters
    // The parser keeps the symbol's case ("ibm" stays "ibm"), splits at tabs and commas alike,
    // trims blanks and fills a missing basket with "_NAB_". A symbol of 17 letters is refused, not
    // shortened.
    const LineCase cases[] = {
        {"tab separated, no basket", "IBM\t500\t82.15", true, {}, "IBM", 500, 82.15f, "_NAB_"},
        {"comma separated with a basket", "MSFT,-200,27.5,ARB1", true, {}, "MSFT", -200, 27.5f, "ARB1"},
        {"mixed delimiters, blanks around fields, fifth field ignored", "  ibm ,  100 \t 10.5 ,ARB1, extra", true,
         {}, "ibm", 100, 10.5f, "ARB1"},
        {"empty line", "", false,
         {"Bad symbol in line 7: ", "Bad shares format in line 7: ", "Bad price format in line 7: "}, "", 0, 0, ""},
        {"empty shares", "IBM,,10", false, {"Bad shares format in line 7: "}, "", 0, 0, ""},
        {"shares not a number", "IBM,abc,10", false, {"Bad shares format in line 7: abc"}, "", 0, 0, ""},
        {"shares zero", "IBM,0,10", false, {"Zero quantity in line 7: 0"}, "IBM", 0, 10, "_NAB_"},
        {"zero price", "IBM,100,0", false, {"Bad price format in line 7: 0"}, "IBM", 100, 0, "_NAB_"},
        {"price not a number", "IBM,100,x", false, {"Bad price format in line 7: x"}, "", 0, 0, ""},
        {"price not finite", "IBM,100,nan", false, {"Bad price format in line 7: nan"}, "", 0, 0, ""},
        {"a word as the symbol", "Dear trader,1,2", false, {"Bad symbol in line 7: Dear trader"}, "", 0, 0, ""},
        {"a symbol longer than the record holds", "ABCDEFGHIJKLMNOPQ,1,1", false,
         {"Bad symbol in line 7: ABCDEFGHIJKLMNOPQ"}, "", 0, 0, ""},
        {"price below the smallest", "IBM,100,0.000009", false, {"Bad price format in line 7: 0.000009"}, "IBM",
         100, 0, "_NAB_"},
        {"shares with more after them", "IBM,12abc,1", false, {"Bad shares format in line 7: 12abc"}, "", 0, 0, ""},
        {"basket of 20 fits", "IBM,1,1,AAAAAAAAAAAAAAAAAAAA", true, {}, "IBM", 1, 1, "AAAAAAAAAAAAAAAAAAAA"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const OVERNIGHT_LINE got = ParseOvernightLine(c.line, 7);
        EXPECT_EQ(got.send, c.send);
        EXPECT_EQ(got.errors, c.errors);
        // A refused line has no position to use, so its remaining fields are not checked.
        if (!c.send)
            continue;
        EXPECT_EQ(got.symbol, c.symbol);
        EXPECT_EQ(got.quantity, c.quantity);
        EXPECT_FLOAT_EQ(got.price, c.price);
        EXPECT_EQ(got.basket, c.basket);
    }
    // The refusal repeats the over-long name in full, so the user can find it in the file.
    const OVERNIGHT_LINE basket = ParseOvernightLine("IBM,1,1," + longBasket, 3);
    EXPECT_FALSE(basket.send);
    EXPECT_EQ(basket.errors, std::vector<std::string>{"Bad basket name in line 3: " + longBasket});
    const OVERNIGHT_LINE price = ParseOvernightLine("IBM,1," + longPrice, 4);
    EXPECT_FALSE(price.send);
    EXPECT_EQ(price.errors, std::vector<std::string>{"Bad price format in line 4: " + longPrice});
    // "1." and 17 zeros make 19 characters, the longest price text taken; the 20 characters above
    // are refused although the number itself is plain 1.
    EXPECT_TRUE(ParseOvernightLine("IBM,1,1." + std::string(17, '0'), 4).send) << "19 characters fit";
}

TEST(OvernightPositions, AValidLineBecomesADoneClientExecution)
{
    // The line's lower-case "ibm" reads back from the record as "IBM". The second argument, 1234,
    // becomes the record's time.
    const CMsgExecution longLine = MakeOvernightExecution(ParseOvernightLine("ibm\t500\t82.15", 1), 1234);
    EXPECT_EQ(longLine.type, 205);
    EXPECT_EQ(longLine.size, 304);
    EXPECT_EQ(longLine.market, 13);
    EXPECT_EQ(longLine.status, 3);
    EXPECT_EQ(FieldText(longLine.basketId), "_NAB_");
    EXPECT_EQ(FieldText(longLine.waveId), "000000000-00000000");
    EXPECT_EQ(longLine.Symbol(), "IBM");
    EXPECT_EQ(longLine.side, 1);
    EXPECT_EQ(longLine.quantity, 500);
    EXPECT_FLOAT_EQ(longLine.price, 82.15f);
    EXPECT_EQ(longLine.time, 1234);

    // The sign of the shares moves into the side: -200 becomes side 2 with quantity 200, so the
    // record's quantity is positive.
    const CMsgExecution shortLine = MakeOvernightExecution(ParseOvernightLine("MSFT,-200,27.5,ARB1", 2), 0);
    EXPECT_EQ(shortLine.side, 2) << "a short position is a SELL";
    EXPECT_EQ(shortLine.quantity, 200);
    EXPECT_EQ(FieldText(shortLine.basketId), "ARB1");

    // The lowest 32-bit value has no positive counterpart in 32 bits, and plain negation would
    // overflow. The quantity stops at the maximum, one share less than the line says.
    const CMsgExecution lowest = MakeOvernightExecution(ParseOvernightLine("X,-2147483648,1", 3), 0);
    EXPECT_EQ(lowest.quantity, 2147483647) << "the absolute value stays in range";
}

TEST(OvernightPositions, AForeignFileGivesNoPositionAndIsRefusedWhole)
{
    // The loader sends nothing unless every line is a position; here the lines are read as it reads them.
    auto positions = [](const std::string& text) {
        SymbolListFile::LIST_READ read;
        // Lines without any field are skipped before the count goes up, so they take no number.
        // Parsed on their own they would be refused with three errors, which is why the field test
        // has to come first.
        int number = 0;
        for (const std::string& line : SplitOvernightLines(text))
            if (!HoldsNoOvernightField(line))
                ++(ParseOvernightLine(line, ++number).send ? read.accepted : read.refused);
        return read;
    };
    EXPECT_EQ(positions(foreignfiles::kOvernightList).refused, 0u);
    EXPECT_EQ(positions(foreignfiles::kOvernightList + "\r\n,,\r\n \t\r\n").refused, 0u) << "lines of no field";
    // One refused line is enough to turn a foreign file away, even if some of its other lines
    // happen to read as positions.
    for (const foreignfiles::FILE_CASE& c : foreignfiles::ForeignTo("ovn"))
        EXPECT_NE(positions(c.bytes).refused, 0u) << c.what;
    // Two accepted and one refused line make the "1 of 3" in the text: the total is the sum of
    // both counts. With both at zero, the text below says that the file holds no positions.
    EXPECT_EQ(OvernightRefusedText("/p/a.ovn", {2, 1, false, false, ""}),
              "'/p/a.ovn' was not loaded: it is not a list of overnight positions: 1 of 3 lines could not be read "
              "as positions (see the Message Center). Nothing was sent.");
    EXPECT_EQ(OvernightRefusedText("/p/a.ovn", {}), "'/p/a.ovn' was not loaded: it holds no positions. Nothing was sent.");
}

}  // namespace
