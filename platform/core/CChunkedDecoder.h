/*
 * Decodes a chunked body as a state machine that keeps its place between calls, so input may be
 * cut at any byte. Feed passes chunk data straight to the caller's function and collects the
 * framing lines in m_line, which Line then interprets to choose the next state. A decoder serves
 * one body, since nothing sets it back to the start.
 */
#pragma once
// Incremental decoder of a chunked HTTP body, fed whatever the connection delivers.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/core/HttpResponseHead.h"

// Incremental decoder of a chunked body: hands the data bytes on and tells when the last chunk and
// the trailer have been read.
class CChunkedDecoder {
public:
    // When 'deliver' refuses data, Error comes back with the error text untouched; a framing fault
    // fills it in.
    enum class Step { More, Done, Error };

    explicit CChunkedDecoder(std::size_t maxLine) : m_maxLine(maxLine) {}

    // Consumes input; 'deliver' gets the data bytes. Bytes after the end are left unread.
    template <class Deliver>
    Step Feed(const char* data, std::size_t size, Deliver&& deliver, std::string& error)
    {
        std::size_t i = 0;
        while (i < size) {
            switch (m_state) {
            case State::Data: {
                // The minimum is taken in 64 bits because a chunk may be larger than size_t can
                // hold. With 10 bytes remaining and 4 in the input it takes 4 and leaves 6 for the
                // next call.
                const std::size_t take = static_cast<std::size_t>(std::min<uint64_t>(m_remaining, size - i));
                if (!deliver(data + i, take))
                    return Step::Error;
                m_remaining -= take;
                i += take;
                if (m_remaining == 0)
                    m_state = State::DataEnd;
                break;
            }
            case State::Done:
                return Step::Done;
            default: {
                const char* nl = static_cast<const char*>(std::memchr(data + i, '\n', size - i));
                const std::size_t end = nl ? static_cast<std::size_t>(nl - data) : size;
                m_line.append(data + i, end - i);
                i = nl ? end + 1 : size;
                // Tested before the newline is known to be there, so a line that does not end
                // cannot grow from call to call.
                if (m_line.size() > m_maxLine) {
                    error = "chunk framing line too long";
                    return Step::Error;
                }
                if (!nl)
                    break;
                // A line ended by a bare newline is accepted too.
                if (!m_line.empty() && m_line.back() == '\r')
                    m_line.pop_back();
                if (!Line(error))
                    return Step::Error;
                m_line.clear();
            }
            }
        }
        return m_state == State::Done ? Step::Done : Step::More;
    }

private:
    // The cycle is Size, Data, DataEnd and back to Size; a size of zero leads to Trailer and then
    // Done.
    enum class State { Size, Data, DataEnd, Trailer, Done };

    bool Line(std::string& error)
    {
        switch (m_state) {
        case State::Size: {
            // Chunk extensions after ';' are ignored: "1A;x=1" leaves "1A", which is 1 x 16 + 10 =
            // 26 bytes.
            std::string_view size = httptext::Trim(std::string_view(m_line).substr(0, m_line.find(';')));
            // Sixteen hex digits are exactly 64 bits, so the sum below cannot overflow.
            if (size.empty() || size.size() > 16) {
                error = "bad chunk size";
                return false;
            }
            uint64_t value = 0;
            for (char c : size) {
                const char l = httptext::LowerAscii(c);
                int digit;
                if (l >= '0' && l <= '9')
                    digit = l - '0';
                else if (l >= 'a' && l <= 'f')
                    digit = l - 'a' + 10;
                else {
                    error = "bad chunk size";
                    return false;
                }
                value = value * 16 + static_cast<uint64_t>(digit);
            }
            m_remaining = value;
            m_state = value == 0 ? State::Trailer : State::Data;
            return true;
        }
        case State::DataEnd:
            if (!m_line.empty()) {
                error = "chunk data longer than its size";
                return false;
            }
            m_state = State::Size;
            return true;
        case State::Trailer:
            m_trailerBytes += m_line.size();
            // Limits all trailer lines together, as each one alone already passed the line limit.
            if (m_trailerBytes > m_maxLine * 16) {
                error = "chunk trailer too long";
                return false;
            }
            if (m_line.empty())
                m_state = State::Done;
            return true;
        // Feed handles Data and Done itself and does not call Line in them.
        default:
            return true;
        }
    }

    std::size_t m_maxLine;
    State m_state = State::Size;
    std::string m_line;
    uint64_t m_remaining = 0;
    std::size_t m_trailerBytes = 0;
};

