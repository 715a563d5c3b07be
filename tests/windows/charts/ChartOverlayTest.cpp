// Overlays in the chart window: loading aligned symbols, the mode switches, the colour scheme and
// the two dialogs ("OverLay Settings", "Chart Settings").

#include <cctype>

#include "platform/core/chart/CChartModel.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/KeyStroke.h"
#include "settings/ProfileSettings.h"
#include "tests/windows/charts/ChartFixture.h"
#include "windows/charts/CChartOverLaySettings.h"
#include "windows/charts/CChartSettingDlg.h"

using namespace chartstest;

namespace {

// A scheme text is a count, that many colours each ended by "-", then bar width, line width,
// background and foreground, each ended by ",". Here that is 23 colours, widths 5 and 1,
// background 0 (black) and foreground 16777215 (white). The expected colours in the tests below
// are picked from this list by position, so reordering it breaks them.
const std::string kDefaultColors =
    "23-255-37632-16711680-65535-8453888-16777088-16744448-12615935-65408-16776960-16711935-4227327-16744576-"
    "8388863-16711808-12632256-8421504-32768-8388736-12615808-4227072-2124031-3329330-5,1,0,16777215,";

// Builds the front part of a scheme text with one colour repeated: Slots(2) gives
// "2-4227072-4227072-". The caller appends the widths and colours that follow, so a test can vary
// the slot count and the tail separately.
std::string Slots(int count)
{
    std::string t = std::to_string(count) + "-";
    for (int i = 0; i < count; ++i)
        t += "4227072-";
    return t;
}

class ChartOverlayTest : public ChartWindowTest {
protected:
    void SetUp() override
    {
        ChartWindowTest::SetUp();
        ASSERT_TRUE(windowstest::LoadTemplateFile("300-overlay-symbols.dlg"));
        ASSERT_TRUE(windowstest::LoadTemplateFile("327-chart-settings.dlg"));
    }
    void TearDown() override
    {
        // The hook is static and outlives the test that set it, while some of the lambdas capture
        // locals of the test body by reference. Clearing it here keeps a later dialog from calling
        // into a dead stack frame.
        CDialog::SetModalHook(nullptr);
        ChartWindowTest::TearDown();
    }
    // A chart at an interval position, in overlay mode of a kind, with nothing drawn yet.
    CChart* OverlayChart(int position, const std::string& kind = "OverLay Stocks")
    {
        // The steps are ordered: interval and symbol are in place before Reload, and overlay mode
        // goes on last. Returns null when no window opens, so callers check before use.
        CChart* w = Open("IBM");
        if (!w)
            return nullptr;
        w->IntervalList().SetCurSel(position);
        w->SymbolBox().SetWindowText("IBM");
        w->Reload(std::string());
        w->SetOverlayMode(true, kind);
        return w;
    }
    // One bar per entry in volumes, 60 seconds apart: four volumes from 9:30 give bars at 9:30,
    // 9:31, 9:32 and 9:33. The index is widened to 64 bits before the multiplication, and the sum
    // is then narrowed to the bar's 32-bit time.
    static std::vector<DBAR> Minutes(int64_t from, const std::vector<int32_t>& volumes)
    {
        std::vector<DBAR> bars;
        for (size_t i = 0; i < volumes.size(); ++i)
            bars.push_back(DBAR(static_cast<int32_t>(from + int64_t(i) * 60), 20, 21, 19, 20 + double(i), volumes[i]));
        return bars;
    }
    // A missing series yields 0xFFFFFFFF, which is above the 24-bit colours the tests compare
    // with, so the expectation fails instead of a null pointer being read.
    static uint32_t SeriesColor(CChart* w, const std::string& name)
    {
        const auto* s = w->Chart().Model().FindSeries(name);
        return s ? s->color : 0xFFFFFFFFu;
    }
    // The message is handed straight to PreTranslateMessage and not posted, so the message id and
    // the character are enough; the window handle and the rest stay zero.
    static MSG Char(char c)
    {
        MSG m{};
        m.message = WM_CHAR;
        m.wParam = static_cast<WPARAM>(c);
        return m;
    }
};

TEST_F(ChartOverlayTest, LoadingFillsTheViewPicksTheLineTypeAndBlanksTodaysLargestVolume)
{
    for (auto [kind, type] : {std::pair<const char*, int>{"OverLay Stocks", 511}, {"OverLay Stocks%", 512}}) {
        CChart* w = OverlayChart(kDaily, kind);
        ASSERT_NE(w, nullptr);
        // More bars are asked for than will be loaded. With 25 visible and 10 daily bars, the data
        // sits in records 16 to 25, counted from 1, and the view starts at the very front.
        w->SetVisibleBars(25);
        w->AddOverlaySymbol(DailyBars(10, At(2008, 3, 7)), "IBM");
        EXPECT_EQ(w->Chart().GetSeriesType("IBM.close"), type);
        EXPECT_EQ(w->Chart().GetRecordCount(), 25) << "15 empty records in front of 10";
        EXPECT_EQ(w->Chart().GetValue("IBM.close", 25), 20.0);
        EXPECT_EQ(w->Chart().GetFirstVisible(), 0);
        // A daily chart never blanks a volume, not even today's.
        for (int r = 16; r <= 25; ++r)
            EXPECT_EQ(w->Chart().GetValue("IBM.volume", r), 1000.0);
        // Each kind gets a chart of its own, so the series type seen in the second pass can't be
        // left over from the first.
        w->DestroyWindow();
    }

    CChart* w = OverlayChart(kOneMinute);
    ASSERT_NE(w, nullptr);
    w->ApplyOverlayText("OverLay Stocks,1-IBM-");
    // Two bars tie for the largest volume. The first of them, record 2, is set to 0, while record
    // 3 keeps its 900, which shows that a tie blanks one bar and not both.
    w->AddOverlaySymbol(Minutes(At(2008, 3, 10, 9, 30), {500, 900, 900, 300}), "IBM");
    EXPECT_EQ(w->Chart().GetValue("IBM.volume", 1), 500.0);
    EXPECT_EQ(w->Chart().GetValue("IBM.volume", 2), 0.0);
    EXPECT_EQ(w->Chart().GetValue("IBM.volume", 3), 900.0);
    EXPECT_EQ(w->Chart().GetValue("IBM.volume", 4), 300.0);
    EXPECT_EQ(SeriesColor(w, "IBM.close"), 255u);
    // Overlaid on it: a line in the same panel, no volume, its own slot colour.
    w->ApplyOverlayText("OverLay Stocks,1-MSFT-");
    // The text applied just before names MSFT alone, yet the line is expected in 37632, the second
    // colour of the scheme: IBM, added earlier, still holds the first.
    w->AddOverlaySymbol(Minutes(At(2008, 3, 10, 9, 30), {100, 100, 100, 100}), "MSFT");
    EXPECT_EQ(w->Chart().GetSeriesPanel("MSFT.close"), w->Chart().GetSeriesPanel("IBM.close"));
    EXPECT_EQ(w->Chart().GetSeriesPanel("MSFT.volume"), -1);
    EXPECT_EQ(SeriesColor(w, "MSFT.close"), 37632u);
    EXPECT_EQ(w->Chart().GetSeriesRecordCount("MSFT.close"), w->Chart().GetSeriesRecordCount("IBM.close"));

    // An index symbol as the base never gets a volume panel; nothing at all without overlay mode.
    CChart* index = OverlayChart(kOneMinute);
    index->AddOverlaySymbol(Minutes(At(2008, 3, 10, 9, 30), {1, 2}), "$SPX");
    EXPECT_GE(index->Chart().GetSeriesPanel("$SPX.close"), 0);
    // -1 is the answer for a series that isn't in the chart, so this checks that the volume series
    // was not created at all.
    EXPECT_EQ(index->Chart().GetSeriesPanel("$SPX.volume"), -1);
    CChart* plain = Open("IBM");
    plain->AddOverlaySymbol(Minutes(At(2008, 3, 10, 9, 30), {1, 2}), "IBM");
    EXPECT_EQ(plain->Chart().GetSeriesCount(), 0);
}

TEST_F(ChartOverlayTest, ModeSwitchesKeepOneCheckLockTheListAndRestoreTheStyle)
{
    CChart* w = Open("IBM");
    ASSERT_NE(w, nullptr);
    Load(w, kDaily, DailyBars(5, At(2008, 3, 7)), "IBM");
    // Picked before overlay mode goes on, because this is the style that must return when the mode
    // goes off at the end of the test.
    w->BarStyleList().SetCurSel(2);  // HollowCandle
    CChkComboBox& list = w->IndicatorList();
    // Counts how many of the four list entries at 4, 5, 10 and 11 are disabled: 4 means all are
    // locked, 0 means all are free again.
    auto locked = [&] {
        int n = 0;
        for (int p : {4, 5, 10, 11})
            n += list.IsItemEnabled(p) ? 0 : 1;
        return n;
    };

    // OnOverlay acts on the list's current entry, so the selection has to be made before each
    // call. Entry 13 is the plain overlay, entry 12 the percentage one.
    list.SetCurSel(13);
    w->OnOverlay();
    EXPECT_TRUE(w->OverlayOn());
    EXPECT_EQ(w->OverlayKind(), "OverLay Stocks");
    EXPECT_EQ(list.GetCheck(13), 1);
    EXPECT_EQ(w->BarStyleList().GetLBText(w->BarStyleList().GetCurSel()), "LineChart");
    EXPECT_EQ(locked(), 4);
    EXPECT_EQ(w->GetOverlayText(), "OverLay Stocks,1-IBM-");

    // Choosing the other kind while overlay is on switches over and moves the check; it doesn't
    // turn the mode off. Only a repeat of the active kind does that, further down.
    list.SetCurSel(12);
    w->OnOverlay();
    EXPECT_TRUE(w->OverlayOn());
    EXPECT_EQ(list.GetCheck(12), 1);
    EXPECT_EQ(list.GetCheck(13), 0);
    list.SetCurSel(13);
    w->OnOverlay();
    EXPECT_TRUE(w->OverlayOn());
    EXPECT_EQ(list.GetCheck(12), 0);
    EXPECT_EQ(list.GetCheck(13), 1);

    // A style picked in overlay mode snaps back.
    w->BarStyleList().SetCurSel(2);
    // The result is SolidCandle, neither the LineChart set on entry nor the HollowCandle just
    // picked. The style remembered from before overlay mode is not disturbed, as the switch-off
    // below shows.
    w->OnBarStyleChange();
    EXPECT_EQ(w->BarStyleList().GetLBText(w->BarStyleList().GetCurSel()), "SolidCandle");

    // The same kind again: off, the style from before, the main symbol alone.
    w->ApplyOverlayText("OverLay Stocks,1-MSFT-");
    list.SetCurSel(13);
    w->OnOverlay();
    EXPECT_FALSE(w->OverlayOn());
    EXPECT_EQ(list.GetCheck(13), 0);
    EXPECT_EQ(w->BarStyleList().GetLBText(w->BarStyleList().GetCurSel()), "HollowCandle");
    EXPECT_EQ(locked(), 0);
    EXPECT_EQ(std::string(w->Request().Symbol()), "IBM");
    EXPECT_EQ(w->GetOverlayText(), "");
    EXPECT_EQ(w->GetOverlayStockLabelsText(), "");

    // The plain switch turns a percentage overlay into a plain one, then off.
    list.SetCurSel(12);
    // Starts from the percentage kind so that the plain switch has something to convert; its first
    // call changes the kind and its second ends the mode.
    w->OnOverlay();
    w->TogglePlainOverlay();
    EXPECT_TRUE(w->OverlayOn());
    EXPECT_EQ(list.GetCheck(12), 0);
    EXPECT_EQ(list.GetCheck(13), 1);
    w->TogglePlainOverlay();
    EXPECT_FALSE(w->OverlayOn());
    EXPECT_EQ(list.GetCheck(13), 0);
}

TEST_F(ChartOverlayTest, ColourSchemeTextsSlotsAndRecolouring)
{
    CChart* w = Open("IBM");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetColorSettingsText(), kDefaultColors);
    EXPECT_EQ(m_facets.profile.layout.chartDefaultSettings, kDefaultColors);

    // A text may stop early: 23 colours and a bar width are enough to be accepted, and the text is
    // then stored in the settings exactly as given.
    const std::string wide = Slots(23) + "7,";
    w->ApplyColorSettingsText(wide);
    EXPECT_EQ(w->Chart().GetBarWidth(), 7);
    EXPECT_EQ(w->GetSettings()->chart.property, wide);
    EXPECT_EQ(w->MainLineColor(), 4227072u);
    // One colour short of 23 and the whole text is refused. The stored property is emptied and the
    // chart goes back to the default scheme; it doesn't keep the one applied a moment ago.
    w->ApplyColorSettingsText(Slots(22) + "9,3,");
    EXPECT_EQ(w->GetSettings()->chart.property, "");
    EXPECT_EQ(w->GetColorSettingsText(), kDefaultColors);

    // IBM, MSFT listed; $INDU at set position 7 of the default index set.
    w->ApplyOverlayText("OverLay Stocks,2-IBM-MSFT-");
    // The lookup ignores case. Listed stocks take slots from 0, so MSFT has slot 1. Index slots
    // begin after the five stock slots, which puts $INDU at 5 + 7 = 12, and DELL, in neither list,
    // gets slot 2, the one after the two listed stocks.
    EXPECT_EQ(w->OverlayColor("msft"), 37632u);
    EXPECT_EQ(w->OverlayColor("$INDU"), 16744576u);
    EXPECT_EQ(w->OverlayColor("DELL"), 16711680u);

    // Recolouring without a text touches the listed symbols' series only.
    w->SetOverlayMode(true, "OverLay Stocks");
    CChartCtrl& c = w->Chart();
    const int panel = c.AddPanel();
    for (const char* name : {"IBM.close", "MSFT.close", "SMA 1"}) {
        c.AddSeries(name, 511, panel);
        // Colour 1 is a marker that differs from the slot colours expected below, so a series that
        // was repainted can be told from one that was left alone.
        c.SetSeriesColor(name, 1);
    }
    w->OnColorSettingsChanged(std::string());
    EXPECT_EQ(SeriesColor(w, "IBM.close"), 255u);
    EXPECT_EQ(SeriesColor(w, "MSFT.close"), 37632u);
    EXPECT_EQ(SeriesColor(w, "SMA 1"), 1u);
}

TEST_F(ChartOverlayTest, OverlaySymbolsDialogPlacesTheTypedCharacterAndBuildsTheList)
{
    CChart* w = OverlayChart(kDaily);
    ASSERT_NE(w, nullptr);
    w->ApplyOverlayText("OverLay Stocks,3-IBM-MSFT-$INDU-");
    std::vector<std::string> boxes;
    int indduChecked = -1;
    {
        CScriptedAnswerer answers;
        answers.PushResult(IDCANCEL);
        // The hook runs while the dialog is up, so the boxes and checks are copied out here and
        // compared after the dialog has closed.
        CDialog::SetModalHook([&](CDialog& d) {
            auto& dlg = dynamic_cast<CChartSettingDlg&>(d);
            MSG first = Char('m');
            dlg.PreTranslateMessage(&first);
            for (int i = 0; i < 5; ++i)
                boxes.push_back(dlg.BoxText(i));
            const int at = dlg.Indices().FindStringExact("$INDU");
            indduChecked = at >= 0 ? dlg.Indices().GetCheck(at) : -1;
            // Keys typed in the dialog pass its parent, the chart, which leaves them alone.
            MSG more = Char('b');
            EXPECT_FALSE(dlg.chartWnd->PreTranslateMessage(&more));
        });
        MSG typed = Char('m');
        w->PreTranslateMessage(&typed);
        ASSERT_EQ(answers.Asked().size(), 1u);
        EXPECT_EQ(answers.Asked()[0].dialogId, 300u);
        EXPECT_EQ(answers.Asked()[0].caption, "OverLay Settings");
    }
    // $INDU goes to the checked index list and takes no box, which leaves the third box as the
    // first empty one. The typed "m" lands there in upper case.
    EXPECT_EQ(boxes, (std::vector<std::string>{"IBM", "MSFT", "M", "", ""}));
    EXPECT_EQ(indduChecked, 1);
    EXPECT_EQ(w->OverlaySymbols().size(), 3u) << "cancel changes nothing";

    // OK: the boxes, then the checked indices without the main box's symbol again.
    {
        CScriptedAnswerer answers;
        answers.PushResult(IDOK);
        CDialog::SetModalHook([](CDialog& d) {
            auto& dlg = dynamic_cast<CChartSettingDlg&>(d);
            // The blanks around $SPX must be trimmed, and $SPX is also checked in the index list
            // to provoke a duplicate. $INDU is still checked from the chart's own list, so the
            // outcome is $SPX once, then $INDU.
            dlg.Box(0).SetWindowText(" $SPX ");
            dlg.Box(1).SetWindowText("");
            dlg.Indices().SetCheck(dlg.Indices().FindStringExact("$SPX"), 1);
            dlg.IntervalList().SetCurSel(kWeekly);
        });
        w->ShowOverlaySymbolsDialog("");
    }
    EXPECT_EQ(w->OverlaySymbols(), (std::list<std::string>{"$SPX", "$INDU"}));
    EXPECT_EQ(w->IntervalList().GetCurSel(), kWeekly);

    // All empty: nothing changes. No interval: the message, and the dialog stays.
    {
        CScriptedAnswerer answers;
        answers.PushResult(IDOK);
        CDialog::SetModalHook([](CDialog& d) {
            auto& dlg = dynamic_cast<CChartSettingDlg&>(d);
            for (int i = 0; i < 5; ++i)
                dlg.Box(i).SetWindowText("");
            for (int i = 0; i < dlg.Indices().GetCount(); ++i)
                dlg.Indices().SetCheck(i, 0);
        });
        w->ShowOverlaySymbolsDialog("");
    }
    EXPECT_EQ(w->OverlaySymbols(), (std::list<std::string>{"$SPX", "$INDU"}));
    {
        CScriptedAnswerer answers;
        answers.PushResult(IDOK);
        // Two answers are queued because two windows ask: the first OK goes to the dialog, the
        // second to the message raised by the missing interval. That is why the message is found
        // at Asked()[1].
        answers.PushResult(IDOK);
        CDialog::SetModalHook([](CDialog& d) { dynamic_cast<CChartSettingDlg&>(d).IntervalList().SetCurSel(-1); });
        w->ShowOverlaySymbolsDialog("");
        ASSERT_EQ(answers.Asked().size(), 2u);
        EXPECT_EQ(answers.Asked()[1].text, "Invalid inverval!!");
        EXPECT_EQ(answers.Asked()[1].caption, "Settings Information");
    }
    EXPECT_EQ(w->IntervalList().GetCurSel(), kWeekly);

    // A tick chart opens no dialog.
    w->IntervalList().SetCurSel(kTick);
    w->OnIntervalChange();
    // No answer is queued; this object is here to record whether anything was asked.
    CScriptedAnswerer none;
    MSG typed = Char('x');
    w->PreTranslateMessage(&typed);
    EXPECT_TRUE(none.Asked().empty());
}

TEST_F(ChartOverlayTest, ChartSettingsDialogListsSlotsRefusesBlackAndHandsBackTheScheme)
{
    CChart* w = Open("IBM");
    ASSERT_NE(w, nullptr);
    w->OnChartSettings();
    CChartOverLaySettings* dlg = w->OverlayDialog();
    ASSERT_NE(dlg, nullptr);
    CColorListBox& list = dlg->ColorList();
    // Five stock slots followed by 18 index slots. A stock slot with no listed symbol shows a
    // numbered placeholder, and the first index, $BKX, takes slot 5 and so the sixth colour.
    ASSERT_EQ(list.GetCount(), 23);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list.GetText(i), "Stock" + std::to_string(i + 1));
    EXPECT_EQ(list.GetText(5), "$BKX");
    EXPECT_EQ(list.GetItemData(5), 16777088u);
    EXPECT_EQ(dlg->BarWidthField().GetWindowText(), "5");
    EXPECT_EQ(dlg->BackgroundList().GetLBText(dlg->BackgroundList().GetCurSel()), "Black");

    // Opened again: the same dialog, its entries kept.
    list.SetCurSel(2);
    // Colour 0 is given to the selected entry by hand. It serves as a mark that survives the
    // second opening, and then as the black entry that OnChangeColor refuses with its message.
    list.SetCurSelData(0);
    w->OnColors();
    EXPECT_EQ(w->OverlayDialog(), dlg);
    EXPECT_EQ(list.GetItemData(2), 0u);

    {
        CScriptedAnswerer answers;
        answers.PushResult(IDOK);
        dlg->OnChangeColor();
        ASSERT_EQ(answers.Asked().size(), 1u);
        EXPECT_EQ(answers.Asked()[0].text, "Select stock to change Color!");
        list.SetCurSel(1);
        ModalAnswer picked;
        picked.result = IDOK;
        picked.color = 0x123456;
        answers.Push(picked);
        dlg->OnChangeColor();
        EXPECT_EQ(list.GetItemData(1), 0x123456u);
    }

    // Defaults reload the scheme; OK without change hands the chart the same scheme; the dialog goes.
    dlg->OnDefaults();
    EXPECT_EQ(list.GetItemData(1), 37632u);
    EXPECT_EQ(list.GetItemData(2), 16711680u);
    // OK closes the dialog and the chart lets go of it, so dlg must not be used after this call
    // until it is fetched again below.
    dlg->OnOK();
    EXPECT_EQ(w->OverlayDialog(), nullptr);
    EXPECT_EQ(w->GetColorSettingsText(), kDefaultColors);
    EXPECT_EQ(w->GetSettings()->chart.property, kDefaultColors);

    // A white background with no foreground in the text: black.
    w->ApplyOverlayText("OverLay Stocks,2-IBM-$INDU-");
    w->SetOverlayMode(true, "OverLay Stocks");
    w->OnChartSettings();
    dlg = w->OverlayDialog();
    ASSERT_NE(dlg, nullptr);
    // The tail holds bar width 5, line width 1 and background 16777215, with the foreground left
    // out. In the names, $INDU uses no stock slot, so slot 1 keeps its placeholder and $INDU
    // appears at slot 12.
    dlg->LoadSettingsText(Slots(23) + "5,1,16777215,");
    EXPECT_EQ(dlg->foreColor, 0u);
    EXPECT_EQ(dlg->ColorList().GetText(0), "IBM");
    EXPECT_EQ(dlg->ColorList().GetText(1), "Stock2");
    EXPECT_EQ(dlg->ColorList().GetText(12), "$INDU");
    dlg->OnCancel();
    EXPECT_EQ(w->OverlayDialog(), nullptr);
}

// The widths go to the chart as the trader typed them. Typed key by key, a text the width field does not
// take (or a pasted sentence) keeps the dialog open with the field's refusal and leaves the chart's
// scheme as it was; an empty width keeps the chart's width; a typed width is the chart's.
TEST_F(ChartOverlayTest, ChartSettingsWidthsAreTakenAsTypedOrRefusedOnScreen)
{
    CChart* w = Open("IBM");
    ASSERT_NE(w, nullptr);
    w->OnChartSettings();
    CChartOverLaySettings* dlg = w->OverlayDialog();
    ASSERT_NE(dlg, nullptr);
    const std::string before = w->GetColorSettingsText();
    // Replaces a field's content the way a user would. Text with a space goes in as one paste;
    // other text is sent key by key, so the field can judge each key.
    const auto type = [](CEdit& edit, const std::string& text) {
        edit.SetFocus();
        edit.SetWindowText("");
        if (text.find(' ') != std::string::npos) {
            edit.ReplaceSel(text);
            return;
        }
        for (char c : text)
            edit.DeliverKeyStroke(MakeKeyStroke(std::isalpha(static_cast<unsigned char>(c))
                                                    ? static_cast<UINT>(std::toupper(static_cast<unsigned char>(c)))
                                                : c == '-' ? VK_OEM_MINUS
                                                : c == ',' ? VK_OEM_COMMA
                                                : c == '.' ? VK_OEM_PERIOD
                                                           : static_cast<UINT>(c)));
    };
    for (CEdit* field : {&dlg->BarWidthField(), &dlg->LineWidthField()}) {
        const std::string name = field == &dlg->BarWidthField() ? "Bar Width" : "Line Width";
        for (const std::string text : {"1e39", "-5", "inf", "abc", "0.0000001", "99999999999", "1,000",
                                       "Buy 100 at 12.50 please"}) {
            // A new answerer for each text, so the count of one message below belongs to this text
            // alone.
            CScriptedAnswerer answers;
            type(*field, text);
            dlg->OnOK();
            // A fatal check, because if OK had closed the dialog, dlg and the field pointer would
            // be stale for the next round.
            ASSERT_EQ(w->OverlayDialog(), dlg) << name << " '" << text << "'";
            ASSERT_EQ(answers.Asked().size(), 1u) << name << " '" << text << "'";
            EXPECT_EQ(answers.Asked()[0].text, name + " must be a whole number from 0 to 100.") << text;
            EXPECT_EQ(w->GetColorSettingsText(), before) << name << " '" << text << "'";
        }
        // Puts a valid width back, so that in the second pass the refusal names the line width and
        // isn't caused by the bar width.
        field->SetWindowText("5");
    }
    type(dlg->BarWidthField(), "7");
    // An empty width is accepted, unlike the texts above: the chart keeps its line width of 1
    // while the bar width changes from 5 to 7.
    dlg->LineWidthField().SetWindowText("");
    dlg->OnOK();
    EXPECT_EQ(w->OverlayDialog(), nullptr);
    EXPECT_EQ(w->BarWidth(), 7);
    EXPECT_EQ(w->LineWidth(), 1);
}

}  // namespace
