#pragma once
// Follows one zlib stream as its bytes arrive, to tell whether they can still be that stream.
//
// A packed chart history is one zlib stream behind its head, and nothing short of inflating it tells its
// bytes from others (a head whose body was lost, with the live stream behind it). Deep inside a block
// almost any bits decode to something, so where the inflated bytes are time-and-sales lines, each line's
// kind ('T' trade, 'Q' quote) is looked at too: other bytes read as a stream soon give a line of neither.
// What it inflates to is thrown away: the chart data cache inflates the body again once the frame is
// whole. One check is kept per reader and restarted for each packed body, so its window is allocated once.

#include <zlib.h>

#include <cstdint>

class CPackedStreamCheck
{
public:
    enum class Verdict {
        Continues,   // every byte so far belongs to the stream, which wants more
        Ended,       // the stream is complete: what follows it is not looked at
        Broken,      // a byte that no zlib stream can hold here
        Unknown,     // zlib could not be run (no memory): nothing can be told
    };

    CPackedStreamCheck() = default;
    ~CPackedStreamCheck();
    CPackedStreamCheck(const CPackedStreamCheck&) = delete;
    CPackedStreamCheck& operator=(const CPackedStreamCheck&) = delete;

    // Starts over at the first byte of a stream (its zlib header) that inflates to `lines` time-and-sales
    // lines; below 0, to bytes that are not looked at. Past its lines, what a stream inflates to means
    // nothing.
    void Restart(int32_t lines = -1);
    // Takes the next `length` bytes of the stream. Broken: the bytes before `Taken()` were all it could
    // read; the fault lies at or just behind it.
    Verdict Take(const uint8_t* bytes, uint32_t length);
    // Bytes of the stream taken since the restart.
    uint32_t Taken() const { return m_taken; }

private:
    // False at a line of neither kind among the inflated bytes.
    bool WalkLines(const uint8_t* bytes, uint32_t length);

    z_stream m_stream{};
    int64_t m_linesLeft = 0;
    uint32_t m_untilKind = 0;   // inflated bytes before the next line's kind byte
    bool m_ready = false;
    Verdict m_verdict = Verdict::Continues;
    uint32_t m_taken = 0;
    uint8_t m_scratch[16384];   // the inflated bytes, thrown away
};
