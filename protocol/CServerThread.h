#pragma once
// The server thread: one thread running an io_context that owns the order, data and chart connections.
// Other threads never touch a connection: they post to the thread, and the post carries ownership of its
// message (1025 send, 3031-3033 reconnect, 3034 remove a window, 3035 dispatch a message here). Everything
// received over TCP is read on this thread and handed to the session at once. It also keeps the
// bookkeeping of multicast reception; the datagrams themselves arrive on the worker pool.

#include "protocol/LinkAsio.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

#include "platform/core/CCriticalSection.h"
#include "protocol/CMessage.h"
#include "protocol/IServerClient.h"
#include "protocol/MessagePtr.h"
#include "protocol/ServiceRecords.h"

class CServerSocket;
class CServerMulticastSocket;
class CIocpUDPThreadPool;
struct CMsgSubscribe;

class CServerThread
{
public:
    explicit CServerThread(IServerClient* owner);
    // Ends the thread (as PostQuit) and waits for it.
    virtual ~CServerThread();

    CServerThread(const CServerThread&) = delete;
    CServerThread& operator=(const CServerThread&) = delete;

    // Starts the thread; it connects all three connections at once (InitInstance).
    bool Start();
    // WM_QUIT: the thread closes everything (ExitInstance) and ends. Wait joins it.
    void PostQuit();
    void Wait();
    bool IsServerThread() const { return std::this_thread::get_id() == m_threadId.load(); }

    // --- thread messages, from any thread ---
    // 1025: route and send one message on connection kind 1, 2 or 9; the thread frees it. An order-side
    // message is written at once by the calling thread when nothing sent before it is still waiting.
    void PostSend(MessagePtr message, int kind);
    // 3031 / 3032 / 3033: replace the order / data / chart connection.
    void PostReconnect(int kind, std::string host, int port);
    // 3034: IServerClient::DeleteDialog(window) on this thread.
    void PostDeleteDialog(void* window);
    // 3035: IServerClient::OnServerMessage(message, kind) on this thread, then the message is freed.
    void PostDispatch(MessagePtr message, int kind);

    // --- on the server thread ---
    void ConnectSockets(const std::string& dataHost, int dataPort, const std::string& orderHost, int orderPort,
                        const std::string& chartHost, int chartPort);
    void Reconnect(const std::string& host, int port, int kind);
    void CloseSockets();
    void StoreLocalAddress();
    bool HasConnection(int kind) const;
    // The entry of every received message, from the connections (kinds 1, 2, 9) and multicast (11).
    void OnServerMessage(CMessage* message, int kind);

    // --- multicast ---
    void OnMulticastSwitch(int on);
    void EnableMulticast(int on);
    int IsMulticast() const { return m_multicast.load(std::memory_order_acquire); }
    bool AddBranch(const CMsgBranchSubscribeReply& reply);
    bool InitBranch(const CMsgBranchInit& message);
    void RemoveBranch(const std::string& symbol, int level);
    void CleanupSubscribeBuffer(const std::string& symbol, int level);
    void DropAllMemberships();
    void ClearGroupMaps();
    // From any thread (the workers): the request is built at once and sent by the server thread.
    void SendRecoveryRequest(const CMessage* message, const std::string& label, uint32_t first, uint32_t last);
    // The local address groups are joined on; by default the host's first IPv4 address.
    void SetMulticastInterface(const std::string& address) { m_interface = address; }
    size_t GroupCount(int level) const;
    // Datagrams the receivers dropped: longer than the read size, or shorter than the message they carry.
    uint64_t DroppedDatagrams() const;

    // --- for the connections and the receivers ---
    asio::io_context& Context() { return m_context; }
    IServerClient* Client() const { return m_owner; }
    void ReportState(int state, int kind);
    void WriteLog(const std::string& text);

protected:
    virtual bool InitInstance();
    virtual void ExitInstance();

private:
    std::shared_ptr<CServerSocket>& Slot(int kind);
    std::shared_ptr<CServerSocket> MakeSocket(int kind, const std::string& host, int port, int receiveBuffer);
    void Route(MessagePtr message, int kind);
    bool SendNow(const CMessage& message, int kind);
    bool SendOn(int kind, const CMessage* message);
    void SendBytesOn(int kind, const void* data, int size, int type);
    void OnSubscribe(MessagePtr message);
    void SendGroupInfoRequest(const std::string& symbol, int level);
    void RunThread();

    IServerClient* m_owner;
    asio::io_context m_context;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> m_work;
    std::thread m_thread;
    std::atomic<std::thread::id> m_threadId{};
    std::atomic<bool> m_quitPosted{false};
    std::atomic<int> m_postedSends{0};   // sends handed to the thread and not yet routed

    std::shared_ptr<CServerSocket> m_data;
    std::shared_ptr<CServerSocket> m_order;
    std::shared_ptr<CServerSocket> m_chart;
    // Guards the connection pointers and the group maps for readers on other threads. Only this thread
    // changes them, and it never calls out (to the session, to a log) while holding the lock.
    mutable CCriticalSection m_lock;

    std::atomic<int> m_multicast{0};
    std::unordered_map<std::string, MessagePtr> m_level1Subscriptions;
    std::unordered_map<std::string, MessagePtr> m_level2Subscriptions;
    std::unordered_map<std::string, std::shared_ptr<CServerMulticastSocket>> m_level1Groups;
    std::unordered_map<std::string, std::shared_ptr<CServerMulticastSocket>> m_level2Groups;
    std::unique_ptr<CIocpUDPThreadPool> m_pool;
    std::string m_interface;
};

// "_@IBM" for level 1 (Level 2), "_?IBM" for level 0 (Level 1).
std::string StreamText(const std::string& symbol, int level);
