#pragma once
// What the server thread needs of the session that owns it. The session implements it; tests implement it
// to drive the server thread on their own.

#include <cstdint>
#include <string>

#include "protocol/CMessage.h"

struct SERVER_ADDRESSES
{
    std::string host;       // "Server address"
    int dataPort = 0;       // "Market data port"
    int orderPort = 0;      // "Order entry port"
    int chartPort = 0;      // "Chart Port"
};

class IServerClient
{
public:
    virtual ~IServerClient() = default;

    // Connection state of one connection: 0 connecting, 1 connect failed, 2 connected (writable),
    // 3 closed, 4 error. Runs on the server thread; may call CloseSockets / ConnectSockets from inside.
    virtual void OnConnectionEvent(int state, int kind) = 0;
    // One received message, synchronously; the message is gone when the call returns. Runs on the server
    // thread (kinds 1, 2, 9) and on multicast workers (kind 11), possibly at the same time.
    virtual void OnServerMessage(const CMessage* message, int kind) = 0;
    virtual void WriteLog(const std::string& text) = 0;
    virtual void AddStatusText(const std::string& text, int create) = 0;
    virtual void SetMainStatusText(const std::string& text) = 0;
    // Runs on the server thread for a window that has closed.
    virtual void DeleteDialog(void* window) = 0;
    virtual int32_t GetTraderId() const = 0;
    virtual void SetLocalAddress(const std::string& text) = 0;
    // The addresses the thread connects to when it starts.
    virtual SERVER_ADDRESSES GetServerAddresses() const = 0;
};
