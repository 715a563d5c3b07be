#pragma once
// A tiny HTTP server on 127.0.0.1 for the download tests: each request target has a scripted raw
// reply, which may be cut short (then closed, or held open like a stalled server). Unknown targets
// get 404. Runs its own Asio thread; stops and joins in its destructor.

#include <asio.hpp>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct TestHttpReply {
    std::string bytes;                        // the whole response as the server would send it
    std::size_t sendBytes = std::string::npos;  // send only this many bytes ...
    bool hold = false;                        // ... then keep the connection open instead of closing it
};

// A complete 200 response with a Content-Length.
inline std::string HttpOk(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// A 200 response whose body announces 'body.size()' bytes but sends only 'sent' of them and closes.
inline TestHttpReply HttpCutShort(const std::string& body, std::size_t sent)
{
    const std::string full = HttpOk(body);
    return TestHttpReply{full, full.size() - body.size() + sent, false};
}

class CTestHttpServer {
public:
    CTestHttpServer()
    {
        m_acceptor.open(asio::ip::tcp::v4());
        m_acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true));
        m_acceptor.bind({asio::ip::make_address("127.0.0.1"), 0});
        m_acceptor.listen();
        m_port = m_acceptor.local_endpoint().port();
        Accept();
        m_thread = std::thread([this] { m_io.run(); });
    }

    ~CTestHttpServer()
    {
        m_io.stop();
        m_thread.join();
        m_held.clear();
    }

    CTestHttpServer(const CTestHttpServer&) = delete;
    CTestHttpServer& operator=(const CTestHttpServer&) = delete;

    void Route(const std::string& target, TestHttpReply reply)
    {
        std::lock_guard lock(m_lock);
        m_routes[target] = std::move(reply);
    }
    void Route(const std::string& target, const std::string& bytes) { Route(target, TestHttpReply{bytes}); }

    uint16_t Port() const { return m_port; }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(m_port); }

    // The request heads received so far, in arrival order.
    std::vector<std::string> Requests() const
    {
        std::lock_guard lock(m_lock);
        return m_requests;
    }

private:
    struct Connection {
        explicit Connection(asio::io_context& io) : socket(io) {}
        asio::ip::tcp::socket socket;
        asio::streambuf in;
        std::string out;
    };

    void Accept()
    {
        auto conn = std::make_shared<Connection>(m_io);
        m_acceptor.async_accept(conn->socket, [this, conn](const asio::error_code& ec) {
            if (ec)
                return;
            Serve(conn);
            Accept();
        });
    }

    void Serve(const std::shared_ptr<Connection>& conn)
    {
        asio::async_read_until(conn->socket, conn->in, "\r\n\r\n", [this, conn](const asio::error_code& ec, std::size_t n) {
            if (ec)
                return;
            std::string head(asio::buffers_begin(conn->in.data()), asio::buffers_begin(conn->in.data()) + n);
            const std::size_t start = head.find(' ') + 1;
            const std::string target = head.substr(start, head.find(' ', start) - start);
            TestHttpReply reply{"HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nNot Found"};
            {
                std::lock_guard lock(m_lock);
                m_requests.push_back(head);
                if (auto it = m_routes.find(target); it != m_routes.end())
                    reply = it->second;
            }
            conn->out = reply.bytes.substr(0, reply.sendBytes);
            asio::async_write(conn->socket, asio::buffer(conn->out), [this, conn, reply](const asio::error_code&, std::size_t) {
                if (reply.hold) {
                    m_held.push_back(conn);
                    return;
                }
                asio::error_code ignored;
                conn->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
                conn->socket.close(ignored);
            });
        });
    }

    asio::io_context m_io;
    asio::ip::tcp::acceptor m_acceptor{m_io};
    uint16_t m_port = 0;
    mutable std::mutex m_lock;
    std::map<std::string, TestHttpReply> m_routes;
    std::vector<std::string> m_requests;
    std::vector<std::shared_ptr<Connection>> m_held;  // server thread only, then the destructor
    std::thread m_thread;
};
