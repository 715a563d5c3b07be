/*
 * Stamps the moment a loopback server's handler sees each order, and times a bare socket to that
 * same point. Handler and Floor meet in the table of atomics: one stores a time under the client
 * order id, the other sends an order, waits for its slot and subtracts the start. Install has to
 * come before Floor, or no slot is filled.
 */
#include "bench/common/COrderArrivals.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "bench/common/BenchStats.h"
#include "protocol/OrderRecords.h"
#include "tools/CLoopbackServer.h"

void COrderArrivals::Install(CLoopbackServer& server)
{
    server.On(M_ORDER, [this](CLoopbackServer&, int, const CMessage& m) {
        // Read before the checks, so their cost stays out of the latency.
        const int64_t now = Ticks();
        if (m.size < static_cast<int32_t>(sizeof(CMsgOrder)))
            return;
        const auto& order = reinterpret_cast<const CMsgOrder&>(m);
        if (order.clientOrderId > 0 && static_cast<size_t>(order.clientOrderId) < m_at.size())
            m_at[static_cast<size_t>(order.clientOrderId)].store(now, std::memory_order_release);
    });
}

std::vector<double> COrderArrivals::Floor(int port, int count)
{
    std::vector<double> micros;
    // Wait takes any non-zero slot as an arrival, so an old stamp would end it at once.
    for (auto& a : m_at)
        a.store(0);
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
        CMsgOrder order;
        order.SetSymbol("IBM");
        order.quantity = 100;
        micros.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            const int64_t start = Ticks();
            order.clientOrderId = i + 1;
            if (::send(fd, &order, sizeof(order), 0) != static_cast<ssize_t>(sizeof(order)) || !Wait(i + 1))
                break;
            // Nanoseconds to microseconds: 12,500 becomes 12.5.
            micros.push_back(static_cast<double>(At(i + 1) - start) / 1000.0);
        }
    }
    ::close(fd);
    return micros;
}
