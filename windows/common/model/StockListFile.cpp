/*
 * Turns the lines of a symbol list file into grid rows, and collects the numbers of the lines that
 * gave none. Each line is normalised first, then judged as a label or a symbol, and the counts of
 * accepted and refused lines go into the verdict. The same label and symbol tests serve a row
 * typed by hand.
 */
#include "windows/common/model/StockListFile.h"

#include <cctype>
#include <cstdint>
#include <string_view>
#include <unordered_set>

namespace stocklist {

namespace {

// A label is printable text; one that starts as a byte order mark would, written first in a list,
// make the list read as another encoding.
bool IsLabelText(std::string_view text)
{
    for (const char* mark : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"})
        if (text.substr(0, std::string_view(mark).size()) == mark)
            return false;
    return SymbolListFile::IsPrintableText(text);
}

}  // namespace

std::string StockListRowText(const std::string& line)
{
    std::string text = line.substr(0, line.find('\0'));
    for (char& c : text) {
        // The writer turns these into blanks, so the row reads back as it was saved.
        if (c == '\r' || c == '\n')
            c = ' ';
        // The cast matters: toupper is undefined for a negative char, which bytes above 127 may
        // be.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const char* const blanks = " \t\r\v\f";
    const size_t from = text.find_first_not_of(blanks);
    if (from == std::string::npos)
        return std::string();
    return text.substr(from, text.find_last_not_of(blanks) - from + 1);
}

STOCK_LIST ReadStockList(const SymbolListFile::CONTENT& content, STOCK_LIST_RULES rules)
{
    STOCK_LIST list;
    std::unordered_set<std::string> symbols;
    size_t bad = 0;
    auto report = [&](int before) {
        // The reader's own bad lines, in line order with the ones found here.
        while (bad < content.badLines.size() && content.badLines[bad] < before)
            list.badLines.push_back(content.badLines[bad++]);
    };
    list.read.cut = content.cut;
    list.read.notText = content.notText;
    list.read.refused = content.longLines;
    for (const SymbolListFile::ENTRY& entry : content.entries) {
        report(entry.line);
        std::string text = StockListRowText(entry.text);
        if (text.empty()) {
            // A blank line is reported but not counted as refused, so it does not weigh in the
            // verdict.
            list.badLines.push_back(entry.line);
            continue;
        }
        const bool label = rules.labels && text.find('*') != std::string::npos;
        if (label ? !IsLabelText(text) : !SymbolListFile::IsSymbol(text)) {
            list.badLines.push_back(entry.line);
            ++list.read.refused;
            continue;
        }
        if (label) {
            list.rows.push_back(std::move(text));
            continue;
        }
        // Counted before the repeat test: "ABC" listed twice gives accepted 2 but one row, unless
        // repeats are allowed.
        ++list.read.accepted;
        if (!symbols.insert(text).second && !rules.repeats)
            continue;
        list.rows.push_back(std::move(text));
    }
    // Adds the reader's bad lines that come after the last entry.
    report(INT32_MAX);
    return list;
}

STOCK_LIST_FILE ReadStockListFile(const std::string& path, STOCK_LIST_RULES rules)
{
    STOCK_LIST_FILE file;
    SymbolListFile::CONTENT content;
    file.read = SymbolListFile::Read(path, content, &file.reason, &file.cause, &file.opened);
    if (!file.opened)
        return file;
    // A read that broke off after opening still yields the rows it got, marked as failed; without
    // opening, the list stays empty.
    file.list = ReadStockList(content, rules);
    file.list.read.failed = !file.read;
    return file;
}

std::string StockListEntryFault(const std::string& text, bool labels)
{
    // Where labels are not allowed, a text with "*" is judged as a symbol.
    if (!labels || text.find('*') == std::string::npos)
        return SymbolListFile::SymbolEntryFault(text);
    if (text.size() > SymbolListFile::kMaxLineBytes)
        return "The label is " + std::to_string(text.size()) + " characters long; a label has at most " +
               std::to_string(SymbolListFile::kMaxLineBytes) + ".";
    if (!IsLabelText(text))
        return "'" + text + "' cannot be kept as a label: it holds a character a list file cannot.";
    return std::string();
}

std::string BadStockListLine(int line) { return "Bad or missing symbol in line " + std::to_string(line) + " "; }

}  // namespace stocklist
