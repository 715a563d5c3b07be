#include "protocol/CWebSocket.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>

#include "protocol/FrameBounds.h"
#include "protocol/LinkHelpers.h"
#include "protocol/MessageTypes.h"
#include "protocol/NameTables.h"

namespace {

constexpr uint32_t kSizeOffset = 4;
constexpr uint32_t kTypeOffset = 8;
constexpr uint32_t kWordOffset = 32;

inline uint32_t ReadWord(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

}  // namespace

CWebSocket::CWebSocket(asio::io_context& io, uint32_t maxSendBuffer, int compressed)
    : m_socket(io),
      m_maxSendBuffer(maxSendBuffer),
      m_compressed(compressed),
      m_readCompressed(compressed != 0),
      m_receive(new uint8_t[kInitialReceiveSize]),
      m_receiveSize(kInitialReceiveSize),
      m_unknownFrameLimit(UnknownFrameLimit(CONNECTION_NONE)),
      m_stallTimer(io),
      m_stallMs(s_defaultStallMs.load())
{
    if (compressed)
        EnsureCompressedBuffers();
}

CWebSocket::~CWebSocket()
{
    if (m_inflaterReady)
        inflateEnd(&m_inflater);
    asio::error_code ec;
    m_socket.close(ec);
}

void CWebSocket::SetName(const char* name)
{
    std::memset(m_name, 0, sizeof(m_name));
    if (name != nullptr)
        std::strncpy(m_name, name, sizeof(m_name) - 1);
}

void CWebSocket::Log(const std::string& text)
{
    m_lastText = text;
    m_lastError = 0;
    OnLog(m_lastText.c_str());
}

void CWebSocket::OnOutOfBandData(int code)
{
    Log(LinkFormat("Socket error - Out Of band: %s (%d).", GetSocketErrorName(code), code));
}

// ---------------------------------------------------------------------------------------------------------
// Connection

void CWebSocket::Connect(const std::string& host, int port, int receiveBufferSize)
{
    auto self = shared_from_this();
    asio::error_code ec;
    asio::ip::address address = asio::ip::make_address(host, ec);
    if (!ec && (port <= 0 || port > 65535))
        ec = asio::error::invalid_argument;
    if (!ec)
        m_socket.open(asio::ip::tcp::v4(), ec);
    if (!ec && receiveBufferSize > 0)
        m_socket.set_option(asio::socket_base::receive_buffer_size(receiveBufferSize), ec);
    if (!ec)
        m_socket.non_blocking(true, ec);
    if (!ec)
        m_socket.set_option(asio::ip::tcp::no_delay(true), ec);
    if (ec) {
        // Failed at once: still a connect failure the owner must hear about (its failover depends on it),
        // but never from inside the caller's own call.
        asio::post(m_socket.get_executor(), [self, code = ec.value()] { self->OnConnect(code ? code : EINVAL); });
        return;
    }
    m_socket.async_connect(asio::ip::tcp::endpoint(address, static_cast<unsigned short>(port)),
                           [self](const asio::error_code& error) {
                               if (error == asio::error::operation_aborted || !self->m_socket.is_open())
                                   return;
                               if (error) {
                                   self->OnConnect(error.value());
                                   return;
                               }
                               {
                                   std::lock_guard<std::mutex> lock(self->m_sendLock);
                                   self->m_connected = true;
                                   self->m_directFd = self->m_socket.native_handle();
                               }
                               self->OnConnect(0);
                               if (!self->m_socket.is_open())
                                   return;
                               self->OnSend(0);
                               if (!self->m_socket.is_open())
                                   return;
                               self->FlushPending();
                               self->StartRead();
                           });
}

void CWebSocket::Close()
{
    m_closed = true;
    size_t dropped = 0;
    {
        // Under the send lock: no other thread is writing to the descriptor while it closes.
        std::lock_guard<std::mutex> lock(m_sendLock);
        asio::error_code ec;
        m_socket.close(ec);
        m_connected = false;
        m_directFd = -1;
        m_waitingWritable = false;
        dropped = QueuedBytesLocked();
        m_pending.clear();
        m_inFlight.clear();
        m_inFlightSent = 0;
    }
    m_reading = false;
    m_stallTimer.cancel();
    if (dropped != 0)
        DropQueuedOutput("closed", dropped);
}

void CWebSocket::CanSend(int flag)
{
    std::lock_guard<std::mutex> lock(m_sendLock);
    m_ready = flag;
}

int CWebSocket::IsReady() const
{
    std::lock_guard<std::mutex> lock(m_sendLock);
    return m_ready;
}

size_t CWebSocket::QueuedBytes() const
{
    std::lock_guard<std::mutex> lock(m_sendLock);
    return QueuedBytesLocked();
}

bool CWebSocket::GetPeerName(std::string& address, unsigned& port) const
{
    asio::error_code ec;
    auto ep = m_socket.remote_endpoint(ec);
    if (ec)
        return false;
    address = ep.address().to_string();
    port = ep.port();
    return true;
}

bool CWebSocket::GetSockName(std::string& address, unsigned& port) const
{
    asio::error_code ec;
    auto ep = m_socket.local_endpoint(ec);
    if (ec)
        return false;
    address = ep.address().to_string();
    port = ep.port();
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Sending

int CWebSocket::Send(const void* data, int size, int /*flags*/)
{
    if (size < 0) {
        Log("Sent 0 bytes");
        return 0;
    }
    if (size == 0) {
        Log("Nothing to send");
        return 0;
    }
    std::unique_lock<std::mutex> lock(m_sendLock);
    if (!m_socket.is_open()) {
        lock.unlock();
        Log(LinkFormat("Socket %s is not connected: %d bytes not sent.", m_name, size));
        return 0;
    }
    // A peer that stops reading must not eat the memory, and dropping single messages from the middle of
    // the stream would lose or reorder them: past the limit the connection is given up (the owner fails
    // over), and nothing of this message reaches the wire.
    if (QueuedBytesLocked() + static_cast<size_t>(size) > MaxQueuedBytes()) {
        const int queued = static_cast<int>(QueuedBytesLocked() + size);
        lock.unlock();
        m_lastError = 0;
        m_lastText = LinkFormat("Send buffer is too big - %d.", queued);
        OnLog(m_lastText.c_str());
        std::string text = m_lastText;
        OnError(text.c_str(), 0);
        return 0;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    size_t sent = 0;
    if (m_connected && m_ready && QueuedBytesLocked() == 0) {
        // Straight to the kernel when nothing waits: the common path, one system call, no copy.
        asio::error_code ec;
        sent = m_socket.write_some(asio::buffer(bytes, size), ec);
        if (ec == asio::error::would_block || ec == asio::error::try_again) {
            sent = 0;
        } else if (ec) {
            lock.unlock();
            m_lastError = ec.value();
            m_lastText = LinkFormat("Socket error: %s (%d).", GetSocketErrorName(ec.value()), ec.value());
            OnLog(m_lastText.c_str());
            // A hard error ends the connection: the owner fails over.
            std::string text = m_lastText;
            OnError(text.c_str(), ec.value());
            return 0;
        }
        if (sent == static_cast<size_t>(size))
            return size;
    }
    m_pending.insert(m_pending.end(), bytes + sent, bytes + size);
    if (m_connected && m_ready)
        WaitWritable();
    return size;
}

bool CWebSocket::SendNow(const void* data, int size)
{
    if (size <= 0)
        return false;
    std::lock_guard<std::mutex> lock(m_sendLock);
    if (m_directFd < 0 || !m_connected || !m_ready || QueuedBytesLocked() != 0)
        return false;
    const ssize_t n = ::send(m_directFd, data, static_cast<size_t>(size), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n == size)
        return true;
    // Nothing written (kernel full, or an error the socket's thread will meet and report): the caller
    // hands the message over whole.
    if (n <= 0)
        return false;
    // Part of the frame is on the wire: the rest must follow before anything else, so it heads the queue
    // and the socket's thread writes it when there is room.
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    m_pending.insert(m_pending.end(), bytes + n, bytes + size);
    asio::post(m_socket.get_executor(), [self = shared_from_this()] { self->FlushPending(); });
    return true;
}

void CWebSocket::WaitWritable()
{
    if (m_waitingWritable || !m_socket.is_open())
        return;
    m_waitingWritable = true;
    auto self = shared_from_this();
    m_socket.async_wait(asio::socket_base::wait_write, [self](const asio::error_code& error) {
        self->m_waitingWritable = false;
        if (error == asio::error::operation_aborted || !self->m_socket.is_open())
            return;
        if (error) {
            std::string text = LinkFormat("Socket error: %s (%d).", GetSocketErrorName(error.value()), error.value());
            self->m_lastError = error.value();
            self->m_lastText = text;
            self->OnError(text.c_str(), error.value());
            return;
        }
        self->FlushPending();
    });
}

void CWebSocket::FlushPending()
{
    std::unique_lock<std::mutex> lock(m_sendLock);
    if (!m_socket.is_open())
        return;
    for (;;) {
        if (m_inFlightSent == m_inFlight.size()) {
            m_inFlight.clear();
            m_inFlightSent = 0;
            if (m_pending.empty())
                return;
            m_inFlight.swap(m_pending);   // both keep their capacity: no allocation once warmed up
        }
        asio::error_code ec;
        size_t n = m_socket.write_some(
            asio::buffer(m_inFlight.data() + m_inFlightSent, m_inFlight.size() - m_inFlightSent), ec);
        if (ec == asio::error::would_block || ec == asio::error::try_again) {
            WaitWritable();
            return;
        }
        if (ec) {
            lock.unlock();
            std::string text = LinkFormat("Socket error: %s (%d).", GetSocketErrorName(ec.value()), ec.value());
            m_lastError = ec.value();
            m_lastText = text;
            OnLog(text.c_str());
            OnError(text.c_str(), ec.value());
            return;
        }
        m_inFlightSent += n;
    }
}

void CWebSocket::DropQueuedOutput(const char* why, size_t bytes)
{
    Log(LinkFormat("Socket %s %s: %d queued bytes not sent.", m_name, why, static_cast<int>(bytes)));
}

// ---------------------------------------------------------------------------------------------------------
// Reading

void CWebSocket::StartRead()
{
    if (m_reading || !m_socket.is_open())
        return;
    m_reading = true;
    size_t room = 0;
    uint8_t* target = ReadTarget(room);
    auto self = shared_from_this();
    m_socket.async_read_some(asio::buffer(target, room), [self](const asio::error_code& error, size_t count) {
        self->m_reading = false;
        if (error == asio::error::operation_aborted || !self->m_socket.is_open())
            return;
        if (error == asio::error::eof || (!error && count == 0)) {
            self->OnError("CWebSocket::OnReceive: error reading zero bytes", 0);
            if (self->m_socket.is_open())
                self->OnClose(0);
            return;
        }
        if (error) {
            self->OnError("CWebSocket::OnReceive: error reading", error.value());
            return;
        }
        self->m_lastByteAt = self->Now();
        self->OnRead(count);
        self->WatchPartialFrame();
        self->StartRead();
    });
}

std::atomic<int> CWebSocket::s_defaultStallMs{CWebSocket::kFrameStallMs};

std::chrono::steady_clock::time_point CWebSocket::Now() const
{
    return m_clock ? m_clock() : std::chrono::steady_clock::now();
}

void CWebSocket::WatchPartialFrame()
{
    if (m_broken || m_closed || !m_socket.is_open() || !HoldsPartialFrame())
        return;
    if (!m_stallTimerSet)
        ArmStallTimer(NextLook());
}

int64_t CWebSocket::FrameTimeMs(uint32_t claimed) const
{
    return m_stallMs + static_cast<int64_t>(claimed) * 1000 / kSlowestLinkBytesPerSecond;
}

std::chrono::steady_clock::time_point CWebSocket::NextLook() const
{
    auto at = m_lastByteAt + std::chrono::milliseconds(m_stallMs);
    if (m_frameBegun && m_receiveHeld >= 12)
        at = std::min(at, m_frameBegunAt + std::chrono::milliseconds(
                                               FrameTimeMs(ReadWord(m_receive.get() + kSizeOffset))));
    return at;
}

void CWebSocket::NextFrame()
{
    m_frameBegun = false;
    m_walk.Restart();
}

void CWebSocket::ArmStallTimer(std::chrono::steady_clock::time_point at)
{
    m_stallTimerSet = true;
    if (m_clock) {
        // A test's clock: the timer looks again after the real stall time, wherever that clock stands.
        m_stallTimer.expires_after(std::chrono::milliseconds(m_stallMs));
    } else {
        m_stallTimer.expires_at(at);
    }
    m_stallTimer.async_wait([self = shared_from_this()](const asio::error_code& error) {
        self->m_stallTimerSet = false;
        if (error || !self->m_socket.is_open())
            return;
        self->CheckStall();
    });
}

void CWebSocket::CheckStall()
{
    if (m_broken || m_closed || !HoldsPartialFrame())
        return;
    const auto now = Now();
    const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - m_lastByteAt).count();
    const uint8_t* frame = m_receive.get();
    if (ms < m_stallMs) {
        // Bytes came meanwhile: the frame is still arriving, unless it has taken longer than its size allows.
        if (m_frameBegun && m_receiveHeld >= 12) {
            const uint32_t claimed = ReadWord(frame + kSizeOffset);
            const int64_t taken =
                std::chrono::duration_cast<std::chrono::milliseconds>(now - m_frameBegunAt).count();
            if (taken >= FrameTimeMs(claimed)) {
                Log(LinkFormat("Socket %s: a frame of type %d claiming %u bytes is incomplete after %ld s, longer "
                               "than its size takes at %u KB/s (%u bytes held)",
                               m_name, static_cast<int32_t>(ReadWord(frame + kTypeOffset)), claimed,
                               static_cast<long>(taken / 1000), kSlowestLinkBytesPerSecond / 1024, m_receiveHeld));
                Fail("Incomplete message received", 0);
                return;
            }
        }
        if (m_socket.is_open() && !m_stallTimerSet)
            ArmStallTimer(NextLook());
        return;
    }
    const long seconds = static_cast<long>(ms / 1000);
    if (m_receiveHeld >= 12)
        Log(LinkFormat("Socket %s: a frame of type %d claiming %u bytes is incomplete: no byte for %ld s (%u bytes "
                       "held)",
                       m_name, static_cast<int32_t>(ReadWord(frame + kTypeOffset)), ReadWord(frame + kSizeOffset),
                       seconds, m_receiveHeld));
    else
        Log(LinkFormat("Socket %s: a frame is incomplete: no byte for %ld s (%u bytes held)", m_name, seconds,
                       m_receiveHeld + m_compressedHeld));
    Fail("Incomplete message received", 0);
}

void CWebSocket::SkipUnknownFrame(int32_t type, uint32_t size)
{
    // Named once per type: a server that sends a newer record often would fill the log.
    if (std::find(m_skippedTypes.begin(), m_skippedTypes.end(), type) != m_skippedTypes.end())
        return;
    if (m_skippedTypes.size() < 64)
        m_skippedTypes.push_back(type);
    Log(LinkFormat("Socket %s: skipped a frame of type %d (%u bytes), a type this program does not read", m_name,
                   type, size));
}

uint8_t* CWebSocket::ReadTarget(size_t& room)
{
    if (m_readCompressed) {
        room = kCompressedInputSize - m_compressedHeld;
        return m_compressedInput.get() + m_compressedHeld;
    }
    room = m_receiveSize - m_receiveHeld;
    return m_receive.get() + m_receiveHeld;
}

void CWebSocket::Feed(const void* data, size_t size)
{
    if (size > 0)
        m_lastByteAt = Now();
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    while (size > 0 && !m_broken && !m_closed) {
        size_t room = 0;
        uint8_t* target = ReadTarget(room);
        if (room == 0) {
            Fail("Total size received too big", 0);
            return;
        }
        size_t n = std::min(room, size);
        std::memcpy(target, bytes, n);
        bytes += n;
        size -= n;
        OnRead(n);
    }
}

void CWebSocket::RestartReader(int compressed)
{
    m_closed = false;
    m_broken = false;
    m_compressed = compressed;
    m_readCompressed = compressed != 0;
    ResetReader();
    const uint32_t startSize = compressed ? kCompressedReceiveSize : kInitialReceiveSize;
    if (m_receiveSize != startSize) {
        m_receive.reset(new uint8_t[startSize]);
        m_receiveSize = startSize;
    }
    if (compressed)
        EnsureCompressedBuffers();
}

void CWebSocket::OnRead(size_t count)
{
    if (m_broken || m_closed)
        return;
    if (m_readCompressed)
        m_compressedHeld += static_cast<uint32_t>(count);
    else
        m_receiveHeld += static_cast<uint32_t>(count);

    // Switching the mode inside one read hands the rest of the bytes to the other mode; a loop, not
    // recursion, so a stream of many switches can't exhaust the stack.
    for (;;) {
        if (m_readCompressed) {
            if (!Inflate())
                return;
            if (m_readCompressed || m_compressedHeld == 0)
                return;
            // Compression went off at a block end: what follows the block is plain.
            uint32_t rest = m_compressedHeld;
            if (m_receiveSize - m_receiveHeld < rest) {
                Fail("Total size received too big", 0);
                return;
            }
            std::memcpy(m_receive.get() + m_receiveHeld, m_compressedInput.get(), rest);
            m_receiveHeld += rest;
            m_compressedHeld = 0;
            continue;
        }
        CutResult r = CutFrames();
        if (r != CutResult::SwitchedOn)
            return;
    }
}

void CWebSocket::Fail(const std::string& text, int code)
{
    // The stream can't be trusted after this: nothing more of it is cut or delivered.
    m_broken = true;
    ResetReader();
    std::string copy = text;
    OnError(copy.c_str(), code);
}

void CWebSocket::ResetReader()
{
    NextFrame();
    m_receiveHeld = 0;
    m_compressedHeld = 0;
    m_blockOpen = false;
    if (m_inflaterReady)
        inflateReset(&m_inflater);
}

bool CWebSocket::GrowReceiveBuffer(uint32_t frameSize, uint32_t slack)
{
    if (frameSize > kMaxFrameSize) {
        std::string text = LinkFormat("CWebSocket::OnReceive: message is too big - %u bytes", frameSize);
        m_broken = true;
        OnError(text.c_str(), 0);
        text = LinkFormat("CWebSocket::OnReceive: can't resize buffer to %u", frameSize);
        OnError(text.c_str(), 0);
        ResetReader();
        return false;
    }
    const uint32_t newSize = frameSize + slack;
    std::unique_ptr<uint8_t[]> bigger(new (std::nothrow) uint8_t[newSize]);
    if (!bigger) {
        m_broken = true;
        std::string text = LinkFormat("CWebSocket::OnReceive: can't allocate new buffer of %u bytes", frameSize);
        OnError(text.c_str(), ENOMEM);
        text = LinkFormat("CWebSocket::OnReceive: can't resize buffer to %u", frameSize);
        OnError(text.c_str(), 0);
        ResetReader();
        return false;
    }
    std::memcpy(bigger.get(), m_receive.get(), m_receiveHeld);
    Log(LinkFormat("Resize buffer for socket %s from size %u to %u", m_name, m_receiveSize, newSize));
    m_receive = std::move(bigger);
    m_receiveSize = newSize;
    return true;
}

std::string CWebSocket::HeadFault(const uint8_t* frame, uint32_t held) const
{
    const uint32_t size = ReadWord(frame + kSizeOffset);
    const int32_t type = static_cast<int32_t>(ReadWord(frame + kTypeOffset));
    // Out of step, a price or a symbol's letters read as a type word would pass as an unknown type of a
    // record's size: the frame in front would be completed by the bytes behind it, and the stream skipped.
    if (type < kFirstWireType || type > kLastWireType)
        return LinkFormat("Socket %s: a frame of type %d claims %u bytes, a type word of no record", m_name, type,
                          size);
    const uint32_t smallest = static_cast<uint32_t>(MinimumFrameSize(type));
    if (size < smallest)
        return LinkFormat("Socket %s: a frame of type %d claims %u bytes, its record needs %u", m_name, type, size,
                          smallest);
    // Checked again on every read while the frame is incomplete: a counted record's limit tightens as its
    // head arrives. Above the stream's own limit the growth reports it, in its own words.
    const bool known = FindFrameBound(type) != nullptr;
    const uint32_t largest = known ? FrameSizeLimit(frame, std::min(held, size)) : m_unknownFrameLimit;
    if (size > largest && size <= kMaxFrameSize)
        return LinkFormat(known ? "Socket %s: a frame of type %d claims %u bytes, its record has %u"
                                : "Socket %s: a frame of type %d claims %u bytes, an unknown type and longer than "
                                  "any record of the connection (%u)",
                          m_name, type, size, largest);
    return std::string();
}

CWebSocket::CutResult CWebSocket::CutFrames()
{
    uint32_t offset = 0;
    const bool plain = !m_readCompressed;
    while (m_receiveHeld - offset >= 8) {
        const uint8_t* frame = m_receive.get() + offset;
        uint32_t size = ReadWord(frame + kSizeOffset);
        if (size < static_cast<uint32_t>(kMessageHeaderSize)) {
            // Shorter than its own header: the stream is out of step and nothing after it can be trusted.
            Log(LinkFormat("Socket %s: a frame claims %u bytes, less than a record's header", m_name, size));
            Fail("Bad message size received", 0);
            return CutResult::Stopped;
        }
        if (size > m_receiveSize && m_receiveHeld - offset < 12)
            break;   // the type decides how large the frame may be: wait for it before growing
        if (m_receiveHeld - offset >= 12) {
            const std::string fault = HeadFault(frame, m_receiveHeld - offset);
            if (!fault.empty()) {
                // Shorter than its record, its reader would take the next record's bytes for its own; longer,
                // it would swallow the records behind it.
                Log(fault);
                Fail("Bad message size received", 0);
                return CutResult::Stopped;
            }
            // A list's entries are looked at as they come: one that can't be its record means the body is
            // something else, and the rest of the size word would swallow the records behind it. (Above the
            // stream's own limit the growth reports the frame first.)
            if (size <= kMaxFrameSize && !FrameEntriesSound(frame, std::min(m_receiveHeld - offset, size), m_walk)) {
                const int32_t type = static_cast<int32_t>(ReadWord(frame + kTypeOffset));
                Log(LinkFormat("Socket %s: a frame of type %d claiming %u bytes holds at byte %u what can't be one "
                               "of its records",
                               m_name, type, size, m_walk.at));
                Fail(LinkFormat("Can't decode a message of type %d", type), 0);
                return CutResult::Stopped;
            }
        }
        if (size > m_receiveSize) {
            if (offset != 0) {
                std::memmove(m_receive.get(), m_receive.get() + offset, m_receiveHeld - offset);
                m_receiveHeld -= offset;
                offset = 0;
            }
            if (!GrowReceiveBuffer(size))
                return CutResult::Stopped;
            frame = m_receive.get();
        }
        if (m_receiveHeld - offset < size) {
            if (!m_frameBegun && m_receiveHeld - offset >= 12) {
                // Its time runs from the read that brought its head.
                m_frameBegun = true;
                m_frameBegunAt = m_lastByteAt;
            }
            break;
        }
        const int32_t type = static_cast<int32_t>(ReadWord(frame + kTypeOffset));
        const uint32_t after = m_receiveHeld - offset - size;
        if (after != 0 && type != M_COMPRESSION) {
            // A frame is whole only where the next one starts: one cut short on its way is completed by the
            // bytes of the frames behind it, and what it would deliver is part of one record and part of
            // another. The next head must be sound first (when nothing follows yet, the frame ends where a
            // write of the server ended, and is delivered); the bytes behind a 118 may be compressed.
            if (after < 12) {
                if (size + 12 > m_receiveSize) {
                    // The next head must find room behind the frame.
                    if (offset != 0) {
                        std::memmove(m_receive.get(), m_receive.get() + offset, m_receiveHeld - offset);
                        m_receiveHeld -= offset;
                        offset = 0;
                    }
                    if (!GrowReceiveBuffer(size, 12))
                        return CutResult::Stopped;
                }
                break;
            }
            const uint8_t* next = frame + size;
            const uint32_t nextSize = ReadWord(next + kSizeOffset);
            if (nextSize < static_cast<uint32_t>(kMessageHeaderSize) || nextSize > kMaxFrameSize ||
                !HeadFault(next, after).empty()) {
                // The head behind it reports itself in its own words next.
                Log(LinkFormat("Socket %s: a frame of type %d claiming %u bytes is not followed by a frame: it may "
                               "have been cut short on its way and is not delivered",
                               m_name, type, size));
                offset += size;
                NextFrame();
                continue;
            }
        }
        if (!FindFrameBound(type)) {
            SkipUnknownFrame(type, size);
            offset += size;
            NextFrame();
            continue;
        }
        if (m_walk.fullTextAt != 0)
            Log(LinkFormat("Socket %s: a frame of type %d (%u bytes) holds at byte %u a text that fills its field "
                           "without its zero: read within its field",
                           m_name, type, size, m_walk.fullTextAt));
        if ((offset & 3) != 0) {
            // Records are read as 4-byte aligned structures; a frame behind one whose size is no multiple
            // of 4 (the 270-byte risk exposure) is handed over from an aligned copy.
            if (m_aligned.size() < (size + 3) / 4)
                m_aligned.resize((size + 3) / 4);
            std::memcpy(m_aligned.data(), frame, size);
            OnMessage(reinterpret_cast<const uint8_t*>(m_aligned.data()), size);
        } else {
            OnMessage(frame, size);
        }
        if (m_broken || m_closed)
            return CutResult::Stopped;
        offset += size;
        NextFrame();
        if (plain && m_compressed) {
            // A 118 switched compression on: the bytes behind it are compressed input.
            uint32_t rest = m_receiveHeld - offset;
            EnsureCompressedBuffers();
            if (rest > kCompressedInputSize - m_compressedHeld) {
                Fail("Total size received too big", 0);
                return CutResult::Stopped;
            }
            std::memcpy(m_compressedInput.get() + m_compressedHeld, m_receive.get() + offset, rest);
            m_compressedHeld += rest;
            m_receiveHeld = 0;
            m_readCompressed = true;
            return CutResult::SwitchedOn;
        }
    }
    if (offset != 0) {
        std::memmove(m_receive.get(), m_receive.get() + offset, m_receiveHeld - offset);
        m_receiveHeld -= offset;
    }
    return CutResult::Done;
}

bool CWebSocket::Inflate()
{
    if (!m_inflaterReady) {
        std::memset(&m_inflater, 0, sizeof(m_inflater));
        int rc = inflateInit(&m_inflater);
        if (rc != Z_OK) {
            Fail(LinkFormat("Error Uncompress - inflateInit %d, msg %s", rc, m_inflater.msg ? m_inflater.msg : ""), 0);
            return false;
        }
        m_inflaterReady = true;
    }
    uint32_t consumed = 0;
    while (consumed < m_compressedHeld) {
        if (m_receiveHeld == m_receiveSize) {
            Fail("Total size received too big", 0);
            return false;
        }
        m_inflater.next_in = m_compressedInput.get() + consumed;
        m_inflater.avail_in = m_compressedHeld - consumed;
        m_inflater.next_out = m_receive.get() + m_receiveHeld;
        m_inflater.avail_out = m_receiveSize - m_receiveHeld;
        int rc = inflate(&m_inflater, Z_NO_FLUSH);
        uint32_t used = (m_compressedHeld - consumed) - m_inflater.avail_in;
        uint32_t produced = (m_receiveSize - m_receiveHeld) - m_inflater.avail_out;
        consumed += used;
        m_receiveHeld += produced;
        if (used != 0)
            m_blockOpen = true;
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
            // A damaged block is reported at once: retrying it can only fail again.
            Fail(LinkFormat("Error Uncompress - inflate %d, msg %s", rc, m_inflater.msg ? m_inflater.msg : ""), 0);
            return false;
        }
        bool blockEnd = rc == Z_STREAM_END;
        if (blockEnd) {
            inflateReset(&m_inflater);
            m_blockOpen = false;
        }
        if (CutFrames() == CutResult::Stopped)
            return false;
        if (blockEnd && !m_compressed) {
            // Compression was switched off inside this block: the rest of the input is plain.
            m_readCompressed = false;
            break;
        }
        if (used == 0 && produced == 0)
            break;   // the block needs more input
    }
    uint32_t rest = m_compressedHeld - consumed;
    if (rest != 0 && consumed != 0)
        std::memmove(m_compressedInput.get(), m_compressedInput.get() + consumed, rest);
    m_compressedHeld = rest;
    return true;
}

void CWebSocket::EnsureCompressedBuffers()
{
    if (!m_compressedInput)
        m_compressedInput.reset(new uint8_t[kCompressedInputSize]);
    if (m_receiveSize < kCompressedReceiveSize) {
        std::unique_ptr<uint8_t[]> bigger(new uint8_t[kCompressedReceiveSize]);
        std::memcpy(bigger.get(), m_receive.get(), m_receiveHeld);
        m_receive = std::move(bigger);
        m_receiveSize = kCompressedReceiveSize;
    }
}

void CWebSocket::SetCompression(int on)
{
    // Only the switch: the reader changes its buffers at the next frame or block boundary, never under
    // the frame being delivered.
    m_compressed = on;
}

void CWebSocket::OnMessage(const uint8_t* frame, uint32_t size)
{
    char* bytes = reinterpret_cast<char*>(const_cast<uint8_t*>(frame));
    CMessage* message = m_decoder.GetFromBuffer(bytes, static_cast<int32_t>(size));
    if (message == nullptr) {
        Fail(m_decoder.LastError(), 0);
        return;
    }
    if (ReadWord(frame + kTypeOffset) == static_cast<uint32_t>(M_COMPRESSION))
        SetCompression(static_cast<int>(ReadWord(frame + kWordOffset)));
    else
        ProcessMessage(message);
    ReleaseDecodedMessage(message, bytes);
}

int CWebSocket::Compress(const uint8_t* input, int length, uint8_t* output, int capacity)
{
    if (length < 0 || capacity <= 0)
        return 0;
    uLongf out = static_cast<uLongf>(capacity);
    if (compress2(output, &out, input, static_cast<uLong>(length), Z_DEFAULT_COMPRESSION) != Z_OK)
        return 0;
    return static_cast<int>(out);
}
