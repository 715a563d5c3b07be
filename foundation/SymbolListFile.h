#pragma once
// Symbol-list files ("*.stk"), the trader's saved lists of symbols: one entry per line (an upper-case
// symbol, or a label holding "*"), no header, no count. Written with CRLF line ends; read with CRLF or
// LF. Written as single-byte text; read through TextEncoding (a UTF-8 mark skipped, UTF-16 converted,
// what does not fit refused), then kept as it is; only blanks around a line are dropped. Every read
// is bounded: a line longer than kMaxLineBytes is reported and skipped, a file longer than kMaxLines
// lines or kMaxFileBytes bytes is read up to that bound and reported as cut.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace SymbolListFile {

constexpr size_t kMaxLineBytes = 256;
constexpr size_t kMaxLines = 100000;
constexpr size_t kMaxFileBytes = 8u << 20;

struct ENTRY {
    int line = 0;        // counted from 1
    std::string text;    // without the blanks around it
};

struct CONTENT {
    std::vector<ENTRY> entries;
    std::vector<int> badLines;   // empty or over-long lines, in file order (at most kMaxLines)
    size_t longLines = 0;        // of badLines, those over kMaxLineBytes (damage, not blank)
    bool cut = false;            // the file went past a bound; what follows it was not read
    std::string notText;         // why the bytes are no text a list can hold (nothing read); empty when read
};

// The text of a list file's bytes, up to kMaxFileBytes of them (`cut` when there are more), as
// TextEncoding::ToSingleByte gives it: `text` views `bytes` or `storage`. False with `why` when the
// bytes cannot be held as the program's single-byte text.
bool ListText(std::string_view bytes, std::string& storage, std::string_view& text, bool& cut, std::string& why);

// The raw lines of a text file, views into it without their line ends (LF, or CRLF), up to kMaxFileBytes
// and kMaxLines: every bounded list file of the trader's is cut into lines by this.
struct LINES {
    std::vector<std::string_view> lines;
    bool cut = false;   // the text went past a bound; what follows was not read
};
LINES CutLines(std::string_view text);

enum class READ_RESULT { kRead, kNotOpened, kNotRead };
// Reads a file (a real path) whole, up to one byte past kMaxFileBytes (so `CutLines` can tell a file at
// the bound from a longer one). kNotRead keeps in `text` what came before the failure. cause: the
// system's error number of the failing step; error: why, in words.
READ_RESULT ReadText(const std::string& path, std::string& text, int* cause = nullptr, std::string* error = nullptr);

// The entries of a file's text.
CONTENT Parse(std::string_view text);
// Reads a file (a real path). False with the reason when it cannot be opened or read; a file over
// kMaxFileBytes is read up to the bound (content.cut). cause: the system's error number of the
// failing step; opened: whether the file was opened at all.
bool Read(const std::string& path, CONTENT& content, std::string* error = nullptr, int* cause = nullptr,
          bool* opened = nullptr);

// The file's bytes for the entries: each followed by CRLF. A line break or zero inside an entry
// becomes a blank, so one entry can never turn into two.
std::string Format(const std::vector<std::string>& entries);

enum class WRITE_RESULT { kWritten, kNotCreated, kNotWritten };
// Replaces the file safely (see CFileReplace): a failure leaves the old file whole. cause: the system's
// error number of the failing step.
WRITE_RESULT Write(const std::string& path, const std::vector<std::string>& entries, std::string* error = nullptr,
                   int* cause = nullptr);

// ---- what a list file holds ----

// The longest symbol: a record's 16-byte symbol field keeps 15 characters and its ending zero.
constexpr size_t kMaxSymbolBytes = 15;

// Whether a text can be a symbol: 1 to kMaxSymbolBytes characters, letters (either case) and digits
// and the marks symbols carry (". - $ / _ + ^ #" for classes, indexes, fractions and futures). A blank
// stands only in an option symbol: the root, a blank, "C" or "P" with the series digits, and
// optionally a blank and the strike ("IBM C0124 125"). Everything a trader's list holds as a symbol
// is checked by this one rule.
bool IsSymbol(std::string_view text);
// What the trader is told when a typed symbol cannot be a row of a list file (over kMaxSymbolBytes, or
// characters no symbol has): the limit named. Empty when it can.
std::string SymbolEntryFault(std::string_view symbol);
// Whether a text is a number as a trader's list writes one: digits with at most one "." (".5" and "5."
// too), led by a sign where `sign` allows one; nothing before or after it. A number read from a list
// is checked by this, so a word never reads as the 0 the C library would make of it.
bool IsNumberText(std::string_view text, bool sign = false);
// The same for a whole number: digits only, led by a sign where `sign` allows one.
bool IsWholeNumberText(std::string_view text, bool sign = false);
// Whether a line holds nothing but blanks.
bool IsBlankLine(std::string_view line);
// Whether a text is printable single-byte text: no control byte (below 0x20, or 0x7F).
bool IsPrintableText(std::string_view text);

// The verdict on a list file read aside: what its lines gave, and whether it may replace the list a
// window holds. Blank lines count neither way.
struct LIST_READ {
    size_t accepted = 0;   // lines taken as entries of the list
    size_t refused = 0;    // lines that are not entries of the list (not a symbol, fields missing)
    bool cut = false;      // the file went past a bound: its end was not read
    bool failed = false;   // reading stopped at an error: its end was not read
    std::string notText;   // why the file is no text a list can hold ("is UTF-16 text with ..."); empty: it is
    // A file reads as a list when it was read to its end as text, gave at least one entry, and no
    // more lines were refused than taken: a random, empty or foreign file never replaces a list,
    // while a list with a stray damaged line still loads without it.
    bool IsList() const { return !cut && !failed && notText.empty() && accepted > 0 && refused <= accepted; }
};

// What the trader is told of a read (empty when every non-blank line was taken). `entries` names
// what the list holds, in the plural ("symbols", "price alerts"). For a file that is no list: which
// file, why, and that nothing was changed; for a list loaded without some lines: how many.
std::string ListReadText(const std::string& path, const LIST_READ& read, std::string_view entries);

// What the trader is told of a list file that cannot be opened: which file, why, and that nothing was
// changed.
std::string NotOpenedText(const std::string& path, int cause);

// The message-log line of a trader's list file that cannot be opened or created.
std::string CannotOpenLine(const std::string& path, int cause);
// The line of a read or write that failed after the file opened, with the reason in words.
std::string FailedLine(const std::string& reason);
// The line of a file read only up to kMaxLines or kMaxFileBytes.
std::string CutLine(const std::string& path);

}  // namespace SymbolListFile
