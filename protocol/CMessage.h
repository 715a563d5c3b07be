#pragma once

// The 32-byte header that starts every wire record, and the small text helpers every record uses.
//
// Wire records are byte-exact: little endian, 4-byte alignment (a double may sit at any multiple of 4),
// char arrays back to back, 32-bit words wherever a count, code or time travels. Every record header
// declares its layout inside `#pragma pack(push, 4)` and checks each size and offset at compile time.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "protocol/MessageTypes.h"

// Offsets are checked on classes that use single, non-virtual inheritance. The compilers we build with
// lay those out exactly like the flat record; the standard just doesn't promise it for such classes.
#define CP_WIRE_OFFSET_CHECKS_BEGIN                                                                     \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")
#define CP_WIRE_OFFSET_CHECKS_END _Pragma("GCC diagnostic pop")
#define CP_WIRE_AT(type, field, offset) static_assert(offsetof(type, field) == (offset), #type "::" #field)

// Removes leading blanks (moving the rest left) and trailing blanks of a NUL-terminated text in place.
// Only the blank character counts: tabs and other white space stay.
void TrimBlanks(char* text);

// Copies at most capacity - 1 characters of source (null counts as empty) and terminates the field.
// A longer text is cut, never rejected. The rest of the field is left as it was.
void CopyText(char* field, std::size_t capacity, const char* source);
void CopyText(char* field, std::size_t capacity, std::string_view source);

// CopyText followed by TrimBlanks.
void CopyTextTrimmed(char* field, std::size_t capacity, std::string_view source);

// Upper-cases a NUL-terminated text in place (ASCII letters only).
void UpperCase(char* text);

// The text of a fixed char field, read up to its terminating zero or its length, whichever comes first:
// a field received without its zero is never read past its end.
template <std::size_t N>
inline std::string_view FieldText(const char (&field)[N]) {
    return std::string_view(field, ::strnlen(field, N));
}
inline std::string_view FieldText(const char* field, std::size_t capacity) {
    return std::string_view(field, ::strnlen(field, capacity));
}

template <std::size_t N>
inline void SetField(char (&field)[N], std::string_view text) {
    CopyText(field, N, text);
}
template <std::size_t N>
inline void SetFieldTrimmed(char (&field)[N], std::string_view text) {
    CopyTextTrimmed(field, N, text);
}
// A source that is itself a fixed field (or a literal) is read within its own length.
template <std::size_t N, std::size_t M>
inline void SetField(char (&field)[N], const char (&source)[M]) {
    CopyText(field, N, FieldText(source));
}
template <std::size_t N, std::size_t M>
inline void SetFieldTrimmed(char (&field)[N], const char (&source)[M]) {
    CopyTextTrimmed(field, N, FieldText(source));
}

// The current time as a 32-bit wire time word (seconds since 1970-01-01 UTC).
int32_t WireTimeNow();

#pragma pack(push, 4)

class CMessage {
public:
    CMessage();
    ~CMessage() = default;

    // Copies at most 15 characters, trims blanks and upper-cases the result.
    void SetSymbol(std::string_view text);
    // Another record's symbol field (or a literal): read within its length even without a zero.
    template <std::size_t M>
    void SetSymbol(const char (&text)[M]) { SetSymbol(FieldText(text)); }
    std::string_view Symbol() const { return FieldText(symbol); }

    int32_t reserved;    // 0 in what we build; receivers ignore it
    int32_t size;        // the whole record in bytes, header included; frames the TCP stream
    int32_t type;        // MESSAGE_TYPE
    char symbol[16];
    int32_t market;      // FEED_ID: feed of a market-data record, destination of an order, listing market of a scanner entry
};

#pragma pack(pop)

constexpr int32_t kMessageHeaderSize = 32;

// The market of the locate venue: a locate request is an order to it, and its replies and fills carry it.
constexpr int32_t kLocateMarket = 44;

static_assert(sizeof(CMessage) == 32);
static_assert(alignof(CMessage) == 4);
CP_WIRE_OFFSET_CHECKS_BEGIN
CP_WIRE_AT(CMessage, reserved, 0);
CP_WIRE_AT(CMessage, size, 4);
CP_WIRE_AT(CMessage, type, 8);
CP_WIRE_AT(CMessage, symbol, 12);
CP_WIRE_AT(CMessage, market, 28);
CP_WIRE_OFFSET_CHECKS_END
