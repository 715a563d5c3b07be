// The "Advanced Smart Order" window: Add with its refusals, rows kept by start, Remove and Clear, the
// strategy files in "c:\Corvantis\" (list, load, save, delete), the disabled flag box and Cancel hiding.

#include "BasketsStandIns.h"

#include <algorithm>

#include "controls/CCVListCtrl.h"
#include "platform/ui/CComboBox.h"
#include "windows/baskets/CDispersionSettings.h"
#include "windows/common/WindowTypes.h"

#include "tests/windows/common/ForeignListFiles.h"
#include "windows/baskets/model/DispersionInput.h"

namespace basketstest {
namespace {

namespace fs = std::filesystem;

// The window on stand-ins for the two facets it uses (its colours, its log): no session.
class DispersionWindow : public BasketsOnFacets {
protected:
    void SetUp() override
    {
        BasketsOnFacets::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        fs::create_directories(Folder());
        m_window = Open<CDispersionSettings>(m_facets.Facets(), WT_DISPERSION, CBaseDlg::kStyleList);
        ASSERT_NE(m_window, nullptr);
    }
    fs::path Folder() const { return Root() / "Corvantis"; }
    void Add(const std::string& start, const std::string& end, const std::string& percent)
    {
        m_window->SetDlgItemText(CDispersionSettings::kStart, start);
        m_window->SetDlgItemText(CDispersionSettings::kEnd, end);
        m_window->SetDlgItemText(CDispersionSettings::kPercent, percent);
        Press(*m_window, CDispersionSettings::kAdd);
    }
    std::vector<std::string> Shown()
    {
        std::vector<std::string> out;
        CDispersionList* list = m_window->List();
        for (int i = 0; i < list->GetItemCount(); ++i) {
            const CFastList::CQuickItem* item = list->GetItem(i);
            out.push_back(CCVListCtrl::CellText(4, item->m_Values.m_vec[0], 0) + "-" +
                          CCVListCtrl::CellText(4, item->m_Values.m_vec[1], 0) + " " +
                          CCVListCtrl::CellText(5, item->m_Values.m_vec[2], 1));
        }
        return out;
    }
    void Strategy(const std::string& name)
    {
        m_window->GetDlgItem(CDispersionSettings::kStrategy)->SetWindowText(name);
    }
    void Pick(const std::string& name)
    {
        auto* combo = dynamic_cast<CComboBox*>(m_window->GetDlgItem(CDispersionSettings::kStrategy));
        const int i = combo->FindStringExact(-1, name);
        ASSERT_GE(i, 0) << name;
        combo->SetCurSel(i);
        m_window->SendMessage(WM_COMMAND, MAKEWPARAM(CDispersionSettings::kStrategy, CBN_SELCHANGE), 0);
    }
    std::vector<std::string> ComboNames()
    {
        auto* combo = dynamic_cast<CComboBox*>(m_window->GetDlgItem(CDispersionSettings::kStrategy));
        std::vector<std::string> out;
        for (int i = 0; i < combo->GetCount(); ++i)
            out.push_back(combo->GetLBText(i));
        std::sort(out.begin(), out.end());
        return out;
    }
    CBasketFacets m_facets;
    CDispersionSettings* m_window = nullptr;
};

TEST_F(DispersionWindow, AddRefusesWithItsTextsAndKeepsRowsByStart)
{
    EXPECT_TRUE(m_window->IsDlgButtonChecked(CDispersionSettings::kUseDispersion));
    EXPECT_FALSE(m_window->GetDlgItem(CDispersionSettings::kUseDispersion)->IsWindowEnabled());
    Add("10:00", "10:30", "60");
    Add("10:00", "11:00", "1");   // the start of a held row: dropped, texts kept
    EXPECT_EQ(m_window->GetDlgItemText(CDispersionSettings::kStart), "10:00");
    Add("NOW", "9:30", "41");
    Add("NOW", "9:30", "0");
    Add("930", "10:00", "5");
    Add("NOW", "9:30", "40");
    EXPECT_EQ(m_window->GetDlgItemText(CDispersionSettings::kStart), "") << "an added row empties the edits";
    EXPECT_EQ(m_answers.Messages(), (std::vector<std::string>{
                                        std::string("Corvantis Pro: ") + kPercentOver100,
                                        std::string("Corvantis Pro: ") + kPercentTooSmall,
                                        std::string("Corvantis Pro: ") + kTimeMissingColon,
                                    }));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"00:00-09:30 40.0", "10:00-10:30 60.0"}));

    m_window->List()->GetItem(1)->m_bSelected = TRUE;
    Press(*m_window, CDispersionSettings::kRemove);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"00:00-09:30 40.0"}));
    Press(*m_window, CDispersionSettings::kClear);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(m_window->GetDlgItemText(CDispersionSettings::kStart), "");

    // Cancel (Esc) hides the window; it is not closed.
    m_window->SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(m_window->IsWindowVisible());
    EXPECT_TRUE(CBaseDlg::IsLiveObject(m_window));
}

// The wild texts typed key by key into Percentage (its digits-only box drops "-", "e", "," and the
// letters, which marks it): Add refuses each on screen with the field's words (or says a character was
// not taken and what the box reads) and adds no row, so "-5" never becomes a row of 5 % unconfirmed.
TEST_F(DispersionWindow, WildPercentagesTypedKeyByKeyAddNoRow)
{
    CWnd* percent = m_window->GetDlgItem(CDispersionSettings::kPercent);
    ASSERT_NE(percent, nullptr);
    for (const std::string& typed : WildTexts()) {
        SCOPED_TRACE(typed);
        m_window->SetDlgItemText(CDispersionSettings::kStart, "9:30");
        m_window->SetDlgItemText(CDispersionSettings::kEnd, "10:00");
        m_window->SetDlgItemText(CDispersionSettings::kPercent, "");
        TypeKeys(percent, typed);
        m_answers.asked.clear();
        Press(*m_window, CDispersionSettings::kAdd);
        const std::vector<std::string> said = m_answers.Messages();
        ASSERT_EQ(said.size(), 1u);
        EXPECT_TRUE(said[0].rfind("Corvantis Pro: Percentage must be a number from 0 to 100", 0) == 0 ||
                    said[0].rfind("Corvantis Pro: A character typed into Percentage was not taken: ", 0) == 0)
            << said[0];
        EXPECT_TRUE(Shown().empty());
    }
}

TEST_F(DispersionWindow, StrategiesRoundTripThroughTheirFiles)
{
    Add("9:30", "10:00", "25");
    Strategy("Morning");
    Press(*m_window, CDispersionSettings::kSave);
    const std::string bytes = ReadFile(Folder() / "Morning.aso");
    ASSERT_EQ(bytes.size(), 45u);
    EXPECT_EQ(bytes.substr(0, 21), std::string("\x14") + kAsoVersion);
    EXPECT_EQ(ComboNames(), (std::vector<std::string>{"Morning"}));
    EXPECT_EQ(m_window->GetDlgItem(CDispersionSettings::kStrategy)->GetWindowText(), "Morning");

    // Another strategy with the flag off, written by hand; loading it replaces the rows and the box.
    DISPERSION_FILE other;
    other.flag = 0;
    other.rows = {Dispersion{0, 3600, 12.5}, Dispersion{7200, 9000, 30}};
    std::ofstream(Folder() / "Late.ASO", std::ios::binary) << FormatDispersionFile(other);
    m_window->FillStrategyCombo();
    EXPECT_EQ(ComboNames(), (std::vector<std::string>{"Late", "Morning"}));
    Pick("Late");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"00:00-01:00 12.5", "02:00-02:30 30.0"}));
    EXPECT_FALSE(m_window->IsDlgButtonChecked(CDispersionSettings::kUseDispersion));
    Strategy("Copy");
    Press(*m_window, CDispersionSettings::kSave);
    EXPECT_EQ(ParseDispersionFile(ReadFile(Folder() / "Copy.aso")).file.flag, 0) << "the loaded flag is saved again";

    // Deleting the shown strategy empties the list; a missing one says so and changes nothing.
    Strategy("Late");
    Press(*m_window, CDispersionSettings::kDelete);
    EXPECT_FALSE(fs::exists(Folder() / "Late.ASO"));
    EXPECT_TRUE(Shown().empty());
    Pick("Morning");
    Strategy("Gone");
    Press(*m_window, CDispersionSettings::kDelete);
    ASSERT_EQ(m_answers.Messages().size(), 1u);
    EXPECT_EQ(m_answers.Messages()[0], "Corvantis Pro: " + (Folder() / "Gone.aso").string() + " was not found.");
    EXPECT_EQ(Shown().size(), 1u);
}

TEST_F(DispersionWindow, FaultyFilesAndNamesAreHandledSafely)
{
    // Sixty rows keep the fifty earliest; a cut file keeps what was read and says so.
    DISPERSION_FILE many;
    for (int i = 59; i >= 0; --i)
        many.rows.push_back(Dispersion{i * 60, i * 60 + 30, 1});
    std::ofstream(Folder() / "Many.aso", std::ios::binary) << FormatDispersionFile(many);
    const std::string cut = FormatDispersionFile(many).substr(0, 29 + 16 * 3 + 5);
    std::ofstream(Folder() / "Cut.aso", std::ios::binary) << cut;
    m_window->FillStrategyCombo();
    Pick("Many");
    ASSERT_EQ(m_window->Rows().Count(), 50u);
    EXPECT_EQ(m_window->Rows().Rows().back().start, 49 * 60);
    Pick("Cut");
    EXPECT_EQ(m_window->Rows().Count(), 3u);
    ASSERT_EQ(m_answers.Messages().size(), 1u);
    EXPECT_EQ(m_answers.Messages()[0],
              "Corvantis Pro: Attempted to access " + (Folder() / "Cut.aso").string() + " past its end.");

    // Names that leave the folder save and delete nothing.
    for (const char* bad : {"../Escape", "a/b", "..\\x"}) {
        Strategy(bad);
        Press(*m_window, CDispersionSettings::kSave);
        Press(*m_window, CDispersionSettings::kDelete);
    }
    EXPECT_FALSE(fs::exists(Root() / "Escape.aso"));
    EXPECT_EQ(m_answers.Messages().size(), 1u);

    // A folder that is missing: the save says where and why, the combo stays as it was.
    fs::remove_all(Folder());
    Strategy("Lost");
    Press(*m_window, CDispersionSettings::kSave);
    ASSERT_EQ(m_answers.Messages().size(), 2u);
    EXPECT_EQ(m_answers.Messages()[1].rfind("Corvantis Pro: The strategy could not be saved to " +
                                                (Folder() / "Lost.aso").string() + ": ", 0),
              0u)
        << m_answers.Messages()[1];
    EXPECT_EQ(ComboNames(), (std::vector<std::string>{"Cut", "Many"}));
}

TEST_F(DispersionWindow, AFileThatIsNoStrategyOrCannotBeOpenedKeepsTheRowsAndIsTold)
{
    Add("9:30", "10:00", "40");
    const std::vector<std::string> before = Shown();
    std::vector<foreignfiles::FILE_CASE> files = foreignfiles::ForeignTo("");
    files.push_back({"random bytes", std::string("\x05\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c", 13)});
    for (size_t i = 0; i < files.size(); ++i)
        std::ofstream(Folder() / ("F" + std::to_string(i) + ".aso"), std::ios::binary) << files[i].bytes;
    std::ofstream(Folder() / "Gone.aso", std::ios::binary) << FormatDispersionFile(DISPERSION_FILE{});
    m_window->FillStrategyCombo();
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].what);
        const size_t told = m_answers.Messages().size();
        Pick("F" + std::to_string(i));
        EXPECT_EQ(Shown(), before);
        ASSERT_EQ(m_answers.Messages().size(), told + 1);
        EXPECT_EQ(m_answers.Messages().back(), "Corvantis Pro: '" + (Folder() / ("F" + std::to_string(i) + ".aso")).string() +
                                                   "' was not loaded: it is not a dispersion strategy. Nothing was changed.");
        ASSERT_FALSE(m_facets.Log().empty());
        EXPECT_EQ("Corvantis Pro: " + m_facets.Log().back(), m_answers.Messages().back()) << "and the log says so";
    }
    // Listed, then gone before it was picked.
    fs::remove(Folder() / "Gone.aso");
    Pick("Gone");
    EXPECT_EQ(Shown(), before);
    EXPECT_EQ(m_answers.Messages().back(), "Corvantis Pro: '" + (Folder() / "Gone.aso").string() +
                                               "' was not loaded: it could not be opened (No such file or directory). "
                                               "Nothing was changed.");
}

}  // namespace
}  // namespace basketstest
