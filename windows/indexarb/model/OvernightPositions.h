#pragma once
// The overnight positions file (*.ovn) the trader loads into the session from the index arbitrage
// window: one position a line, fields cut at TAB, comma or line feed and trimmed - symbol, signed shares,
// price and an optional basket (none: "_NAB_"); anything after the fourth field is ignored. Each valid
// line becomes one done client execution (type 205) sent to the order server as if the position had been
// filled. The checks report every fault of a line, several per line where there are several: the
// symbol must be a symbol, the shares a whole number and the price a number.
//
// The basket and the price fields land in fixed places (the record's 21-byte basket id, a 20-byte work
// text), so a longer one refuses its line instead of being cut or overrunning.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/SymbolListFile.h"
#include "protocol/OrderRecords.h"

inline constexpr const char* kOvernightLoading = "***** Loading Overnight Positions *****";
inline constexpr const char* kOvernightLoaded = "***** Overnight Positions Loaded Successfully*****";
inline constexpr const char* kOvernightFailed = "***** Error Loading Overnight Positions *****";

// Longest basket name and price text a line may carry.
constexpr size_t kOvernightMaxBasket = 20;
constexpr size_t kOvernightMaxPrice = 19;
// A file is read whole up to this size; a longer one is not a positions file.
constexpr size_t kOvernightMaxFileBytes = 8u << 20;

struct OVERNIGHT_LINE {
    bool send = false;                 // every check passed: the line becomes one execution
    std::vector<std::string> errors;   // message-center texts, in the order found
    std::string symbol;
    int32_t quantity = 0;              // signed: below 0 a short position
    float price = 0;
    std::string basket;                // "_NAB_" when the line names none
};

// The lines as a text-mode read gives them: a line feed ends a line, a carriage return right before it
// goes; a last line without a line feed counts, an empty text after the last line feed does not.
std::vector<std::string> SplitOvernightLines(std::string_view content);
// The lines of a file's bytes in any encoding TextEncoding reads (a UTF-8 mark skipped, UTF-16
// converted). False, with `why` completing "the file ...", when they are no single-byte text.
bool ReadOvernightLines(std::string_view bytes, std::vector<std::string>& lines, std::string& why);

// What the trader is told of a file not loaded because its bytes are no text the program reads.
std::string OvernightNotTextText(const std::string& path, const std::string& why);
// What the trader is told of a file that cannot be opened: the dialog's own words, then which file and why.
std::string OvernightNotOpenedText(const std::string& path, int cause);

// Whether a line holds nothing but blanks and delimiters: no position to send or to refuse.
bool HoldsNoOvernightField(std::string_view line);

// One line, numbered from 1 for the texts.
OVERNIGHT_LINE ParseOvernightLine(const std::string& line, int lineNumber);

// What the trader is told of a file not loaded because some of its lines are no positions (their faults
// are listed in the message center), or because it holds none: which file, and that nothing was sent.
std::string OvernightRefusedText(const std::string& path, const SymbolListFile::LIST_READ& read);

// The done client execution a valid line stands for, stamped with the given wire time: destination 13
// ("Clnt"), status 3 ("Done"), the line's basket, the empty wave id, side 1 (long) or 2 (short) and the
// absolute shares.
CMsgExecution MakeOvernightExecution(const OVERNIGHT_LINE& line, int32_t time);
