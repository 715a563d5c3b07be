// The chart window's indicators with the real chart control: adding from the list and the menu
// commands, recording what the control reports, the list's checks, the removals, the set-up text, and
// re-creating the registry's indicators after a load.

#include <cctype>
#include <string>
#include <vector>

#include "platform/core/VirtualKeys.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/KeyStroke.h"
#include "platform/ui/chart/CIndicatorParamsDlg.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "tests/windows/charts/ChartFixture.h"
#include "windows/charts/model/IndicatorTable.h"

using namespace chartstest;
using namespace charts;

namespace {

// Compared as a whole string, so the line break and the punctuation must match the window's
// message exactly.
constexpr char kRefused[] = "Can't add indicator - may have been added already.\nUse a different key";

// The answerer is a member, so it is in place before a test body opens a window and still there
// while the base TearDown destroys the windows.
class ChartIndicators : public ChartWindowTest {
protected:
    void TearDown() override
    {
        // The hook is static and the tests' lambdas capture locals by reference. Clearing it here
        // covers tests that leave it set or end early on a failed assertion.
        CDialog::SetModalHook(nullptr);
        ChartWindowTest::TearDown();
    }
    // A chart of MSFT daily bars (no filler records in front: exactly 'count' records).
    CChart* Charted(int count)
    {
        CChart* w = Open();
        if (w)
            LoadDaily(w, count);
        return w;
    }
    void LoadDaily(CChart* w, int count, const std::string& symbol = "MSFT")
    {
        // Must come before the load. The rebuild tests work at the edge between 9 and 10 records,
        // and filler records would move that edge.
        w->SetVisibleBars(1);
        Load(w, kDaily, DailyBars(count, At(2008, 3, 7, 12), 20.0), symbol);
    }
    // Runs a menu command with the control's parameter dialog answered OK.
    void Add(CChart* w, int command)
    {
        // The answer is queued first because the dialog runs inside the command call. Tests that
        // expect a command to be turned away call OnIndicatorMenuItem directly, without queuing an
        // answer.
        answers.PushResult(IDOK);
        w->OnIndicatorMenuItem(static_cast<UINT>(command));
    }
    // Returns list positions in ascending order, so a test can compare the whole set at once and
    // also notice a check that should not be there.
    static std::vector<int> Checks(CChart* w)
    {
        std::vector<int> checked;
        for (int i = 0; i < w->IndicatorList().GetCount(); ++i)
            if (w->IndicatorList().GetCheck(i))
                checked.push_back(i);
        return checked;
    }
    // Parameter dialogs are recorded by the same answerer, so the total number of questions would
    // count them as well.
    size_t MessageBoxes() const
    {
        size_t n = 0;
        for (const ModalQuestion& q : answers.Asked())
            n += q.kind == ModalKind::MessageBox;
        return n;
    }

    CScriptedAnswerer answers;
};

// Builds a descriptor like one the window has recorded. Slots are shared across the parameter
// types: slot 0 holds the source text, so the integer list starts with a filler 0 and {0, 14} puts
// the period 14 in slot 1. Resize must come before the slots are written, and integers beyond the
// kind's parameter count are dropped.
IndParam Desc(const std::string& name, int kind, const std::string& source, std::vector<int16_t> ints,
              int colour = 0x0000FF, int colour2 = 0x00FF00)
{
    IndParam p(name, 0, kind, colour);
    p.colour2 = colour2;
    p.Resize(IndicatorParamCount(kind));
    p.stringParams[0] = source;
    for (size_t i = 0; i < ints.size() && i < p.intParams.size(); ++i)
        p.intParams[i] = ints[i];
    return p;
}

}  // namespace

TEST_F(ChartIndicators, NothingIsAddedWithoutBarsAndNoMessageIsShown)
{
    CChart* w = Open("MSFT");
    ASSERT_NE(w, nullptr);
    // No answer is queued, and the empty question list below rules out parameter dialogs as well
    // as message boxes.
    for (int p = 0; p < kIndicatorCount; ++p)
        w->OnIndicatorMenuItem(static_cast<UINT>(IndicatorAt(p).command));
    EXPECT_TRUE(answers.Asked().empty());
    EXPECT_EQ(w->Indicators().GetCount(), 0);
    EXPECT_EQ(w->Chart().GetSeriesCount(), 0);
    EXPECT_TRUE(Checks(w).empty());
}

TEST_F(ChartIndicators, AddsFromTheMenuAndRecordsWhatTheControlReports)
{
    CChart* w = Charted(40);
    ASSERT_NE(w, nullptr);
    CChartCtrl& c = w->Chart();
    const int price = c.GetSeriesPanel("MSFT.close");

    // "Weighted Moving Average": list position 3, kind 7, key "WMA", on the price panel.
    Add(w, 33178);
    EXPECT_EQ(w->IndicatorList().GetCurSel(), 3);
    ASSERT_NE(w->Indicators().Find("WMA"), nullptr);
    IndParam wma = *w->Indicators().Find("WMA");
    EXPECT_EQ(wma.kind, kIndWMA);
    EXPECT_EQ(wma.panel, price);
    EXPECT_EQ(c.GetSeriesPanel("WMA"), price);
    // The second text slot stays empty because that parameter is the period, which is kept in
    // intParams[1].
    EXPECT_EQ(wma.stringParams, (std::vector<std::string>{"MSFT.close", ""}));
    EXPECT_EQ(wma.intParams[1], 14) << "the control's default period";
    EXPECT_EQ(Checks(w), (std::vector<int>{3}));

    // Parabolic SAR: a new panel, its two reals and the panel's extents read back.
    Add(w, 33074);
    const IndParam* sar = w->Indicators().Find("ParSAR");
    ASSERT_NE(sar, nullptr);
    // Above the price panel and different from the volume panel, so the indicator has a panel of
    // its own.
    EXPECT_GT(sar->panel, price);
    EXPECT_NE(sar->panel, c.GetSeriesPanel("MSFT.volume"));
    EXPECT_DOUBLE_EQ(sar->doubleParams[1], 0.02);
    EXPECT_DOUBLE_EQ(sar->doubleParams[2], 0.2);
    EXPECT_EQ(sar->panelTop, c.GetPanelTop(sar->panel));
    EXPECT_EQ(sar->panelBottom, c.GetPanelBottom(sar->panel));

    // MACD: colour2 is its " Signal" line's colour.
    Add(w, 33075);
    const IndParam* macd = w->Indicators().Find("MACD");
    ASSERT_NE(macd, nullptr);
    EXPECT_EQ(macd->intParams, (std::vector<int16_t>{0, 12, 26, 9}));
    EXPECT_EQ(static_cast<COLORREF>(macd->colour2), c.GetObjectColor(497, "MACD Signal"));
    EXPECT_EQ(Checks(w), (std::vector<int>{3, 4, 5}));

    // A second MACD: the control refuses the key; the message, and nothing else changes.
    const CIndMultiHandler before = w->Indicators();
    w->OnIndicatorMenuItem(33075);
    ASSERT_EQ(MessageBoxes(), 1u);
    EXPECT_EQ(answers.Asked().back().text, kRefused);
    EXPECT_TRUE(w->Indicators() == before);
    EXPECT_EQ(Checks(w), (std::vector<int>{3, 4, 5}));

    // A disabled entry adds nothing.
    w->LockIndicatorItems();
    w->OnIndicatorMenuItem(33078);
    EXPECT_EQ(w->Indicators().Find("SOSC"), nullptr);
    // Still the single box from the second MACD: a locked entry is passed over without a message.
    EXPECT_EQ(MessageBoxes(), 1u);
    w->UnlockIndicatorItems();

    // Cancelling the control's dialog records nothing.
    answers.PushResult(IDCANCEL);
    w->OnIndicatorMenuItem(33065);
    EXPECT_EQ(w->Indicators().Find("SMA"), nullptr);
    // The control answers -1 for a series it does not hold. The tests below use this to prove that
    // a line is gone or was never made.
    EXPECT_EQ(c.GetSeriesPanel("SMA"), -1);
}

// A number parameter typed into the control's dialog is taken as typed or refused with the box's own
// words; a refused OK adds nothing, and no parameter is set from a text nobody typed.
TEST_F(ChartIndicators, ParameterBoxesTakeTheTypedNumberOrRefuseIt)
{
    CChart* w = Charted(40);
    ASSERT_NE(w, nullptr);
    struct Case {
        int command;
        const char* key;
        const char* text;
        const char* range;  // empty: taken
    };
    const char* const kShort = " must be a whole number from -32,768 to 32,767.";
    const char* const kReal = " must be a number from -1,000,000,000 to 1,000,000,000 with at most 6 decimals.";
    // Refused rows come first because a taken row adds its key, and a second add under that key
    // would be refused for being a duplicate. The value 99999999999 is beyond 32,767, and
    // 0.0000001 has seven decimals where six are allowed.
    const Case cases[] = {
        {33178, "WMA", "99999999999", kShort}, {33178, "WMA", "1e39", kShort}, {33178, "WMA", "abc", kShort},
        {33178, "WMA", "1.5", kShort},         {33178, "WMA", "inf", kShort},  {33074, "ParSAR", "inf", kReal},
        {33074, "ParSAR", "1e39", kReal},      {33074, "ParSAR", "0.0000001", kReal},
        {33178, "WMA", "9", ""},               {33074, "ParSAR", "0.03", ""},
    };
    for (const Case& k : cases) {
        // Runs while the parameter dialog is open. Box 0 belongs to the source, so the first
        // number is in box 1. A failed ASSERT in here leaves the lambda but not the test.
        CDialog::SetModalHook([&](CDialog& d) {
            auto* box = dynamic_cast<CEdit*>(d.GetDlgItem(CIndicatorParamsDlg::kFirstBox + 1));
            ASSERT_NE(box, nullptr);
            box->SetFocus();
            // Emptied first so that the typed text replaces the default instead of joining it. The
            // text then goes in as key strokes: digits and capital letters have key codes equal to
            // their characters, but the character code of '.' is the code of the Delete key, so
            // the period needs its own.
            box->SetWindowText("");
            for (const char* c = k.text; *c; ++c)
                box->DeliverKeyStroke(MakeKeyStroke(*c == '.'                                        ? VK_OEM_PERIOD
                                                    : std::isalpha(static_cast<unsigned char>(*c)) ? UINT(std::toupper(*c))
                                                                                                   : UINT(*c)));
        });
        // Boxes add up over the rows, so each refused row is measured against the count just
        // before it.
        const size_t boxes = MessageBoxes();
        Add(w, k.command);
        CDialog::SetModalHook(nullptr);
        const IndParam* added = w->Indicators().Find(k.key);
        if (*k.range) {
            ASSERT_EQ(MessageBoxes(), boxes + 1) << k.key << " '" << k.text << "'";
            const std::string said = answers.Asked().back().text;
            EXPECT_NE(said.find(k.range), std::string::npos) << said;
            EXPECT_EQ(added, nullptr) << k.key << " '" << k.text << "'";
            continue;
        }
        ASSERT_NE(added, nullptr) << k.key << " '" << k.text << "'";
        // The same box fills a different array by kind: the whole number lands in intParams[1],
        // the real one in doubleParams[1].
        if (std::string(k.key) == "WMA")
            EXPECT_EQ(added->intParams[1], 9);
        else
            EXPECT_DOUBLE_EQ(added->doubleParams[1], 0.03);
    }
}

TEST_F(ChartIndicators, ChecksFollowEvents19And26)
{
    CChart* w = Charted(40);
    ASSERT_NE(w, nullptr);
    CChkComboBox& list = w->IndicatorList();
    const int entries = list.GetCount();
    // Neither a part of a name nor a name in other letter case counts as a table name.
    w->OnIndicatorName("Weighted", 0);
    w->OnIndicatorName("macd", 0);
    EXPECT_EQ(list.GetCount(), entries) << "names outside the table are ignored";
    // A table name is appended at the end, so the new entry's position equals the old count.
    w->OnIndicatorName("Stochastic Oscillator", 0);
    EXPECT_EQ(list.GetCount(), entries + 1);
    EXPECT_EQ(list.GetLBText(entries), "Stochastic Oscillator");

    // 26 clears a kind's check only when no indicator of the kind is recorded.
    Add(w, 33065);
    // Position 1 is checked by hand with no EXMA recorded, so its refresh clears it. SMA was
    // really added, so position 0 survives its own refresh.
    list.SetCheck(1, 1);
    w->RefreshIndicatorCheck(kIndSMA, "SMA");
    w->RefreshIndicatorCheck(kIndEXMA, "EXMA");
    EXPECT_EQ(Checks(w), (std::vector<int>{0}));
    // The control raises 26 itself when an indicator's series goes.
    w->Indicators().RemoveAll();
    w->Chart().RemoveSeries("SMA");
    EXPECT_TRUE(Checks(w).empty());
}

TEST_F(ChartIndicators, RemovesOneByKindOrAll)
{
    CChart* w = Charted(60);
    ASSERT_NE(w, nullptr);
    CChartCtrl& c = w->Chart();
    // Added in a different order from the one the Remove menu shows: Bollinger Bands go in first
    // and are listed third.
    for (int command : {33076, 33075, 33065, 33078})
        Add(w, command);
    ASSERT_EQ(w->Indicators().GetCount(), 4);
    EXPECT_EQ(w->RemoveMenuTexts(),
              (std::vector<std::string>{"RemoveAll", "Simple Moving Average{1}", "MACD{1}", "Bollinger Bands{1}",
                                        "Stochastic Oscillator{1}"}));

    // Bollinger Bands through its "Remove" entry: the three lines go and the check with them.
    w->OnRemoveMenuItem("Bollinger Bands{1}");
    for (const char* s : {"BOLLB", "BOLLB Top", "BOLLB Bottom"})
        EXPECT_EQ(c.GetSeriesPanel(s), -1) << s;
    EXPECT_EQ(w->Indicators().Find("BOLLB"), nullptr);
    EXPECT_FALSE(w->Indicators().HasKindEntry(kIndBOLLB));
    EXPECT_EQ(Checks(w), (std::vector<int>{0, 5, 10}));
    EXPECT_FALSE(w->IsRebuilding());

    // One by name: the last MACD clears its check.
    w->RemoveIndicator("MACD");
    EXPECT_EQ(c.GetSeriesPanel("MACD Signal"), -1);
    EXPECT_EQ(Checks(w), (std::vector<int>{0, 10}));
    // An entry without "{" that is no overlaid symbol does nothing.
    w->OnRemoveMenuItem("Simple Moving Average");
    // SMA and SOSC remain, since the entry without a brace matched neither an indicator nor a
    // symbol.
    EXPECT_EQ(w->Indicators().GetCount(), 2);

    // RemoveAll: every line and every check.
    w->OnRemoveMenuItem("RemoveAll");
    EXPECT_EQ(w->Indicators().GetCount(), 0);
    for (const char* s : {"SMA", "SOSC", "SOSC %K"})
        EXPECT_EQ(c.GetSeriesPanel(s), -1) << s;
    EXPECT_TRUE(Checks(w).empty());
    EXPECT_GT(c.GetSeriesRecordCount("MSFT.close"), 0) << "the price series stay";

    // RemoveAll with nothing recorded still clears every check; in overlay mode the overlay entry
    // in force keeps its own.
    for (int i : {2, 7, 12, 13})
        w->IndicatorList().SetCheck(i, 1);
    w->OnRemoveMenuItem("RemoveAll");
    EXPECT_TRUE(Checks(w).empty());
    for (int i : {2, 12, 13})
        w->IndicatorList().SetCheck(i, 1);
    // Position 13 is the overlay entry in force. It keeps its check, while 2 and 12, checked by
    // hand in the same way, lose theirs.
    w->SetOverlayMode(true, "overlay stocks");
    w->RemoveAllIndicators();
    EXPECT_EQ(Checks(w), (std::vector<int>{13}));
    w->SetOverlayMode(false, "");
}

TEST_F(ChartIndicators, SetUpTextReadsIntoTheRegistryAndSetsChecks)
{
    CChart* w = Open();
    ASSERT_NE(w, nullptr);
    w->Indicators().Add("KEEP", Desc("KEEP", kIndRSI, "MSFT.close", {0, 14}));
    // The text starts with the number of indicators. Each one then gives key, kind, colour,
    // parameter count and the parameters, followed by its panel. MACD has four parameters (MSFT,
    // 12, 26, 9), panel 2, extents 120 to 240 and second colour 65280, which is 0x00FF00. SMA is
    // on panel 0 and carries no extents.
    w->LoadIndicatorsText("2,MACD-19-255-4-MSFT-12-26-9-2-120-240-65280-,SMA-0-255-2-MSFT.close-14-0-,");
    EXPECT_EQ(w->Indicators().GetCount(), 3) << "reading adds";
    // KEEP went straight into the registry and gets no check: the checks come from reading the
    // text, not from adding a descriptor.
    EXPECT_EQ(Checks(w), (std::vector<int>{0, 5}));
    EXPECT_TRUE(w->Indicators().Find("MACD")->restored);
    EXPECT_EQ(w->Chart().GetSeriesCount(), 0) << "the control is not touched";
    EXPECT_EQ(w->GetIndicatorsText(), "3,KEEP-54-255-2-MSFT.close-14-0-,MACD-19-255-4-MSFT-12-26-9-2-120-240-65280-,"
                                      "SMA-0-255-2-MSFT.close-14-0-,");
}

TEST_F(ChartIndicators, RebuildsTheRegistryAfterALoad)
{
    struct Row {
        const char* what;
        int records;
        int interval;  // list position
        int style;     // bar-style list position
        std::vector<IndParam> registry;
        std::vector<std::string> rebuilt;   // series that exist after the rebuild
        std::vector<std::string> skipped;   // series that do not
    };
    // The rows pin the limits. Period 2 fits 10 records, so in the first row it is the count of 9
    // that prevents it. With 10 records period 5 is made, while period 6 ends the run and takes C
    // with it, although C's period 2 would fit. An indicator the control refuses, here kind 99,
    // costs only itself, and B after it is still made.
    const Row rows[] = {
        {"9 records: nothing", 9, kDaily, 0, {Desc("SMA", kIndSMA, "MSFT.close", {0, 2})}, {}, {"SMA"}},
        {"10 records: period 5 yes, period 6 stops the run", 10, kDaily, 0,
         {Desc("A", kIndSMA, "MSFT.close", {0, 5}), Desc("B", kIndSMA, "MSFT.close", {0, 6}),
          Desc("C", kIndSMA, "MSFT.close", {0, 2})},
         {"A"}, {"B", "C"}},
        {"a refused indicator is skipped and the run goes on", 10, kDaily, 0,
         {Desc("A", 99, "MSFT.close", {0, 2}), Desc("B", kIndSMA, "MSFT.close", {0, 2})}, {"B"}, {"A"}},
        {"line chart: .volume and MACD skipped", 40, kDaily, 1,
         {Desc("V", kIndSMA, "MSFT.volume", {0, 5}), Desc("C", kIndSMA, "MSFT.close", {0, 5}),
          Desc("MACD", kIndMACD, "MSFT", {0, 12, 26, 9})},
         {"C"}, {"V", "MACD"}},
        {"candles: all of them", 40, kDaily, 0,
         {Desc("V", kIndSMA, "MSFT.volume", {0, 5}), Desc("MACD", kIndMACD, "MSFT", {0, 12, 26, 9}),
          Desc("BOLLB", kIndBOLLB, "MSFT.close", {0, 20, 2, 0}), Desc("RSI", kIndRSI, "MSFT.close", {0, 14})},
         {"V", "MACD", "MACD Signal", "BOLLB", "BOLLB Top", "RSI"}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CChart* w = Open();
        ASSERT_NE(w, nullptr);
        for (const IndParam& p : r.registry)
            w->Indicators().Add(p.name, p);
        // Style and registry are both set before the load, so the rebuild finds them as they would
        // be when new data arrives in an open window.
        w->BarStyleList().SetCurSel(r.style);
        LoadDaily(w, r.records);
        const CIndMultiHandler before = w->Indicators();
        // Called by hand after bars loaded by hand; the tick test below needs no such call,
        // because ShowTicks rebuilds.
        w->RebuildIndicators();
        CChartCtrl& c = w->Chart();
        for (const std::string& s : r.rebuilt)
            EXPECT_GE(c.GetSeriesPanel(s), 0) << s;
        for (const std::string& s : r.skipped)
            EXPECT_EQ(c.GetSeriesPanel(s), -1) << s;
        EXPECT_TRUE(w->Indicators() == before) << "the registry is not changed";
        EXPECT_FALSE(w->IsRebuilding());
        // Frees the window, so neither w nor the chart reference may be used after this; the next
        // row opens its own.
        w->DestroyWindow();
    }
}

TEST_F(ChartIndicators, RebuiltIndicatorsTakeTheShownSymbolColoursAndPanels)
{
    CChart* w = Open();
    ASSERT_NE(w, nullptr);
    // The descriptors name IBM while MSFT is loaded, so a source left unchanged shows up. Nearly
    // every colour is different, which ties each colour check to one descriptor field.
    CIndMultiHandler& reg = w->Indicators();
    reg.Add("SMA", Desc("SMA", kIndSMA, "IBM.close", {0, 5}, 0x111111));
    // The recorded source has a ".close" ending that the control must not get for MACD, so the
    // rebuild has to drop it as well as change the symbol.
    reg.Add("MACD", Desc("MACD", kIndMACD, "IBM.close", {0, 3, 6, 2}, 0x222222, 0x333333));
    reg.Add("BOLLB", Desc("BOLLB", kIndBOLLB, "IBM.close", {0, 5, 2, 0}, 0x444444, 0x555555));
    reg.Add("MAE", Desc("MAE", kIndMAE, "IBM.close", {0, 5, 0}, 0x666666, 0x777777));
    IndParam crs = Desc("CRS", kIndCRS, "IBM.close", {});
    crs.stringParams[1] = "$SPX.close";
    reg.Add("CRS", crs);
    IndParam sar = Desc("ParSAR", kIndParSAR, "IBM", {});
    sar.doubleParams = {0, 0.05, 0.3};
    reg.Add("ParSAR", sar);
    reg.Add("RSI", Desc("RSI", kIndRSI, "IBM.close", {0, 7}, 0x888888));
    LoadDaily(w, 40);
    w->RebuildIndicators();
    CChartCtrl& c = w->Chart();
    const int price = c.GetSeriesPanel("MSFT.close");

    EXPECT_EQ(c.GetIndicatorText("SMA", 1), "MSFT.close") << "the source follows the shown symbol";
    // The control counts parameters from 1 and the descriptor's slots from 0. The period in slot 1
    // is read back as parameter 2, and MACD's last number in slot 3 as parameter 4.
    EXPECT_EQ(c.GetIndicatorShort("SMA", 2), 5);
    EXPECT_EQ(c.GetSeriesPanel("SMA"), price);
    EXPECT_EQ(c.GetObjectColor(497, "SMA"), 0x111111u);
    EXPECT_EQ(c.GetIndicatorText("MACD", 1), "MSFT") << "symbol only";
    EXPECT_NE(c.GetSeriesPanel("MACD"), price);
    EXPECT_EQ(c.GetIndicatorShort("MACD", 4), 2);
    EXPECT_EQ(c.GetObjectColor(497, "MACD"), 0x222222u);
    EXPECT_EQ(c.GetObjectColor(497, "MACD Signal"), 0x333333u);
    EXPECT_EQ(c.GetSeriesPanel("BOLLB"), price);
    // For bands the second colour goes to both outer lines; for MACD it goes to the signal line.
    EXPECT_EQ(c.GetObjectColor(497, "BOLLB Top"), 0x555555u);
    EXPECT_EQ(c.GetObjectColor(497, "BOLLB Bottom"), 0x555555u);
    EXPECT_EQ(c.GetObjectColor(497, "MAE Top"), 0x777777u);
    EXPECT_EQ(c.GetObjectColor(497, "MAE"), 0x666666u);
    EXPECT_EQ(c.GetIndicatorText("CRS", 2), "MSFT.close") << "the second source re-targeted";
    EXPECT_EQ(c.GetIndicatorText("CRS", 1), "MSFT.close");
    EXPECT_DOUBLE_EQ(c.GetIndicatorReal("ParSAR", 2), 0.05);
    EXPECT_NE(c.GetSeriesPanel("ParSAR"), price);
    EXPECT_EQ(c.GetObjectColor(497, "RSI"), 0x888888u);
    EXPECT_NE(c.GetSeriesPanel("RSI"), price);
}

TEST_F(ChartIndicators, RestoredDescriptorsGetTheirPanelExtentsBackAtEveryRebuild)
{
    // The extents the control lays out by itself for a MACD's new panel.
    int laidTop = 0;
    {
        CChart* w = Open();
        ASSERT_NE(w, nullptr);
        w->Indicators().Add("MACD", Desc("MACD", kIndMACD, "MSFT", {0, 12, 26, 9}));
        LoadDaily(w, 40);
        w->RebuildIndicators();
        // Measured with the same descriptor and bar count as the rows below, so the expected top
        // follows the control's own layout instead of a fixed number.
        laidTop = w->Chart().GetPanelTop(w->Chart().GetSeriesPanel("MACD"));
        w->DestroyWindow();
    }
    // If the control chose 900 by itself, a restored top could not be told from an ignored one.
    ASSERT_NE(laidTop, 900);
    // Saved extents are applied when the descriptor is marked restored, its panel is not the price
    // panel 0 and the extents are not -1. Each row after the first breaks one of these conditions
    // and falls back to the control's own top.
    struct Row {
        const char* what;
        bool restored;
        int panel;
        double top, bottom;
        int expectedTop;
    } rows[] = {
        {"restored: applied", true, 2, 900, 1000, 900},
        {"restored with -1: nothing set", true, 2, -1, -1, laidTop},
        {"not restored", false, 2, 900, 1000, laidTop},
        {"restored from the price panel", true, 0, 900, 1000, laidTop},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CChart* w = Open();
        ASSERT_NE(w, nullptr);
        IndParam p = Desc("MACD", kIndMACD, "MSFT", {0, 12, 26, 9});
        p.restored = r.restored;
        p.panel = r.panel;
        p.panelTop = r.top;
        p.panelBottom = r.bottom;
        w->Indicators().Add("MACD", p);
        // The second pass shows that the first rebuild does not use up the restored mark. If it
        // did, the top would be 900 after the first load and laidTop after the second.
        for (int load = 0; load < 2; ++load) {  // and again after the next load
            LoadDaily(w, 40);
            w->RebuildIndicators();
            const int panel = w->Chart().GetSeriesPanel("MACD");
            EXPECT_EQ(w->Chart().GetPanelTop(panel), r.expectedTop) << "load " << load;
            // The bottom is 1000 with or without restored extents, so the top alone tells the rows
            // apart.
            EXPECT_EQ(w->Chart().GetPanelBottom(panel), 1000);
        }
        EXPECT_TRUE(w->Indicators().Find("MACD")->restored == r.restored);
        w->DestroyWindow();
    }
}

TEST_F(ChartIndicators, ATickChartPassesTheSymbolAlone)
{
    CChart* w = Open();
    ASSERT_NE(w, nullptr);
    w->Indicators().Add("SMA", Desc("SMA", kIndSMA, "IBM.close", {0, 3}));
    w->SymbolBox().SetWindowText("MSFT");
    w->IntervalList().SetCurSel(kTick);
    w->Reload(std::string());
    // Twelve ticks, one a second from 10:00:00 to 10:00:11, priced 20.0 to 21.1: enough for the
    // period of 3.
    std::vector<DTICK> ticks(12);
    for (size_t i = 0; i < ticks.size(); ++i) {
        ticks[i].time = static_cast<int32_t>(At(2008, 3, 10, 10, 0, static_cast<int>(i)));
        ticks[i].price = 20.0 + static_cast<double>(i) / 10;
        ticks[i].size = 100;
    }
    w->ShowTicks(ticks, "MSFT");  // rebuilds on its own
    // The recorded source was "IBM.close"; here both the symbol and the ending have to change.
    EXPECT_EQ(w->Chart().GetIndicatorText("SMA", 1), "MSFT");
    EXPECT_GT(w->Chart().GetSeriesRecordCount("SMA"), 0);
}

TEST_F(ChartIndicators, TheWindowKeepsItsIndicatorsInItsSettings)
{
    WINDOW_SETTINGS record;
    record.windowId = WT_CHART;
    SetField(record.symbol, "MSFT");
    record.chart.indicators = "1,MACD-19-255-4-MSFT-12-26-9-2-120-240-65280-,";
    CChart* w = OpenRecord(record);
    ASSERT_NE(w, nullptr);
    // Creating the window has already read the text, before any bars are loaded.
    ASSERT_NE(w->Indicators().Find("MACD"), nullptr);
    EXPECT_TRUE(w->Indicators().Find("MACD")->restored);
    EXPECT_EQ(Checks(w), (std::vector<int>{5}));

    // Re-created at the first load, with the saved extents where the control takes them.
    LoadDaily(w, 40);
    w->RebuildIndicators();
    EXPECT_GT(w->Chart().GetSeriesRecordCount("MACD"), 0);

    Add(w, 33065);
    w->SetSaveSettingsOnDestroy(true);
    w->DestroyWindow();
    ASSERT_EQ(m_facets.profile.layout.windows.size(), 1u);
    const std::string text = m_facets.profile.layout.windows.back().chart.indicators;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // MACD must come back with its extents 120 to 240 although it was rebuilt in between. The text
    // after SMA's kind is left open because it depends on the control's defaults.
    EXPECT_EQ(text.rfind("2,MACD-19-255-4-MSFT-12-26-9-2-120-240-65280-,SMA-0-", 0), 0u) << text;
}

// A key typed into an indicator's parameter dialog passes the chart (the dialog's parent): the first one
// as every later one stays the dialog's, and the chart's symbol box keeps its symbol.
TEST_F(ChartIndicators, KeysTypedIntoAnIndicatorDialogStayTheDialogsFromTheFirstOn)
{
    CChart* w = Charted(40);
    ASSERT_NE(w, nullptr);
    w->SymbolBox().SetWindowText("MSFT");
    ASSERT_TRUE(w->NewSymbolOnKey());
    std::vector<BOOL> chartTook;
    answers.PushResult(IDCANCEL);
    // Runs while the dialog is open and hands the chart the messages itself, as if they had
    // reached the dialog's parent.
    CDialog::SetModalHook([&](CDialog& d) {
        CWnd* field = CWnd::GetFocus();
        // Aims at the focused control if it belongs to this dialog, otherwise at the dialog
        // itself, so the target is never a window of the chart.
        const HWND target = field && field->GetTopLevelParent() == &d ? field->GetSafeHwnd() : d.GetSafeHwnd();
        // Two full key presses, because the first one and a later one could be treated
        // differently.
        for (UINT message : {WM_KEYDOWN, WM_CHAR, WM_KEYDOWN, WM_CHAR}) {
            MSG m{};
            m.hwnd = target;
            m.message = message;
            // WM_CHAR carries the character 'b', WM_KEYDOWN the key code, which is the capital
            // letter.
            m.wParam = message == WM_CHAR ? 'b' : 'B';
            // Scan code 0x30 in bits 16 to 23 and a repeat count of 1 in the low word.
            m.lParam = static_cast<LPARAM>((0x30u << 16) | 1u);
            chartTook.push_back(w->PreTranslateMessage(&m));
        }
    });
    w->OnIndicatorMenuItem(33076);  // "Bollinger Bands"
    ASSERT_EQ(answers.Asked().size(), 1u);
    EXPECT_EQ(chartTook, (std::vector<BOOL>{FALSE, FALSE, FALSE, FALSE}));
    EXPECT_EQ(w->SymbolBox().GetWindowText(), "MSFT");
    // Still set, so the chart has not taken the typed key as the start of a new symbol.
    EXPECT_TRUE(w->NewSymbolOnKey());
}
