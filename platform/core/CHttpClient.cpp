/*
 * Fetches one http address per call over a fresh connection and streams the body to the caller's
 * sink. Get builds a Transfer, whose Run parses the address, connects, sends the request, reads
 * the head, settles how the body is framed and passes it on through Deliver and Report. Each
 * network step starts an asynchronous operation and blocks in RunUntil, so sink and progress
 * callback run on the caller's thread. All outcomes leave through Finish, which completes the one
 * HttpResponse; a refusal by either callback is first noted in m_failure.
 */
#include "platform/core/CHttpClient.h"

#include <asio.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/core/CChunkedDecoder.h"
#include "platform/core/HttpProxy.h"
#include "platform/core/HttpResponseHead.h"

using namespace httptext;

namespace {

using Clock = std::chrono::steady_clock;

// Decimal digits to a value; false on overflow.
bool ParseDecimal(std::string_view s, uint64_t& value)
{
    if (!IsDigits(s))
        return false;
    value = 0;
    for (char c : s) {
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        // Tested before multiplying, so value cannot wrap. After 1844674407370955161 a digit 5
        // still fits, while a digit 6 lowers the bound to 1844674407370955160 and is refused.
        if (value > (UINT64_MAX - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    return true;
}

// '%' is not among these characters, so an address that is already encoded passes unchanged and
// "%20" does not turn into "%2520".
bool NeedsEncoding(unsigned char c)
{
    // Covers control characters, the space, DEL and all bytes beyond ASCII, such as those of UTF-8
    // letters.
    if (c <= 0x20 || c >= 0x7F)
        return true;
    switch (c) {
    case '"': case '<': case '>': case '\\': case '^': case '`': case '{': case '|': case '}': case '#':
        return true;
    default:
        return false;
    }
}

// Writes an unsuitable byte as '%' and two hex digits, high half first: a space, 0x20, becomes
// "%20". This also keeps spaces and line breaks out of the request line, which they would split or
// end.
std::string EncodeTarget(std::string_view path)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    for (char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        if (NeedsEncoding(c)) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        } else {
            out += ch;
        }
    }
    return out;
}

// One GET on one connection. Operations are started asynchronously and the io_context is run in
// slices so that timeouts and the progress callback get their turn.
class Transfer {
public:
    // Options and callbacks are held by reference and must outlive the object. The counters and
    // the response are not reset, so each Transfer is good for one Run.
    Transfer(const CHttpClient::Options& options, const CHttpClient::BodySink& sink,
             const CHttpClient::ProgressFn& progress)
        : m_options(options), m_sink(sink), m_progress(progress)
    {
    }

    HttpResponse Run(const std::string& url);

private:
    enum class Wait { Done, Timeout, Cancelled };

    // Runs the io_context until 'done' is set or the time is up; polls the progress callback.
    Wait RunUntil(const bool& done, int timeoutMs)
    {
        // A limit of zero or less counts as 1 ms, not as "no limit".
        const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 1));
        const auto slice = std::chrono::milliseconds(std::max(m_options.pollIntervalMs, 1));
        while (!done) {
            const auto now = Clock::now();
            if (now >= deadline) {
                Abort();
                return Wait::Timeout;
            }
            // An io_context that ran out of work stays stopped, and without the restart the next
            // run would return at once.
            m_io.restart();
            // The last slice is shortened to what is left: with slices of 100 ms and 30 ms to go
            // it runs for 30.
            m_io.run_for(std::min<Clock::duration>(slice, deadline - now));
            if (done)
                break;
            // The false tells the callback that this is a mere poll without new data, which lets
            // it cancel while the connection is silent.
            if (m_progress && !m_progress(HttpProgress{m_received, m_total, false})) {
                Abort();
                return Wait::Cancelled;
            }
        }
        return Wait::Done;
    }

    // Closes the socket and lets the pending handlers finish (they see operation_aborted).
    void Abort()
    {
        asio::error_code ignored;
        // The handlers write through references to local variables of the waiting functions. They
        // must all have run before those functions return, so the pending operations are ended
        // here and the context is run until it is empty.
        m_resolver.cancel();
        m_socket.close(ignored);
        m_io.restart();
        m_io.run();
    }

    // Reads the next bytes into m_buffer; n == 0 with ec set at the end of the stream or on an error.
    Wait ReadSome(asio::error_code& ec, std::size_t& n)
    {
        bool done = false;
        m_socket.async_read_some(asio::buffer(m_buffer), [&](const asio::error_code& e, std::size_t got) {
            ec = e;
            n = got;
            done = true;
        });
        // The time limit starts afresh with each read. It bounds the silence on the connection,
        // not the length of the whole transfer.
        return RunUntil(done, m_options.readTimeoutMs);
    }

    // Passes body bytes to the sink and counts them once it has accepted them. On refusal the
    // reason goes to m_failure and the text to m_response.error, and the caller ends with
    // Finish(m_failure).
    bool Deliver(const char* data, std::size_t size)
    {
        if (size == 0)
            return true;
        // Checked before the sink is called, so the sink gets no piece that would cross the limit;
        // a limit of 0 means none.
        if (m_options.maxBodyBytes && m_received + size > m_options.maxBodyBytes) {
            m_failure = HttpResult::TooLarge;
            m_response.error = "body longer than " + std::to_string(m_options.maxBodyBytes) + " bytes";
            return false;
        }
        if (!m_sink(data, size)) {
            m_failure = HttpResult::SinkFailed;
            m_response.error = "the body could not be stored";
            return false;
        }
        m_received += size;
        m_fresh = true;
        return true;
    }

    // After new data: tells the caller; false when it cancelled.
    bool Report()
    {
        // Without newly delivered bytes the callback is not called, as after an empty first piece.
        if (!m_fresh)
            return true;
        m_fresh = false;
        if (m_progress && !m_progress(HttpProgress{m_received, m_total, true})) {
            m_failure = HttpResult::Cancelled;
            m_response.error = "cancelled";
            return false;
        }
        return true;
    }

    // An empty error text keeps the one that Deliver or Report has already stored. bodyBytes is
    // filled in on failure too and tells how much the sink has taken.
    HttpResponse& Finish(HttpResult result, std::string error = std::string())
    {
        if (result != HttpResult::Ok) {
            asio::error_code ignored;
            m_socket.close(ignored);
        }
        m_response.result = result;
        if (!error.empty())
            m_response.error = std::move(error);
        m_response.bodyBytes = m_received;
        return m_response;
    }

    // For a wait that did not end in Done; whatever is not a cancellation is reported as a
    // timeout.
    HttpResponse& FinishWait(Wait wait, const char* what)
    {
        if (wait == Wait::Cancelled)
            return Finish(HttpResult::Cancelled, "cancelled");
        return Finish(HttpResult::Timeout, std::string("timed out ") + what);
    }

    const CHttpClient::Options& m_options;
    const CHttpClient::BodySink& m_sink;
    const CHttpClient::ProgressFn& m_progress;
    // Must stay declared before the resolver and the socket: both are built on it and have to be
    // destroyed before it.
    asio::io_context m_io;
    asio::ip::tcp::resolver m_resolver{m_io};
    asio::ip::tcp::socket m_socket{m_io};
    std::array<char, 16 * 1024> m_buffer{};
    HttpResponse m_response;
    uint64_t m_received = 0;
    // -1 means the length is unknown; it stays so for a chunked body.
    int64_t m_total = -1;
    bool m_fresh = false;
    HttpResult m_failure = HttpResult::Ok;
};

// Takes the steps strictly in order and returns at the first one that fails, with a result that
// names the kind of failure.
HttpResponse Transfer::Run(const std::string& url)
{
    HttpUrl parsed;
    std::string error;
    if (!ParseHttpUrl(url, parsed, &error))
        return Finish(HttpResult::BadUrl, error);
    // Through a proxy the connection goes to the proxy, and the request names the whole address.
    HttpProxy proxy;
    // The exception list is checked against the host and port of the address itself, not those of
    // the proxy.
    const bool proxied = !m_options.proxy.empty() && !HttpProxyBypassed(m_options.noProxy, parsed.host, parsed.port);
    if (proxied && !ParseHttpProxy(m_options.proxy, proxy, &error))
        return Finish(HttpResult::BadUrl, "bad proxy setting \"" + m_options.proxy + "\": " + error);
    const std::string& peer = proxied ? proxy.host : parsed.host;
    const uint16_t peerPort = proxied ? proxy.port : parsed.port;
    const std::string peerName = proxied ? "the proxy " + peer : peer;
    const auto connectStart = Clock::now();
    // Resolving and connecting share one time limit: of 5000 ms, a lookup that took 1200 leaves
    // 3800 for the connection. At least 1 ms is always left.
    auto connectLeft = [&] {
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - connectStart);
        return static_cast<int>(std::max<int64_t>(m_options.connectTimeoutMs - spent.count(), 1));
    };

    // Resolve and connect.
    asio::error_code ec;
    asio::ip::tcp::resolver::results_type endpoints;
    bool done = false;
    m_resolver.async_resolve(peer, std::to_string(peerPort),
                             [&](const asio::error_code& e, asio::ip::tcp::resolver::results_type r) {
                                 ec = e;
                                 endpoints = std::move(r);
                                 done = true;
                             });
    if (Wait w = RunUntil(done, m_options.connectTimeoutMs); w != Wait::Done)
        return FinishWait(w, "resolving the host");
    if (ec)
        return Finish(HttpResult::ResolveFailed, "cannot resolve " + peerName + ": " + ec.message());
    // The flag is used again, and RunUntil would return at once if it were still set.
    done = false;
    // Tries the resolved endpoints one after the other until one accepts; ec reports a failure
    // only when none did.
    asio::async_connect(m_socket, endpoints, [&](const asio::error_code& e, const asio::ip::tcp::endpoint&) {
        ec = e;
        done = true;
    });
    if (Wait w = RunUntil(done, connectLeft()); w != Wait::Done)
        return FinishWait(w, "connecting");
    if (ec)
        return Finish(HttpResult::ConnectFailed, "cannot connect to " + peerName + ": " + ec.message());

    // Request.
    std::string host = parsed.host.find(':') != std::string::npos ? "[" + parsed.host + "]" : parsed.host;
    // Port 80 is the default of http and is left out of the Host header; any other port must be
    // named there.
    if (parsed.port != 80)
        host += ":" + std::to_string(parsed.port);
    // A proxy needs the absolute address to know where to connect, whereas a server gets just the
    // path.
    std::string request = "GET " + (proxied ? "http://" + host + parsed.target : parsed.target) +
                          " HTTP/1.1\r\nHost: " + host + "\r\n";
    if (proxied && !proxy.authorization.empty())
        request += "Proxy-Authorization: " + proxy.authorization + "\r\n";
    if (!m_options.userAgent.empty())
        request += "User-Agent: " + m_options.userAgent + "\r\n";
    // Asks for an unencoded body, since nothing here could unpack one, and for a close after the
    // response, since the connection is not used again.
    request += "Accept: */*\r\nAccept-Encoding: identity\r\nCache-Control: no-cache\r\nPragma: no-cache\r\n"
               "Connection: close\r\n\r\n";
    done = false;
    // asio does not copy the request, so the string must stay alive and unchanged until the
    // handler has run.
    asio::async_write(m_socket, asio::buffer(request), [&](const asio::error_code& e, std::size_t) {
        ec = e;
        done = true;
    });
    if (Wait w = RunUntil(done, m_options.readTimeoutMs); w != Wait::Done)
        return FinishWait(w, "sending the request");
    if (ec)
        return Finish(HttpResult::NetworkError, "cannot send the request: " + ec.message());

    // Response head; interim (1xx) responses are skipped.
    std::string pending;
    HttpResponseHead head;
    for (;;) {
        std::size_t end;
        // The blank line may be split between two reads, so the whole buffer is searched again
        // after each one.
        while ((end = pending.find("\r\n\r\n")) == std::string::npos) {
            if (pending.size() > m_options.maxHeaderBytes)
                return Finish(HttpResult::BadResponse, "response head too long");
            std::size_t n = 0;
            if (Wait w = ReadSome(ec, n); w != Wait::Done)
                return FinishWait(w, "waiting for the response");
            if (ec)
                return Finish(HttpResult::BadResponse, "connection ended before a whole response head: " + ec.message());
            pending.append(m_buffer.data(), n);
        }
        // The last read may bring the end of the head and go past the limit at once, which the
        // check inside the loop does not see.
        if (end > m_options.maxHeaderBytes)
            return Finish(HttpResult::BadResponse, "response head too long");
        if (!ParseHttpResponseHead(std::string_view(pending).substr(0, end), head, error))
            return Finish(HttpResult::BadResponse, error);
        // What remains after the head and its four line-end characters is the next head or the
        // first part of the body.
        pending.erase(0, end + 4);
        if (head.status >= 200)
            break;
        if (head.status < 100)
            return Finish(HttpResult::BadResponse, "malformed status line");
    }
    m_response.status = head.status;
    m_response.reason = head.reason;
    // Anything but 200 ends here with its body unread, so redirects are not followed and a partial
    // response (206) is a failure too.
    if (head.status != 200)
        return Finish(HttpResult::Status, "status " + std::to_string(head.status) +
                                              (head.reason.empty() ? std::string() : " " + head.reason));

    // Framing.
    std::optional<std::string> transferCoding;
    std::optional<uint64_t> length;
    for (const HttpHeader& h : head.headers) {
        // The comparisons are exact, so they rely on header names being in lower case.
        if (h.name == "transfer-encoding") {
            // Repeated headers are joined as one list: "gzip" and then "chunked" give
            // "gzip,chunked", which is refused below.
            transferCoding = transferCoding ? *transferCoding + "," + Lower(h.value) : Lower(h.value);
        } else if (h.name == "content-length") {
            uint64_t value = 0;
            // The length must also fit the signed m_total, where -1 is taken for "unknown".
            if (!ParseDecimal(Trim(h.value), value) || value > static_cast<uint64_t>(INT64_MAX))
                return Finish(HttpResult::BadResponse, "bad Content-Length");
            // Repeating the same length is accepted, but two different ones leave the end of the
            // body undecided.
            if (length && *length != value)
                return Finish(HttpResult::BadResponse, "conflicting Content-Length headers");
            length = value;
        } else if (h.name == "content-encoding") {
            const std::string coding = Lower(Trim(h.value));
            if (!coding.empty() && coding != "identity")
                return Finish(HttpResult::Unsupported, "content coding \"" + h.value + "\" is not supported");
        }
    }
    // Chunked framing takes precedence: a Content-Length beside it is checked for its form but not
    // used.
    const bool chunked = transferCoding.has_value();
    if (chunked && Trim(*transferCoding) != "chunked")
        return Finish(HttpResult::Unsupported, "transfer coding \"" + *transferCoding + "\" is not supported");
    // A body that merely ends with the connection is refused, because a broken transfer would look
    // the same as a complete one.
    if (!chunked && !length)
        return Finish(HttpResult::Unsupported, "response without Content-Length or chunked framing");
    if (!chunked) {
        m_total = static_cast<int64_t>(*length);
        m_response.contentLength = m_total;
        // Refuses a body that is announced as too long before the sink gets its first byte. A
        // chunked body has no such announcement and is stopped by Deliver on the way.
        if (m_options.maxBodyBytes && *length > m_options.maxBodyBytes)
            return Finish(HttpResult::TooLarge, "body of " + std::to_string(*length) + " bytes is too long");
    }

    // Body.
    if (!chunked) {
        const uint64_t want = *length;
        // Part of the body may have arrived with the head. If 160 bytes are pending and 100 are
        // wanted, 100 are delivered, the rest is ignored and the loop below does not run.
        const std::size_t first = static_cast<std::size_t>(std::min<uint64_t>(want, pending.size()));
        if (!Deliver(pending.data(), first) || !Report())
            return Finish(m_failure);
        while (m_received < want) {
            std::size_t n = 0;
            if (Wait w = ReadSome(ec, n); w != Wait::Done)
                return FinishWait(w, "waiting for the body");
            if (ec)
                return Finish(HttpResult::ShortBody, "connection ended after " + std::to_string(m_received) + " of " +
                                                         std::to_string(want) + " body bytes: " + ec.message());
            // Bytes beyond the announced length are cut off: with 20000 wanted and 16384 received,
            // a read of 5000 delivers 3616.
            const std::size_t take = static_cast<std::size_t>(std::min<uint64_t>(want - m_received, n));
            if (!Deliver(m_buffer.data(), take) || !Report())
                return Finish(m_failure);
        }
        return Finish(HttpResult::Ok);
    }

    // Framing lines may have 4096 bytes, which makes the decoder's limit for the whole trailer 16
    // x 4096 = 65536.
    CChunkedDecoder decoder(4096);
    auto deliver = [this](const char* data, std::size_t size) { return Deliver(data, size); };
    // The pending bytes go first, or the start of the body would be lost. If there are none, the
    // step is More and the loop reads on.
    CChunkedDecoder::Step step = decoder.Feed(pending.data(), pending.size(), deliver, error);
    for (;;) {
        // An error has two sources. If Deliver refused, m_failure is set and its text already
        // stored; otherwise the framing was bad and the decoder supplied the text.
        if (step == CChunkedDecoder::Step::Error)
            return m_failure != HttpResult::Ok ? Finish(m_failure) : Finish(HttpResult::BadResponse, error);
        // Comes before the test for the end so that the last bytes are reported too. Cancelling at
        // that point still makes the result Cancelled.
        if (!Report())
            return Finish(m_failure);
        if (step == CChunkedDecoder::Step::Done)
            return Finish(HttpResult::Ok);
        std::size_t n = 0;
        if (Wait w = ReadSome(ec, n); w != Wait::Done)
            return FinishWait(w, "waiting for the body");
        // The end of the connection does not count as the end of the body; that takes the last
        // chunk and its trailer.
        if (ec)
            return Finish(HttpResult::ShortBody, "connection ended inside the chunked body after " +
                                                     std::to_string(m_received) + " bytes: " + ec.message());
        step = decoder.Feed(m_buffer.data(), n, deliver, error);
    }
}

}  // namespace

// The texts are literals, so the pointer stays valid and must not be freed. A value outside the
// enum gives "unknown".
const char* HttpResultText(HttpResult result)
{
    switch (result) {
    case HttpResult::Ok: return "ok";
    case HttpResult::BadUrl: return "bad address";
    case HttpResult::ResolveFailed: return "host not found";
    case HttpResult::ConnectFailed: return "cannot connect";
    case HttpResult::Timeout: return "timed out";
    case HttpResult::Status: return "error status";
    case HttpResult::BadResponse: return "malformed response";
    case HttpResult::Unsupported: return "unsupported response";
    case HttpResult::ShortBody: return "transfer incomplete";
    case HttpResult::TooLarge: return "too large";
    case HttpResult::Cancelled: return "cancelled";
    case HttpResult::SinkFailed: return "cannot store the data";
    case HttpResult::NetworkError: return "network error";
    }
    return "unknown";
}

// Splits an address into host, port and encoded target. The scheme may be missing and http is then
// assumed.
bool ParseHttpUrl(const std::string& url, HttpUrl& out, std::string* error)
{
    std::string_view rest = Trim(url);
    const std::size_t scheme = rest.find("://");
    if (scheme != std::string_view::npos) {
        const std::string name = Lower(rest.substr(0, scheme));
        if (name == "https")
            return Fail(error, "https is not supported");
        if (name != "http")
            return Fail(error, "only http addresses are supported");
        rest.remove_prefix(scheme + 3);
    }
    // Without a slash the whole rest is the authority and the path becomes "/", as a request needs
    // a target.
    const std::size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    const std::string_view path = slash == std::string_view::npos ? std::string_view("/") : rest.substr(slash);
    if (authority.find('@') != std::string_view::npos)
        return Fail(error, "user names in addresses are not supported");

    HttpUrl result;
    std::string_view port;
    // The brackets of an IPv6 address are taken off because the resolver wants the bare address;
    // Run puts them back for the Host header. After the closing bracket just a port may follow.
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos)
            return Fail(error, "bad IPv6 address");
        result.host = std::string(authority.substr(1, close - 1));
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':')
                return Fail(error, "bad host");
            port = after.substr(1);
            if (port.empty())
                return Fail(error, "bad port");
        }
    } else {
        // Splits at the first colon, so an IPv6 address without brackets does not get through.
        const std::size_t colon = authority.find(':');
        result.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) {
            port = authority.substr(colon + 1);
            if (port.empty())
                return Fail(error, "bad port");
        }
    }
    if (result.host.empty())
        return Fail(error, "no host");
    // The host goes unencoded into the request, where a space or line break would damage the
    // header. International names must already be in their ASCII form.
    for (char c : result.host)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F || c == '/' || c == '\\')
            return Fail(error, "bad host");
    if (!port.empty()) {
        uint64_t value = 0;
        // The range check precedes the narrowing to 16 bits, which would turn 65536 into 0.
        if (!ParseDecimal(port, value) || value == 0 || value > 65535)
            return Fail(error, "bad port");
        result.port = static_cast<uint16_t>(value);
    }
    result.target = EncodeTarget(path);
    // Assigned at the very end, so after a failure the caller's object is unchanged.
    out = std::move(result);
    return true;
}

// Blocks until the transfer has ended. Each call has its own Transfer, so no connection or state
// is carried over to the next one.
HttpResponse CHttpClient::Get(const std::string& url, const BodySink& sink, const ProgressFn& progress) const
{
    Transfer transfer(m_options, sink, progress);
    return transfer.Run(url);
}
