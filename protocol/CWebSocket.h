#pragma once
// The framed TCP client socket under every server connection.
//
// It cuts the incoming byte stream into wire messages by the size word of each header, inflates the stream
// while the server has compression on (type 118 switches it), decodes the two serialised records through a
// CMessageBuffer and hands every message to the derived class. Sends never block and never put part of a
// frame on the wire: what the kernel does not take at once waits in a per-connection queue that drains when
// the socket becomes writable.
//
// All handlers run on the thread that runs the socket's io_context, one at a time. The reader can also be fed
// bytes directly (Feed), which is how the tests, the benchmarks and the fuzzer drive it without a socket.
//
// One exception on the send side: SendNow may be called from any thread. The output state (the queue, the
// connected and ready switches, the descriptor it writes to) is guarded by m_sendLock, which every send,
// flush and close takes; nothing is called out (log, error) while it is held.

#include "protocol/LinkAsio.h"
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "protocol/CMessage.h"
#include "protocol/CMessageBuffer.h"
#include "protocol/FrameBounds.h"

class CWebSocket : public std::enable_shared_from_this<CWebSocket>
{
public:
    static constexpr uint32_t kInitialReceiveSize = 10240;
    static constexpr uint32_t kMaxFrameSize = 0x100000;
    static constexpr uint32_t kCompressedInputSize = 0x100000;
    // The reader inflates a block bit by bit and cuts frames in between, so the receive buffer needs room
    // for one frame and a good stretch of output, not for a whole block's output.
    static constexpr uint32_t kCompressedReceiveSize = 0x40000;

    CWebSocket(asio::io_context& io, uint32_t maxSendBuffer, int compressed);
    virtual ~CWebSocket();

    CWebSocket(const CWebSocket&) = delete;
    CWebSocket& operator=(const CWebSocket&) = delete;

    // --- connection (the object must be owned by a shared_ptr: pending operations keep it alive) ---
    // Starts connecting. The outcome arrives as OnConnect(code) and, once connected, OnSend(0). A connect
    // that fails at once (bad address, no socket) is reported the same way, later, never from inside here.
    void Connect(const std::string& host, int port, int receiveBufferSize = 0);
    // Closes the socket; queued output is discarded, pending handlers do nothing more. Safe from inside
    // a handler of this socket.
    virtual void Close();
    bool IsOpen() const { return m_socket.is_open(); }
    bool GetPeerName(std::string& address, unsigned& port) const;
    bool GetSockName(std::string& address, unsigned& port) const;

    void CanSend(int flag);
    int IsReady() const;
    void SetCompression(int on);
    int IsCompressed() const { return m_compressed; }

    // Puts one whole message on the wire, or behind what waits for it (also while still connecting).
    // Returns size when the message was taken, 0 when it was refused: nothing to send, no socket, or a
    // full queue (which also gives the connection up through OnError). A refusal always writes its reason
    // to LastText and the log; bytes of a refused message never reach the wire.
    int Send(const void* data, int size, int flags = 0);
    // Any thread: the whole message goes to the kernel at once when the connection is up and nothing
    // waits for it; a part the kernel does not take waits in the queue, behind nothing. True when the
    // message was taken; false, with nothing of it written, when the caller must use Send on the
    // socket's thread instead (not connected, output waiting, kernel full, or an error it will report).
    bool SendNow(const void* data, int size);
    size_t QueuedBytes() const;
    // Bytes that may wait for the kernel: sixteen times the maximum send buffer the socket was made with.
    size_t MaxQueuedBytes() const { return static_cast<size_t>(m_maxSendBuffer) * 16; }

    // --- the reader ---
    // Processes bytes as if the socket had just read them (tests, benchmarks, fuzzing).
    void Feed(const void* data, size_t size);
    // Starts the reader over as on a new connection made with this compression switch, keeping the
    // buffers it already has where they are the size a new socket starts with: a fuzzer feeding one
    // socket many streams would otherwise spend its time making and freeing large buffers.
    void RestartReader(int compressed);
    // One complete zlib block of the input; 0 when the output can't hold it. Nothing on the send path
    // compresses: the test server builds its compressed stream with it.
    static int Compress(const uint8_t* input, int length, uint8_t* output, int capacity);

    // The largest frame of a type without a row in the frame bounds; such frames are skipped (the
    // first of each type with a log line), a longer one stops the stream. The connections set their own.
    void SetUnknownFrameLimit(uint32_t limit) { m_unknownFrameLimit = limit; }

    // A connection holding part of a frame that has brought no byte for this long has stalled: the rest
    // is not coming, and the connection is given up. A congested link holds its bytes for seconds at a
    // time (retransmissions back off to 6 and 12 s), so the stall time lies beyond such holds.
    static constexpr int kFrameStallMs = 15000;
    // A frame whose bytes still come is given the time its size takes at the slowest rate a working link
    // brings them, and the stall time beside for a hold: a size word that counts far more than comes (a
    // head whose body was lost, with the live stream behind it) holds the connection no longer than the
    // bytes it claims would need, where no entry check finds it sooner.
    static constexpr uint32_t kSlowestLinkBytesPerSecond = 4096;
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // The clock the stall watch reads (the steady clock unless a test sets one) and its stall time.
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    void SetStallTime(int milliseconds) { m_stallMs = milliseconds; }
    int StallTime() const { return m_stallMs; }
    // The stall time of the sockets made from now on (tests of whole sessions shorten it).
    static void SetDefaultStallTime(int milliseconds) { s_defaultStallMs.store(milliseconds); }
    // Looks at a held partial frame now: gives the connection up when no byte has come for the stall
    // time, or when the frame has taken longer than its size allows. The socket's timer calls it; a
    // reader fed by hand (Feed) is looked at by its caller.
    void CheckStall();

    const std::string& LastText() const { return m_lastText; }
    int LastError() const { return m_lastError; }
    uint32_t ReceiveBufferSize() const { return m_receiveSize; }
    const char* Name() const { return m_name; }
    void SetName(const char* name);

protected:
    // Notifications of the platform part.
    virtual void OnConnect(int /*code*/) {}
    virtual void OnClose(int /*code*/) {}
    virtual void OnSend(int code) = 0;
    virtual void OnOutOfBandData(int code);

    // One cut frame: decode, act on 118, deliver.
    virtual void OnMessage(const uint8_t* frame, uint32_t size);
    // Where the derived class receives each message; valid only during the call.
    virtual void ProcessMessage(CMessage* /*message*/) {}
    virtual void OnError(const char* text, int code) = 0;
    virtual void OnLog(const char* text) = 0;

    asio::ip::tcp::socket& Socket() { return m_socket; }
    void Log(const std::string& text);

private:
    enum class CutResult { Done, Stopped, SwitchedOn };

    void StartRead();
    void OnRead(size_t count);
    bool HoldsPartialFrame() const { return m_receiveHeld != 0 || m_compressedHeld != 0 || m_blockOpen; }
    void WatchPartialFrame();
    void ArmStallTimer(std::chrono::steady_clock::time_point at);
    // When the held frame must be looked at next: the stall time after the last byte, or the end of the
    // time its size allows, whichever comes first.
    std::chrono::steady_clock::time_point NextLook() const;
    // The time the frame whose head is held may take, from the read that brought its head.
    int64_t FrameTimeMs(uint32_t claimed) const;
    // The frame at the head of the buffer is done with (delivered, skipped or dropped).
    void NextFrame();
    std::chrono::steady_clock::time_point Now() const;
    // What is wrong with the head of the frame at `frame`, of which `held` bytes (at least 12) are here:
    // empty when nothing is.
    std::string HeadFault(const uint8_t* frame, uint32_t held) const;
    void SkipUnknownFrame(int32_t type, uint32_t size);
    CutResult CutFrames();
    bool Inflate();
    void Fail(const std::string& text, int code);
    // To hold a frame of frameSize bytes and slack bytes more.
    bool GrowReceiveBuffer(uint32_t frameSize, uint32_t slack = 0);
    void EnsureCompressedBuffers();
    void ResetReader();
    uint8_t* ReadTarget(size_t& room);
    void FlushPending();
    size_t QueuedBytesLocked() const { return m_pending.size() + (m_inFlight.size() - m_inFlightSent); }
    void WaitWritable();
    void DropQueuedOutput(const char* why, size_t bytes);

    asio::ip::tcp::socket m_socket;
    uint32_t m_maxSendBuffer;
    CMessageBuffer m_decoder;
    int m_compressed;        // the switch, as the last 118 set it
    bool m_readCompressed;   // the reader's mode: follows the switch at a frame or block boundary

    std::unique_ptr<uint8_t[]> m_compressedInput;
    uint32_t m_compressedHeld = 0;

    std::vector<uint32_t> m_aligned;   // an aligned copy of a frame that starts off a 4-byte boundary
    std::unique_ptr<uint8_t[]> m_receive;
    uint32_t m_receiveSize;
    uint32_t m_receiveHeld = 0;

    z_stream m_inflater{};
    bool m_inflaterReady = false;
    bool m_blockOpen = false;   // part of a compressed block was read, not yet its end

    uint32_t m_unknownFrameLimit;
    std::vector<int32_t> m_skippedTypes;   // unknown types already named in the log

    // The stall watch: when the last byte came.
    asio::steady_timer m_stallTimer;
    bool m_stallTimerSet = false;
    Clock m_clock;
    int m_stallMs;
    static std::atomic<int> s_defaultStallMs;
    std::chrono::steady_clock::time_point m_lastByteAt{};
    // The frame at the head of the buffer: when its head came, and how far its entries were looked at.
    bool m_frameBegun = false;
    std::chrono::steady_clock::time_point m_frameBegunAt{};
    FRAME_WALK m_walk;

    int m_ready = 0;
    char m_name[32] = {};
    std::string m_lastText;
    int m_lastError = 0;

    bool m_closed = false;
    bool m_broken = false;      // the stream is out of step after a framing error: input is ignored
    bool m_reading = false;
    bool m_connected = false;

    // Output: bytes the kernel has not taken yet, in order. m_inFlight is being written; m_pending waits.
    // m_ready, m_connected, m_directFd and the two queues are under m_sendLock.
    mutable std::mutex m_sendLock;
    int m_directFd = -1;   // the connected socket's descriptor for SendNow; -1 until connected and after close
    std::vector<uint8_t> m_inFlight;
    size_t m_inFlightSent = 0;
    std::vector<uint8_t> m_pending;
    bool m_waitingWritable = false;
};
