#include "windows/alerts/model/AlertListFile.h"

#include <cerrno>
#include <cmath>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "foundation/CFileReplace.h"
#include "foundation/PriceText.h"
#include "platform/core/NumberRead.h"

namespace AlertListFile {

bool NextField(std::string_view& rest, bool& more, std::string_view& field)
{
    if (!more)
        return false;
    const size_t comma = rest.find(',');
    if (comma == std::string_view::npos) {
        field = rest;
        rest = std::string_view();
        more = false;
    } else {
        field = rest.substr(0, comma);
        rest.remove_prefix(comma + 1);
    }
    return true;
}

bool NextValue(std::string_view& rest, bool& more, std::string_view& field, size_t bound)
{
    return NextField(rest, more, field) && !field.empty() && field.size() <= bound;
}

std::string CommentEntryFault(std::string_view comment)
{
    if (comment.size() <= kMaxCommentBytes)
        return std::string();
    return "The comment is " + std::to_string(comment.size()) + " characters long; a comment has at most " +
           std::to_string(kMaxCommentBytes) + ".";
}

std::string FieldText(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c == '\r' || c == '\n' || c == '\0')
            c = ' ';
    return out;
}

std::string SymbolField(std::string_view text)
{
    std::string out = FieldText(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string PriceField(float price, int decimals)
{
    if (price == 0)
        return "0";
    // The float's shortest decimal, not its exact value: 512.47 is held as 512.4699..., which the
    // truncating formatter would write as 512.46, and every save and load would lose a cent.
    char shortest[64];
    const std::to_chars_result end = std::to_chars(shortest, shortest + sizeof shortest - 1, price);
    *end.ptr = '\0';
    std::string text;
    FormatNumberFixed(ReadDouble(shortest), text, true, true, false, decimals, false);
    // A price below the last decimal would be written "0.00" and read back as no level: it is no level.
    return ReadDouble(text) == 0 ? "0" : text;
}

bool IsPriceField(std::string_view field)
{
    // A number too large for a price would be held as infinity and written back as no number.
    return SymbolListFile::IsNumberText(field) && std::isfinite(ReadFloat(std::string(field)));
}

bool IsSourceField(std::string_view field)
{
    return field.size() == 1 && field[0] >= '0' && field[0] <= '2';
}

bool IsCountField(std::string_view field)
{
    return SymbolListFile::IsWholeNumberText(field);
}

LIST_LINES ReadListLines(std::string_view text, ROW_READER row, void* reader)
{
    LIST_LINES out;
    std::string storage;
    bool over = false;
    if (!SymbolListFile::ListText(text, storage, text, over, out.read.notText)) {
        out.cut = out.read.cut = over;
        return out;
    }
    const SymbolListFile::LINES lines = SymbolListFile::CutLines(text);
    out.cut = lines.cut || over;
    out.read.cut = out.cut;
    std::unordered_set<std::string> seen;
    for (std::string_view rest : lines.lines) {
        if (SymbolListFile::IsBlankLine(rest))
            continue;
        bool more = true;
        std::string_view symbol;
        NextField(rest, more, symbol);
        // Read as it would be written (a stray zero or carriage return as a blank), so two lines never
        // name one symbol differently in the list and in the file; in upper case, as the feed names it.
        const std::string name = symbol.size() <= kMaxSymbolBytes ? SymbolField(symbol) : std::string();
        if (!SymbolListFile::IsSymbol(name)) {
            ++out.read.refused;
            continue;
        }
        if (seen.insert(name).second)
            out.symbols.push_back(name);
        if (row(reader, name, rest, more))
            ++out.read.accepted;
        else
            ++out.read.refused;
    }
    return out;
}

void AppendSymbolField(std::string& out, std::string_view symbol)
{
    // As it will be read, so a second save writes the same bytes.
    out += SymbolField(symbol);
    out += ',';
}

READ_RESULT Read(const std::string& path, std::string& text, int* cause, std::string* error)
{
    const READ_RESULT result = SymbolListFile::ReadText(path, text, cause, error);
    // Not a byte read (a folder, say): the file never opened as a list, and the rows stay.
    return result == READ_RESULT::kNotRead && text.empty() ? READ_RESULT::kNotOpened : result;
}

WRITE_RESULT Write(const std::string& path, std::string_view content, int* cause, std::string* error)
{
    CFileReplace file(path);
    if (!file.Open()) {
        if (cause)
            *cause = errno;
        if (error)
            *error = file.ErrorText();
        return WRITE_RESULT::kNotCreated;
    }
    if (!file.Write(content) || !file.Commit()) {
        if (cause)
            *cause = errno;
        if (error)
            *error = file.ErrorText();
        return WRITE_RESULT::kNotWritten;
    }
    return WRITE_RESULT::kWritten;
}

}  // namespace AlertListFile
