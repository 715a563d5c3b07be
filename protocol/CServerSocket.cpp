#include "protocol/CServerSocket.h"

#include "protocol/CServerThread.h"
#include "protocol/FrameBounds.h"
#include "protocol/LinkHelpers.h"
#include "protocol/NameTables.h"
#include "protocol/ServiceRecords.h"

CServerSocket::CServerSocket(CServerThread* owner, int kind)
    : CWebSocket(owner->Context(), kMaxSendBuffer, 0), m_kind(kind), m_owner(owner)
{
    // The socket's log lines ("Resize buffer for socket %s ...", "Socket %s blocked ...") name the
    // connection they are about.
    SetName(GetConnectionKindName(kind));
    SetUnknownFrameLimit(UnknownFrameLimit(kind));
}

void CServerSocket::OnSend(int code)
{
    if (code == 0)
        CanSend(1);
    // The platform says "writable" again after every drained queue; the session only needs to hear it once
    // per connection (it logs on at this report).
    if (m_owner == nullptr || m_reportedConnected)
        return;
    m_reportedConnected = true;
    m_owner->ReportState(2, m_kind);
    if (m_owner == nullptr)
        return;
    std::string address;
    unsigned port = 0;
    if (m_kind != CONNECTION_CHART && GetPeerName(address, port))
        m_owner->Client()->SetMainStatusText(LinkFormat("%s:%u", address.c_str(), port));
}

void CServerSocket::OnConnect(int code)
{
    if (code != 0 && m_owner != nullptr)
        m_owner->ReportState(1, m_kind);
}

void CServerSocket::OnClose(int /*code*/)
{
    if (m_owner != nullptr)
        m_owner->ReportState(3, m_kind);
}

void CServerSocket::OnError(const char* text, int code)
{
    if (m_owner == nullptr)
        return;
    m_owner->WriteLog(LinkFormat("%s socket error: %s, %s (%d)", GetConnectionKindName(m_kind), text,
                             GetSocketErrorName(code), code));
    if (m_owner != nullptr)
        m_owner->ReportState(4, m_kind);
}

void CServerSocket::OnLog(const char* text)
{
    if (m_owner != nullptr)
        m_owner->WriteLog(text);
}

void CServerSocket::ProcessMessage(CMessage* message)
{
    if (m_owner == nullptr)
        return;
    if (m_kind == CONNECTION_DATA && message->type == M_SETTINGS) {
        m_owner->OnMulticastSwitch(reinterpret_cast<const CMsgSwitch*>(message)->on);
        return;
    }
    m_owner->OnServerMessage(message, m_kind);
}
