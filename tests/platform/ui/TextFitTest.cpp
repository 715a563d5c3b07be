// Texts that do not fit their box: the clipped-text check names the window, control and text, and a
// number too wide for its box is cut visibly, never drawn as another number.

#include "platform/ui/CBitmap.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CStatic.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/CFileDialog.h"
#include "platform/ui/TextFitCheckQt.h"
#include "platform/ui/UiThread.h"
#include "platform/ui/grid/CGridCtrl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Switches the check on for one test and off again.
class TextFitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        SetClippedTextCheck(true);
        ClearClippedTexts();
    }
    void TearDown() override
    {
        SetClippedTextCheck(false);
        ClearClippedTexts();
    }
    static bool Clipped(const std::string& text)
    {
        for (const CLIPPED_TEXT& c : ClippedTexts())
            if (c.text == text)
                return true;
        return false;
    }
};

// The right part of a 60 x 16 picture of one text drawn by `draw` into a memory context in black on white:
// what a reader takes for the number (a sliver of a cut digit at the box's left edge reads as nothing).
QImage Picture(const std::function<void(CDC&, const std::string&)>& draw, const std::string& text)
{
    CDC screen;
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, 60, 16);
    CBitmap* old = memory.SelectObject(&bitmap);
    memory.FillSolidRect(0, 0, 60, 16, RGB(255, 255, 255));
    memory.SetBkMode(TRANSPARENT);
    memory.SetTextColor(RGB(0, 0, 0));
    draw(memory, text);
    memory.SelectObject(old);
    return bitmap.Image() ? bitmap.Image()->copy(14, 0, 46, 16) : QImage();
}

}  // namespace

// A box 30 pixels wide (10..40) holds "100" but not "100,000". Drawn right-aligned, the cut number must
// not look like any shorter number that fits, however the window draws it.
TEST_F(TextFitTest, ANumberTooWideForItsBoxIsNeverDrawnAsAnotherNumber)
{
    struct Way {
        const char* name;
        std::function<void(CDC&, const std::string&)> draw;
    } ways[] = {
        {"DrawText right-aligned",
         [](CDC& dc, const std::string& t) {
             RECT box{10, 0, 40, 16};
             dc.DrawText(t, &box, DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
         }},
        {"TextOut right-aligned in a clip rectangle",
         [](CDC& dc, const std::string& t) {
             const int saved = dc.SaveDC();
             dc.IntersectClipRect(10, 0, 40, 16);
             dc.SetTextAlign(TA_RIGHT | TA_TOP);
             dc.TextOut(40, 1, t);
             dc.RestoreDC(saved);
         }},
        {"TextOut running off the bitmap's left edge",
         [](CDC& dc, const std::string& t) {
             dc.SetTextAlign(TA_RIGHT | TA_TOP);
             dc.TextOut(30, 1, t);
         }},
    };
    const std::string number = "100,000";
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const QImage cut = Picture(way.draw, number);
        ASSERT_FALSE(cut.isNull());
        for (size_t from = 1; from < number.size(); ++from) {
            const std::string tail = number.substr(from);
            EXPECT_NE(cut, Picture(way.draw, tail)) << "\"" << number << "\" shows as \"" << tail << "\"";
        }
        EXPECT_TRUE(Clipped(number)) << "the check did not count the cut number";
        EXPECT_FALSE(Clipped("00")) << "a text that fits was counted";
    }
}

TEST_F(TextFitTest, AGridCellTooNarrowForItsNumberCutsItVisibly)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, "grid", WS_OVERLAPPED, RECT{0, 0, 200, 100}, nullptr, 0));
    CGridCtrl grid;
    ASSERT_TRUE(grid.Create(RECT{0, 0, 200, 100}, &parent, 7));
    grid.SetColumnCount(2);
    grid.SetRowCount(1);
    grid.SetColumnWidth(0, 34);
    grid.SetColumnWidth(1, 100);
    grid.SetGridLines(GVL_NONE);
    grid.GetCell(0, 0)->SetFormat(GRID_DT_RIGHT | GRID_DT_VCENTER | GRID_DT_SINGLELINE);
    auto cell = [&](const std::string& text) {
        grid.SetItemText(0, 0, text);
        grid.Invalidate();
        UiThread::Pump();
        CBitmap shot;
        EXPECT_TRUE(shot.CaptureWindow(&grid));
        return shot.Image() ? shot.Image()->copy(5, 0, 29, 16) : QImage();
    };
    const std::string number = "100,000";
    const QImage cut = cell(number);
    for (size_t from = 1; from < number.size(); ++from) {
        const std::string tail = number.substr(from);
        EXPECT_NE(cut, cell(tail)) << "\"" << number << "\" shows as \"" << tail << "\"";
    }
    EXPECT_TRUE(Clipped(number));
    grid.DestroyWindow();
    parent.DestroyWindow();
}

// Captions of standard controls: each one too long for its control is counted once, with its window and
// control; one that fits is not; with the check off nothing is.
TEST_F(TextFitTest, ControlCaptionsWiderThanTheirControlAreCountedWithWindowAndControl)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, "Fit Window", WS_OVERLAPPED | WS_VISIBLE, RECT{0, 0, 300, 200}, nullptr, 0));
    struct Case {
        const char* text;
        DWORD style;
        int width;
        bool clipped;
    } cases[] = {
        {"Cancel All Orders on Reset Key", 0, 60, true},
        {"Spread", 0, 120, false},
        {"Real Time Prices", BS_AUTOCHECKBOX, 50, true},
        {"Prices", BS_AUTOCHECKBOX, 120, false},
        {"Send Order Now", BS_PUSHBUTTON, 30, true},
        {"Send", BS_PUSHBUTTON, 100, false},
    };
    std::vector<std::unique_ptr<CWnd>> controls;
    int id = 100, y = 0;
    for (const Case& c : cases) {
        std::unique_ptr<CWnd> control;
        if (c.style == 0)
            control = std::make_unique<CStatic>();
        else
            control = std::make_unique<CButton>();
        ASSERT_TRUE(control->CreateEx(0, c.text, WS_CHILD | WS_VISIBLE | c.style, RECT{0, y, c.width, y + 22}, &parent, id++));
        y += 24;
        controls.push_back(std::move(control));
    }
    CBitmap shot;
    ASSERT_TRUE(shot.CaptureWindow(&parent));
    UiThread::Pump();
    for (const Case& c : cases)
        EXPECT_EQ(Clipped(c.text), c.clipped) << c.text;
    for (const CLIPPED_TEXT& c : ClippedTexts()) {
        EXPECT_NE(c.window.find("Fit Window"), std::string::npos) << c.window;
        EXPECT_GT(c.needed, c.available) << c.text;
    }
    const auto found = ClippedTexts();
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.front().control.rfind("100 ", 0), 0u) << found.front().control;

    SetClippedTextCheck(false);
    ClearClippedTexts();
    ASSERT_TRUE(shot.CaptureWindow(&parent));
    UiThread::Pump();
    EXPECT_TRUE(ClippedTexts().empty());
    controls.clear();
    parent.DestroyWindow();
}

// A push button breaks its caption at its blanks when its style asks for several lines, or the caption
// is wider than the button and the button tall enough: the lines show whole, one below the other, and
// the window-wide walk measures them as drawn. A single word wider than the button is still cut.
TEST_F(TextFitTest, APushButtonBreaksACaptionTooWideForOneLine)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, "Wrap Window", WS_OVERLAPPED | WS_VISIBLE, RECT{0, 0, 400, 300}, nullptr, 0));
    struct Case {
        const char* text;
        DWORD style;
        int width, height;
        int lines;  // rows of letters drawn
        bool fits;
    } cases[] = {
        {"Dispersion Strategy", BS_PUSHBUTTON | BS_MULTILINE, 80, 40, 2, true},
        {"Dispersion Strategy", BS_PUSHBUTTON, 80, 40, 2, true},
        {"Send Order", BS_PUSHBUTTON | BS_MULTILINE, 120, 40, 1, true},
        {"Send Order", BS_PUSHBUTTON, 120, 24, 1, true},
        {"Send Order", BS_PUSHBUTTON, 50, 24, 1, false},  // one line high: one line, cut
        {"Dispersion", BS_PUSHBUTTON | BS_MULTILINE, 30, 40, 1, false},
    };
    std::vector<std::unique_ptr<CButton>> buttons;
    int id = 200, y = 0;
    for (const Case& c : cases) {
        auto button = std::make_unique<CButton>();
        ASSERT_TRUE(button->CreateEx(0, c.text, WS_CHILD | WS_VISIBLE | c.style, RECT{10, y, 10 + c.width, y + c.height}, &parent, id++));
        y += c.height + 4;
        buttons.push_back(std::move(button));
    }
    CBitmap shot;
    ASSERT_TRUE(shot.CaptureWindow(&parent));
    UiThread::Pump();
    ASSERT_NE(shot.Image(), nullptr);
    const std::vector<SHOWN_TEXT> shown = ShownTexts(parent);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.text) + (c.style & BS_MULTILINE ? " (multiline)" : ""));
        RECT r{};
        buttons[i]->GetWindowRect(&r);
        parent.ScreenToClient(&r);
        // Runs of rows with dark letters inside the button's frame.
        const QImage& image = *shot.Image();
        int runs = 0;
        bool inRun = false;
        for (int row = r.top + 3; row < r.bottom - 3; ++row) {
            bool ink = false;
            for (int col = r.left + 3; col < r.right - 3 && !ink; ++col)
                ink = qGray(image.pixel(col, row)) < 90;
            runs += ink && !inRun;
            inRun = ink;
        }
        EXPECT_EQ(runs, c.lines);
        const auto found = ClippedTexts();
        EXPECT_EQ(std::any_of(found.begin(), found.end(), [&](const CLIPPED_TEXT& t) {
                      return t.control.rfind(std::to_string(200 + i) + " ", 0) == 0;
                  }),
                  !c.fits);
        const auto it = std::find_if(shown.begin(), shown.end(), [&](const SHOWN_TEXT& t) {
            return t.control.rfind(std::to_string(200 + i) + " ", 0) == 0;
        });
        ASSERT_NE(it, shown.end());
        EXPECT_EQ(it->width <= it->box.right - it->box.left + 1, c.fits) << it->width << " in " << it->box.right - it->box.left;
        EXPECT_GE(it->inkTop, it->box.top);
        EXPECT_LE(it->inkBottom, it->box.bottom);
    }
    buttons.clear();
    parent.DestroyWindow();
}

// The file chooser (Load Layout's, and every Open and Save As) opens with its list's titles and its files'
// names, sizes, types and dates whole: the toolkit's own column widths cut the last three.
TEST_F(TextFitTest, TheFileChooserShowsItsColumnsWhole)
{
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "text-fit-chooser";
    std::filesystem::create_directories(folder);
    for (const char* name : {"Layout.ini", "Morning layout of the desk.ini"})
        std::ofstream(folder / name) << std::string(40000, 'x');
    CFileDialog chooser(TRUE, "ini", "", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                        "Layout Files (*.ini)|*.ini|All Files (*.*)|*.*||", nullptr);
    chooser.SetInitialFolder(folder.string());
    std::vector<std::string> faults;
    std::vector<std::string> titles;
    bool walked = false;
    QTimer poll;
    const auto started = std::chrono::steady_clock::now();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* view = dialog ? dialog->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
        const bool late = std::chrono::steady_clock::now() - started > std::chrono::seconds(30);
        // The folder's rows come from the toolkit's own thread.
        if (!late && (!view || !dialog->isVisible() || view->model()->rowCount(view->rootIndex()) < 2))
            return;
        poll.stop();
        if (view) {
            view->doItemsLayout();
            for (const SHOWN_TEXT& t : ShownWidgetTexts(dialog))
                if (t.control.rfind("QTreeView", 0) == 0)
                    titles.push_back(t.text);
            for (const std::string& f : TextFitFaults(ShownWidgetTexts(dialog)))
                faults.push_back(f);
            walked = true;
        }
        if (dialog)
            dialog->reject();
    });
    poll.start(20);
    chooser.DoModal();
    ASSERT_TRUE(walked) << "no chooser with the folder's files";
    for (const char* seen : {"Size", "Type", "Date Modified", "Layout.ini", "Morning layout of the desk.ini"})
        EXPECT_NE(std::find(titles.begin(), titles.end(), seen), titles.end()) << seen << " not measured";
    std::string all;
    for (const std::string& f : faults)
        all += f + "\n";
    EXPECT_TRUE(faults.empty()) << all;
}
