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

// An owned copy of a received message (the frame itself lives in a socket buffer): a decoded 102 or 225
// is copied as the object it is, any other record as its size-word bytes. Null for a record shorter
// than its header.
MessagePtr CopyMessage(const CMessage* message);
