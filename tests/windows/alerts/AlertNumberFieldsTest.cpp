// The number fields of the Price Alerts and Trailing Stops windows typed into key by key with texts no
// field takes: whatever the trader does between typing and the command (nothing, leaving the field and
// coming back, the command pressed twice), the command adds, arms and stores nothing, and the field's
// refusal is on screen. A refused box keeps its text, so a second press is refused as well and never
// goes on with a box the program emptied.

#include "TrailingStopsFixture.h"
#include "tests/platform/ui/TypedKeys.h"

#include <cctype>

#include "platform/core/VirtualKeys.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/KeyStroke.h"

namespace alertstest {
namespace {

const char* const kWildTexts[] = {"1e39",        "-5",    "inf",
                                  "abc",         "0.0000001", "99999999999",
                                  "1,000",       "buy one hundred at the market"};

// Types `text` into the edit as key strokes, the way the trader's keyboard delivers them.
void TypeKeys(CWnd* edit, const std::string& text)
{
    edit->SetFocus();
    for (char c : text) {
        const UINT vk = KeyStrokeOfChar(c).virtualKey;
        ASSERT_NE(vk, 0u) << c;
        edit->DeliverKeyStroke(MakeKeyStroke(vk));
        edit->DeliverKeyStroke(MakeKeyStroke(vk, false));
    }
}

// The field emptied for a fresh entry (writing "" into a box already empty leaves its mark).
void Empty(CWnd* w, UINT id)
{
    w->SetDlgItemText(static_cast<int>(id), "");
    if (auto* edit = dynamic_cast<CEdit*>(w->GetDlgItem(static_cast<int>(id))))
        edit->ClearTypingRefused();
}

// What the trader does between typing and the command.
enum class BETWEEN { Nothing, LeaveAndComeBack };

void Between(CWnd* w, CWnd* edit, UINT elsewhere, BETWEEN what)
{
    if (what == BETWEEN::Nothing)
        return;
    if (CWnd* other = w->GetDlgItem(static_cast<int>(elsewhere)))
        other->SetFocus();
    edit->SetFocus();
}

// The refusal of the field `name` (its range follows) is the last box shown.
::testing::AssertionResult RefusesAs(const CScriptedAnswerer& answers, const std::string& name)
{
    const auto asked = answers.Asked();
    if (asked.empty())
        return ::testing::AssertionFailure() << "no box shown";
    const std::string text = asked.back().text;
    if (text.rfind(name + " must be a ", 0) == 0 || text.rfind("A character typed into " + name + " was not taken", 0) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the box said: " << text;
}

// The last box said a character typed into `edit` was not taken and what it reads, and it still reads
// that: the next press takes what it shows, so only a refusal of what a field reads is pressed again.
bool Told(const CScriptedAnswerer& answers, CWnd* edit)
{
    auto* e = dynamic_cast<CEdit*>(edit);
    const auto asked = answers.Asked();
    const bool told = e && e->NumberField() && !asked.empty() &&
                      asked.back().text == TypedNumberDroppedKeyRefusal(*e->NumberField(), e->GetWindowText());
    if (told) {
        EXPECT_NE(e->ReadNumber().why, TYPED_REFUSAL::KeyDropped) << "told, the field is read as it shows";
    }
    return told;
}

TEST_F(PriceAlertsWindowTest, WildLevelsTypedKeyByKeyAddNoAlertAndStoreNothing)
{
    CPriceAlertsDlg* w = Open();
    ASSERT_NE(w, nullptr);
    const size_t stored = m_facets.CopyPriceAlertList().size();
    for (UINT field : {CPriceAlertsDlg::kBelowEdit, CPriceAlertsDlg::kAboveEdit})
        for (const char* typed : kWildTexts)
            for (BETWEEN between : {BETWEEN::Nothing, BETWEEN::LeaveAndComeBack}) {
                if (std::string(typed) == "1,000")
                    continue;   // a price level takes it as typed
                SCOPED_TRACE(std::string(typed) + (field == CPriceAlertsDlg::kBelowEdit ? " below" : " above") +
                             (between == BETWEEN::Nothing ? "" : ", left and entered again"));
                CScriptedAnswerer answers;
                w->SetDlgItemText(CPriceAlertsDlg::kSymbolEdit, "IBM");
                Empty(w, CPriceAlertsDlg::kBelowEdit);
                Empty(w, CPriceAlertsDlg::kAboveEdit);
                CWnd* edit = w->GetDlgItem(static_cast<int>(field));
                TypeKeys(edit, typed);
                Between(w, edit, CPriceAlertsDlg::kCommentEdit, between);
                for (int press = 0; press < 2 && (press == 0 || !Told(answers, edit)); ++press) {
                    w->OnAdd();
                    EXPECT_TRUE(RefusesAs(answers, field == CPriceAlertsDlg::kBelowEdit ? "Below Price" : "Above Price"))
                        << "press " << press;
                    EXPECT_EQ(w->GetAlertCount(), 0u);
                    EXPECT_EQ(m_facets.CopyPriceAlertList().size(), stored);
                }
                EXPECT_EQ(answers.Asked().size(), Told(answers, edit) ? 1u : 2u);
            }
    // Typed afresh, the level is taken as typed.
    CScriptedAnswerer answers;
    w->SetDlgItemText(CPriceAlertsDlg::kSymbolEdit, "IBM");
    Empty(w, CPriceAlertsDlg::kAboveEdit);
    Empty(w, CPriceAlertsDlg::kBelowEdit);
    TypeKeys(w->GetDlgItem(CPriceAlertsDlg::kBelowEdit), "12.25");
    w->OnAdd();
    EXPECT_TRUE(answers.Asked().empty()) << answers.Asked().front().text;
    ASSERT_EQ(w->GetAlertCount(), 1u);
    PRICE_ALERT_ITEM item;
    ASSERT_TRUE(w->GetRowItem(1, item));
    EXPECT_EQ(item.fBelowPrice, 12.25f);
    EXPECT_EQ(item.fAbovePrice, 0.0f);
}

TEST_F(PriceAlertsWindowTest, WildOrderNumbersTypedKeyByKeyArmNothing)
{
    CPriceAlertsDlg* w = Open();
    ASSERT_NE(w, nullptr);
    w->AddAlert("IBM", 10, 0, 0, "", false, nullptr, false);
    const struct {
        UINT id;
        const char* name;
    } fields[] = {{CPriceAlertsDlg::kSize, "Size"}, {CPriceAlertsDlg::kReserve, "Reserve"},
                  {CPriceAlertsDlg::kLimit, "Limit Price"}};
    for (const auto& f : fields)
        for (const char* typed : kWildTexts) {
            if (std::string(typed) == "1,000")
                continue;  // no filter here: the rule takes it as a thousand (the panel's own test)
            SCOPED_TRACE(std::string(f.name) + " " + typed);
            CScriptedAnswerer answers;
            w->SelectRows({1}, 1);
            w->SetDlgItemText(CPriceAlertsDlg::kSymbolEdit, "IBM");
            SelectComboData(w, CPriceAlertsDlg::kSide, 1);
            SelectComboData(w, CPriceAlertsDlg::kDestination, 8);
            w->OnDestinationChanged();
            SelectComboData(w, CPriceAlertsDlg::kType, 2);
            w->OnOrderTypeChanged(true);
            SelectComboData(w, CPriceAlertsDlg::kDuration, 99999);
            w->SetDlgItemText(CPriceAlertsDlg::kLimit, "10.25");
            w->SetDlgItemText(CPriceAlertsDlg::kSize, "1000");
            Empty(w, CPriceAlertsDlg::kReserve);
            Empty(w, f.id);
            CWnd* edit = w->GetDlgItem(static_cast<int>(f.id));
            TypeKeys(edit, typed);
            Between(w, edit, CPriceAlertsDlg::kCommentEdit, BETWEEN::LeaveAndComeBack);
            for (int press = 0; press < 2 && (press == 0 || !Told(answers, edit)); ++press) {
                w->SelectRows({1}, 1);
                w->OnAttachOrder();
                EXPECT_TRUE(RefusesAs(answers, f.name)) << "press " << press;
                EXPECT_EQ(w->GetAttachedOrders(), 0);
                EXPECT_EQ(m_facets.armedOrders.load(), 0);
            }
        }
}

TEST_F(TrailingStopsWindowTest, WildNumbersTypedKeyByKeyAddNoRowAndArmNothing)
{
    CTrailingStopsDlg* w = Open();
    ASSERT_NE(w, nullptr);
    for (const char* typed : kWildTexts)
        for (BETWEEN between : {BETWEEN::Nothing, BETWEEN::LeaveAndComeBack}) {
            if (std::string(typed) == "1,000")
                continue;   // a price difference takes it as typed
            SCOPED_TRACE(std::string(typed) + (between == BETWEEN::Nothing ? "" : ", left and entered again"));
            CScriptedAnswerer answers;
            w->SetDlgItemText(CTrailingStopsDlg::kSymbolEdit, "IBM");
            Empty(w, CTrailingStopsDlg::kTrailEdit);
            CWnd* edit = w->GetDlgItem(CTrailingStopsDlg::kTrailEdit);
            TypeKeys(edit, typed);
            Between(w, edit, CTrailingStopsDlg::kSymbolEdit, between);
            for (int press = 0; press < 2 && (press == 0 || !Told(answers, edit)); ++press) {
                w->OnAdd();
                EXPECT_TRUE(RefusesAs(answers, "Price Difference")) << "press " << press;
                TRAILING_STOP none;
                EXPECT_FALSE(w->GetStop("IBM", none)) << "never a row with Price Diff 0";
            }
        }

    // The order panel of a row: a refused size or reserve arms nothing.
    w->AddSymbol("IBM", 0.5f, false, 0, 0, false);
    w->SelectRows({1});
    const struct {
        UINT id;
        const char* name;
    } fields[] = {{CTrailingStopsDlg::kSize, "Size"}, {CTrailingStopsDlg::kReserve, "Reserve"}};
    for (const auto& f : fields)
        for (const char* typed : kWildTexts) {
            SCOPED_TRACE(std::string(f.name) + " " + typed);
            CScriptedAnswerer answers;
            w->SetDlgItemText(CTrailingStopsDlg::kSymbolEdit, "IBM");
            SelectCombo(w, CTrailingStopsDlg::kSide, 2);
            SelectCombo(w, CTrailingStopsDlg::kDestination, 8);
            w->OnDestinationChanged();
            SelectCombo(w, CTrailingStopsDlg::kType, 1);
            w->OnOrderTypeChanged();
            SelectCombo(w, CTrailingStopsDlg::kDuration, 99999);
            w->SetDlgItemText(CTrailingStopsDlg::kSize, "1000");
            Empty(w, CTrailingStopsDlg::kReserve);
            Empty(w, f.id);
            CWnd* edit = w->GetDlgItem(static_cast<int>(f.id));
            TypeKeys(edit, typed);
            for (int press = 0; press < 2 && (press == 0 || !Told(answers, edit)); ++press) {
                w->OnAttachOrder();
                EXPECT_TRUE(RefusesAs(answers, f.name)) << "press " << press;
                TRAILING_STOP stop;
                ASSERT_TRUE(w->GetStop("IBM", stop));
                EXPECT_FALSE(stop.bOrderAttached);
            }
        }
}

// A trail typed while rows are selected reaches them key by key; a key the field drops leaves the rows
// trailing by the last difference taken and says so on screen, once for the entry, with the text left
// selected, so the next key retypes the entry: the box shows what the rows use, or the refusal.
TEST_F(TrailingStopsWindowTest, ALiveTrailTheFieldRefusesIsSaidAndTheRowsKeepTheLastTaken)
{
    CTrailingStopsDlg* w = Open();
    ASSERT_NE(w, nullptr);
    w->AddSymbol("IBM", 0.5f, false, 0, 0, false);
    w->AddSymbol("MSFT", 0.5f, false, 0, 0, false);
    w->SelectRows({1, 2});
    // Whatever the keys: the rows trail by what the box shows, or the box's refusal was said once and the
    // rows trail by the last difference taken (also once the box said what the field reads).
    const struct {
        const char* typed;
        float lastTaken;   // what the rows trail by when the box ends refused
    } cases[] = {{"-5", 0.5f}, {"x.25", 0.5f}, {"abc", 0.5f}, {"1e39", 1}, {"0.75", 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        for (const char* symbol : {"IBM", "MSFT"})
            w->UpdateSymbol(symbol, CTrailingStopsDlg::kPriceDiff, 0.5f, false, 0, 0);
        CScriptedAnswerer answers;
        Empty(w, CTrailingStopsDlg::kTrailEdit);
        TypeKeys(w->GetDlgItem(CTrailingStopsDlg::kTrailEdit), c.typed);
        UiThread::Pump();
        const FIELD_READING reading = CEdit::ReadNumberIn(*w, CTrailingStopsDlg::kTrailEdit);
        // A box that said what a field a key was dropped from reads is no command: the rows keep their trail.
        const bool applies = reading.Taken() && !CEdit::TypingRefusedIn(*w, CTrailingStopsDlg::kTrailEdit);
        const bool landed = !w->GetDlgItemText(CTrailingStopsDlg::kTrailEdit).empty();
        if (!applies && landed) {
            EXPECT_EQ(answers.Asked().size(), 1u) << "one refusal for the entry";
            EXPECT_TRUE(RefusesAs(answers, "Price Difference"));
        }
        for (const char* symbol : {"IBM", "MSFT"}) {
            TRAILING_STOP stop;
            ASSERT_TRUE(w->GetStop(symbol, stop));
            EXPECT_FLOAT_EQ(stop.fPriceDiff, applies ? static_cast<float>(reading.value) : c.lastTaken)
                << symbol << " with the box at \"" << w->GetDlgItemText(CTrailingStopsDlg::kTrailEdit) << "\"";
        }
    }
    // "1e39": the "1" is taken, "13" is refused (said once, the text selected), and the "9" typed over it
    // is a fresh entry the rows take.
    EXPECT_EQ(w->GetDlgItemText(CTrailingStopsDlg::kTrailEdit), "0.75");
    CScriptedAnswerer answers;
    Empty(w, CTrailingStopsDlg::kTrailEdit);
    TypeKeys(w->GetDlgItem(CTrailingStopsDlg::kTrailEdit), "1e3");
    UiThread::Pump();
    EXPECT_EQ(w->GetDlgItemText(CTrailingStopsDlg::kTrailEdit), "13");
    ASSERT_EQ(answers.Asked().size(), 1u);
    TRAILING_STOP stop;
    ASSERT_TRUE(w->GetStop("IBM", stop));
    EXPECT_FLOAT_EQ(stop.fPriceDiff, 1);
    TypeKeys(w->GetDlgItem(CTrailingStopsDlg::kTrailEdit), "9");
    UiThread::Pump();
    EXPECT_EQ(w->GetDlgItemText(CTrailingStopsDlg::kTrailEdit), "9");
    ASSERT_TRUE(w->GetStop("IBM", stop));
    EXPECT_FLOAT_EQ(stop.fPriceDiff, 9);
    EXPECT_EQ(answers.Asked().size(), 1u);
}

}  // namespace
}  // namespace alertstest
