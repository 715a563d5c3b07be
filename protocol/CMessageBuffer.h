#pragma once

// Turns received frames into message objects and outgoing messages into byte buffers. Only the
// symbol snapshot (102) and the custom order (225) have a serialised form; every other record travels
// as its own bytes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "protocol/CMessage.h"

// Deletes a message handed out by CMessageBuffer::GetFromBuffer: a decoded 102 or 225 object is
// destroyed as what it is, a frame is left alone (it lives in the receive buffer).
void ReleaseDecodedMessage(CMessage* message, const char* frame);

// A decoded 102 or 225 is an object, not a byte range: its size word keeps the length of the frame it
// came from (what the byte meters count), which says nothing of the object's extent. Whoever copies a
// received message uses CopyMessage (MessagePtr.h) or PackToBuffer; whoever reads its bytes reads
// MessageBytes(message) of them, never size bytes.
bool IsDecodedType(int32_t type);
// The bytes at the message's address that belong to its record: the decoded object's record part for
// 102 and 225, the size word (at least the header) for a frame.
std::size_t MessageBytes(const CMessage* message);

class CMessageBuffer {
public:
    virtual ~CMessageBuffer() = default;

    // 102: a new CMsgSymbolData; 225: the CMsgCustomOrder's message part; any other type: the frame
    // itself, not copied. Null on failure, with the reason in lastError. The frame must hold at least
    // its 32-byte header; size is the number of bytes of the frame.
    CMessage* GetFromBuffer(char* frame, int32_t size);

    // A newly allocated buffer (free with delete[]) holding the message's bytes, or null with lastError.
    char* PackToBuffer(const CMessage* message, int32_t* sizeOut);
    std::unique_ptr<char[]> Pack(const CMessage* message, int32_t* sizeOut) {
        return std::unique_ptr<char[]>(PackToBuffer(message, sizeOut));
    }

    const std::string& LastError() const { return lastError; }

private:
    std::string lastError;
};
