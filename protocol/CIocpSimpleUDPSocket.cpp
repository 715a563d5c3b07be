#include "protocol/CIocpSimpleUDPSocket.h"

#include <sys/socket.h>

#include <algorithm>

#include "foundation/TextHelpers.h"
#include "protocol/LinkHelpers.h"

CIocpSimpleUDPSocket::CIocpSimpleUDPSocket(asio::io_context& context, uint32_t readSize)
    : m_socket(asio::make_strand(context)), m_buffer(new uint8_t[kBufferSize]), m_readSize(std::min(readSize, kBufferSize))
{
}

CIocpSimpleUDPSocket::~CIocpSimpleUDPSocket()
{
    asio::error_code ec;
    m_socket.close(ec);
}

void CIocpSimpleUDPSocket::Close()
{
    m_closing.store(true, std::memory_order_release);
    // Closing is asked for on another thread than the completions run on: hand it to the socket's strand
    // (its completions run there too) so only one thread at a time touches the socket.
    auto self = shared_from_this();
    asio::post(m_socket.get_executor(), [self] {
        asio::error_code ec;
        self->m_socket.close(ec);
    });
}

bool CIocpSimpleUDPSocket::PostReceive()
{
    if (IsClosing() || !m_buffer || !m_socket.is_open())
        return false;
    auto self = shared_from_this();
    // MSG_TRUNC makes the kernel report a datagram's real length, so one longer than the read size is
    // seen (and dropped) instead of being cut silently.
    m_socket.async_receive(asio::buffer(m_buffer.get(), m_readSize), MSG_TRUNC,
                           [self](const asio::error_code& error, size_t count) { self->OnCompletion(error, count); });
    return true;
}

void CIocpSimpleUDPSocket::OnCompletion(const asio::error_code& error, size_t count)
{
    if (IsClosing() || error == asio::error::operation_aborted)
        return;
    if (error || count == 0) {
        m_closing.store(true, std::memory_order_release);
        std::string system;
        GetSystemErrorText(error.value(), system);
        m_lastText = LinkFormat("Error OnReceive socket on port %u, multicast group %s, local address %s: %s",
                            m_boundPort, m_boundAddress.c_str(), m_joinedInterface.c_str(), system.c_str());
        OnLog(m_lastText);
        asio::error_code ec;
        m_socket.close(ec);
        return;
    }
    if (count > m_readSize)
        m_oversized.fetch_add(1, std::memory_order_relaxed);
    else
        OnData(m_buffer.get(), static_cast<uint32_t>(count));
    PostReceive();
}
