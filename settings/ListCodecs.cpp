/*
 * Converts lists, name-to-number maps and the market filter record to and from single text values.
 * The list functions share two templates, so vectors and lists have the same text form. The filter
 * is handled as raw bytes: it is written as hexadecimal, while reading first tests for that form
 * and otherwise takes the older "~" one.
 */
#include "settings/ListCodecs.h"

#include <cstring>

#include "foundation/CParser.h"
#include "platform/core/NumberRead.h"
#include "protocol/ScannerRecords.h"

namespace {

constexpr size_t kFilterSize = sizeof(CMsgMarketFilter);
// The stored text's length follows from this size, so a changed record layout must stop the build
// rather than misread saved filters.
static_assert(kFilterSize == 536);

template <class Container>
void Split(std::string_view text, Container& items)
{
    items.clear();
    // CParser takes a C string, and a string_view need not end in a zero byte.
    const std::string copy(text);
    CParser parser(copy.c_str(), 1);
    while (const char* field = parser.NextToken(","))
        items.emplace_back(field);
}

template <class Container>
void Join(const Container& items, std::string& text)
{
    text.clear();
    for (const std::string& item : items) {
        text += item;
        text += ',';
    }
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool IsHexForm(std::string_view text)
{
    // Only the first 1072 characters are tested, so the closing ";" does no harm. The older form
    // cannot pass: its first or second character is a "~".
    if (text.size() < 2 * kFilterSize)
        return false;
    for (size_t i = 0; i < 2 * kFilterSize; ++i)
        if (HexValue(text[i]) < 0)
            return false;
    return true;
}

}  // namespace

void SplitToVector(std::string_view text, STRING_VECTOR& items) { Split(text, items); }
void SplitToList(std::string_view text, STRING_LIST& items) { Split(text, items); }
void JoinVector(const STRING_VECTOR& items, std::string& text) { Join(items, text); }
void JoinList(const STRING_LIST& items, std::string& text) { Join(items, text); }

void SplitToIntMap(std::string_view text, INT_MAP& map)
{
    map.clear();
    const std::string copy(text);
    CParser parser(copy.c_str(), 1);
    while (const char* name = parser.NextToken(",")) {
        // Copied before the parser moves on to the value, so the key does not rely on the earlier
        // pointer.
        const std::string key(name);
        const char* value = parser.NextToken(",");
        // A last name without a value is dropped: "A,5,B" gives only A = 5.
        if (!value)
            break;
        // A repeated name keeps its last value.
        map[key] = static_cast<int32_t>(ReadLong(value));
    }
}

void JoinIntMap(const INT_MAP& map, std::string& text)
{
    text.clear();
    for (const auto& [name, value] : map) {
        text += name;
        text += ',';
        text += std::to_string(value);
        text += ',';
    }
}

void FiltersToText(const std::vector<CMsgMarketFilter>& filters, std::string& text)
{
    text.clear();
    if (filters.empty())
        return;
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // Only the first record is written; further ones are not stored.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&filters.front());
    text.reserve(2 * kFilterSize + 1);
    for (size_t i = 0; i < kFilterSize; ++i) {
        // High half first: byte 74 (0x4A) becomes "4A".
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
    }
    text += ';';
}

void TextToFilters(std::string_view text, std::vector<CMsgMarketFilter>& filters)
{
    // The older form has a "~" for each byte, so even with every field empty it is 536 characters
    // long.
    if (text.size() < kFilterSize)
        return;
    CMsgMarketFilter record;
    auto* bytes = reinterpret_cast<unsigned char*>(&record);
    if (IsHexForm(text)) {
        // The shift binds before the "|": "4A" gives 4 << 4 | 10 = 74.
        for (size_t i = 0; i < kFilterSize; ++i)
            bytes[i] = static_cast<unsigned char>(HexValue(text[2 * i]) << 4 | HexValue(text[2 * i + 1]));
    } else {
        // The older form: byte i is the first character of the i-th "~" field (0 for an empty one);
        // bytes past the last field keep the record's defaults.
        const std::string copy(text);
        CParser parser(copy.c_str(), 1);
        for (size_t i = 0; i < kFilterSize; ++i) {
            const char* field = parser.NextToken("~");
            if (!field)
                break;
            bytes[i] = static_cast<unsigned char>(field[0]);
        }
    }
    // Byte for byte: a copy would rebuild the header and take only the criteria in force.
    filters.clear();
    filters.emplace_back();
    std::memcpy(static_cast<void*>(&filters.back()), &record, kFilterSize);
}
