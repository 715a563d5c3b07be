/*
 * Implements the callbacks of a server thread by storing each connection event, message, log line
 * and deleted window under one mutex, then waking whoever waits on the condition variable. A test
 * sets the hosts, ports and thread pointer, then blocks in WaitFor until a condition over those
 * records holds. On certain connection states the event callback itself reconnects, taking the
 * next host in turn.
 */
#pragma once
// A stand-in for the session on top of the server thread: records what the thread reports and fails over
// through a list of addresses the way the session does (close all three, connect to the next address).

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "protocol/CServerThread.h"

class LinkTestClient : public IServerClient
{
public:
    struct Event { int state; int kind; };
    struct Received { std::vector<uint8_t> bytes; int kind; bool onServerThread; };

    std::vector<std::string> hosts{"127.0.0.1"};
    int dataPort = 0, orderPort = 0, chartPort = 0;
    bool failover = true;
    // While this is null, events are still recorded but no failover happens, and messages are
    // marked as not on the server thread.
    CServerThread* thread = nullptr;

    // --- IServerClient ---
    void OnConnectionEvent(int state, int kind) override
    {
        {
            // The lock ends with this block because NextHost, called below, takes the same
            // non-recursive mutex and would deadlock if it were still held.
            std::lock_guard<std::mutex> lock(mutex);
            events.push_back({state, kind});
        }
        changed.notify_all();
        if ((state == 1 || state == 3 || state == 4) && failover && thread != nullptr) {
            thread->CloseSockets();
            const std::string& host = NextHost();
            thread->ConnectSockets(host, dataPort, host, orderPort, host, chartPort);
        }
    }
    void OnServerMessage(const CMessage* message, int kind) override
    {
        const auto* p = reinterpret_cast<const uint8_t*>(message);
        bool onServer = thread != nullptr && thread->IsServerThread();
        // Symbol data arrives as a decoded object, not as its wire bytes: keep only its header.
        size_t size = message->type == M_SYMBOL_DATA ? sizeof(CMessage) : static_cast<size_t>(message->size);
        {
            std::lock_guard<std::mutex> lock(mutex);
            // The bytes are copied so that a test can examine the message after this callback has
            // returned.
            messages.push_back({std::vector<uint8_t>(p, p + size), kind, onServer});
            ++counts[{message->type, kind}];
        }
        changed.notify_all();
    }
    void WriteLog(const std::string& text) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            logs.push_back(text);
        }
        changed.notify_all();
    }
    void AddStatusText(const std::string& text, int) override { WriteLog("status: " + text); }
    void SetMainStatusText(const std::string&) override {}
    void DeleteDialog(void* window) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Only the pointer value is recorded; nothing is freed here.
            deleted.push_back(window);
        }
        changed.notify_all();
    }
    int32_t GetTraderId() const override { return 77; }
    void SetLocalAddress(const std::string& text) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            localAddress = text;
        }
        changed.notify_all();
    }
    SERVER_ADDRESSES GetServerAddresses() const override
    {
        SERVER_ADDRESSES a;
        a.host = hosts.front();
        a.dataPort = dataPort;
        a.orderPort = orderPort;
        a.chartPort = chartPort;
        std::lock_guard<std::mutex> lock(mutex);
        // The first host is noted here and later ones in NextHost, so the list keeps the order of
        // use. It is mutable because this method is const.
        tried.push_back(a.host);
        return a;
    }

    // --- for the tests ---
    // Checked at every report and every few milliseconds (some conditions are the thread's own state).
    bool WaitFor(const std::function<bool()>& pred, int milliseconds = 30000)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        std::unique_lock<std::mutex> lock(mutex);
        while (!pred()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            changed.wait_for(lock, std::chrono::milliseconds(5));
        }
        return true;
    }
    // Takes no lock itself, which lets it run inside a WaitFor predicate; the same goes for the
    // two counters below.
    bool HasLog(const std::string& text) const
    {
        for (const std::string& line : logs)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    size_t CountMessages(int type, int kind) const
    {
        auto it = counts.find({type, kind});
        return it == counts.end() ? 0 : it->second;
    }
    size_t CountEvents(int state, int kind) const
    {
        size_t n = 0;
        for (const Event& e : events)
            if (e.state == state && e.kind == kind)
                ++n;
        return n;
    }

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::vector<Event> events;
    std::vector<Received> messages;
    std::map<std::pair<int, int>, size_t> counts;   // (type, kind) to messages received
    std::vector<std::string> logs;
    std::vector<void*> deleted;
    std::string localAddress;
    mutable std::vector<std::string> tried;

private:
    const std::string& NextHost()
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The increment comes first: with three hosts the indexes run 1, 2, 0, 1, and a single
        // host is simply tried again. The list must not be empty.
        const std::string& host = hosts[++m_next % hosts.size()];
        tried.push_back(host);
        return host;
    }
    size_t m_next = 0;
};
