/*
 * Takes a positions file from raw bytes to executions. ReadOvernightLines converts the bytes and
 * splits them, ParseOvernightLine checks one line and reads its fields, and MakeOvernightExecution
 * turns an accepted line into a record. The remaining functions word the messages for a file that
 * is not loaded. Opening the file and sending the records are left to the caller.
 */
#include "windows/indexarb/model/OvernightPositions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <cstring>

#include "foundation/SymbolListFile.h"
#include "foundation/TextEncoding.h"
#include "foundation/TextHelpers.h"
#include "platform/core/NumberRead.h"

namespace {

constexpr const char* kDelimiters = "\t,\n";
constexpr int32_t kClientFeed = 13;
constexpr int32_t kStatusDone = 3;
constexpr float kSmallestPrice = 0.00001f;

std::string Report(const char* what, int lineNumber, const std::string& field)
{
    return std::string(what) + " in line " + std::to_string(lineNumber) + ": " + field;
}

}  // namespace

std::vector<std::string> SplitOvernightLines(std::string_view content)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last)
            end = content.size();
        size_t stop = end;
        // "A\r\n\nB" gives "A", "" and "B": empty lines are kept, so a line's place in the list
        // still matches its number in the file. A carriage return at the end of an unterminated
        // last line stays.
        if (!last && stop > start && content[stop - 1] == '\r')
            --stop;
        lines.emplace_back(content.substr(start, stop - start));
        if (last)
            break;
        start = end + 1;
    }
    return lines;
}

bool ReadOvernightLines(std::string_view bytes, std::vector<std::string>& lines, std::string& why)
{
    std::string storage;
    std::string_view text;
    // Cleared before the conversion, so a failed read leaves no lines of an earlier file behind.
    lines.clear();
    if (!TextEncoding::ToSingleByte(bytes, storage, text, why))
        return false;
    // The lines are copies, so they outlast the local conversion buffer.
    lines = SplitOvernightLines(text);
    return true;
}

std::string OvernightNotTextText(const std::string& path, const std::string& why)
{
    // The reason must start with a verb, as it continues the words "it ".
    return "'" + path + "' was not loaded: it " + why + ". Nothing was sent.";
}

std::string OvernightNotOpenedText(const std::string& path, int cause)
{
    // The cause is an errno value, to be saved by the caller before another call can change it.
    return "Could not open file.\n'" + path + "': " + std::strerror(cause) + ". Nothing was sent.";
}

bool HoldsNoOvernightField(std::string_view line)
{
    // An empty line counts as holding nothing too.
    return line.find_first_not_of(" \t,\r\v\f") == std::string_view::npos;
}

OVERNIGHT_LINE ParseOvernightLine(const std::string& line, int lineNumber)
{
    OVERNIGHT_LINE out;
    // A C string ends at its first zero byte, and so does a line.
    std::string rest = line.substr(0, line.find('\0'));
    // The four cuts must stay in this order, since each takes the next field off the front of
    // rest.
    const std::string symbol = CutToken(rest, kDelimiters, true);
    const std::string shares = CutToken(rest, kDelimiters, true);
    const std::string price = CutToken(rest, kDelimiters, true);
    std::string basket = CutToken(rest, kDelimiters, true);

    // Every field reads as what it stands for: a word would become a symbol, or a quantity or price
    // of 0, and a line of another kind of file (a price alert, a table's heading) a position.
    bool valid = true;
    if (!SymbolListFile::IsSymbol(symbol)) {
        out.errors.push_back(Report("Bad symbol", lineNumber, symbol));
        valid = false;
    }
    if (!SymbolListFile::IsWholeNumberText(shares, true)) {
        out.errors.push_back(Report("Bad shares format", lineNumber, shares));
        valid = false;
    }
    if (!SymbolListFile::IsNumberText(price, true) || price.size() > kOvernightMaxPrice) {
        out.errors.push_back(Report("Bad price format", lineNumber, price));
        valid = false;
    }
    if (basket.empty()) {
        basket = kNoBasketId;
    } else if (basket.size() > kOvernightMaxBasket) {
        out.errors.push_back(Report("Bad basket name", lineNumber, basket));
        valid = false;
    }
    // Returning only now lets one line report a bad symbol and a bad price together. The fields
    // keep their defaults and send stays false.
    if (!valid)
        return out;

    // From here the fields are filled even if a later check fails, so callers must go by send and
    // not by a non-empty symbol.
    out.symbol = symbol;
    out.basket = basket;
    out.quantity = ReadInt(shares);
    out.price = static_cast<float>(ReadDouble(price));
    bool send = true;
    // "0" is a valid whole number, but it has no side: MakeOvernightExecution would make it a sale
    // of 0 shares.
    if (out.quantity == 0) {
        out.errors.push_back(Report("Zero quantity", lineNumber, shares));
        send = false;
    }
    // "nan" and "inf" read as numbers too, and a huge text overflows the single-precision price.
    if (!std::isfinite(out.price) || std::fabs(out.price) < kSmallestPrice) {
        out.errors.push_back(Report("Bad price format", lineNumber, price));
        send = false;
    }
    out.send = send;
    return out;
}

std::string OvernightRefusedText(const std::string& path, const SymbolListFile::LIST_READ& read)
{
    const std::string file = "'" + path + "' was not loaded: it ";
    // No refused lines is taken to mean an empty file, whatever the accepted count, so this text
    // is only for a file that gave nothing to load.
    if (read.refused == 0)
        return file + "holds no positions. Nothing was sent.";
    const size_t lines = read.accepted + read.refused;
    return file + "is not a list of overnight positions: " + std::to_string(read.refused) + " of " +
           std::to_string(lines) + (lines == 1 ? " line" : " lines") +
           " could not be read as positions (see the Message Center). Nothing was sent.";
}

CMsgExecution MakeOvernightExecution(const OVERNIGHT_LINE& line, int32_t time)
{
    CMsgExecution e;
    e.market = kClientFeed;
    e.status = kStatusDone;
    SetField(e.basketId, line.basket);
    SetField(e.waveId, kNoWaveId);
    e.SetSymbol(line.symbol);
    // The sign moves into the side: -500 becomes side 2 with 500 shares.
    e.side = line.quantity > 0 ? 1 : 2;
    // The most negative quantity has no positive twin in 32 bits.
    const int64_t shares = std::llabs(static_cast<int64_t>(line.quantity));
    // -2147483648 becomes 2147483648 in 64 bits and is held at 2147483647.
    e.quantity = static_cast<int32_t>(std::min<int64_t>(shares, std::numeric_limits<int32_t>::max()));
    e.price = line.price;
    e.time = time;
    return e;
}
