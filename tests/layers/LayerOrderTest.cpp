// The layer order of the README ("## Layers") as a rule: every quoted include of every source under a
// layered folder must name its own layer or one its row allows. Each refused include is printed as
// "from -> to (file:line: include)". Qt-free and quick: it reads the tree, it builds nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Split(const std::string& path)
{
    std::vector<std::string> parts;
    std::stringstream in(path);
    for (std::string part; std::getline(in, part, '/');)
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

std::string Join(const std::vector<std::string>& parts, size_t count)
{
    std::string out;
    for (size_t i = 0; i < count && i < parts.size(); ++i)
        out += (i ? "/" : "") + parts[i];
    return out;
}

struct ROW {
    std::vector<std::string> pattern;   // folder components, "*" for any one window kind
    std::vector<std::string> includes;  // entries as written, "+" kept
};

// The table as written, and the rule it makes.
class LayerTable {
public:
    // Reads the rows of the first table under "## Layers": | `layer` | `library` | `a`, `b+` |.
    static LayerTable FromReadme(const std::string& text, std::string& error)
    {
        LayerTable table;
        std::stringstream in(text);
        bool inSection = false;
        const std::regex cell("`([^`]*)`");
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.rfind("## ", 0) == 0) {
                if (inSection)
                    break;
                inSection = line == "## Layers";
                continue;
            }
            if (!inSection || line.rfind("| `", 0) != 0)
                continue;
            std::vector<std::string> cells;
            std::stringstream row(line.substr(1));
            for (std::string c; std::getline(row, c, '|');)
                cells.push_back(c);
            if (cells.size() < 3) {
                error = "a row of fewer than three cells: " + line;
                return {};
            }
            ROW r;
            std::smatch m;
            if (!std::regex_search(cells[0], m, cell)) {
                error = "a row without a layer: " + line;
                return {};
            }
            r.pattern = Split(m[1]);
            const std::string& list = cells[2];
            for (auto it = std::sregex_iterator(list.begin(), list.end(), cell); it != std::sregex_iterator(); ++it)
                r.includes.push_back((*it)[1]);
            table.m_rows.push_back(std::move(r));
        }
        if (table.m_rows.empty())
            error = "no table under \"## Layers\"";
        return table;
    }

    bool Empty() const { return m_rows.empty(); }

    // The top folders the table covers.
    std::set<std::string> Roots() const
    {
        std::set<std::string> roots;
        for (const ROW& r : m_rows)
            roots.insert(r.pattern.front());
        return roots;
    }

    // The layer a file of the tree sits in ("windows/quotes/model" for
    // "windows/quotes/model/X.h"; a header a row names is its own), empty when no row covers it.
    std::string LayerOf(const std::string& file) const
    {
        std::vector<std::string> parts = Split(file);
        for (const ROW& r : m_rows)
            if (IsHeader(r.pattern) && r.pattern == parts)
                return file;
        parts.pop_back();   // the folders only: a "*" never stands for a file's name
        size_t best = 0;
        for (const ROW& r : m_rows)
            if (Matches(r.pattern, parts))
                best = std::max(best, r.pattern.size());
        return Join(parts, best);
    }

    // Whether a file of layer `from` may include a header of layer `to`.
    bool Allows(const std::string& from, const std::string& to) const
    {
        if (from == to || HeaderOfFolder(to, from))
            return true;
        std::set<std::string> seen;
        return Reaches(from, to, seen);
    }

    // Whether `header` is a layer a row names as a header of the folder `folder` (its folder's own).
    bool HeaderOfFolder(const std::string& header, const std::string& folder) const
    {
        std::vector<std::string> parts = Split(header);
        if (!IsHeader(parts) || RowsOf(parts).empty())
            return false;
        parts.pop_back();
        return Join(parts, parts.size()) == folder;
    }

private:
    // A row that names a header rather than a folder.
    static bool IsHeader(const std::vector<std::string>& pattern)
    {
        return !pattern.empty() && pattern.back().size() > 2 &&
               pattern.back().compare(pattern.back().size() - 2, 2, ".h") == 0;
    }

    static bool Matches(const std::vector<std::string>& pattern, const std::vector<std::string>& parts)
    {
        if (pattern.size() > parts.size())
            return false;
        for (size_t i = 0; i < pattern.size(); ++i)
            if (pattern[i] != "*" && pattern[i] != parts[i])
                return false;
        return true;
    }

    // The rows of a layer: every row that names it exactly, at its whole length.
    std::vector<const ROW*> RowsOf(const std::vector<std::string>& layer) const
    {
        std::vector<const ROW*> rows;
        for (const ROW& r : m_rows)
            if (r.pattern.size() == layer.size() && Matches(r.pattern, layer))
                rows.push_back(&r);
        return rows;
    }

    // An entry of a row with its "*" bound to the kind the row matched (an entry of a row without "*"
    // keeps its own "*", standing for any kind).
    static std::string Bind(const ROW& row, const std::vector<std::string>& layer, std::string entry)
    {
        for (size_t i = 0; i < row.pattern.size(); ++i)
            if (row.pattern[i] == "*") {
                const size_t at = entry.find('*');
                if (at != std::string::npos)
                    entry.replace(at, 1, layer[i]);
            }
        return entry;
    }

    bool Reaches(const std::string& from, const std::string& to, std::set<std::string>& seen) const
    {
        if (!seen.insert(from).second)
            return false;
        const std::vector<std::string> layer = Split(from);
        const std::vector<std::string> target = Split(to);
        for (const ROW* r : RowsOf(layer)) {
            for (const std::string& written : r->includes) {
                std::string entry = Bind(*r, layer, written);
                const bool deep = !entry.empty() && entry.back() == '+';
                if (deep)
                    entry.pop_back();
                const std::vector<std::string> named = Split(entry);
                if (named.size() == target.size() && Matches(named, target))
                    return true;
                if (deep && entry.find('*') == std::string::npos && Reaches(entry, to, seen))
                    return true;
            }
        }
        return false;
    }

    std::vector<ROW> m_rows;
};

struct EDGE {
    std::string from, to, where;
};

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The header of a line `#include "header"`, empty for any other line.
std::string QuotedInclude(const std::string& line)
{
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#')
        return {};
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0)
        return {};
    at = line.find_first_not_of(" \t", at + 7);
    if (at == std::string::npos || line[at] != '"')
        return {};
    const size_t end = line.find('"', at + 1);
    return end == std::string::npos ? std::string() : line.substr(at + 1, end - at - 1);
}

// True when the code of a line (its comment left out) names the session class itself: `Client` as a whole
// word, not a name that contains it (GetClientRect, ScreenToClient).
bool NamesTheSession(const std::string& line)
{
    static const std::regex word("(^|[^A-Za-z0-9_])Client([^A-Za-z0-9_]|$)");
    const size_t comment = line.find("//");
    return std::regex_search(comment == std::string::npos ? line : line.substr(0, comment), word);
}

// The lines of a text that name the session class, as "file:line: text".
std::vector<std::string> SessionNamedIn(const std::string& file, const std::string& text)
{
    std::vector<std::string> found;
    std::stringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (NamesTheSession(line))
            found.push_back(file + ":" + std::to_string(number) + ": " + line);
    }
    return found;
}

LayerTable ReadmeTable()
{
    std::string error;
    LayerTable table = LayerTable::FromReadme(ReadFile(fs::path(CP_SOURCE_DIR) / "README.md"), error);
    EXPECT_TRUE(error.empty()) << "README.md: " << error;
    return table;
}

}  // namespace

// The rule itself, on edges whose answer the order fixes: if the reading of the table or the "+" and
// "*" rules went wrong, the scan of the tree below could pass for the wrong reason.
TEST(LayerOrder, TableDecidesKnownEdges)
{
    const LayerTable table = ReadmeTable();
    ASSERT_FALSE(table.Empty());
    struct CASE {
        const char* file;
        const char* header;
        bool allowed;
    };
    const CASE cases[] = {
        {"foundation/CParser.cpp", "platform/core/WinTypes.h", true},
        {"platform/core/Paths.cpp", "foundation/CParser.h", false},
        {"marketdata/CStockCache.cpp", "foundation/CParser.h", true},            // through protocol+
        {"protocol/DataRecords.h", "marketdata/CStockCache.h", false},
        {"platform/ui/CWnd.cpp", "foundation/CAutoUpgrade.h", false},
        {"platform/ui/grid/CGridCtrl.cpp", "platform/ui/text/MenuText.h", true}, // a subfolder is its layer
        {"platform/ui/text/MenuText.cpp", "platform/ui/CWnd.h", false},
        {"controls/DrawHelpers.cpp", "settings/ColorScheme.h", true},
        {"controls/DrawHelpers.cpp", "protocol/DataRecords.h", false},           // settings without "+"
        {"tools/CLoopbackServer.cpp", "session/Client.h", false},
        {"session/Client.cpp", "settings/pages/CSettingsSheet.h", true},
        {"session/Client.cpp", "windows/common/CGridWindow.h", false},
        {"windows/orderentry/model/GoFlatRules.h", "session/Client.h", false},
        {"windows/orderentry/model/GoFlatRules.h", "windows/common/model/GridColors.h", true},
        {"windows/common/model/GridColors.h", "windows/common/CGridWindow.h", false},
        {"windows/quotes/CPrintsDlg.cpp", "windows/quotes/model/TimeSalesRules.h", true},
        {"windows/quotes/CPrintsDlg.cpp", "windows/sorters/model/SorterCriteria.h", false}, // "*" is its own kind
        {"windows/quotes/CPrintsDlg.cpp", "windows/level2/CLevel2Dlg.h", true},      // a kind it builds on
        {"windows/quotes/CPrintsDlg.cpp", "windows/orderentry/model/GoFlatRules.h", true},
        {"windows/orderentry/COrderEntry.cpp", "windows/level2/CLevel2Dlg.h", false},
        {"windows/quotes/CPrintsDlg.cpp", "session/Client.h", false},        // the facets only
        {"windows/quotes/CPrintsDlg.cpp", "session/ISessionLog.h", true},
        {"session/ClientKeys.cpp", "session/Client.h", true},                  // its folder's own
        {"session/Client.h", "session/ISessionLog.h", true},
        {"app/main.cpp", "session/Client.h", true},
        {"windows/level2/desktop/CX11WindowSource.cpp", "platform/ui/desktop/OutsideKeys.h", true},
        {"windows/level2/desktop/CX11WindowSource.cpp", "platform/ui/CWnd.h", false},
        {"app/main.cpp", "windows/level2/desktop/CX11WindowSource.h", true},
    };
    for (const CASE& c : cases) {
        const std::string from = table.LayerOf(c.file);
        const std::string to = table.LayerOf(c.header);
        ASSERT_FALSE(from.empty()) << c.file;
        ASSERT_FALSE(to.empty()) << c.header;
        EXPECT_EQ(table.Allows(from, to), c.allowed) << c.file << " -> " << c.header;
    }
}

// Every include of the layered folders, against the table; and the table itself runs one way only.
TEST(LayerOrder, EveryIncludeFollowsTheTable)
{
    const LayerTable table = ReadmeTable();
    ASSERT_FALSE(table.Empty());
    const fs::path root(CP_SOURCE_DIR);
    const std::set<std::string> roots = table.Roots();

    std::vector<EDGE> bad;
    std::vector<std::string> uncovered;
    std::set<std::string> layers;
    size_t files = 0;
    for (const std::string& top : roots) {
        if (!fs::is_directory(root / top))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
                continue;
            ++files;
            const std::string file = fs::relative(entry.path(), root).generic_string();
            const std::string from = table.LayerOf(file);
            if (from.empty()) {
                uncovered.push_back(file);
                continue;
            }
            layers.insert(from);
            std::ifstream in(entry.path());
            int number = 0;
            for (std::string line; std::getline(in, line);) {
                ++number;
                const std::string header = QuotedInclude(line);
                if (header.empty())
                    continue;
                const std::vector<std::string> parts = Split(header);
                if (parts.size() < 2 || !roots.count(parts.front()))
                    continue;   // a header of the same folder, or not ours
                const std::string to = table.LayerOf(header);
                if (to.empty()) {
                    uncovered.push_back(file + ":" + std::to_string(number) + ": " + header);
                    continue;
                }
                layers.insert(to);
                if (!table.Allows(from, to))
                    bad.push_back({from, to, file + ":" + std::to_string(number) + ": " + header});
            }
        }
    }
    EXPECT_GT(files, 100u) << "the scan found almost nothing under " << root;

    std::ostringstream report;
    for (const EDGE& e : bad)
        report << "  " << e.from << " -> " << e.to << "  (" << e.where << ")\n";
    EXPECT_TRUE(bad.empty()) << bad.size() << " include(s) against the layer order:\n" << report.str();

    std::ostringstream missing;
    for (const std::string& u : uncovered)
        missing << "  " << u << "\n";
    EXPECT_TRUE(uncovered.empty()) << "no row of the table covers:\n" << missing.str();

    // Two layers allowing each other would make the order no order.
    for (const std::string& a : layers)
        for (const std::string& b : layers)
            if (a < b && table.Allows(a, b) && table.Allows(b, a) && !table.HeaderOfFolder(a, b) &&
                !table.HeaderOfFolder(b, a))
                ADD_FAILURE() << "the table lets " << a << " and " << b << " include each other";
}

// A window is made from the session's facets and never handed the session itself: no window source (a window,
// a part it makes, its kind's registration) names the session class, the facets a window is given carry no
// handle to it, and neither does the window base. A window test then needs stand-ins, not a session.
TEST(LayerOrder, NoWindowIsHandedTheSession)
{
    struct LINE {
        const char* text;
        bool names;
    };
    for (const LINE& l : {LINE{"    CPrintsDlg(Client* client, const WINDOW_SETTINGS& settings);", true},
                          LINE{"[](Client& client, ColorsChanged&) {", true}, LINE{"class Client;", true},
                          LINE{"    GetClientRect(&client);", false}, LINE{"    ScreenToClient(&grid);", false},
                          LINE{"    Send(m); // as the Client did", false}})
        EXPECT_EQ(NamesTheSession(l.text), l.names) << l.text;

    const fs::path root(CP_SOURCE_DIR);
    std::vector<std::string> found;
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root / "windows")) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
            continue;
        ++files;
        for (const std::string& line :
             SessionNamedIn(fs::relative(entry.path(), root).generic_string(), ReadFile(entry.path())))
            found.push_back(line);
    }
    EXPECT_GT(files, 100u) << "the scan found almost nothing under " << root / "windows";

    const std::string facets = ReadFile(root / "session/SessionFacets.h");
    const size_t begin = facets.find("struct SESSION_FACETS {");
    ASSERT_NE(begin, std::string::npos) << "session/SessionFacets.h declares SESSION_FACETS";
    for (const std::string& line :
         SessionNamedIn("session/SessionFacets.h (SESSION_FACETS)", facets.substr(begin, facets.find("};", begin) - begin)))
        found.push_back(line);
    for (const char* base : {"session/CBaseDlg.h", "session/CBaseDlg.cpp"})
        for (const std::string& line : SessionNamedIn(base, ReadFile(root / base)))
            found.push_back(line);

    std::ostringstream report;
    for (const std::string& line : found)
        report << "  " << line << "\n";
    EXPECT_TRUE(found.empty()) << found.size() << " line(s) hand a window the session:\n" << report.str();
}
