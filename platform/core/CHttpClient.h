#pragma once
// A small HTTP/1.1 client for file downloads (the upgrade files). One GET per call, blocking the
// calling thread, over plain TCP (no TLS). Every wait is bounded by a timeout, and a progress
// callback runs after each piece of body data and every poll interval while waiting, so the caller
// can keep its windows alive and cancel.
//
// Framing is strict: a body counts as complete only when its Content-Length or its chunked framing
// says so. A connection that ends early is a failure, never a short file that looks whole. A
// response that has neither framing, or that carries a transfer or content coding, is refused.
// Only status 200 delivers a body; any other final status is reported with its code. A request may go
// through an HTTP proxy (HttpProxy.h), which then gets the whole address in the request line.

#include <cstdint>
#include <functional>
#include <string>

enum class HttpResult {
    Ok,             // status 200 and the whole body delivered
    BadUrl,         // not an address this client can fetch (https is not supported)
    ResolveFailed,  // the host name did not resolve
    ConnectFailed,  // no connection to any address of the host
    Timeout,        // connecting, or waiting for the next bytes, took longer than allowed
    Status,         // the server answered with a final status other than 200
    BadResponse,    // malformed status line, headers or chunk framing
    Unsupported,    // no Content-Length or chunked framing, or a transfer/content coding
    ShortBody,      // the connection ended (closed or broken) before the body was complete
    TooLarge,       // the body is longer than the caller allows
    Cancelled,      // the progress callback asked to stop
    SinkFailed,     // the sink refused the data (a failed write)
    NetworkError,   // sending the request failed
};

// A short English name of the result, for log lines and messages.
const char* HttpResultText(HttpResult result);

struct HttpUrl {
    std::string host;        // without brackets for an IPv6 literal
    uint16_t port = 80;
    std::string target = "/";  // path and query, percent-encoded where the request line needs it
};

// Accepts "http://host[:port][/path]" and, without a scheme, "host[:port][/path]". Bytes that may
// not stand in a request line (blanks, controls, non-ASCII, quotes ...) are percent-encoded; an
// existing "%xx" is kept. Refuses other schemes, user info, an empty host and a bad port.
bool ParseHttpUrl(const std::string& url, HttpUrl& out, std::string* error = nullptr);

struct HttpProgress {
    uint64_t received = 0;  // body bytes delivered so far
    int64_t total = -1;     // the Content-Length, -1 while unknown (chunked, or before the head)
    bool data = false;      // true after new body data, false on a poll while waiting
};

struct HttpResponse {
    HttpResult result = HttpResult::BadUrl;
    int status = 0;           // the final status code, 0 when none was read
    std::string reason;       // its reason phrase
    int64_t contentLength = -1;
    uint64_t bodyBytes = 0;   // body bytes handed to the sink
    std::string error;        // what went wrong, one line; empty on success

    bool Ok() const { return result == HttpResult::Ok; }
};

class CHttpClient {
public:
    struct Options {
        std::string userAgent;
        int connectTimeoutMs = 15000;   // resolving and connecting together
        int readTimeoutMs = 30000;      // the longest wait for the next bytes (or to send the request)
        int pollIntervalMs = 50;        // how often progress runs while nothing arrives
        uint64_t maxBodyBytes = 0;      // 0: no limit
        std::size_t maxHeaderBytes = 64 * 1024;
        std::string proxy;     // the http_proxy form (HttpProxy.h); empty: connect directly
        std::string noProxy;   // the no_proxy form: hosts reached directly all the same
    };
    // Receives the body in order; false stops the transfer (SinkFailed).
    using BodySink = std::function<bool(const char* data, std::size_t size)>;
    // False cancels the transfer (Cancelled).
    using ProgressFn = std::function<bool(const HttpProgress& progress)>;

    CHttpClient() = default;
    explicit CHttpClient(Options options) : m_options(std::move(options)) {}

    Options& GetOptions() { return m_options; }
    const Options& GetOptions() const { return m_options; }

    // Fetches the address with one GET on a fresh connection ("Connection: close", no caching).
    HttpResponse Get(const std::string& url, const BodySink& sink, const ProgressFn& progress = {}) const;

private:
    Options m_options;
};
