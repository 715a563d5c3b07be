#pragma once
// How long a received frame of each message type may be.
//
// The size word is the only thing that frames the stream: a frame that claims more than its record can hold
// swallows the records behind it (at a real feed rate, minutes of quotes while the connection still shows
// "Connected"), and one shorter than its record is read past its end by whoever handles it. Each type has
// one row of kFrameBounds: its smallest frame, its largest frame before any of its own bytes are looked at,
// and, for the records that count what follows their head (lists, books, bars, a story's text), a reader
// that tightens the largest frame from the head once those bytes are held. A frame outside its bounds is a
// stream out of step.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "protocol/CPackedStreamCheck.h"

// The stream's own frame limit: no frame of any type is longer.
constexpr uint32_t kFrameSizeLimit = 0x100000;

// The records marked "at least" (the server may lengthen them, the program reads only their start) and the
// recovered records carry a few words more at most; this is far beyond any of them and far below the
// megabyte a garbled size word tends to claim.
constexpr uint32_t kLengthenedRecordLimit = 1024;

// The largest size word a frame whose first `held` bytes (no more than it claims) are at `frame` may carry,
// read from the counts in its head; kFrameSizeLimit while the bytes that count it are not yet held, 0 when
// what is held already contradicts the size word.
using FrameHeadLimit = uint32_t (*)(const uint8_t* frame, uint32_t held, uint32_t claimed);

// How far the entries of one frame have been looked at. The reader keeps it from one read to the next
// of a frame (a megabyte list is looked at once, as it arrives) and starts it afresh for the next frame.
struct FRAME_WALK {
    uint32_t at = 0;            // the next byte of the frame to look at; 0 before the first look
    int32_t section = 0;        // a snapshot's book section being walked (1 to 4); 0 before the first
    int32_t blocksLeft = 0;     // feed blocks left in that section
    int32_t entriesLeft = 0;    // entries left in the block being walked
    // The first text looked at that fills its field without a zero (its offset in the frame); 0: none.
    uint32_t fullTextAt = 0;
    // A packed body's inflater: made for the first one and kept for the next (its window is 32 KB).
    std::unique_ptr<CPackedStreamCheck> packed;

    // For the next frame: the place starts over, the inflater stays.
    void Restart()
    {
        at = 0;
        section = 0;
        blocksLeft = 0;
        entriesLeft = 0;
        fullTextAt = 0;
    }
};

// Looks at the entries of the frame at `frame` that arrived since the last look (its first `held` bytes
// are here, at least 12 and no more than it claims): false at the first entry that cannot be one of its
// type's records, whose offset is then walk.at.
using FrameEntryCheck = bool (*)(const uint8_t* frame, uint32_t held, FRAME_WALK& walk);

struct FRAME_BOUND {
    int32_t type;
    uint32_t minimum;            // the fixed record, or the head a variable one starts with
    uint32_t maximum;            // the fixed record, kLengthenedRecordLimit, or kFrameSizeLimit
    FrameHeadLimit headLimit;    // null for records of one size
    FrameEntryCheck entryCheck;  // null where the record has no entries, or they can't be told one by one
};

// An option chain's item holds one option symbol: 16 bytes as a rule, and never more than this.
constexpr int64_t kOptionItemLimit = 64;

extern const FRAME_BOUND kFrameBounds[];
extern const size_t kFrameBoundCount;

// The row of a type; null for a type the program does not know.
const FRAME_BOUND* FindFrameBound(int32_t type);

// The largest frame of a type the program does not know on a connection (CONNECTION_ORDER, _DATA,
// _CHART; any other kind: of all three): the largest record of a fixed or lengthened shape that
// connection brings. Such a frame is skipped whole; a longer one means the stream is out of step.
uint32_t UnknownFrameLimit(int connectionKind);

// The smallest size word a received frame of this type may carry.
int32_t MinimumFrameSize(int32_t type);

// The largest size word a frame of this type may carry before any byte of its body is known.
uint32_t MaximumFrameSize(int32_t type);

// The largest size word the frame at `frame` may carry, of which `held` bytes (at least 12: size and type)
// have arrived. Grows tighter as more of a counted record's head is held, never looser. kFrameSizeLimit
// for a type without a row: the reader bounds those by their connection (UnknownFrameLimit).
uint32_t FrameSizeLimit(const uint8_t* frame, uint32_t held);

// Whether the entries of the frame at `frame` that arrived since the last look (`held` bytes of it are
// here, at least 12) can be its type's records: a list whose head agrees with its size word but whose
// body is something else (the live stream behind a head that lost its body) is found at its first entry,
// not once its size word's worth of other records has been swallowed. True for a type without entries.
bool FrameEntriesSound(const uint8_t* frame, uint32_t held, FRAME_WALK& walk);

// What a text field of a record holds.
enum class FieldTextKind {
    Ended,     // characters ended by a zero inside the field; the bytes behind the zero mean nothing
    Full,      // characters that fill the field, its zero left out: read up to the field's length
    NotText,   // a control character (other than the tab, which texts keep) before any zero
};
FieldTextKind ReadFieldTextKind(const uint8_t* field, size_t length);

// A text field as records carry it: its characters, none a control character but the tab, ended by a
// zero inside the field or filling it. A text without its zero breaks the wire's convention, but every
// reader reads it within its field: it costs nothing, where taking it for another record's bytes would
// fail the whole connection over (and again after every relogin, the server sending it again).
bool IsFieldText(const uint8_t* field, size_t length);
