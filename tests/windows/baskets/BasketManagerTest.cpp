// The "Basket Manager" on stand-in facets (no session): its list and button states, Modify without a row,
// Delete (answered No and Yes, with the deleted name reaching the windows that list baskets), Import of a
// basket already loaded, the folder picker, Esc.

#include "BasketsStandIns.h"

#include "tests/settings/TestFiles.h"
#include "tests/windows/common/EncodedListFiles.h"

namespace basketstest {
namespace {

namespace fs = std::filesystem;

// Exercises the basket manager's commands by sending them to a real window whose message boxes,
// file choosers and editor are answered from a script. Setup writes ABC and then AAA before the
// manager opens, so both are loaded by the time a test begins. A test queues its answers in
// m_answers first, presses a button, then compares three places that can disagree: the window's
// list, the names held by the store and the files in the basket folder. Row 0 is AAA and row 1 is
// ABC, because the list is sorted.
class BasketManager : public BasketStoreOnFacets {
protected:
    void SetUp() override
    {
        BasketStoreOnFacets::SetUp();
        ASSERT_FALSE(HasFatalFailure());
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
    // ABC was written first, so AAA on top shows that the order comes from sorting and not from
    // loading.
    EXPECT_EQ(Rows(m_manager->List()), (std::vector<std::string>{"AAA", "ABC"}));
    EXPECT_FALSE(m_manager->GetDlgItem(CBasketManagerDlg::kActivate)->IsWindowVisible());
    EXPECT_FALSE(m_manager->GetDlgItem(CBasketManagerDlg::kDeactivate)->IsWindowVisible());
    EXPECT_EQ(m_manager->GetDlgItemText(CBasketManagerDlg::kFolder), "C:\\Baskets");
    EXPECT_FALSE(Enabled(CBasketManagerDlg::kModify));
    EXPECT_FALSE(Enabled(CBasketManagerDlg::kDelete));
    // Disabled buttons are not the only guard: a double click on the list and a Delete command
    // sent without a selected row each have to end in the same message.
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
    EXPECT_TRUE(CBaseDlg::IsLiveObject(m_manager));
}

TEST_F(BasketManager, DeleteAnsweredNoKeepsEverythingAndYesTellsTheBasketWindows)
{
    // The arbitrage window has to be open before the delete, or there would be nobody to receive
    // the deleted name.
    CIndexArbOnFacets* arbitrage = OpenArbitrage();
    ASSERT_NE(arbitrage, nullptr);
    Select(m_manager->List(), *m_manager, 1);

    m_answers.boxes = {IDNO};
    Press(*m_manager, CBasketManagerDlg::kDelete);
    ASSERT_EQ(m_answers.asked.size(), 1u);
    EXPECT_EQ(m_answers.asked[0].text, "Are you sure you want to delete basket ABC?");
    // MB_DEFBUTTON2 makes No the default, so a stray Enter keeps the basket.
    EXPECT_EQ(m_answers.asked[0].style, UINT(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    EXPECT_TRUE(fs::exists(BasketFolder() / "ABC.bsk"));
    EXPECT_EQ(Rows(m_manager->List()).size(), 2u);
    EXPECT_EQ(Names().size(), 2u);

    m_answers.boxes = {IDYES};
    Press(*m_manager, CBasketManagerDlg::kDelete);
    EXPECT_FALSE(fs::exists(BasketFolder() / "ABC.bsk"));
    EXPECT_EQ(Rows(m_manager->List()), (std::vector<std::string>{"AAA"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"AAA"}));
    // The notice may arrive after the press has returned, hence the wait. Comparing the whole list
    // also proves that the delete answered No told the window nothing.
    ASSERT_TRUE(WaitUntil([&] { return !arbitrage->told.empty(); }));
    EXPECT_EQ(arbitrage->told, (std::vector<std::string>{"3030 ABC"}));
}

TEST_F(BasketManager, ABasketWhoseFileCannotBeDeletedStays)
{
    // Removing the file behind the manager's back makes its own delete fail. The basket must then
    // stay in both the list and the store, with no second message box.
    fs::remove(BasketFolder() / "AAA.bsk");
    Select(m_manager->List(), *m_manager, 0);
    Press(*m_manager, CBasketManagerDlg::kDelete);
    EXPECT_EQ(m_answers.Messages().size(), 1u) << "only the question";
    EXPECT_EQ(Rows(m_manager->List()).size(), 2u);
    EXPECT_EQ(Names().size(), 2u);
}

TEST_F(BasketManager, ImportingALoadedBasketShowsTheStoresFault)
{
    const fs::path elsewhere = Root() / "import.txt";
    // The copy has another file name but the same basket name inside, so the refusal shows that
    // duplicates are judged by the name in the text.
    std::ofstream(elsewhere, std::ios::binary) << ReadFile(BasketFolder() / "ABC.bsk");
    ModalAnswer file;
    file.result = IDOK;
    file.path = elsewhere.string();
    // Each import uses up a chooser answer, so the list is filled again before every press.
    m_answers.choosers = {file};
    bool editorRan = false;
    WithEditor([&](CBasketInfoDlg&) { editorRan = true; });
    Press(*m_manager, CBasketManagerDlg::kImport);
    ASSERT_GE(m_answers.asked.size(), 2u);
    EXPECT_EQ(m_answers.asked[0].kind, ModalKind::FileOpen);
    EXPECT_EQ(m_answers.asked[0].filter, "All Files (*.*)|*.*|Text Files (*.txt)|*.txt|Basket Files (*.bsk)|*.bsk||");
    EXPECT_EQ(m_answers.Messages(), (std::vector<std::string>{"Basket Manager: Duplicate basket exists (Basket ABC)"}));
    EXPECT_FALSE(editorRan);
    auto logged = [this](const std::string& text) { return LogCount(text); };
    EXPECT_EQ(logged("Duplicate basket exists (Basket ABC)"), 1u) << "a refused import is logged too";

    // A new name goes through the editor into the basket folder.
    std::string text = ReadFile(elsewhere);
    // Only the name inside the text changes. The text must contain ABC, because replace throws
    // when find returns npos.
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
    // Cancelling leaves WID unsaved, so the next import, which carries the same name, is tested
    // for its characters and not refused as a duplicate.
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
    // Only the start of the message is matched, which leaves the description of the offending
    // character free to vary.
    EXPECT_NE(m_answers.Messages().back().find(said), std::string::npos) << m_answers.Messages().back();
    EXPECT_EQ(logged(said), 1u);
}

TEST_F(BasketManager, AnotherFolderAnsweredNoChangesOnlyTheSetting)
{
    ModalAnswer same;
    same.result = IDOK;
    same.path = (Root() / "BASKETS").string();
    m_answers.choosers = {same};
    Press(*m_manager, CBasketManagerDlg::kBrowse);
    EXPECT_TRUE(m_answers.Messages().empty()) << "the same folder in another case asks nothing";

    const fs::path other = Root() / "Other";
    fs::create_directories(other);
    // Offset 8 is where the three-letter basket name stands in the file text, so ABC becomes ZZZ.
    // A change to what precedes the name in the file would break this fixed position.
    std::ofstream(other / "ZZZ.bsk", std::ios::binary) << ReadFile(BasketFolder() / "ABC.bsk").replace(8, 3, "ZZZ");
    ModalAnswer chosen;
    chosen.result = IDOK;
    chosen.path = other.string();
    m_answers.choosers = {chosen};
    m_answers.boxes = {IDNO};
    Press(*m_manager, CBasketManagerDlg::kBrowse);
    EXPECT_EQ(m_answers.Messages(),
              (std::vector<std::string>{"Basket Manager: Do you wish to load the baskets in this directory?"}));
    EXPECT_EQ(m_facets.profile.basketDirectory, "C:\\Other");
    EXPECT_EQ(m_manager->GetDlgItemText(CBasketManagerDlg::kFolder), "C:\\Other");
    EXPECT_EQ(Names().size(), 2u);

    // The choosers are answered in order. Going back to the first folder is needed because
    // choosing the current one, Other, would ask nothing and load nothing.
    m_answers.choosers = {same, chosen};
    m_answers.boxes = {IDYES};
    Press(*m_manager, CBasketManagerDlg::kBrowse);   // back to the first folder: already loaded, refused
    Press(*m_manager, CBasketManagerDlg::kBrowse);
    // The store keeps loading order, ABC before AAA, unlike the sorted list. ABC and AAA appear
    // once each although their folder was chosen again.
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
    EXPECT_EQ(m_facets.profile.basketDirectory, outside.Path().string());
    EXPECT_EQ(Names(), (std::vector<std::string>{"ABC", "AAA", "ZZZ"}));
    // relative_path drops the root of the path, which gives the place where a folder would turn up
    // if the outside path were wrongly taken as relative to the program's folder.
    EXPECT_FALSE(fs::exists((Root() / "program") / outside.Path().relative_path()))
        << "no folder of its name under the program's folder";
}

}  // namespace
}  // namespace basketstest
