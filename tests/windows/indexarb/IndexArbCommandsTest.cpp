// The index arbitrage window's commands offscreen, on stand-in facets: the side and view groups on real
// lists, context menu 173, "$ Per Basket", the net exposure report through the shell hook and an unreadable
// overnight file.

#include "tests/windows/indexarb/IndexArbStandIns.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/core/CClock.h"
#include "platform/core/Paths.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/DesktopServices.h"
#include "session/SessionMessages.h"
#include "tests/windows/common/EncodedListFiles.h"
#include "tests/windows/common/ForeignListFiles.h"
#include "windows/indexarb/CDollarsPerBskDlg.h"
#include "windows/indexarb/model/IndexArbKeys.h"

namespace indexarbtest {
namespace indexarbcommandstest {

namespace fs = std::filesystem;

// Checks the window's commands without a session: fills are handed to the window directly, and its
// lists, controls, scripted questions, log and shell calls are read back. The fixture registers a
// dialog template, makes a temporary folder, puts basket ABC and its wave in the store and then
// opens the window. Clicks and fills go through SendMessage, which returns only when the window
// has handled them, so most checks follow at once; PumpMessages is used where queued messages must
// run. Hooks and the pinned clock are process-wide and are reset in TearDown.
const std::string kWave = "103000123B1";

// The assert needs a void function and leaves only this helper: the caller carries on after a
// failure. A file that cannot be read gives an empty text.
inline void RegisterTemplate(const std::string& file)
{
    std::ifstream in(ResourcePath("dialogs/" + file));
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_TRUE(RegisterDialogTemplates(text.str()));
}

// A window of another kind, for the registry to report open.
class CBlankWindow final : public CBaseDlg {
public:
    // Empty facets and no accepted messages: the window only has to exist, be hidden and be shown.
    explicit CBlankWindow(const WINDOW_SETTINGS& settings) : CBaseDlg(SESSION_FACETS{}, settings, kStyleDialog) {}
    void OnMessage(const CMessage*) override {}
    bool AcceptsMessage(int32_t) override { return false; }
};

class IndexArbCommandsTest : public IndexArbOnFacets {
protected:
    // The process id and a run counter give each test a folder of its own, even when several
    // processes run at once. The basket and wave are added before the window opens. If the final
    // assert fails, GoogleTest skips the test body, so tests may use m_w unchecked.
    void SetUp() override
    {
        IndexArbOnFacets::SetUp();
        RegisterTemplate("251-dollars-per-basket.dlg");
        static int run = 0;
        m_root = fs::temp_directory_path() / ("indexarb-commands-" + std::to_string(getpid()) + "-" + std::to_string(++run));
        fs::create_directories(m_root);
        AddStoreBasket("ABC", 2.0, "SPX", {{"IBM", 10}, {"MSFT", 20}});
        AddBasketWave("ABC", kWave);
        m_w = Open();
        ASSERT_NE(m_w, nullptr);
    }
    // The shell hook goes first because it may hold a reference to a local of the finished test.
    // The folder is removed with an error code, so a failed removal neither throws nor fails the
    // test.
    void TearDown() override
    {
        SetShellHook(nullptr);
        CClock::Unpin();
        IndexArbOnFacets::TearDown();
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    // Fills drained at once, as the session's 3025 does.
    void Fills(const std::vector<CMsgExecution>& fills)
    {
        for (const CMsgExecution& e : fills)
            m_w->QueueExecution(e);
        m_w->SendMessage(WM_INDEX_ARB_EXECUTION, 1, 0);
    }
    void Click(UINT id) { m_w->SendMessage(WM_COMMAND, id, 0); }
    int Checked(UINT id) { return m_w->GetButton(id)->GetCheckState(); }
    bool Shown(UINT id) { return m_w->GetDlgItem(static_cast<int>(id))->IsWindowVisible(); }
    std::string Filter(CBaseIndexArbList& list)
    {
        std::string value;
        return list.GetFilter("Order_Side", value) ? value : "<none>";
    }

    fs::path m_root;
    CIndexArbDlg* m_w = nullptr;
};

TEST_F(IndexArbCommandsTest, SideButtonsFilterTheShownOrderListAsARadioGroup)
{
    // One buy (side 1) and one sell (side 2) of 40 shares each, so a side filter must leave
    // exactly one row and 40 of the 80 shares.
    Fills({MakeFill(1, "ABC", kWave, "IBM", 1, 40, 10.0f), MakeFill(2, "ABC", kWave, "MSFT", 2, 40, 20.0f)});
    CIndexArbOpenList& done = *m_w->GetOpenList();
    ASSERT_EQ(done.GetItemCount(), 2);

    Click(kBtnBuy);
    EXPECT_EQ(Checked(kBtnBuy), 1);
    EXPECT_EQ(Checked(kBtnAll), 0);
    EXPECT_EQ(Filter(done), "BUY");
    // The pending list takes the filter as well, although the Done view does not show it.
    EXPECT_EQ(Filter(*m_w->GetPendingList()), "BUY");
    EXPECT_EQ(done.GetItemCount(), 1) << "the Done view's list is rebuilt";
    EXPECT_EQ(m_w->GetBoxText(kBoxDoneShares), "40") << "the totals follow the filter";

    // A second click on the same button must not toggle it off, or the group would have no side
    // checked.
    Click(kBtnBuy);
    EXPECT_EQ(Checked(kBtnBuy), 1) << "the checked button stays checked";
    EXPECT_EQ(Filter(done), "BUY");

    Click(kBtnAll);
    EXPECT_EQ(Checked(kBtnAll), 1);
    EXPECT_EQ(Checked(kBtnBuy), 0);
    EXPECT_EQ(Filter(done), "<none>");
    EXPECT_EQ(Filter(*m_w->GetPendingList()), "<none>");
    EXPECT_EQ(done.GetItemCount(), 2);

    // In the Custom view a side click filters both order lists but rebuilds neither.
    Click(kBtnCustom);
    Click(kBtnSell);
    EXPECT_EQ(Filter(done), "SELL");
    // A rebuild would have left only the MSFT sell; the count of 2 shows the rows are still those
    // from before the click.
    EXPECT_EQ(done.GetItemCount(), 2);
}

TEST_F(IndexArbCommandsTest, EachViewShowsItsBottomRow)
{
    // The views share controls: 1196 reads Bid here and Executed in the Done view, so captions are
    // checked along with visibility.
    Click(kBtnCustom);
    EXPECT_EQ(m_w->GetDlgItemText(1195), "Bid Size");
    EXPECT_EQ(m_w->GetDlgItemText(1196), "Bid");
    EXPECT_EQ(m_w->GetDlgItemText(1202), "Last");
    EXPECT_TRUE(Shown(1195) && Shown(1056) && Shown(1219) && Shown(1224));
    EXPECT_FALSE(Shown(CIndexArbDlg::kDollarsPerBasket));
    EXPECT_FALSE(Shown(CIndexArbDlg::kReplacePlace));

    Click(kBtnDone);
    EXPECT_EQ(m_w->GetDlgItemText(1196), "Executed");
    EXPECT_EQ(m_w->GetDlgItemText(1200), "P/L from Last");
    EXPECT_TRUE(Shown(1196) && Shown(1203) && Shown(CIndexArbDlg::kDollarsPerBasket));
    // The negated "or" demands that none of these is visible; a single one left over from the
    // Custom view fails it.
    EXPECT_FALSE(Shown(1195) || Shown(1056) || Shown(1220));

    Click(kBtnOpen);
    EXPECT_FALSE(Shown(1196) || Shown(1197) || Shown(CIndexArbDlg::kDollarsPerBasket));
    EXPECT_TRUE(Shown(CIndexArbDlg::kReplacePlace));
}

TEST_F(IndexArbCommandsTest, ContextMenuOpensOrActivatesTheBasketManager)
{
    CScriptedAnswerer answers;
    ModalAnswer choose;
    // The id of Basket Manager in the menu text below. It is pushed twice, once for each time the
    // menu opens.
    choose.result = 32840;
    answers.Push(choose);
    answers.Push(choose);
    // Position (-1, -1) is what Windows sends when the menu is opened from the keyboard, with no
    // mouse point to use.
    m_w->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(-1, -1));
    PumpMessages(50);
    EXPECT_EQ(m_windows.created, std::vector<uint32_t>{165}) << "none open: the registry is asked for one";
    // Open now, and hidden: the next command shows it and asks for no second one.
    WINDOW_SETTINGS record;
    record.windowId = 165;
    auto* manager = new CBlankWindow(record);
    // Any registered template will do for this window; the one loaded in SetUp is at hand.
    ASSERT_TRUE(manager->Create(CDollarsPerBskDlg::kTemplateId));
    manager->ShowWindow(SW_HIDE);
    m_windows.open[165] = manager;
    m_w->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(-1, -1));
    PumpMessages(50);
    EXPECT_EQ(m_windows.created.size(), 1u) << "the open one is activated, not a second made";
    EXPECT_TRUE(manager->IsWindowVisible());
    // Cleared before the window frees itself, so the registry never holds a dangling pointer.
    m_windows.open.clear();
    manager->DestroyWindow();   // frees it

    const std::vector<ModalQuestion> asked = answers.Asked();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text,
              "32837\t&User Settings\n-\n32839\t&Dummy Trades\n32840\tBasket &Manager\n32841\t&New Order\n"
              "32842\t&Replace\n-\n32852\tO&vernight\n-\n32843\tRe&ports\n-\n32855\tReverse &Wave\n"
              "32856\t&Flatten Basket\n");
    RECT r{};
    m_w->GetWindowRect(&r);
    EXPECT_EQ(asked[0].path, std::to_string(r.left) + "," + std::to_string(r.top)) << "the menu key: the window's corner";
    EXPECT_TRUE(asked[0].style & TPM_RIGHTBUTTON);
}

TEST_F(IndexArbCommandsTest, DollarsPerBasketShowsOneBasketsCostOfTheWave)
{
    // No basket: nothing shows.
    Click(CIndexArbDlg::kDollarsPerBasket);
    EXPECT_EQ(m_w->GetDollarsPerBasketDlg(), nullptr);

    m_w->SelectBasket("ABC", kWave);
    // One basket's cost is its listed shares times the wave's average fill price, added up per
    // symbol. The 100 XYZ shares at 99 would show up at once if symbols outside the basket were
    // counted.
    Fills({MakeFill(1, "ABC", kWave, "IBM", 1, 40, 10.0f), MakeFill(2, "ABC", kWave, "MSFT", 1, 40, 20.0f),
           MakeFill(3, "ABC", kWave, "XYZ", 1, 100, 99.0f)});
    Click(CIndexArbDlg::kDollarsPerBasket);
    CDollarsPerBskDlg* d = m_w->GetDollarsPerBasketDlg();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->IsWindowVisible());
    EXPECT_EQ(d->GetText(CDollarsPerBskDlg::kBasketName), "ABC");
    EXPECT_EQ(d->GetText(CDollarsPerBskDlg::kWaveId), kWave);
    EXPECT_EQ(d->GetText(CDollarsPerBskDlg::kDollars), "500.00") << "10 x 10 + 20 x 20; XYZ is not in the basket";

    // IBM now has 40 at 10 and 60 at 13: (400 + 780) / 100 = 11.80. Ten shares cost 118, and with
    // MSFT's unchanged 400 that makes 518.
    Fills({MakeFill(4, "ABC", kWave, "IBM", 1, 60, 13.0f)});
    Click(CIndexArbDlg::kDollarsPerBasket);
    EXPECT_EQ(m_w->GetDollarsPerBasketDlg(), d) << "refreshed in place";
    EXPECT_EQ(d->GetText(CDollarsPerBskDlg::kDollars), "518.00") << "IBM's average is 11.80";

    // The empty wave closes it.
    CComboBox* waves = m_w->Combo(CIndexArbDlg::kWaveCombo);
    // Entry 0 is the empty wave. Setting it in code sends no notification, so it is the click that
    // reads the combo and closes the dialog.
    waves->SetCurSel(0);
    Click(CIndexArbDlg::kDollarsPerBasket);
    EXPECT_EQ(m_w->GetDollarsPerBasketDlg(), nullptr);

    // OK closes it; the next click makes a new one; closing the window takes it along.
    waves->SetCurSel(waves->FindStringExact(-1, kWave));
    Click(CIndexArbDlg::kDollarsPerBasket);
    ASSERT_NE(m_w->GetDollarsPerBasketDlg(), nullptr);
    m_w->GetDollarsPerBasketDlg()->OnOK();
    EXPECT_EQ(m_w->GetDollarsPerBasketDlg(), nullptr);
    Click(CIndexArbDlg::kDollarsPerBasket);
    ASSERT_NE(m_w->GetDollarsPerBasketDlg(), nullptr);
    // Closed with the dialog still open. No value is checked afterwards: the step passes if
    // closing and the queued messages run without a crash.
    m_w->DestroyWindow();
    PumpMessages(50);
}

TEST_F(IndexArbCommandsTest, ReportIsWrittenAndOpenedInTheViewer)
{
    const fs::path folder = m_root / "reports";
    fs::create_directories(folder);
    m_w->SetReportFolder(ToStoredPath(folder.string()));
    // The report's name holds the time to the second, so the clock is pinned. FromLocal gives
    // seconds and Pin takes milliseconds; starting from local time keeps the expected name the
    // same in any time zone.
    CClock::Pin(CClock::FromLocal(2024, 3, 8, 15, 42, 7) * 1000);
    std::vector<std::string> opened;
    SetShellHook([&opened](const std::string& verb, const std::string& file, const std::string& params) {
        opened.push_back(verb + " " + file + " " + params);
        // ShellExecute reports success with a value above 32, so the window takes the viewer as
        // started.
        return 42;
    });
    Click(kBtnBuy);
    // An empty wave leaves that filter unset, hence NONE in the report's header, while the side
    // and basket appear by value.
    m_w->SelectBasket("ABC", "");
    m_w->OnReports();
    const fs::path report = folder / "NetExposure[2024-03-08@15-42-07].txt";
    ASSERT_TRUE(fs::exists(report));
    EXPECT_EQ(opened, std::vector<std::string>{"open notepad.exe " + report.string()});
    // Read in binary so that the CRLF line ends are compared as written.
    std::ifstream in(report, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // report begins with the header.
    EXPECT_EQ(text.rfind("Sides Filtering:   BUY\r\nAccount Filtering: NONE\r\nBasket Filtering:  ABC\r\n"
                         "Wave Filtering:    NONE\r\n\r\n",
                         0),
              0u)
        << text;
    // No fills were made in this test, so the figures of IBM's row are zero; the spaces are part
    // of the expected column layout.
    EXPECT_NE(text.find("\r\nIBM           0        0        0        0        0.00      0.00  ABC           \r\n"),
              std::string::npos)
        << text;

    // A folder that does not exist: the box, no viewer.
    opened.clear();
    CScriptedAnswerer answers;
    m_w->SetReportFolder(ToStoredPath((folder / "missing").string()));
    m_w->OnReports();
    const std::vector<ModalQuestion> asked = answers.Asked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Could not create temporary report file");
    EXPECT_EQ(asked[0].caption, "NetExposure Report");
    EXPECT_TRUE(opened.empty());
}

TEST_F(IndexArbCommandsTest, AnOvernightFileThatCannotBeOpenedIsReported)
{
    CScriptedAnswerer answers;
    const std::string path = (m_root / "none.ovn").string();
    EXPECT_FALSE(m_w->LoadOvernightPositions(path));
    const std::vector<ModalQuestion> asked = answers.Asked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Could not open file.\n'" + path + "': No such file or directory. Nothing was sent.");
    EXPECT_EQ(asked[0].caption, "Load Overnight Positions");
    // Counts the log lines that hold the text, so the checks below also catch a fault that is
    // logged twice.
    auto logged = [this](const std::string& text) {
        size_t n = 0;
        for (const std::string& line : m_boxes.log.Lines())
            n += line.find(text) != std::string::npos;
        return n;
    };
    EXPECT_EQ(logged("Can't open the file " + path + ", cause: " + std::to_string(ENOENT)), 1u);

    // A folder opens but is no file; a file in an encoding with a character the program cannot hold is
    // refused with the reason, on screen and in the log, and sends nothing.
    const std::string folder = m_root.string();
    EXPECT_FALSE(m_w->LoadOvernightPositions(folder));
    EXPECT_EQ(answers.Asked().back().text, "Could not open file.\n'" + folder + "': Is a directory. Nothing was sent.");
    EXPECT_EQ(logged("Can't open the file " + folder + ", cause: " + std::to_string(EISDIR)), 1u);
    for (const encodedfiles::FORM& form : encodedfiles::FormsBeyondLatin1(foreignfiles::kOvernightList)) {
        SCOPED_TRACE(form.what);
        const std::string file = (m_root / "wide.ovn").string();
        std::ofstream(file, std::ios::binary | std::ios::trunc) << form.bytes;
        EXPECT_FALSE(m_w->LoadOvernightPositions(file));
        const std::string said = answers.Asked().back().text;
        // The forms differ in encoding, so the check stops at the common beginning UTF- and leaves
        // the rest of the name open.
        EXPECT_EQ(said.rfind("'" + file + "' was not loaded: it is UTF-", 0), 0u) << said;
        EXPECT_NE(said.find("outside the Western single-byte set on line 3. Nothing was sent."), std::string::npos) << said;
        EXPECT_GE(logged(said), 1u);
    }

    // The command asks for the file in the dialog's terms; a cancelled chooser loads nothing.
    const size_t before = answers.Asked().size();
    m_w->SendMessage(WM_COMMAND, 32852, 0);
    const std::vector<ModalQuestion> again = answers.Asked();
    ASSERT_EQ(again.size(), before + 1);
    EXPECT_EQ(again.back().kind, ModalKind::FileOpen);
    EXPECT_EQ(again.back().filter, "Overnight Files (*.ovn)|*.ovn|Text Files (*.txt)|*.txt|All Files (*.*)|*.*||");
    EXPECT_EQ(again.back().defaultExtension, ".ovn");
}

}  // namespace
}  // namespace indexarbtest
