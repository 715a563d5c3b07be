// The basket order entry window's slots through the session: a saved slot reloading the unchanged windows
// of its basket, and the program restarting with the window and the slot.

#include "tests/windows/orderentry/OrderEntryTestSupport.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "controls/CColumnsPicker.h"
#include "platform/core/CClock.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/UiThread.h"
#include "settings/DefaultWindowSettings.h"
#include "tests/windows/common/ForeignListFiles.h"
#include "windows/baskets/CListOfBasketsDlg.h"
#include "windows/baskets/COrderEntryBasket.h"

// Runs basket order entry windows inside a logged-in client and checks what a named slot gives
// back. Rows are entered in one window and saved under a name; they then come back through a load
// into another window, through the reload a later save causes, or through a client destroyed and
// built again on the same profile. The fixture's setup must register the window type before a test
// opens one, and the client's settings carry the slots from one session to the next.
void RegisterWindows_baskets();

namespace basketslotstest {
namespace {

using namespace basket;
using sessiontest::WaitFor;
namespace fs = std::filesystem;

const std::string kGridParts = ";0,16777215,16777215,8388608,32768,16777214,255,16777213;-1;0;1;1;1;0;";

class BasketSlotsEndToEnd : public orderentrytest::OrderEntryFixture {
protected:
    void SetUp() override
    {
        OrderEntryFixture::SetUp();
        // A fatal assertion in the base setup returns only from that function, so without this
        // check the lines below would go on to use a client that may not be ready.
        if (HasFatalFailure())
            return;
        RegisterWindows_baskets();
        PROFILE_SETTINGS& s = *m_client->GetSettings();
        s.basket = SETTINGS_FLAGS{};
        s.orderDefaults.maxLotSize = 1000;
        // The process id and the test name keep runs side by side out of each other's directory;
        // the removal below clears what an earlier process with the same id left.
        m_dir = fs::temp_directory_path() / ("cp-bsk4-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        OrderEntryFixture::TearDown();
        fs::remove_all(m_dir);
    }

    COrderEntryBasket* Open(WINDOW_SETTINGS record = WINDOW_SETTINGS())
    {
        // The record is a copy, so the caller's own is not changed, whatever window id it held.
        record.windowId = WT_BASKET_ENTRY;
        m_client->CreateDialog(record, TRUE);
        // Several windows of this type are open at once in a test, so the lookup takes the last
        // one, just created.
        return Track(dynamic_cast<COrderEntryBasket*>(m_client->FindLastDialog(WT_BASKET_ENTRY)));
    }
    // Adds to the rows already there: a call with IBM and GE followed by one with F leaves three
    // rows. One side applies to the whole call. Quotes are not waited for, as the tests here
    // compare symbols, sides and sizes, not prices.
    static void Fill(COrderEntryBasket* w, const std::vector<std::string>& symbols, const std::string& side)
    {
        // The entry panel stays out of step while rows are added and is loaded once at the end,
        // from row 1, the first below the header.
        w->SetSyncEntryPanel(false);
        for (const std::string& symbol : symbols) {
            w->AddSymbol(symbol, 0, 0);
            w->ApplyOrderDefaults(symbol, side, 0);
        }
        w->SetSyncEntryPanel(true);
        w->UpdateTotals(true);
        w->LoadRowIntoEntry(1);
    }
    // Every window closes as the session closes them; the basket window's record as it was kept.
    WINDOW_SETTINGS CloseAll()
    {
        m_client->GetSettings()->layout.windows.clear();
        m_client->CloseAllDialogs();
        EXPECT_TRUE(WaitFor([&] {
            return std::none_of(m_windows.begin(), m_windows.end(), [](CBaseDlg* w) { return CBaseDlg::IsLiveObject(w); });
        }));
        for (const WINDOW_SETTINGS& r : m_client->GetSettings()->layout.windows)
            if (r.windowId == WT_BASKET_ENTRY)
                return r;
        ADD_FAILURE() << "no record kept";
        return WINDOW_SETTINGS();
    }
    static std::string Cell(COrderEntryBasket* w, const std::string& symbol, int id) { return w->GetRowCellText(id, symbol); }
    static std::vector<std::string> Symbols(COrderEntryBasket* w)
    {
        std::vector<std::string> out;
        // Row 0 is the header, and the used row count includes it. The names come out in grid
        // order, so a comparison checks the order of rows too.
        for (int row = 1; row < w->GetUsedRows(); ++row)
            out.push_back(w->GetCellText(row, kColSymbol));
        return out;
    }
    BASKET_SLOT_ARRAY& Slots() { return m_client->GetSettings()->layout.baskets; }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> out;
        for (const ModalQuestion& q : m_answers.Asked())
            if (q.kind == ModalKind::MessageBox)
                out.push_back(q.caption + ": " + q.text);
        return out;
    }
    bool Logged(const std::string& text) const
    {
        return WaitFor([&] {
            const std::vector<std::string> lines = m_folder.LogLines();
            return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
        });
    }
    static WINDOW_SETTINGS Stored(const std::string& layout, const std::vector<std::string>& symbols)
    {
        WINDOW_SETTINGS record;
        record.columnSettings = layout;
        record.symbolList.assign(symbols.begin(), symbols.end());
        std::snprintf(record.symbol, sizeof(record.symbol), "ALPHA");
        std::snprintf(record.account, sizeof(record.account), "Alpha desk");
        return record;
    }
    std::string File(const std::string& name) const { return (m_dir / name).string(); }

    fs::path m_dir;
};

// Three windows share one slot: one saves it, one loads it and is left alone, one loads it and is
// changed. Only the second may follow the next save.
TEST_F(BasketSlotsEndToEnd, SavingOverASlotReloadsOnlyTheUnchangedWindowsOfThatBasket)
{
    COrderEntryBasket* saver = Open();
    Fill(saver, {"IBM", "GE"}, "BUY");
    ASSERT_TRUE(saver->SaveBasketAs("ALPHA", "desk"));
    COrderEntryBasket* unchanged = Open();
    ASSERT_TRUE(unchanged->LoadBasket("ALPHA"));
    COrderEntryBasket* edited = Open();
    ASSERT_TRUE(edited->LoadBasket("ALPHA"));
    // The new size makes this window unsaved, which must protect its rows from the reload below.
    edited->SetSymbolQuantity("GE", "900");
    ASSERT_FALSE(edited->IsBasketSaved());
    EXPECT_EQ(unchanged->GetBasketId(), "desk");

    // F joins IBM and GE in the saving window, so saving under the current name puts three rows in
    // the slot.
    Fill(saver, {"F"}, "SELL");
    saver->OnSaveBasket();
    // Read without a wait: the reload has to be finished when the save returns.
    EXPECT_EQ(Symbols(unchanged), (std::vector<std::string>{"IBM", "GE", "F"}));
    EXPECT_EQ(Cell(unchanged, "F", kColSide), "SELL");
    EXPECT_EQ(Symbols(edited), (std::vector<std::string>{"IBM", "GE"}));
    EXPECT_EQ(Cell(edited, "GE", kColSize), "900");

    // The slot changed elsewhere: the unchanged window becomes unsaved.
    m_client->RestartBasketEntry("ALPHA");
    EXPECT_FALSE(unchanged->IsBasketSaved());
    EXPECT_NE(unchanged->GetWindowText().find("[ALPHA]*"), std::string::npos);
    // A name without a slot makes the load return false.
    EXPECT_FALSE(unchanged->LoadBasket("GONE"));
}

TEST_F(BasketSlotsEndToEnd, EndToEndTheProgramRestartsWithTheWindowAndTheSlot)
{
    COrderEntryBasket* w = Open();
    ASSERT_NE(w, nullptr);
    w->MoveWindow(60, 40, 700, 400);
    Fill(w, {"IBM", "GE"}, "BUY");
    // A second call gives F the other side, so a restart that restored one side for every row
    // would show.
    Fill(w, {"F"}, "SELL");
    w->SetSymbolQuantity("GE", "400");
    ASSERT_TRUE(w->SaveBasketAs("ALPHA", "desk"));
    w->LoadBasket("ALPHA");
    PRICE_OPTIONS options;
    options.realTime = options.close = true;
    w->SetPriceOptions(options);
    std::string columns = w->GetLayoutPart(0);
    // Puts Size before Symbol and keeps the rest of the layout from Side on. The text must contain
    // ",Side", or substr throws on the position find returns.
    w->ApplyColumnSettings("Size,90,Symbol,80" + columns.substr(columns.find(",Side")));
    // The width is read back from the grid instead of assumed to be the 90 asked for.
    const int sizeWidth = w->Grid().GetColumnWidth(0);
    const std::string savedTitle = w->GetWindowText();

    // The session ends as the program does (its windows closed into the layout, the profile saved);
    // a new one starts on the same profile and opens the layout at login.
    m_client.reset();
    // The old windows must be gone before the next client starts, or the two sessions would
    // overlap.
    ASSERT_TRUE(WaitFor([&] {
        return std::none_of(m_windows.begin(), m_windows.end(), [](CBaseDlg* x) { return CBaseDlg::IsLiveObject(x); });
    }));
    m_client = std::make_unique<Client>(nullptr);
    ASSERT_TRUE(m_client->Init());
    ASSERT_TRUE(ConnectAndLogIn());
    // The test opens no window here; login has to bring it back from the saved layout.
    ASSERT_TRUE(WaitFor([&] { return m_client->FindLastDialog(WT_BASKET_ENTRY) != nullptr; }));
    COrderEntryBasket* again = Track(dynamic_cast<COrderEntryBasket*>(m_client->FindLastDialog(WT_BASKET_ENTRY)));
    ASSERT_NE(again, nullptr);

    EXPECT_EQ(Symbols(again), (std::vector<std::string>{"IBM", "GE", "F"}));
    EXPECT_EQ(Cell(again, "GE", kColSize), "400");
    EXPECT_EQ(Cell(again, "F", kColSide), "SELL");
    EXPECT_EQ(again->GetPriceOptions(), options);
    EXPECT_EQ(again->GetBasketName(), "ALPHA");
    EXPECT_EQ(again->GetBasketId(), "desk");
    EXPECT_EQ(again->GetWindowText(), savedTitle);
    EXPECT_EQ(again->Grid().GetItemText(0, 0), "Size");
    EXPECT_EQ(again->Grid().GetItemText(0, 1), "Symbol");
    // Polled, as the width may settle after the window can first be found.
    EXPECT_TRUE(WaitFor([&] { return again->Grid().GetColumnWidth(0) == sizeWidth; }))
        << again->Grid().GetColumnWidth(0) << " " << sizeWidth;

    // The slot came back with the profile and loads.
    ASSERT_EQ(again->FindBasketSlot("ALPHA"), 0);
    // The checks above saw the rows the reopened window came up with; this load reads them from
    // the slot itself.
    ASSERT_TRUE(again->LoadBasket("ALPHA"));
    EXPECT_EQ(Symbols(again), (std::vector<std::string>{"IBM", "GE", "F"}));
    EXPECT_EQ(Cell(again, "GE", kColSize), "400");
    EXPECT_TRUE(again->IsBasketSaved());
}

}  // namespace
}  // namespace basketslotstest
