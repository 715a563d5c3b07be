/*
 * Inflates a zlib stream piece by piece into one reused scratch buffer and walks the result for
 * line kinds. Restart sets the line count and rewinds zlib; each Take goes on where the last one
 * stopped. Once the stored verdict is no longer Continues, later calls return it without reading
 * until the next Restart.
 */
#include "protocol/CPackedStreamCheck.h"

#include <cstring>

CPackedStreamCheck::~CPackedStreamCheck()
{
    if (m_ready)
        inflateEnd(&m_stream);
}

namespace {

// A line starts with its 32-bit time; the byte behind it tells its kind and so its length.
constexpr uint32_t kTimeBytes = 4;
constexpr uint32_t kTradeLineBytes = 18;
constexpr uint32_t kQuoteLineBytes = 26;

}  // namespace

void CPackedStreamCheck::Restart(int32_t lines)
{
    m_verdict = Verdict::Continues;
    m_taken = 0;
    m_linesLeft = lines;
    m_untilKind = kTimeBytes;
    // A failed reset gives the zlib state up, and the next Take builds it anew.
    if (m_ready && inflateReset(&m_stream) != Z_OK) {
        inflateEnd(&m_stream);
        m_ready = false;
    }
}

CPackedStreamCheck::Verdict CPackedStreamCheck::Take(const uint8_t* bytes, uint32_t length)
{
    if (m_verdict != Verdict::Continues || length == 0)
        return m_verdict;
    if (!m_ready) {
        // Zeroed zalloc, zfree and opaque select zlib's own allocator.
        std::memset(&m_stream, 0, sizeof(m_stream));
        if (inflateInit(&m_stream) != Z_OK)
            return m_verdict = Verdict::Unknown;
        m_ready = true;
    }
    m_stream.next_in = const_cast<Bytef*>(bytes);
    m_stream.avail_in = length;
    for (;;) {
        m_stream.next_out = m_scratch;
        m_stream.avail_out = sizeof(m_scratch);
        const uInt before = m_stream.avail_in;
        const int rc = inflate(&m_stream, Z_NO_FLUSH);
        m_taken += before - m_stream.avail_in;
        if (!WalkLines(m_scratch, static_cast<uint32_t>(sizeof(m_scratch) - m_stream.avail_out)))
            return m_verdict = Verdict::Broken;
        switch (rc) {
        case Z_OK:
            break;
        case Z_STREAM_END:
            return m_verdict = Verdict::Ended;
        case Z_BUF_ERROR:
            // No progress: every byte given is taken and the stream wants more.
            return m_verdict;
        case Z_MEM_ERROR:
            return m_verdict = Verdict::Unknown;
        default:   // Z_DATA_ERROR, Z_NEED_DICT, Z_STREAM_ERROR
            return m_verdict = Verdict::Broken;
        }
        if (m_stream.avail_in == 0)
            return m_verdict;
        // The scratch filled up: inflate on into it again.
    }
}

bool CPackedStreamCheck::WalkLines(const uint8_t* bytes, uint32_t length)
{
    uint32_t at = 0;
    while (m_linesLeft > 0 && length - at > m_untilKind) {
        at += m_untilKind;
        const uint8_t kind = bytes[at++];
        if (kind != 'T' && kind != 'Q')
            return false;
        --m_linesLeft;
        // The kind is the fifth byte of its line, so a trade has 18 - 5 = 13 bytes to go, plus the
        // 4 time bytes of the next line: 17, or 18 - 1.
        m_untilKind = (kind == 'T' ? kTradeLineBytes : kQuoteLineBytes) - 1;
    }
    // At most m_untilKind bytes are left here, so this cannot wrap. With 17 to go and 10 left, 7
    // carry over to the next piece.
    if (m_linesLeft > 0)
        m_untilKind -= length - at;
    return true;
}
