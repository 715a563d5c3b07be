// Every edit a trader can type a digit into, in every window the registry describes, every box those
// windows open, every page of the settings sheet and every dialog template, is a number field (it carries
// the field it holds: name, record, decimals, range), or a row below says why it holds no number. A window
// asks a number field for its number and the field judges the text and the keys it dropped; an edit that
// holds a number without being one leaves its window to read the text itself. The edits are found by
// walking the windows, so a new edit fails here until it is described.

#include "tests/windows/EveryWindowWalk.h"

#include "platform/ui/CScriptedAnswerer.h"
#include "tests/windows/EveryKindEntitled.h"
#include "tests/windows/NumberFieldWalk.h"

#include <set>

namespace {

using numberfields::NO_NUMBER;

// Edits that take digits and hold no number, by template and edit id.
const std::vector<NO_NUMBER>& NoNumberEdits()
{
    static const std::vector<NO_NUMBER> edits = {
        // Symbols, tickers and market makers: upper-case names a trader types, no number.
        {129, 1000, "the book's symbol"},
        {129, 1015, "the Level 2 symbol box: its letters are the window's trading keys, so a mark says nothing "
                    "there; a share count in it is read by the shares rule only when every character is a digit"},
        {137, 1000, "the book's symbol"},
        {164, 1129, "the ticker of the basket's new order"},
        {164, 1125, "the market maker the basket's orders go to"},
        {166, 1137, "the basket's index symbol"},
        {166, 1146, "the ticker of a basket line to add"},
        {175, 1000, "the dummy trade's ticker"},
        {210, 1000, "the ticket's ticker"},
        {210, 1332, "the side letter (B, S, H or C); the window's own filter takes no digit"},
        {254, 1000, "the book's symbol"},
        {271, 1000, "the ticket's symbol"},
        {280, 1000, "the symbol of a row to add"},
        {292, 1000, "the prints' symbol"},
        {297, 1000, "the chart's symbol"},
        {300, 1599, "an overlay's symbol"},
        {300, 1704, "an overlay's symbol"},
        {300, 1705, "an overlay's symbol"},
        {300, 1706, "an overlay's symbol"},
        {300, 1712, "an overlay's symbol"},
        {319, 1000, "the prints' symbol"},
        {349, 1710, "a market maker's id to show in lower case"},
        {360, 1713, "a market maker's id to colour"},
        {366, 1721, "a market maker's id to underline"},
        {379, 1776, "a market maker's id to hide"},
        {430, 2185, "a symbol the trader's stock filter adds"},
        {470, 2185, "a symbol the highs and lows filter adds"},
        {474, 2227, "the option chain's underlying symbol"},
        {1025, 1677, "an index symbol to add to the list"},
        {1027, 1680, "a ticker symbol to add to the list"},
        {1030, 1000, "the alert's symbol"},
        {1032, 1000, "the stop's symbol"},
        {143, 1327, "a market maker id added to the preference list"},
        // Names and texts.
        {166, 1136, "the basket's name"},
        {1040, 2217, "the basket's name"},
        {1040, 2221, "the basket's description"},
        {291, 1229, "a message to another trader"},
        {1030, 2046, "the alert's comment"},
        {440, 1015, "the trader key's name"},
        {440, 1074, "the trader key's description"},
        {440, 2071, "the trader key's shortcut, a key name"},
        {106, 1070, "the new shortcut, a key name"},
        // Places and files.
        {103, 1009, "the log folder's path"},
        {103, 1021, "the profile folder's path"},
        {104, 1003, "the primary server's address"},
        {104, 1004, "the first alternate server's address"},
        {104, 1005, "the second alternate server's address"},
        {104, 1023, "the password: never read as a number"},
        {136, 1985, "the sound file played for a buy"},
        {136, 1988, "the sound file played for a sell"},
        {136, 1989, "the sound file played for a short"},
        {136, 1990, "the sound file played for a cover"},
        // Kept as text.
        {136, 1567, "the commission: kept as the text the box shows (its own key filter keeps it to digits and "
                    "one point), read per share where P&L is figured"},
        // Times, read whole by their own readers.
        {231, 1461, "the start time (hh:mm) of a dispersion row, read whole by the window's time reader"},
        {231, 1463, "the end time (hh:mm) of a dispersion row, read whole by the window's time reader"},
        {319, 1782, "the time (hh:mm) the prints start from, read whole by the window's time reader; it only "
                    "picks which prints are shown"},
    };
    return edits;
}

class EveryNumberFieldDescribedTest : public EveryKindClientTest {
protected:
    // One line per digit edit of the surface that is no number field and no row of the table.
    void Check(const std::string& where, CWnd& wnd)
    {
        for (CEdit* edit : numberfields::DigitEdits(wnd)) {
            m_seen.insert({numberfields::TemplateOf(*edit), edit->GetDlgCtrlID()});
            if (!edit->NumberField() && !numberfields::FindNoNumber(NoNumberEdits(), *edit))
                m_faults.push_back(where + " | " + numberfields::EditName(*edit) + " | \"" + Label(*edit) +
                                   "\": takes digits and is no number field");
        }
    }
    // The text of the label left of the edit, to name it in a failure line.
    static std::string Label(CEdit& edit)
    {
        CWnd* panel = edit.GetParent();
        if (!panel)
            return {};
        RECT e{};
        edit.GetWindowRect(&e);
        std::string best;
        long bestDistance = 1 << 30;
        for (CWnd* child : panel->Children()) {
            if (child == &edit || dynamic_cast<CEdit*>(child) || child->GetWindowText().empty())
                continue;
            RECT r{};
            child->GetWindowRect(&r);
            const long dx = e.left - r.right, dy = std::labs((r.top + r.bottom) / 2 - (e.top + e.bottom) / 2);
            const long above = e.top - r.bottom;
            long distance = 1 << 30;
            if (dx >= -4 && dy < 12)
                distance = dx;
            else if (above >= -2 && above < 20 && std::labs(r.left - e.left) < 40)
                distance = above + 30;
            if (distance < bestDistance)
                bestDistance = distance, best = child->GetWindowText();
        }
        return best;
    }

    CScriptedAnswerer m_answers;   // boxes a window shows while typed into get their default answer
    std::vector<std::string> m_faults;
    std::set<std::pair<UINT, int>> m_seen;
};

}  // namespace

TEST_F(EveryNumberFieldDescribedTest, EveryDigitEditOfEveryWindowBoxAndPageIsANumberField)
{
    everywindow::ForEachDescribedKind(*m_client, [&](everywindow::SURFACE& s) { Check(s.name, *s.wnd); });
    everywindow::ForEachBox(*m_client, [&](everywindow::SURFACE& s) { Check(s.name, *s.wnd); });
    everywindow::ForEachSettingsPage(*m_client, [&](CSettingsSheet&, everywindow::SURFACE& s) { Check(s.name, *s.wnd); });
    EXPECT_TRUE(m_faults.empty()) << m_faults.size() << " edits:\n" << everywindow::Lines(m_faults);
}

// The templates' own edits, as the template makes them: a FIELD line describes each one that takes digits.
TEST_F(EveryNumberFieldDescribedTest, EveryDigitEditOfEveryTemplateHasItsFieldLine)
{
    everywindow::ForEachDialogTemplate([&](const DialogTemplate& t, CDialog& dialog) {
        Check(std::to_string(t.id) + " " + t.caption, dialog);
    });
    EXPECT_TRUE(m_faults.empty()) << m_faults.size() << " edits:\n" << everywindow::Lines(m_faults);
}

// Each row of the table names an edit that exists and takes digits, and says why it holds no number.
TEST_F(EveryNumberFieldDescribedTest, EveryRowOfTheTableNamesADigitEditWithItsReason)
{
    everywindow::ForEachDialogTemplate([&](const DialogTemplate& t, CDialog& dialog) {
        Check(std::to_string(t.id) + " " + t.caption, dialog);
    });
    // Some edits take typing only as their page enables them (the server addresses, when the trader may
    // edit them).
    everywindow::ForEachSettingsPage(*m_client, [&](CSettingsSheet&, everywindow::SURFACE& s) { Check(s.name, *s.wnd); });
    std::set<std::pair<UINT, int>> listed;
    for (const NO_NUMBER& n : NoNumberEdits()) {
        EXPECT_TRUE(listed.insert({n.templateId, n.edit}).second) << "listed twice: " << n.templateId << " " << n.edit;
        EXPECT_GT(std::string(n.reason).size(), 10u) << n.templateId << " " << n.edit << ": say why";
        EXPECT_TRUE(m_seen.count({n.templateId, n.edit}))
            << "template " << n.templateId << " edit " << n.edit << " is listed but takes no digit";
    }
}
