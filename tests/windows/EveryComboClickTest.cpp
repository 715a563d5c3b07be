// Every drop-down combo box of every window kind the program builds, and of every dialog template, picked
// by mouse: a press on the box opens its list, the pointer moves onto another item and clicks it, and the
// box shows that item, the list closes and the window hears of the choice. A box that leaves its item as
// it was after such a click works by keyboard only. The boxes are found by walking the windows, so a new
// box is clicked as soon as it exists.

#include "tests/windows/EveryWindowWalk.h"

#include "platform/ui/CComboBox.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "tests/windows/EveryKindEntitled.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <functional>

namespace {

void CollectCombos(CWnd& wnd, std::vector<CComboBox*>& combos)
{
    for (CWnd* child : wnd.Children()) {
        if (auto* combo = dynamic_cast<CComboBox*>(child))
            combos.push_back(combo);
        CollectCombos(*child, combos);
    }
}

// A mouse event as the display delivers it: at a point of `widget`, with its place on the screen.
void Mouse(QWidget* widget, QEvent::Type type, QPoint at)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Where a press opens the list: anywhere on a drop-down list, on the arrow of a box with an edit field.
QPoint OpeningPoint(QComboBox* box)
{
    if (!box->isEditable())
        return box->rect().center();
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    return box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box).center();
}

struct Tally {
    int clicked = 0;   // boxes whose list took a click
    std::vector<std::string> skipped;   // boxes not clicked, with the reason
};

// Opens the list of `combo` by a press and release on the box, moves onto another item and clicks it.
// `open` says whether the window is still there (a choice may close it); `told` whether the window heard
// CBN_SELCHANGE from the box since `heard` (null where the window's messages cannot be watched). One line
// per fault.
std::vector<std::string> ClickAnotherItem(const std::string& where, CComboBox& combo, Tally& tally,
                                          const std::function<bool()>& open, const std::function<bool()>& told,
                                          const std::function<void()>& heard)
{
    std::vector<std::string> faults;
    const std::string name = where + " | combo " + std::to_string(combo.GetDlgCtrlID());
    const QPointer<QComboBox> box = qobject_cast<QComboBox*>(combo.GetWidget());
    const auto alive = [&] { return open() && box; };
    const UINT kind = combo.GetStyle() & 0x3;
    if (!box || (kind != CBS_DROPDOWN && kind != CBS_DROPDOWNLIST))
        return faults;
    if (!combo.IsWindowVisible() || !combo.IsWindowEnabled()) {
        tally.skipped.push_back(name + ": hidden or disabled, no mouse reaches it");
        return faults;
    }
    Mouse(box, QEvent::MouseButtonPress, OpeningPoint(box));
    if (alive())
        Mouse(box, QEvent::MouseButtonRelease, OpeningPoint(box));
    UiThread::Pump();
    if (!alive())
        return faults;   // the window closed itself on the press: nothing to pick from
    // The window fills the list as it drops (CBN_DROPDOWN) at the latest; one with fewer than two items then
    // has no other item to pick (an empty list does not open), as the lists an offline window fills from
    // what the server sends (the ticket's sides and types, the accounts).
    if (box->count() >= 2 && !UiThread::PumpUntil([&] { return combo.GetDroppedState() != FALSE; }, 5000)) {
        faults.push_back(name + ": a press on the box opened no list");
        return faults;
    }
    const int count = box->count();
    if (count < 2) {
        combo.ShowDropDown(FALSE);
        tally.skipped.push_back(name + ": " + std::to_string(count) + " item(s) when dropped, none other to pick");
        return faults;
    }
    // Another item than the box shows, whose middle is away from the press that opened the list: the
    // toolkit takes a release near that press, soon after it, for the end of the press, not for a click.
    const int before = combo.GetCurSel();
    const QPoint pressed = box->mapToGlobal(OpeningPoint(box));
    QAbstractItemView* list = box->view();
    int pick = -1;
    QPoint at;
    for (int step = 1; step <= count && pick < 0; ++step) {
        const int i = (std::max(before, 0) + step) % count;
        if (i == before)
            continue;
        const QModelIndex index = list->model()->index(i, box->modelColumn(), box->rootModelIndex());
        list->scrollTo(index);   // as the trader scrolls the list to it
        // The middle of what shows of the item: an item may reach past the list's right edge.
        const QPoint middle = list->visualRect(index).intersected(list->viewport()->rect()).center();
        if ((list->viewport()->mapToGlobal(middle) - pressed).manhattanLength() > 9)
            pick = i, at = middle;
    }
    if (pick < 0) {
        faults.push_back(name + ": no item of the list shows away from the box");
        combo.ShowDropDown(FALSE);
        return faults;
    }
    const std::string item = combo.GetLBText(pick);
    if (heard)
        heard();
    // The pointer travels from the box to the item, then presses and lets go there.
    Mouse(list->viewport(), QEvent::MouseMove, at);
    Mouse(list->viewport(), QEvent::MouseButtonPress, at);
    Mouse(list->viewport(), QEvent::MouseButtonRelease, at);
    UiThread::Pump();
    if (!alive())
        return faults;   // the choice closed the window (a choice that opens another window, say)
    ++tally.clicked;
    if (!UiThread::PumpUntil([&] { return combo.GetDroppedState() == FALSE; }, 5000))
        faults.push_back(name + ": the list stayed open after a click on \"" + item + "\"");
    if (combo.GetCurSel() != pick || combo.GetWindowText() != item)
        faults.push_back(name + ": a click on \"" + item + "\" (item " + std::to_string(pick) + ") left the box at " +
                         std::to_string(combo.GetCurSel()) + " \"" + combo.GetWindowText() + "\"");
    if (told && !told())
        faults.push_back(name + ": the window was not told of the click on \"" + item + "\"");
    combo.ShowDropDown(FALSE);
    UiThread::Pump();
    return faults;
}

// A template's dialog that keeps the selection changes its controls report.
class WatchedDialog : public CDialog {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE)
            selChanges.push_back(LOWORD(wParam));
        return CDialog::WindowProc(message, wParam, lParam);
    }
    std::vector<int> selChanges;
};

class EveryComboClickTest : public EveryKindClientTest {
protected:
    CScriptedAnswerer m_answers;   // boxes a window shows on a choice get their default answer
};

}  // namespace

TEST_F(EveryComboClickTest, EveryKindsDropDownTakesAClickOnAnotherItem)
{
    std::vector<std::string> faults;
    Tally tally;
    everywindow::ForEachBuiltKind(*m_client, [&](int kind, CBaseDlg& window) {
        std::vector<CComboBox*> combos;
        CollectCombos(window, combos);
        const std::string where = std::to_string(kind) + " " + window.GetWindowText();
        const auto open = [&] { return CBaseDlg::IsLiveObject(&window) && window.IsWindow(); };
        for (CComboBox* combo : combos) {
            if (!open())
                break;
            const std::vector<std::string> found = ClickAnotherItem(where, *combo, tally, open, nullptr, nullptr);
            faults.insert(faults.end(), found.begin(), found.end());
        }
    });
    EXPECT_GT(tally.clicked, 10) << "the walk found the windows' drop-down lists; skipped:\n"
                                 << everywindow::Lines(tally.skipped);
    EXPECT_TRUE(faults.empty()) << faults.size() << " boxes do not take a click:\n" << everywindow::Lines(faults);
}

// The templates' own boxes, with their styles and drop heights, before any window fills them: a box with
// fewer than two items gets two, as the windows fill theirs.
TEST_F(EveryComboClickTest, EveryTemplatesDropDownTakesAClickOnAnotherItem)
{
    std::vector<std::string> faults;
    Tally tally;
    everywindow::ForEachDialogTemplate<WatchedDialog>([&](const DialogTemplate& t, WatchedDialog& dialog) {
        std::vector<CComboBox*> combos;
        CollectCombos(dialog, combos);
        const std::string where = std::to_string(t.id) + " " + t.caption;
        for (CComboBox* combo : combos) {
            while (combo->GetCount() < 2)
                combo->AddString("Item " + std::to_string(combo->GetCount() + 1));
            const int id = combo->GetDlgCtrlID();
            const std::vector<std::string> found = ClickAnotherItem(
                where, *combo, tally, [&] { return dialog.IsWindow() != FALSE; },
                [&] { return std::find(dialog.selChanges.begin(), dialog.selChanges.end(), id) != dialog.selChanges.end(); },
                [&] { dialog.selChanges.clear(); });
            faults.insert(faults.end(), found.begin(), found.end());
        }
    });
    EXPECT_GT(tally.clicked, 20) << "the walk found the templates' drop-down lists; skipped:\n"
                                 << everywindow::Lines(tally.skipped);
    EXPECT_TRUE(faults.empty()) << faults.size() << " boxes do not take a click:\n" << everywindow::Lines(faults);
}
