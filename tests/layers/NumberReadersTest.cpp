// A number a trader types goes through the typed-number rule (foundation/TypedNumber.h), never through a
// C-library read, which takes "1e39" and 99999999999 and turns them into numbers nobody typed. This walks
// every source of windows/, settings/ and hotkeys/ and finds each C-library number read (atof, strtod,
// strtof, stod, stof, atoi, strtol, stoi and their kin, sscanf with a number conversion); each must sit in a
// reader of a text nobody types, named in the table below with its reason. Qt-free and quick: it reads
// the tree.

#include <gtest/gtest.h>

#include <algorithm>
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
    {"hotkeys/pages/model/TraderKeysPageState.cpp", "OnSizeStepped",
     "the size field's digits, which its own key filter keeps whole and in range as they are typed"},
    {"hotkeys/pages/model/TraderKeysPageState.cpp", "SizeFieldFilter",
     "the size field's digits, which its own key filter keeps whole and in range as they are typed"},
    {"settings/WindowSettingsIo.cpp", "HoldsWholeWindowSections", "section names of a stored settings file"},
    {"windows/baskets/CBasketOrderManager.cpp", "CBasketOrderManager::AddBasket", "sizes and sides of a stored basket slot"},
    {"windows/baskets/CBasketOrderManager.cpp", "CBasketOrderManager::GetPriceSource", "a stored basket slot's settings"},
    {"windows/baskets/COrderEntryBasketSlots.cpp", "COrderEntryBasket::LoadBasket",
     "the stored layout of a basket entry window"},
    {"windows/baskets/model/BasketCellText.cpp", "RegroupSizeText", "size cells the window wrote from its panel"},
    {"windows/baskets/model/BasketCellText.cpp", "ReadCount", "size cells the window wrote from its panel"},
    {"windows/baskets/model/BasketLayoutText.cpp", "ReadInt", "the stored layout of a basket entry window"},
    {"windows/baskets/model/BasketOrderSend.cpp", "CheckOrderForm",
     "the quantity the window took by the typed-number rule and wrote back as digits"},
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
    {"windows/orderentry/model/DummyTradeRules.cpp", "BuildDummyTrade",
     "a typed quantity, read only once every character was found a digit, and bounded to the record's int"},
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
    {"windows/risk/CRiskMonitorDlg.cpp", "CRiskMonitorDlg::OnTimer", "trader id cells the monitor wrote"},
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

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text with comments blanked (newlines kept), so that words in them are not calls.
std::string WithoutComments(const std::string& text)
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
    const std::string code = WithoutComments(text);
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
            for (READ_SITE& site : NumberReads(file, ReadFile(entry.path())))
                sites.push_back(std::move(site));
        }
    }
    return sites;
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
