#pragma once
// Splits a line into fields at delimiter characters, walking the caller's text in place (the text must
// stay alive and unchanged while the parser walks it). Fields up to 1023 characters are copied into
// the parser's own buffer, so reading them costs no allocation; longer fields come back whole too.

#include <string>

class CParser {
public:
    // returnRest: a last field that no delimiter ends is returned as well.
    CParser(const char* text, int returnRest);
    virtual ~CParser() = default;
    CParser(const CParser&) = default;
    CParser& operator=(const CParser&) = default;

    // The next field, or null when there is none. Any one character of `delimiters` ends a field
    // (an empty set matches nothing); one delimiter is consumed per call, so two in a row give an empty
    // field. A null set returns the rest of the text without moving on. `length` receives the field's
    // length when the field is a copy (not for a returned rest). The result is valid until the next call.
    const char* NextToken(const char* delimiters, int* length = nullptr);

    static constexpr int kTokenSize = 1024;

private:
    const char* m_cursor;
    char m_token[kTokenSize];
    int m_returnRest;
    std::string m_longToken;  // only for fields that do not fit m_token
};
