/*
 * Runs the link to the server on one thread: an io_context loop holds the data, order and chart
 * connections, and other threads reach it mostly through posted handlers. An outgoing message
 * enters at PostSend and is either written at once by SendNow or posted to Route, which picks the
 * connection by type. A received one enters at OnServerMessage, which handles multicast replies
 * itself and passes the rest to the owner. With multicast on, a subscription is stored, its group
 * is asked for, and the stored message goes out once AddBranch has the group joined. ExitInstance
 * takes all this down on the same thread.
 */
#include "protocol/CServerThread.h"

#include <arpa/inet.h>

#include <cstring>
#include <vector>

#include "foundation/TextHelpers.h"
#include "platform/core/CSingleLock.h"
#include "protocol/CIocpUDPThreadPool.h"
#include "protocol/CMessageBuffer.h"
#include "protocol/CServerMulticastSocket.h"
#include "protocol/CServerSocket.h"
#include "protocol/DataRecords.h"
#include "protocol/LinkHelpers.h"
#include "protocol/NameTables.h"

namespace {

// 1,048,576 bytes, the receive buffer ConnectSockets asks for on each of the three connections.
constexpr int kConnectionReceiveBuffer = 0x100000;

int SubscriptionLevel(const CMsgSubscribe& s) { return (s.flags & kSubscribeLevel2) ? 1 : 0; }

}  // namespace

std::string StreamText(const std::string& symbol, int level)
{
    std::string text = level == 1 ? "_@" : "_?";
    return text + symbol;
}

CServerThread::CServerThread(IServerClient* owner) : m_owner(owner)
{
    // Reserved up front so that adding groups doesn't rehash the tables until they pass this
    // count.
    m_level1Groups.reserve(9901);
    m_level2Groups.reserve(9901);
    std::vector<std::string> addresses;
    // With no local address found m_interface stays empty. It is read when a receiver is created,
    // so changing it later affects new groups and not those already joined.
    if (GetLocalAddresses(addresses) && !addresses.empty())
        m_interface = addresses.front();
}

CServerThread::~CServerThread()
{
    PostQuit();
    Wait();
}

// ---------------------------------------------------------------------------------------------------------
// The thread

bool CServerThread::Start()
{
    // A thread that was started and not yet joined blocks a second start.
    if (m_thread.joinable())
        return false;
    // The guard keeps run() from returning while no handler is pending; PostQuit's handler
    // releases it.
    m_work.emplace(m_context.get_executor());
    m_thread = std::thread([this] { RunThread(); });
    return true;
}

void CServerThread::RunThread()
{
    // Stored before InitInstance, so that IsServerThread already answers correctly for whatever
    // InitInstance calls.
    m_threadId.store(std::this_thread::get_id());
    // A false result skips the loop but not ExitInstance, which therefore has to cope with
    // connections and a pool that were never made.
    if (InitInstance())
        m_context.run();
    ExitInstance();
    // Whatever was still posted (messages to send, windows to remove) is freed with its handler.
    m_context.restart();
    // A stopped context runs nothing until it is restarted. poll() then runs the handlers that are
    // ready without waiting for more; a send left over is routed against the slots ExitInstance
    // has emptied.
    m_context.poll();
}

void CServerThread::PostQuit()
{
    // The exchange lets one caller through, so the quit handler is posted once even when several
    // threads ask together.
    if (m_quitPosted.exchange(true))
        return;
    // Runs behind the handlers already posted. stop() makes run() return after this handler, and
    // what was posted later waits for the poll at the end of RunThread.
    asio::post(m_context, [this] {
        m_work.reset();
        m_context.stop();
    });
}

void CServerThread::Wait()
{
    // The server thread can't join itself: called there, Wait returns at once instead of failing
    // in join().
    if (m_thread.joinable() && std::this_thread::get_id() != m_thread.get_id())
        m_thread.join();
}

bool CServerThread::InitInstance()
{
    SERVER_ADDRESSES a = m_owner->GetServerAddresses();
    // This starts the connects and doesn't wait for them; one host serves all three connections,
    // each with its own port.
    ConnectSockets(a.host, a.dataPort, a.host, a.orderPort, a.host, a.chartPort);
    m_owner->AddStatusText(LinkFormat("Connecting to Ostrelle <%s:%d,%d>", a.host.c_str(), a.dataPort, a.orderPort), 0);
    return true;
}

void CServerThread::ExitInstance()
{
    // The receivers work on the pool's context, so they leave their groups and are closed while
    // the pool still exists. Stopping the pool first would take that context away from under them.
    DropAllMemberships();
    ClearGroupMaps();
    CloseSockets();
    if (m_pool) {
        m_pool->Stop(10);
        m_pool.reset();
    }
    m_multicast.store(0);
}

// ---------------------------------------------------------------------------------------------------------
// Thread messages

void CServerThread::PostSend(MessagePtr message, int kind)
{
    if (!message)
        return;
    // True means the bytes are taken care of; the message is freed here, as this call owns it.
    if (SendNow(*message, kind))
        return;
    // Counted until routed: while any handed-over message is still on its way, no later one may overtake
    // it by being written directly.
    m_postedSends.fetch_add(1, std::memory_order_acq_rel);
    // The count drops after Route has returned, not before. With order A posted the count is 1, so
    // order B, sent by the same thread, sees 1 in SendNow and is posted behind A; at 0, A has
    // already been routed and B may be written directly.
    asio::post(m_context, [this, m = std::move(message), kind]() mutable {
        Route(std::move(m), kind);
        m_postedSends.fetch_sub(1, std::memory_order_acq_rel);
    });
}

// An order-side message goes out on the caller's thread when the order connection has nothing waiting:
// a hand-over to this thread costs its wake-up, which is most of an order's time to the wire.
bool CServerThread::SendNow(const CMessage& message, int kind)
{
    const int type = message.type;
    // The custom order is left out because Route has to pack it before it can be written. By the
    // bounds, type 298 may go directly while 299 is always posted.
    const bool orderSide = (type >= 202 && type <= 298 && type != M_CUSTOM_ORDER) || type == 501 ||
                           (type >= 506 && type <= 509);
    // The refused cases all go through Route: chart messages need another connection, a message
    // shorter than its header is logged there, and one sent from the server thread waits its turn
    // in the queue.
    if (!orderSide || kind == CONNECTION_CHART || message.size < kMessageHeaderSize || IsServerThread())
        return false;
    // The acquire pairs with the release in PostSend's handler: reading 0 also shows this thread
    // what the routed sends did before it.
    if (m_postedSends.load(std::memory_order_acquire) != 0)
        return false;
    // The copy keeps the socket alive if a reconnect empties the slot meanwhile, and lets the
    // write happen without holding m_lock.
    std::shared_ptr<CServerSocket> socket;
    {
        CSingleLock lock(m_lock);
        socket = m_order;
    }
    return socket && socket->SendNow(&message, message.size);
}

void CServerThread::PostReconnect(int kind, std::string host, int port)
{
    // Queued like the sends, so those the same thread posted before it are still routed to the old
    // connection. The host is moved into the handler and needs no care from the caller.
    asio::post(m_context, [this, kind, h = std::move(host), port] { Reconnect(h, port, kind); });
}

void CServerThread::PostDeleteDialog(void* window)
{
    asio::post(m_context, [this, window] { m_owner->DeleteDialog(window); });
}

void CServerThread::PostDispatch(MessagePtr message, int kind)
{
    if (!message)
        return;
    // Goes straight to the owner, past this class's own OnServerMessage, so the multicast handling
    // there isn't applied. The handler owns the message, which lives until the owner returns.
    asio::post(m_context, [this, m = std::move(message), kind] { m_owner->OnServerMessage(m.get(), kind); });
}

// ---------------------------------------------------------------------------------------------------------
// Connections

std::shared_ptr<CServerSocket>& CServerThread::Slot(int kind)
{
    // Returns a reference so that callers can replace the pointer. Any kind other than order and
    // data selects the chart slot. The server thread may read through it without m_lock, since the
    // slots change on that thread; changing one needs the lock.
    return kind == CONNECTION_ORDER ? m_order : kind == CONNECTION_DATA ? m_data : m_chart;
}

bool CServerThread::HasConnection(int kind) const
{
    // Tells whether a socket object exists, not whether it has connected: MakeSocket fills the
    // slot before it calls Connect.
    CSingleLock lock(m_lock);
    return kind == CONNECTION_ORDER ? m_order != nullptr : kind == CONNECTION_DATA ? m_data != nullptr
                                                                                      : m_chart != nullptr;
}

std::shared_ptr<CServerSocket> CServerThread::MakeSocket(int kind, const std::string& host, int port,
                                                         int receiveBuffer)
{
    // The caller holds m_lock and has dealt with any socket already in the slot, since the
    // assignment just releases it without Detach or Close.
    auto socket = std::make_shared<CServerSocket>(this, kind);
    Slot(kind) = socket;
    socket->Connect(host, port, receiveBuffer);
    return socket;
}

void CServerThread::ConnectSockets(const std::string& dataHost, int dataPort, const std::string& orderHost,
                                   int orderPort, const std::string& chartHost, int chartPort)
{
    struct Target { int kind; const std::string* host; int port; };
    for (Target t : {Target{CONNECTION_DATA, &dataHost, dataPort}, Target{CONNECTION_ORDER, &orderHost, orderPort},
                     Target{CONNECTION_CHART, &chartHost, chartPort}}) {
        // The session hears "connecting" without the thread lock held: the lock only guards the pointers
        // and is never held while calling out.
        m_owner->OnConnectionEvent(0, t.kind);
        // Taken anew in each round and released at its end, before the next connection's event
        // goes to the owner.
        CSingleLock lock(m_lock);
        MakeSocket(t.kind, *t.host, t.port, kConnectionReceiveBuffer);
    }
}

void CServerThread::Reconnect(const std::string& host, int port, int kind)
{
    // Held over the whole exchange, so a reader on another thread finds the old socket or the new
    // one, never an empty slot in between. Detach comes before Close so that the planned close
    // isn't reported as a lost connection.
    CSingleLock lock(m_lock);
    std::shared_ptr<CServerSocket>& slot = Slot(kind);
    if (slot) {
        slot->Detach();
        slot->Close();
        slot.reset();
    }
    MakeSocket(kind, host, port, 0);
}

void CServerThread::CloseSockets()
{
    CSingleLock lock(m_lock);
    for (std::shared_ptr<CServerSocket>* slot : {&m_data, &m_order, &m_chart}) {
        if (*slot) {
            // Detached first: a socket closed from inside its own handler reports nothing more, and it
            // lives on until that handler has returned (the handler holds it).
            (*slot)->Detach();
            (*slot)->Close();
            slot->reset();
        }
    }
}

void CServerThread::StoreLocalAddress()
{
    // Stays all zeros when there is no order connection or its local address can't be read.
    std::string text = "00000000";
    std::string address;
    unsigned port = 0;
    if (m_order && m_order->GetSockName(address, port)) {
        in_addr_t value = inet_addr(address.c_str());
        text = LinkFormat("%.8X", static_cast<unsigned>(value));
    }
    m_owner->SetLocalAddress(text);
}

void CServerThread::ReportState(int state, int kind)
{
    m_owner->OnConnectionEvent(state, kind);
}

void CServerThread::WriteLog(const std::string& text)
{
    m_owner->WriteLog(text);
}

// ---------------------------------------------------------------------------------------------------------
// Sending

bool CServerThread::SendOn(int kind, const CMessage* message)
{
    // A copy: a send that fails hard makes the session fail over, which clears the slot under our feet.
    std::shared_ptr<CServerSocket> socket = Slot(kind);
    if (!socket) {
        // Never silently: the session's log says what was not sent and why.
        WriteLog(LinkFormat("Message type %d not sent: no %s connection", message->type, GetConnectionKindName(kind)));
        return false;
    }
    // The record's own size field is the length written, so it must match the memory behind the
    // message; Route checks just its lower bound.
    return socket->Send(message, message->size) != 0;
}

void CServerThread::SendBytesOn(int kind, const void* data, int size, int type)
{
    // Packed bytes have no readable header, so the caller passes the type along for the log line.
    std::shared_ptr<CServerSocket> socket = Slot(kind);
    if (!socket) {
        WriteLog(LinkFormat("Message type %d not sent: no %s connection", type, GetConnectionKindName(kind)));
        return;
    }
    socket->Send(data, size);
}

void CServerThread::Route(MessagePtr message, int kind)
{
    // Copied first, because the message may be moved away below. The size check follows before any
    // branch reads past the header.
    const int type = message->type;
    if (message->size < kMessageHeaderSize) {
        WriteLog(LinkFormat("Bad message size in CServerThread::PreTranslateMessage: %d", message->size));
        return;
    }
    // Caught ahead of the type ranges, which would send it at once. The size is tested before the
    // cast so that kind and the other fields lie inside the message; with multicast off a
    // subscription takes the ordinary path.
    if (type == M_SUBSCRIBE && m_multicast.load() &&
        message->size >= static_cast<int32_t>(sizeof(CMsgSubscribe)) &&
        static_cast<const CMsgSubscribe*>(message.get())->kind == 0) {
        OnSubscribe(std::move(message));
        return;
    }
    // The requested kind is ignored here: these types belong to the data connection.
    if (type >= kFirstDataSideType && type <= kLastDataSideType) {
        SendOn(CONNECTION_DATA, message.get());
    } else if (type == M_LOGIN) {
        // A login goes to the connection that was asked for, as each one logs in by itself; any
        // other kind is dropped without a log line.
        if (kind == CONNECTION_ORDER || kind == CONNECTION_DATA || kind == CONNECTION_CHART)
            SendOn(kind, message.get());
    } else if (type == M_CUSTOM_ORDER) {
        CMessageBuffer packer;
        int32_t size = 0;
        std::unique_ptr<char[]> packed = packer.Pack(message.get(), &size);
        if (!packed) {
            WriteLog("Error in PackToBuffer()!");
            return;
        }
        SendBytesOn(CONNECTION_ORDER, packed.get(), size, type);
    } else if ((type >= M_ORDER && type <= kLastOrderSideType) || type == M_CHART_REQUEST ||
               (type >= M_TIME_SALES_HISTORY && type <= M_CHART_RELOAD)) {
        // Any kind but chart ends up on the order connection, so a message posted with
        // CONNECTION_DATA goes there too.
        SendOn(kind == CONNECTION_CHART ? CONNECTION_CHART : CONNECTION_ORDER, message.get());
    } else if (type == M_PING) {
        // Keep-alive goes to whichever of the two is up.
        if (m_order)
            SendOn(CONNECTION_ORDER, message.get());
        // Not an else: with both up, each gets the ping. The slot is read after the first send,
        // which may have ended in a failover, and testing it here avoids a log line about a
        // missing connection.
        if (m_data)
            SendOn(CONNECTION_DATA, message.get());
    } else if (type >= kFirstServiceType && type <= kLastServiceType) {
        // Nothing to send for these.
    } else {
        WriteLog(LinkFormat("Bad message type in CServerThread::PreTranslateMessage: %d", type));
    }
}

// ---------------------------------------------------------------------------------------------------------
// Received messages

void CServerThread::OnServerMessage(CMessage* message, int kind)
{
    // Without multicast, or on another connection, messages pass to the owner untouched.
    if (kind == CONNECTION_DATA && m_multicast.load()) {
        const std::string symbol(message->Symbol());
        switch (message->type) {
        case M_RECOVERED_LEVEL1:
        case M_RECOVERED_LEVEL2:
        case M_RECOVERED_INFO: {
            // Worked out, and logged, before the type is rewritten below. The message is changed
            // in place into its live form, so the owner handles it like any other: a recovered
            // Level 2 record leaves here as M_LEVEL2 with 60 bytes.
            int level = message->type == M_RECOVERED_LEVEL2 ? 1 : 0;
            WriteLog(LinkFormat("==> recovered: user = %d, branch = %s", m_owner->GetTraderId(),
                            StreamText(symbol, level).c_str()));
            // The frame was checked to hold the live record it becomes.
            if (message->type == M_RECOVERED_LEVEL1) {
                message->size = 72;
                message->type = M_LEVEL1;
            } else if (message->type == M_RECOVERED_LEVEL2) {
                message->size = 60;
                message->type = M_LEVEL2;
            } else {
                message->size = 248;
                message->type = M_INFO;
            }
            break;
        }
        case M_SYMBOL_DATA:
            // A symbol can be in both maps; Level 2 is tested first. This affects the log text
            // alone, and the message still goes to the owner.
            if (m_level2Subscriptions.count(symbol))
                WriteLog(LinkFormat("==> received symbol data for %s", StreamText(symbol, 1).c_str()));
            else if (m_level1Subscriptions.count(symbol))
                WriteLog(LinkFormat("==> received symbol data for %s", StreamText(symbol, 0).c_str()));
            else
                WriteLog("==> received symbol data for ????");
            break;
        case M_BRANCH_SUBSCRIBE_REPLY: {
            const auto& reply = *reinterpret_cast<const CMsgBranchSubscribeReply*>(message);
            // The group has to be joined before the server is told to send: without a receiver the
            // subscription isn't forwarded. The reply ends here and never reaches the owner.
            if (!AddBranch(reply))
                return;
            // A Level 2 subscription asks for both groups and so gets two replies, but must be
            // sent once. With just Level 2 held for IBM, the level 0 reply finds the symbol in the
            // Level 2 map and sends nothing; the level 1 reply sends the stored message.
            MessagePtr* stored = nullptr;
            if (reply.level == 1) {
                auto it = m_level2Subscriptions.find(symbol);
                if (it != m_level2Subscriptions.end())
                    stored = &it->second;
            } else if (!m_level2Subscriptions.count(symbol)) {
                auto it = m_level1Subscriptions.find(symbol);
                if (it != m_level1Subscriptions.end())
                    stored = &it->second;
            }
            if (stored != nullptr && m_data) {
                SendOn(CONNECTION_DATA, stored->get());
                WriteLog(LinkFormat("<== subscribe for branch %s", StreamText(symbol, reply.level).c_str()));
            }
            return;
        }
        case M_BRANCH_INIT:
            InitBranch(*reinterpret_cast<const CMsgBranchInit*>(message));
            return;
        default:
            break;
        }
    }
    m_owner->OnServerMessage(message, kind);
}

// ---------------------------------------------------------------------------------------------------------
// Multicast bookkeeping (server thread)

void CServerThread::OnMulticastSwitch(int on)
{
    // Going off, the groups are left and closed before the pool stops, since the receivers run on
    // it. Going on, old subscriptions are cleared so that none of them counts as a duplicate.
    if (on == 0) {
        DropAllMemberships();
        ClearGroupMaps();
        EnableMulticast(0);
    } else {
        ClearGroupMaps();
        EnableMulticast(1);
    }
}

void CServerThread::EnableMulticast(int on)
{
    m_multicast.store(on);
    // An existing pool is kept, so switching on twice starts nothing new. If the pool can't start,
    // m_pool is empty and AddBranch refuses new groups.
    if (on && !m_pool) {
        m_pool = std::make_unique<CIocpUDPThreadPool>(0, 0);
        if (!m_pool->Start()) {
            WriteLog("Can't start the multicast worker pool");
            m_pool.reset();
        }
    } else if (!on && m_pool) {
        m_pool->Stop(100);
        m_pool.reset();
    }
}

void CServerThread::SendGroupInfoRequest(const std::string& symbol, int level)
{
    // Checked here so that a missing data connection is passed over quietly instead of being
    // logged by SendOn.
    if (!m_data)
        return;
    CMsgGroupInfoRequest request;
    request.SetSymbol(symbol);
    request.level = level;
    SendOn(CONNECTION_DATA, &request);
    WriteLog(LinkFormat("<== send info request for group %s", StreamText(symbol, level).c_str()));
}

void CServerThread::OnSubscribe(MessagePtr message)
{
    const auto& s = *static_cast<const CMsgSubscribe*>(message.get());
    const std::string symbol(s.Symbol());
    const int level = SubscriptionLevel(s);
    // Needs no group: it is sent at once and not stored, so the maps know nothing of it.
    if (s.subscribe == 1 && (s.flags & kSubscribeOverTcp)) {
        SendOn(CONNECTION_DATA, message.get());
        return;
    }
    if (s.subscribe == 1 && level == 1) {
        // One subscription is kept per symbol and level; a repeat is freed here and sends nothing.
        if (m_level2Subscriptions.count(symbol))
            return;
        // Held until the branch reply arrives. Level 2 needs the level 0 group as well: for IBM
        // alone both "_?IBM" and "_@IBM" are asked for, but with Level 1 already held just "_@IBM"
        // is.
        m_level2Subscriptions.emplace(symbol, std::move(message));
        if (!m_level1Subscriptions.count(symbol))
            SendGroupInfoRequest(symbol, 0);
        SendGroupInfoRequest(symbol, 1);
        return;
    }
    if (s.subscribe == 1) {
        if (m_level1Subscriptions.count(symbol))
            return;
        m_level1Subscriptions.emplace(symbol, std::move(message));
        // If Level 2 is held, its subscription has already asked for the level 0 group.
        if (!m_level2Subscriptions.count(symbol))
            SendGroupInfoRequest(symbol, 0);
        return;
    }
    // Withdraw.
    if (level == 1) {
        // The own entry goes first, then the other map decides about the shared level 0 branch.
        // Withdrawing Level 2 for IBM while Level 1 is held removes "_@IBM" and leaves "_?IBM" in
        // place.
        CleanupSubscribeBuffer(symbol, 1);
        RemoveBranch(symbol, 1);
        if (!m_level1Subscriptions.count(symbol))
            RemoveBranch(symbol, 0);
    } else {
        CleanupSubscribeBuffer(symbol, 0);
        if (!m_level2Subscriptions.count(symbol))
            RemoveBranch(symbol, 0);
    }
    WriteLog(LinkFormat("<== unsubscribe for group %s", StreamText(symbol, level).c_str()));
    // Sent even when nothing was stored, which also covers a subscription made over TCP.
    SendOn(CONNECTION_DATA, message.get());
}

bool CServerThread::AddBranch(const CMsgBranchSubscribeReply& reply)
{
    // The maps change only on this thread; the lock is taken just to change them, for readers elsewhere.
    auto& groups = reply.level == 1 ? m_level2Groups : m_level1Groups;
    // Groups are keyed by address: one receiver serves all symbols of its level that arrive on the
    // same address.
    const std::string address(FieldText(reply.address));
    const std::string symbol(reply.Symbol());
    auto it = groups.find(address);
    std::shared_ptr<CServerMulticastSocket> receiver;
    if (it == groups.end()) {
        std::string text = LinkFormat("Add membership to %s on port %d", address.c_str(), reply.port);
        if (!m_pool) {
            WriteLog(LinkFormat("Error Associate UDP socket on %s: %s (%d)", address.c_str(), "no worker pool", 0));
            return false;
        }
        receiver = std::make_shared<CServerMulticastSocket>(this, m_pool->Context(), reply, m_interface);
        // The receiver enters the map after both steps succeed, so a failed group leaves no entry
        // and a later reply tries again.
        if (!receiver->Create() || !receiver->Join()) {
            WriteLog(receiver->LastText());
            receiver->Detach();
            receiver->Close();
            return false;
        }
        if (!receiver->PostReceive())
            WriteLog(LinkFormat("Error Sending First Receive on UDP socket on %s: %s (%d)", address.c_str(),
                            receiver->LastText().c_str(), 0));
        {
            CSingleLock lock(m_lock);
            groups.emplace(address, receiver);
        }
        WriteLog(text + " -> Ok!");
    } else {
        receiver = it->second;
    }
    // A repeated reply must not reset the expected sequence of a running stream.
    if (receiver->HasStream(symbol))
        return true;
    // 0 stands for "not known yet"; InitBranch replaces it with the real number.
    receiver->SetExpected(symbol, 0);
    WriteLog(LinkFormat("Add branch %s", receiver->StreamLabel(symbol).c_str()));
    return true;
}

bool CServerThread::InitBranch(const CMsgBranchInit& message)
{
    auto& groups = message.level == 1 ? m_level2Groups : m_level1Groups;
    const std::string symbol(message.Symbol());
    // The message names no address, so the groups of its level are searched for the one carrying
    // the symbol.
    for (auto& [address, receiver] : groups) {
        uint32_t need = 0;
        if (!receiver->GetExpected(symbol, need))
            continue;
        uint32_t got = static_cast<uint32_t>(message.sequence);
        std::string line = LinkFormat("==> init branch %s: need %u, got %u", receiver->StreamLabel(symbol).c_str(), need, got);
        // The init gives the last number used: with need 0 and got 41, the stream expects 42 next.
        // If need is already 57, the stream is under way and its number stays, as moving it would
        // upset the gap check.
        if (need == 0) {
            receiver->SetExpected(symbol, got + 1);
            WriteLog(line + " -> Ok!");
        } else {
            WriteLog(line + " -> Udp faster than Tcp!");
        }
        return true;
    }
    return false;
}

void CServerThread::RemoveBranch(const std::string& symbol, int level)
{
    auto& groups = level == 1 ? m_level2Groups : m_level1Groups;
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        // This copy keeps the receiver alive past the erase below.
        std::shared_ptr<CServerMulticastSocket> receiver = it->second;
        if (!receiver->HasStream(symbol))
            continue;
        bool removed = receiver->RemoveStream(symbol);
        WriteLog(LinkFormat("Remove branch %s", receiver->StreamLabel(symbol).c_str()) +
                 (removed ? " -> Ok!" : " -> Can't remove!"));
        // The group is left with its last symbol; while others remain on the address, the
        // membership stays.
        if (!receiver->HasStreams()) {
            bool left = receiver->Leave();
            WriteLog(LinkFormat("Drop membership for group %s", it->first.c_str()) +
                     (left ? std::string(" -> Ok!") : " -> Can't drop! -> " + receiver->LastText()));
            receiver->Detach();
            receiver->Close();   // freed on a worker once its last completion has run
            CSingleLock lock(m_lock);
            // Erasing makes the iterator invalid, so the loop must not go on; the return follows
            // at once.
            groups.erase(it);
        }
        return;
    }
}

void CServerThread::CleanupSubscribeBuffer(const std::string& symbol, int level)
{
    auto& subscriptions = level == 1 ? m_level2Subscriptions : m_level1Subscriptions;
    auto it = subscriptions.find(symbol);
    if (it == subscriptions.end())
        return;
    // Logged before the lock is taken. Erasing the entry frees the stored message with it.
    WriteLog(LinkFormat("Cleanup subscribe buffer for %s", StreamText(symbol, level).c_str()));
    CSingleLock lock(m_lock);
    subscriptions.erase(it);
}

void CServerThread::DropAllMemberships()
{
    for (auto* map : {&m_level1Groups, &m_level2Groups}) {
        // The map is swapped out under the lock, so readers see it empty at once while the
        // leaving, logging and closing run without the lock.
        std::unordered_map<std::string, std::shared_ptr<CServerMulticastSocket>> groups;
        {
            CSingleLock lock(m_lock);
            groups.swap(*map);
            // The swap brought in a fresh map without the constructor's reservation.
            map->reserve(9901);
        }
        for (auto& [address, receiver] : groups) {
            bool left = receiver->Leave();
            WriteLog(LinkFormat("Drop membership %s ... ", address.c_str()) +
                     (left ? std::string(" -> Ok!") : " -> Can't drop! " + receiver->LastText()));
            receiver->Detach();
            receiver->Close();
        }
    }
}

void CServerThread::ClearGroupMaps()
{
    // Clears the stored subscriptions, not the groups, which DropAllMemberships empties. A branch
    // reply arriving afterwards finds no message to send.
    CSingleLock lock(m_lock);
    m_level1Subscriptions.clear();
    m_level2Subscriptions.clear();
}

size_t CServerThread::GroupCount(int level) const
{
    CSingleLock lock(m_lock);
    return level == 1 ? m_level2Groups.size() : m_level1Groups.size();
}

uint64_t CServerThread::DroppedDatagrams() const
{
    // Counts the receivers joined now: when a group is left, its numbers drop out of the sum, so
    // the total can fall.
    CSingleLock lock(m_lock);
    uint64_t dropped = 0;
    for (const auto* groups : {&m_level1Groups, &m_level2Groups})
        for (const auto& [address, receiver] : *groups)
            dropped += receiver->DroppedDatagrams() + receiver->OversizedDatagrams();
    return dropped;
}

void CServerThread::SendRecoveryRequest(const CMessage* message, const std::string& label, uint32_t first,
                                        uint32_t last)
{
    // Filled in on the calling thread, since the message need not live until the handler runs; the
    // handler works on its own copies.
    CMsgRecoveryRequest request;
    request.SetSymbol(message->Symbol());
    request.market = message->market;
    request.user = m_owner->GetTraderId();
    request.firstMissing = static_cast<int32_t>(first);
    request.lastMissing = static_cast<int32_t>(last);
    request.gapType = message->type;
    // Workers never touch a connection: the server thread sends it, so a failover can't pull the data
    // connection from under the send.
    asio::post(m_context, [this, request, label] {
        // Read when the handler runs, not when it is posted, so the request takes the connection
        // in use at that moment. With none it is dropped, and it is logged only once the socket
        // has taken it.
        std::shared_ptr<CServerSocket> data = m_data;
        if (!data)
            return;
        if (data->Send(&request, request.size) != 0)
            WriteLog(LinkFormat("<== requested: user = %d, branch = %s [%d, %d]", request.user, label.c_str(),
                            request.firstMissing, request.lastMissing));
    });
}
