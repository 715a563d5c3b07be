#pragma once
// What the alert windows' list files ("*.ale" price alerts, "*.trl" trailing stops) share: plain
// single-byte text, one row per line, fields joined by "," without quoting, CRLF written, CRLF or LF
// read, in any encoding SymbolListFile::ListText takes. Reading is bounded: the file up to
// kMaxFileBytes and kMaxLines lines (the rest is reported as cut); a symbol, number or comment field
// longer than its bound does not fit a row, and its line is skipped. A written row always fits: numbers
// are written in at most 45 characters, and a symbol or comment over its bound is refused where it is
// typed (SymbolListFile::SymbolEntryFault, CommentEntryFault). Writing goes beside the old file and is
// renamed over it (CFileReplace), so a failure midway leaves the old list whole.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/SymbolListFile.h"

namespace AlertListFile {

// The file bounds are the symbol-list reader's, which cuts the lines.
constexpr size_t kMaxFileBytes = SymbolListFile::kMaxFileBytes;
constexpr size_t kMaxLines = SymbolListFile::kMaxLines;
constexpr size_t kMaxSymbolBytes = 64;
constexpr size_t kMaxNumberBytes = 64;
constexpr size_t kMaxCommentBytes = 1024;

// The next field of a line: the text up to the next "," (which is consumed) or to the end of the line.
// False when the line has no field left.
bool NextField(std::string_view& rest, bool& more, std::string_view& field);
// The next field when it is there, not empty and at most `bound` bytes long.
bool NextValue(std::string_view& rest, bool& more, std::string_view& field, size_t bound = kMaxNumberBytes);

// What the trader is told when a typed comment cannot be kept in a list file (over kMaxCommentBytes):
// the limit named. Empty when it can.
std::string CommentEntryFault(std::string_view comment);

// A text written into one field: a line break or a zero becomes a blank, so one row can never turn
// into two.
std::string FieldText(std::string_view text);

// A symbol field as read: FieldText in upper case, the form in which the session subscribes a symbol
// and the feed names it; a row kept in lower case would never see a price.
std::string SymbolField(std::string_view text);

// A price field: "0" for 0 (and for a price too small to show), else the price with `decimals` (1 to 4)
// and no thousands separator.
std::string PriceField(float price, int decimals);

// Whether a field is a price as a list holds it: a decimal number ("0", "25.50", ".5"), nothing else.
bool IsPriceField(std::string_view field);
// Whether a field is one of the three price sources (0 Last, 1 Bid, 2 Ask).
bool IsSourceField(std::string_view field);
// Whether a field is a whole number of digits.
bool IsCountField(std::string_view field);

// What both files' readers share: the lines, the symbol column (the first field of every line) and the
// verdict. Blank lines count neither way; every other line counts as refused unless `row` takes it.
struct LIST_LINES {
    std::vector<std::string> symbols;   // every symbol read, refused lines' too, once each
    bool cut = false;                   // the file went past a bound
    SymbolListFile::LIST_READ read;     // notText set when the bytes are no text a list holds
};
// `row` gets the line's symbol (upper-cased, as the feed names it) and the rest of the line after the
// symbol's ","; `more` is false when the line had no ",". It answers whether the line gives a row.
using ROW_READER = bool (*)(void* reader, const std::string& symbol, std::string_view rest, bool more);
LIST_LINES ReadListLines(std::string_view text, ROW_READER row, void* reader);
template <class Row>
LIST_LINES ReadListLines(std::string_view text, Row&& row)
{
    return ReadListLines(
        text,
        [](void* reader, const std::string& symbol, std::string_view rest, bool more) {
            return (*static_cast<Row*>(reader))(symbol, rest, more);
        },
        &row);
}
// The symbol column of a written line: the symbol as it will be read (SymbolField) and its ",".
void AppendSymbolField(std::string& out, std::string_view symbol);

using READ_RESULT = SymbolListFile::READ_RESULT;
// Reads a file (a real path) whole, as `SymbolListFile::ReadText`, but a file that gives no byte before
// failing (a folder, say) counts as not opened.
READ_RESULT Read(const std::string& path, std::string& text, int* cause = nullptr, std::string* error = nullptr);

enum class WRITE_RESULT { kWritten, kNotCreated, kNotWritten };
// Replaces the file with `content` safely. cause and error as for Read.
WRITE_RESULT Write(const std::string& path, std::string_view content, int* cause = nullptr,
                   std::string* error = nullptr);

}  // namespace AlertListFile
