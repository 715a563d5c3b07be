// The personal stock sorter's symbol-list files, default settings and colours dialog, the window made
// from stand-in facets (no session): lists saved and loaded through the scripted file choosers (a failed save keeps the
// old file), defaults stored once per type and restored into both grids, and the colours dialog's OK,
// "All" buttons, restore box and short colour texts.

#include "StockSorterStandIns.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/Messages.h"
#include "platform/ui/grid/GridDefs.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/UiThread.h"
#include "settings/DefaultWindowSettings.h"
#include "tests/windows/common/EncodedListFiles.h"
#include "tests/windows/common/ForeignListFiles.h"
#include "windows/common/model/SettingsSections.h"
#include "windows/sorters/CStockSorterColors.h"

namespace stocksortertest {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class StockSorterFilesTest : public StockSorterWindowTest {
protected:
    void SetUp() override
    {
        StockSorterWindowTest::SetUp();
        m_dir = fs::temp_directory_path() / ("cp-stk-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        StockSorterWindowTest::TearDown();
        fs::remove_all(m_dir);
    }
    std::string File(const std::string& name) const { return (m_dir / name).string(); }
    // The Load command, and the event loop run until the list is in (a long file is read aside).
    void LoadAndWait(CStockSorterDlg* w, const std::string& path)
    {
        w->LoadStockList(path);
        WaitForLoad(w);
    }
    static void WaitForLoad(CStockSorterDlg* w)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (w->IsLoadingList() && std::chrono::steady_clock::now() < until)
            UiThread::Pump(1);
    }
    // A list of `count` symbols, S0000 .. in the order a step prime to the count gives.
    std::string WriteLongList(const std::string& name, int count, const char* prefix = "S")
    {
        std::string bytes;
        for (int i = 0; i < count; ++i) {
            char line[24];
            std::snprintf(line, sizeof line, "%s%05d\r\n", prefix, static_cast<int>((i * 7919L) % count));
            bytes += line;
        }
        const std::string path = File(name);
        WriteFile(path, bytes);
        return path;
    }
    bool Logged(const std::string& line)
    {
        const std::vector<std::string> lines = m_facets.LogLines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(line) != std::string::npos; });
    }
    // The file chooser answered with a path.
    void Choose(const std::string& path)
    {
        ModalAnswer answer;
        answer.result = IDOK;
        answer.path = path;
        m_answers.Push(answer);
    }
    void PickColor(COLORREF color)
    {
        ModalAnswer answer;
        answer.result = IDOK;
        answer.color = color;
        m_answers.Push(answer);
    }
    std::vector<std::string> HeaderTexts(CGridCtrl& grid)
    {
        std::vector<std::string> out;
        for (int c = 0; c < grid.GetColumnCount(); ++c)
            out.push_back((grid.GetCell(0, c) ? grid.GetCell(0, c)->GetKeyText() : "") + ":" +
                          std::to_string(grid.GetColumnWidth(c)));
        return out;
    }

    fs::path m_dir;
    CScriptedAnswerer m_answers;
};

TEST_F(StockSorterFilesTest, SavesEveryRowButTheEntryRowAndAFailedSaveKeepsTheOldFile)
{
    CStockSorterDlg* w = Open({"IBM", "*TECH*", "MSFT", "GE"});
    ASSERT_NE(w, nullptr);
    const std::string path = File("list.stk");
    Choose(path);
    w->SendMessage(WM_COMMAND, 33028, 0);
    ASSERT_FALSE(m_answers.Asked().empty());
    const ModalQuestion asked = m_answers.Asked().back();
    EXPECT_EQ(asked.kind, ModalKind::FileSave);
    EXPECT_EQ(asked.filter, "(*.stk)|*.stk|All Files (*.*)|*.*||");
    EXPECT_EQ(asked.defaultExtension, "stk");
    EXPECT_EQ(ReadFile(path), "IBM\r\n*TECH*\r\nMSFT\r\nGE\r\n") << "three symbols and a label: four lines";

    // Nothing can be written beside the list: the old list stays whole and the log says why.
    fs::create_directory(path + ".tmp");
    w->AddRow("DELL", nullptr, 0, false, true);
    w->SaveStockList(path);
    EXPECT_EQ(ReadFile(path), "IBM\r\n*TECH*\r\nMSFT\r\nGE\r\n");
    EXPECT_TRUE(Logged("Can't open the file " + path + ", cause: ")) << "the failed save is logged";
    fs::remove(path + ".tmp");

    // A list the trader marked read-only is not replaced, and the trader is told why.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    w->SaveStockList(path);
    EXPECT_EQ(ReadFile(path), "IBM\r\n*TECH*\r\nMSFT\r\nGE\r\n");
    ASSERT_FALSE(m_answers.Asked().empty());
    EXPECT_EQ(m_answers.Asked().back().text, "The list was not saved to '" + path + "':\nCan't replace " + path +
                                                 ": the file is read-only");
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(StockSorterFilesTest, LoadsAListByTheSorterRulesAndKeepsRealTimeSort)
{
    CStockSorterDlg* w = Open({"ZZZ", "*OLD*"});
    ASSERT_NE(w, nullptr);
    const std::string path = File("load.stk");
    WriteFile(path, " msft\n\nMSFT\nIBM\n*L*\r\n*L*\r\naapl");
    Choose(path);
    w->SendMessage(WM_COMMAND, 33029, 0);
    EXPECT_EQ(m_answers.Asked().back().kind, ModalKind::FileOpen);
    EXPECT_EQ(w->RowTexts(), (std::vector<std::string>{"MSFT", "IBM", "*L*", "*L*", "AAPL", ""}));
    EXPECT_EQ(w->RecordCount(), 3u);
    EXPECT_EQ(w->ContainsSymbol("ZZZ"), 0) << "the rows before are gone";
    EXPECT_TRUE(Logged("Bad or missing symbol in line 2 "));
    w->OnMessage(&static_cast<const CMessage&>(Quote("IBM", 20, 20.01)));
    EXPECT_EQ(w->GetCellText("IBM", kBid), "20.00") << "a loaded row takes its quotes";

    // Sorted by Symbol with Real-time Sort on: the load ends sorted and with Real-time Sort still on.
    w->OnSortOnHeaderClick();
    w->SendMessage(GM_HEADER_CLICK, static_cast<WPARAM>(w->GetColumnPosition(kSymbol)) << 16, 0);
    w->OnRealTimeSort();
    ASSERT_TRUE(w->GetOptions().realTimeSort);
    WriteFile(path, "MSFT\nGE\n*Z*\nAAPL\n");
    w->LoadStockList(path);
    EXPECT_EQ(w->RowTexts(), (std::vector<std::string>{"*Z*", "AAPL", "GE", "MSFT", ""}));
    EXPECT_TRUE(w->GetOptions().realTimeSort);

    // Saved by an editor as UTF-16 without a mark: the symbols, not one "M".
    WriteFile(path, encodedfiles::Utf16("MSFT\r\nGE\r\n", true));
    w->LoadStockList(path);
    EXPECT_EQ(w->RowTexts(), (std::vector<std::string>{"GE", "MSFT", ""}));

    // A file that does not open changes nothing and is logged.
    w->LoadStockList(File("missing.stk"));
    EXPECT_EQ(w->RowTexts(), (std::vector<std::string>{"GE", "MSFT", ""}));
    EXPECT_TRUE(Logged("Can't open the file " + File("missing.stk") + ", cause: 2"));
}

TEST_F(StockSorterFilesTest, AFileThatIsNoSymbolListChangesNothingAndTheTraderIsTold)
{
    CStockSorterDlg* w = Open({"IBM", "*TECH*", "MSFT"});
    ASSERT_NE(w, nullptr);
    const std::vector<std::string> before = w->RowTexts();
    std::string random(1 << 20, '\0');
    uint32_t seed = 11;
    for (char& c : random) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    struct Case {
        std::string what;
        std::string bytes;
        const char* said;
    };
    std::vector<Case> cases = {
        {"random", random, "is not a list of symbols"},
        {"empty", "", "holds no symbols"},
        {"alerts", "AAA,1,2,0,x\r\nBBB,1,2,0,\r\n", "2 of 2 lines could not be read as symbols"},
        {"a comment block, labels alone", foreignfiles::kCommentBlock, "holds no symbols"},
    };
    for (const foreignfiles::FILE_CASE& c : foreignfiles::ForeignTo("stk"))
        if (c.bytes != foreignfiles::kCommentBlock)
            cases.push_back({c.what, c.bytes, "is not a list of symbols"});
    // Saved by an editor with a character the program's text has no place for: refused, never fragments.
    for (const encodedfiles::FORM& form : encodedfiles::FormsBeyondLatin1("ZZZA\r\nZZZB\r\n"))
        cases.push_back({form.what, form.bytes, "text with a character outside the Western single-byte set on line 3"});
    const size_t subscribed = m_facets.SubscribedSymbols().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = File(c.what + ".stk");
        WriteFile(path, c.bytes);
        const size_t asked = m_answers.Asked().size();
        LoadAndWait(w, path);
        EXPECT_EQ(w->RowTexts(), before);
        ASSERT_EQ(m_answers.Asked().size(), asked + 1) << "said on screen";
        const std::string text = m_answers.Asked().back().text;
        EXPECT_NE(text.find("'" + path + "' was not loaded"), std::string::npos) << text;
        EXPECT_NE(text.find(c.said), std::string::npos) << text;
        EXPECT_NE(text.find("Nothing was changed."), std::string::npos) << text;
        EXPECT_TRUE(Logged(text));
    }
    EXPECT_EQ(m_facets.SubscribedSymbols().size(), subscribed) << "nothing read from them is subscribed";

    // A file that cannot be opened changes nothing, and the trader is told.
    const size_t asked = m_answers.Asked().size();
    w->LoadStockList(File("missing.stk"));
    EXPECT_EQ(w->RowTexts(), before);
    ASSERT_EQ(m_answers.Asked().size(), asked + 1);
    EXPECT_EQ(m_answers.Asked().back().text, "'" + File("missing.stk") +
                                                 "' was not loaded: it could not be opened (No such file or directory). "
                                                 "Nothing was changed.");

    // One damaged line in a list: the list loads without it, and the trader hears how many were left out.
    const std::string damaged = File("damaged.stk");
    WriteFile(damaged, "GE\r\n\x01\x02\xFF\r\nDELL\r\n");
    w->LoadStockList(damaged);
    EXPECT_EQ(w->RowTexts(), (std::vector<std::string>{"GE", "DELL", ""}));
    EXPECT_NE(m_answers.Asked().back().text.find("1 line could not be read as symbols and was left out"),
              std::string::npos);
    EXPECT_TRUE(Logged("Bad or missing symbol in line 2 "));
}

TEST_F(StockSorterFilesTest, AListOf90000SymbolsGoesInWhileTheInterfaceRunsAndTheLongestStallIsReported)
{
    CStockSorterDlg* w = Open({"OLD"});
    ASSERT_NE(w, nullptr);
    const std::string caption = w->GetWindowText();
    constexpr int kSymbols = 90000;
    std::string bytes;
    for (int i = 0; i < kSymbols; ++i) {
        char line[16];
        std::snprintf(line, sizeof line, "S%05d\r\n", i);
        bytes += line;
    }
    const std::string path = File("large.stk");
    WriteFile(path, bytes);

    // The event loop is pumped as the program's own would run it; each step's time is what the trader
    // would wait for the window (or any other) to answer.
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto step = Clock::now();
    w->LoadStockList(path);
    double longest = std::chrono::duration<double, std::milli>(Clock::now() - step).count();
    size_t steps = 0;
    bool progressShown = false;
    while (w->IsLoadingList() && Clock::now() - start < std::chrono::minutes(5)) {
        progressShown = progressShown || w->GetWindowText().find(" - Loading ") != std::string::npos;
        step = Clock::now();
        UiThread::Pump(0);
        longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - step).count());
        ++steps;
    }
    const double total = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    RecordProperty("longest_stall_ms", std::to_string(longest));
    RecordProperty("load_ms", std::to_string(total));
    std::printf("90,000-symbol list: loaded in %.0f ms over %zu steps, the longest %.1f ms%s\n", total, steps,
                longest, progressShown ? ", progress in the caption" : "");

    ASSERT_FALSE(w->IsLoadingList());
    EXPECT_EQ(w->RecordCount(), static_cast<size_t>(kSymbols));
    EXPECT_EQ(w->ContainsSymbol("OLD"), 0);
    const std::vector<std::string> rows = w->RowTexts();
    ASSERT_EQ(rows.size(), static_cast<size_t>(kSymbols) + 1) << "the rows and the entry row";
    EXPECT_EQ(rows.front(), "S00000");
    EXPECT_EQ(rows[kSymbols - 1], "S89999");
    EXPECT_EQ(w->GetWindowText(), caption) << "the caption is given back";
}

TEST_F(StockSorterFilesTest, ALongListIsReadAsideGoesInSortedAndANewerListReplacesItOnlyOnceTaken)
{
    CStockSorterDlg* w = Open({"OLD"});
    ASSERT_NE(w, nullptr);
    const std::string caption = w->GetWindowText();
    w->OnSortOnHeaderClick();
    w->SendMessage(GM_HEADER_CLICK, static_cast<WPARAM>(w->GetColumnPosition(kSymbol)) << 16, 0);
    constexpr int kCount = 12000;  // long enough to be read aside
    const std::string first = WriteLongList("first.stk", kCount);
    std::vector<std::string> sorted;
    for (int i = 0; i < kCount; ++i) {
        char symbol[16];
        std::snprintf(symbol, sizeof symbol, "S%05d", i);
        sorted.push_back(symbol);
    }

    // Nothing changes until the file is read and taken; the caption says what goes on.
    w->LoadStockList(first);
    ASSERT_TRUE(w->IsLoadingList());
    EXPECT_EQ(w->RowTexts(), (std::vector<std::string>{"OLD", ""}));
    EXPECT_NE(w->GetWindowText().find(caption + " - "), std::string::npos) << w->GetWindowText();

    // A foreign file chosen meanwhile is refused when read and leaves the list going in; a symbol the
    // trader adds between two slices keeps its row, sorted into place at the end.
    std::string random(100000, '\0');
    uint32_t seed = 7;
    for (char& c : random) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    WriteFile(File("random.stk"), random);
    w->LoadStockList(File("random.stk"));
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (w->IsLoadingList() && w->FindSymbolRow("OLD") >= 0 && std::chrono::steady_clock::now() < until)
        UiThread::Pump(1);
    w->AddRow("ZZTOP", nullptr, 0, false, true);
    WaitForLoad(w);
    ASSERT_FALSE(w->IsLoadingList());
    ASSERT_FALSE(m_answers.Asked().empty());
    EXPECT_NE(m_answers.Asked().back().text.find("random.stk' was not loaded"), std::string::npos);
    std::vector<std::string> expected = sorted;
    expected.push_back("ZZTOP");
    expected.push_back("");
    EXPECT_EQ(w->RowTexts(), expected) << "every row, in the order the sort gives";
    EXPECT_EQ(w->RecordCount(), static_cast<size_t>(kCount) + 1);
    EXPECT_EQ(w->GetWindowText(), caption) << "the caption is given back";

    // A newer list taken while one goes in replaces it whole.
    const std::string second = WriteLongList("second.stk", 9000, "T");
    w->LoadStockList(first);
    while (w->IsLoadingList() && w->FindSymbolRow("ZZTOP") >= 0 && std::chrono::steady_clock::now() < until)
        UiThread::Pump(1);
    LoadAndWait(w, second);
    const std::vector<std::string> rows = w->RowTexts();
    ASSERT_EQ(rows.size(), 9001u);
    EXPECT_EQ(rows.front(), "T00000");
    EXPECT_EQ(rows[8999], "T08999");
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end() - 1));
    EXPECT_EQ(w->RecordCount(), 9000u);
    EXPECT_EQ(w->ContainsSymbol("S00000"), 0);
    EXPECT_EQ(w->GetWindowText(), caption);
}

TEST_F(StockSorterFilesTest, DefaultSettingsAreKeptOncePerTypeAndRestoreBothGrids)
{
    CStockSorterDlg* w = Open({"IBM", "MSFT"});
    ASSERT_NE(w, nullptr);
    PROFILE_LAYOUT& layout = m_facets.profile.layout;
    EXPECT_FALSE(w->HasDefaultSettings());
    // Header hidden and drag and drop on, then stored twice.
    w->OnHideHeader();
    w->OnDragDrop();
    w->SendMessage(WM_COMMAND, 33031, 0);
    w->SendMessage(WM_COMMAND, 33031, 0);
    EXPECT_TRUE(w->HasDefaultSettings());
    EXPECT_EQ(std::count_if(layout.defaultWindows.begin(), layout.defaultWindows.end(),
                            [](const WINDOW_SETTINGS& s) { return s.windowId == WT_STOCK_SORTER; }),
              1);
    EXPECT_EQ(std::count(layout.defaultsWinIds.begin(), layout.defaultsWinIds.end(), "138"), 1);
    const WINDOW_SETTINGS* stored = FindDefaultWindowSettings(layout, WT_STOCK_SORTER);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(GetSettingsSection(stored->columnSettings, 3), "1");
    EXPECT_EQ(GetSettingsSection(stored->columnSettings, 10), "1");
    const std::vector<std::string> savedMain = HeaderTexts(w->Grid());
    const std::vector<std::string> savedTotals = HeaderTexts(w->TotalsGrid());

    // Columns moved and resized, the options turned back, then the default loaded.
    w->SendMessage(GM_COLUMN_MOVING, MAKEWPARAM(0, 5), reinterpret_cast<LPARAM>(&w->Grid()));
    w->Grid().SetColumnWidth(2, 7);
    w->TotalsGrid().SetColumnWidth(2, 7);
    w->OnHideHeader();
    w->OnDragDrop();
    ASSERT_NE(HeaderTexts(w->Grid()), savedMain);
    w->SendMessage(WM_COMMAND, 33030, 0);
    EXPECT_EQ(HeaderTexts(w->Grid()), savedMain);
    EXPECT_EQ(HeaderTexts(w->TotalsGrid()), savedTotals);
    EXPECT_TRUE(w->GetOptions().headerHidden) << "section 3 read negated, then toggled back";
    EXPECT_TRUE(w->GetOptions().dragDrop) << "section 10 likewise";
    EXPECT_EQ(w->RowTexts(), (std::vector<std::string>{"IBM", "MSFT", ""})) << "the rows are the window's own";
    w->OnMessage(&static_cast<const CMessage&>(Quote("MSFT", 30, 30.01)));
    EXPECT_EQ(w->GetCellText("MSFT", kBid), "30.00") << "cells found by column id after the move";
}

TEST_F(StockSorterFilesTest, ColoursDialogAppliesWhatItShows)
{
    CStockSorterDlg* w = Open({"IBM"});
    ASSERT_NE(w, nullptr);
    const std::string before = GetSettingsSection(w->GetSettings()->columnSettings, 1);

    // OK at once hands back the same 22 values; one dialog per sorter.
    w->SendMessage(WM_COMMAND, 32987, 0);
    CStockSorterColors* dialog = w->GetColorsDialog();
    ASSERT_NE(dialog, nullptr);
    w->SendMessage(WM_COMMAND, 32987, 0);
    EXPECT_EQ(w->GetColorsDialog(), dialog);
    EXPECT_EQ(dialog->FormatColors(), before);
    dialog->OnOK();
    EXPECT_EQ(w->GetColorsDialog(), nullptr);
    EXPECT_EQ(GetSettingsSection(w->GetSettings()->columnSettings, 1), before);

    // "All Background" yellow: every item, the "All" buttons keep their look.
    w->OnChangeColors();
    dialog = w->GetColorsDialog();
    ASSERT_NE(dialog, nullptr);
    const COLORREF allFace = dialog->AllTextButton().m_crFace;
    PickColor(0x00FFFF);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(1571, BN_CLICKED), 0);
    for (int i = 0; i < CStockSorterColors::kItems; ++i) {
        EXPECT_EQ(dialog->TextButton(i).m_crFace, 0x00FFFFu) << i;
        EXPECT_EQ(dialog->BackButton(i).m_crFace, 0x00FFFFu) << i;
        EXPECT_EQ(dialog->TextButton(i).m_crText, w->GetColor(i, true, false)) << i;
    }
    EXPECT_EQ(dialog->AllTextButton().m_crFace, allFace);
    EXPECT_EQ(dialog->AllBackButton().m_crText, 0u);

    // Restore on shows the construction colours, off brings back what was shown.
    const std::string shown = dialog->FormatColors();
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(1471, BN_CLICKED), 0);
    EXPECT_EQ(dialog->GetRestoreState(), 1);
    for (int i = 0; i < CStockSorterColors::kItems; ++i) {
        EXPECT_EQ(dialog->TextButton(i).m_crText, w->GetColor(i, true, true)) << i;
        EXPECT_EQ(dialog->BackButton(i).m_crFace, w->GetColor(i, false, true)) << i;
    }
    EXPECT_EQ(dialog->TextButton(2).m_crText, 0xFEFFFFu) << "Up Tick";
    EXPECT_EQ(dialog->TextButton(2).m_crFace, 0x008000u);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(1471, BN_CLICKED), 0);
    EXPECT_EQ(dialog->GetRestoreState(), 0);
    EXPECT_EQ(dialog->FormatColors(), shown);

    // A changed colour clears the box without restoring; OK applies the colours shown.
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(1471, BN_CLICKED), 0);
    PickColor(0x123456);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(1553, BN_CLICKED), 0);  // Up Tick background
    EXPECT_EQ(dialog->GetRestoreState(), 0);
    EXPECT_EQ(dialog->TextButton(2).m_crFace, 0x123456u);
    EXPECT_EQ(dialog->BackButton(2).m_crFace, 0x123456u);
    EXPECT_EQ(dialog->TextButton(3).m_crFace, w->GetColor(3, false, true)) << "still the construction colours";
    dialog->SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(w->GetColor(2, false, false), 0x123456u);
    EXPECT_EQ(w->GetColor(3, false, false), w->GetColor(3, false, true));

    // Cancel after changes leaves the sorter as it was.
    const std::string applied = GetSettingsSection(w->GetSettings()->columnSettings, 1);
    w->OnChangeColors();
    dialog = w->GetColorsDialog();
    ASSERT_NE(dialog, nullptr);
    PickColor(0x0000FF);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(1570, BN_CLICKED), 0);
    dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(w->GetColorsDialog(), nullptr);
    EXPECT_EQ(GetSettingsSection(w->GetSettings()->columnSettings, 1), applied);
}

TEST_F(StockSorterFilesTest, AnEmptyColourFieldShiftsTheLaterItems)
{
    CStockSorterDlg* w = Open({"IBM"});
    ASSERT_NE(w, nullptr);
    auto* dialog = new CStockSorterColors("1,2,,4,5,6,7", w, w);
    ASSERT_TRUE(dialog->Create(CStockSorterColors::IDD, nullptr));
    const COLORREF initialFace = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(dialog->TextButton(0).m_crText, 1u);
    EXPECT_EQ(dialog->TextButton(0).m_crFace, 2u);
    EXPECT_EQ(dialog->TextButton(1).m_crFace, initialFace) << "Selection keeps the button's colours";
    EXPECT_EQ(dialog->TextButton(2).m_crText, 4u) << "the next item reads one field earlier";
    EXPECT_EQ(dialog->TextButton(2).m_crFace, 5u);
    EXPECT_EQ(dialog->TextButton(3).m_crText, 6u);
    EXPECT_EQ(dialog->TextButton(3).m_crFace, 7u);
    EXPECT_EQ(dialog->TextButton(4).m_crFace, initialFace);
    dialog->DestroyWindow();
}

}  // namespace
}  // namespace stocksortertest
