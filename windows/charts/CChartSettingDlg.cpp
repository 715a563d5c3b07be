/*
 * Runs the modal dialog that edits an overlay chart's symbols, interval and checked indices.
 * OnInitDialog fills the controls from the chart, and the chart stays the owner of symbols,
 * colours and index text, which are read again whenever they are needed. The typed character is
 * placed once, by a posted message or by the first message that PreTranslateMessage sees. Nothing
 * but colour changes reaches the chart before OnOK, which gathers boxes and indices into one list
 * and hands it over with the interval position.
 */
#include "windows/charts/CChartSettingDlg.h"

#include <cctype>
#include <strings.h>

#include "controls/ReflectedCtlColor.h"
#include "foundation/CParser.h"
#include "platform/core/NumberRead.h"
#include "platform/ui/CMessageMap.h"
#include "windows/charts/CChart.h"

namespace {

constexpr UINT kTemplate = 300;
// The order matters: index 0 is the main box, and the index also picks the overlay symbol and the
// colour slot.
constexpr UINT kBoxIds[5] = {1599, 1704, 1705, 1706, 1712};
constexpr UINT kIntervalList = 1458, kIndices = 1459, kChangeColor = 1702;
constexpr COLORREF kWhite = 0xFFFFFF;
// Posted at start: whatever comes first, this or a key, places the typed character.
constexpr UINT kFirstMessage = WM_APP + 0x300;

// The data value does not identify an entry: 3 belongs to both "Weekly" and "3Min", 5 to "Tick"
// and "5Min". The dialog therefore takes and returns list positions, and the table's order must
// match the chart's.
struct IntervalItem {
    const char* text;
    int data;
};
// The chart's interval positions under the dialog's own texts.
constexpr IntervalItem kIntervals[] = {{"Daily", 2}, {"Weekly", 3}, {"Monthly", 4}, {"Tick", 5},
                                       {"1Min", 1},  {"3Min", 3},   {"5Min", 5},    {"10Min", 10},
                                       {"13Min", 13}, {"15Min", 15}, {"30Min", 30},  {"45Min", 45},
                                       {"60Min", 60}};

std::string Trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

std::string Upper(std::string s)
{
    // toupper is undefined for negative values, which a plain char can hold, hence the cast to
    // unsigned char.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The (name, flag) pairs of a counted index list text; stops at an empty name or flag.
std::vector<std::pair<std::string, std::string>> IndexPairs(const std::string& text, bool& complete)
{
    // "2-AAA-1-BBB-0" gives (AAA, 1) and (BBB, 0). "2-AAA-1-BBB" gives the first pair and sets
    // complete to false. A text without a count is complete and has no pairs.
    std::vector<std::pair<std::string, std::string>> pairs;
    CParser parser(text.c_str(), 1);
    const char* countField = parser.NextToken("-");
    const long n = countField ? ReadLong(countField) : 0;
    complete = true;
    for (long i = 0; i < n; ++i) {
        const char* name = parser.NextToken("-");
        if (!name || !*name) {
            complete = false;
            break;
        }
        // Copied before the flag is read, so the name does not depend on the parser's pointer
        // after the next NextToken call.
        std::string held(name);
        const char* flag = parser.NextToken("-");
        if (!flag || !*flag) {
            complete = false;
            break;
        }
        pairs.emplace_back(std::move(held), flag);
    }
    return pairs;
}

}  // namespace

CChartSettingDlg::CChartSettingDlg(CChart* chart, int position, const std::string& typed)
    : CDialog(kTemplate, chart), chartWnd(chart), intervalPos(position), initialText(typed)
{
}

CChartSettingDlg::~CChartSettingDlg() = default;

const CMessageMap* CChartSettingDlg::GetMessageMap() const
{
    // Built once, on the first call, from a copy of the base map, so the base dialog's own
    // handlers keep working.
    static const CMessageMap map = CMessageMap(CDialog::GetMessageMap())
                                       .On(kFirstMessage, &CChartSettingDlg::OnFirstMessage)
                                       .OnCommand(kChangeColor, &CChartSettingDlg::OnChangeColor)
                                       .OnControl(CBN_SELCHANGE, kIndices, &CChartSettingDlg::OnSelChangeIndices);
    return &map;
}

BOOL CChartSettingDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int i = 0; i < 5; ++i) {
        boxes[i].SubclassDlgItem(kBoxIds[i], this);
        boxes[i].SetBkColor(kWhite);
    }
    intervalList.SubclassDlgItem(kIntervalList, this);
    indices.Attach(kIndices, this);
    colorButton.SubclassDlgItem(kChangeColor, this);
    // Four symbols fill five boxes: the last stays free for the typed character when the others
    // are full.
    for (int i = 0; i < 4; ++i)
        boxes[i].SetWindowText(chartWnd->GetOverlaySymbolAt(i));
    ColorBoxes();
    keyHandled = false;
    FillIndexList();
    for (const IntervalItem& item : kIntervals) {
        const int at = intervalList.AddString(item.text);
        intervalList.SetItemData(at, static_cast<std::uintptr_t>(item.data));
    }
    intervalList.SetCurSel(intervalPos);
    // Posted, not called, so it runs after the dialog has set its default focus on the TRUE below
    // and the focus set by PlaceInitialText holds.
    PostMessage(kFirstMessage);
    return TRUE;
}

void CChartSettingDlg::ColorBoxes()
{
    // A box without a slot gets 0, which is black.
    const std::vector<std::string>& slots = chartWnd->ColorSlots();
    for (int i = 0; i < 5; ++i)
        boxes[i].SetTextColor(i < static_cast<int>(slots.size()) ? static_cast<COLORREF>(ReadLong(slots[i])) : 0);
}

void CChartSettingDlg::FillIndexList()
{
    bool complete = true;
    const auto pairs = IndexPairs(chartWnd->GetIndexListText(), complete);
    for (const auto& pair : pairs)
        indices.AddString(pair.first);
    // A broken text leaves what was read, unchecked and uncoloured.
    if (!complete)
        return;
    CheckIndexItems();
    ColorIndexItems();
    indices.SetCurSel(0);
}

void CChartSettingDlg::CheckIndexItems()
{
    bool complete = true;
    // Flags are matched to list items by position, so the items must stay in the order of the
    // text. Only the exact flag "1" checks an item.
    const auto pairs = IndexPairs(chartWnd->GetIndexListText(), complete);
    for (size_t i = 0; i < pairs.size() && static_cast<int>(i) < indices.GetCount(); ++i)
        indices.SetCheck(static_cast<int>(i), pairs[i].second == "1" ? 1 : 0);
}

void CChartSettingDlg::ColorIndexItems()
{
    for (int i = 0; i < indices.GetCount(); ++i)
        indices.SetItemColor(i, chartWnd->OverlayColor(indices.GetLBText(i)));
}

BOOL CChartSettingDlg::PreTranslateMessage(MSG* msg)
{
    // Done before msg is handled, so a fast second key cannot overtake the first character.
    PlaceInitialText();
    return CDialog::PreTranslateMessage(msg);
}

LRESULT CChartSettingDlg::OnFirstMessage(WPARAM, LPARAM)
{
    PlaceInitialText();
    return 0;
}

void CChartSettingDlg::PlaceInitialText()
{
    if (keyHandled)
        return;
    // Set before the box is touched, so messages caused by SetWindowText or SetFocus cannot place
    // the text twice. If no box is empty, the character is dropped.
    keyHandled = true;
    for (CColorEdit& box : boxes) {
        if (!box.GetWindowText().empty())
            continue;
        const std::string text = Upper(initialText);
        box.SetWindowText(text);
        box.SetFocus();
        // An empty selection at the end: after "A" it is (1, 1), so further typing appends instead
        // of replacing.
        box.SetSel(static_cast<int>(text.size()), static_cast<int>(text.size()));
        return;
    }
}

void CChartSettingDlg::OnSelChangeIndices()
{
    const int at = indices.GetCurSel();
    // Picking an item flips its check mark, so picking it twice restores it.
    if (at >= 0)
        indices.SetCheck(at, indices.GetCheck(at) ? 0 : 1);
}

void CChartSettingDlg::OnChangeColor()
{
    chartWnd->OpenColors();
    ColorBoxes();
    ColorIndexItems();
}

CBrush* CChartSettingDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind)
{
    // A control that supplies its own brush comes first; this is how the boxes keep their colours.
    if (CBrush* own = ReflectCtlColor(dc, wnd))
        return own;
    return CDialog::OnCtlColor(dc, wnd, kind);
}

std::string CChartSettingDlg::BoxText(int box) const { return boxes[box].GetWindowText(); }

void CChartSettingDlg::AddCheckedIndices(std::vector<std::string>& list) const
{
    // The main symbol is left out even when its index is checked, ignoring case, so it is not
    // listed twice. The other boxes are not compared.
    const std::string main = Trim(boxes[0].GetWindowText());
    for (int i = 0; i < indices.GetCount(); ++i) {
        if (!indices.GetCheck(i))
            continue;
        const std::string name = indices.GetLBText(i);
        if (name.size() == main.size() && strcasecmp(name.c_str(), main.c_str()) == 0)
            continue;
        list.push_back(name);
    }
}

void CChartSettingDlg::OnOK()
{
    const int position = intervalList.GetCurSel();
    // Without an interval the dialog stays open and the chart is left untouched.
    if (position < 0) {
        MessageBox("Invalid inverval!!", "Settings Information", MB_OK | MB_ICONERROR);
        boxes[0].SetFocus();
        return;
    }
    intervalPos = position;
    // Blank boxes are skipped, so later symbols move up: "AAA", "", "BBB" gives AAA at 0 and BBB
    // at 1. Checked indices follow the boxes.
    std::vector<std::string> list;
    for (const CColorEdit& box : boxes) {
        const std::string text = Trim(box.GetWindowText());
        if (!text.empty())
            list.push_back(text);
    }
    AddCheckedIndices(list);
    chartWnd->ApplyOverlaySymbols(intervalPos, list);
    EndDialog(IDOK);
}
