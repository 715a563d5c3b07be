#pragma once
// One server connection (order, data or chart): a framed socket that knows its kind and its thread, turns
// the socket's notifications into connection states for the session and hands every message to the thread.

#include "protocol/CWebSocket.h"

class CServerThread;

class CServerSocket : public CWebSocket
{
public:
    static constexpr uint32_t kMaxSendBuffer = 0x500000;

    CServerSocket(CServerThread* owner, int kind);

    int Kind() const { return m_kind; }
    // Detached sockets report nothing more.
    void Detach() { m_owner = nullptr; }
    CServerThread* Owner() const { return m_owner; }

protected:
    void OnSend(int code) override;
    void OnConnect(int code) override;
    void OnClose(int code) override;
    void OnError(const char* text, int code) override;
    void OnLog(const char* text) override;
    void ProcessMessage(CMessage* message) override;

private:
    int m_kind;
    CServerThread* m_owner;
    bool m_reportedConnected = false;
};
