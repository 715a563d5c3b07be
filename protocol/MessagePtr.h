#pragma once
// An owned wire message on its way to or from the server thread. Records have no virtual destructor, so
// the owner carries the way to free what it points to: a plain record as itself, a custom order (225) as
// the whole object that holds the message.

#include <memory>

#include "protocol/CMessage.h"

using MessageDeleter = void (*)(CMessage*);
using MessagePtr = std::unique_ptr<CMessage, MessageDeleter>;

// Takes ownership of a record allocated with new T.
template <typename T>
MessagePtr MakeMessagePtr(T* record)
{
    return MessagePtr(record, [](CMessage* m) { delete static_cast<T*>(m); });
}

// A heap copy of the first size-word bytes of a received frame (the frame itself lives in a socket buffer).
MessagePtr CopyMessage(const CMessage* message);
