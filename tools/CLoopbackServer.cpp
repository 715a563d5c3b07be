/*
 * Runs a small TCP message server on loopback addresses, with one background thread for its asio
 * context, and keeps what clients send. Calls from test threads post their work to that context,
 * so a session's buffers and output are handled there alone, while m_mutex guards the maps and
 * settings that both sides use. A frame passes from Read through OnFrame to the handler of its
 * type; answers return through SendTo and Write, which queues them per session. Default handlers
 * are installed at construction and can be replaced or chained. Multicast datagrams leave through
 * a separate UDP socket.
 */
#include "tools/CLoopbackServer.h"

#include "protocol/LinkAsio.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <optional>

#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"
#include "protocol/OrderRecords.h"
#include "protocol/ServiceRecords.h"

namespace {

// The top byte decides, so the whole 127 block counts and listeners can share a port on different
// addresses. IPv6 is refused, its loopback address included.
bool IsLoopback(const asio::ip::address& a)
{
    return a.is_v4() && (a.to_v4().to_uint() >> 24) == 127;
}

// Copies instead of casting, because frames in the receive buffer may start at an unaligned
// position. The value is taken in the host's byte order.
uint32_t Word(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

}  // namespace

struct CLoopbackServer::Io
{
    asio::io_context context;
    // Keeps context.run() from returning while nothing is pending. Start fills it and Stop resets
    // it.
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    // Declared after the context so that it is destroyed first; a socket must not outlive its
    // io_context.
    std::unique_ptr<asio::ip::udp::socket> udp;   // the multicast sender
};

// Owned jointly by m_listeners and the pending accept, so removing it from the list does not
// destroy it under the callback.
struct CLoopbackServer::Listener
{
    explicit Listener(asio::io_context& io) : acceptor(io) {}
    asio::ip::tcp::acceptor acceptor;
    std::string address;
    int port = 0;
    int kind = 0;
};

// Owned by m_sessions and by the pending read and write callbacks, so a session erased from the
// map stays alive until those have run.
struct CLoopbackServer::Session
{
    explicit Session(asio::io_context& io) : socket(io) {}
    asio::ip::tcp::socket socket;
    int id = 0;
    int kind = 0;
    // Concerns outgoing data only; Read parses incoming bytes as plain frames either way.
    bool compressed = false;
    bool closed = false;
    // The first `held` bytes are received and not yet parsed.
    std::vector<uint8_t> buffer = std::vector<uint8_t>(65536);
    size_t held = 0;
    // Complete wire data, already compressed where needed. The front element is the one being
    // written; appending to a deque leaves references to it valid.
    std::deque<Bytes> output;
    // True while a write chain is running, which keeps each socket to one write at a time.
    bool writing = false;
    int64_t stallBudget = -1;   // bytes still written before the link stops; -1: it never does
};

CLoopbackServer::CLoopbackServer() : m_io(std::make_unique<Io>())
{
    m_universe = {"IBM", "MSFT", "ORCL", "CSCO", "INTC"};
    // Fills m_handlers without the lock, as no other thread exists yet.
    InstallDefaults();
    // The multicast sender: loopback interface only, never beyond this host.
    m_io->udp = std::make_unique<asio::ip::udp::socket>(m_io->context);
    asio::error_code ec;
    m_io->udp->open(asio::ip::udp::v4(), ec);
    m_io->udp->set_option(asio::ip::multicast::outbound_interface(asio::ip::make_address_v4("127.0.0.1")), ec);
    m_io->udp->set_option(asio::ip::multicast::enable_loopback(true), ec);
    m_io->udp->set_option(asio::ip::multicast::hops(0), ec);
    // Binding to port 0 makes the system choose a free UDP port. Its number is noted for the
    // datagrams, and the probe closes when the constructor ends so that a receiver can bind it. If
    // the bind fails, the port is 0.
    asio::ip::udp::socket probe(m_io->context);
    probe.open(asio::ip::udp::v4(), ec);
    probe.bind(asio::ip::udp::endpoint(asio::ip::make_address("127.0.0.1"), 0), ec);
    m_multicastPort = ec ? 0 : probe.local_endpoint(ec).port();
}

CLoopbackServer::~CLoopbackServer()
{
    Stop();
}

void CLoopbackServer::Start()
{
    if (m_thread.joinable())
        return;
    // Without this guard run() would return at once on a server that has no listener yet.
    m_io->work.emplace(m_io->context.get_executor());
    m_thread = std::thread([this] { m_io->context.run(); });
}

// Returns once the server's thread has ended. It must not be called from a handler, since the
// thread would then join itself. Output still queued is discarded.
void CLoopbackServer::Stop()
{
    if (!m_thread.joinable())
        return;
    // The sockets are in use on the context's thread, so they are closed there, after whatever was
    // posted earlier.
    asio::post(m_io->context, [this] {
        // Holding the lock while closing cannot deadlock: asio does not call completion handlers
        // from within close().
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto& l : m_listeners) {
            asio::error_code ec;
            l->acceptor.close(ec);
        }
        for (auto& [id, s] : m_sessions) {
            asio::error_code ec;
            s->socket.close(ec);
        }
        m_sessions.clear();
        m_io->work.reset();
        m_io->context.stop();
    });
    m_thread.join();
}

// Returns the bound port, or 0 if the address is malformed or not loopback or a socket step fails.
// Passing port 0 lets the system choose. It can be called before Start: the socket listens at
// once, and accepting begins when the thread runs.
int CLoopbackServer::Listen(const std::string& address, int port, int kind)
{
    asio::error_code ec;
    asio::ip::address a = asio::ip::make_address(address, ec);
    if (ec || !IsLoopback(a))
        return 0;
    auto listener = std::make_shared<Listener>(m_io->context);
    listener->acceptor.open(asio::ip::tcp::v4(), ec);
    // Each step runs only if the last one succeeded; otherwise a later success would overwrite the
    // error in ec.
    if (!ec)
        listener->acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec)
        listener->acceptor.bind(asio::ip::tcp::endpoint(a, static_cast<unsigned short>(port)), ec);
    if (!ec)
        listener->acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec)
        return 0;
    listener->address = address;
    listener->port = listener->acceptor.local_endpoint().port();
    listener->kind = kind;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_listeners.push_back(listener);
    }
    asio::post(m_io->context, [this, listener] { Accept(listener); });
    return listener->port;
}

// The port has to be the one Listen returned, since the bound number is stored, and the address is
// compared as text. Sessions already accepted stay open.
void CLoopbackServer::StopListening(const std::string& address, int port)
{
    asio::post(m_io->context, [this, address, port] {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it) {
            if ((*it)->address == address && (*it)->port == port) {
                asio::error_code ec;
                (*it)->acceptor.close(ec);
                // The pending accept still holds the listener; its callback receives an error and
                // starts no further accept.
                m_listeners.erase(it);
                return;
            }
        }
    });
}

void CLoopbackServer::Accept(const std::shared_ptr<Listener>& listener)
{
    auto session = std::make_shared<Session>(m_io->context);
    listener->acceptor.async_accept(session->socket, [this, listener, session](const asio::error_code& error) {
        // A closed acceptor ends up here, which ends the chain of accepts.
        if (error)
            return;
        asio::error_code ec;
        session->socket.set_option(asio::ip::tcp::no_delay(true), ec);
        session->kind = listener->kind;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The id and kind are set before the session becomes visible in the map, because other
            // threads read the kind under this lock. Ids only rise, which SendToOrNewest relies
            // on.
            session->id = m_nextSession++;
            m_sessions[session->id] = session;
            ++m_accepts[listener->address];
        }
        // Notify locks m_mutex itself, so the block above has to end first.
        Notify();
        Read(session);
        Accept(listener);
    });
}

// Keeps one read pending per session and renews it from its own callback, so the buffer can be
// resized between reads.
void CLoopbackServer::Read(const std::shared_ptr<Session>& session)
{
    // A read into zero bytes of room would complete at once without data, so there must be free
    // space.
    if (session->held == session->buffer.size())
        session->buffer.resize(session->buffer.size() * 2);
    session->socket.async_read_some(
        asio::buffer(session->buffer.data() + session->held, session->buffer.size() - session->held),
        [this, session](const asio::error_code& error, size_t n) {
            if (error) {
                Close(session);
                return;
            }
            session->held += n;
            size_t offset = 0;
            // Eight bytes cover the first two header words; the second is the length of the whole
            // frame, header included.
            while (session->held - offset >= 8) {
                uint32_t size = Word(session->buffer.data() + offset + 4);
                // A length of 0 would keep the loop in place, and a huge one would grow the buffer
                // without need; the limit is 1048576 bytes. After a bad length the next frame
                // cannot be found, so the connection is closed.
                if (size < kMessageHeaderSize || size > 0x100000) {
                    Close(session);
                    return;
                }
                // The frame is incomplete: make room for all of it and wait for the next read.
                if (session->held - offset < size) {
                    if (size > session->buffer.size())
                        session->buffer.resize(size);
                    break;
                }
                // The handler gets a pointer into the receive buffer, valid only during the call,
                // so it must copy what it wants to keep.
                OnFrame(session, session->buffer.data() + offset, size);
                offset += size;
            }
            // Moves the unparsed rest to the front. With 100 bytes held and frames of 60 and 50,
            // the first is handled and the remaining 40 move to position 0 to wait for ten more.
            std::memmove(session->buffer.data(), session->buffer.data() + offset, session->held - offset);
            session->held -= offset;
            if (!session->closed)
                Read(session);
        });
}

void CLoopbackServer::OnFrame(const std::shared_ptr<Session>& session, const uint8_t* frame, uint32_t size)
{
    // The handler is copied under the lock and called without it, because handlers lock m_mutex
    // themselves through On, HandlerOf or the settings. The copy also survives a replacement made
    // meanwhile.
    Handler handler;
    const auto* message = reinterpret_cast<const CMessage*>(frame);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Grouped by connection kind, so frames of several connections of one kind share a list in
        // order of arrival.
        m_received[session->kind].emplace_back(frame, frame + size);
        auto it = m_handlers.find(message->type);
        if (it != m_handlers.end())
            handler = it->second;
    }
    if (handler)
        handler(*this, session->id, *message);
    // Counted once answered: a test that sees the count and then sends something of its own finds its
    // message queued behind the answer, as a real server's would be. The frame itself is on the list
    // before the handler runs, so a test that sees what the handler did finds the frame too.
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_counts[{session->kind, message->type}];
    }
    Notify();
}

// Runs on the context's thread. Takes plain frames and queues them in the form the session
// currently expects.
void CLoopbackServer::Write(const std::shared_ptr<Session>& session, const void* data, size_t size)
{
    if (session->closed)
        return;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Each call makes a complete zlib stream, so whatever is passed in one call forms one
    // compressed block.
    Bytes wire = session->compressed ? Compressed(Bytes(bytes, bytes + size)) : Bytes(bytes, bytes + size);
    // The budget counts wire bytes. With 100 left, a message of 60 passes, the next of 60 is cut
    // to 40, and later ones are dropped while the connection stays open. The client is left with a
    // partial message.
    if (session->stallBudget >= 0) {
        wire.resize(std::min<size_t>(wire.size(), static_cast<size_t>(session->stallBudget)));
        session->stallBudget -= static_cast<int64_t>(wire.size());
        if (wire.empty())
            return;
    }
    session->output.emplace_back(std::move(wire));
    // The running chain will reach the new entry by itself; a second async_write on the socket
    // could mix the bytes of both.
    if (session->writing)
        return;
    session->writing = true;
    WriteNext(session);
}

void CLoopbackServer::WriteNext(const std::shared_ptr<Session>& session)
{
    // Flooding: the next batch goes out as soon as the socket took the last one.
    if (session->output.empty() && !session->closed && m_floodKind.load() == session->kind) {
        // Made only when the queue is empty, so waiting answers go out before the next batch.
        Bytes batch = FloodBatch();
        session->output.emplace_back(session->compressed ? Compressed(batch) : std::move(batch));
    }
    // Clearing the flag lets the next Write or Flood start a new chain.
    if (session->output.empty() || session->closed) {
        session->writing = false;
        return;
    }
    asio::async_write(session->socket, asio::buffer(session->output.front()),
                      [this, session](const asio::error_code& error, size_t) {
                          if (error) {
                              session->writing = false;
                              Close(session);
                              return;
                          }
                          // The buffer is not copied by asio, so the element may go only now that
                          // the write is done.
                          session->output.pop_front();
                          WriteNext(session);
                      });
}

// Takes m_mutex itself and again in Notify, so callers must not hold it. The caller's shared
// pointer keeps the session alive after it leaves the map.
void CLoopbackServer::Close(const std::shared_ptr<Session>& session)
{
    // When a link breaks, the pending read and the pending write can both fail and come here; the
    // first does the work.
    if (session->closed)
        return;
    session->closed = true;
    asio::error_code ec;
    session->socket.shutdown(asio::socket_base::shutdown_both, ec);
    session->socket.close(ec);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sessions.erase(session->id);
    }
    Notify();
}

void CLoopbackServer::Notify()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_changed.notify_all();
}

// Tests pred without holding m_mutex, since it may call ReceivedCount or ConnectionCount, which
// lock it. A change between the test and the wait could therefore be missed, so each wait is
// limited to 5 ms before pred is tried again. Returns false only if pred still fails after the
// deadline.
bool CLoopbackServer::WaitFor(const std::function<bool()>& pred, int milliseconds)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        if (pred())
            return true;
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_changed.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() +
                                                              std::chrono::milliseconds(5))) ==
                std::cv_status::timeout &&
            std::chrono::steady_clock::now() >= deadline) {
            // Released first because this last try of pred may need the lock.
            lock.unlock();
            return pred();
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Scenario

void CLoopbackServer::On(int type, Handler handler)
{
    // Replaces the handler of the type. To chain, fetch the old one with HandlerOf beforehand and
    // call it from the new one.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handlers[type] = std::move(handler);
}

// Returns an empty function for a type without a handler, so callers test it before calling.
CLoopbackServer::Handler CLoopbackServer::HandlerOf(int type) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_handlers.find(type);
    return it == m_handlers.end() ? Handler() : it->second;
}

// The answer function is asked first: true means it dealt with the subscription, false passes the
// message to the handler installed before. Repeated calls stack, the newest being asked first.
// HandlerOf finishes before On takes the lock, so the two do not nest.
void CLoopbackServer::AnswerSubscriptions(SubscriptionAnswer answer)
{
    On(M_SUBSCRIBE, [answer = std::move(answer), before = HandlerOf(M_SUBSCRIBE)](
                        CLoopbackServer& s, int connection, const CMessage& message) {
        if (message.size < static_cast<int32_t>(sizeof(CMsgSubscribe)))
            return;
        if (!answer(s, connection, reinterpret_cast<const CMsgSubscribe&>(message)) && before)
            before(s, connection, message);
    });
}

// Applies from the next login on. The redirect address is used by the default login handler only
// with result 5.
void CLoopbackServer::SetLoginResult(int result, const std::string& redirectAddress)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_loginResult = result;
    m_redirect = redirectAddress;
}

void CLoopbackServer::SetLoginEntitlements(const std::string& digits)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_loginEntitlements = digits;
}

void CLoopbackServer::SetLoginAccounts(const std::string& accounts)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_loginAccounts = accounts;
}

// Can be called from any thread. The bytes are copied before it returns, and posts run in order,
// so one caller's messages keep their sequence. Called from a handler, it sends after that handler
// has returned.
void CLoopbackServer::SendTo(int connection, const void* data, size_t size)
{
    Bytes copy(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    asio::post(m_io->context, [this, connection, copy = std::move(copy)] {
        std::shared_ptr<Session> session;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto it = m_sessions.find(connection);
            // The connection may have closed since the call; its message is then dropped.
            if (it == m_sessions.end())
                return;
            session = it->second;
        }
        Write(session, copy.data(), copy.size());
    });
}

// Falls back to the newest connection of the kind if the given one has gone, as after a reconnect.
// An existing connection is used whatever its kind.
void CLoopbackServer::SendToOrNewest(int connection, int kind, const void* data, size_t size)
{
    Bytes copy(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    asio::post(m_io->context, [this, connection, kind, copy = std::move(copy)] {
        std::shared_ptr<Session> session;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto it = m_sessions.find(connection);
            if (it != m_sessions.end()) {
                session = it->second;
            } else {
                // The map is ordered by id and ids rise, so walking backwards meets the newest
                // session first.
                for (auto r = m_sessions.rbegin(); r != m_sessions.rend(); ++r)
                    if (r->second->kind == kind) {
                        session = r->second;
                        break;
                    }
            }
        }
        if (session)
            Write(session, copy.data(), copy.size());
    });
}

// Kind 0 selects all sessions. The result is a copy of the pointers, so callers can close
// sessions, which locks the mutex and erases from the map, while walking the list.
std::vector<std::shared_ptr<CLoopbackServer::Session>> CLoopbackServer::SessionsOfKind(int kind) const
{
    std::vector<std::shared_ptr<Session>> targets;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& [id, s] : m_sessions)
        if (kind == 0 || s->kind == kind)
            targets.push_back(s);
    return targets;
}

void CLoopbackServer::SendToKind(int kind, const Bytes& frames)
{
    // The targets are chosen when the post runs, so a connection accepted since the call is
    // included.
    asio::post(m_io->context, [this, kind, frames] {
        const std::vector<std::shared_ptr<Session>> targets = SessionsOfKind(kind);
        for (auto& s : targets)
            Write(s, frames.data(), frames.size());
    });
}

void CLoopbackServer::Drop(int kind)
{
    asio::post(m_io->context, [this, kind] {
        const std::vector<std::shared_ptr<Session>> targets = SessionsOfKind(kind);
        for (auto& s : targets)
            Close(s);
    });
}

// The budget starts when the post runs and does not count bytes queued before. A budget of 0
// silences the connection at once, and a further call sets a new budget.
void CLoopbackServer::StallAfter(int connection, size_t bytes)
{
    asio::post(m_io->context, [this, connection, bytes] {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_sessions.find(connection);
        if (it != m_sessions.end())
            it->second->stallBudget = static_cast<int64_t>(bytes);
    });
}

void CLoopbackServer::SetCompression(int kind, bool on)
{
    asio::post(m_io->context, [this, kind, on] {
        // Affects the sessions open now; one accepted later starts uncompressed.
        const std::vector<std::shared_ptr<Session>> targets = SessionsOfKind(kind);
        CMsgSwitch message;
        std::memset(static_cast<void*>(&message), 0, sizeof(message));
        message.size = sizeof(message);
        message.type = M_COMPRESSION;
        message.on = on ? 1 : 0;
        for (auto& s : targets) {
            // The switch itself travels in the mode it ends: plain when switching on, compressed when off.
            Write(s, &message, sizeof(message));
            // Write encodes at the time of the call, so messages already queued keep the old mode
            // and only later ones use the new.
            s->compressed = on;
        }
    });
}

void CLoopbackServer::SendBurst(int kind, int count)
{
    Bytes all;
    all.reserve(static_cast<size_t>(count) * sizeof(CMsgLevel1));
    for (int i = 0; i < count; ++i) {
        CMsgLevel1 quote;
        quote.SetSymbol(m_universe[static_cast<size_t>(i) % m_universe.size()]);
        // The sizes carry the message's position in the burst, so a receiver can check order and
        // completeness.
        quote.bidSize = i;
        quote.askSize = i;
        const auto* p = reinterpret_cast<const uint8_t*>(&quote);
        all.insert(all.end(), p, p + sizeof(quote));
    }
    // In blocks of at most 1000 messages, so a compressed stream is many blocks, as the server makes it.
    const size_t block = 1000 * sizeof(CMsgLevel1);
    // A count of 2500 gives blocks of 1000, 1000 and 500 messages; a count of 0 sends nothing.
    for (size_t offset = 0; offset < all.size(); offset += block)
        SendToKind(kind, Bytes(all.begin() + offset, all.begin() + std::min(all.size(), offset + block)));
}

void CLoopbackServer::SendMisframed(int kind, int32_t type, uint32_t claimed)
{
    CMsgLevel1 record;   // the bytes of a small record; only the header's words matter
    record.SetSymbol(m_universe.front());
    record.type = type;
    // The header claims this length while the bytes sent stay those of one Level 1 record.
    record.size = static_cast<int32_t>(claimed);
    SendToKind(kind, Frame(&record, sizeof(record)));
}

void CLoopbackServer::Flood(int kind)
{
    m_floodKind.store(kind);
    asio::post(m_io->context, [this, kind] {
        for (const std::shared_ptr<Session>& s : SessionsOfKind(kind)) {
            // A session that is writing sees m_floodKind when its queue runs empty; only idle ones
            // need a push. One accepted later joins in after its first ordinary write.
            if (s->writing || s->closed)
                continue;
            s->writing = true;
            WriteNext(s);
        }
    });
}

void CLoopbackServer::StopFlood()
{
    // Matches no session kind, so each chain ends once its current batch and queue are out.
    m_floodKind.store(-1);
}

CLoopbackServer::Bytes CLoopbackServer::FloodBatch()
{
    // Sixteen rounds of the universe (a few tens of kilobytes): prices move every round.
    constexpr int kRounds = 16;
    Bytes all;
    // The round number carries on from batch to batch, so prices continue where the last batch
    // ended, whichever session that was for.
    for (int round = 0; round < kRounds; ++round, ++m_floodRound) {
        // Round 250 gives 12.50, and round 500 is back at 10.00.
        const float base = 10.0f + static_cast<float>(m_floodRound % 500) * 0.01f;
        for (const std::string& symbol : m_universe) {
            CMsgLevel1 quote;
            quote.SetSymbol(symbol);
            quote.bidPrice = base;
            quote.askPrice = base + 0.01f;
            quote.bidSize = quote.askSize = 100;
            CMsgLevel2 entry;
            entry.SetSymbol(symbol);
            entry.SetMMID(m_floodRound % 2 ? "ARCA" : "NSDQ");
            entry.bidPrice = base;
            entry.bidSize = 200;
            entry.askPrice = base + 0.02f;
            entry.askSize = 300;
            CMsgTrade trade;
            trade.SetSymbol(symbol);
            trade.market = 1;
            trade.price = base;
            trade.shares = 100;
            SetField(trade.marketCenter, "NAS");
            for (const Bytes& f : {Frame(quote), Frame(entry), Frame(trade)})
                all.insert(all.end(), f.begin(), f.end());
        }
    }
    // Five symbols give 16 * 5 * 3 = 240 records per batch. They are counted when built, and each
    // flooded session has batches of its own.
    m_floodRecords.fetch_add(static_cast<uint64_t>(kRounds) * m_universe.size() * 3);
    return all;
}

// Sends three records per symbol and round, all in one write per connection: two rounds over five
// symbols make 30 records. Prices rise by a cent per round and start from 10 at each call.
void CLoopbackServer::SendMarketData(int kind, int rounds)
{
    Bytes all;
    for (int round = 0; round < rounds; ++round) {
        for (const std::string& symbol : m_universe) {
            CMsgLevel1 quote;
            quote.SetSymbol(symbol);
            quote.bidPrice = 10.0f + round * 0.01f;
            quote.askPrice = quote.bidPrice + 0.01f;
            quote.bidSize = quote.askSize = 100;
            CMsgLevel2 entry;
            entry.SetSymbol(symbol);
            entry.SetMMID("ARCA");
            entry.bidPrice = quote.bidPrice;
            entry.bidSize = 200;
            CMsgTrade trade;
            trade.SetSymbol(symbol);
            trade.price = quote.bidPrice;
            trade.shares = 100;
            for (const Bytes& f : {Frame(quote), Frame(entry), Frame(trade)})
                all.insert(all.end(), f.begin(), f.end());
        }
    }
    SendToKind(kind, all);
}

// ---------------------------------------------------------------------------------------------------------
// Multicast

std::string CLoopbackServer::GroupAddress(const std::string& symbol, int level) const
{
    // The symbol's position in the universe fixes the group, so the address given to a client and
    // the one datagrams go to agree. Index 1 at level 1 ends in 1 and 2. Symbols outside the
    // universe share one group, and groups repeat after 250 symbols.
    size_t index = 0;
    while (index < m_universe.size() && m_universe[index] != symbol)
        ++index;
    return "239.255." + std::to_string(level == 1 ? 1 : 0) + "." + std::to_string(1 + index % 250);
}

// The number the next datagram would carry without a skip, 1 if none has been sent. Asking does
// not create an entry.
uint32_t CLoopbackServer::NextSequence(const std::string& symbol, int level) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_sequences.find({symbol, level});
    return it == m_sequences.end() ? 1 : it->second;
}

void CLoopbackServer::SetMulticast(bool on)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_multicast = on;
    }
    CMsgSwitch message;
    std::memset(static_cast<void*>(&message), 0, sizeof(message));
    message.size = sizeof(message);
    message.type = M_SETTINGS;
    message.on = on ? 1 : 0;
    // Reaches the connections of this kind that are open when the post runs; later ones are not
    // told here.
    SendToKind(2, Frame(message));
}

// Builds both the datagrams and the recovered records, so a recovered one matches the lost one
// apart from its type word. Level 1 here means a Level 2 record; other values give a Level 1
// quote.
CLoopbackServer::Bytes CLoopbackServer::DatagramRecord(const std::string& symbol, int level, uint32_t sequence) const
{
    // The sequence is in the record too (bid size), so a test can tell which datagram or recovered record
    // it holds.
    if (level == 1) {
        CMsgLevel2 entry;
        entry.SetSymbol(symbol);
        entry.SetMMID("ARCA");
        entry.bidSize = static_cast<int32_t>(sequence);
        return Frame(entry);
    }
    CMsgLevel1 quote;
    quote.SetSymbol(symbol);
    quote.bidSize = static_cast<int32_t>(sequence);
    return Frame(quote);
}

// Send errors are ignored; to the receiver they look like a lost datagram.
void CLoopbackServer::SendDatagramBytes(const std::string& group, const Bytes& payload)
{
    asio::error_code ec;
    asio::ip::udp::endpoint target(asio::ip::make_address(group, ec), static_cast<unsigned short>(m_multicastPort));
    if (!ec)
        m_io->udp->send_to(asio::buffer(payload), target, 0, ec);
}

void CLoopbackServer::SendDatagram(const std::string& symbol, int level, int skip)
{
    asio::post(m_io->context, [this, symbol, level, skip] {
        uint32_t sequence;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Each symbol and level has its own numbering, and a new one starts at 1, the value
            // NextSequence reports for it.
            uint32_t& next = m_sequences.try_emplace({symbol, level}, 1).first->second;
            // Skipping makes a gap: with 5 due and a skip of 2, the datagram carries 7, 5 and 6
            // are missing, and 8 is due next.
            next += static_cast<uint32_t>(skip);
            sequence = next++;
        }
        // A datagram is the four-byte sequence followed by the record's frame.
        Bytes payload(4);
        std::memcpy(payload.data(), &sequence, 4);
        Bytes record = DatagramRecord(symbol, level, sequence);
        payload.insert(payload.end(), record.begin(), record.end());
        SendDatagramBytes(GroupAddress(symbol, level), payload);
    });
}

void CLoopbackServer::SendRawDatagram(const std::string& symbol, int level, const Bytes& payload)
{
    // Sends the payload as given, so the caller supplies any sequence bytes, and the stored
    // numbering does not move.
    asio::post(m_io->context, [this, symbol, level, payload] { SendDatagramBytes(GroupAddress(symbol, level), payload); });
}

// ---------------------------------------------------------------------------------------------------------
// Frames

CLoopbackServer::Bytes CLoopbackServer::Frame(const void* record, size_t size)
{
    // The record's memory is the wire form, so size and type must be set in its header before
    // this.
    const auto* p = static_cast<const uint8_t*>(record);
    return Bytes(p, p + size);
}

CLoopbackServer::Bytes CLoopbackServer::SymbolFrame(CMsgSymbolData& data)
{
    // Pack wants the exact size: a larger buffer is refused, not treated as slack.
    std::vector<char> packed(static_cast<size_t>(data.GetDataSize()));
    int32_t size = 0;
    // A refused pack gives an empty frame, which SendSymbolData does not send.
    if (!data.Pack(packed.data(), static_cast<int32_t>(packed.size()), &size))
        return {};
    return Bytes(packed.begin(), packed.begin() + size);
}

void CLoopbackServer::SendSymbolData(int connection, CMsgSymbolData& data)
{
    const Bytes frame = SymbolFrame(data);
    if (!frame.empty())
        SendTo(connection, frame.data(), frame.size());
}

void CLoopbackServer::SendTrade(const std::string& symbol, float price, int32_t size, int32_t time, int32_t market,
                                const std::string& exchange)
{
    CMsgTrade trade;
    trade.SetSymbol(symbol);
    // The record's size is its length in bytes, while the parameter of that name is the number of
    // shares.
    trade.size = sizeof trade;
    trade.type = M_TRADE;
    trade.market = market;
    trade.price = price;
    trade.shares = size;
    trade.time = time;
    SetField(trade.marketCenter, exchange);
    SendToKind(CONNECTION_DATA, Frame(trade));
}

void CLoopbackServer::SendQuote(const std::string& symbol, float bid, int32_t bidSize, float ask, int32_t askSize,
                                char letter, int32_t market)
{
    CMsgLevel1 quote;
    quote.SetSymbol(symbol);
    quote.size = sizeof quote;
    quote.type = M_LEVEL1;
    quote.market = market;
    quote.bidPrice = bid;
    quote.bidSize = bidSize;
    quote.askPrice = ask;
    quote.askSize = askSize;
    quote.askCode = letter;
    SendToKind(CONNECTION_DATA, Frame(quote));
}

CLoopbackServer::Bytes CLoopbackServer::Compressed(const Bytes& plain)
{
    // The worst-case length, so compress2 has enough room. It takes size as the capacity and
    // returns the real length in it, to which the buffer is then cut.
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    Bytes out(size);
    compress2(out.data(), &size, plain.data(), static_cast<uLong>(plain.size()), Z_DEFAULT_COMPRESSION);
    out.resize(size);
    return out;
}

// ---------------------------------------------------------------------------------------------------------
// The default answers

void CLoopbackServer::InstallDefaults()
{
    m_handlers[M_LOGIN] = [](CLoopbackServer& server, int connection, const CMessage& message) {
        CMsgLogin reply;
        // Starts from the client's own login, so fields not set below come back as sent. The
        // smaller of both sizes limits the copy, whatever length the client used.
        std::memcpy(static_cast<void*>(&reply), &message, std::min<size_t>(sizeof(reply), static_cast<size_t>(message.size)));
        {
            // OnFrame calls handlers without the lock, so it can be taken here to read the
            // settings.
            std::lock_guard<std::mutex> lock(server.m_mutex);
            reply.result = server.m_loginResult;
            if (reply.result == 5)
                SetField(reply.replyText, server.m_redirect);
            // An empty setting leaves the client's own text in the field.
            if (!server.m_loginEntitlements.empty())
                SetField(reply.userText4, server.m_loginEntitlements);
            if (!server.m_loginAccounts.empty())
                SetField(reply.accounts, server.m_loginAccounts);
        }
        // The copy above brought in the client's header, so the reply's own length and type are
        // set again.
        reply.size = sizeof(reply);
        reply.type = M_LOGIN;
        reply.userId = 77;
        server.SendTo(connection, &reply, sizeof(reply));
    };
    // Serves orders and cancels: the request goes back with a server id written over bytes 36 to
    // 39. An order of full length also gets an Accepted status with the same id, in the same
    // write, so the two arrive together and in this order.
    auto echo = [](CLoopbackServer& server, int connection, const CMessage& message) {
        // Shared by all servers in the process, so ids do not repeat between them. It is atomic
        // because each server runs a thread of its own.
        static std::atomic<int32_t> serverIds{1000};
        Bytes frame(reinterpret_cast<const uint8_t*>(&message), reinterpret_cast<const uint8_t*>(&message) + message.size);
        int32_t id = serverIds++;
        std::memcpy(frame.data() + 36, &id, 4);   // the server's id of the order
        if (message.type == M_ORDER && message.size >= static_cast<int32_t>(sizeof(CMsgOrder))) {
            CMsgOrderStatus status;
            // The header fields are set after the copy, so they hold whatever it brings along.
            status.CopyFrom(reinterpret_cast<const CMsgOrder&>(message));
            status.size = sizeof(status);
            status.type = M_ORDER_STATUS;
            status.serverId = id;
            SetField(status.statusText, "Accepted");
            Bytes both = frame;
            Bytes s = Frame(status);
            both.insert(both.end(), s.begin(), s.end());
            server.SendTo(connection, both.data(), both.size());
        } else {
            server.SendTo(connection, frame.data(), frame.size());
        }
    };
    m_handlers[M_ORDER] = echo;
    m_handlers[M_CANCEL] = echo;
    m_handlers[M_SUBSCRIBE] = [](CLoopbackServer& server, int connection, const CMessage& message) {
        if (message.size < static_cast<int32_t>(sizeof(CMsgSubscribe)))
            return;
        const auto& s = reinterpret_cast<const CMsgSubscribe&>(message);
        // Other combinations get no answer from this default.
        if (s.subscribe != 1 || s.kind != 0)
            return;
        // One fixed quote, 10.00 to 10.01, makes up the symbol data, so a symbol outside the
        // universe is answered too.
        CMsgSymbolData data(std::string(s.Symbol()).c_str());
        CMsgLevel1 quote;
        quote.SetSymbol(s.Symbol());
        quote.bidPrice = 10.0f;
        quote.askPrice = 10.01f;
        data.Update(&quote);
        server.SendSymbolData(connection, data);
    };
    m_handlers[M_GROUP_INFO_REQUEST] = [](CLoopbackServer& server, int connection, const CMessage& message) {
        const auto& request = reinterpret_cast<const CMsgGroupInfoRequest&>(message);
        const std::string symbol(request.Symbol());
        CMsgBranchSubscribeReply reply;
        std::memset(static_cast<void*>(&reply), 0, sizeof(reply));
        reply.size = sizeof(reply);
        reply.type = M_BRANCH_SUBSCRIBE_REPLY;
        reply.SetSymbol(symbol);
        reply.level = request.level;
        SetField(reply.address, server.GroupAddress(symbol, request.level));
        reply.port = server.m_multicastPort;
        CMsgBranchInit start;
        std::memset(static_cast<void*>(&start), 0, sizeof(start));
        start.size = sizeof(start);
        start.type = M_BRANCH_INIT;
        start.SetSymbol(symbol);
        start.level = request.level;
        // The last number already used: 0 before the first datagram, 5 after five without skips.
        // The next datagram then follows on without a gap.
        start.sequence = static_cast<int32_t>(server.NextSequence(symbol, request.level) - 1);
        // One write holds both records, so the group address comes directly before the starting
        // sequence.
        Bytes both = Frame(reply);
        Bytes s = Frame(start);
        both.insert(both.end(), s.begin(), s.end());
        server.SendTo(connection, both.data(), both.size());
    };
    m_handlers[M_RECOVERY_REQUEST] = [](CLoopbackServer& server, int connection, const CMessage& message) {
        const auto& request = reinterpret_cast<const CMsgRecoveryRequest&>(message);
        // Turns the record type of the gap into the level number that DatagramRecord expects.
        const int level = request.gapType == M_LEVEL2 ? 1 : 0;
        Bytes all;
        // Both ends are included: 5 to 7 gives three records. A first number of 0 or below ends
        // the loop at once, and then nothing is sent.
        for (int32_t sequence = request.firstMissing; sequence <= request.lastMissing && sequence > 0; ++sequence) {
            Bytes record = server.DatagramRecord(std::string(request.Symbol()), level, static_cast<uint32_t>(sequence));
            int32_t type = level == 1 ? M_RECOVERED_LEVEL2 : M_RECOVERED_LEVEL1;
            // Writes the recovered type over the type word at byte 8, directly after the length at
            // byte 4.
            std::memcpy(record.data() + 8, &type, 4);
            all.insert(all.end(), record.begin(), record.end());
        }
        if (!all.empty())
            server.SendTo(connection, all.data(), all.size());
    };
}

// ---------------------------------------------------------------------------------------------------------
// What the server saw

std::vector<CLoopbackServer::Bytes> CLoopbackServer::Received(int kind) const
{
    // Returns a copy, so the caller can walk it while more frames arrive.
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_received.find(kind);
    return it == m_received.end() ? std::vector<Bytes>() : it->second;
}

size_t CLoopbackServer::ReceivedCount(int kind, int type) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Raised after the handler has run, so it can lag behind the list that Received returns.
    auto it = m_counts.find({kind, type});
    return it == m_counts.end() ? 0 : it->second;
}

size_t CLoopbackServer::ConnectionCount(int kind) const
{
    // Counts sessions open now, with kind 0 for all of them.
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t n = 0;
    for (auto& [id, s] : m_sessions)
        if (kind == 0 || s->kind == kind)
            ++n;
    return n;
}

size_t CLoopbackServer::AcceptCount(const std::string& address) const
{
    // A running total that does not fall when connections close. It is kept by the address text
    // given to Listen, whatever the port.
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_accepts.find(address);
    return it == m_accepts.end() ? 0 : it->second;
}
