#pragma once
// The loopback test server: speaks the Ostrelle wire protocol on 127.0.0.0/8 so end-to-end tests can run
// a real session against it. It listens for the order, data and chart connections on any number of
// addresses (failover), answers logins, switches stream compression and multicast, serves a small universe
// of symbols (a subscription is answered with the symbol's data), sends multicast groups with sequence
// numbers (and can skip one), answers recovery requests, echoes orders and cancels with a status, and can
// drop connections on demand.
//
// Scenarios are handlers keyed by message type: every frame a client sends goes to the handler of its
// type (the defaults below, or one a test installs with On). The server runs on a thread of its own.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "protocol/CMessage.h"

class CMsgSymbolData;
struct CMsgSubscribe;

class CLoopbackServer
{
public:
    using Bytes = std::vector<uint8_t>;
    // A scenario step: the server, the connection the message came on, the message (whole frame).
    using Handler = std::function<void(CLoopbackServer&, int connection, const CMessage&)>;

    CLoopbackServer();
    ~CLoopbackServer();

    CLoopbackServer(const CLoopbackServer&) = delete;
    CLoopbackServer& operator=(const CLoopbackServer&) = delete;

    // Listens for connections of a kind (1 order, 2 data, 9 chart) on a loopback address; port 0 picks a
    // free one. Returns the port, or 0 when the address can't be used (only 127.0.0.0/8 is accepted).
    int Listen(const std::string& address, int port, int kind);
    // Stops listening on that address and port; established connections stay.
    void StopListening(const std::string& address, int port);
    void Start();
    void Stop();

    // --- scenario ---
    void On(int type, Handler handler);
    // The handler now installed for a type (empty when none), so a scenario can wrap the default.
    Handler HandlerOf(int type) const;
    // Puts answer in front of the subscription handler installed now: a subscription it does not take
    // (answer returns false) goes on to that handler; a frame too short for a subscription is dropped.
    using SubscriptionAnswer = std::function<bool(CLoopbackServer&, int connection, const CMsgSubscribe&)>;
    void AnswerSubscriptions(SubscriptionAnswer answer);
    // Result code of login replies: 0 accepted, 1 bad login, 2 wrong version, 3 refused, 4 not entitled,
    // 5 redirect (to redirectAddress).
    void SetLoginResult(int result, const std::string& redirectAddress = std::string());
    // Entitlement digits of accepted login replies (a decimal mask, e.g. the news entitlements); empty: none.
    void SetLoginEntitlements(const std::string& digits);
    // The trader's accounts of accepted login replies ("~"-separated); empty: none.
    void SetLoginAccounts(const std::string& accounts);
    // Closes every connection of the kind (0: all).
    void Drop(int kind);
    // A link that stops in the middle of the stream: the connection writes `bytes` more bytes of what it
    // is given and then nothing more (the rest is held back for good, the connection stays open).
    void StallAfter(int connection, size_t bytes);
    // Sends a 118 on every connection of the kind and compresses (on) or stops compressing what follows.
    void SetCompression(int kind, bool on);
    // Sends raw frames to every connection of the kind, or to one connection.
    void SendToKind(int kind, const Bytes& frames);
    void SendTo(int connection, const void* data, size_t size);
    // To one connection, or when it has closed, to the newest connection of the kind: a desk's later fills
    // follow the client onto the connection its relogin opened.
    void SendToOrNewest(int connection, int kind, const void* data, size_t size);
    // A symbol record packed at its exact size and sent to one connection; nothing when it does not pack.
    void SendSymbolData(int connection, CMsgSymbolData& data);
    // A trade (108) at a chosen price, reporting feed and exchange, on every data connection.
    void SendTrade(const std::string& symbol, float price, int32_t size, int32_t time, int32_t market,
                   const std::string& exchange);
    // A Level 1 quote (104) on every data connection; the participant letter rides in the ask code.
    void SendQuote(const std::string& symbol, float bid, int32_t bidSize, float ask, int32_t askSize, char letter,
                   int32_t market);
    // A burst of count Level 1 messages with their sequence in the body, as fast as the socket takes them.
    void SendBurst(int kind, int count);
    // Level 1, Level 2 and trade messages for each symbol of the universe, count rounds.
    void SendMarketData(int kind, int rounds);
    // A record of the type whose size word claims `claimed` bytes (more or less than the type holds):
    // the stream is out of step from there on.
    void SendMisframed(int kind, int32_t type, uint32_t claimed);
    // Flood mode: every connection of the kind gets market data rounds of the universe as fast as its
    // socket takes them, until StopFlood. FloodedRecords counts the records written so far.
    void Flood(int kind);
    void StopFlood();
    uint64_t FloodedRecords() const { return m_floodRecords.load(); }
    const std::vector<std::string>& Universe() const { return m_universe; }

    // --- multicast ---
    // Sends 122 on (or off) on the data connections; group replies and stream starts follow requests.
    void SetMulticast(bool on);
    // The next datagram of a symbol's stream (level 0 Level 1, level 1 Level 2); skip > 0 leaves out that
    // many sequence numbers first (recovery over type 116 then brings them).
    void SendDatagram(const std::string& symbol, int level, int skip = 0);
    // Sends a datagram with the given raw payload to a symbol's group (tests of damaged datagrams).
    void SendRawDatagram(const std::string& symbol, int level, const Bytes& payload);
    std::string GroupAddress(const std::string& symbol, int level) const;
    int MulticastPort() const { return m_multicastPort; }
    uint32_t NextSequence(const std::string& symbol, int level) const;

    // --- what the server saw ---
    // Frames received from clients of a kind, in arrival order, listed as they arrive.
    std::vector<Bytes> Received(int kind) const;
    // Frames of a kind and type, each counted once its handler has answered it.
    size_t ReceivedCount(int kind, int type) const;
    size_t ConnectionCount(int kind) const;
    // Connections accepted on an address (any kind), ever.
    size_t AcceptCount(const std::string& address) const;
    // Blocks until pred holds (checked under the server's lock each time something arrives) or the time
    // is up; returns pred's last answer.
    bool WaitFor(const std::function<bool()>& pred, int milliseconds);

    // Helpers to build frames.
    static Bytes Frame(const void* record, size_t size);
    template <typename T>
    static Bytes Frame(const T& record) { return Frame(&record, sizeof(T)); }
    static Bytes Compressed(const Bytes& plain);
    // A symbol record packed as a frame (empty when it does not pack).
    static Bytes SymbolFrame(CMsgSymbolData& data);

private:
    struct Session;
    struct Listener;
    struct Stream;

    void Accept(const std::shared_ptr<Listener>& listener);
    void Read(const std::shared_ptr<Session>& session);
    void OnFrame(const std::shared_ptr<Session>& session, const uint8_t* frame, uint32_t size);
    void Write(const std::shared_ptr<Session>& session, const void* data, size_t size);
    void WriteNext(const std::shared_ptr<Session>& session);
    Bytes FloodBatch();
    void Close(const std::shared_ptr<Session>& session);
    // The open sessions of one kind (0: all), taken under the lock so they can be written to outside it.
    std::vector<std::shared_ptr<Session>> SessionsOfKind(int kind) const;
    void InstallDefaults();
    void Notify();
    Bytes DatagramRecord(const std::string& symbol, int level, uint32_t sequence) const;
    void SendDatagramBytes(const std::string& group, const Bytes& payload);

    // The server's Asio state lives in its source file: most tests include this header, few use Asio, and
    // Asio's headers cost each file that includes them seconds to compile.
    struct Io;
    std::unique_ptr<Io> m_io;
    std::thread m_thread;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<int, Handler> m_handlers;
    std::vector<std::shared_ptr<Listener>> m_listeners;
    std::map<int, std::shared_ptr<Session>> m_sessions;
    int m_nextSession = 1;
    std::map<int, std::vector<Bytes>> m_received;
    std::map<std::pair<int, int>, size_t> m_counts;   // (kind, type) to frames received
    std::map<std::string, size_t> m_accepts;
    int m_loginResult = 0;
    std::string m_redirect;
    std::string m_loginEntitlements;
    std::string m_loginAccounts;
    std::vector<std::string> m_universe;

    std::atomic<int> m_floodKind{-1};   // the kind flooded, -1 none
    std::atomic<uint64_t> m_floodRecords{0};
    uint32_t m_floodRound = 0;           // server thread

    bool m_multicast = false;
    int m_multicastPort = 0;
    std::map<std::pair<std::string, int>, uint32_t> m_sequences;   // next sequence per symbol and level
};
