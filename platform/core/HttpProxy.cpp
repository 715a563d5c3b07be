/*
 * Turns a proxy setting into host, port and a ready Basic authorization value, and decides which
 * hosts skip the proxy. Parsing strips the scheme, a lone trailing slash and the credentials in
 * turn, then leaves host and port to ParseHttpUrl. The bypass test walks its list entry by entry
 * and stops at the first match. The environment readers only fetch the raw strings that those two
 * functions take.
 */
#include "platform/core/HttpProxy.h"

#include <cstdlib>

#include "platform/core/CHttpClient.h"
#include "platform/core/HttpResponseHead.h"

using namespace httptext;

namespace {

// Gives -1 for anything but a hex digit, which PercentDecoded uses as its validity test.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = LowerAscii(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

std::string PercentDecoded(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A "%" without two hex digits after it is copied as it stands; "%40" gives 4 * 16 + 0 =
        // 64, which is "@".
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string Base64(const std::string& bytes)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Three bytes form 24 bits, cut into four 6-bit indexes: "Man" becomes "TWFu". The casts to
    // uint8_t keep a byte above 127 from being sign-extended over the other bits.
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t v = static_cast<uint8_t>(bytes[i]) << 16 | static_cast<uint8_t>(bytes[i + 1]) << 8 |
                           static_cast<uint8_t>(bytes[i + 2]);
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // One or two leftover bytes are filled up with zero bits and "=": "M" gives "TQ==" and "Ma"
    // gives "TWE=".
    if (i + 1 == bytes.size()) {
        const uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        const uint32_t v = static_cast<uint8_t>(bytes[i]) << 16 | static_cast<uint8_t>(bytes[i + 1]) << 8;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::string Environment(const char* lower, const char* upper)
{
    const char* value = std::getenv(lower);
    // An empty lower-case variable counts as unset, so the upper-case one is still consulted.
    if (!value || !*value)
        value = std::getenv(upper);
    return value ? value : "";
}

}  // namespace

bool ParseHttpProxy(const std::string& setting, HttpProxy& out, std::string* error)
{
    std::string_view rest = Trim(setting);
    const std::size_t scheme = rest.find("://");
    if (scheme != std::string_view::npos) {
        if (Lower(rest.substr(0, scheme)) != "http")
            return Fail(error, "only an http proxy is supported");
        rest.remove_prefix(scheme + 3);
    }
    const std::size_t slash = rest.find('/');
    if (slash != std::string_view::npos && rest.substr(slash) != "/")
        return Fail(error, "a proxy address has no path");
    std::string_view authority = rest.substr(0, slash);
    HttpProxy result;
    // The last "@" ends the credentials, so a password may hold a plain "@"; a "/" in it has to be
    // percent-encoded, because the authority was already cut at the first slash.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        result.authorization = "Basic " + Base64(PercentDecoded(authority.substr(0, at)));
        authority.remove_prefix(at + 1);
    }
    HttpUrl address;
    if (authority.empty() || !ParseHttpUrl(std::string(authority), address, error))
        return authority.empty() ? Fail(error, "no proxy host") : false;
    result.host = address.host;
    result.port = address.port;
    // Reached only on success, so a refused setting leaves out unchanged.
    out = std::move(result);
    return true;
}

bool HttpProxyBypassed(const std::string& noProxy, const std::string& host, uint16_t port)
{
    const std::string name = Lower(host);
    std::size_t start = 0;
    while (start <= noProxy.size()) {
        std::size_t end = noProxy.find_first_of(", \t", start);
        if (end == std::string::npos)
            end = noProxy.size();
        std::string entry = Lower(Trim(std::string_view(noProxy).substr(start, end - start)));
        start = end + 1;
        if (entry.empty())
            continue;
        if (entry == "*")
            return true;
        // A port after the last ":" when the rest is not an IPv6 literal ("[::1]:80" or "::1").
        const std::size_t colon = entry.rfind(':');
        const bool bracketed = !entry.empty() && entry.front() == '[';
        if (colon != std::string::npos && (bracketed ? entry[colon - 1] == ']' : entry.find(':') == colon)) {
            const std::string_view digits = std::string_view(entry).substr(colon + 1);
            // At most five digits reach atoi, which keeps the number within int; an entry for
            // another port is passed over.
            if (!IsDigits(digits) || digits.size() > 5 || std::atoi(std::string(digits).c_str()) != port)
                continue;
            entry.resize(colon);
        }
        if (entry.size() >= 2 && entry.front() == '[' && entry.back() == ']')
            entry = entry.substr(1, entry.size() - 2);
        if (entry.rfind("*.", 0) == 0)
            entry.erase(0, 1);
        if (!entry.empty() && entry.front() == '.')
            entry.erase(0, 1);
        if (entry.empty())
            continue;
        // The dot test keeps a suffix match on a label boundary: the entry "example.com" fits
        // "a.example.com", where "." stands before the tail, but not "badexample.com", where "d"
        // does.
        if (name == entry ||
            (name.size() > entry.size() && name.compare(name.size() - entry.size(), entry.size(), entry) == 0 &&
             name[name.size() - entry.size() - 1] == '.'))
            return true;
    }
    return false;
}

std::string HttpProxyFromEnvironment()
{
    return Environment("http_proxy", "HTTP_PROXY");
}

std::string NoProxyFromEnvironment()
{
    return Environment("no_proxy", "NO_PROXY");
}
