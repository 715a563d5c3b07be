#pragma once
// Reading a received frame as a record: the record when the frame holds all of it, else null, so a
// short frame is never read past its end.

#include <cstdint>

#include "protocol/CMessage.h"

template <class T>
const T* As(const CMessage* message)
{
    return message && message->size >= static_cast<int32_t>(sizeof(T)) ? static_cast<const T*>(message) : nullptr;
}
