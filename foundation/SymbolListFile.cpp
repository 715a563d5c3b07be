/*
 * Reads, writes and checks bounded text lists that hold one entry per line. On reading, bytes pass
 * from ReadText through ListText, which converts them to single-byte text, and CutLines, which
 * splits that into views, to Parse, which trims and copies the entries. On writing, Format builds
 * the whole content before CFileReplace puts it in place. Parse does not apply the symbol and
 * number checks, so an entry it returns is only a trimmed line; testing it, and filling the
 * LIST_READ that ListReadText puts into words, is left to the caller. The functions keep no state
 * between calls.
 */
#include "foundation/SymbolListFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "foundation/CFileReplace.h"
#include "foundation/TextEncoding.h"

namespace SymbolListFile {

namespace {

// LF is not in the set because CutLines has already split on it; CR is, so a line ending in
// several CRs still trims clean.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

// The lines view the caller's text, which must outlive them. A final line end adds no empty line:
// "A\r\nB\r\n" gives two lines, while "A\n\nB" gives three with an empty one in the middle.
LINES CutLines(std::string_view text)
{
    LINES out;
    if (text.size() > kMaxFileBytes) {
        text = text.substr(0, kMaxFileBytes);
        out.cut = true;
    }
    size_t pos = 0;
    while (pos < text.size()) {
        // Tested only while text remains, so a file of exactly kMaxLines lines is not reported as
        // cut.
        if (out.lines.size() == kMaxLines) {
            out.cut = true;
            break;
        }
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // Without a final LF this goes one past the size, which ends the loop.
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        out.lines.push_back(line);
    }
    return out;
}

READ_RESULT ReadText(const std::string& path, std::string& text, int* cause, std::string* error)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        if (cause)
            *cause = errno;
        if (error)
            *error = "Can't open " + path + ": " + std::strerror(errno);
        return READ_RESULT::kNotOpened;
    }
    // Cleared only after the open succeeded, so kNotOpened leaves the caller's text as it was.
    text.clear();
    // Chunks are appended whole, so the text can pass the bound by up to 65536 bytes; ListText and
    // CutLines trim it again.
    char buffer[65536];
    size_t got;
    // One byte past the bound tells a file that is exactly at it from one that goes on.
    while (text.size() <= kMaxFileBytes && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    // Saved before fclose, which may overwrite errno.
    const int readCause = errno;
    std::fclose(file);
    if (failed) {
        if (cause)
            *cause = readCause;
        if (error)
            *error = "Can't read " + path + ": " + std::strerror(readCause);
        return READ_RESULT::kNotRead;
    }
    return READ_RESULT::kRead;
}

bool ListText(std::string_view bytes, std::string& storage, std::string_view& text, bool& cut, std::string& why)
{
    // Set before the conversion, so it holds even when the bytes are then refused. The bound
    // counts raw bytes, not converted characters.
    cut = bytes.size() > kMaxFileBytes;
    if (cut)
        bytes = bytes.substr(0, kMaxFileBytes);
    return TextEncoding::ToSingleByte(bytes, storage, text, why);
}

CONTENT Parse(std::string_view bytes)
{
    CONTENT content;
    // The text and its cut lines may view this buffer, so it has to live until the entries are
    // copied out as strings.
    std::string storage;
    std::string_view text;
    bool over = false;
    if (!ListText(bytes, storage, text, over, content.notText)) {
        content.cut = over;
        return content;
    }
    const LINES cut = CutLines(text);
    content.cut = cut.cut || over;
    int number = 0;
    for (std::string_view line : cut.lines) {
        ++number;
        while (!line.empty() && IsBlank(line.front()))
            line.remove_prefix(1);
        while (!line.empty() && IsBlank(line.back()))
            line.remove_suffix(1);
        // Measured after trimming: 300 blanks make an empty line, not a long one, and 256
        // characters still pass.
        if (line.empty() || line.size() > kMaxLineBytes) {
            content.badLines.push_back(number);
            if (!line.empty())
                ++content.longLines;
        } else
            content.entries.push_back(ENTRY{number, std::string(line)});
    }
    return content;
}

bool Read(const std::string& path, CONTENT& content, std::string* error, int* cause, bool* opened)
{
    std::string text;
    const READ_RESULT result = ReadText(path, text, cause, error);
    if (opened)
        *opened = result != READ_RESULT::kNotOpened;
    if (result != READ_RESULT::kRead)
        return false;
    // Bytes that are no text still end in true here; the caller has to look at content.notText. A
    // failed read leaves the content untouched.
    content = Parse(text);
    return true;
}

std::string Format(const std::vector<std::string>& entries)
{
    std::string out;
    for (const std::string& entry : entries) {
        // Only the entry just added is scanned, so the CRLFs already written stay. "A\nB" becomes
        // "A B" and its CRLF.
        const size_t start = out.size();
        out += entry;
        for (size_t i = start; i < out.size(); ++i)
            if (out[i] == '\r' || out[i] == '\n' || out[i] == '\0')
                out[i] = ' ';
        out += "\r\n";
    }
    return out;
}

WRITE_RESULT Write(const std::string& path, const std::vector<std::string>& entries, std::string* error, int* cause)
{
    CFileReplace file(path);
    if (!file.Open()) {
        if (cause)
            *cause = errno;
        if (error)
            *error = file.ErrorText();
        return WRITE_RESULT::kNotCreated;
    }
    // Commit runs only after a complete write, since a failed Write ends the test first.
    if (!file.Write(Format(entries)) || !file.Commit()) {
        // Taken ahead of ErrorText, so no later call can change the number.
        if (cause)
            *cause = errno;
        if (error)
            *error = file.ErrorText();
        return WRITE_RESULT::kNotWritten;
    }
    return WRITE_RESULT::kWritten;
}

bool IsSymbol(std::string_view text)
{
    // With blanks refused at both ends, each blank found further down has a word after it, so the
    // strike is never empty.
    if (text.empty() || text.size() > kMaxSymbolBytes || text.front() == ' ' || text.back() == ' ')
        return false;
    for (const char c : text) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        // (strchr would find the zero byte as the list's own end.)
        if (!letter && c != ' ' && (c == '\0' || std::strchr(".-$/_+^#", c) == nullptr))
            return false;
    }
    // The feed's only symbols with blanks are options: the root, then the series ("C" or "P" and its
    // digits) and the strike, one blank apart. Two words of prose ("THANK YOU") are no symbol.
    const size_t blank = text.find(' ');
    if (blank == std::string_view::npos)
        return true;
    // For "IBM C0124 125" the series is "C0124 125" and the strike "125". A doubled blank fails:
    // the series would start with a blank, or the strike would contain one.
    const std::string_view series = text.substr(blank + 1);
    if (series.size() < 2 || (series[0] != 'C' && series[0] != 'P' && series[0] != 'c' && series[0] != 'p') ||
        series[1] < '0' || series[1] > '9')
        return false;
    const size_t second = series.find(' ');
    if (second == std::string_view::npos)
        return true;
    const std::string_view strike = series.substr(second + 1);
    if (strike.find(' ') != std::string_view::npos)
        return false;
    for (const char c : strike)
        if ((c < '0' || c > '9') && c != '.')
            return false;
    return true;
}

std::string SymbolEntryFault(std::string_view symbol)
{
    // Length is tested first, because IsSymbol also refuses long texts and the trader would then
    // be told about characters instead of the limit.
    if (symbol.size() > kMaxSymbolBytes)
        return "The symbol is " + std::to_string(symbol.size()) + " characters long; a symbol has at most " +
               std::to_string(kMaxSymbolBytes) + ".";
    if (!IsSymbol(symbol))
        return "'" + std::string(symbol) +
               "' is no symbol: a symbol has letters and digits, and . - $ / _ + ^ # where its kind uses them.";
    return std::string();
}

bool IsNumberText(std::string_view text, bool sign)
{
    // Just one sign is removed; a second, or one where none is allowed, is refused by the loop.
    if (sign && !text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    size_t digits = 0;
    bool point = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.' && !point)
            point = true;
        else
            return false;
    }
    // Refuses "", "." and a lone sign, which pass the loop without a digit.
    return digits > 0;
}

// "5." is a number but not a whole number, because the point alone rules it out.
bool IsWholeNumberText(std::string_view text, bool sign)
{
    return IsNumberText(text, sign) && text.find('.') == std::string_view::npos;
}

bool IsBlankLine(std::string_view line)
{
    for (const char c : line)
        if (!IsBlank(c))
            return false;
    return true;
}

bool IsPrintableText(std::string_view text)
{
    // The cast matters where char is signed: bytes from 0x80 up would be negative and count as
    // control bytes. A tab is refused too.
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    return true;
}

std::string ListReadText(const std::string& path, const LIST_READ& read, std::string_view entries)
{
    const auto lines = [](size_t count) { return std::to_string(count) + (count == 1 ? " line" : " lines"); };
    const std::string file = "'" + path + "'";
    if (read.IsList()) {
        if (read.refused == 0)
            return std::string();
        return file + ": " + lines(read.refused) + " could not be read as " + std::string(entries) +
               " and " + (read.refused == 1 ? "was" : "were") + " left out; " +
               (read.accepted == 1 ? std::string("the other line was loaded.")
                                   : "the other " + std::to_string(read.accepted) + " were loaded.");
    }
    // The order counts: after an error or a cut the line counts are partial, so those causes come
    // first. The last branch is reached only with more lines refused than accepted, as in "3 of 5
    // lines". Each text, notText included, has to read on after "it ".
    std::string why;
    if (read.failed)
        why = "could not be read to its end";
    else if (read.cut)
        why = "is longer than a list of " + std::string(entries) + " can be";
    else if (!read.notText.empty())
        why = read.notText;
    else if (read.accepted == 0 && read.refused == 0)
        why = "holds no " + std::string(entries);
    else
        why = "is not a list of " + std::string(entries) + ": " + std::to_string(read.refused) + " of " +
              lines(read.accepted + read.refused) + " could not be read as " + std::string(entries);
    return file + " was not loaded: it " + why + ". Nothing was changed.";
}

std::string NotOpenedText(const std::string& path, int cause)
{
    return "'" + path + "' was not loaded: it could not be opened (" + std::strerror(cause) + "). Nothing was changed.";
}

std::string CannotOpenLine(const std::string& path, int cause)
{
    char line[1200];
    // A very long path is cut to fit the buffer, and the cause at the end is then lost.
    std::snprintf(line, sizeof line, "Can't open the file %s, cause: %d", path.c_str(), cause);
    return line;
}

std::string FailedLine(const std::string& reason)
{
    return "Can't open the file, exception: " + reason + ".";
}

std::string CutLine(const std::string& path)
{
    // Names both bounds because the cut flag does not tell which one was passed.
    return "Can't open the file, exception: " + path + " holds more than " + std::to_string(kMaxLines) +
           " lines or " + std::to_string(kMaxFileBytes) + " bytes; the rest was not read.";
}

}  // namespace SymbolListFile
