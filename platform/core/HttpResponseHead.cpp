/*
 * Turns the text of a response head into a status number, a reason and a list of name/value
 * headers. It walks the text line by line through views and copies only what it stores. The first
 * malformed line ends the parse with a message in error. A bad status line leaves head untouched,
 * but a bad header line leaves the fields and headers read so far, so head counts only after true.
 */
#include "platform/core/HttpResponseHead.h"

#include <algorithm>

namespace httptext {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lower(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), LowerAscii);
    return out;
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool IsDigits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool Fail(std::string* error, const char* text)
{
    if (error)
        *error = text;
    return false;
}

}  // namespace httptext

using namespace httptext;

bool ParseHttpResponseHead(std::string_view text, HttpResponseHead& head, std::string& error)
{
    std::size_t lineEnd = text.find("\r\n");
    // Without any CRLF the whole text is the status line, and the header loop below does not run.
    std::string_view status = text.substr(0, lineEnd);
    // "HTTP/1.x SP code [SP reason]"
    if (status.size() < 12 || status.substr(0, 7) != "HTTP/1." || status[8] != ' ' ||
        !IsDigits(status.substr(9, 3)) || (status.size() > 12 && status[12] != ' ')) {
        error = "malformed status line";
        return false;
    }
    // The digits were checked above: "HTTP/1.1 404" gives 4 * 100 + 0 * 10 + 4 = 404.
    head.status = (status[9] - '0') * 100 + (status[10] - '0') * 10 + (status[11] - '0');
    head.reason = status.size() > 13 ? std::string(status.substr(13)) : std::string();
    head.headers.clear();
    while (lineEnd != std::string_view::npos) {
        const std::size_t start = lineEnd + 2;
        lineEnd = text.find("\r\n", start);
        std::string_view line = text.substr(start, lineEnd == std::string_view::npos ? text.npos : lineEnd - start);
        // An empty line is skipped and does not end the head, so body text must not be passed in.
        if (line.empty())
            continue;
        if (line.front() == ' ' || line.front() == '\t') {
            // An obsolete folded line continues the previous header.
            if (head.headers.empty()) {
                error = "malformed header line";
                return false;
            }
            head.headers.back().value += ' ';
            head.headers.back().value += Trim(line);
            continue;
        }
        const std::size_t colon = line.find(':');
        // Blanks around the name are refused: for "Host : x" the colon is at 5 but the trimmed
        // name has 4 characters.
        if (colon == std::string_view::npos || colon == 0 || Trim(line.substr(0, colon)).size() != colon) {
            error = "malformed header line";
            return false;
        }
        // Repeated headers stay separate entries in the order received.
        head.headers.push_back({Lower(line.substr(0, colon)), std::string(Trim(line.substr(colon + 1)))});
    }
    return true;
}

