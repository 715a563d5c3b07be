#pragma once
// A UDP socket with exactly one receive outstanding, completed on a worker of the pool that made it.
// A datagram longer than the read size is dropped and counted; the socket keeps receiving. Pending
// receives keep the object alive, so closing it from any thread is safe: it is freed after its last
// completion has run.

#include "protocol/LinkAsio.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class CIocpSimpleUDPSocket : public std::enable_shared_from_this<CIocpSimpleUDPSocket>
{
public:
    static constexpr uint32_t kBufferSize = 0x100000;

    explicit CIocpSimpleUDPSocket(asio::io_context& context, uint32_t readSize = 1500);
    virtual ~CIocpSimpleUDPSocket();

    CIocpSimpleUDPSocket(const CIocpSimpleUDPSocket&) = delete;
    CIocpSimpleUDPSocket& operator=(const CIocpSimpleUDPSocket&) = delete;

    // Starts one receive of the read size; false when closing or the socket is gone.
    bool PostReceive();
    virtual void Close();
    bool IsClosing() const { return m_closing.load(std::memory_order_acquire); }

    const std::string& LastText() const { return m_lastText; }
    uint64_t OversizedDatagrams() const { return m_oversized.load(std::memory_order_relaxed); }
    uint32_t BoundPort() const { return m_boundPort; }
    const std::string& BoundAddress() const { return m_boundAddress; }

protected:
    virtual void OnData(const uint8_t* buffer, uint32_t count) = 0;
    virtual void OnLog(const std::string& text) = 0;
    void OnCompletion(const asio::error_code& error, size_t count);

    asio::ip::udp::socket m_socket;
    std::string m_lastText;
    std::unique_ptr<uint8_t[]> m_buffer;
    uint32_t m_readSize;
    std::atomic<bool> m_closing{false};
    std::atomic<uint64_t> m_oversized{0};
    uint32_t m_boundPort = 0;
    std::string m_boundAddress;
    std::string m_joinedInterface;
};
