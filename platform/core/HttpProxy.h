#pragma once
// The HTTP proxy of a download, as Linux programs take it from the environment: `http_proxy` (or
// `HTTP_PROXY`) names the proxy, `no_proxy` (or `NO_PROXY`) the hosts reached directly. Downloads here
// are plain HTTP only, so `https_proxy` never applies.

#include <cstdint>
#include <string>

struct HttpProxy {
    std::string host;           // without brackets for an IPv6 literal
    uint16_t port = 80;
    std::string authorization;  // the Proxy-Authorization value ("Basic ..."), empty without credentials
};

// Reads a proxy setting: "http://[user[:password]@]host[:port][/]" or the same without the scheme; the
// port is 80 when not given, user and password may be percent-encoded. Refuses other schemes (a TLS or
// SOCKS proxy), a path, an empty host and a bad port.
bool ParseHttpProxy(const std::string& setting, HttpProxy& out, std::string* error = nullptr);

// True when the host is to be reached directly by the no_proxy setting: entries separated by commas
// or blanks, "*" for every host; an entry names a host and every host below it (a leading "." or "*."
// changes nothing), compared without regard to case, and with ":port" only that port.
bool HttpProxyBypassed(const std::string& noProxy, const std::string& host, uint16_t port);

// The settings from the environment (lower case first); empty where none is set.
std::string HttpProxyFromEnvironment();
std::string NoProxyFromEnvironment();
