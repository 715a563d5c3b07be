// Reads arbitrary bytes as a symbol-list file, writes what it read and reads that again: the second
// read must give the same entries (blanked where a line break or zero sat inside one), and every
// bound must hold. A list whose first entry starts as a byte order mark reads as that encoding, so
// its entries are not compared (the list readers refuse such an entry).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/SymbolListFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const SymbolListFile::CONTENT first = SymbolListFile::Parse(text);
    if (first.entries.size() + first.badLines.size() > SymbolListFile::kMaxLines)
        abort();
    std::vector<std::string> entries;
    for (const auto& entry : first.entries) {
        if (entry.text.empty() || entry.text.size() > SymbolListFile::kMaxLineBytes || entry.line < 1)
            abort();
        entries.push_back(entry.text);
    }
    // A zero or line break inside an entry comes back as a blank, which may then be trimmed away.
    std::vector<std::string> expected;
    size_t expectedBad = 0;
    for (const std::string& entry : entries) {
        std::string line = SymbolListFile::Format({entry});
        line.resize(line.size() - 2);
        const size_t from = line.find_first_not_of(" \t\r\v\f");
        if (from == std::string::npos) {
            ++expectedBad;
            continue;
        }
        expected.push_back(line.substr(from, line.find_last_not_of(" \t\r\v\f") - from + 1));
    }
    const std::string written = SymbolListFile::Format(entries);
    for (const char* mark : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"})
        if (written.rfind(mark, 0) == 0)
            return 0;
    const SymbolListFile::CONTENT second = SymbolListFile::Parse(written);
    if (second.badLines.size() != expectedBad || second.entries.size() != expected.size())
        abort();
    for (size_t i = 0; i < expected.size(); ++i)
        if (second.entries[i].text != expected[i])
            abort();
    return 0;
}
