#include "foundation/TextEncoding.h"

#include <cstdint>
#include <cstring>

namespace TextEncoding {

namespace {

enum class FORM { kSingleByte, kUtf8, kUtf16Le, kUtf16Be };

const char* FormName(FORM form)
{
    switch (form) {
    case FORM::kUtf8: return "UTF-8";
    case FORM::kUtf16Le: return "UTF-16 (little endian)";
    case FORM::kUtf16Be: return "UTF-16 (big endian)";
    default: return "single-byte";
    }
}

bool StartsWith(std::string_view bytes, const char* mark)
{
    return bytes.substr(0, std::strlen(mark)) == mark;
}

// A file without a mark is UTF-16 when most of its characters have a zero byte on one side, the other
// side has fewer, and a line feed stands as a whole character (or every character has its zero): line
// ends, digits and letters all do. A single-byte file with a stray zero does not come near that.
FORM UnmarkedForm(std::string_view bytes)
{
    if (std::memchr(bytes.data(), 0, bytes.size()) == nullptr)
        return FORM::kSingleByte;
    const size_t units = bytes.size() / 2;
    size_t zeroHigh = 0, zeroLow = 0;   // as little endian: the second byte of a unit is the high one
    bool feedLe = false, feedBe = false;
    for (size_t i = 0; i < units; ++i) {
        const char low = bytes[2 * i], high = bytes[2 * i + 1];
        zeroLow += low == '\0';
        zeroHigh += high == '\0';
        feedLe = feedLe || (low == '\n' && high == '\0');
        feedBe = feedBe || (low == '\0' && high == '\n');
    }
    const bool whole = bytes.size() % 2 == 0;
    if (units > 0 && zeroHigh * 2 >= units && zeroLow < zeroHigh && (feedLe || (whole && zeroHigh == units)))
        return FORM::kUtf16Le;
    if (units > 0 && zeroLow * 2 >= units && zeroHigh < zeroLow && (feedBe || (whole && zeroLow == units)))
        return FORM::kUtf16Be;
    return FORM::kSingleByte;
}

std::string LineOf(std::string_view text)
{
    size_t line = 1;
    for (const char c : text)
        line += c == '\n';
    return std::to_string(line);
}

bool Refuse(FORM form, std::string_view decoded, const char* fault, std::string& why)
{
    why = std::string("is ") + FormName(form) + " text " + fault + " on line " + LineOf(decoded);
    return false;
}

bool FromUtf16(FORM form, std::string_view bytes, std::string& out, std::string& why)
{
    if (bytes.size() % 2 != 0) {
        why = std::string("is ") + FormName(form) + " text that ends in the middle of a character";
        return false;
    }
    out.clear();
    out.reserve(bytes.size() / 2);
    const bool little = form == FORM::kUtf16Le;
    for (size_t i = 0; i < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        const unsigned unit = little ? first | second << 8 : second | first << 8;
        if (unit > 0xFF)
            return Refuse(form, out, "with a character outside the Western single-byte set", why);
        out += static_cast<char>(unit);
    }
    return true;
}

bool FromUtf8(std::string_view bytes, std::string& out, std::string& why)
{
    out.clear();
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        // Two bytes hold U+0080 to U+07FF; only U+0080 to U+00FF (leads C2 and C3) fit one byte.
        const bool pair = i + 1 < bytes.size() && (static_cast<unsigned char>(bytes[i + 1]) & 0xC0) == 0x80;
        if ((lead == 0xC2 || lead == 0xC3) && pair) {
            out += static_cast<char>((lead & 0x1F) << 6 | (static_cast<unsigned char>(bytes[i + 1]) & 0x3F));
            i += 2;
            continue;
        }
        const bool longer = lead >= 0xC4 && lead <= 0xF4 && pair;
        return Refuse(FORM::kUtf8, out,
                      longer ? "with a character outside the Western single-byte set" : "with a byte that is no UTF-8",
                      why);
    }
    return true;
}

}  // namespace

bool ToSingleByte(std::string_view bytes, std::string& storage, std::string_view& text, std::string& why)
{
    FORM form;
    if (StartsWith(bytes, "\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
        form = FORM::kUtf8;
    } else if (StartsWith(bytes, "\xFF\xFE")) {
        bytes.remove_prefix(2);
        form = FORM::kUtf16Le;
    } else if (StartsWith(bytes, "\xFE\xFF")) {
        bytes.remove_prefix(2);
        form = FORM::kUtf16Be;
    } else {
        form = UnmarkedForm(bytes);
    }
    bool read = true;
    switch (form) {
    case FORM::kSingleByte:
        text = bytes;
        return true;
    case FORM::kUtf8: {
        // Plain ASCII after the mark is its own single-byte text.
        bool ascii = true;
        for (const char c : bytes)
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        if (ascii) {
            text = bytes;
            return true;
        }
        read = FromUtf8(bytes, storage, why);
        break;
    }
    default:
        read = FromUtf16(form, bytes, storage, why);
        break;
    }
    text = read ? std::string_view(storage) : std::string_view();
    return read;
}

}  // namespace TextEncoding
