/*
 * Converts between frames and message objects, choosing the path by the type word. The two decoded
 * types go through their own Unpack and Pack, while other records pass as plain bytes.
 * GetFromBuffer therefore returns either a new object or the frame itself, and
 * ReleaseDecodedMessage needs that same frame to tell the two apart by address. CopyMessage and
 * PackToBuffer return memory of their own, which doesn't depend on the frame.
 */
#include "protocol/CMessageBuffer.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "protocol/CMsgCustomOrder.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/MessagePtr.h"

void ReleaseDecodedMessage(CMessage* message, const char* frame) {
    if (message == nullptr || reinterpret_cast<const char*>(message) == frame) return;
    // CMessage has no virtual destructor, so the type word picks the class to delete. It must
    // still hold the value the object was decoded with.
    if (message->type == M_SYMBOL_DATA)
        delete static_cast<CMsgSymbolData*>(message);
    else if (message->type == M_CUSTOM_ORDER)
        delete static_cast<CMsgCustomOrder*>(static_cast<CMsgOrder*>(message));
}

bool IsDecodedType(int32_t type) { return type == M_SYMBOL_DATA || type == M_CUSTOM_ORDER; }

std::size_t MessageBytes(const CMessage* message) {
    if (message == nullptr) return 0;
    if (message->type == M_SYMBOL_DATA) return sizeof(CMsgSymbolData);
    // Only the CMsgOrder part counts as the record; what CMsgCustomOrder adds to it is left out.
    if (message->type == M_CUSTOM_ORDER) return sizeof(CMsgOrder);
    // A size word of 10, or a negative one, gives 32, the least that GetFromBuffer accepts as a
    // frame.
    return message->size < kMessageHeaderSize ? static_cast<std::size_t>(kMessageHeaderSize)
                                              : static_cast<std::size_t>(message->size);
}

MessagePtr CopyMessage(const CMessage* message) {
    if (message == nullptr) return MessagePtr(nullptr, [](CMessage*) {});
    if (message->type == M_SYMBOL_DATA) {
        auto* copy = new CMsgSymbolData();
        copy->CopyFrom(*static_cast<const CMsgSymbolData*>(message));
        return MakeMessagePtr(copy);
    }
    if (message->type == M_CUSTOM_ORDER) {
        // Retraces the cast GetFromBuffer made when it handed out the order part. The message must
        // be a real CMsgCustomOrder object here, not a raw frame that merely carries its type.
        const auto* order = static_cast<const CMsgCustomOrder*>(static_cast<const CMsgOrder*>(message));
        auto* copy = new CMsgCustomOrder(*order);
        return MessagePtr(static_cast<CMsgOrder*>(copy),
                          [](CMessage* m) { delete static_cast<CMsgCustomOrder*>(static_cast<CMsgOrder*>(m)); });
    }
    // Also stops a negative size, which would turn into a huge count in the cast to size_t below.
    if (message->size < kMessageHeaderSize) return MessagePtr(nullptr, [](CMessage*) {});
    const auto size = static_cast<std::size_t>(message->size);
    auto* bytes = new uint8_t[size];
    std::memcpy(bytes, message, size);
    // The bytes were allocated as a uint8_t array, so the deleter casts back to that type before
    // delete[].
    return MessagePtr(reinterpret_cast<CMessage*>(bytes),
                      [](CMessage* m) { delete[] reinterpret_cast<uint8_t*>(m); });
}

CMessage* CMessageBuffer::GetFromBuffer(char* frame, int32_t size) {
    // Every reader of a record starts with its header: a frame too short for it is never handed on.
    if (frame == nullptr || size < kMessageHeaderSize) {
        char text[64];
        std::snprintf(text, sizeof(text), "Message shorter than its header: %d bytes", size);
        lastError = text;
        return nullptr;
    }
    int32_t type;
    std::memcpy(&type, frame + offsetof(CMessage, type), 4);
    if (type == M_SYMBOL_DATA) {
        auto* record = new CMsgSymbolData();
        if (!record->Unpack(frame, size)) {
            // The text is taken before the delete because errorText belongs to the record.
            lastError = "Can't get CMsgSymbolData from buffer: " + record->errorText;
            delete record;
            return nullptr;
        }
        return record;
    }
    if (type == M_CUSTOM_ORDER) {
        auto* order = new CMsgCustomOrder();
        if (!order->Unpack(frame, size)) {
            lastError = "Can't get CMsgCutomOrder from buffer.";
            delete order;
            return nullptr;
        }
        return static_cast<CMsgOrder*>(order);
    }
    // No copy is made, so the message is valid only while the frame's bytes stay in place.
    return reinterpret_cast<CMessage*>(frame);
}

char* CMessageBuffer::PackToBuffer(const CMessage* message, int32_t* sizeOut) {
    // Cleared first, so every failing return below leaves a size of 0.
    if (sizeOut) *sizeOut = 0;
    if (message == nullptr) {
        lastError = "No message to put to buffer";
        return nullptr;
    }
    if (message->type == M_SYMBOL_DATA) {
        CMsgSymbolData copy;
        copy.CopyFrom(*static_cast<const CMsgSymbolData*>(message));
        const int32_t n = copy.GetDataSize();
        char* buffer = new char[static_cast<std::size_t>(n)];
        int32_t written = 0;
        if (!copy.Pack(buffer, n, &written)) {
            delete[] buffer;
            lastError = "Can't put symbol data to buffer: " + copy.errorText;
            return nullptr;
        }
        // Reports the count Pack wrote, not the n bytes that were allocated.
        if (sizeOut) *sizeOut = written;
        return buffer;
    }
    if (message->type == M_CUSTOM_ORDER) {
        const auto* order = static_cast<const CMsgCustomOrder*>(static_cast<const CMsgOrder*>(message));
        const int32_t n = order->GetPackedSize();
        char* buffer = new char[static_cast<std::size_t>(n)];
        int32_t written = 0;
        if (!order->Pack(buffer, n, &written) || written == 0) {
            delete[] buffer;
            lastError = "Can't put CustomOrder message to buffer";
            return nullptr;
        }
        if (sizeOut) *sizeOut = written;
        return buffer;
    }
    if (message->size < kMessageHeaderSize) {
        char text[64];
        std::snprintf(text, sizeof(text), "Bad message size %d", message->size);
        lastError = text;
        return nullptr;
    }
    char* buffer = new char[static_cast<std::size_t>(message->size)];
    std::memcpy(buffer, message, static_cast<std::size_t>(message->size));
    if (sizeOut) *sizeOut = message->size;
    return buffer;
}
