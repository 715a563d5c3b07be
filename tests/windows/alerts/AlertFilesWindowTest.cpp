// The alert windows' list files and colour dialogs offscreen, on stand-in facets: ".ale" and ".trl" lists saved and loaded
// through the scripted file choosers (rows replaced with their armed orders dropped, old and new symbols
// subscribed, a failed save keeping the old file, a file that does not open only logged, a file that
// is no list changing nothing and said on screen), and the two
// colour dialogs (reading the first twelve values, picking, OK and Cancel, one per window).

#include "TrailingStopsFixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/ui/CMenu.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/UiThread.h"
#include "platform/ui/grid/GridDefs.h"
#include "tests/windows/common/EncodedListFiles.h"
#include "tests/windows/common/ForeignListFiles.h"
#include "windows/alerts/CPriceAlertsColors.h"
#include "windows/alerts/CTrailingStopsColors.h"

namespace alertstest {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A folder of its own per test, the file choosers and the colour picker answered from a script.
struct Scratch {
    Scratch()
    {
        dir = fs::temp_directory_path() / ("cp-alertlists-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Scratch() { fs::remove_all(dir); }
    std::string File(const std::string& name) const { return (dir / name).string(); }
    void Answer(int result, const std::string& path = std::string(), COLORREF color = 0)
    {
        ModalAnswer answer;
        answer.result = result;
        answer.path = path;
        answer.color = color;
        answers.Push(answer);
    }
    fs::path dir;
    CScriptedAnswerer answers;
};

// The menu entries the window greys before its context menu shows (the window's protected
// PrepareMenu, reached through a member pointer that a derived class may name).
template <class Window>
class CMenuProbe : public Window {
public:
    using Window::PrepareMenu;
};

template <class Window>
bool Greyed(Window* w, UINT menuId, UINT item)
{
    CMenu menu;
    if (!menu.LoadMenu(menuId))
        return false;
    CMenu* popup = menu.GetSubMenu(0);
    void (Window::*prepare)(CMenu&) = &CMenuProbe<Window>::PrepareMenu;
    (w->*prepare)(*popup);
    return (popup->GetMenuState(item, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

std::vector<std::string> Values(const std::string& text)
{
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string value;
    while (std::getline(in, value, ','))
        out.push_back(value);
    return out;
}

// ---- price alert lists ----

TEST_F(PriceAlertsWindowTest, AlertsAreSavedInTheOrderAddedAndAFailedSaveKeepsTheOldFile)
{
    Scratch scratch;
    Profile()->layout.market.pricePrecision = 2;
    CPriceAlertsDlg* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(Greyed(w, 351, 33217)) << "nothing to save while only the header is there";
    w->AddAlert("SYMB", 25.5f, 0, kAlertBid, "x", false, nullptr, false);
    w->AddAlert("big", 0, 1234.5f, kAlertLast, "buy\r\nthen sell", false, nullptr, false);
    w->AddAlert("IBM", 0, 130.25f, kAlertAsk, "", false, nullptr, false);
    EXPECT_FALSE(Greyed(w, 351, 33217));
    // Sorted descending by symbol on screen; the file keeps the order the alerts were added in.
    w->OnSortOnHeaderClick();
    w->SendMessage(GM_HEADER_CLICK, static_cast<WPARAM>(w->GetColumnPosition(CPriceAlertsDlg::kSymbol)) << 16, 0);

    const std::string path = scratch.File("alerts.ale");
    scratch.Answer(IDOK, path);
    w->SendMessage(WM_COMMAND, 33217, 0);
    ASSERT_FALSE(scratch.answers.Asked().empty());
    const ModalQuestion asked = scratch.answers.Asked().back();
    EXPECT_EQ(asked.kind, ModalKind::FileSave);
    EXPECT_EQ(asked.filter, "(*.ale)|*.ale|All Files (*.*)|*.*||");
    EXPECT_EQ(asked.defaultExtension, "ale");
    // No above level keeps its decimals (a lone digit there is a trailing stop's); the symbol is written as it reads.
    const std::string saved = "SYMB,25.50,0.00,1,x\r\nBIG,0,1234.50,0,buy  then sell\r\nIBM,0,130.25,2,\r\n";
    EXPECT_EQ(ReadBytes(path), saved);

    // Nothing can be written beside the list: the old list stays byte for byte and the log says why.
    fs::create_directory(path + ".tmp");
    w->AddAlert("DELL", 1, 0, 0, "", false, nullptr, false);
    w->SaveAlertsList(path);
    EXPECT_EQ(ReadBytes(path), saved);
    EXPECT_EQ(LogCount("Can't open the file " + path + ", cause: "), 1u);

    // A cancelled chooser writes nothing.
    const std::string other = scratch.File("other.ale");
    scratch.Answer(IDCANCEL);
    w->SendMessage(WM_COMMAND, 33217, 0);
    EXPECT_FALSE(fs::exists(other));
}

TEST_F(PriceAlertsWindowTest, LoadingReplacesEveryRowDropsArmedOrdersAndSubscribesOldAndNewSymbols)
{
    Scratch scratch;
    CPriceAlertsDlg* w = Open();
    ASSERT_NE(w, nullptr);
    const CMsgOrder order = LimitBuy("OLD", 100, 9.9f);
    w->AddAlert("OLD", 10.0f, 0, kAlertLast, "", false, &order, false);
    w->AddAlert("KEEP", 5.0f, 0, kAlertLast, "", false, &order, false);
    ASSERT_EQ(m_facets.armedOrders.load(), 2);

    const std::string path = scratch.File("load.ale");
    WriteBytes(path, "AAPL,150,0\nmsft,25.50,27,0,earnings week\r\nKEEP,1234.50,0,1,buy, then sell\n"
                     "IBM,0,130.25,2,\n,1,2,0,no symbol\nmsft,25.50,27,0,earnings week\n");
    scratch.Answer(IDOK, path);
    w->SendMessage(WM_COMMAND, 33218, 0);
    const std::vector<ModalQuestion> asked = scratch.answers.Asked();
    ASSERT_GE(asked.size(), 2u);
    EXPECT_EQ(asked[asked.size() - 2].kind, ModalKind::FileOpen);
    // The two lines that give no alert are left out, and the trader is told so.
    EXPECT_EQ(asked.back().kind, ModalKind::MessageBox);
    EXPECT_NE(asked.back().text.find("2 lines could not be read as price alerts and were left out; the other 4 were "
                                     "loaded."),
              std::string::npos)
        << asked.back().text;

    ASSERT_EQ(w->GetUsedRows(), 5) << "four rows, in file order; the three-field line is skipped";
    // A symbol kept in lower case in the file is read as the feed names it.
    const std::vector<std::string> expected = {"MSFT|25.5|27|0|earnings week", "KEEP|1234.5|0|1|buy, then sell",
                                               "IBM|0|130.25|2|", "MSFT|25.5|27|0|earnings week"};
    for (int row = 1; row <= 4; ++row) {
        PRICE_ALERT_ITEM item;
        ASSERT_TRUE(w->GetRowItem(row, item));
        std::ostringstream got;
        got << item.strSymbol << "|" << item.fBelowPrice << "|" << item.fAbovePrice << "|" << item.nTriggerPrice
            << "|" << item.strComment;
        EXPECT_EQ(got.str(), expected[static_cast<size_t>(row - 1)]);
        EXPECT_FALSE(item.bOrderAttached);
    }
    EXPECT_EQ(w->GetAttachedOrders(), 0);
    EXPECT_EQ(m_facets.armedOrders.load(), 0) << "the old rows' orders are dropped";
    // The session's own alerts are the new rows.
    const PRICE_ALERT_LIST alerts = m_facets.CopyPriceAlertList();
    ASSERT_EQ(alerts.size(), 4u);
    EXPECT_EQ(alerts[1].symbol, "KEEP");
    EXPECT_EQ(alerts[1].triggerKind, 1);
    EXPECT_EQ(alerts[1].coverOrder, 0);
    // Old and new symbols, the skipped line's too, reach the subscriptions (which keep upper case).
    for (const char* symbol : {"OLD", "KEEP", "AAPL", "MSFT", "IBM"})
        EXPECT_TRUE(WaitUntil([&] { return m_facets.IsSubscribed(symbol, w); })) << symbol;
    // A bid through a loaded level fires it, and nothing is sent: the row has no order.
    const CMsgLevel1 q = Quote("KEEP", 1000.0f, 1000.5f);
    w->OnMessage(&q);
    EXPECT_EQ(w->GetFiredCount(true), 1);
    EXPECT_EQ(LogCount("CheckAlert(): Send"), 0u);
    // So does a last price through the rows the file wrote in lower case.
    const CMsgTrade t = Trade("MSFT", 25.0f);
    w->OnMessage(&t);
    EXPECT_EQ(w->GetFiredCount(true), 3);
}

TEST_F(PriceAlertsWindowTest, ALongListIsReadAsideAndGoesInWholeInFileOrderWithTheSessionsAlerts)
{
    Scratch scratch;
    CPriceAlertsDlg* w = Open();
    ASSERT_NE(w, nullptr);
    const CMsgOrder order = LimitBuy("OLD", 100, 9.9f);
    w->AddAlert("OLD", 10.0f, 0, kAlertLast, "", false, &order, false);
    const std::string caption = w->GetWindowText();
    constexpr int kCount = 5000;  // long enough to be read aside
    std::string bytes;
    for (int i = 0; i < kCount; ++i) {
        char line[48];
        // Every symbol twice over the file: each line a row, in file order.
        std::snprintf(line, sizeof line, "A%04d,%d.25,0,0,line %d\r\n", (i * 37) % (kCount / 2), i % 90 + 1, i + 1);
        bytes += line;
    }
    const std::string path = scratch.File("long.ale");
    WriteBytes(path, bytes);

    w->LoadAlertsList(path);
    ASSERT_TRUE(w->IsLoadingList());
    EXPECT_EQ(w->GetUsedRows(), 2) << "the rows stay until the file is read and taken";
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (w->IsLoadingList() && std::chrono::steady_clock::now() < until)
        UiThread::Pump(1);
    ASSERT_FALSE(w->IsLoadingList());
    EXPECT_EQ(w->GetWindowText(), caption);
    ASSERT_EQ(w->GetUsedRows(), kCount + 1);
    for (int row : {1, 2, kCount / 2, kCount}) {
        PRICE_ALERT_ITEM item;
        ASSERT_TRUE(w->GetRowItem(row, item));
        EXPECT_EQ(item.strComment, "line " + std::to_string(row));
    }
    EXPECT_EQ(m_facets.armedOrders.load(), 0) << "the old row's order is dropped";
    // The session's alerts are the rows, in the same order, and are checked: a last price through a
    // loaded level fires both rows of its symbol.
    const PRICE_ALERT_LIST alerts = m_facets.CopyPriceAlertList();
    ASSERT_EQ(alerts.size(), static_cast<size_t>(kCount));
    EXPECT_EQ(alerts.front().comment, "line 1");
    EXPECT_EQ(alerts.back().comment, "line " + std::to_string(kCount));
    EXPECT_TRUE(WaitUntil([&] { return m_facets.IsSubscribed("A0000", w); }));
    const CMsgTrade t = Trade("A0000", 0.5f);
    w->OnMessage(&t);
    EXPECT_EQ(w->GetFiredCount(true), 2);
}

TEST_F(PriceAlertsWindowTest, AFileThatIsNoAlertListChangesNothingAndTheTraderIsTold)
{
    Scratch scratch;
    CPriceAlertsDlg* w = Open();
    ASSERT_NE(w, nullptr);
    const CMsgOrder order = LimitBuy("KEPT", 100, 9.9f);
    w->AddAlert("KEPT", 10.0f, 0, kAlertLast, "", false, &order, false);
    ASSERT_EQ(m_facets.armedOrders.load(), 1);

    const std::string missing = scratch.File("missing.ale");
    w->LoadAlertsList(missing);
    EXPECT_EQ(w->GetUsedRows(), 2) << "the rows stay";
    EXPECT_EQ(LogCount("Can't open the file " + missing + ", cause: 2"), 1u);
    ASSERT_FALSE(scratch.answers.Asked().empty()) << "a file that cannot be opened is said on screen";
    EXPECT_EQ(scratch.answers.Asked().back().text,
              "'" + missing + "' was not loaded: it could not be opened (No such file or directory). Nothing was changed.");
    // A folder chosen as the list reads no byte: nothing is replaced either.
    w->LoadAlertsList(scratch.dir.string());
    EXPECT_EQ(w->GetUsedRows(), 2);
    EXPECT_EQ(LogCount("Can't open the file " + scratch.dir.string() + ", cause: " + std::to_string(EISDIR)), 1u);

    std::string random(4096, '\0');
    for (size_t i = 0; i < random.size(); ++i)
        random[i] = static_cast<char>((i * 7919u + 13u) % 251u);
    struct Case {
        std::string what;
        std::string bytes;
        const char* said;
    };
    std::vector<Case> cases = {
        {"empty", "", "holds no price alerts"},
        {"random bytes", random, "is not a list of price alerts"},
        {"a symbol list of its own", "ZZZA\r\nZZZB\r\n", "2 of 2 lines could not be read as price alerts"},
    };
    for (const foreignfiles::FILE_CASE& c : foreignfiles::ForeignTo("ale"))
        cases.push_back({c.what, c.bytes, "is not a list of price alerts"});
    // Saved by an editor with a character the program's text has no place for: refused, never fragments.
    for (const encodedfiles::FORM& form : encodedfiles::FormsBeyondLatin1(foreignfiles::kPriceAlertList))
        cases.push_back({form.what, form.bytes, "text with a character outside the Western single-byte set on line 3"});
    const size_t subscribed = m_facets.SubscribedSymbolCount();
    const size_t sessionAlerts = m_facets.CopyPriceAlertList().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Picked through "All Files": a name that says alerts would vouch for rows that could be trailing stops.
        const std::string path = scratch.File(std::string(c.what) + ".txt");
        WriteBytes(path, c.bytes);
        const size_t asked = scratch.answers.Asked().size();
        w->LoadAlertsList(path);
        ASSERT_EQ(w->GetUsedRows(), 2);
        PRICE_ALERT_ITEM item;
        ASSERT_TRUE(w->GetRowItem(1, item));
        EXPECT_EQ(item.strSymbol, "KEPT");
        EXPECT_TRUE(item.bOrderAttached);
        EXPECT_EQ(m_facets.armedOrders.load(), 1);
        EXPECT_EQ(m_facets.CopyPriceAlertList().size(), sessionAlerts);
        ASSERT_EQ(scratch.answers.Asked().size(), asked + 1) << "said on screen";
        const std::string text = scratch.answers.Asked().back().text;
        EXPECT_NE(text.find("'" + path + "' was not loaded"), std::string::npos) << text;
        EXPECT_NE(text.find(c.said), std::string::npos) << text;
        EXPECT_NE(text.find("Nothing was changed."), std::string::npos) << text;
        EXPECT_EQ(LogCount(text), 1u);
    }
    EXPECT_EQ(m_facets.SubscribedSymbolCount(), subscribed) << "nothing read from them is subscribed";
    EXPECT_FALSE(m_facets.IsSubscribed("ZZZA", w));

    // A list saved as UTF-16 without a mark reads as its text.
    const std::string wide = scratch.File("wide.ale");
    WriteBytes(wide, encodedfiles::Utf16("IBM,1.00,2.00,0,caf\xE9, then \"sell\"\r\n", true));
    w->LoadAlertsList(wide);
    ASSERT_EQ(w->GetUsedRows(), 2);
    PRICE_ALERT_ITEM wideItem;
    ASSERT_TRUE(w->GetRowItem(1, wideItem));
    EXPECT_EQ(wideItem.strSymbol, "IBM");
    EXPECT_EQ(wideItem.strComment, "caf\xE9, then \"sell\"");

    // A list with one damaged line loads without it, and the trader is told how many were left out.
    const std::string damaged = scratch.File("damaged.ale");
    WriteBytes(damaged, "IBM,1,2,0,x\r\n\x01\x02\x03\r\nGE,3,4,0,\r\n");
    w->LoadAlertsList(damaged);
    EXPECT_EQ(w->GetUsedRows(), 3);
    EXPECT_EQ(m_facets.armedOrders.load(), 0);
    EXPECT_NE(scratch.answers.Asked().back().text.find("1 line could not be read as price alerts and was left out"),
              std::string::npos)
        << scratch.answers.Asked().back().text;
}

// What a list file cannot hold is refused where it is typed, naming the limit; what it can is kept whole.
TEST_F(PriceAlertsWindowTest, ASymbolOrCommentTheListCannotHoldIsRefusedWhereItIsTyped)
{
    Scratch scratch;
    CPriceAlertsDlg* w = Open();
    ASSERT_NE(w, nullptr);
    struct Case {
        std::string symbol, comment;
        const char* said;   // null: added
    } const cases[] = {
        {std::string(10000, 'W'), "x", "The symbol is 10000 characters long; a symbol has at most 15."},
        {"IBM", std::string(10000, 'c'), "The comment is 10000 characters long; a comment has at most 1024."},
        {"A,B", "x", "'A,B' is no symbol"},
        {std::string(15, 'W'), "buy, then sell " + std::string(1009, 'c'), nullptr},
    };
    int rows = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol.substr(0, 20));
        const size_t asked = scratch.answers.Asked().size();
        w->SetDlgItemText(CPriceAlertsDlg::kSymbolEdit, c.symbol);
        w->SetDlgItemText(CPriceAlertsDlg::kBelowEdit, "10");
        w->SetDlgItemText(CPriceAlertsDlg::kCommentEdit, c.comment);
        w->OnAdd();
        if (c.said) {
            ASSERT_EQ(scratch.answers.Asked().size(), asked + 1);
            EXPECT_EQ(scratch.answers.Asked().back().text.rfind(c.said, 0), 0u) << scratch.answers.Asked().back().text;
            EXPECT_EQ(w->GetUsedRows(), rows);
            continue;
        }
        ASSERT_EQ(w->GetUsedRows(), ++rows);
        PRICE_ALERT_ITEM item;
        ASSERT_TRUE(w->GetRowItem(rows - 1, item));
        EXPECT_EQ(item.strComment, c.comment);
    }
}

TEST_F(TrailingStopsWindowTest, ASymbolTheListCannotHoldIsRefusedWhereItIsTyped)
{
    Scratch scratch;
    CTrailingStopsDlg* w = Open();
    ASSERT_NE(w, nullptr);
    w->SetDlgItemText(CTrailingStopsDlg::kSymbolEdit, std::string(10000, 'W'));
    w->SetDlgItemText(CTrailingStopsDlg::kTrailEdit, "0.5");
    w->OnAdd();
    ASSERT_FALSE(scratch.answers.Asked().empty());
    EXPECT_EQ(scratch.answers.Asked().back().text, "The symbol is 10000 characters long; a symbol has at most 15.");
    EXPECT_EQ(w->GetStopCount(), 0u);
}

// ---- trailing stop lists ----

TEST_F(TrailingStopsWindowTest, RowsAreSavedOneLineEachAndAFailedSaveKeepsTheOldFile)
{
    Scratch scratch;
    CTrailingStopsDlg* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(Greyed(w, 352, 33220));
    w->AddSymbol("SYMB", 0.3f, true, kTrailLast, kTrailBid, false);
    w->AddSymbol("BIG", 1500, false, kTrailAsk, kTrailLast, false);
    EXPECT_FALSE(Greyed(w, 352, 33220));
    const std::string path = scratch.File("stops.trl");
    scratch.Answer(IDOK, path);
    w->SendMessage(WM_COMMAND, 33220, 0);
    const ModalQuestion asked = scratch.answers.Asked().back();
    EXPECT_EQ(asked.kind, ModalKind::FileSave);
    EXPECT_EQ(asked.filter, "(*.trl)|*.trl|All Files (*.*)|*.*||");
    EXPECT_EQ(asked.defaultExtension, "trl");
    // In the order the rows were added, whatever the rows' hash order.
    const std::string saved = ReadBytes(path);
    EXPECT_EQ(saved, "SYMB,0.30,1,0,1\r\nBIG,1500.00,0,2,0\r\n");

    // Loaded and saved again: the same bytes, many rows in reverse order included.
    const std::string many = scratch.File("many.trl");
    std::string list;
    for (char a = 'Z'; a >= 'A'; --a)
        for (char b = 'Z'; b >= 'A'; b = static_cast<char>(b - 5))
            list += std::string{a, b} + ",0.25,0,1,1\r\n";
    WriteBytes(many, list);
    w->LoadTrailingsList(many);
    // The rows go in slices of time: on a loaded machine a short list can take more than one.
    ASSERT_TRUE(UiThread::PumpUntil([&] { return !w->IsLoadingList(); }, 20000));
    ASSERT_EQ(w->GetStopCount(), 26u * 6u);
    w->SaveTrailingsList(many);
    EXPECT_EQ(ReadBytes(many), list);

    fs::create_directory(path + ".tmp");
    w->AddSymbol("DELL", 1, false, 0, 0, false);
    w->SaveTrailingsList(path);
    EXPECT_EQ(ReadBytes(path), saved);
    EXPECT_EQ(LogCount("Can't open the file " + path + ", cause: "), 1u);
}

TEST_F(TrailingStopsWindowTest, LoadingReplacesTheRowsWithTheirOrdersAndKeepsASymbolsFirstLine)
{
    Scratch scratch;
    Profile()->layout.trading.defaultAccount = "ACC1";
    CTrailingStopsDlg* w = Open();
    ASSERT_NE(w, nullptr);
    // IBM with an armed sell, following its position.
    w->AddSymbol("IBM", 0.5f, false, kTrailLast, kTrailLast, false);
    w->AddSymbol("OLD", 0.5f, false, kTrailLast, kTrailLast, false);
    SendPosition(w, "IBM", 20.0f, 100);
    w->SelectRows({1});
    w->SetDlgItemText(CTrailingStopsDlg::kSymbolEdit, "IBM");
    SelectCombo(w, CTrailingStopsDlg::kSide, 2);
    w->OnOrderSideChanged();
    SelectCombo(w, CTrailingStopsDlg::kDestination, 8);
    w->OnDestinationChanged();
    SelectCombo(w, CTrailingStopsDlg::kType, 2);
    w->OnOrderTypeChanged();
    SelectCombo(w, CTrailingStopsDlg::kDuration, 99999);
    w->SetDlgItemText(CTrailingStopsDlg::kLimit, "19.50");
    w->SetDlgItemText(CTrailingStopsDlg::kSize, "100");
    w->SetDlgItemText(CTrailingStopsDlg::kReserve, "0");
    w->OnAttachOrder();
    ASSERT_TRUE(scratch.answers.Asked().empty()) << scratch.answers.Asked().front().text;
    const CMsgTrade up = Trade("IBM", 21.0f);
    w->OnMessage(&up);
    TRAILING_STOP stop;
    ASSERT_TRUE(w->GetStop("IBM", stop));
    ASSERT_TRUE(stop.bOrderAttached);
    ASSERT_GT(stop.fMaxPrice, 0.0f);

    const std::string path = scratch.File("load.trl");
    // The first IBM line in lower case: it names the feed's IBM all the same.
    WriteBytes(path, "SYMB,0.30,1,0\nibm,0.25,1,0,1\nIBM,9,2,2,0\nDELL,1,2,0,3\nBAD,1,7,7,3\r\n");
    scratch.Answer(IDOK, path);
    w->SendMessage(WM_COMMAND, 33221, 0);
    const std::vector<ModalQuestion> loadAsked = scratch.answers.Asked();
    ASSERT_GE(loadAsked.size(), 2u);
    EXPECT_EQ(loadAsked[loadAsked.size() - 2].kind, ModalKind::FileOpen);
    EXPECT_NE(loadAsked.back().text.find("2 lines could not be read as trailing stops and were left out"),
              std::string::npos)
        << loadAsked.back().text;
    EXPECT_EQ(w->GetStopCount(), 2u);
    ASSERT_EQ(w->GetUsedRows(), 3);
    EXPECT_EQ(w->RowSymbol(1), "IBM");
    EXPECT_EQ(w->RowSymbol(2), "DELL");
    EXPECT_FALSE(w->GetStop("OLD", stop));
    ASSERT_TRUE(w->GetStop("IBM", stop));
    EXPECT_FLOAT_EQ(stop.fPriceDiff, 0.25f) << "the first IBM line holds";
    EXPECT_EQ(stop.nTriggerPrice, kTrailBid) << "field 3 is the trigger source";
    EXPECT_EQ(stop.nFollowPrice, kTrailLast);
    EXPECT_TRUE(stop.bAutoReset);
    EXPECT_FALSE(stop.bOrderAttached) << "the armed order went with the old row";
    EXPECT_EQ(stop.fMaxPrice, 0.0f);
    EXPECT_EQ(Cell(w, 1, CTrailingStopsDlg::kPriceDiff), "0.25");
    EXPECT_TRUE(w->GetSettings()->symbolList.empty()) << "the rows saved before are cleared";

    // The loaded IBM row follows the position again; a fall does not send the dropped order.
    for (float price : {21.0f, 15.0f}) {
        const CMsgTrade t = Trade("IBM", price);
        w->OnMessage(&t);
    }
    ASSERT_TRUE(w->GetStop("IBM", stop));
    EXPECT_FLOAT_EQ(stop.fBasePrice, 20.0f) << "the base price comes from the session's position again";
    EXPECT_EQ(LogCount("CheckTrailingStop(): Send Order"), 0u);
    EXPECT_TRUE(m_facets.Sent().empty());

    ASSERT_TRUE(w->GetStop("DELL", stop));
    EXPECT_EQ(stop.nTriggerPrice, kTrailAsk);
    EXPECT_TRUE(stop.bAutoReset) << "any auto reset but 0 is on";
    EXPECT_FALSE(w->GetStop("BAD", stop)) << "a price source outside 0-2 is no trailing stop";

    for (const char* symbol : {"IBM", "OLD", "SYMB", "DELL"})
        EXPECT_TRUE(WaitUntil([&] { return m_facets.IsSubscribed(symbol, w); })) << symbol;

    // A file that does not open changes nothing, and the trader is told.
    w->LoadTrailingsList(scratch.File("missing.trl"));
    EXPECT_EQ(w->GetStopCount(), 2u);
    EXPECT_EQ(LogCount("Can't open the file " + scratch.File("missing.trl") + ", cause: 2"), 1u);
    EXPECT_NE(scratch.answers.Asked().back().text.find("could not be opened"), std::string::npos);

    // Nor does a file that is no list of trailing stops, and the trader is told so.
    std::vector<std::string> foreign = {std::string(), std::string("\x01\x02\x03\n\xFF\xFE\n")};
    for (const foreignfiles::FILE_CASE& c : foreignfiles::ForeignTo("trl"))
        foreign.push_back(c.bytes);
    for (const std::string& bytes : foreign) {
        const std::string other = scratch.File("other.trl");
        WriteBytes(other, bytes);
        const size_t asked = scratch.answers.Asked().size();
        w->LoadTrailingsList(other);
        EXPECT_EQ(w->GetStopCount(), 2u) << bytes;
        ASSERT_TRUE(w->GetStop("IBM", stop));
        ASSERT_EQ(scratch.answers.Asked().size(), asked + 1) << bytes;
        EXPECT_NE(scratch.answers.Asked().back().text.find("'" + other + "' was not loaded"), std::string::npos);
    }
}

// ---- colour dialogs ----

TEST_F(PriceAlertsWindowTest, ColourDialogReadsTwelveValuesAndGivesBackTwelve)
{
    Scratch scratch;
    WINDOW_SETTINGS record;
    record.windowId = WT_PRICE_ALERTS;
    record.columnSettings = "Symbol,60,Below,60,Above,60;0,16777215,1,2,3,4,5,6,7,8,9,10,11,12,13,14;-1;1;1;1;1;1;";
    CPriceAlertsDlg* w = Open(record.columnSettings);
    ASSERT_NE(w, nullptr);
    const std::string before = w->GetSettingsSection(1);
    ASSERT_EQ(Values(before).size(), 16u);

    w->SendMessage(WM_COMMAND, 32987, 0);
    CAlertColorsDlg* dialog = w->GetColorsDialog();
    ASSERT_NE(dialog, nullptr);
    w->SendMessage(WM_COMMAND, 32987, 0);
    EXPECT_EQ(w->GetColorsDialog(), dialog) << "one dialog per window";
    EXPECT_EQ(dialog->GetWindowText(), "Price Alerts Colors");
    // Default: black text on white, on both of its buttons.
    for (Corvantis::CColorButton* b : {&dialog->TextButton(0), &dialog->BackButton(0)}) {
        EXPECT_EQ(b->m_crText, 0u);
        EXPECT_EQ(b->m_crFace, 16777215u);
    }
    EXPECT_EQ(dialog->BackButton(3).m_crText, 5u) << "Above: the seventh value on the eighth";
    EXPECT_EQ(dialog->BackButton(3).m_crFace, 6u);
    // Centred over the window, at its top.
    RECT owner{}, self{};
    w->GetWindowRect(&owner);
    dialog->GetWindowRect(&self);
    EXPECT_EQ(self.top, owner.top);
    // (within the few pixels of frame the platform may add once the dialog is placed)
    EXPECT_NEAR(self.left, owner.left + (owner.right - owner.left) / 2 - (self.right - self.left) / 2, 4);

    // OK without a change: the first twelve values come back; the window keeps sixteen.
    const std::vector<std::string> all16 = Values(before);
    const std::vector<std::string> first12(all16.begin(), all16.begin() + 12);
    EXPECT_EQ(Values(dialog->FormatColors()), first12);
    dialog->SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(w->GetColorsDialog(), nullptr) << "the dialog clears the window's pointer as it goes";
    std::vector<std::string> after = Values(w->GetSettingsSection(1));
    ASSERT_EQ(after.size(), 16u);
    EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + 12), first12);

    // Red for the Above background: the eighth value, nothing else; a cancelled picker changes nothing.
    w->OnChangeColors();
    dialog = w->GetColorsDialog();
    ASSERT_NE(dialog, nullptr);
    scratch.Answer(IDCANCEL);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(1741, BN_CLICKED), 0);
    EXPECT_EQ(Values(dialog->FormatColors()), first12);
    scratch.Answer(IDOK, std::string(), 0x0000FF);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(1744, BN_CLICKED), 0);
    ASSERT_FALSE(scratch.answers.Asked().empty());
    EXPECT_EQ(scratch.answers.Asked().back().kind, ModalKind::Color);
    EXPECT_EQ(dialog->TextButton(3).m_crFace, 255u) << "both buttons of the state";
    std::vector<std::string> red = first12;
    red[7] = "255";
    EXPECT_EQ(Values(dialog->FormatColors()), red);
    dialog->SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(w->GetAlertColors().upBack, 255u);
    after = Values(w->GetSettingsSection(1));
    EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + 12), red);

    // Cancel leaves the window's colours; a window closed with its dialog open takes it along.
    w->OnChangeColors();
    dialog = w->GetColorsDialog();
    ASSERT_NE(dialog, nullptr);
    scratch.Answer(IDOK, std::string(), 0x00FF00);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(1548, BN_CLICKED), 0);
    dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(w->GetColorsDialog(), nullptr);
    EXPECT_EQ(w->GetAlertColors().text, 0u);
    w->OnChangeColors();
    ASSERT_NE(w->GetColorsDialog(), nullptr);
    w->DestroyWindow();
}

TEST_F(TrailingStopsWindowTest, ColourDialogWritesDownTickBeforeUpTickAndStartsWithoutAText)
{
    Scratch scratch;
    CTrailingStopsDlg* w = Open();
    ASSERT_NE(w, nullptr);
    const std::vector<std::string> before = Values(w->GetSettingsSection(1));
    ASSERT_EQ(before.size(), 12u);
    w->SendMessage(WM_COMMAND, 32987, 0);
    CAlertColorsDlg* dialog = w->GetColorsDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetWindowText(), "Trailing Stops Colors");
    EXPECT_EQ(dialog->GetParent(), nullptr) << "a window of its own, as the Price Alerts window's";
    scratch.Answer(IDOK, std::string(), 0x111111);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(1765, BN_CLICKED), 0);  // Down Tick text
    scratch.Answer(IDOK, std::string(), 0x222222);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(1764, BN_CLICKED), 0);  // Up Tick background
    std::vector<std::string> expected = before;
    expected[4] = std::to_string(0x111111);
    expected[7] = std::to_string(0x222222);
    dialog->SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(Values(w->GetSettingsSection(1)), expected);
    EXPECT_EQ(w->GetStopColors().downText, 0x111111u);
    EXPECT_EQ(w->GetStopColors().upBack, 0x222222u);

    // Without a colour text the dialog still binds its buttons and shows the construction colours.
    CAlertColorsDlg* bare = new CTrailingStopsColors(std::string(), w);
    ASSERT_TRUE(bare->Create(CTrailingStopsColors::IDD, w));
    EXPECT_TRUE(bare->TextButton(2).IsWindow());
    EXPECT_EQ(bare->TextButton(2).m_crText, 0xFEFFFFu) << "Down Tick as a new window shows it";
    EXPECT_EQ(bare->TextButton(2).m_crFace, 0x0000FFu);
    EXPECT_EQ(bare->BackButton(1).m_crFace, GetSysColor(COLOR_HIGHLIGHT));
    bare->DestroyWindow();
}

}  // namespace
}  // namespace alertstest
