// The download client against a scripted server on 127.0.0.1: addresses, body framing (length,
// chunked, short and broken bodies, codings it must refuse), status codes, timeouts, cancel and
// the request it sends.

#include "platform/core/CHttpClient.h"
#include "tests/platform/core/HttpClientTestServer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// What one download left behind: the client's verdict, the bytes its sink was handed and the
// progress reports in the order they came. The body is kept for failed downloads too, so a test
// can check how much was delivered before the failure.
struct Fetched {
    HttpResponse response;
    std::string body;
    std::vector<HttpProgress> progress;
};

CHttpClient ShortTimeouts()
{
    CHttpClient::Options options;
    options.userAgent = "Corvantis Pro.exe";
    // Short next to the defaults, yet roomy for a loaded machine: the cases that expect a timeout set
    // their own.
    options.connectTimeoutMs = 10000;
    options.readTimeoutMs = 10000;
    // Sets how often progress is reported while no data comes, which the stalled download below
    // relies on to cancel quickly.
    options.pollIntervalMs = 20;
    return CHttpClient(options);
}

// Runs one Get with a sink that accepts everything. Returning false from onProgress cancels the
// download; leaving it empty lets the download run to its end. The lambdas may capture locals by
// reference because Get returns only when the download is over.
Fetched Fetch(const CHttpClient& client, const std::string& url,
              std::function<bool(const HttpProgress&)> onProgress = {})
{
    Fetched f;
    f.response = client.Get(
        url,
        [&](const char* data, std::size_t size) {
            f.body.append(data, size);
            return true;
        },
        [&](const HttpProgress& p) {
            f.progress.push_back(p);
            return onProgress ? onProgress(p) : true;
        });
    return f;
}

TEST(HttpUrlTest, ParsesAndEncodes)
{
    struct Case {
        const char* url;
        bool ok;
        const char* host;
        uint16_t port;
        const char* target;
    };
    // For refused addresses the host, port and target columns are not compared. The port rows mark
    // the edges: 0 is refused, and so is 65536, one more than 16 bits can hold.
    const Case cases[] = {
        {"http://upgrade.example:8080/dir/version.exe", true, "upgrade.example", 8080, "/dir/version.exe"},
        {"HTTP://h/a?x=1", true, "h", 80, "/a?x=1"},
        // A base address without a scheme, as login replies give it.
        {"host/path/version.exe", true, "host", 80, "/path/version.exe"},
        {"http://h", true, "h", 80, "/"},
        {"http://[::1]:81/x", true, "::1", 81, "/x"},
        // Blanks and other bytes that would break the request line are encoded; %xx stays.
        {"http://h/Corvantis Pro.exe", true, "h", 80, "/Corvantis%20Pro.exe"},
        {"http://h/a%20b/\"q\"#\xE9", true, "h", 80, "/a%20b/%22q%22%23%E9"},
        {"https://h/x", false, "", 0, ""},
        {"ftp://h/x", false, "", 0, ""},
        {"http://user:pw@h/x", false, "", 0, ""},
        {"http:///x", false, "", 0, ""},
        {"http://h:/x", false, "", 0, ""},
        {"http://h:0/x", false, "", 0, ""},
        {"http://h:65536/x", false, "", 0, ""},
        {"http://h:8a/x", false, "", 0, ""},
        {"http://h h/x", false, "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        HttpUrl url;
        std::string error;
        ASSERT_EQ(ParseHttpUrl(c.url, url, &error), c.ok);
        if (!c.ok) {
            // A refusal has to come with a reason the caller can show.
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(url.host, c.host);
        EXPECT_EQ(url.port, c.port);
        EXPECT_EQ(url.target, c.target);
    }
}

TEST(HttpClientTest, BodyFramingAndStatus)
{
    const std::string body(5000, 'x');
    struct Case {
        const char* name;
        TestHttpReply reply;
        HttpResult result;
        int status;
        std::string body;  // what the sink must have received
    };
    const std::string head200 = "HTTP/1.1 200 OK\r\n";
    // The status column tells how far the client got: 0 means no usable head was read, while 200
    // beside a failure means the head was fine and the framing or the body was not. In the first
    // chunked row, size 5 gives "hello" and size A, ten bytes, gives " 012345678"; the extension
    // and the trailer must not reach the sink. Seventeen hex digits are more than a 64-bit size
    // can hold. In the row with the overlong chunk, "ab" is delivered before the stray "c" turns
    // up where the line end is due.
    const Case cases[] = {
        {"length", {HttpOk(body)}, HttpResult::Ok, 200, body},
        {"empty body", {HttpOk("")}, HttpResult::Ok, 200, ""},
        {"chunked with extension and trailer",
         {head200 + "Transfer-Encoding: chunked\r\n\r\n5;name=v\r\nhello\r\nA\r\n 012345678\r\n0\r\nX-Sum: 1\r\n\r\n"},
         HttpResult::Ok, 200, "hello 012345678"},
        {"chunked wins over length",
         {head200 + "Content-Length: 99\r\nTransfer-Encoding: Chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n"},
         HttpResult::Ok, 200, "abc"},
        {"interim response skipped", {"HTTP/1.1 100 Continue\r\n\r\n" + HttpOk("ok")}, HttpResult::Ok, 200, "ok"},
        {"folded header", {head200 + "X-A: one\r\n two\r\nContent-Length: 2\r\n\r\nok"}, HttpResult::Ok, 200, "ok"},
        // A body that ends early is a failure, with what did arrive delivered.
        {"closed inside a length body", HttpCutShort(body, 3000), HttpResult::ShortBody, 200, body.substr(0, 3000)},
        {"closed inside a chunk", {head200 + "Transfer-Encoding: chunked\r\n\r\nA\r\n01234"}, HttpResult::ShortBody,
         200, "01234"},
        {"closed before the last chunk", {head200 + "Transfer-Encoding: chunked\r\n\r\n2\r\nab\r\n"},
         HttpResult::ShortBody, 200, "ab"},
        {"closed before the head ends", {head200 + "Content-Length: 2\r\n"}, HttpResult::BadResponse, 0, ""},
        {"not found", {"HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nnop"}, HttpResult::Status, 404, ""},
        {"redirect", {"HTTP/1.1 302 Found\r\nLocation: /x\r\nContent-Length: 0\r\n\r\n"}, HttpResult::Status, 302, ""},
        {"no content", {"HTTP/1.1 204 No Content\r\n\r\n"}, HttpResult::Status, 204, ""},
        {"no framing", {head200 + "\r\n" + body}, HttpResult::Unsupported, 200, ""},
        {"compressed transfer", {head200 + "Transfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n"},
         HttpResult::Unsupported, 200, ""},
        {"compressed content", {head200 + "Content-Encoding: gzip\r\nContent-Length: 2\r\n\r\nzz"},
         HttpResult::Unsupported, 200, ""},
        {"conflicting lengths", {head200 + "Content-Length: 2\r\nContent-Length: 3\r\n\r\nabc"},
         HttpResult::BadResponse, 200, ""},
        {"length not a number", {head200 + "Content-Length: 2x\r\n\r\nab"}, HttpResult::BadResponse, 200, ""},
        {"chunk size not hex", {head200 + "Transfer-Encoding: chunked\r\n\r\nzz\r\n"}, HttpResult::BadResponse, 200,
         ""},
        {"chunk size too long", {head200 + "Transfer-Encoding: chunked\r\n\r\n11111111111111111\r\n"},
         HttpResult::BadResponse, 200, ""},
        {"chunk longer than its size", {head200 + "Transfer-Encoding: chunked\r\n\r\n2\r\nabc\r\n0\r\n\r\n"},
         HttpResult::BadResponse, 200, "ab"},
        {"not http", {"SSH-2.0-x\r\n\r\n"}, HttpResult::BadResponse, 0, ""},
        {"header without colon", {head200 + "Broken\r\n\r\n"}, HttpResult::BadResponse, 0, ""},
    };
    CTestHttpServer server;
    const CHttpClient client = ShortTimeouts();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a path of its own, /f0, /f1 and so on, so one server can hold a different
        // reply for each.
        const std::string target = "/f" + std::to_string(n++);
        server.Route(target, c.reply);
        const Fetched f = Fetch(client, server.Base() + target);
        EXPECT_EQ(f.response.result, c.result) << f.response.error;
        EXPECT_EQ(f.response.status, c.status);
        EXPECT_EQ(f.body, c.body);
        // The count in the response must agree with what the sink received, also when the download
        // failed half way.
        EXPECT_EQ(f.response.bodyBytes, c.body.size());
        // The error text is empty for Ok and filled for every other result, a plain 404 included.
        EXPECT_EQ(f.response.error.empty(), c.result == HttpResult::Ok);
    }
}

TEST(HttpClientTest, SendsOneCloseDelimitedGetAndReportsProgress)
{
    CTestHttpServer server;
    const std::string body(40000, 'b');
    // Registered under the encoded path, while the request below is made with a blank; the reply
    // is found only if the client encodes the blank as %20.
    server.Route("/up/Corvantis%20Pro.exe", HttpOk(body));
    const Fetched f = Fetch(ShortTimeouts(), server.Base() + "/up/Corvantis Pro.exe");
    ASSERT_TRUE(f.response.Ok()) << f.response.error;
    EXPECT_EQ(f.response.contentLength, 40000);

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string& head = requests[0];
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // head begins with the request line.
    EXPECT_EQ(head.rfind("GET /up/Corvantis%20Pro.exe HTTP/1.1\r\n", 0), 0u) << head;
    EXPECT_NE(head.find("\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n"), std::string::npos);
    EXPECT_NE(head.find("\r\nUser-Agent: Corvantis Pro.exe\r\n"), std::string::npos);
    EXPECT_NE(head.find("\r\nConnection: close\r\n"), std::string::npos);

    // Data reports grow to the whole body and carry the announced total.
    uint64_t last = 0;
    for (const HttpProgress& p : f.progress) {
        // Reports without data may repeat the same count, so only those that announce new bytes
        // have to grow.
        if (!p.data)
            continue;
        EXPECT_GT(p.received, last);
        EXPECT_EQ(p.total, 40000);
        last = p.received;
    }
    EXPECT_EQ(last, body.size());
}

TEST(HttpClientTest, StopsOnCancelSinkRefusalAndSizeLimit)
{
    CTestHttpServer server;
    const std::string body(200000, 'c');
    server.Route("/big", HttpOk(body));
    // The server stalls after part of the body: a cancel must not wait for the read timeout.
    server.Route("/stall", TestHttpReply{HttpOk(body), 3000, true});
    CHttpClient client = ShortTimeouts();
    // Far above the 30 seconds allowed further down, so a cancel that waited for the read timeout
    // would fail the test.
    client.GetOptions().readTimeoutMs = 60000;

    // Cancels at the first report that carries data. How much one read brings is not fixed, so the
    // check only asks for less than the whole body.
    const Fetched afterData = Fetch(client, server.Base() + "/big", [](const HttpProgress& p) { return !p.data; });
    EXPECT_EQ(afterData.response.result, HttpResult::Cancelled);
    EXPECT_LT(afterData.body.size(), body.size());

    const auto start = std::chrono::steady_clock::now();
    // The server's limit of 3000 bytes covers the whole reply, head included. The head's size is
    // the full reply less the body, and what remains of the 3000 is body.
    const std::size_t sentBody = 3000 - (HttpOk(body).size() - body.size());
    int polls = 0;
    // Cancelled on the third poll after everything the server sent has arrived.
    const Fetched whileStalled = Fetch(client, server.Base() + "/stall", [&](const HttpProgress& p) {
        // The order of the conditions matters: polls goes up only for a report without data once
        // all the sent bytes are in. The first two such reports give 1 and 2 and go on; the third
        // gives 3 and cancels.
        return p.data || p.received < sentBody || ++polls < 3;
    });
    EXPECT_EQ(whileStalled.response.result, HttpResult::Cancelled);
    EXPECT_EQ(whileStalled.body.size(), sentBody);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));

    std::size_t stored = 0;
    const HttpResponse refused = client.Get(server.Base() + "/big", [&](const char*, std::size_t size) {
        stored += size;
        // The block that reaches 50000 is still counted, then the sink refuses it, which must end
        // the download with a result of its own and not as a cancel.
        return stored < 50000;
    });
    EXPECT_EQ(refused.result, HttpResult::SinkFailed);

    // Set only now, since the same client needed larger bodies for the steps above.
    client.GetOptions().maxBodyBytes = 1000;
    EXPECT_EQ(Fetch(client, server.Base() + "/big").response.result, HttpResult::TooLarge);
    // 7D0 in hex is 2000, twice the limit. A chunked reply announces no total, so the limit has to
    // be applied to the chunks themselves.
    server.Route("/chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n7D0\r\n" + std::string(2000, 'd') +
                                 "\r\n0\r\n\r\n");
    const Fetched chunked = Fetch(client, server.Base() + "/chunked");
    EXPECT_EQ(chunked.response.result, HttpResult::TooLarge);
    // Part of the body may have been delivered before the limit struck, but never more than the
    // limit.
    EXPECT_LE(chunked.body.size(), 1000u);
}

TEST(HttpClientTest, TimeoutsAndConnectionFailures)
{
    CHttpClient client = ShortTimeouts();
    client.GetOptions().readTimeoutMs = 3000;  // generous enough for a loaded machine to send the head
    {
        CTestHttpServer server;
        // Takes the request, sends nothing and keeps the connection open, so the wait for the head
        // has to time out.
        server.Route("/silent", TestHttpReply{"", 0, true});
        server.Route("/slowbody", TestHttpReply{HttpOk("0123456789"), 40, true});
        EXPECT_EQ(Fetch(client, server.Base() + "/silent").response.result, HttpResult::Timeout);
        const Fetched slow = Fetch(client, server.Base() + "/slowbody");
        EXPECT_EQ(slow.response.result, HttpResult::Timeout);
        // The status shows that the head had arrived, so this timeout struck while waiting for the
        // rest of the body.
        EXPECT_EQ(slow.response.status, 200);
    }
    // Nothing listens on a port that a closed acceptor just gave back.
    uint16_t freePort;
    {
        asio::io_context io;
        // Port 0 lets the system choose an unused port; the acceptor closes at the end of this
        // block, and its number is then used for a connection that must be refused.
        asio::ip::tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), 0});
        freePort = acceptor.local_endpoint().port();
    }
    EXPECT_EQ(Fetch(client, "http://127.0.0.1:" + std::to_string(freePort) + "/x").response.result,
              HttpResult::ConnectFailed);
    // The scheme is refused as in the address table, and Get passes that on as BadUrl, distinct
    // from a failed connection.
    EXPECT_EQ(Fetch(client, "https://127.0.0.1/x").response.result, HttpResult::BadUrl);
}

}  // namespace
