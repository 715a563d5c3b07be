// The "Basket Manager": its list and button states, Modify without a row, Delete (answered No and Yes,
// with the deleted name reaching the windows that list baskets), Import of a basket already loaded, the
// folder picker, Esc; and end to end, a basket saved with symbols the cache lacks subscribes them.

#include "BasketsFixture.h"

#include "session/CLoginDlg.h"
#include "session/CMainDlg.h"
#include "tests/settings/TestFiles.h"
#include "tests/windows/common/EncodedListFiles.h"

namespace basketstest {
namespace {

class BasketManager : public BasketsSession {
protected:
    void SetUp() override
    {
        BasketsSession::SetUp();
        AddBasketFile("ABC", "IBM\t10\r\n");
        AddBasketFile("AAA", "MSFT\t5\r\n");
        m_manager = OpenManager();
        ASSERT_NE(m_manager, nullptr);
    }
    bool Enabled(int id) const { return m_manager->GetDlgItem(id)->IsWindowEnabled(); }
    CBasketManagerDlg* m_manager = nullptr;
};

TEST_F(BasketManager, ListsTheBasketsSortedAndEnablesCommandsForARow)
{
    EXPECT_EQ(Rows(m_manager->List()), (std::vector<std::string>{"AAA", "ABC"}));
    EXPECT_FALSE(m_manager->GetDlgItem(CBasketManagerDlg::kActivate)->IsWindowVisible());
    EXPECT_FALSE(m_manager->GetDlgItem(CBasketManagerDlg::kDeactivate)->IsWindowVisible());
    EXPECT_EQ(m_manager->GetDlgItemText(CBasketManagerDlg::kFolder), "C:\\Baskets");
    EXPECT_FALSE(Enabled(CBasketManagerDlg::kModify));
    EXPECT_FALSE(Enabled(CBasketManagerDlg::kDelete));
    m_manager->SendMessage(WM_COMMAND, MAKEWPARAM(CBasketManagerDlg::kList, LBN_DBLCLK), 0);
    Press(*m_manager, CBasketManagerDlg::kDelete);
    EXPECT_EQ(m_answers.Messages(), (std::vector<std::string>{"Basket Manager: Please select a basket",
                                                              "Basket Manager: Please select a basket"}));
    Select(m_manager->List(), *m_manager, 1);
    EXPECT_TRUE(Enabled(CBasketManagerDlg::kModify));
    EXPECT_TRUE(Enabled(CBasketManagerDlg::kDelete));

    // Esc does not close the window.
    m_manager->SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(m_manager->IsWindow());
    EXPECT_EQ(m_client->FindDialog(WT_BASKET_MANAGER), m_manager);
}

TEST_F(BasketManager, DeleteAnsweredNoKeepsEverythingAndYesTellsTheBasketWindows)
{
    WINDOW_SETTINGS record;
    record.windowId = WT_INDEX_ARB;
    ASSERT_TRUE(m_client->CreateDialog(record, TRUE));
    auto* arbitrage = dynamic_cast<CIndexArbStandIn*>(m_client->FindDialog(WT_INDEX_ARB));
    ASSERT_NE(arbitrage, nullptr);
    Select(m_manager->List(), *m_manager, 1);

    m_answers.boxes = {IDNO};
    Press(*m_manager, CBasketManagerDlg::kDelete);
    ASSERT_EQ(m_answers.asked.size(), 1u);
    EXPECT_EQ(m_answers.asked[0].text, "Are you sure you want to delete basket ABC?");
    EXPECT_EQ(m_answers.asked[0].style, UINT(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    EXPECT_TRUE(fs::exists(BasketFolder() / "ABC.bsk"));
    EXPECT_EQ(Rows(m_manager->List()).size(), 2u);
    EXPECT_EQ(Names().size(), 2u);

    m_answers.boxes = {IDYES};
    Press(*m_manager, CBasketManagerDlg::kDelete);
    EXPECT_FALSE(fs::exists(BasketFolder() / "ABC.bsk"));
    EXPECT_EQ(Rows(m_manager->List()), (std::vector<std::string>{"AAA"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"AAA"}));
    ASSERT_TRUE(WaitFor([&] { return !arbitrage->told.empty(); }));
    EXPECT_EQ(arbitrage->told, (std::vector<std::string>{"3030 ABC"}));
}

TEST_F(BasketManager, ABasketWhoseFileCannotBeDeletedStays)
{
    fs::remove(BasketFolder() / "AAA.bsk");
    Select(m_manager->List(), *m_manager, 0);
    Press(*m_manager, CBasketManagerDlg::kDelete);
    EXPECT_EQ(m_answers.Messages().size(), 1u) << "only the question";
    EXPECT_EQ(Rows(m_manager->List()).size(), 2u);
    EXPECT_EQ(Names().size(), 2u);
}

TEST_F(BasketManager, ImportingALoadedBasketShowsTheStoresFault)
{
    const fs::path elsewhere = m_folder.Root() / "import.txt";
    std::ofstream(elsewhere, std::ios::binary) << ReadFile(BasketFolder() / "ABC.bsk");
    ModalAnswer file;
    file.result = IDOK;
    file.path = elsewhere.string();
    m_answers.choosers = {file};
    bool editorRan = false;
    WithEditor([&](CBasketInfoDlg&) { editorRan = true; });
    Press(*m_manager, CBasketManagerDlg::kImport);
    ASSERT_GE(m_answers.asked.size(), 2u);
    EXPECT_EQ(m_answers.asked[0].kind, ModalKind::FileOpen);
    EXPECT_EQ(m_answers.asked[0].filter, "All Files (*.*)|*.*|Text Files (*.txt)|*.txt|Basket Files (*.bsk)|*.bsk||");
    EXPECT_EQ(m_answers.Messages(), (std::vector<std::string>{"Basket Manager: Duplicate basket exists (Basket ABC)"}));
    EXPECT_FALSE(editorRan);
    auto logged = [this](const std::string& text) {
        size_t n = 0;
        for (const std::string& line : m_folder.LogLines())
            n += line.find(text) != std::string::npos;
        return n;
    };
    EXPECT_EQ(logged("Duplicate basket exists (Basket ABC)"), 1u) << "a refused import is logged too";

    // A new name goes through the editor into the basket folder.
    std::string text = ReadFile(elsewhere);
    text.replace(text.find("ABC"), 3, "NEW");
    std::ofstream(elsewhere, std::ios::binary | std::ios::trunc) << text;
    m_answers.choosers = {file};
    WithEditor([&](CBasketInfoDlg& d) {
        EXPECT_EQ(d.GetDlgItemText(CBasketInfoDlg::kName), "NEW");
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    Press(*m_manager, CBasketManagerDlg::kImport);
    EXPECT_TRUE(fs::exists(BasketFolder() / "NEW.bsk"));
    EXPECT_EQ(Rows(m_manager->List()), (std::vector<std::string>{"AAA", "ABC", "NEW"}));

    // Saved by an editor as UTF-16 or with a UTF-8 mark: read as its text; with a character no single
    // byte holds: refused with the reason, on screen and in the log.
    text.replace(text.find("NEW"), 3, "WID");
    std::ofstream(elsewhere, std::ios::binary | std::ios::trunc) << encodedfiles::FormsOf(text)[1].bytes;
    m_answers.choosers = {file};
    WithEditor([&](CBasketInfoDlg& d) {
        EXPECT_EQ(d.GetDlgItemText(CBasketInfoDlg::kName), "WID");
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    Press(*m_manager, CBasketManagerDlg::kImport);
    std::ofstream(elsewhere, std::ios::binary | std::ios::trunc) << encodedfiles::FormsBeyondLatin1(text)[1].bytes;
    m_answers.choosers = {file};
    editorRan = false;
    WithEditor([&](CBasketInfoDlg&) { editorRan = true; });
    Press(*m_manager, CBasketManagerDlg::kImport);
    EXPECT_FALSE(editorRan);
    const std::string said = "Basket file \"" + elsewhere.string() + "\" is UTF-16 (little endian) text with a character";
    ASSERT_FALSE(m_answers.Messages().empty());
    EXPECT_NE(m_answers.Messages().back().find(said), std::string::npos) << m_answers.Messages().back();
    EXPECT_EQ(logged(said), 1u);
}

TEST_F(BasketManager, AnotherFolderAnsweredNoChangesOnlyTheSetting)
{
    ModalAnswer same;
    same.result = IDOK;
    same.path = (m_folder.Root() / "BASKETS").string();
    m_answers.choosers = {same};
    Press(*m_manager, CBasketManagerDlg::kBrowse);
    EXPECT_TRUE(m_answers.Messages().empty()) << "the same folder in another case asks nothing";

    const fs::path other = m_folder.Root() / "Other";
    fs::create_directories(other);
    std::ofstream(other / "ZZZ.bsk", std::ios::binary) << ReadFile(BasketFolder() / "ABC.bsk").replace(8, 3, "ZZZ");
    ModalAnswer chosen;
    chosen.result = IDOK;
    chosen.path = other.string();
    m_answers.choosers = {chosen};
    m_answers.boxes = {IDNO};
    Press(*m_manager, CBasketManagerDlg::kBrowse);
    EXPECT_EQ(m_answers.Messages(),
              (std::vector<std::string>{"Basket Manager: Do you wish to load the baskets in this directory?"}));
    EXPECT_EQ(m_client->GetSettings()->basketDirectory, "C:\\Other");
    EXPECT_EQ(m_manager->GetDlgItemText(CBasketManagerDlg::kFolder), "C:\\Other");
    EXPECT_EQ(Names().size(), 2u);

    m_answers.choosers = {same, chosen};
    m_answers.boxes = {IDYES};
    Press(*m_manager, CBasketManagerDlg::kBrowse);   // back to the first folder: already loaded, refused
    Press(*m_manager, CBasketManagerDlg::kBrowse);
    EXPECT_EQ(Names(), (std::vector<std::string>{"ABC", "AAA", "ZZZ"}));
    EXPECT_EQ(Rows(m_manager->List()).size(), 2u) << "the list is not refilled";
}

TEST_F(BasketManager, AFolderOutsideTheDataRootLoadsItsBaskets)
{
    ScratchFolder outside;
    std::ofstream(outside.Path() / "ZZZ.bsk", std::ios::binary) << ReadFile(BasketFolder() / "ABC.bsk").replace(8, 3, "ZZZ");
    ModalAnswer chosen;
    chosen.result = IDOK;
    chosen.path = outside.Path().string();
    m_answers.choosers = {chosen};
    m_answers.boxes = {IDYES};
    Press(*m_manager, CBasketManagerDlg::kBrowse);
    EXPECT_EQ(m_client->GetSettings()->basketDirectory, outside.Path().string());
    EXPECT_EQ(Names(), (std::vector<std::string>{"ABC", "AAA", "ZZZ"}));
    EXPECT_FALSE(fs::exists(m_folder.Program() / outside.Path().relative_path()))
        << "no folder of its name under the program's folder";
}

TEST_F(BasketManager, ANewBasketFromTheMainWindowsCommandSubscribesTheSymbolsTheCacheLacks)
{
    m_manager->DestroyWindow();
    m_client.reset();
    WINDOW_SETTINGS record;
    record.windowId = kMainWindowId;
    CMainDlg main(record);
    ASSERT_TRUE(main.Create());
    CDialog::SetModalHook([](CDialog& dialog) { dialog.SetDlgItemText(CLoginDlg::kPasswordEdit, "pw"); });
    m_answers.dialogResult = IDOK;
    main.SendMessage(WM_COMMAND, CMainDlg::kConnectButton, 0);
    CDialog::SetModalHook(nullptr);
    Client* session = main.GetSession();
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(WaitFor([&] { return main.IsConnected() && session->IsLoggedIn(); }));

    main.SendMessage(WM_COMMAND, 32807, 0);
    auto* manager = dynamic_cast<CBasketManagerDlg*>(session->FindDialog(WT_BASKET_MANAGER));
    ASSERT_NE(manager, nullptr) << "command 32807 opened no Basket Manager";
    auto subscribed = [&](const std::string& symbol) {
        int n = 0;
        for (const CMsgSubscribe& s : Sent<CMsgSubscribe>(CONNECTION_DATA, M_SUBSCRIBE))
            if (s.Symbol() == symbol && s.subscribe == 1 && s.kind == 0 && (s.flags & kSubscribeLevel1))
                ++n;
        return n;
    };
    WithEditor([&](CBasketInfoDlg& d) {
        d.SetDlgItemText(CBasketInfoDlg::kName, "WAVE");
        d.SetDlgItemText(CBasketInfoDlg::kRatio, "10");
        d.SetDlgItemText(CBasketInfoDlg::kIndex, "NDX");
        Add(d, "QQQX", "3");
        Add(d, "ZZYZ", "4");
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    Press(*manager, CBasketManagerDlg::kNew);
    EXPECT_TRUE(m_answers.Messages().empty()) << ::testing::PrintToString(m_answers.Messages());
    EXPECT_TRUE(fs::exists(BasketFolder() / "WAVE.bsk"));
    EXPECT_EQ(Rows(manager->List()), (std::vector<std::string>{"AAA", "ABC", "WAVE"}));
    EXPECT_TRUE(WaitFor([&] { return subscribed("QQQX") >= 1 && subscribed("ZZYZ") >= 1; }));
    EXPECT_EQ(subscribed("QQQX"), 1);
    EXPECT_EQ(subscribed("ZZYZ"), 1);
}

}  // namespace
}  // namespace basketstest
