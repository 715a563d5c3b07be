/*
 * Checks how CParser walks through a text, cutting it at any character of the delimiter set given
 * with each call. A field that ends at a delimiter comes back as a copy, while an unterminated
 * last one is returned in place, and only if the parser was built with returnRest set. Each call
 * with delimiters moves the parser on, so the order of calls decides what the next one returns,
 * until null marks the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/CParser.h"

namespace {

// Every field until the null result (a guard stops a parser that never ends).
std::vector<std::string> Fields(const char* text, const char* delimiters, int returnRest)
{
    std::vector<std::string> out;
    CParser parser(text, returnRest);
    while (const char* field = parser.NextToken(delimiters)) {
        out.emplace_back(field);
        // Stopping at 101 fields turns an endless parser into a failed comparison instead of a
        // hung test.
        if (out.size() > 100)
            break;
    }
    return out;
}

using V = std::vector<std::string>;

}  // namespace

TEST(Parser, TableOfCases)
{
    const struct {
        const char* text;
        const char* delimiters;
        int returnRest;
        V fields;
    } cases[] = {
        {"A,B,C", ",", 1, {"A", "B", "C"}},
        {"A,B,C", ",", 0, {"A", "B"}},  // the unterminated last field is never returned
        {"A,,C", ",", 1, {"A", "", "C"}},
        {",A", ",", 1, {"", "A"}},
        {"A,B,", ",", 1, {"A", "B"}},  // no trailing empty field
        {"", ",", 1, {}},
        {"A B,C", ", ", 1, {"A", "B", "C"}},
        {"A  B", " ", 1, {"A", "", "B"}},  // runs of blanks are not collapsed
        {"A,B", "", 1, {"A,B"}},           // the empty set matches nothing
        {"A,B", "", 0, {}},
        {"10:30:15", ":", 1, {"10", "30", "15"}},
        {"MSFT~100~25.10~", "~", 1, {"MSFT", "100", "25.10"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Fields(c.text, c.delimiters, c.returnRest), c.fields)
            << '"' << c.text << "\" by \"" << c.delimiters << "\" rest " << c.returnRest;
}

TEST(Parser, LengthOnlyForCopiedFields)
{
    const char* text = "AB,CDE";
    CParser parser(text, 1);
    // No field can have length -7, so finding it again later proves that the call left the
    // variable alone.
    int length = -7;
    EXPECT_STREQ(parser.NextToken(",", &length), "AB");
    EXPECT_EQ(length, 2);
    length = -7;
    const char* rest = parser.NextToken(",", &length);
    // Compares addresses, not text: "AB," takes 3 characters, so the rest begins at text + 3.
    EXPECT_EQ(rest, text + 3) << "the rest is returned in place, inside the caller's text";
    EXPECT_EQ(length, -7);
    EXPECT_EQ(parser.NextToken(",", &length), nullptr);
}

TEST(Parser, NullDelimitersReturnTheRestWithoutMoving)
{
    const char* text = "A,B,C";
    CParser parser(text, 1);
    EXPECT_STREQ(parser.NextToken(","), "A");
    int length = -7;
    // After "A," the position is 2. Two calls in a row give the same address, and the next comma
    // call still finds "B".
    EXPECT_EQ(parser.NextToken(nullptr, &length), text + 2);
    EXPECT_EQ(parser.NextToken(nullptr), text + 2);
    EXPECT_EQ(length, -7);
    EXPECT_STREQ(parser.NextToken(","), "B");
}

TEST(Parser, CopyContinuesIndependently)
{
    const char* text = "1,2,3,4";
    CParser parser(text, 1);
    parser.NextToken(",");
    parser.NextToken(",");
    // Built with returnRest 0 on purpose: the unterminated "4" comes back below only if the
    // assignment carries over that setting along with the position.
    CParser copy(text, 0);
    copy = parser;
    EXPECT_STREQ(copy.NextToken(","), "3");
    EXPECT_STREQ(copy.NextToken(","), "4");
    EXPECT_EQ(copy.NextToken(","), nullptr);
    EXPECT_STREQ(parser.NextToken(","), "3") << "reading the copy must not move the original";
}

TEST(Parser, FieldsOfAnyLengthComeBackWhole)
{
    // Lengths on both sides of 1024 and far beyond it would expose a fixed buffer; the differing
    // first and last letters show a cut at either end.
    for (size_t size : {1023u, 1024u, 5000u}) {
        std::string longField(size, 'x');
        longField[0] = 'a';
        longField[size - 1] = 'z';
        std::string text = "head," + longField + ",tail,";
        CParser parser(text.c_str(), 1);
        int length = 0;
        EXPECT_STREQ(parser.NextToken(","), "head");
        const char* field = parser.NextToken(",", &length);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(std::string(field), longField) << size;
        EXPECT_EQ(length, static_cast<int>(size));
        EXPECT_STREQ(parser.NextToken(","), "tail");
        EXPECT_EQ(parser.NextToken(","), nullptr);
    }
}
