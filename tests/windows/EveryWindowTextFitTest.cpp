// Every kind of window the registry describes (as the program registers them), and every dialog template,
// opened offscreen at its default size, a kind the trader may size also larger, and every kind at its
// least size, with the faces the program maps: each text a control shows (labels, buttons, check boxes and
// radios, group titles, tabs, column titles, and each column's widest expected value) fits its room in
// width and height, lies under no other control, runs into no text beside it, stands out from its
// background, greyed or not, and is not fitted down to letters too small to read, nor are the rows of its
// owner-drawn lists; no control is cut by the edge of the window that holds it; every list and grid shown
// has room for one whole row; each page of a sheet is walked in turn; and no text drawn while the window
// paints is cut.
//
// CP_TEXT_FIT_SHOTS=<folder> also writes a picture of each window there (<id>.png).

#include "tests/windows/EveryWindowWalk.h"

#include "controls/CLinkBtn.h"
#include "controls/CLinkColor.h"
#include "windows/charts/CChart.h"
#include "windows/charts/CChartOverLaySettings.h"

#include "controls/CCVListCtrl.h"
#include "controls/CQuickList.h"
#include "platform/ui/CBitmap.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CFont.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CPropertySheet.h"
#include "platform/ui/TemplateScale.h"
#include "platform/ui/TextFitCheck.h"
#include "platform/ui/TrackSize.h"
#include "platform/ui/grid/CGridCtrl.h"
#include "tests/windows/EveryKindEntitled.h"
#include "windows/RegisterAllWindows.h"
#include "windows/common/model/WidestCellText.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QTableView>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

namespace {

// The widest value a column of each title is expected to show, as the windows size their columns for.
std::string WidestValue(const std::string& title) { return std::string(WidestCellText(title)); }

// The faults of one window's texts, one line each: window, control, text and what is wrong. Where the
// window places its controls itself, `placed` also looks for texts that run into each other.
std::vector<std::string> Faults(const std::string& window, CWnd& wnd, bool placed = true)
{
    std::vector<std::string> faults;
    for (const std::string& f : TextFitFaults(ShownTexts(wnd, WidestValue), placed))
        faults.push_back(window + " | " + f);
    for (const CLIPPED_TEXT& c : ClippedTexts())
        faults.push_back(window + " | " + c.control + " | \"" + c.text + "\" | drawn " + std::to_string(c.needed) +
                         " px in " + std::to_string(c.available));
    ClearClippedTexts();
    return faults;
}

// The faces a window's owner-drawn lists draw their rows in, which the walk does not see while they hold no
// rows: a face fitted down to letters too small to read, one line each.
void RowFaceFaults(const std::string& window, const CWnd& wnd, std::vector<std::string>& faults)
{
    for (const CWnd* child : wnd.Children()) {
        if (!child->IsWindowVisible() || !(child->GetStyle() & WS_CHILD))
            continue;
        const CFont* face = nullptr;
        if (const auto* list = dynamic_cast<const CQuickList*>(child))
            face = &list->m_Font;
        else if (const auto* list = dynamic_cast<const CCVListCtrl*>(child))
            face = &list->m_Font;
        if (face && face->GetSafeHandle()) {
            const int letters = QFontMetrics(face->ToQFont()).tightBoundingRect(QStringLiteral("0")).height();
            if (letters < kLeastLetterHeight)
                faults.push_back(window + " | " + std::to_string(child->GetDlgCtrlID()) + " rows | letters " +
                                 std::to_string(letters) + " px high");
        }
        RowFaceFaults(window, *child, faults);
    }
}

std::string ControlName(const CWnd& control)
{
    const QWidget* w = control.GetWidget();
    return std::to_string(control.GetDlgCtrlID()) + " " + (w ? w->metaObject()->className() : "?");
}

// Whether the part of a control that lies past its holder's edge would show more than the control's own
// plain background (the colour most of it shows): a box laid a pixel past the edge, so that its neighbours
// and the edge close up, loses nothing there, while a cut caption, frame or arrow shows in that part.
bool CutShowsMore(QWidget& control, const QRect& holderRect)
{
    const QRect inHolder = control.geometry();
    if (!holderRect.intersects(inHolder))
        return true;
    const QImage image = control.grab().toImage();
    if (image.isNull() || image.size() != control.size())
        return true;
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    const QRgb plain =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    const QRect visible = holderRect.intersected(inHolder).translated(-inHolder.topLeft());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!visible.contains(x, y) && image.pixel(x, y) != plain)
                return true;
    return false;
}

// The controls the edge of the window that holds them cuts (a button whose caption shows in part, a spin
// whose arrows are gone, a control out of sight altogether), one line each, through every child window.
void EdgeFaults(const std::string& window, const CWnd& wnd, std::vector<std::string>& faults)
{
    const QWidget* holder = wnd.GetWidget();
    if (!holder)
        return;
    for (const CWnd* child : wnd.Children()) {
        QWidget* w = child->GetWidget();
        if (!w || !(child->GetStyle() & WS_CHILD) || !w->isVisibleTo(holder->window()) || w->parentWidget() != holder)
            continue;
        const QRect r = w->geometry();
        if (!r.isEmpty() && !holder->rect().contains(r) && CutShowsMore(*w, holder->rect()))
            faults.push_back(window + " | " + ControlName(*child) + " | at " + std::to_string(r.left()) + "," +
                             std::to_string(r.top()) + " " + std::to_string(r.width()) + "x" +
                             std::to_string(r.height()) + ", cut by the edge of " + std::to_string(holder->width()) +
                             "x" + std::to_string(holder->height()));
        EdgeFaults(window, *child, faults);
    }
}

// The room a list or grid gives its rows and the height of one row, as the control itself lays them out
// (below its titles, above a scroll bar); nothing for a control that is no list.
std::optional<std::pair<int, int>> RowRoom(const CWnd& control)
{
    RECT client{};
    control.GetClientRect(&client);
    const int height = client.bottom - client.top;
    if (const auto* list = dynamic_cast<const CQuickList*>(&control))
        return std::make_pair(height, list->m_nItemHeight.load());
    if (const auto* list = dynamic_cast<const CCVListCtrl*>(&control))
        return std::make_pair(height - (list->m_bShowHeader ? list->m_nHeaderHeight : 0), list->m_nRowHeight);
    if (const auto* grid = dynamic_cast<const CGridCtrl*>(&control)) {
        const int row = grid->GetRowCount() > grid->GetFixedRowCount() ? grid->GetRowHeight(grid->GetFixedRowCount())
                                                                        : grid->GetDefCellHeight();
        return std::make_pair(static_cast<int>(grid->GetClientSize().cy) - grid->GetFixedRowHeight(), row);
    }
    if (const auto* view = qobject_cast<const QAbstractItemView*>(control.GetWidget())) {
        int row = view->fontMetrics().height();
        if (const auto* table = qobject_cast<const QTableView*>(view))
            row = table->verticalHeader()->defaultSectionSize();
        else if (view->model() && view->model()->rowCount() > 0)
            row = view->sizeHintForRow(0);
        return std::make_pair(view->viewport()->height(), row);
    }
    return std::nullopt;
}

// The lists and grids shown that have no room for one whole row, one line each.
void RowRoomFaults(const std::string& window, const CWnd& wnd, std::vector<std::string>& faults)
{
    const QWidget* top = wnd.GetWidget() ? wnd.GetWidget()->window() : nullptr;
    for (const CWnd* child : wnd.Children()) {
        const QWidget* w = child->GetWidget();
        if (!w || !top || !(child->GetStyle() & WS_CHILD) || !w->isVisibleTo(top))
            continue;
        if (const std::optional<std::pair<int, int>> rows = RowRoom(*child); rows && rows->first < rows->second)
            faults.push_back(window + " | " + ControlName(*child) + " | " + std::to_string(std::max(0, rows->first)) +
                             " px for its rows, a row is " + std::to_string(rows->second));
        RowRoomFaults(window, *child, faults);
    }
}

// What the walk finds in one window as it stands: texts, the faces of its rows, controls its edge cuts,
// and lists with no whole row.
std::vector<std::string> AllFaults(const std::string& window, CWnd& wnd)
{
    std::vector<std::string> faults = Faults(window, wnd);
    RowFaceFaults(window, wnd, faults);
    EdgeFaults(window, wnd, faults);
    RowRoomFaults(window, wnd, faults);
    return faults;
}

// The same for every page of a sheet in turn: a page not in front is one the trader turns to.
std::vector<std::string> FaultsOfEveryPage(const std::string& window, CWnd& wnd)
{
    auto* sheet = dynamic_cast<CPropertySheet*>(&wnd);
    if (!sheet || sheet->GetPageCount() < 2)
        return AllFaults(window, wnd);
    std::vector<std::string> faults;
    const int front = sheet->GetActiveIndex();
    for (int page = 0; page < sheet->GetPageCount(); ++page) {
        sheet->SetActivePage(page);
        UiThread::Pump();
        CBitmap painted;
        EXPECT_TRUE(painted.CaptureWindow(sheet));
        const std::vector<std::string> found = AllFaults(window + " page " + std::to_string(page), wnd);
        faults.insert(faults.end(), found.begin(), found.end());
    }
    sheet->SetActivePage(front);
    UiThread::Pump();
    return faults;
}

void Shoot(CWnd& wnd, const std::string& name)
{
    const char* folder = std::getenv("CP_TEXT_FIT_SHOTS");
    CBitmap shot;
    if (folder && *folder && shot.CaptureWindow(&wnd) && shot.Image())
        shot.Image()->save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
}

class EveryWindowTextFitTest : public EveryKindClientTest {
protected:
    void SetUp() override
    {
        EveryKindClientTest::SetUp();
        if (HasFatalFailure())
            return;
        SetClippedTextCheck(true);
        ClearClippedTexts();
    }
    void TearDown() override
    {
        SetClippedTextCheck(false);
        ClearClippedTexts();
        OfflineClientTest::TearDown();
    }
};

}  // namespace

// Every kind the registry describes declares the least size a window of it takes (its template's MINSIZE).
TEST_F(EveryWindowTextFitTest, EveryDescribedKindDeclaresALeastSize)
{
    std::vector<std::string> faults;
    for (uint32_t type : DescribedWindowKinds()) {
        const std::shared_ptr<const WINDOW_KIND> kind = FindWindowKind(type);
        if (!kind || kind->notMade || !FindWindowMaker(type))
            continue;
        const std::optional<DialogTemplate> t = FindDialogTemplate(type);
        SIZE least{};
        if (!t)
            faults.push_back(std::to_string(type) + " " + kind->className + " | no template");
        else if (!DeclaredMinimum(*t, least))
            faults.push_back(std::to_string(type) + " " + kind->className + " | its template declares no MINSIZE");
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " kind(s) without a least size:\n" << everywindow::Lines(faults);
}

namespace {

// The client size of a window.
SIZE ClientSize(const CWnd& window)
{
    RECT r{};
    window.GetClientRect(&r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// Sizes the window's top-level widget as the window system does on a display without a window manager:
// past the widget's own size limits, which hold only what the program itself asks.
void SizeByWindowSystem(CWnd& window, int width, int height)
{
    QWidget* top = window.GetWidget()->window();
    if (QWindow* native = top->windowHandle())
        native->resize(width, height);
    UiThread::Pump();
    // What it drew in the moment before it was put back is gone with the next paint.
    ClearClippedTexts();
}

}  // namespace

// Every kind at its default size, a kind the trader may size also half as large again, and every kind at
// the least size it declares: asked by code for less, it takes that size, and sized below it by the window
// system (no window manager to hold it) it is back at it; each page of a sheet in turn.
TEST_F(EveryWindowTextFitTest, EveryKindAtItsDefaultALargerAndItsLeastSize)
{
    enum class How { Default, Larger, Least, BelowByWindowSystem };
    struct Size {
        const char* name;
        How how;
    } const sizes[] = {{"default", How::Default},
                       {"larger", How::Larger},
                       {"least", How::Least},
                       {"below the least, by the window system", How::BelowByWindowSystem}};
    std::vector<std::string> faults;
    everywindow::ForEachDescribedKind(*m_client, [&](const everywindow::SURFACE& surface) {
        const int kind = surface.kind;
        CBaseDlg* window = surface.window;
        RECT r{};
        window->GetWindowRect(&r);
        const int width = r.right - r.left, height = r.bottom - r.top;
        const bool sizable = (window->GetStyle() & WS_THICKFRAME) != 0;
        std::string caption;
        window->GetWindowText(caption);
        const std::string name = std::to_string(kind) + " " + caption;
        const DialogTemplate* t = window->Template();
        SIZE declared{};
        if (!t || !DeclaredMinimum(*t, declared)) {
            faults.push_back(name + " | declares no least size");
            return;
        }
        for (const Size& size : sizes) {
            switch (size.how) {
            case How::Default:
                break;
            case How::Larger:
                if (!sizable)
                    continue;
                window->SetWindowPos(nullptr, 0, 0, width * 3 / 2, height * 3 / 2,
                                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                UiThread::Pump();
                break;
            case How::Least:
                window->SetWindowPos(nullptr, 0, 0, 1, 1, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                UiThread::Pump();
                break;
            case How::BelowByWindowSystem: {
                const SIZE held = HeldMinimum(*window);
                SizeByWindowSystem(*window, std::max(1, static_cast<int>(held.cx) / 2),
                                   std::max(1, static_cast<int>(held.cy) / 2));
                break;
            }
            }
            if (size.how == How::Least || size.how == How::BelowByWindowSystem) {
                const SIZE held = HeldMinimum(*window);
                EXPECT_TRUE(held.cx >= declared.cx && held.cy >= declared.cy)
                    << name << " holds " << held.cx << "x" << held.cy << ", declares " << declared.cx << "x"
                    << declared.cy;
                const QSize widget = window->GetWidget()->window()->size();
                if (widget.width() < held.cx || widget.height() < held.cy)
                    faults.push_back(name + " | " + size.name + ": " + std::to_string(widget.width()) + "x" +
                                     std::to_string(widget.height()) + " px, below its least size " +
                                     std::to_string(held.cx) + "x" + std::to_string(held.cy));
            }
            CBitmap painted;
            ASSERT_TRUE(painted.CaptureWindow(window));
            Shoot(*window, std::to_string(kind) + (size.how == How::Default ? "" : std::string("-") + size.name));
            std::vector<std::string> found = FaultsOfEveryPage(name + " (" + size.name + ")", *window);
            // And the pop-ups it keeps beside itself (the trader view's pages).
            for (CWnd* owned : window->Children())
                if (!(owned->GetStyle() & WS_CHILD) && owned->IsWindowVisible()) {
                    std::string title;
                    owned->GetWindowText(title);
                    const std::vector<std::string> more =
                        FaultsOfEveryPage(std::to_string(kind) + " " + title + " pop-up (" + size.name + ")", *owned);
                    found.insert(found.end(), more.begin(), more.end());
                }
            faults.insert(faults.end(), found.begin(), found.end());
        }
    });
    EXPECT_TRUE(faults.empty()) << faults.size() << " texts do not show whole:\n" << everywindow::Lines(faults);
}

namespace {

// The size of each text a window shows, by control and text: what its face makes of it.
std::map<std::string, std::pair<int, int>> TextSizes(const CWnd& window)
{
    std::map<std::string, std::pair<int, int>> sizes;
    for (const SHOWN_TEXT& t : ShownTexts(window, WidestValue))
        sizes[t.control + " \"" + t.text + "\""] = {t.width, t.inkBottom - t.inkTop};
    return sizes;
}

}  // namespace

// A kind the trader may size shows the same faces at a small size whether or not it was larger in between (a
// face fitted to a larger size does not stay), and cannot be made smaller than the least size it declares.
TEST_F(EveryWindowTextFitTest, EveryKindTakesItsFaceBackAndKeepsItsLeastSize)
{
    std::vector<std::string> faults;
    everywindow::ForEachDescribedKind(*m_client, [&](const everywindow::SURFACE& surface) {
        const int kind = surface.kind;
        CBaseDlg* window = surface.window;
        const std::string name = std::to_string(kind) + " " + window->GetWindowText();
        if ((window->GetStyle() & WS_THICKFRAME) != 0) {
            RECT r{};
            window->GetWindowRect(&r);
            const int width = r.right - r.left, height = r.bottom - r.top;
            auto resize = [&](int w, int h) {
                window->SetWindowPos(nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                UiThread::Pump();
            };
            resize(width * 2 / 3, height * 2 / 3);
            const std::map<std::string, std::pair<int, int>> before = TextSizes(*window);
            resize(width * 3 / 2, height * 3 / 2);
            resize(width * 2 / 3, height * 2 / 3);
            for (const auto& [text, size] : TextSizes(*window)) {
                const auto was = before.find(text);
                if (was != before.end() && was->second != size)
                    faults.push_back(name + " | " + text + " | " + std::to_string(size.first) + "x" +
                                     std::to_string(size.second) + " px after a larger size, " +
                                     std::to_string(was->second.first) + "x" + std::to_string(was->second.second) +
                                     " before");
            }
            const DialogTemplate* t = window->Template();
            ASSERT_NE(t, nullptr);
            SIZE declared{};
            resize(1, 1);
            const SIZE client = ClientSize(*window);
            if (DeclaredMinimum(*t, declared) && (client.cx < declared.cx || client.cy < declared.cy))
                faults.push_back(name + " | sized to " + std::to_string(client.cx) + "x" + std::to_string(client.cy) +
                                 " px, it declares " + std::to_string(declared.cx) + "x" + std::to_string(declared.cy));
        }
    });
    EXPECT_TRUE(faults.empty()) << faults.size() << " fault(s):\n" << everywindow::Lines(faults);
}

// Every template as its controls stand before a window fills them in and places them.
TEST_F(EveryWindowTextFitTest, EveryDialogTemplateAtItsDefaultSize)
{
    std::vector<std::string> faults;
    everywindow::ForEachDialogTemplate([&](const DialogTemplate& t, CDialog& dialog) {
        CBitmap painted;
        ASSERT_TRUE(painted.CaptureWindow(&dialog));
        Shoot(dialog, "template-" + std::to_string(t.id));
        const std::vector<std::string> found = Faults(std::to_string(t.id) + " " + t.caption, dialog, false);
        faults.insert(faults.end(), found.begin(), found.end());
    });
    EXPECT_TRUE(faults.empty()) << faults.size() << " texts do not show whole:\n" << everywindow::Lines(faults);
}

namespace {

// What a box shows once the trader has logged in, which an offline walk has not: the accounts a login
// brings (the demo market's) in the account boxes, by box, control and texts.
struct LOGGED_IN_TEXTS {
    const char* box;
    int control;
    std::vector<std::string> entries;
};
const std::vector<LOGGED_IN_TEXTS>& LoggedInTexts()
{
    static const std::vector<LOGGED_IN_TEXTS> texts = {
        {"click entry", 1132, {"DEMO-1", "DEMO-2"}},
    };
    return texts;
}

// The boxes of every walk, and those walked for their texts alone: a chart's Chart Settings and the colours its
// symbol link button opens.
const std::vector<everywindow::BOX_OPENER>& TextFitBoxOpeners()
{
    static const std::vector<everywindow::BOX_OPENER> boxes = [] {
        std::vector<everywindow::BOX_OPENER> all = everywindow::BoxOpeners();
        all.push_back({297, "chart settings", [](CBaseDlg& w) -> CWnd* {
                           auto& chart = dynamic_cast<CChart&>(w);
                           chart.SendMessage(WM_COMMAND, 33097, 0);   // "&Chart Settings"
                           return chart.OverlayDialog();
                       }});
        all.push_back({297, "link pop-up", [](CBaseDlg& w) -> CWnd* {
                           auto* button = dynamic_cast<CLinkBtn*>(w.GetDlgItem(1709));
                           if (!button)
                               return nullptr;
                           if (!button->GetPopup())
                               button->OnClicked();   // as a click on the button opens it
                           return button->GetPopup();
                       }});
        return all;
    }();
    return boxes;
}

}  // namespace

// Every box a window opens (the click sheet's pages, the order box, the stop-limit box, ...) as it shows
// over its window, with what a logged-in trader sees in it: each text fits, and no control is cut by the
// box's edge (the order box's third line was). Among them the chart's Chart Settings and the colours a
// symbol link button opens.
TEST_F(EveryWindowTextFitTest, EveryBoxAWindowOpens)
{
    std::vector<std::string> faults;
    everywindow::ForEachBox(*m_client, [&](everywindow::SURFACE& surface) {
        for (const LOGGED_IN_TEXTS& t : LoggedInTexts()) {
            if (surface.name.find(t.box) == std::string::npos)
                continue;
            auto* combo = dynamic_cast<CComboBox*>(surface.wnd->GetDlgItem(t.control));
            if (!combo) {
                faults.push_back(surface.name + " | no combo box " + std::to_string(t.control));
                continue;
            }
            combo->ResetContent();
            for (const std::string& entry : t.entries)
                combo->AddString(entry);
            combo->SetCurSel(0);
        }
        UiThread::Pump();
        ClearClippedTexts();   // what it drew before it held the texts above
        CBitmap painted;
        ASSERT_TRUE(painted.CaptureWindow(surface.wnd));
        Shoot(*surface.wnd, "box-" + std::to_string(surface.kind) + "-" + surface.name.substr(surface.name.rfind('|') + 2));
        // A page (the click sheet's) is walked in the window that holds it, as the trader sees it.
        CWnd* shown = CWnd::FromWidget(surface.wnd->GetWidget()->window());
        ASSERT_NE(shown, nullptr) << surface.name;
        const std::vector<std::string> found = AllFaults(surface.name, *shown);
        faults.insert(faults.end(), found.begin(), found.end());
        // Every control shows whole inside its box (Chart Settings' CANCEL lay across the bottom edge).
        RECT client{};
        surface.wnd->GetClientRect(&client);
        surface.wnd->ClientToScreen(&client);
        for (CWnd* control : surface.wnd->Children()) {
            if (!(control->GetStyle() & WS_CHILD) || !control->IsWindowVisible())
                continue;
            RECT r{};
            control->GetWindowRect(&r);
            if (r.left < client.left || r.top < client.top || r.right > client.right || r.bottom > client.bottom)
                faults.push_back(surface.name + " | control " + std::to_string(control->GetDlgCtrlID()) + " \"" +
                                 control->GetWindowText() + "\" | reaches past the box's edge");
        }
    }, TextFitBoxOpeners());
    EXPECT_TRUE(faults.empty()) << faults.size() << " texts do not show whole:\n" << everywindow::Lines(faults);
}
