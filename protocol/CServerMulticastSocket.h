#pragma once
// The receiver of one multicast group: checks each symbol stream's sequence numbers, asks the server for
// what it missed and hands every datagram's message to the session on the worker that received it.

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "protocol/CIocpSimpleUDPSocket.h"
#include "protocol/CMessageBuffer.h"
#include "protocol/ServiceRecords.h"

class CServerThread;

class CServerMulticastSocket : public CIocpSimpleUDPSocket
{
public:
    CServerMulticastSocket(CServerThread* owner, asio::io_context& context, const CMsgBranchSubscribeReply& reply,
                           const std::string& interfaceAddress, uint32_t readSize = 1500);

    // Socket, address reuse, bind to the group address and port, receive buffer, membership on the
    // interface. False with LastText on failure.
    bool Create();
    bool Join();
    bool Leave();

    // Streams: symbol to the next expected sequence (0: not started).
    bool HasStream(const std::string& symbol) const;
    void SetExpected(const std::string& symbol, uint32_t expected);
    bool GetExpected(const std::string& symbol, uint32_t& expected) const;
    bool RemoveStream(const std::string& symbol);
    bool HasStreams() const;

    void Detach();
    const std::string& Group() const { return m_group; }
    int Port() const { return m_port; }
    int Level() const { return m_level; }
    // "239.1.1.1 ~ _@IBM"
    std::string StreamLabel(const std::string& symbol) const;
    uint64_t DroppedDatagrams() const { return m_dropped.load(std::memory_order_relaxed); }

    // The sequence check of one message: public so tests can drive it without a network.
    void OnMessage(const CMessage* message, uint32_t sequence);

protected:
    void OnData(const uint8_t* buffer, uint32_t count) override;
    void OnLog(const std::string& text) override;
    void OnError(const std::string& text, int code);

private:
    std::atomic<CServerThread*> m_owner;
    std::string m_group;
    int m_port;
    int m_level;
    std::string m_interface;
    mutable std::mutex m_streamLock;
    std::unordered_map<std::string, uint32_t> m_streams;
    CMessageBuffer m_decoder;
    std::atomic<uint64_t> m_dropped{0};
    int m_nativeHandle = -1;
};
