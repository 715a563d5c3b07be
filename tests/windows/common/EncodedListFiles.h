#pragma once
// A list as other editors save it: the same Latin-1 text in UTF-8 with its byte order mark and in
// UTF-16, little and big endian, with and without the mark. Each kind's tests read every form and
// expect the rows of the plain text, and refuse the forms that hold a character the program's
// single-byte text has no place for.

#include <string>
#include <string_view>
#include <vector>

namespace encodedfiles {

struct FORM {
    const char* what;
    std::string bytes;
};

inline std::string Utf16(std::string_view latin1, bool little)
{
    std::string out;
    for (const char c : latin1) {
        out += little ? c : '\0';
        out += little ? '\0' : c;
    }
    return out;
}

inline std::string Utf8(std::string_view latin1)
{
    std::string out;
    for (const char c : latin1) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | u >> 6);
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

// The forms that read as `latin1`.
inline std::vector<FORM> FormsOf(std::string_view latin1)
{
    return {
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + Utf8(latin1)},
        {"UTF-16 LE with its mark", "\xFF\xFE" + Utf16(latin1, true)},
        {"UTF-16 BE with its mark", "\xFE\xFF" + Utf16(latin1, false)},
        {"UTF-16 LE without a mark", Utf16(latin1, true)},
        {"UTF-16 BE without a mark", Utf16(latin1, false)},
    };
}

// The same forms with a euro sign (U+20AC) appended on a line of its own: no single byte holds it.
inline std::vector<FORM> FormsBeyondLatin1(std::string_view latin1)
{
    const std::string le = Utf16(latin1, true) + std::string("\xAC\x20\r\0\n\0", 6);
    const std::string be = Utf16(latin1, false) + std::string("\x20\xAC\0\r\0\n", 6);
    return {
        {"UTF-8 with its mark, a euro sign", "\xEF\xBB\xBF" + Utf8(latin1) + "\xE2\x82\xAC\r\n"},
        {"UTF-16 LE with its mark, a euro sign", "\xFF\xFE" + le},
        {"UTF-16 BE with its mark, a euro sign", "\xFE\xFF" + be},
        {"UTF-16 LE without a mark, a euro sign", le},
        {"UTF-16 BE without a mark, a euro sign", be},
    };
}

}  // namespace encodedfiles
