/*
 * Fills and normalises the fixed char fields of wire records. Both CopyText overloads end in the
 * string_view one, which CopyTextTrimmed and, through it, SetSymbol build on. Trimming and
 * upper-casing then work in place and rely on the terminator that the copy wrote.
 */
#include "protocol/CMessage.h"

#include "platform/core/CClock.h"

void TrimBlanks(char* text) {
    if (text == nullptr) return;
    std::size_t n = std::strlen(text);
    std::size_t first = 0;
    while (first < n && text[first] == ' ') ++first;
    if (first > 0) {
        // The + 1 moves the terminator too: for two blanks, "AB" and one blank, n is 5 and first
        // is 2, so 4 bytes move.
        std::memmove(text, text + first, n - first + 1);
        n -= first;
    }
    while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
}

void CopyText(char* field, std::size_t capacity, std::string_view source) {
    if (capacity == 0) return;
    const std::size_t n = source.size() < capacity - 1 ? source.size() : capacity - 1;
    if (n > 0) std::memcpy(field, source.data(), n);
    field[n] = '\0';
}

void CopyText(char* field, std::size_t capacity, const char* source) {
    if (capacity == 0) return;
    // Never read further into source than the field can take.
    const std::size_t n = source ? ::strnlen(source, capacity - 1) : 0;
    CopyText(field, capacity, std::string_view(source ? source : "", n));
}

void CopyTextTrimmed(char* field, std::size_t capacity, std::string_view source) {
    // The cut comes before the trim, so leading blanks use up part of the capacity.
    CopyText(field, capacity, source);
    if (capacity > 0) TrimBlanks(field);
}

void UpperCase(char* text) {
    for (; *text; ++text) {
        if (*text >= 'a' && *text <= 'z') *text = static_cast<char>(*text - 'a' + 'A');
    }
}

int32_t WireTimeNow() { return static_cast<int32_t>(CClock::Now()); }

CMessage::CMessage() : reserved(0), size(0), type(0), symbol{}, market(0) {}

void CMessage::SetSymbol(std::string_view text) {
    CopyTextTrimmed(symbol, sizeof(symbol), text);
    UpperCase(symbol);
}
