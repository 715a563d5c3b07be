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

// True when the code of a line (its comment left out) names the session class or the main window class
// (whose session is a member away) as a whole word, not a name that contains it (GetClientRect,
// ScreenToClient, IsMainWindow).
bool NamesTheSession(const std::string& line)
{
    static const std::regex word("(^|[^A-Za-z0-9_])(Client|CMainDlg)([^A-Za-z0-9_]|$)");
    const size_t comment = line.find("//");
    return std::regex_search(comment == std::string::npos ? line : line.substr(0, comment), word);
}

// The lines of a text whose code (comment left out) matches, as "file:line: text".
std::vector<std::string> LinesMatching(const std::string& file, const std::string& text,
                                       const std::function<bool(const std::string&)>& matches)
{
    std::vector<std::string> found;
    std::stringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        const size_t comment = line.find("//");
        if (matches(comment == std::string::npos ? line : line.substr(0, comment)))
            found.push_back(file + ":" + std::to_string(number) + ": " + line);
    }
    return found;
}

// The lines of a text that name the session class, as "file:line: text".
std::vector<std::string> SessionNamedIn(const std::string& file, const std::string& text)
{
    return LinesMatching(file, text, NamesTheSession);
}

// ---- what a window can reach by type ----
// The classes and structs the session's headers define, with what code outside them can use: each public or
// protected member as the type its declaration yields (a function's return type, a field's type) and the
// public bases. A window is a CBaseDlg made from a SESSION_FACETS; whatever type a chain of members from there
// yields is in its reach, and the session class or the main window class must not be.

std::string WithoutComments(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "//") == 0) {
            i = text.find('\n', i);
            if (i == std::string::npos)
                break;
        } else if (text.compare(i, 2, "/*") == 0) {
            i = text.find("*/", i);
            if (i == std::string::npos)
                break;
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

// The index just after the brace that closes the one at `open`.
size_t AfterClosingBrace(const std::string& text, size_t open)
{
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        if (text[i] == '{')
            ++depth;
        else if (text[i] == '}' && --depth == 0)
            return i + 1;
    }
    return text.size();
}

std::vector<std::string> Identifiers(const std::string& text)
{
    static const std::regex id("[A-Za-z_][A-Za-z0-9_]*");
    std::vector<std::string> out;
    for (std::sregex_iterator it(text.begin(), text.end(), id), end; it != end; ++it)
        out.push_back(it->str());
    return out;
}

struct MEMBER {
    std::string name;
    std::string yields;   // the declaration's type text: a return type or a field's type
};

struct SESSION_TYPE {
    std::vector<std::string> bases;   // public bases
    std::vector<MEMBER> members;      // public and protected
};

// A member declaration (a statement of a class body, its function body left out) as name and type text;
// an empty name for none (a constructor, an operator, a friend, a using, a nested type).
MEMBER MemberOf(std::string statement)
{
    static const std::regex templ("^\\s*template\\s*<[^>]*>");
    statement = std::regex_replace(statement, templ, "");
    const std::vector<std::string> words = Identifiers(statement);
    if (words.empty())
        return {};
    static const std::set<std::string> skipped{"friend", "using", "typedef", "enum", "static_assert", "class",
                                               "struct", "operator"};
    for (const std::string& w : words)
        if (skipped.count(w))
            return {};
    const size_t paren = statement.find('(');
    std::string head = statement.substr(0, paren == std::string::npos ? statement.find('=') : paren);
    head = head.substr(0, head.find('['));
    const std::vector<std::string> headWords = Identifiers(head);
    if (headWords.size() < 2)
        return {};   // a constructor or a destructor
    const size_t nameAt = head.rfind(headWords.back());
    return MEMBER{headWords.back(), head.substr(0, nameAt)};
}

// Every class and struct the headers of a folder define, by name.
std::map<std::string, SESSION_TYPE> TypesOf(const fs::path& folder)
{
    std::map<std::string, SESSION_TYPE> types;
    static const std::regex head("\\b(class|struct)\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*(final\\s*)?(:[^;{]*)?\\{");
    static const std::regex access("\\s*(public|protected|private)\\s*");
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".h")
            continue;
        const std::string text = WithoutComments(ReadFile(entry.path()));
        for (std::sregex_iterator it(text.begin(), text.end(), head), end; it != end; ++it) {
            const std::smatch& m = *it;
            SESSION_TYPE& type = types[m[2].str()];
            const std::string bases = m[4].str();
            static const std::regex publicBase("public\\s+([A-Za-z_][A-Za-z0-9_]*)");
            for (std::sregex_iterator b(bases.begin(), bases.end(), publicBase); b != end; ++b)
                type.bases.push_back((*b)[1].str());
            const size_t open = static_cast<size_t>(m.position(0) + m.length(0) - 1);
            const size_t close = AfterClosingBrace(text, open) - 1;
            bool shown = m[1].str() == "struct";
            std::string statement;
            for (size_t i = open + 1; i < close; ++i) {
                const char c = text[i];
                if (c == ':' && text[i + 1] != ':' && std::regex_match(statement, access)) {
                    shown = statement.find("private") == std::string::npos;
                    statement.clear();
                    continue;
                }
                if (c == '{' || c == ';') {
                    if (shown)
                        if (MEMBER member = MemberOf(statement); !member.name.empty())
                            type.members.push_back(member);
                    statement.clear();
                    if (c == '{')
                        i = AfterClosingBrace(text, i) - 1;
                    continue;
                }
                statement += c;
            }
        }
    }
    return types;
}

// The chains of members from the start types to a type named in `targets`, one line each:
// "CBaseDlg::SessionWindows -> ISessionWindows::GetMainWindow -> CMainDlg".
std::vector<std::string> RoadsTo(const std::map<std::string, SESSION_TYPE>& types,
                                 const std::vector<std::string>& start, const std::set<std::string>& targets)
{
    std::vector<std::string> roads;
    std::map<std::string, std::string> reached;   // type -> the chain that reached it
    std::vector<std::string> queue;
    for (const std::string& s : start) {
        reached[s] = s;
        queue.push_back(s);
    }
    for (size_t q = 0; q < queue.size(); ++q) {
        const std::string name = queue[q];
        const auto type = types.find(name);
        if (type == types.end())
            continue;
        auto reach = [&](const std::string& next, const std::string& step) {
            if (reached.count(next) || (!types.count(next) && !targets.count(next)))
                return;
            reached[next] = reached[name] + " -> " + step;
            if (targets.count(next))
                roads.push_back(reached[next] + " -> " + next);
            else
                queue.push_back(next);
        };
        for (const std::string& base : type->second.bases)
            reach(base, name + " (a " + base + ")");
        for (const MEMBER& member : type->second.members)
            for (const std::string& word : Identifiers(member.yields))
                reach(word, name + "::" + member.name);
    }
    return roads;
}

// The members of any session type whose declaration yields the session or the main window: a window source
// that calls one of these names (and no type in a window's reach declares it) is on a road to the session.
std::set<std::string> RoadMembers(const std::map<std::string, SESSION_TYPE>& types,
                                  const std::set<std::string>& targets, const std::set<std::string>& safe)
{
    std::set<std::string> names;
    for (const auto& [name, type] : types)
        for (const MEMBER& member : type.members)
            for (const std::string& word : Identifiers(member.yields))
                if (targets.count(word) && !safe.count(member.name))
                    names.insert(member.name);
    return names;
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
// a part it makes, its kind's registration) names the session class or the main window class, the facets a
// window is given carry no handle to them, and neither does the window base.
TEST(LayerOrder, NoWindowIsHandedTheSession)
{
    struct LINE {
        const char* text;
        bool names;
    };
    for (const LINE& l : {LINE{"    CPrintsDlg(Client* client, const WINDOW_SETTINGS& settings);", true},
                          LINE{"[](Client& client, ColorsChanged&) {", true}, LINE{"class Client;", true},
                          LINE{"    if (CMainDlg* main = GetMain())", true},
                          LINE{"    GetClientRect(&client);", false}, LINE{"    ScreenToClient(&grid);", false},
                          LINE{"    if (IsMainWindow())", false}, LINE{"    Send(m); // as the Client did", false}})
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

// The same by type: from what a window is (a CBaseDlg) and is made from (a SESSION_FACETS), every chain of
// public members through the session's own types (the facets, the main window's interface, what their members
// return) stays clear of the session and the main window class; no window source calls a member that yields
// either of them (a GetSession on a main window got some other way), nor uses the window base's own facet.
TEST(LayerOrder, NoWindowReachesTheSessionByType)
{
    const fs::path root(CP_SOURCE_DIR);
    const std::map<std::string, SESSION_TYPE> types = TypesOf(root / "session");
    const std::set<std::string> targets{"Client", "CMainDlg"};

    // The reading itself, on what the headers are known to hold, and the walk on a chain built for it.
    ASSERT_TRUE(types.count("CBaseDlg") && types.count("SESSION_FACETS") && types.count("ISessionWindows"));
    auto declares = [&](const char* type, const char* member, const char* yielded) {
        for (const MEMBER& m : types.at(type).members)
            if (m.name == member)
                for (const std::string& word : Identifiers(m.yields))
                    if (word == yielded)
                        return true;
        return false;
    };
    EXPECT_TRUE(declares("CBaseDlg", "SessionWindows", "ISessionWindows"));
    EXPECT_TRUE(declares("CBaseDlg", "Facets", "SESSION_FACETS"));
    EXPECT_TRUE(declares("SESSION_FACETS", "windows", "ISessionWindows"));
    EXPECT_TRUE(declares("CMainDlg", "GetSession", "Client"));
    EXPECT_FALSE(declares("CBaseDlg", "Track", "void")) << "a private member counts as reachable";
    {
        std::map<std::string, SESSION_TYPE> made = types;
        made["ISessionWindows"].members.push_back(MEMBER{"GetMainWindow", "CMainDlg*"});
        const std::vector<std::string> roads = RoadsTo(made, {"CBaseDlg", "SESSION_FACETS"}, targets);
        EXPECT_FALSE(roads.empty()) << "the walk misses a facet that returns the main window";
    }

    std::vector<std::string> found = RoadsTo(types, {"CBaseDlg", "SESSION_FACETS"}, targets);

    // Member names a window's reach declares safely are not roads, whatever else declares them too.
    std::set<std::string> safe;
    for (const auto& [name, type] : types)
        if (!targets.count(name))
            for (const MEMBER& member : type.members) {
                bool yieldsTarget = false;
                for (const std::string& word : Identifiers(member.yields))
                    yieldsTarget = yieldsTarget || targets.count(word) != 0;
                if (!yieldsTarget)
                    safe.insert(member.name);
            }
    const std::set<std::string> roadMembers = RoadMembers(types, targets, safe);
    EXPECT_TRUE(roadMembers.count("GetSession")) << "the main window's session is a road";
    std::string alternatives;
    for (const std::string& name : roadMembers)
        alternatives += (alternatives.empty() ? "" : "|") + name;
    const std::regex call("(^|[^A-Za-z0-9_])(" + alternatives + ")\\s*\\(");
    const std::regex hostFacet("(\\.|->)host\\b|\\bISessionWindowHost\\b|\\bSessionWindowHostOf\\b");
    for (const auto& entry : fs::recursive_directory_iterator(root / "windows")) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
            continue;
        const std::string file = fs::relative(entry.path(), root).generic_string();
        const std::string text = ReadFile(entry.path());
        for (const std::string& line :
             LinesMatching(file, text, [&](const std::string& code) { return std::regex_search(code, call); }))
            found.push_back(line + "   (a member that yields the session or the main window)");
        for (const std::string& line :
             LinesMatching(file, text, [&](const std::string& code) { return std::regex_search(code, hostFacet); }))
            found.push_back(line + "   (the window base's own facet)");
    }

    std::ostringstream report;
    for (const std::string& line : found)
        report << "  " << line << "\n";
    EXPECT_TRUE(found.empty()) << found.size() << " road(s) from a window to the session:\n" << report.str();
}
