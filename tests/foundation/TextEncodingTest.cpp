// A trader's text file in the forms editors save: read as the single-byte text the program holds, or
// refused with the reason, never read as fragments.

#include "foundation/TextEncoding.h"

#include <gtest/gtest.h>

namespace {

// Widens each byte with a zero byte, which is right because the first 256 Unicode characters are
// those of Latin-1; the zero goes second in little endian and first in big endian.
std::string Utf16(std::string_view latin1, bool little, bool mark)
{
    std::string out = mark ? (little ? "\xFF\xFE" : "\xFE\xFF") : "";
    for (const char c : latin1) {
        out += little ? c : '\0';
        out += little ? '\0' : c;
    }
    return out;
}

// One 16-bit unit whose high byte is not zero, which Utf16 cannot make: 0x20AC in little endian is
// the bytes AC 20.
std::string Unit(unsigned unit, bool little)
{
    const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
    return little ? std::string{low, high} : std::string{high, low};
}

TEST(TextEncoding, EachFormIsReadAsSingleByteTextOrRefusedWithTheReason)
{
    // The letters above ASCII are what tell the forms apart: plain letters have the same bytes in
    // Latin-1 and UTF-8, so a list without accents would pass even if nothing were converted.
    const std::string list = "MSFT\r\n\xC9T\xC9,1,2,0,caf\xE9\r\n";   // Latin-1 as the program holds it
    // A single zero byte does not make a text UTF-16: the stray one is kept as it stands. Lines in
    // the reasons count from 1.
    struct Case {
        const char* what;
        std::string bytes;
        bool read;
        std::string text;   // read: the text; refused: a part of the reason
    } const cases[] = {
        {"single-byte, as always", list, true, list},
        {"single-byte with a stray zero", std::string("IBM\0junk\nGE\n", 12), true, std::string("IBM\0junk\nGE\n", 12)},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" "MSFT\r\n\xC3\x89T\xC3\x89,1,2,0,caf\xC3\xA9\r\n", true, list},
        {"UTF-8 mark before plain letters", "\xEF\xBB\xBFIBM\nGE\n", true, "IBM\nGE\n"},
        {"UTF-8 beyond the Western set", "\xEF\xBB\xBFIBM\n\xE2\x82\xAC\n", false,
         "is UTF-8 text with a character outside the Western single-byte set on line 2"},
        {"UTF-8 mark over Latin-1 bytes", "\xEF\xBB\xBF" "caf\xE9\n", false, "is UTF-8 text with a byte that is no UTF-8 on line 1"},
        {"UTF-16 LE with its mark", Utf16(list, true, true), true, list},
        {"UTF-16 BE with its mark", Utf16(list, false, true), true, list},
        {"UTF-16 LE without a mark", Utf16(list, true, false), true, list},
        {"UTF-16 BE without a mark", Utf16(list, false, false), true, list},
        {"UTF-16 LE beyond the Western set", Utf16("IBM\r\n", true, false) + Unit(0x20AC, true) + Utf16("\r\n", true, false),
         false, "is UTF-16 (little endian) text with a character outside the Western single-byte set on line 2"},
        {"UTF-16 BE surrogates", Utf16("A\n", false, true) + Unit(0xD83D, false) + Unit(0xDE00, false), false,
         "is UTF-16 (big endian) text with a character outside"},
        {"UTF-16 cut in a character", Utf16("MSFT\r\n", true, true) + "M", false, "ends in the middle of a character"},
        {"an empty file", "", true, ""},
        {"a mark alone", "\xFF\xFE", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The old contents must not leak into the result. The view owns no bytes, so c.bytes and
        // storage both have to live until it has been compared.
        std::string storage = "old", why;
        std::string_view text;
        // A wrong answer ends the test here, since text and why mean something different for each
        // outcome.
        ASSERT_EQ(TextEncoding::ToSingleByte(c.bytes, storage, text, why), c.read) << why;
        if (c.read)
            EXPECT_EQ(text, c.text);
        else
            EXPECT_NE(why.find(c.text), std::string::npos) << why;
    }
}

}  // namespace
