/*
 * Receives one multicast group's datagrams and passes their messages on, checked per symbol.
 * Create opens and binds the socket, then Join adds the membership through it and Leave drops it.
 * OnData checks a datagram's bounds and decodes it; OnMessage compares its sequence with the
 * symbol's entry in m_streams, requests a missed range and calls the owner. Symbols without an
 * entry are ignored, so SetExpected has to come first. m_streamLock guards that map.
 */
#include "protocol/CServerMulticastSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "protocol/CServerThread.h"
#include "protocol/FrameBounds.h"
#include "protocol/LinkHelpers.h"
#include "protocol/NameTables.h"

namespace {
constexpr int kGroupReceiveBuffer = 0x80000;
}

CServerMulticastSocket::CServerMulticastSocket(CServerThread* owner, asio::io_context& context,
                                               const CMsgBranchSubscribeReply& reply,
                                               const std::string& interfaceAddress, uint32_t readSize)
    : CIocpSimpleUDPSocket(context, readSize),
      m_owner(owner),
      m_group(FieldText(reply.address)),
      m_port(reply.port),
      m_level(reply.level),
      m_interface(interfaceAddress)
{
    // Room for this many streams up front, so adding them causes no rehash while m_streamLock is
    // held.
    m_streams.reserve(1231);
}

bool CServerMulticastSocket::Create()
{
    asio::error_code ec;
    asio::ip::address group = asio::ip::make_address(m_group, ec);
    // Each later step up to the bind runs only while ec is clear, so the text below names the
    // first failure. The port check also keeps the cast to unsigned short exact.
    if (!ec && (!group.is_v4() || !group.is_multicast() || m_port <= 0 || m_port > 65535))
        ec = asio::error::invalid_argument;
    // The parsed address is thrown away: this only makes a bad interface text fail before a socket
    // is opened.
    if (!ec)
        asio::ip::make_address_v4(m_interface, ec);
    if (!ec)
        m_socket.open(asio::ip::udp::v4(), ec);
    // Has to come before the bind, which is where address reuse is decided.
    if (!ec)
        m_socket.set_option(asio::socket_base::reuse_address(true), ec);
    // Linux hands a group's datagrams only to sockets bound to the group (or the wildcard) address, never
    // to one bound to the interface's own address: bind to the group, join on the interface.
    if (!ec)
        m_socket.bind(asio::ip::udp::endpoint(group, static_cast<unsigned short>(m_port)), ec);
    if (ec) {
        m_lastText = LinkFormat("Error creating multicast group %s: %s (%d)", m_group.c_str(),
                            GetSocketErrorName(ec.value()), ec.value());
        return false;
    }
    // Kept for Leave; it stays -1 until Create has a bound socket.
    m_nativeHandle = m_socket.native_handle();
    m_boundPort = static_cast<uint32_t>(m_port);
    m_boundAddress = m_group;
    m_socket.set_option(asio::socket_base::receive_buffer_size(kGroupReceiveBuffer), ec);
    if (ec) {
        m_lastText = LinkFormat("Error set multicast recv buffer %s: %s (%d)", m_group.c_str(),
                            GetSocketErrorName(ec.value()), ec.value());
        return false;
    }
    return true;
}

bool CServerMulticastSocket::Join()
{
    asio::error_code ec;
    m_socket.set_option(asio::ip::multicast::join_group(asio::ip::make_address_v4(m_group, ec),
                                                        asio::ip::make_address_v4(m_interface, ec)),
                        ec);
    if (ec) {
        m_lastText = LinkFormat("Error setting IP_ADD_MEMBERSHIP on %s: %s (%d)", m_group.c_str(),
                            GetSocketErrorName(ec.value()), ec.value());
        return false;
    }
    return true;
}

bool CServerMulticastSocket::Leave()
{
    // Straight on the descriptor: a receive may be outstanding on a worker, and the socket object itself
    // belongs to the receiver's strand.
    ip_mreq request{};
    int rc = -1;
    if (inet_pton(AF_INET, m_group.c_str(), &request.imr_multiaddr) == 1 &&
        inet_pton(AF_INET, m_interface.c_str(), &request.imr_interface) == 1)
        rc = ::setsockopt(m_nativeHandle, IPPROTO_IP, IP_DROP_MEMBERSHIP, &request, sizeof(request));
    if (rc != 0) {
        int code = rc == -1 && errno != 0 ? errno : EINVAL;
        m_lastText = LinkFormat("Error setting IP_DROP_MEMBERSHIP on %s: %s (%d)", m_group.c_str(),
                            GetSocketErrorName(code), code);
        return false;
    }
    return true;
}

bool CServerMulticastSocket::HasStream(const std::string& symbol) const
{
    std::lock_guard<std::mutex> lock(m_streamLock);
    return m_streams.count(symbol) != 0;
}

void CServerMulticastSocket::SetExpected(const std::string& symbol, uint32_t expected)
{
    std::lock_guard<std::mutex> lock(m_streamLock);
    // Adds the symbol or overwrites its position. With 0, OnMessage accepts whatever sequence
    // comes next and counts on from there.
    m_streams[symbol] = expected;
}

bool CServerMulticastSocket::GetExpected(const std::string& symbol, uint32_t& expected) const
{
    std::lock_guard<std::mutex> lock(m_streamLock);
    auto it = m_streams.find(symbol);
    if (it == m_streams.end())
        return false;
    expected = it->second;
    return true;
}

bool CServerMulticastSocket::RemoveStream(const std::string& symbol)
{
    std::lock_guard<std::mutex> lock(m_streamLock);
    return m_streams.erase(symbol) != 0;
}

bool CServerMulticastSocket::HasStreams() const
{
    std::lock_guard<std::mutex> lock(m_streamLock);
    return !m_streams.empty();
}

// Callbacks that load the pointer after this see null: OnMessage returns before it touches the
// streams, and OnLog writes nothing.
void CServerMulticastSocket::Detach()
{
    m_owner.store(nullptr, std::memory_order_release);
}

std::string CServerMulticastSocket::StreamLabel(const std::string& symbol) const
{
    return m_group + " ~ " + StreamText(symbol, m_level);
}

void CServerMulticastSocket::OnLog(const std::string& text)
{
    // Loaded once into a local, so the test and the call use the same pointer even if Detach runs
    // in between.
    if (CServerThread* owner = m_owner.load(std::memory_order_acquire))
        owner->WriteLog(text);
}

void CServerMulticastSocket::OnError(const std::string& text, int code)
{
    OnLog(LinkFormat("Group %s socket error: %s, %s (%d)", m_group.c_str(), text.c_str(), GetSocketErrorName(code), code));
}

void CServerMulticastSocket::OnData(const uint8_t* buffer, uint32_t count)
{
    // A datagram is a sequence number and one whole message; anything shorter than its own size word says,
    // or than its type's record, would be read past its end.
    if (count < 4 + static_cast<uint32_t>(kMessageHeaderSize)) {
        m_dropped.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    uint32_t sequence;
    std::memcpy(&sequence, buffer, 4);
    char* frame = reinterpret_cast<char*>(const_cast<uint8_t*>(buffer)) + 4;
    int32_t size, type;
    std::memcpy(&size, frame + 4, 4);
    std::memcpy(&type, frame + 8, 4);
    // count - 4 cannot wrap, as the check above made count at least 4 plus the header. A negative
    // size turns huge in the cast and is dropped too. A datagram of 100 bytes may carry a size of
    // up to 96.
    if (size < MinimumFrameSize(type) || static_cast<uint32_t>(size) > count - 4) {
        m_dropped.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    CMessage* message = m_decoder.GetFromBuffer(frame, size);
    // A frame the decoder refuses is logged but not counted in m_dropped.
    if (message == nullptr) {
        m_lastText = m_decoder.LastError();
        OnError(m_lastText, 0);
        return;
    }
    OnMessage(message, sequence);
    ReleaseDecodedMessage(message, frame);
}

void CServerMulticastSocket::OnMessage(const CMessage* message, uint32_t sequence)
{
    CServerThread* owner = m_owner.load(std::memory_order_acquire);
    if (owner == nullptr)
        return;
    const std::string symbol(message->Symbol());
    uint32_t expected = 0;
    {
        std::lock_guard<std::mutex> lock(m_streamLock);
        auto it = m_streams.find(symbol);
        if (it == m_streams.end())
            return;
        // Sequence 0 bypasses the check: the message is delivered and the stream's position stays
        // as it was.
        if (sequence != 0) {
            expected = it->second;
            if (expected != 0 && sequence < expected)
                return;   // old or repeated
            // Moves past the gap at once: with 10 expected and 13 received, 14 is expected next,
            // 10 to 12 are requested and 13 is still delivered. Should 11 then arrive late in a
            // datagram, it is dropped as old.
            it->second = sequence + 1;
        }
    }
    // The lock is released by now, so the owner may call back into SetExpected or HasStream;
    // std::mutex is not re-entrant, and holding it here would deadlock such a call.
    if (sequence != 0 && expected != 0 && sequence > expected)
        owner->SendRecoveryRequest(message, StreamLabel(symbol), expected, sequence - 1);
    owner->OnServerMessage(const_cast<CMessage*>(message), CONNECTION_MULTICAST);
}
