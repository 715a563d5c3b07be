#pragma once
// The head of an HTTP/1.x response as the download client reads it: the status line and the header
// lines, each checked. Separate from the transfer so that it can be tested and fuzzed on its own.

#include <string>
#include <string_view>
#include <vector>

struct HttpHeader {
    std::string name;  // lower case
    std::string value;
};

struct HttpResponseHead {
    int status = 0;
    std::string reason;
    std::vector<HttpHeader> headers;
};

// Parses a response head (without its closing empty line). False with the reason on malformed text.
bool ParseHttpResponseHead(std::string_view text, HttpResponseHead& head, std::string& error);

// The small text helpers of the HTTP code (ASCII only, whatever the locale).
namespace httptext {
char LowerAscii(char c);
std::string Lower(std::string_view s);
// Without leading blanks and tabs, and without trailing blanks, tabs and carriage returns.
std::string_view Trim(std::string_view s);
bool IsDigits(std::string_view s);
// `text` into *error when there is one; false, for a caller that returns it.
bool Fail(std::string* error, const char* text);
}  // namespace httptext
