/*
 * Measures the run up to the next delimiter, copies it out and steps past that delimiter: with
 * ",", "a,,b" gives "a", "" and, if returnRest is set, "b".
 */
#include "foundation/CParser.h"

#include <cstring>

CParser::CParser(const char* text, int returnRest) : m_cursor(text), m_returnRest(returnRest)
{
    m_token[0] = '\0';
}

const char* CParser::NextToken(const char* delimiters, int* length)
{
    if (!m_cursor || *m_cursor == '\0')
        return nullptr;
    if (!delimiters)
        return m_cursor;

    size_t n = delimiters[0] == '\0' ? std::strlen(m_cursor) : std::strcspn(m_cursor, delimiters);
    // Without m_returnRest the cursor stays put, so a null set can still fetch the unended field.
    if (m_cursor[n] == '\0') {
        if (!m_returnRest)
            return nullptr;
        const char* rest = m_cursor;
        m_cursor += n;
        return rest;
    }

    const char* field;
    if (n < static_cast<size_t>(kTokenSize)) {
        std::memcpy(m_token, m_cursor, n);
        m_token[n] = '\0';
        field = m_token;
    } else {
        m_longToken.assign(m_cursor, n);
        field = m_longToken.c_str();
    }
    m_cursor += n + 1;
    if (length)
        *length = static_cast<int>(n);
    return field;
}
