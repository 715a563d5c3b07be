#pragma once
// A login reply a test server sends back: the request's own fields, accepted, for user 77.

#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

inline CMsgLogin AcceptedLogin(const CMessage& request)
{
    CMsgLogin reply;
    std::memcpy(static_cast<void*>(&reply), &request,
                std::min<size_t>(sizeof(reply), static_cast<size_t>(request.size)));
    reply.size = sizeof(reply);
    reply.type = M_LOGIN;
    reply.result = 0;
    reply.userId = 77;
    return reply;
}
