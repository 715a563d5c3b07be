// The basket order entry window keeps its work, on stand-in facets (no session): rows, order values,
// options and grid layout back after a close and reopen; the restore of stored values; basket slots with
// their questions; stock lists; the save-as dialog; and the grid options family.

#include "tests/windows/baskets/BasketEntryStandIns.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "controls/CColumnsPicker.h"
#include "platform/core/CClock.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/UiThread.h"
#include "settings/DefaultWindowSettings.h"
#include "tests/windows/common/ForeignListFiles.h"
#include "windows/baskets/CListOfBasketsDlg.h"
#include "windows/baskets/COrderEntryBasket.h"
#include "windows/common/model/SettingsSections.h"

namespace basketslotstest {
namespace basketentryslotstest {

using namespace basket;
using basketstest::WaitUntil;
namespace fs = std::filesystem;

const std::string kGridParts = ";0,16777215,16777215,8388608,32768,16777214,255,16777213;-1;0;1;1;1;0;";

class BasketSlotsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        PROFILE_SETTINGS& s = m_facets.profile;
        s.layout.trading.defaultAccount = "ACC1";
        s.orderDefaults.defaultLotSize = 100;
        s.orderDefaults.reserveSize = 0;
        s.orderDefaults.sizeScroll = 100;
        s.orderDefaults.sizeScrollBig = 1000;
        s.orderDefaults.priceScroll = 0.01f;
        s.orderDefaults.priceScrollBig = 0.1f;
        s.orderDefaults.orderEntryClearBox = 0;
        s.layout.market.pricePrecision = 2;
        s.basket = SETTINGS_FLAGS{};
        s.orderDefaults.maxLotSize = 1000;
        // A limit order unless the profile names another, as the session answers a profile without one.
        m_facets.orders.defaultOrderType = 2;
        m_dir = fs::temp_directory_path() / ("cp-bsk4-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        for (CBaseDlg* w : m_windows)
            if (CBaseDlg::IsLiveObject(w))
                w->DestroyWindow();  // frees it
        fs::remove_all(m_dir);
    }

    COrderEntryBasket* Open(WINDOW_SETTINGS record = WINDOW_SETTINGS())
    {
        record.windowId = WT_BASKET_ENTRY;
        auto* window = new COrderEntryBasket(m_facets.Facets(), record, false);
        if (!window->Create(WT_BASKET_ENTRY)) {
            delete window;
            return nullptr;
        }
        window->ShowWindow(SW_SHOW);
        m_windows.push_back(window);
        return window;
    }
    static void Fill(COrderEntryBasket* w, const std::vector<std::string>& symbols, const std::string& side)
    {
        w->SetSyncEntryPanel(false);
        for (const std::string& symbol : symbols) {
            w->AddSymbol(symbol, 0, 0);
            w->ApplyOrderDefaults(symbol, side, 0);
        }
        w->SetSyncEntryPanel(true);
        w->UpdateTotals(true);
        w->LoadRowIntoEntry(1);
    }
    // Every window closes as the session closes them (each keeping its record in the layout); the basket
    // window's record as it was kept.
    WINDOW_SETTINGS CloseAll()
    {
        m_facets.profile.layout.windows.clear();
        for (CBaseDlg* w : m_windows)
            if (CBaseDlg::IsLiveObject(w)) {
                w->SetSaveSettingsOnDestroy(true);
                w->DestroyWindow();  // frees it
            }
        for (const WINDOW_SETTINGS& r : m_facets.profile.layout.windows)
            if (r.windowId == WT_BASKET_ENTRY)
                return r;
        ADD_FAILURE() << "no record kept";
        return WINDOW_SETTINGS();
    }
    // Still open and not closing.
    static bool Registered(CBaseDlg* w) { return CBaseDlg::IsLiveObject(w) && !w->IsClosing(); }
    static std::string Cell(COrderEntryBasket* w, const std::string& symbol, int id) { return w->GetRowCellText(id, symbol); }
    static std::vector<std::string> Symbols(COrderEntryBasket* w)
    {
        std::vector<std::string> out;
        for (int row = 1; row < w->GetUsedRows(); ++row)
            out.push_back(w->GetCellText(row, kColSymbol));
        return out;
    }
    BASKET_SLOT_ARRAY& Slots() { return m_facets.profile.layout.baskets; }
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
        return WaitUntil([&] {
            const std::vector<std::string> lines = m_facets.Log();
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

    basketstest::CBasketEntryFacets m_facets;
    CScriptedAnswerer m_answers;
    std::vector<CBaseDlg*> m_windows;
    fs::path m_dir;
};

TEST_F(BasketSlotsTest, AClosedWindowReopensWithItsRowsValuesOptionsAndColumns)
{
    COrderEntryBasket* w = Open();
    ASSERT_NE(w, nullptr);
    w->MoveWindow(40, 30, 700, 400);
    Fill(w, {"IBM", "GE"}, "BUY");
    Fill(w, {"F"}, "SELL");
    w->SetSymbolQuantity("IBM", "300");
    PRICE_OPTIONS options;
    options.realTime = options.last = true;
    w->SetPriceOptions(options);
    // The trader puts Side first and widens Symbol.
    std::string layout = w->GetLayoutPart(0);
    layout = "Side,70,Symbol,95" + layout.substr(layout.find(",Destination"));
    w->ApplyColumnSettings(layout);
    const std::string name = w->GetBasketName();
    const int closedSymbolWidth = w->Grid().GetColumnWidth(1);
    const bool saved = w->IsBasketSaved();

    const WINDOW_SETTINGS record = CloseAll();
    EXPECT_EQ(std::vector<std::string>(record.symbolList.begin(), record.symbolList.end()),
              (std::vector<std::string>{"IBM", "GE", "F"}));
    EXPECT_EQ(std::string(record.symbol), name);
    EXPECT_EQ(GetLayoutPart(record.columnSettings, 8), "300,100,100");
    EXPECT_EQ(GetLayoutPart(record.columnSettings, 10), "1,1,2");

    COrderEntryBasket* again = Open(record);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Symbols(again), (std::vector<std::string>{"IBM", "GE", "F"}));
    EXPECT_EQ(Cell(again, "IBM", kColSize), "300");
    EXPECT_EQ(Cell(again, "F", kColSide), "SELL");
    EXPECT_EQ(Cell(again, "GE", kColDestination), Cell(again, "IBM", kColDestination));
    EXPECT_EQ(again->GetPriceOptions(), options);
    EXPECT_EQ(again->GetBasketName(), name);
    EXPECT_EQ(again->Grid().GetItemText(0, 0), "Side");
    EXPECT_EQ(again->Grid().GetItemText(0, 1), "Symbol");
    // The widths the grid had at the close come back (the layout given was spread over the grid).
    EXPECT_EQ(again->GetLayoutPart(0), GetLayoutPart(record.columnSettings, 0)) << "column order and widths";
    EXPECT_TRUE(WaitUntil([&] { return again->Grid().GetColumnWidth(1) == closedSymbolWidth; }))
        << again->Grid().GetColumnWidth(1) << " " << closedSymbolWidth;
    EXPECT_EQ(again->IsBasketSaved(), saved);
}

TEST_F(BasketSlotsTest, StoredValuesAreCheckedAsTheyComeBack)
{
    CClock::Pin(CClock::FromLocal(2026, 3, 10, 10, 0, 0) * 1000);
    // Sizes 50 and 2,000,000; reserve 500 on a row of 300 and on a SHORT row; adjustment 250; OPG on
    // INET; tags of an earlier day before today's.
    const std::string rows = "50,2000000,300,300;250,0,0,0;1,2,1,3;31,31,31,31;2,2,2,2;99995,99999,99999,99999;"
                             "0,0,500,500;0;1;0;0;0;0;1;153000123B1,093000456S1;";
    COrderEntryBasket* w = Open(Stored(kGridParts + rows, {"IBM", "GE", "F", "T"}));
    CClock::Unpin();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Cell(w, "IBM", kColSize), "100");
    EXPECT_EQ(Cell(w, "GE", kColSize), "1,000");
    EXPECT_EQ(Cell(w, "F", kColReserve), "300");
    EXPECT_EQ(Cell(w, "T", kColReserve), "0");
    EXPECT_EQ(Cell(w, "T", kColSide), "SHORT");
    EXPECT_EQ(Cell(w, "IBM", kColPriceAdjust), "100.00");
    EXPECT_FLOAT_EQ(w->GetAdjustmentMap().at("IBM"), 100.0f);
    EXPECT_EQ(Cell(w, "IBM", kColDuration), "DAY");
    EXPECT_EQ(w->GetSentOrderTags(), (std::vector<std::string>{"093000456S1"}));
    EXPECT_EQ(w->GetLayoutPart(kTagsPart), "093000456S1");
    PRICE_OPTIONS stored;
    stored.bidAsk = stored.percent = true;
    EXPECT_EQ(w->GetPriceOptions(), stored);
    EXPECT_EQ(w->GetSavedPriceOptions(), stored);
    EXPECT_EQ(w->GetBasketName(), "ALPHA");
    EXPECT_EQ(w->GetBasketId(), "Alpha desk");
    EXPECT_TRUE(w->IsBasketChanged());

    // A cell written with the saved value keeps the window saved; another value does not, and the
    // saved one again makes it saved once more.
    ASSERT_TRUE(w->IsBasketSaved());
    w->SetSymbolQuantity("GE", "1,500");
    EXPECT_FALSE(w->IsBasketSaved());
    EXPECT_NE(w->GetWindowText().find("[ALPHA]*"), std::string::npos);
    w->SetSymbolQuantity("GE", "2,000,000");
    EXPECT_TRUE(w->IsBasketSaved()) << "2000000 is what the layout holds for GE";
}

TEST_F(BasketSlotsTest, SaveAsReloadAndLoadAskTheirQuestions)
{
    // No basket in a restored window: nothing to save or reload.
    WINDOW_SETTINGS record = Stored(kGridParts, {});
    record.symbol[0] = 0;
    COrderEntryBasket* none = Open(record);
    ASSERT_NE(none, nullptr);
    none->OnSaveBasket();
    none->OnReloadBasket();
    none->OnLoadBasket();
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "Basket Order Entry -> Save Basket: No Basket Loaded to Basket Order Entry!",
                              "Basket Order Entry -> Reload Basket: No Basket Loaded to Basket Order Entry!",
                              "Basket Order Entry -> Load Basket: No Baskets saved to the Profile!"}));
    CloseAll();

    COrderEntryBasket* w = Open();
    Fill(w, {"IBM", "GE"}, "BUY");
    EXPECT_TRUE(w->SaveBasketAs("ALPHA", ""));
    ASSERT_EQ(Slots().size(), 1u);
    EXPECT_STREQ(Slots()[0].name, "ALPHA");
    EXPECT_EQ(Slots()[0].account, "ALPHA") << "an empty description stores the name";
    EXPECT_EQ(Slots()[0].items, (STRING_VECTOR{"IBM", "GE"}));
    EXPECT_EQ(GetLayoutPart(Slots()[0].settings, 8), "100,100");
    EXPECT_EQ(w->GetWindowText(), "Basket Order Entry - IBM - [ALPHA]");
    EXPECT_TRUE(w->GetLayoutPart(8).empty()) << "the window's own layout text stays as it was";

    // Overwriting asks; No leaves the slots as they were.
    m_answers.PushResult(IDNO);
    EXPECT_FALSE(w->SaveBasketAs("ALPHA", "other"));
    EXPECT_EQ(Messages().back(), "Basket Order Entry -> Save Basket As: [ALPHA]: There is already a Basket with the name "
                                 "[ALPHA] saved to the Profile.\nAre you sure you want to Overwrite it?");
    EXPECT_EQ(Slots()[0].account, "ALPHA");

    // A window reopened with its rows holds changes from then on: a change, then Reload answered
    // No keeps it; Yes loads the slot again.
    w = Open(CloseAll());
    ASSERT_NE(w, nullptr);
    Fill(w, {"F"}, "SELL");
    EXPECT_FALSE(w->IsBasketSaved());
    m_answers.PushResult(IDNO);
    w->OnReloadBasket();
    EXPECT_EQ(Messages().back(), "Basket Order Entry -> Reload Basket: [ALPHA]: \tYou made changes to Basket [ALPHA]!\n"
                                 "Are you sure you want to Reload Basket and lose changes?");
    EXPECT_EQ(Symbols(w).size(), 3u);
    m_answers.PushResult(IDYES);
    w->OnReloadBasket();
    EXPECT_EQ(Symbols(w), (std::vector<std::string>{"IBM", "GE"}));
    EXPECT_TRUE(w->IsBasketSaved());

    // Save Basket over the slot asks by name.
    w->SetSymbolQuantity("IBM", "700");
    w->OnSaveBasket();
    EXPECT_EQ(Messages().back(), "Basket Order Entry -> Save Basket: [ALPHA]: Are you sure you want to Save Basket [ALPHA]?");
    EXPECT_EQ(GetLayoutPart(Slots()[0].settings, 8), "700,100");
    EXPECT_NE(std::find(m_facets.reloaded.begin(), m_facets.reloaded.end(), "ALPHA"), m_facets.reloaded.end())
        << "the session is asked to reload the basket's other windows";
    EXPECT_EQ(w->GetWindowText().find('*'), std::string::npos);

    // A name longer than the slot's field is kept to its 31 characters.
    EXPECT_TRUE(w->SaveBasketAs(std::string(40, 'N'), "long"));
    EXPECT_EQ(std::string(Slots().back().name), std::string(31, 'N'));
    EXPECT_EQ(w->FindBasketSlot(std::string(31, 'N')), 1);
    EXPECT_EQ(w->FindBasketSlot("alpha"), -1) << "slots are found by exact name";

    // Closing the window with unsaved changes asks as well: No keeps the window and its rows.
    Fill(w, {"Q"}, "BUY");
    ASSERT_FALSE(w->IsBasketSaved());
    m_answers.PushResult(IDNO);
    w->SendMessage(WM_CLOSE);
    EXPECT_EQ(Messages().back(), "Basket Order Entry -> Close: \tYou made changes to Basket [" + std::string(31, 'N') +
                                     "]!\nAre you sure you want to Close and lose changes?");
    EXPECT_TRUE(Registered(w));
    m_answers.PushResult(IDYES);
    w->SendMessage(WM_CLOSE);
    EXPECT_TRUE(WaitUntil([&] { return !Registered(w); })) << "Yes did not close the window";
}

TEST_F(BasketSlotsTest, ASlotWithoutSymbolsLoadsAnEmptyGridAndOnlyTheSnapshotOfItsOptions)
{
    BASKET_ORDER_MANAGER slot;
    slot.windowType = WT_BASKET_ENTRY;
    std::snprintf(slot.name, sizeof(slot.name), "EMPTY");
    slot.account = "nothing";
    slot.settings = kGridParts + ";;;;;;;1;0;1;0;0;0;1;;";
    Slots().push_back(slot);
    COrderEntryBasket* w = Open();
    Fill(w, {"IBM"}, "BUY");
    const PRICE_OPTIONS before = w->GetPriceOptions();
    ASSERT_TRUE(w->LoadBasket("EMPTY"));
    EXPECT_EQ(w->SymbolRowCount(), 0);
    EXPECT_EQ(w->Grid().GetRowCount(), 2);
    PRICE_OPTIONS fromSlot;
    fromSlot.realTime = fromSlot.last = fromSlot.percent = true;
    EXPECT_EQ(w->GetSavedPriceOptions(), fromSlot);
    EXPECT_EQ(w->GetPriceOptions(), before) << "the controls keep their state";
    EXPECT_EQ(w->GetWindowText(), "Basket Order Entry -  - [EMPTY]");
}

TEST_F(BasketSlotsTest, StockListsAreWrittenWithSymbolRowsAndReadTrimmed)
{
    const std::string in = File("in.stk");
    std::ofstream(in, std::ios::binary) << "ibm\r\n msft \r\n\r\nGE\n";
    COrderEntryBasket* w = Open();
    w->LoadStockList(in);
    // A short list goes in at once, but rows that take longer than a slice (a loaded machine) follow on
    // the window's timer.
    ASSERT_TRUE(WaitUntil([&] { return !w->IsLoadingList(); }));
    EXPECT_EQ(Symbols(w), (std::vector<std::string>{"IBM", "MSFT", "GE"}));
    for (const char* symbol : {"IBM", "MSFT", "GE"})
        EXPECT_EQ(Cell(w, symbol, kColSide), "BUY");
    EXPECT_TRUE(Logged("Bad or missing symbol in line 3 "));
    EXPECT_TRUE(w->IsBasketChanged());

    const std::string out = File("out.stk");
    std::ofstream(out, std::ios::binary) << "OLD\r\n";
    w->SaveStockList(out);
    std::ifstream read(out, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(read)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "IBM\r\nMSFT\r\nGE\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 2) << "no file left beside";

    w->LoadStockList(File("missing.stk"));
    EXPECT_TRUE(Logged("Can't open the file " + File("missing.stk") + ", cause: 2"));
    EXPECT_EQ(Symbols(w).size(), 3u);
    ASSERT_FALSE(Messages().empty());
    EXPECT_NE(Messages().back().find("could not be opened"), std::string::npos) << "said on screen";

    // A file that is no symbol list (another list, a table, prose, noise) leaves the rows and says so.
    std::vector<std::string> foreignFiles = {std::string("\x01\x02\n\xFF\n")};
    for (const foreignfiles::FILE_CASE& c : foreignfiles::ForeignTo("stk"))
        foreignFiles.push_back(c.bytes);
    for (const std::string& bytes : foreignFiles) {
        const std::string foreign = File("foreign.stk");
        std::ofstream(foreign, std::ios::binary | std::ios::trunc) << bytes;
        w->LoadStockList(foreign);
        EXPECT_EQ(Symbols(w), (std::vector<std::string>{"IBM", "MSFT", "GE"}));
        ASSERT_FALSE(Messages().empty());
        EXPECT_NE(Messages().back().find("'" + foreign + "' was not loaded"), std::string::npos) << Messages().back();
        EXPECT_NE(Messages().back().find("Nothing was changed."), std::string::npos);
    }
    fs::remove(File("foreign.stk"));

    // A stock list over unsaved changes of a loaded basket asks first; No keeps the rows.
    ASSERT_TRUE(w->SaveBasketAs("ALPHA", ""));
    w->SetSymbolQuantity("GE", "900");
    m_answers.PushResult(IDNO);
    w->OnLoadStockList();
    EXPECT_EQ(Messages().back(), "Basket Order Entry -> Load Stock List: \tYou made changes to Basket [ALPHA]!\n"
                                 "Are you sure you want to Load Stock List and lose changes?");
}

TEST_F(BasketSlotsTest, ALongStockListIsReadAsideAndGoesInWholeWithTheOrderDefaults)
{
    constexpr int kCount = 8000;  // long enough to be read aside
    std::string bytes;
    std::vector<std::string> listed;
    for (int i = 0; i < kCount; ++i) {
        char symbol[16];
        std::snprintf(symbol, sizeof symbol, "BK%05d", (i * 7919) % kCount);
        listed.push_back(symbol);
        bytes += std::string(symbol) + "\r\n";
    }
    const std::string path = File("long.stk");
    std::ofstream(path, std::ios::binary) << bytes;
    COrderEntryBasket* w = Open();
    Fill(w, {"OLD"}, "SELL");
    const std::string caption = w->GetWindowText();

    w->LoadStockList(path);
    ASSERT_TRUE(w->IsLoadingList());
    EXPECT_EQ(Symbols(w), (std::vector<std::string>{"OLD"})) << "the rows stay until the file is read and taken";
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (w->IsLoadingList() && std::chrono::steady_clock::now() < until)
        UiThread::Pump(1);
    ASSERT_FALSE(w->IsLoadingList());
    std::vector<std::string> rows = Symbols(w);
    std::sort(rows.begin(), rows.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(rows, listed) << "every symbol, the old row gone";
    for (const std::string& symbol : {listed.front(), listed.back()})
        EXPECT_EQ(Cell(w, symbol, kColSide), "BUY") << symbol;
    EXPECT_TRUE(w->IsBasketChanged());
}

TEST_F(BasketSlotsTest, TheSaveAsDialogIsOnePerWindowAndFollowsItsMode)
{
    COrderEntryBasket* w = Open();
    Fill(w, {"IBM"}, "BUY");
    w->OnSaveBasketAs();
    CListOfBasketsDlg* dialog = w->GetBasketListDlg();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetWindowText(), "Save Basket As");
    // It opens with the keyboard on its first field, the name, where the trader types at once.
    EXPECT_TRUE(WaitUntil([&] { return CWnd::GetFocus() == dialog->GetDlgItem(CListOfBasketsDlg::kNameEdit); }, 5000))
        << "the keyboard is not on the name";
    EXPECT_EQ(dialog->GetDlgItemText(CListOfBasketsDlg::kNameLabel), "Enter Basket Name:");
    EXPECT_EQ(dialog->GetDlgItemText(CListOfBasketsDlg::kDescriptionLabel), "Enter Basket Description:");
    EXPECT_FALSE(dialog->GetDlgItem(CListOfBasketsDlg::kList)->IsWindowEnabled()) << "no slots yet";
    EXPECT_EQ(dynamic_cast<CEdit*>(dialog->GetDlgItem(CListOfBasketsDlg::kNameEdit))->GetLimitText(), 31);
    w->OnLoadBasket();  // while it is open, any second request only focuses it
    EXPECT_EQ(w->GetBasketListDlg(), dialog);
    EXPECT_FALSE(dialog->IsLoadMode());

    // OK with an empty name: told, nothing saved, closed.
    dialog->OnOKButton();
    EXPECT_EQ(Messages().back(), "Basket Order Entry -> Save Basket As: Operation Cancelled: Basket Name is empty!");
    EXPECT_TRUE(Slots().empty());
    EXPECT_TRUE(WaitUntil([&] { return w->GetBasketListDlg() == nullptr; }));

    w->OnSaveBasketAs();
    dialog = w->GetBasketListDlg();
    ASSERT_NE(dialog, nullptr);
    dialog->SetDlgItemText(CListOfBasketsDlg::kNameEdit, "BETA");
    dialog->OnOKButton();
    ASSERT_EQ(Slots().size(), 1u);
    EXPECT_STREQ(Slots()[0].name, "BETA");
    EXPECT_TRUE(WaitUntil([&] { return w->GetBasketListDlg() == nullptr; }));

    // Save mode with slots: a listed name fills both edits and saves under it.
    w->OnSaveBasketAs();
    dialog = w->GetBasketListDlg();
    auto* list = dynamic_cast<CListBox*>(dialog->GetDlgItem(CListOfBasketsDlg::kList));
    ASSERT_TRUE(list && list->IsWindowEnabled());
    ASSERT_EQ(list->GetCount(), 1);
    list->SetCurSel(0);
    dialog->OnSelChangeNames();
    EXPECT_EQ(dialog->GetDlgItemText(CListOfBasketsDlg::kNameEdit), "BETA");
    EXPECT_EQ(dialog->GetDlgItemText(CListOfBasketsDlg::kDescriptionEdit), "BETA");
    dialog->OnCancel();
    EXPECT_TRUE(WaitUntil([&] { return w->GetBasketListDlg() == nullptr; }));

    // Load mode: the name and description are hidden; OK without a selection loads nothing.
    w->SetSymbolQuantity("IBM", "500");
    w->OnLoadBasket();
    dialog = w->GetBasketListDlg();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsLoadMode());
    EXPECT_EQ(dialog->GetWindowText(), "Load Basket");
    EXPECT_FALSE(dialog->GetDlgItem(CListOfBasketsDlg::kNameEdit)->IsWindowVisible());
    EXPECT_TRUE(WaitUntil([&] { return CWnd::GetFocus() == dialog->GetDlgItem(CListOfBasketsDlg::kList); }, 5000))
        << "the keyboard is not on the list, its first field when loading";
    dialog->OnOKButton();
    EXPECT_EQ(Cell(w, "IBM", kColSize), "500");
    EXPECT_TRUE(WaitUntil([&] { return w->GetBasketListDlg() == nullptr; }));

    // A dialog still open when the window closes goes with it, once.
    w->OnSaveBasketAs();
    ASSERT_NE(w->GetBasketListDlg(), nullptr);
    CloseAll();
}

TEST_F(BasketSlotsTest, GridOptionsAndDefaultSettings)
{
    // A stored colour list of seven entries is rewritten with eight.
    const std::string seven = ";1,2,3,4,5,6,7;-2;0;1;1;1;0;";
    COrderEntryBasket* w = Open(Stored(seven, {"IBM"}));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetLayoutPart(1), "1,2,3,4,5,6,7,16777215");
    EXPECT_TRUE(w->GetHeaderSort()) << "-2: sort on header click without a column";
    EXPECT_EQ(w->GetSortColumn(), -1);

    // A second "Select Columns" shows the same picker.
    w->OnSelectColumns();
    CColumnsPicker* picker = w->ColumnsPickerSlot();
    ASSERT_NE(picker, nullptr);
    w->OnSelectColumns();
    EXPECT_EQ(w->ColumnsPickerSlot(), picker);

    // Cancelling the font dialog still makes the header bold.
    LOGFONT plain = w->Grid().GetGridFont();
    plain.lfWeight = 400;
    w->Grid().GetDefaultCell(true, false)->SetFont(&plain);
    w->OnChangeFont();
    LOGFONT header{};
    ASSERT_TRUE(w->Grid().GetDefaultCell(true, false)->GetFont(header));
    EXPECT_EQ(header.lfWeight, 700);

    // Defaults saved twice: one record, the type listed once; -2 stored for header sorting.
    w->OnSaveDefaultSettings();
    w->OnShowVerticalLines();
    w->OnSaveDefaultSettings();
    PROFILE_LAYOUT& layout = m_facets.profile.layout;
    EXPECT_EQ(std::count(layout.defaultsWinIds.begin(), layout.defaultsWinIds.end(), "280"), 1);
    const WINDOW_SETTINGS* stored = FindDefaultWindowSettings(layout, WT_BASKET_ENTRY);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(GetLayoutPart(stored->columnSettings, 2), "-2");
    EXPECT_EQ(GetLayoutPart(stored->columnSettings, 5), "0");

    // A new window takes the defaults of its kind.
    COrderEntryBasket* fresh = Open();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->GetHeaderSort());
    EXPECT_EQ(fresh->GetLayoutPart(1), "1,2,3,4,5,6,7,16777215");
    EXPECT_TRUE(fresh->SavedSymbols().empty()) << "the rows of the window that stored the default stay its own";
    EXPECT_NE(fresh->GetBasketName(), "ALPHA");
    fresh->OnSortOnHeaderClick();
    EXPECT_FALSE(fresh->GetHeaderSort());
    EXPECT_TRUE(fresh->LoadDefaultSettings());
    EXPECT_TRUE(fresh->GetHeaderSort());
}

}  // namespace
}  // namespace basketslotstest
