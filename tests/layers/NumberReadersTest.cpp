// A number a trader types goes through the typed-number rule (foundation/TypedNumber.h), never through a
// C-library read, which takes "1e39" and 99999999999 and turns them into numbers nobody typed. This walks
// every source of windows/, settings/ and hotkeys/ and finds each C-library number read (atof, strtod,
// strtof, stod, stof, atoi, strtol, stoi and their kin, sscanf with a number conversion); each must sit in a
// reader of a text nobody types, named in the table below with its reason.
//
// A number field is asked for its number (CEdit::ReadNumber, DDX_Number), which judges the typed text and
// the keys the field dropped together. So the walk of windows/, settings/, hotkeys/, controls/ and session/
// also finds a number saved by the plain exchange (DDX_Text into an int, float or double), and a number
// reader (ReadFloat, ReadInt and their kin, ReadTypedNumber, ReadOrderBox, ReadNumberField) handed a
// control's text: its window would judge the text without the field's dropped keys. Qt-free and quick: it
// reads the tree.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The readers allowed a C-library number read: file, the function the read sits in, and why the text it
// reads was not typed by a trader.
struct READER {
    const char* file;
    const char* function;
    const char* reason;
};

const READER kReaders[] = {
    {"hotkeys/TraderKeys.cpp", "ReadFloat", "the stored trader-key text of the key map"},
    {"windows/baskets/CBasketOrderManager.cpp", "CBasketOrderManager::SetRowCell",
     "a P&L or buying-power text the window figured itself"},
    {"windows/baskets/CBasketOrderManager.cpp", "CBasketOrderManager::UpdateTotals", "buying-power cells of the grid"},
    {"windows/baskets/model/BasketCellText.cpp", "ReadPrice", "price cells the window wrote"},
    {"windows/baskets/model/BasketLayoutText.cpp", "RestoreRowValues", "the stored layout of a basket entry window"},
    {"windows/baskets/model/BasketLayoutText.cpp", "LoadAdjustmentMap", "the stored layout of a basket entry window"},
    {"windows/baskets/model/BasketPricing.cpp", "RoundUpToCent", "a price the function printed itself"},
    {"windows/blotters/CTraderViewBase.cpp", "CTraderViewBase::ReformatPriceColumns", "price cells the view wrote"},
    {"windows/blotters/model/PnLFigures.cpp", "ParseShownNumber", "figures the P&L bar wrote"},
    {"windows/blotters/model/PositionPageText.cpp", "PositionCellNumber", "cells of the positions page"},
    {"windows/blotters/model/TraderAllRows.cpp", "AllCellValue", "cells of the trader view"},
    {"windows/blotters/model/TraderCellOrder.cpp", "ReadNumber", "cells of the trader view, for their order"},
    {"windows/blotters/model/TraderPnLFigures.cpp", "PnLBoxValue", "money boxes the trader view wrote"},
    {"windows/common/model/GridCellOrder.cpp", "GridCellNumber", "grid cells, for their order"},
    // Typed prices still read here without the rule; each row goes with its read.
    {"windows/level2/CLevel2DlgMenu.cpp", "CLevel2Dlg::OnSetPriceAlert", "the last price the window's value box shows"},
    {"windows/level2/CLevel2DlgPanes.cpp", "BoxNumber", "value boxes the window wrote from quotes"},
    {"windows/level2/model/Level2OrderMath.cpp", "Printed", "a price the function printed itself"},
    {"windows/quotes/COptionChain.cpp", "COptionChain::OnGridDblClick", "quote cells of the chain"},
    {"windows/quotes/model/OptionChainText.cpp", "SeriesStrike", "a series key of the server's option records"},
    {"windows/quotes/model/OptionChainText.cpp", "CompareChainCellTexts", "cells of the chain, for their order"},
    {"windows/quotes/model/OptionSeriesOrder.cpp", "CompareStrikeTokens", "strike texts of the server's series"},
    {"windows/risk/model/RiskTexts.cpp", "RiskCellNumber", "money cells the risk monitor wrote"},
    {"windows/sorters/CStockSorterDlgTrading.cpp", "CellPrice", "price cells of the sorter"},
    // Whole numbers.
    {"hotkeys/CKeyMap.cpp", "ReadStoredInteger", "values of the stored key map"},
    {"settings/WindowSettingsIo.cpp", "HoldsWholeWindowSections", "section names of a stored settings file"},
    {"windows/baskets/CBasketOrderManager.cpp", "CBasketOrderManager::AddBasket", "sizes and sides of a stored basket slot"},
    {"windows/baskets/CBasketOrderManager.cpp", "CBasketOrderManager::GetPriceSource", "a stored basket slot's settings"},
    {"windows/baskets/COrderEntryBasketSlots.cpp", "COrderEntryBasket::LoadBasket",
     "the stored layout of a basket entry window"},
    {"windows/baskets/model/BasketCellText.cpp", "RegroupSizeText", "size cells the window wrote from its panel"},
    {"windows/baskets/model/BasketCellText.cpp", "ReadCount", "size cells the window wrote from its panel"},
    {"windows/baskets/model/BasketLayoutText.cpp", "ReadInt", "the stored layout of a basket entry window"},
    {"windows/blotters/CTraderViewBase.cpp", "CTraderViewBase::GetRowSmartId", "id cells the view wrote"},
    {"windows/blotters/CTraderViewPositionsCommands.cpp", "CTraderViewPositions::OnGridDblClick",
     "the size cell of a position row"},
    {"windows/blotters/model/PositionPageText.cpp", "PositionKeyOrderId", "row keys the positions page made"},
    {"windows/blotters/model/PositionPageText.cpp", "PositionCellInt", "cells of the positions page"},
    {"windows/blotters/model/TraderBasketRows.cpp", "TraderBasketRows", "size cells of the trader view's rows"},
    {"windows/blotters/model/TraderPageSettings.cpp", "SectionInt", "the trader view's stored settings"},
    {"windows/blotters/model/TraderPageSettings.cpp", "ParseColumnLayout", "the trader view's stored column layout"},
    {"windows/blotters/model/TraderPageSettings.cpp", "ParseColorList", "colours of the stored settings"},
    {"windows/blotters/model/TraderPnLFigures.cpp", "CTraderPnLFigures::Update", "the total box the trader view wrote"},
    {"windows/charts/CChartColors.cpp", "CChart::MainLineColor", "colours of the stored settings"},
    {"windows/common/CGridWindow.cpp", "CGridWindow::ReadOptionSections", "the grid window's stored option sections"},
    {"windows/common/model/ColorPairText.cpp", "ReadColorPairs", "colours of the stored settings"},
    {"windows/common/model/GridColors.cpp", "ParseGridColors", "colours of the stored settings"},
    {"windows/common/model/GridColors.cpp", "ParseGridColorList", "colours of the stored settings"},
    {"windows/level2/model/Level2SettingsText.cpp", "ParseLevel2SettingsText", "the Level 2 window's stored settings"},
    {"windows/quotes/COptionChain.cpp", "COptionChain::ApplyDisplayFlags", "the chain's stored display flags"},
    {"windows/quotes/CTimeSalesClrSetting.cpp", "CTimeSalesClrSetting::ApplyColorString", "colours of the stored settings"},
    {"windows/quotes/model/OptionChainSettings.cpp", "ReadRange", "the chain's stored settings"},
    {"windows/quotes/model/OptionChainText.cpp", "SeriesText", "a series key of the server's option records"},
    {"windows/quotes/model/OptionChainText.cpp", "SeriesMonth", "the expiry of the server's option records"},
    {"windows/quotes/model/OptionChainText.cpp", "SeriesYear", "the expiry of the server's option records"},
    {"windows/quotes/model/TosColorTable.cpp", "TosColorTable::ApplyColorString", "colours of the stored settings"},
    {"windows/quotes/model/VenueBookRules.cpp", "ParseColumnOrder", "the book's stored column order"},
    {"windows/risk/CRiskMonitorDlg.cpp", "CRiskMonitorDlg::OnInitDialog", "the monitor's stored settings"},
    {"windows/risk/CRiskMonitorDlg.cpp", "CRiskMonitorDlg::StoredSortColumn", "the monitor's stored settings"},
    {"windows/risk/CRiskMonitorDlgCommands.cpp", "ReadId", "trader id cells the monitor wrote"},
    {"windows/risk/CRiskMonitorDlgCommands.cpp", "CRiskMonitorDlg::OnLoadDefaultSettings",
     "the monitor's stored default settings"},
    {"windows/risk/CRiskMonitorDlgGrid.cpp", "CRiskMonitorDlg::SetColorSettings", "colours of the stored settings"},
    {"windows/risk/CRiskTraderInfo.cpp", "CRiskTraderInfo::LoadTrader", "the trader id cell of the monitor's grid"},
    {"windows/risk/model/CRiskBook.cpp", "CRiskBook::BranchStep", "branch numbers of the server's risk records"},
    {"windows/risk/model/CRiskBook.cpp", "CRiskBook::SeedBranchRecords", "branch numbers of the server's risk records"},
    {"windows/scanners/CIndicationsDlg.cpp", "CIndicationsDlg::OnInitDialog", "the window's stored settings"},
    {"windows/scanners/CMarketFilterDlg.cpp", "CMarketFilterDlg::OnInitDialog", "the filter id its window record keeps"},
    {"windows/scanners/model/MarketFilterColors.cpp", "ParseMarketFilterColors", "colours of the stored settings"},
    {"windows/sorters/CStockSorterDlg.cpp", "CStockSorterDlg::OnDeleteSymbol", "row numbers the window tagged labels with"},
    {"windows/sorters/CStockSorterDlg.cpp", "CStockSorterDlg::RescaleLastVol", "volume cells the sorter wrote"},
    {"windows/sorters/model/SorterSections.cpp", "ReadSorterSections", "the sorter's stored settings sections"},
    {"windows/sorters/model/StockSorterColumns.cpp", "ParseColors", "colours of the stored settings"},
    {"windows/sorters/model/StockSorterLayout.cpp", "ParseOrderTierSizes", "the stored Order Tier sizes"},
};

std::string ReadSource(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text with comments blanked (newlines kept), so that words in them are not calls.
std::string BlankComments(const std::string& text)
{
    std::string out = text;
    enum { Code, Line, Block, String, Char } state = Code;
    for (size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        const char next = i + 1 < out.size() ? out[i + 1] : '\0';
        switch (state) {
        case Code:
            if (c == '/' && next == '/') {
                state = Line;
                out[i] = ' ';
            } else if (c == '/' && next == '*') {
                state = Block;
                out[i] = ' ';
            } else if (c == '"') {
                state = String;
            } else if (c == '\'') {
                state = Char;
            }
            break;
        case Line:
            if (c == '\n')
                state = Code;
            else
                out[i] = ' ';
            break;
        case Block:
            if (c == '*' && next == '/') {
                out[i] = out[i + 1] = ' ';
                ++i;
                state = Code;
            } else if (c != '\n') {
                out[i] = ' ';
            }
            break;
        case String:
        case Char:
            if (c == '\\')
                ++i;
            else if ((state == String && c == '"') || (state == Char && c == '\''))
                state = Code;
            break;
        }
    }
    return out;
}

// The string literals of the text as one string, escapes left as written.
std::string StringLiterals(const std::string& text)
{
    std::string out;
    bool in = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (in && text[i] == '\\' && i + 1 < text.size()) {
            out += text.substr(i, 2);
            ++i;
        } else if (text[i] == '"') {
            in = !in;
        } else if (in) {
            out += text[i];
        }
    }
    return out;
}

// The text of a call from its name to its closing parenthesis.
std::string CallText(const std::string& code, size_t at)
{
    const size_t open = code.find('(', at);
    if (open == std::string::npos)
        return {};
    int depth = 0;
    for (size_t i = open; i < code.size(); ++i) {
        if (code[i] == '(')
            ++depth;
        else if (code[i] == ')' && --depth == 0)
            return code.substr(at, i - at + 1);
    }
    return code.substr(at);
}

// The function a position sits in: the nearest line above it that starts in the first column and names
// a function ("float Class::Name(" or "double Name(...) { ..."), as this tree writes definitions.
std::string EnclosingFunction(const std::string& code, size_t at)
{
    static const std::regex name(R"(([A-Za-z_][A-Za-z_0-9]*(?:::[A-Za-z_~][A-Za-z_0-9]*)*)\s*\()");
    size_t lineStart = code.rfind('\n', at);
    lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
    while (true) {
        const size_t end = code.find('\n', lineStart);
        const std::string line = code.substr(lineStart, end == std::string::npos ? std::string::npos : end - lineStart);
        const bool head = !line.empty() && (std::isalpha(static_cast<unsigned char>(line[0])) || line[0] == '_') &&
                          line.rfind("namespace", 0) != 0 && line.find('(') != std::string::npos;
        std::smatch m;
        if (head && std::regex_search(line, m, name))
            return m[1];
        if (lineStart == 0)
            return "(file scope)";
        const size_t previous = code.rfind('\n', lineStart - 2);
        lineStart = previous == std::string::npos ? 0 : previous + 1;
    }
}

struct READ_SITE {
    std::string file;
    int line = 0;
    std::string function;
    std::string call;
};

// Every C-library number read of a source text.
std::vector<READ_SITE> NumberReads(const std::string& file, const std::string& text)
{
    static const char* const kNames[] = {"atof", "atoi", "atol", "strtod", "strtof", "strtol", "strtoul", "stod",
                                         "stof", "stoi", "stol", "stoul", "sscanf"};
    static const std::regex call(R"(\b(?:std\s*::\s*)?(atof|atoi|atoll?|strto(?:f|l?d|u?ll?)|sto(?:f|l?d|i|u?ll?)|sscanf)\s*\()");
    // A scanf conversion that reads a number: %d, %5.2f, %lu, %lld, %*g ...
    static const std::regex numberConversion(R"(%\*?[0-9]*(?:hh|h|ll|l|L|j|z|t|q)?[diouxXeEfFgGaA])");
    std::vector<READ_SITE> sites;
    // Most sources name none of them: spare them the slow pattern.
    if (std::none_of(std::begin(kNames), std::end(kNames),
                     [&](const char* name) { return text.find(name) != std::string::npos; }))
        return sites;
    const std::string code = BlankComments(text);
    for (auto it = std::sregex_iterator(code.begin(), code.end(), call); it != std::sregex_iterator(); ++it) {
        const size_t at = static_cast<size_t>(it->position(0));
        // A member or a declaration of our own of the same name is no C-library call.
        const size_t before = code.find_last_not_of(" \t", at == 0 ? 0 : at - 1);
        if (at > 0 && before != std::string::npos && (code[before] == '.' || code[before] == '>'))
            continue;
        const std::string whole = CallText(code, at);
        if ((*it)[1] == "sscanf" && !std::regex_search(StringLiterals(whole), numberConversion))
            continue;
        READ_SITE site;
        site.file = file;
        site.line = static_cast<int>(std::count(code.begin(), code.begin() + static_cast<long>(at), '\n')) + 1;
        site.function = EnclosingFunction(code, at);
        site.call = whole.substr(0, 80);
        sites.push_back(site);
    }
    return sites;
}

std::vector<READ_SITE> TreeNumberReads()
{
    const fs::path root(CP_SOURCE_DIR);
    std::vector<READ_SITE> sites;
    for (const char* folder : {"windows", "settings", "hotkeys"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
                continue;
            const std::string file = fs::relative(entry.path(), root).generic_string();
            for (READ_SITE& site : NumberReads(file, ReadSource(entry.path())))
                sites.push_back(std::move(site));
        }
    }
    return sites;
}


// ---- numbers a window takes from a control's text ----

// The folders whose windows, pages and exchanges hold number fields.
const char* const kViewFolders[] = {"windows", "settings", "hotkeys", "controls", "session"};

struct SOURCE {
    std::string file;   // relative to the tree
    std::string code;   // comments blanked
};

const std::vector<SOURCE>& ViewSources()
{
    static const std::vector<SOURCE> sources = [] {
        std::vector<SOURCE> out;
        const fs::path root(CP_SOURCE_DIR);
        for (const char* folder : kViewFolders) {
            for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
                const std::string ext = entry.path().extension().string();
                if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h"))
                    out.push_back({fs::relative(entry.path(), root).generic_string(), BlankComments(ReadSource(entry.path()))});
            }
        }
        std::sort(out.begin(), out.end(), [](const SOURCE& a, const SOURCE& b) { return a.file < b.file; });
        return out;
    }();
    return sources;
}

// The arguments of the call whose text is `call` ("Name(a, b(c, d), e)"), split at its top-level commas.
std::vector<std::string> Arguments(const std::string& call)
{
    std::vector<std::string> args;
    const size_t open = call.find('(');
    if (open == std::string::npos)
        return args;
    int depth = 0;
    std::string arg;
    for (size_t i = open + 1; i < call.size(); ++i) {
        const char c = call[i];
        if (c == '(' || c == '[' || c == '{')
            ++depth;
        if ((c == ')' || c == ']' || c == '}') && depth-- == 0)
            break;
        if (c == ',' && depth == 0) {
            args.push_back(arg);
            arg.clear();
            continue;
        }
        arg += c;
    }
    args.push_back(arg);
    for (std::string& a : args) {
        const size_t first = a.find_first_not_of(" \t\r\n");
        const size_t last = a.find_last_not_of(" \t\r\n");
        a = first == std::string::npos ? std::string() : a.substr(first, last - first + 1);
    }
    return args;
}

int LineAt(const std::string& code, size_t at)
{
    return static_cast<int>(std::count(code.begin(), code.begin() + static_cast<long>(at), '\n')) + 1;
}

// Where the function a position sits in starts (as EnclosingFunction finds its head).
size_t FunctionStart(const std::string& code, size_t at)
{
    size_t lineStart = code.rfind('\n', at);
    lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
    while (lineStart > 0) {
        const char c = code[lineStart];
        const size_t end = code.find('\n', lineStart);
        const std::string line = code.substr(lineStart, end == std::string::npos ? std::string::npos : end - lineStart);
        if ((std::isalpha(static_cast<unsigned char>(c)) || c == '_') && line.rfind("namespace", 0) != 0 &&
            line.find('(') != std::string::npos)
            return lineStart;
        const size_t previous = code.rfind('\n', lineStart - 2);
        lineStart = previous == std::string::npos ? 0 : previous + 1;
    }
    return 0;
}

std::string RegexQuoted(const std::string& text)
{
    static const std::regex special(R"([.^$|()\[\]{}*+?\\-])");
    return std::regex_replace(text, special, R"(\$&)");
}

// A call that gives a control's text: the window's own readers and the platform's.
const char* const kControlText = R"(\b(?:GetWindowText|GetDlgItemText|GetBoxText|GetEditText|GetText|EditText|ItemText|Text)\s*\()";

// The numeric types a value exchanged as text may be declared with.
const char* const kNumericType =
    R"((?:\bunsigned\s+)?\b(?:std::)?(?:int|unsigned|UINT|long|LONG|float|double|short|DWORD|WORD|BYTE|size_t|u?int(?:8|16|32|64)_t)\b)";

// True when `name` is declared with a numeric type in `code` ("float m_f = 0;", "UINT m_port[3] = {};",
// "double a = 0, name = 0;", "int& name)").
bool DeclaredNumeric(const std::string& code, const std::string& name)
{
    const std::regex declared(std::string(kNumericType) +
                              R"((?:\s*[&*]\s*|\s+)(?:[A-Za-z_]\w*\s*(?:\[[^\]]*\])*\s*(?:=[^,;(){}]*|\{[^}]*\})?\s*,\s*)*)" +
                              RegexQuoted(name) + R"(\s*(?:\[[^\]]*\]\s*)*(?:=|;|,|\{|\)))");
    return std::regex_search(code, declared);
}

struct NUMBER_SITE {
    std::string file;
    int line = 0;
    std::string function;
    std::string call;
    std::string why;
};

// Every plain exchange of a number of a source text: DDX_Text saving into a value declared numeric in the
// source or in `header` (the class's own). An exchange made only to show values (CDataExchange x(w, FALSE))
// saves nothing.
std::vector<NUMBER_SITE> NumberExchanges(const std::string& file, const std::string& code, const std::string& header)
{
    std::vector<NUMBER_SITE> sites;
    if (code.find("DDX_Text") == std::string::npos)
        return sites;
    static const std::regex call(R"(\bDDX_Text\s*\()");
    for (auto it = std::sregex_iterator(code.begin(), code.end(), call); it != std::sregex_iterator(); ++it) {
        const size_t at = static_cast<size_t>(it->position(0));
        const std::string whole = CallText(code, at);
        const std::vector<std::string> args = Arguments(whole);
        if (args.size() != 3)
            continue;
        if (args[0].size() > 1 && args[0][0] == '&') {
            const std::regex shows(R"(\bCDataExchange\s+)" + RegexQuoted(args[0].substr(1)) +
                                   R"(\s*[({][^;]*,\s*(?:FALSE|false)\s*[)}])");
            if (std::regex_search(code, shows))
                continue;
        }
        // The value's own name: "m_port[i]" is m_port, "s.layout.size" is size.
        static const std::regex lastName(R"(([A-Za-z_]\w*)\s*(?:\[[^\]]*\]\s*)*$)");
        std::smatch m;
        if (!std::regex_search(args[2], m, lastName))
            continue;
        if (!DeclaredNumeric(code, m[1]) && !DeclaredNumeric(header, m[1]))
            continue;
        sites.push_back({file, LineAt(code, at), EnclosingFunction(code, at), whole.substr(0, 80),
                         "saves a number with the plain exchange"});
    }
    return sites;
}

// The number readers of a text.
const char* const kNumberReader =
    R"(\b(ReadFloat|ReadDouble|ReadInt|ReadLong|ReadULong|ReadInt64|ReadTypedNumber|ReadOrderBox|ReadNumberField)\s*\()";

// A value path ("text", "form.price", "m_box->text", "texts[i]"): its last name, or "" for anything else.
std::string PathLastName(std::string arg)
{
    for (const char* tail : {".c_str()", ".data()"})
        if (arg.size() > std::strlen(tail) && arg.compare(arg.size() - std::strlen(tail), std::string::npos, tail) == 0)
            arg.erase(arg.size() - std::strlen(tail));
    static const std::regex path(R"(^(?:[A-Za-z_]\w*(?:\[[^\]]*\])*\s*(?:\.|->)\s*)*([A-Za-z_]\w*)(?:\[[^\]]*\])*$)");
    std::smatch m;
    return std::regex_match(arg, m, path) ? std::string(m[1]) : std::string();
}

bool IsPlainName(const std::string& arg)
{
    static const std::regex plain(R"(^[A-Za-z_]\w*(?:\.c_str\(\))?$)");
    return std::regex_match(arg, plain) && arg.rfind("m_", 0) != 0;
}

// The module a source belongs to: a window kind's folder with its model ("windows/orderentry"), or the
// top folder ("hotkeys"). A field given a control's text is followed within its module only.
std::string ModuleOf(const std::string& file)
{
    const size_t first = file.find('/');
    if (file.rfind("windows/", 0) == 0)
        return file.substr(0, file.find('/', first + 1));
    return file.substr(0, first);
}

// The statements of the code (split at ";", "{" and "}") that name a control's text, with where they start.
std::vector<std::pair<size_t, std::string>> ControlTextStatements(const std::string& code, size_t from = 0,
                                                                  size_t to = std::string::npos)
{
    std::vector<std::pair<size_t, std::string>> out;
    to = std::min(to, code.size());
    for (size_t at = code.find("Text", from); at != std::string::npos && at < to; at = code.find("Text", at + 4)) {
        const size_t begin = code.find_last_of(";{}", at);
        const size_t start = begin == std::string::npos || begin < from ? from : begin + 1;
        const size_t end = std::min(code.find(';', at), to);
        if (!out.empty() && out.back().first == start)
            continue;
        out.push_back({start, code.substr(start, (end == std::string::npos ? to : end) - start + 1)});
    }
    return out;
}

// Member and field names given a control's text in a module ("form.price = Text(kPrice)", "m_strShares"
// exchanged as text, "GetDlgItemText(id, m_text)"), with the place where: module -> name -> place.
using CONTROL_TEXT_FIELDS = std::map<std::string, std::map<std::string, std::string>>;

CONTROL_TEXT_FIELDS ControlTextFields(const std::vector<SOURCE>& sources)
{
    CONTROL_TEXT_FIELDS fields;
    static const std::regex controlText(kControlText);
    static const std::regex assigned(R"((?:[A-Za-z_]\w*(?:\[[^\]]*\])*\s*(?:\.|->)\s*)+([A-Za-z_]\w*)(?:\[[^\]]*\])*\s*=(?!=))");
    static const std::regex member(R"(\b(m_\w+)(?:\[[^\]]*\])*\s*=(?!=))");
    static const std::regex exchanged(R"(\bDDX_Text\s*\([^,;]*,[^,;]*,\s*(?:[A-Za-z_]\w*\s*(?:\.|->)\s*)*([A-Za-z_]\w*)(?:\[[^\]]*\])*\s*\))");
    static const std::regex fetched(R"(\b(?:GetWindowText\s*\(|GetDlgItemText\s*\([^,;()]*,)\s*(?:[A-Za-z_]\w*\s*(?:\.|->)\s*)*(m_\w+|\w+)\s*\))");
    for (const SOURCE& s : sources) {
        auto& module = fields[ModuleOf(s.file)];
        for (const auto& [start, statement] : ControlTextStatements(s.code)) {
            const std::string place = s.file + ":" + std::to_string(LineAt(s.code, start + statement.find_first_not_of(" \t\r\n")));
            std::smatch m;
            // The left side of an assignment whose right side reads a control's text.
            const size_t equals = statement.find('=');
            if (equals != std::string::npos && std::regex_search(statement.substr(equals), controlText)) {
                const std::string left = statement.substr(0, equals + 2);
                if (std::regex_search(left, m, assigned) || std::regex_search(left, m, member))
                    module.emplace(m[1], place);
            }
            if (std::regex_search(statement, m, exchanged) && !DeclaredNumeric(s.code, m[1]))
                module.emplace(m[1], place);   // a number exchanged as text is the exchange walk's
            if (std::regex_search(statement, m, fetched) && (std::string(m[1]).rfind("m_", 0) == 0 ||
                                                             std::regex_search(statement, std::regex(R"((?:\.|->)\s*)" + std::string(m[1]) + R"(\s*\))"))))
                module.emplace(m[1], place);
        }
    }
    return fields;
}

// Every number reader of a source handed a control's text: the text itself, a local given it in the same
// function, or a member or field given it in the source's module (`fields`).
std::vector<NUMBER_SITE> ControlTextReads(const std::string& file, const std::string& code,
                                          const CONTROL_TEXT_FIELDS& fields)
{
    std::vector<NUMBER_SITE> sites;
    if (code.find("Read") == std::string::npos)
        return sites;
    static const std::regex call(kNumberReader);
    static const std::regex controlText(kControlText);
    const auto module = fields.find(ModuleOf(file));
    for (auto it = std::sregex_iterator(code.begin(), code.end(), call); it != std::sregex_iterator(); ++it) {
        const size_t at = static_cast<size_t>(it->position(0));
        const size_t before = code.find_last_not_of(" \t", at == 0 ? 0 : at - 1);
        if (at > 0 && before != std::string::npos && (code[before] == '.' || code[before] == '>' || code[before] == ':'))
            continue;   // another class's member of the same name
        const std::string whole = CallText(code, at);
        const std::vector<std::string> args = Arguments(whole);
        if (args.empty() || args[0].empty())
            continue;
        std::string why;
        if (std::regex_search(args[0], controlText)) {
            why = "reads a control's text";
        } else if (IsPlainName(args[0])) {
            const std::string name = args[0].substr(0, args[0].find('.'));
            const std::string n = RegexQuoted(name);
            const std::regex given(R"(\b)" + n + R"(\s*(?:=(?!=)|\(|\{)[^;]*)" + std::string(kControlText));
            const std::regex fetched(R"(\b(?:GetWindowText\s*\(\s*|GetDlgItemText\s*\([^,;()]*,\s*))" + n + R"(\s*\))");
            for (const auto& [start, statement] : ControlTextStatements(code, FunctionStart(code, at), at)) {
                if (statement.find(name) != std::string::npos &&
                    (std::regex_search(statement, given) || std::regex_search(statement, fetched))) {
                    why = "reads " + name + ", a control's text";
                    break;
                }
            }
        } else if (module != fields.end()) {
            const std::string name = PathLastName(args[0]);
            const auto field = module->second.find(name);
            if (!name.empty() && field != module->second.end())
                why = "reads " + args[0] + ", a control's text (" + field->second + ")";
        }
        if (!why.empty())
            sites.push_back({file, LineAt(code, at), EnclosingFunction(code, at), whole.substr(0, 80), why});
    }
    return sites;
}

// Places allowed a number from a control's text, each with why the field's own answer is not needed there.
const READER kControlTextReaders[] = {
    {"hotkeys/TraderKeys.cpp", "BuildKeyCode",
     "the Custom offset the trader keys page hands on only once its number field took it (0 to 9.99, two "
     "decimals): the key code is built from that text"},
    {"windows/level2/CLevel2DlgOrder.cpp", "CLevel2Dlg::EnterShares",
     "the Level 2 symbol box: a share count in it is read by the shares rule only when every character is a "
     "digit; its letters are the window's trading keys, so a dropped-key mark says nothing there"},
    {"windows/level2/CLevel2DlgOrder.cpp", "CLevel2Dlg::OnSharesEditChange",
     "the same share field as the order box's size while it is typed: only a text of digits alone counts, and a "
     "count no order carries changes nothing"},
};

std::string Listed(const std::vector<NUMBER_SITE>& sites)
{
    std::string lines;   // all of them, one a line (a printed vector stops at 32)
    for (const NUMBER_SITE& s : sites)
        lines += s.file + ":" + std::to_string(s.line) + " in " + s.function + ": " + s.why + ": " + s.call + "\n";
    return lines;
}

}  // namespace

// The walk finds what it must: each kind of read, in and out of the places it names; a comment, a
// member of the same name and a scanf without a number conversion are no reads.
TEST(NumberReaders, FindsEveryKindOfReadInItsFunction)
{
    const std::string probe =
        "// atof(text) in a comment\n"
        "double CBox::ReadTyped(const std::string& text)\n"
        "{\n"
        "    const double a = std::atof(text.c_str());\n"
        "    return a + strtod(text.c_str(), nullptr) + std::stof(text) + std::stod(text);\n"
        "}\n"
        "float Inline(const char* t) { return strtof(t, nullptr); }\n"
        "namespace {\n"
        "int Scan(const char* t)\n"
        "{\n"
        "    int n = 0;\n"
        "    char word[8];\n"
        "    std::sscanf(t, \"%7s\", word);   /* strtod(x) in a block */\n"
        "    std::sscanf(t, \"%*s %d\", &n);\n"
        "    return n + parser.atof(t) + reader->strtod(t);\n"
        "}\n"
        "}  // namespace\n"
        "long Whole(const std::string& t)\n"
        "{\n"
        "    return std::atoi(t.c_str()) + atol(t.c_str()) + std::strtol(t.c_str(), nullptr, 10) +\n"
        "           std::strtoull(t.c_str(), nullptr, 10) + std::stoi(t) + std::stoll(t) + store(t) + stock.at(1);\n"
        "}\n";
    const std::vector<READ_SITE> sites = NumberReads("probe.cpp", probe);
    std::vector<std::string> found;
    for (const READ_SITE& s : sites)
        found.push_back(std::to_string(s.line) + " " + s.function);
    EXPECT_EQ(found, (std::vector<std::string>{"4 CBox::ReadTyped", "5 CBox::ReadTyped", "5 CBox::ReadTyped",
                                               "5 CBox::ReadTyped", "7 Inline", "14 Scan", "20 Whole", "20 Whole",
                                               "20 Whole", "21 Whole", "21 Whole", "21 Whole"}));
}

// Every C-library number read of windows/, settings/ and hotkeys/ sits in a reader of the table, and
// every reader of the table still reads (a reader that went leaves the table with it).
TEST(NumberReaders, OnlyTheNamedReadersOfUntypedTextsUseTheCLibrary)
{
    std::set<std::pair<std::string, std::string>> listed;
    for (const READER& r : kReaders) {
        EXPECT_TRUE(listed.insert({r.file, r.function}).second) << "listed twice: " << r.file << " " << r.function;
        EXPECT_GT(std::string(r.reason).size(), 10u) << r.function << ": say why its text is not typed";
    }
    std::set<std::pair<std::string, std::string>> used;
    std::vector<std::string> unlisted;
    for (const READ_SITE& s : TreeNumberReads()) {
        const std::pair<std::string, std::string> key{s.file, s.function};
        if (listed.count(key))
            used.insert(key);
        else
            unlisted.push_back(s.file + ":" + std::to_string(s.line) + " in " + s.function + ": " + s.call);
    }
    std::string lines;   // all of them, one a line (a printed vector stops at 32)
    for (const std::string& line : unlisted)
        lines += line + "\n";
    EXPECT_TRUE(unlisted.empty()) << unlisted.size() << " numbers read with the C library outside the readers of "
                                     "untyped texts; a typed text goes through ReadTypedNumber with its field:\n"
                                  << lines;
    for (const auto& key : listed)
        EXPECT_TRUE(used.count(key)) << "listed but reads no number with the C library: " << key.first << " "
                                     << key.second;
}

// The number walks find what they must: a number saved by the plain exchange (a member declared in the
// class, an array of them, one of a list of declarations), not a text nor a show-only exchange; a reader
// handed a control's text directly, through a local of the same function or through a field some view
// gave a control's text; not a stored text, another class's reader, nor a local of another function.
TEST(NumberReaders, FindsNumbersTakenFromControlTexts)
{
    const std::string header =
        "class CPage {\n"
        "    float m_fSpread = 0;\n"
        "    UINT m_port[3] = {};\n"
        "    double m_low = 0, m_high = 0;\n"
        "    std::string m_strName;\n"
        "    std::string m_strShares;\n"
        "};\n";
    const std::string page = BlankComments(
        "void CPage::DoDataExchange(CDataExchange* dx)\n"
        "{\n"
        "    DDX_Text(dx, 1001, m_fSpread);\n"
        "    for (int i = 0; i < 3; ++i)\n"
        "        DDX_Text(dx, kPorts[i], m_port[i]);\n"
        "    DDX_Text(dx, 1002, m_high);\n"
        "    DDX_Text(dx, 1003, m_strName);   // DDX_Text(dx, 1, m_low) in a comment\n"
        "    DDX_Text(dx, 1004, m_strShares);\n"
        "    DDX_Number(dx, 1005, m_low);\n"
        "}\n"
        "void CPage::Show()\n"
        "{\n"
        "    CDataExchange put(this, FALSE);\n"
        "    DDX_Text(&put, 1001, m_fSpread);\n"
        "}\n");
    std::vector<std::string> found;
    for (const NUMBER_SITE& s : NumberExchanges("page.cpp", page, BlankComments(header)))
        found.push_back(std::to_string(s.line) + " " + s.function);
    EXPECT_EQ(found, (std::vector<std::string>{"3 CPage::DoDataExchange", "5 CPage::DoDataExchange",
                                               "6 CPage::DoDataExchange"}));

    const std::vector<SOURCE> views = {
        {"windows/ticket/CTicket.cpp", BlankComments("ORDER_FORM CTicket::Form() const\n"
                                     "{\n"
                                     "    ORDER_FORM form;\n"
                                     "    form.price = Text(kPrice);\n"
                                     "    form.symbol = GetDlgItemText(kSymbol);\n"
                                     "    return form;\n"
                                     "}\n"
                                     "float CTicket::Price() const\n"
                                     "{\n"
                                     "    const std::string text = m_price.GetWindowText();\n"
                                     "    const double direct = ReadFloat(GetDlgItemText(kPrice).c_str());\n"
                                     "    return ReadTypedNumber(text, PriceField(\"Price\")).value + direct;\n"
                                     "}\n"
                                     "int CTicket::Stored(const std::string& text) const\n"
                                     "{\n"
                                     "    return ReadInt(text) + m_parser.ReadInt(Text(kSize)) + ReadInt(m_strShares);\n"
                                     "}\n")},
        {"windows/other/model/OtherForm.cpp", BlankComments("float Other(const OTHER_FORM& form) { return ReadFloat(form.price); }\n")},
        {"windows/ticket/model/TicketForm.cpp", BlankComments("ORDER_BOX_NUMBER Price(const ORDER_FORM& form)\n"
                                      "{\n"
                                      "    return ReadOrderBox(form.price, PriceField(\"Price\"), true);\n"
                                      "}\n"
                                      "ORDER_BOX_NUMBER ReadOrderBox(const FIELD_READING& reading, bool blank);\n")},
        {"windows/ticket/CPage.cpp", page},
    };
    const CONTROL_TEXT_FIELDS fields = ControlTextFields(views);
    EXPECT_EQ(fields.at("windows/ticket").count("price"), 1u);
    EXPECT_EQ(fields.at("windows/ticket").count("m_strShares"), 1u);
    found.clear();
    for (const SOURCE& s : views)
        for (const NUMBER_SITE& site : ControlTextReads(s.file, s.code, fields))
            found.push_back(s.file + " " + std::to_string(site.line) + " " + site.function);
    EXPECT_EQ(found, (std::vector<std::string>{"windows/ticket/CTicket.cpp 11 CTicket::Price",
                                               "windows/ticket/CTicket.cpp 12 CTicket::Price",
                                               "windows/ticket/CTicket.cpp 16 CTicket::Stored",
                                               "windows/ticket/model/TicketForm.cpp 3 Price"}));
}

// No window, page or exchange saves a number with the plain exchange: a number setting is a number field
// exchanged with DDX_Number (or kept as its text and checked with CheckNumber).
TEST(NumberReaders, NoNumberIsSavedByThePlainExchange)
{
    const fs::path root(CP_SOURCE_DIR);
    std::vector<NUMBER_SITE> sites;
    for (const SOURCE& s : ViewSources()) {
        std::string header;
        if (s.file.size() > 4 && s.file.compare(s.file.size() - 4, 4, ".cpp") == 0) {
            const fs::path h = root / (s.file.substr(0, s.file.size() - 4) + ".h");
            if (fs::exists(h))
                header = BlankComments(ReadSource(h));
        }
        for (NUMBER_SITE& site : NumberExchanges(s.file, s.code, header))
            sites.push_back(std::move(site));
    }
    EXPECT_TRUE(sites.empty()) << sites.size() << " numbers saved by DDX_Text; the field is a number field "
                                                  "(a FIELD line) exchanged with DDX_Number:\n"
                               << Listed(sites);
}

// No window, page or exchange reads a number from a control's text: it asks the number field
// (CEdit::ReadNumber), which counts the keys the field dropped. Each allowed place is named with its reason,
// and each still reads (a place that went leaves the table with it).
TEST(NumberReaders, NoNumberIsReadFromAControlsText)
{
    std::set<std::pair<std::string, std::string>> listed, used;
    for (const READER& r : kControlTextReaders) {
        EXPECT_TRUE(listed.insert({r.file, r.function}).second) << "listed twice: " << r.file << " " << r.function;
        EXPECT_GT(std::string(r.reason).size(), 10u) << r.function << ": say why";
    }
    const CONTROL_TEXT_FIELDS fields = ControlTextFields(ViewSources());
    std::vector<NUMBER_SITE> unlisted;
    for (const SOURCE& s : ViewSources()) {
        for (NUMBER_SITE& site : ControlTextReads(s.file, s.code, fields)) {
            if (listed.count({site.file, site.function}))
                used.insert({site.file, site.function});
            else
                unlisted.push_back(std::move(site));
        }
    }
    EXPECT_TRUE(unlisted.empty()) << unlisted.size() << " numbers read from a control's text; ask the number "
                                                        "field (CEdit::ReadNumber / ReadNumberIn):\n"
                                  << Listed(unlisted);
    for (const auto& key : listed)
        EXPECT_TRUE(used.count(key)) << "listed but reads no control's text: " << key.first << " " << key.second;
}

// The older exchanges name the field at the call and read the box's text themselves: no window uses them.
TEST(NumberReaders, NoWindowUsesTheOlderExchanges)
{
    static const std::regex older(R"(\b(DDX_TypedNumber|CheckTypedNumber|RefuseDroppedTyping)\s*\()");
    std::vector<std::string> callers;
    for (const SOURCE& s : ViewSources()) {
        if (s.file == "controls/TypedNumberExchange.h")
            continue;
        for (auto it = std::sregex_iterator(s.code.begin(), s.code.end(), older); it != std::sregex_iterator(); ++it) {
            const size_t at = static_cast<size_t>(it->position(0));
            callers.push_back(s.file + ":" + std::to_string(LineAt(s.code, at)) + " in " + EnclosingFunction(s.code, at) +
                              ": " + std::string((*it)[1]));
        }
    }
    std::string lines;
    for (const std::string& c : callers)
        lines += c + "\n";
    EXPECT_TRUE(callers.empty()) << callers.size() << " calls of the older exchanges; use DDX_Number / CheckNumber:\n"
                                 << lines;
}
