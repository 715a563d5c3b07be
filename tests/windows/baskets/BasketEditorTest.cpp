// The "Basket Information" editor run from the manager: Add and Delete with their refusals in order, the
// keys of the shares edit, the DRM box, OK's checks and the saved file, and Cancel putting a live basket
// back as it was; on stand-in facets (no session).

#include "BasketsStandIns.h"

#include "tests/marketdata/PinBasketStartTime.h"

namespace basketstest {
namespace {

namespace fs = std::filesystem;

// Drives the Basket Information dialog through a manager window and checks the messages, the list
// rows, the live basket in the store and the file on disk. New and Modify hand over a callback
// first and then press the manager's button; the callback works the open dialog, and the test
// checks the outcome afterwards. The fixture shares the manager, the profile in m_facets and the
// message boxes kept in m_answers. Tests that add a basket file reopen the manager before they
// modify it, so that the new file is in its list.
class BasketEditor : public BasketStoreOnFacets {
protected:
    void SetUp() override
    {
        BasketStoreOnFacets::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before the manager is opened.
        ASSERT_FALSE(HasFatalFailure());
        m_manager = OpenManager();
        ASSERT_NE(m_manager, nullptr);
    }
    // The callback must be registered before the press, because the editor runs and ends within
    // it. That is also why callbacks may capture the test's locals by reference and tests may read
    // them on the next line.
    void New(const std::function<void(CBasketInfoDlg&)>& drive)
    {
        WithEditor(drive);
        Press(*m_manager, CBasketManagerDlg::kNew);
    }
    // An unknown name fails the test and returns before the editor opens, so the callback does not
    // run; the calling test still goes on to its next line.
    void Modify(const std::string& name, const std::function<void(CBasketInfoDlg&)>& drive)
    {
        CListBox* list = m_manager->List();
        const int row = list->FindStringExact(-1, name);
        ASSERT_GE(row, 0) << name;
        Select(list, *m_manager, row);
        WithEditor(drive);
        Press(*m_manager, CBasketManagerDlg::kModify);
    }
    // Fills in a ratio and an index that OK accepts, so a refusal in the test comes from the name
    // or the symbols.
    static void Header(CBasketInfoDlg& d, const std::string& name)
    {
        d.SetDlgItemText(CBasketInfoDlg::kName, name);
        d.SetDlgItemText(CBasketInfoDlg::kRatio, "100");
        d.SetDlgItemText(CBasketInfoDlg::kIndex, "SPX");
    }
    CBasketManagerDlg* m_manager = nullptr;
};

TEST_F(BasketEditor, AddRefusesInOrderWithItsTexts)
{
    m_facets.profile.layout.maxShares = 100;
    std::vector<std::string> rows;
    // Five of the seven Adds are refused and two are taken. The first has neither ticker nor
    // shares and gets the ticker text, which shows that the ticker is checked first; "0" and "abc"
    // get different texts.
    New([&](CBasketInfoDlg& d) {
        Add(d, "", "");          // empty ticker before the shares
        Add(d, "MSFT", "0");
        Add(d, "MSFT", "abc");
        Add(d, "MSFT", "150");   // over Max Shares
        Add(d, "MSFT", "100");
        Add(d, "MSFT", "10");    // already there
        d.CheckDlgButton(CBasketInfoDlg::kDrm, 1);
        Add(d, "IBM", "150");    // DRM: no limit
        // The rows are copied while the dialog is open, as its list does not outlive it.
        rows = Rows(d.SymbolList());
        EXPECT_EQ(d.GetDlgItemText(CBasketInfoDlg::kTicker), "");
        EXPECT_EQ(d.GetDlgItemText(CBasketInfoDlg::kShares), "");
    });
    EXPECT_EQ(m_answers.Messages(), (std::vector<std::string>{
                                        "Basket Information: Please enter a valid ticker.",
                                        "Basket Information: Please enter a valid number of shares.",
                                        "Basket Information: Shares must be a whole number from 0 to 100,000,000.",
                                        "Basket Information: Number of shares can not exceed 100.",
                                        "Basket Information: This ticker already exists.\n\nPlease enter another ticker.",
                                    }));
    EXPECT_EQ(rows, (std::vector<std::string>{"MSFT\t\t100", "IBM\t\t150"})) << "rows show the shares as typed";
    EXPECT_TRUE(Names().empty()) << "Cancel drops the new basket";
}

TEST_F(BasketEditor, TwoHundredSymbolsThenTheNextIsRefused)
{
    std::string symbols;
    // 199 symbols come from the file, so LAST is the 200th and is taken, and MORE would be the
    // 201st.
    for (int i = 0; i < 199; ++i)
        symbols += "S" + std::to_string(i) + "\t1\r\n";
    AddBasketFile("BIG", symbols);
    m_manager->DestroyWindow();
    m_manager = OpenManager();
    ASSERT_NE(m_manager, nullptr);
    Modify("BIG", [&](CBasketInfoDlg& d) {
        EXPECT_EQ(d.SymbolList().GetCount(), 199);
        // Shares read from a file show two decimals, unlike shares added by hand, which keep their
        // typed form.
        EXPECT_EQ(Rows(d.SymbolList()).front(), "S0\t\t1.00");
        Add(d, "LAST", "5");
        Add(d, "MORE", "5");
        EXPECT_EQ(d.SymbolList().GetCount(), 200);
    });
    ASSERT_EQ(m_answers.Messages().size(), 1u);
    EXPECT_EQ(m_answers.Messages()[0], "Basket Information: Basket exceeds maximum allowed number of stocks.");
}

TEST_F(BasketEditor, SharesEditTakesDigitsBackspaceAndPointOnly)
{
    New([&](CBasketInfoDlg& d) {
        CWnd* shares = d.GetDlgItem(CBasketInfoDlg::kShares);
        ASSERT_NE(shares, nullptr);
        for (UINT key : {UINT('1'), UINT(VK_OEM_PERIOD), UINT('5')})
            shares->DeliverKeyStroke(MakeKeyStroke(key));
        EXPECT_TRUE(sounds.empty());
        shares->DeliverKeyStroke(MakeKeyStroke('A'));
        EXPECT_EQ(sounds.size(), 1u) << "a letter beeps";
        // The refused letter left no trace in the text.
        EXPECT_EQ(d.GetDlgItemText(CBasketInfoDlg::kShares), "1.5");
        CWnd* ticker = d.GetDlgItem(CBasketInfoDlg::kTicker);
        ticker->DeliverKeyStroke(MakeKeyStroke('A'));
        EXPECT_EQ(sounds.size(), 1u) << "other edits take letters";
    });
}

TEST_F(BasketEditor, DeleteFindsTheRowAndTakesTheSharesOut)
{
    AddBasketFile("ABC", "IBM\t10\r\nMSFT\t20\r\n");
    m_manager->DestroyWindow();
    m_manager = OpenManager();
    int sharesAfter = -1;
    Modify("ABC", [&](CBasketInfoDlg& d) {
        d.SetDlgItemText(CBasketInfoDlg::kTicker, "ZZZ");
        Press(d, CBasketInfoDlg::kDelete);
        // Spaces and lower case must not matter: this has to find IBM.
        d.SetDlgItemText(CBasketInfoDlg::kTicker, " ibm ");
        Press(d, CBasketInfoDlg::kDelete);
        EXPECT_EQ(Rows(d.SymbolList()), (std::vector<std::string>{"MSFT\t\t20.00"}));
        {
            // Released before OK: the editor takes the session's lock and then the store's.
            std::lock_guard hold(Store().Lock());
            // The store is read before OK is pressed, so Delete already changes the live basket.
            // The shares per basket fall from 30 to 20.
            CBasket* basket = Store().FindBasket("ABC");
            EXPECT_EQ(basket->GetShares("IBM"), nullptr);
            sharesAfter = basket->GetSharesPerBasket();
        }
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(m_answers.Messages(), (std::vector<std::string>{"Basket Manager: Could not find ticker ZZZ"}));
    EXPECT_EQ(sharesAfter, 20);
    EXPECT_EQ(ReadFile(BasketFolder() / "ABC.bsk").find("IBM"), std::string::npos);
}

TEST_F(BasketEditor, TheBaseValueDrivesTheDrmBox)
{
    New([&](CBasketInfoDlg& d) {
        EXPECT_FALSE(d.IsDlgButtonChecked(CBasketInfoDlg::kDrm));
        EXPECT_FALSE(d.GetDlgItem(CBasketInfoDlg::kBase)->IsWindowEnabled());
        d.CheckDlgButton(CBasketInfoDlg::kDrm, 1);
        // CheckDlgButton only sets the mark and sends no click, so the press is needed to run the
        // handler that enables the two edits.
        Press(d, CBasketInfoDlg::kDrm);
        EXPECT_TRUE(d.GetDlgItem(CBasketInfoDlg::kBase)->IsWindowEnabled());
        EXPECT_TRUE(d.GetDlgItem(CBasketInfoDlg::kAbpmv)->IsWindowEnabled());
        // Emptying the base value works backwards on the box: it clears the mark and disables both
        // edits, without a click.
        d.SetDlgItemText(CBasketInfoDlg::kBase, "");
        EXPECT_FALSE(d.IsDlgButtonChecked(CBasketInfoDlg::kDrm));
        EXPECT_FALSE(d.GetDlgItem(CBasketInfoDlg::kBase)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(CBasketInfoDlg::kAbpmv)->IsWindowEnabled());
    });
}

TEST_F(BasketEditor, OkRefusesADuplicateNameAndAnEmptyListThenSavesWithTheDate)
{
    AddBasketFile("ABC", "IBM\t10\r\n");
    m_facets.profile.layout.dateInBasketName = 1;
    m_manager->DestroyWindow();
    m_manager = OpenManager();
    CIndexArbOnFacets* arbitrage = OpenArbitrage();
    ASSERT_NE(arbitrage, nullptr);
    // OK is pressed four times. The first three are refused and leave the dialog open for the next
    // try: a duplicate name, an empty list, then an empty name once a symbol is there. Only the
    // fourth saves.
    New([&](CBasketInfoDlg& d) {
        Header(d, "abc");   // a loaded basket's name in another case
        d.SendMessage(WM_COMMAND, IDOK, 0);
        Header(d, "XYZ");
        d.SendMessage(WM_COMMAND, IDOK, 0);
        Add(d, "MSFT", "25");
        Header(d, "");
        d.SendMessage(WM_COMMAND, IDOK, 0);   // the store's own check, in its box
        Header(d, "XYZ");
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    const std::vector<std::string> said = m_answers.Messages();
    ASSERT_EQ(said.size(), 3u) << ::testing::PrintToString(said);
    EXPECT_EQ(said[0], "Basket Information: Duplicate basket name");
    EXPECT_EQ(said[1], "Basket Information: You must enter at least 1 symbol");
    // Only the start is compared, because the rest of the text names the file.
    EXPECT_EQ(said[2].rfind("Basket Information: Empty Basket Name (Basket File ", 0), 0u) << said[2];
    const fs::path file = BasketFolder() / "XYZ20240115.bsk";
    ASSERT_TRUE(fs::exists(file));
    // The date goes into the file name only; the name inside the file, in the store and in the
    // manager's list stays XYZ.
    EXPECT_NE(ReadFile(file).find("[Name]\r\nXYZ\r\n"), std::string::npos);
    EXPECT_NE(ReadFile(file).find("MSFT\t25.00\r\n"), std::string::npos);
    EXPECT_EQ(Names(), (std::vector<std::string>{"ABC", "XYZ"}));
    EXPECT_EQ(Rows(m_manager->List()), (std::vector<std::string>{"ABC", "XYZ"}));
    // The arbitrage window may be told after the editor has closed, so the test waits for three
    // notes before it compares them and their order.
    ASSERT_TRUE(WaitUntil([&] { return arbitrage->told.size() >= 3; }));
    EXPECT_EQ(arbitrage->told, (std::vector<std::string>{"AddBasketName XYZ", "3028 XYZ", "3026"}));
    EXPECT_EQ(m_facets.subscribedBaskets, (std::vector<std::string>{"XYZ"})) << "its symbols the cache lacks";
}

TEST_F(BasketEditor, ADrmBaseIsSavedAsItWasRead)
{
    // The base makes a full round trip: 1234.5 in the file, "1,234.5000" in the edit, 1234.500000
    // in the file again. Reading the edit only up to its comma would save 1.
    AddBasketFile("DRMB", "IBM\t10\r\n", "1\t1234.5");
    m_manager->DestroyWindow();
    m_manager = OpenManager();
    std::string shown;
    Modify("DRMB", [&](CBasketInfoDlg& d) {
        shown = d.GetDlgItemText(CBasketInfoDlg::kBase);
        EXPECT_TRUE(d.IsDlgButtonChecked(CBasketInfoDlg::kDrm));
        EXPECT_FALSE(d.GetDlgItem(CBasketInfoDlg::kName)->IsWindowEnabled());
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(shown, "1,234.5000");
    EXPECT_NE(ReadFile(BasketFolder() / "DRMB.bsk").find("[DRM]\r\n1\t1234.500000\r\n"), std::string::npos);
    EXPECT_TRUE(m_answers.Messages().empty()) << ::testing::PrintToString(m_answers.Messages());
}

// The ratio, DRM base and ABPMV go into the basket and its file as typed, or OK refuses them naming the
// field and writes nothing.
TEST_F(BasketEditor, HeaderNumbersAreSavedAsTypedOrRefused)
{
    // The one accepted value must stay last, because OK then closes the dialog and the loop has to
    // leave it. ABPMV refuses 1234.5 although a ratio may have decimals.
    const struct {
        int id;
        const char* text;
        const char* refused;   // the field named; nullptr: taken
    } cases[] = {
        {CBasketInfoDlg::kRatio, "99999999999", "Ratio"},     {CBasketInfoDlg::kRatio, "1e39", "Ratio"},
        {CBasketInfoDlg::kRatio, "inf", "Ratio"},             {CBasketInfoDlg::kBase, "99999999999", "Base Value"},
        {CBasketInfoDlg::kBase, "1e39", "Base Value"},          {CBasketInfoDlg::kBase, "inf", "Base Value"},
        {CBasketInfoDlg::kAbpmv, "99999999999", "ABPMV"},     {CBasketInfoDlg::kAbpmv, "1234.5", "ABPMV"},
        {CBasketInfoDlg::kRatio, "-5", "Ratio"},               {CBasketInfoDlg::kRatio, "abc", "Ratio"},
        {CBasketInfoDlg::kRatio, "1,234.56", nullptr},
    };
    New([&](CBasketInfoDlg& d) {
        Header(d, "NUMS");
        Add(d, "MSFT", "25");
        d.CheckDlgButton(CBasketInfoDlg::kDrm, 1);
        Press(d, CBasketInfoDlg::kDrm);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text);
            // All three fields get good values again before one is replaced, so a refusal can only
            // concern the field under test.
            d.SetDlgItemText(CBasketInfoDlg::kRatio, "1");
            d.SetDlgItemText(CBasketInfoDlg::kBase, "1,000");
            d.SetDlgItemText(CBasketInfoDlg::kAbpmv, "4");
            d.SetDlgItemText(c.id, c.text);
            // Cleared for each case, so that the single message expected below belongs to this
            // one.
            m_answers.asked.clear();
            d.SendMessage(WM_COMMAND, IDOK, 0);
            if (!c.refused)
                break;
            ASSERT_EQ(m_answers.Messages().size(), 1u);
            EXPECT_EQ(m_answers.Messages()[0].rfind("Basket Information: " + std::string(c.refused) + " must be", 0), 0u)
                << m_answers.Messages()[0];
            // The refusal has to come before anything is written, not after a partial save.
            EXPECT_FALSE(std::filesystem::exists(BasketFolder() / "NUMS.bsk"));
        }
    });
    const std::string file = ReadFile(BasketFolder() / "NUMS.bsk");
    EXPECT_NE(file.find("[Ratio]\r\n1234.56\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("[ABPMV]\r\n4\r\n"), std::string::npos) << file;
    std::lock_guard hold(Store().Lock());
    ASSERT_NE(Store().FindBasket("NUMS"), nullptr);
    // The typed "1,234.56" and "1,000" arrive as 1234.56 and 1000, with their separators dropped.
    EXPECT_EQ(Store().FindBasket("NUMS")->m_dRatio, 1234.56);
    EXPECT_EQ(Store().FindBasket("NUMS")->m_fDRMBase, 1000.0f);
}

// Add and Delete work on the live basket, so Cancel has to undo them: IBM returns, ORCL goes, and
// the total is 10 + 20 = 30 again. Without that it would be 20 + 7 = 27.
TEST_F(BasketEditor, CancelPutsTheLiveBasketBack)
{
    AddBasketFile("LIVE", "IBM\t10\r\nMSFT\t20\r\n");
    m_manager->DestroyWindow();
    m_manager = OpenManager();
    Modify("LIVE", [&](CBasketInfoDlg& d) {
        d.SetDlgItemText(CBasketInfoDlg::kTicker, "IBM");
        Press(d, CBasketInfoDlg::kDelete);
        Add(d, "ORCL", "7");
        d.SetDlgItemText(CBasketInfoDlg::kRatio, "5");
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    std::lock_guard hold(Store().Lock());
    CBasket* basket = Store().FindBasket("LIVE");
    ASSERT_NE(basket, nullptr);
    EXPECT_NE(basket->GetShares("IBM"), nullptr);
    EXPECT_EQ(basket->GetShares("ORCL"), nullptr);
    EXPECT_EQ(basket->m_mapSymbols.size(), 2u);
    EXPECT_EQ(basket->GetSharesPerBasket(), 30);
    EXPECT_EQ(basket->m_strRatio, "100");
}

TEST_F(BasketEditor, AFileThatCannotBeWrittenKeepsTheEditorOpenAndSaysWhy)
{
    // A file stands where the folder should be made.
    std::ofstream(Root() / "Blocked") << "not a folder";
    // The drive path leads to the test's root folder, where a plain file named Blocked keeps Sub
    // from being created.
    m_facets.profile.basketDirectory = "C:\\Blocked\\Sub";
    bool stillOpen = false;
    New([&](CBasketInfoDlg& d) {
        Header(d, "NOPE");
        Add(d, "IBM", "5");
        d.SendMessage(WM_COMMAND, IDOK, 0);
        // Asked right after OK, inside the callback, since the editor has ended by the time New
        // returns.
        stillOpen = d.IsWindow();
    });
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(m_answers.Messages().size(), 1u);
    EXPECT_EQ(m_answers.Messages()[0].rfind("Basket Information: File exception writing file \"C:\\Blocked\\Sub\\NOPE.bsk\"", 0), 0u)
        << m_answers.Messages()[0];
    // The failed save must not leave the basket in the store.
    EXPECT_TRUE(Names().empty());
}

}  // namespace
}  // namespace basketstest
