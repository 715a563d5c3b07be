// The proxy of a download: the http_proxy and no_proxy settings as read, and a download through a
// scripted proxy on 127.0.0.1 (the scripted server answering the whole address a proxy is asked for).

#include "platform/core/CHttpClient.h"
#include "platform/core/HttpProxy.h"
#include "tests/platform/core/HttpClientTestServer.h"

#include <gtest/gtest.h>

namespace {

TEST(HttpProxyTest, ReadsTheSetting)
{
    struct Case {
        const char* setting;
        bool ok;
        const char* host;
        uint16_t port;
        const char* authorization;
    } cases[] = {
        {"http://proxy.example:3128/", true, "proxy.example", 3128, ""},
        {"proxy.example:8080", true, "proxy.example", 8080, ""},
        {"  HTTP://proxy.example  ", true, "proxy.example", 80, ""},
        {"http://user:pw@10.0.0.1:3128", true, "10.0.0.1", 3128, "Basic dXNlcjpwdw=="},
        {"http://us%40er:p%3Aw@[::1]:3128", true, "::1", 3128, "Basic dXNAZXI6cDp3"},
        {"http://a@b@proxy:1", true, "proxy", 1, "Basic YUBi"},   // the last "@" ends the credentials
        {"https://proxy.example:3128", false, "", 0, ""},
        {"socks5://proxy.example:1080", false, "", 0, ""},
        {"http://proxy.example:3128/path", false, "", 0, ""},
        {"http://proxy.example:0", false, "", 0, ""},
        {"http://:3128", false, "", 0, ""},
        {"http://user@", false, "", 0, ""},
        {"", false, "", 0, ""},
    };
    for (const Case& c : cases) {
        HttpProxy proxy;
        std::string error;
        EXPECT_EQ(ParseHttpProxy(c.setting, proxy, &error), c.ok) << c.setting;
        EXPECT_EQ(error.empty(), c.ok) << c.setting;
        if (!c.ok)
            continue;
        EXPECT_EQ(proxy.host, c.host) << c.setting;
        EXPECT_EQ(proxy.port, c.port) << c.setting;
        EXPECT_EQ(proxy.authorization, c.authorization) << c.setting;
    }
}

TEST(HttpProxyTest, NoProxyNamesHostsAndTheirSubdomains)
{
    struct Case {
        const char* noProxy;
        const char* host;
        uint16_t port;
        bool direct;
    } cases[] = {
        {"", "upgrade.example", 80, false},
        {"*", "upgrade.example", 80, true},
        {"example", "upgrade.example", 80, true},
        {".example", "upgrade.example", 80, true},
        {"*.example", "UPGRADE.Example", 80, true},
        {"example", "upgradeexample", 80, false},
        {"upgrade.example.com", "upgrade.example", 80, false},
        {"localhost, 127.0.0.1 ,upgrade.example", "upgrade.example", 80, true},
        {"localhost 127.0.0.1", "127.0.0.1", 80, true},
        {"upgrade.example:8080", "upgrade.example", 8080, true},
        {"upgrade.example:8080", "upgrade.example", 80, false},
        {"::1", "::1", 80, true},
        {"[::1]:80", "::1", 80, true},
        {"[::1]:81", "::1", 80, false},
        {",,", "upgrade.example", 80, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HttpProxyBypassed(c.noProxy, c.host, c.port), c.direct) << c.noProxy << " / " << c.host;
}

TEST(HttpProxyTest, ADownloadGoesThroughTheProxyUnlessTheHostIsExempt)
{
    CTestHttpServer proxy, server;
    proxy.Route("http://upgrade.invalid:8080/up/version.exe", HttpOk("through the proxy"));
    server.Route("/up/version.exe", HttpOk("direct"));
    CHttpClient::Options options;
    options.connectTimeoutMs = options.readTimeoutMs = 20000;
    options.proxy = "http://trader:secret@127.0.0.1:" + std::to_string(proxy.Port());
    std::string body;
    const auto sink = [&](const char* data, std::size_t size) {
        body.append(data, size);
        return true;
    };

    // The named host is never looked up: only the proxy is.
    HttpResponse response = CHttpClient(options).Get("http://upgrade.invalid:8080/up/version.exe", sink);
    ASSERT_TRUE(response.Ok()) << response.error;
    EXPECT_EQ(body, "through the proxy");
    ASSERT_EQ(proxy.Requests().size(), 1u);
    const std::string head = proxy.Requests()[0];
    EXPECT_EQ(head.rfind("GET http://upgrade.invalid:8080/up/version.exe HTTP/1.1\r\n", 0), 0u) << head;
    EXPECT_NE(head.find("\r\nHost: upgrade.invalid:8080\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("\r\nProxy-Authorization: Basic dHJhZGVyOnNlY3JldA==\r\n"), std::string::npos) << head;

    body.clear();
    options.noProxy = "localhost,127.0.0.1";
    response = CHttpClient(options).Get(server.Base() + "/up/version.exe", sink);
    ASSERT_TRUE(response.Ok()) << response.error;
    EXPECT_EQ(body, "direct");
    EXPECT_EQ(proxy.Requests().size(), 1u) << "an exempt host goes direct";
    EXPECT_EQ(server.Requests()[0].rfind("GET /up/version.exe HTTP/1.1\r\n", 0), 0u);

    options.noProxy.clear();
    options.proxy = "socks5://127.0.0.1:1080";
    response = CHttpClient(options).Get(server.Base() + "/up/version.exe", sink);
    EXPECT_EQ(response.result, HttpResult::BadUrl) << "a proxy it cannot use is no reason to go around it";
    EXPECT_EQ(server.Requests().size(), 1u);
}

}  // namespace
