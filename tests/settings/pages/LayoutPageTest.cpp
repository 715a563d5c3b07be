// The Layout page: folders, preferences, line spacing, colours and schemes, layout files.

#include "PagesFixture.h"
#include "tests/settings/TestFiles.h"
#include "tests/windows/common/EncodedListFiles.h"

#include "platform/ui/CScrollBar.h"
#include "settings/CIniStore.h"
#include "settings/Profile.h"
#include "settings/WindowSettings.h"
#include "settings/pages/CMiscPage.h"

namespace {

// Works the Layout page and checks the places where a change can land: the page's working colours,
// the profile held by the host, and the session colours, which survive a cancelled sheet. File,
// colour and message dialogs take their results from the answers queues, so an answer has to be
// queued before the click that opens the dialog. The host counts how often all windows are closed
// and opened, and its onCloseAll hook plays the windows handing over their records. Both host and
// l last for the whole test, so a second Run builds on the first.
class LayoutPage : public PagesTest {
protected:
    // The result decides how the sheet closes: IDOK when edits should be stored, IDCANCEL to look
    // at the page alone or at what outlives a cancel.
    void Run(int result, const std::function<void(CMiscPage&)>& drive)
    {
        RunSheet(host, answers, result,
                 [&](CSettingsSheet& sheet) { drive(Show<CMiscPage>(sheet, SETTINGS_PAGE::Layout)); });
    }
    // Clicks the colour list's row of a colour type, as the page receives it.
    static void ClickRow(CMiscPage& page, int type)
    {
        CColorList* list = page.ColorList();
        ASSERT_NE(list, nullptr);
        int index = -1;
        for (int i = 0; i < list->GetItemCount(); ++i)
            if (CColorList::CodeOf(list->GetItem(i)->m_pData) == type)
                index = i;
        // -1 means that no row has this type. An ASSERT leaves only this helper, so the calling
        // test carries on after the failure is recorded.
        ASSERT_GE(index, 0) << type;
        // Scrolls the row into view before its rectangle is asked for, with up to two rows above
        // it: index 10 gives a top row of 8, index 1 gives 0.
        list->m_nTopIndex = std::max(0, index - 2);
        RECT r;
        list->GetItemRect(&r, index);
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        // The rectangle is in the list's coordinates but the page takes the click in its own, so
        // the point is converted by way of the screen.
        list->ClientToScreen(&p);
        page.ScreenToClient(&p);
        page.OnLButtonDown(0, p);
        ASSERT_EQ(page.SelectedColorType(), type);
    }
    // Gives null when no row has the type. The tests use the result directly, so they must ask for
    // types that are in the list.
    static CColorList::CQuickItem* Row(CMiscPage& page, int type)
    {
        for (int i = 0; i < page.ColorList()->GetItemCount(); ++i)
            if (CColorList::CodeOf(page.ColorList()->GetItem(i)->m_pData) == type)
                return page.ColorList()->GetItem(i);
        return nullptr;
    }
    // Queues one colour dialog result. A colour is supplied even with IDCANCEL, so a page that
    // ignored the result would show it in the row.
    void AnswerColor(int result, COLORREF color)
    {
        ModalAnswer a;
        a.result = result;
        a.color = color;
        answers.choosers.push_back(a);
    }
    // Sends what a vertical scroll bar sends to its parent: the code in the low word, a position
    // of 0 in the high word, and the bar's own handle in lParam.
    static void Scroll(CMiscPage& page, UINT code)
    {
        page.SendMessage(WM_VSCROLL, MAKEWPARAM(static_cast<WORD>(code), 0),
                         reinterpret_cast<LPARAM>(page.GetDlgItem(1622)->GetSafeHwnd()));
    }
    FakeHost host;
    PROFILE_LAYOUT& l = host.settings.layout;
};

TEST_F(LayoutPage, FoldersPreferencesAndSpacingRoundTrip)
{
    host.settings.logDirectory = "C:\\Corvantis\\Logs";
    l.options.highlightMM = 1;
    l.level2Spacing = 1.0f;
    Run(IDOK, [&](CMiscPage& page) {
        EXPECT_EQ(page.GetDlgItemText(1009), "C:\\Corvantis\\Logs");
        EXPECT_EQ(page.IsDlgButtonChecked(1476), 1u);
        page.SetDlgItemText(1009, "/data/logs");
        page.SetDlgItemText(1021, "/data/profiles");
        // One click per box: 1476 was checked and goes to 0, the other three go to 1.
        ClickItem(page, 1475);
        ClickItem(page, 1476);
        ClickItem(page, 1477);
        ClickItem(page, 1478);
        // One step up from 1 leads to 1.25, the value expected in the profile after OK.
        Scroll(page, SB_LINEUP);
    });
    EXPECT_EQ(host.settings.logDirectory, "/data/logs");
    EXPECT_EQ(host.settings.profileDirectory, "/data/profiles");
    EXPECT_EQ(l.trading.askSaveLayout, 1);
    EXPECT_EQ(l.options.highlightMM, 0);
    EXPECT_EQ(l.options.nyseKeepPriceLevel, 1);
    EXPECT_EQ(l.options.openBookKeepPriceLevel, 1);
    EXPECT_FLOAT_EQ(l.level2Spacing, 1.25f);
    // Several settings changed, but OK refreshes the quotes once and not once per change.
    EXPECT_EQ(host.quoteRefreshes, 1);
}

TEST_F(LayoutPage, LineSpacingStepsAndStopsAtItsEnds)
{
    l.level2Spacing = 0.85f;
    Run(IDCANCEL, [&](CMiscPage& page) {
        std::vector<std::string> shown;
        for (int i = 0; i < 8; ++i) {
            // Line and page codes step by the same amount, so they alternate in one walk. Steps
            // are 0.05 up to 1 and 0.25 from there to 2; from 0.85 that makes seven steps, and the
            // eighth press stays at 2.
            Scroll(page, i % 2 ? SB_PAGEUP : SB_LINEUP);
            shown.push_back(page.GetDlgItemText(1621));
        }
        EXPECT_EQ(shown, (std::vector<std::string>{"0.9", "0.95", "1", "1.25", "1.5", "1.75", "2", "2"}));
        // Neither code may move the value. Windows sends SB_ENDSCROLL when a scroll action ends,
        // so reacting to it would add a step to a single press.
        Scroll(page, SB_THUMBTRACK);
        Scroll(page, SB_ENDSCROLL);
        EXPECT_EQ(page.GetDlgItemText(1621), "2");
        shown.clear();
        for (int i = 0; i < 8; ++i) {
            Scroll(page, i % 2 ? SB_PAGEDOWN : SB_LINEDOWN);
            shown.push_back(page.GetDlgItemText(1621));
        }
        // The way down passes through the same values, so the step size changes at 1 in this
        // direction too, and the last press stays at 0.85.
        EXPECT_EQ(shown, (std::vector<std::string>{"1.75", "1.5", "1.25", "1", "0.95", "0.9", "0.85", "0.85"}));
    });
}

TEST_F(LayoutPage, SchemeChoiceShowsThatSchemesColours)
{
    l.colorScheme = COLOR_SCHEME_PRO;
    // A marker colour that shows where the Custom scheme comes from: it must be read from the
    // session colours and not built like the other schemes.
    host.sessionColors.SetAt(COLOR_BUY, RGB(1, 2, 3));
    CColorMap soft;
    BuildColorScheme(COLOR_SCHEME_SOFT, soft);
    Run(IDCANCEL, [&](CMiscPage& page) {
        EXPECT_TRUE(Enabled(page, 1272));
        Pick(page, 1271, COLOR_SCHEME_CUSTOM);
        COLORREF c = 0;
        EXPECT_TRUE(page.WorkingColors().Lookup(COLOR_BUY, c));
        EXPECT_EQ(c, RGB(1, 2, 3));
        EXPECT_EQ(Row(page, COLOR_BUY)->m_crBack, RGB(1, 2, 3));
        // This button copies the shown colours to Custom, so it is off while Custom itself is
        // shown.
        EXPECT_FALSE(Enabled(page, 1272));
        Pick(page, 1271, COLOR_SCHEME_SOFT);
        EXPECT_TRUE(Enabled(page, 1272));
        // Goes through the whole built scheme, so a row still holding a colour of the previous
        // choice is found.
        for (const auto& [type, color] : soft)
            EXPECT_EQ(Row(page, type)->m_crBack, color) << type;
    });
}

TEST_F(LayoutPage, ChangeColourFollowsTheItemKind)
{
    l.colorScheme = COLOR_SCHEME_ORIGINAL;
    CColorMap original;
    BuildColorScheme(COLOR_SCHEME_ORIGINAL, original);
    const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0);
    Run(IDOK, [&](CMiscPage& page) {
        // No row has been chosen yet, so there is no colour to change.
        EXPECT_FALSE(Enabled(page, 1053));
        // An ECN foreground: sample text and the price levels' text colour follow.
        ClickRow(page, COLOR_BATS_FOREGROUND);
        EXPECT_TRUE(Enabled(page, 1053));
        AnswerColor(IDOK, red);
        ClickItem(page, 1053);
        EXPECT_EQ(page.ColorList()->m_strSample, "BATS");
        // The ECN's own row carries the new colour as its background, while the price levels take
        // it as text.
        EXPECT_EQ(Row(page, COLOR_PRICE_LEVEL_3)->m_crText, red);
        EXPECT_EQ(Row(page, COLOR_BATS_FOREGROUND)->m_crBack, red);
        // White changes only the row.
        ClickRow(page, COLOR_INET_FOREGROUND);
        AnswerColor(IDOK, 0xFFFFFF);
        ClickItem(page, 1053);
        // The sample and the level's text are still those of the BATS step, which shows that white
        // was not passed on to them.
        EXPECT_EQ(page.ColorList()->m_strSample, "BATS");
        EXPECT_EQ(Row(page, COLOR_PRICE_LEVEL_1)->m_crText, red);
        EXPECT_EQ(Row(page, COLOR_INET_FOREGROUND)->m_crBack, 0xFFFFFFu);
        // A price level's text colour goes to that level only.
        ClickRow(page, COLOR_PRICE_LEVEL_TEXT_2);
        AnswerColor(IDOK, green);
        ClickItem(page, 1053);
        EXPECT_EQ(page.ColorList()->m_strSample, "TEST");
        EXPECT_EQ(Row(page, COLOR_PRICE_LEVEL_2)->m_crText, green);
        EXPECT_EQ(Row(page, COLOR_PRICE_LEVEL_1)->m_crText, red);
        // A cancelled colour dialog keeps the row's colour.
        ClickRow(page, COLOR_SELL);
        AnswerColor(IDCANCEL, RGB(9, 9, 9));
        ClickItem(page, 1053);
        COLORREF sell = 0;
        original.Lookup(COLOR_SELL, sell);
        EXPECT_EQ(Row(page, COLOR_SELL)->m_crBack, sell);
    });
    COLORREF c = 0;
    // OK puts the working colours into the profile: the changed entry is red, and the one whose
    // dialog was cancelled equals the scheme's own value.
    ASSERT_TRUE(l.colors.Lookup(COLOR_BATS_FOREGROUND, c));
    EXPECT_EQ(c, red);
    ASSERT_TRUE(l.colors.Lookup(COLOR_SELL, c));
    COLORREF sell = 0;
    original.Lookup(COLOR_SELL, sell);
    EXPECT_EQ(c, sell);
}

TEST_F(LayoutPage, SaveToCustomWritesAtOnceAndCancelKeepsOnlyTheSessionCopy)
{
    l.colorScheme = COLOR_SCHEME_PRO;
    BuildColorScheme(COLOR_SCHEME_PRO, l.colors);
    CColorMap before = l.colors;
    Run(IDCANCEL, [&](CMiscPage& page) {
        ClickRow(page, COLOR_BUY);
        AnswerColor(IDOK, RGB(7, 7, 7));
        ClickItem(page, 1053);
        ClickItem(page, 1272);
        COLORREF c = 0;
        // Checked while the sheet is still open: the button has written to the profile before any
        // OK.
        EXPECT_TRUE(l.colors.Lookup(COLOR_BUY, c));
        EXPECT_EQ(c, RGB(7, 7, 7));
    });
    // Cancel takes the profile back to the colours and scheme it had when the sheet opened,
    // although the button had already changed them.
    EXPECT_EQ(l.colors, before);
    EXPECT_EQ(l.colorScheme, COLOR_SCHEME_PRO);
    COLORREF c = 0;
    EXPECT_TRUE(host.sessionColors.Lookup(COLOR_BUY, c));
    EXPECT_EQ(c, RGB(7, 7, 7));

    Run(IDOK, [&](CMiscPage& page) {
        ClickItem(page, 1272);
        Pick(page, 1273, COLOR_SCHEME_CUSTOM);
    });
    // Nothing was picked in the scheme list 1271, so saving to Custom also selects Custom. The ECN
    // scheme has a choice of its own, 1273, and its colours come out equal to the session copy.
    EXPECT_EQ(l.colorScheme, COLOR_SCHEME_CUSTOM);
    EXPECT_EQ(l.ecnColorScheme, COLOR_SCHEME_CUSTOM);
    EXPECT_EQ(host.ecnColors, host.sessionColors);
}

TEST_F(LayoutPage, LayoutButtonsNeedALogin)
{
    // Trader id 0 stands for no login. The sheet is run anew for each id, so the buttons are
    // judged on a freshly shown page.
    for (int32_t trader : {0, 77}) {
        host.traderId = trader;
        Run(IDCANCEL, [&](CMiscPage& page) {
            EXPECT_EQ(Enabled(page, 33032), trader != 0);
            EXPECT_EQ(Enabled(page, 33033), trader != 0);
        });
    }
}

TEST_F(LayoutPage, SavedLayoutLoadsBackWithItsWindows)
{
    host.traderId = 77;
    WINDOW_SETTINGS ticker;
    ticker.windowId = 134;
    ticker.windowRect = RECT{10, 20, 310, 220};
    WINDOW_SETTINGS level2;
    level2.windowId = 129;
    level2.linkId = 3;
    // Closing the windows gathers their records into the list, as the session does.
    host.onCloseAll = [&] {
        // The list is rebuilt from the start, so records of an earlier close do not pile up.
        l.windows.clear();
        l.windows.push_back(ticker);
        l.windows.push_back(level2);
    };
    l.level2Spacing = 1.5f;
    const std::string file = File("layout.ini");
    ModalAnswer save;
    save.result = IDOK;
    save.path = file;
    answers.choosers.push_back(save);
    // Cancel is enough here, because saving a layout writes the file on the click and does not
    // wait for OK.
    Run(IDCANCEL, [&](CMiscPage& page) { ClickItem(page, 33032); });
    // The window records reach the list only through the close, so saving closes the windows once
    // and opens them once.
    EXPECT_EQ(host.closeAll, 1);
    EXPECT_EQ(host.openAll, 1);
    const auto saveQuestion = std::find_if(answers.asked.begin(), answers.asked.end(),
                                           [](auto& q) { return q.kind == ModalKind::FileSave; });
    ASSERT_NE(saveQuestion, answers.asked.end());
    EXPECT_EQ(saveQuestion->filter, "(*.ini)|*.ini|All Files (*.*)|*.*||");
    EXPECT_EQ(saveQuestion->path, "/profiles/trader/*.ini") << "the chooser opens in the profile's folder";

    // A different session state, then the layout comes back.
    host.onCloseAll = [&] { l.windows.clear(); };
    // The spacing now differs from the file and closing now empties the window list, so the 1.5
    // and the two records found later come from the file.
    l.level2Spacing = 0.9f;
    ModalAnswer load;
    load.result = IDOK;
    load.path = file;
    answers.choosers.push_back(load);
    Run(IDOK, [&](CMiscPage& page) {
        ClickItem(page, 33033);
        EXPECT_EQ(page.GetDlgItemText(1621), "1.5") << "the page shows what was loaded";
    });
    // The questions of both runs are kept in one list, so this one is found by its kind.
    const auto loadQuestion = std::find_if(answers.asked.begin(), answers.asked.end(),
                                           [](auto& q) { return q.kind == ModalKind::FileOpen; });
    ASSERT_NE(loadQuestion, answers.asked.end());
    EXPECT_EQ(loadQuestion->path, "/profiles/trader/*.ini") << "the chooser opens in the profile's folder";
    ASSERT_EQ(l.windows.size(), 2u);
    EXPECT_EQ(l.windows[0].windowId, 134u);
    EXPECT_EQ(l.windows[0].windowRect.right, 310);
    EXPECT_EQ(l.windows[1].linkId, 3);
    EXPECT_FLOAT_EQ(l.level2Spacing, 1.5f);
    // The count runs over both sheets: one opening for the save and one for the load.
    EXPECT_EQ(host.openAll, 2);
}

TEST_F(LayoutPage, LoadingAnUnreadableLayoutChangesNothing)
{
    host.traderId = 77;
    l.level2Spacing = 1.75f;
    host.settings.connection.serverAddress[0] = "127.0.0.5";
    ModalAnswer load;
    load.result = IDOK;
    load.path = File("missing.ini");
    answers.choosers.push_back(load);
    // Closed with OK and not Cancel, so a failed load that had left anything waiting to be stored
    // would change the settings below.
    Run(IDOK, [&](CMiscPage& page) { ClickItem(page, 33033); });
    // The file has to be read before the windows are closed, otherwise a failed load would already
    // have cost the user the open windows.
    EXPECT_EQ(host.closeAll, 0);
    EXPECT_FLOAT_EQ(l.level2Spacing, 1.75f);
    EXPECT_EQ(host.settings.connection.serverAddress[0], "127.0.0.5");
}

TEST_F(LayoutPage, OnlyAFileThatReadsAsALayoutChangesTheProfile)
{
    host.traderId = 77;
    std::string random;
    // A fixed seed gives the same bytes on every run. The top byte is used because the low bits of
    // such a generator repeat soonest, and brackets become "x" so that no section header can arise
    // by chance.
    uint32_t seed = 12345;
    for (int i = 0; i < 4096; ++i) {
        seed = seed * 1103515245u + 12345u;
        const char c = static_cast<char>(seed >> 24);
        random += c == '[' || c == ']' ? 'x' : c;
    }
    // A whole layout as Save Layout writes it, and the same file cut or damaged.
    PROFILE_SETTINGS saved;
    // These values differ from the ones each round starts with, 1.5 against 1.75, window 134
    // against 129, and another address, so it is plain whether the file or the session won.
    saved.layout.level2Spacing = 1.5f;
    saved.layout.windows.assign(1, WINDOW_SETTINGS());
    saved.layout.windows[0].windowId = 134;
    saved.connection.serverAddress[0] = "10.0.0.9";
    // The byte E9 lies outside ASCII and becomes the two bytes C3 A9 in UTF-8, so a load that did
    // not convert the text would give another folder name.
    saved.profileDirectory = "C:\\Corvantis\\Caf\xE9";
    const std::string wholeFile = File("whole.ini");
    ASSERT_TRUE(SaveProfile(saved, wholeFile, false));
    const std::string whole = ReadBytes(wholeFile);
    const std::string address = "[Connections]Server address=10.0.0.9\r\n";
    const size_t at = whole.find(address);
    ASSERT_NE(at, std::string::npos);
    std::string keyCut = whole;
    // A record is one line of section, key and value. This one loses its "=" and value but keeps
    // its line end, so exactly one line is unreadable.
    keyCut.replace(at, address.size(), "[Connections]Server address\r\n");
    // Cut after a whole line inside the user settings, after the last window's section, and the file
    // as a version before the closing record saved it.
    const size_t user = whole.find("\r\n", whole.find("[User settings]")) + 2;
    const size_t closing = whole.rfind("[Layout End]");
    ASSERT_NE(closing, std::string::npos);
    // Everything before the closing record, so the content is complete and only the end mark is
    // absent.
    const std::string older = whole.substr(0, closing);
    // The + 2 steps over the line end, so the cut falls between two lines. No line is damaged, and
    // only the keys that are lacking give the cut away.
    const std::string window = whole.substr(0, whole.find("\r\n", whole.find("[Window settings\\Window 01]")) + 2);
    // The closing record is well formed but its number does not fit the sections in the file, so
    // having a record is not enough.
    std::string wrongCount = older + "[Layout End]Sections=7\r\n\r\n";
    // In the forms other editors save, as the lists are read.
    const std::vector<encodedfiles::FORM> forms = encodedfiles::FormsOf(whole);
    const std::vector<encodedfiles::FORM> beyond = encodedfiles::FormsBeyondLatin1(whole);
    // The cases pick the forms by index, so the order is pinned here first.
    ASSERT_EQ(forms[0].what, std::string("UTF-8 with its mark"));
    // kAsked is a file that the user was asked about and turned down. It changes as little as
    // kRefused, but the message is a question and not a refusal.
    enum { kRefused, kLoads, kAsked };
    struct Case {
        const char* name;
        std::string bytes;
        int outcome;
        // 0 means that no question is expected, so no answer is queued.
        int answer;       // to the question about a file without its end mark
        const char* why;  // of the refusal, or a part of the question
    };
    const Case cases[] = {
        {"random bytes", random, kRefused, 0, "holds no profile settings"},
        {"a foreign ini", "[Desktop Entry]\r\nName=Editor\r\n[Paths]\r\nHome=/home\r\n", kRefused, 0,
         "holds no profile settings"},
        {"a profile cut before its first record", "[Basket Order Manager\\Basket 01]Stock So", kRefused, 0,
         "holds no profile settings"},
        {"a layout cut after its first line", whole.substr(0, whole.find('\n') + 1), kRefused, 0, "does not read whole"},
        {"only two sections of a layout",
         "[User settings]Level2 Spacing=1.5\r\n[Window settings\\Window 01]Window ID=134\r\n", kRefused, 0,
         "the file is cut short or holds only a part of a layout"},
        {"a line cut before its \"=\"", keyCut, kRefused, 0, "1 line of it could not be read"},
        {"a layout cut inside its closing line", whole.substr(0, whole.size() - 5), kRefused, 0, "it is cut short"},
        {"a layout whose closing record counts wrong", wrongCount, kRefused, 0, "it is cut short"},
        {"a layout cut inside a window's section", window, kRefused, 0, "lacks some of its keys"},
        {"a whole layout", whole, kLoads, 0, nullptr},
        {"a layout saved before the end mark, Yes", older, kLoads, IDYES, "has no end mark"},
        {"a layout saved before the end mark, No", older, kAsked, IDNO, "has no end mark"},
        {"a layout cut inside its user settings, No", whole.substr(0, user), kAsked, IDNO, "it is cut short"},
        {"the layout in UTF-8 with its mark", forms[0].bytes, kLoads, 0, nullptr},
        {"the layout in UTF-16 with its mark", forms[1].bytes, kLoads, 0, nullptr},
        {"the layout saved before the end mark in UTF-8 with its mark, Yes", "\xEF\xBB\xBF" + encodedfiles::Utf8(older),
         kLoads, IDYES, "has no end mark"},
        {"the layout in UTF-8 with a euro sign", beyond[0].bytes, kRefused, 0,
         "is UTF-8 text with a character outside the Western single-byte set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that loads replaces the host's settings, so each round first puts the counters,
        // the window, the spacing, the address and the folder back to known values.
        host.closeAll = host.openAll = 0;
        host.onCloseAll = [&] { l.windows.clear(); };
        l.windows.assign(1, WINDOW_SETTINGS());
        l.windows[0].windowId = 129;
        l.level2Spacing = 1.75f;
        host.settings.connection.serverAddress[0] = "127.0.0.5";
        host.settings.profileDirectory = "/profiles";
        // Emptied so that the messages counted below belong to this round alone.
        answers.asked.clear();
        answers.boxes.clear();
        if (c.answer != 0)
            answers.boxes.push_back(c.answer);
        const std::string file = File("layout.ini");
        WriteBytes(file, c.bytes);
        ModalAnswer load;
        load.result = IDOK;
        load.path = file;
        answers.choosers.push_back(load);
        Run(IDOK, [&](CMiscPage& page) { ClickItem(page, 33033); });

        // Loading must leave the file byte for byte as it was, also when its text had to be
        // converted or was refused.
        EXPECT_EQ(ReadBytes(file), c.bytes);
        const std::vector<std::string> messages = answers.Messages();
        if (c.outcome == kLoads) {
            EXPECT_EQ(host.closeAll, 1);
            EXPECT_FLOAT_EQ(l.level2Spacing, 1.5f);
            EXPECT_EQ(host.settings.connection.serverAddress[0], "10.0.0.9");
            EXPECT_EQ(host.settings.profileDirectory, saved.profileDirectory);
            // One window and not two: the loaded list replaces the session's and is not added to
            // it.
            ASSERT_EQ(l.windows.size(), 1u);
            EXPECT_EQ(l.windows[0].windowId, 134u);
        } else {
            // A refusal and a No are both settled before any window is closed, so there is nothing
            // to open again.
            EXPECT_EQ(host.closeAll, 0);
            EXPECT_EQ(host.openAll, 0);
            EXPECT_FLOAT_EQ(l.level2Spacing, 1.75f);
            EXPECT_EQ(host.settings.connection.serverAddress[0], "127.0.0.5");
            EXPECT_EQ(host.settings.profileDirectory, "/profiles");
            ASSERT_EQ(l.windows.size(), 1u);
            EXPECT_EQ(l.windows[0].windowId, 129u);
        }
        if (c.answer != 0) {
            // One question, Yes or No, naming the file; nothing else is said.
            ASSERT_EQ(messages.size(), 1u);
            // The file chooser's question is in the same list, so the message box is looked up by
            // kind.
            const auto box = std::find_if(answers.asked.begin(), answers.asked.end(),
                                          [](const ModalQuestion& q) { return q.kind == ModalKind::MessageBox; });
            // The low four bits of a message box style hold its button set; icon and default
            // button flags lie above them.
            EXPECT_EQ(box->style & 0xF, static_cast<UINT>(MB_YESNO));
            EXPECT_NE(messages[0].find(file), std::string::npos) << messages[0];
            EXPECT_NE(messages[0].find(c.why), std::string::npos) << messages[0];
            EXPECT_NE(messages[0].find("saved by an older version"), std::string::npos) << messages[0];
            // The queued answer has been used, so the question really was put.
            EXPECT_TRUE(answers.boxes.empty());
        } else if (c.outcome == kLoads) {
            EXPECT_TRUE(messages.empty());
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_NE(messages[0].find(file), std::string::npos) << messages[0];
            EXPECT_NE(messages[0].find(c.why), std::string::npos) << messages[0];
            EXPECT_NE(messages[0].find("Nothing was changed."), std::string::npos) << messages[0];
        }
    }

    // Yes to a file without its end mark, and the next save writes the mark.
    const std::string olderFile = File("older.ini"), resaved = File("resaved.ini");
    WriteBytes(olderFile, older);
    answers.boxes.assign({IDYES});
    ModalAnswer load;
    load.result = IDOK;
    load.path = olderFile;
    ModalAnswer save;
    save.result = IDOK;
    save.path = resaved;
    // Answers are taken in the order the choosers open, so the load comes first. Assigning also
    // drops anything left from the rounds above.
    answers.choosers.assign({load, save});
    Run(IDOK, [&](CMiscPage& page) {
        // Both clicks happen in one sheet, so the save works on the loaded layout before OK.
        ClickItem(page, 33033);
        ClickItem(page, 33032);
    });
    const std::string text = ReadBytes(resaved);
    // The line end before the bracket makes sure the record starts a line of its own.
    EXPECT_NE(text.find("\r\n[Layout End]Sections="), std::string::npos);
    EXPECT_NE(text.find("[User settings]Level2 Spacing=1.5\r\n"), std::string::npos);
    CIniStore store;
    // Finding the mark as text proves little, so the file is parsed again and judged as a store;
    // the reason is printed if it is not whole.
    store.LoadText(text);
    std::string why;
    EXPECT_TRUE(IsWholeProfileStore(store, &why)) << why;
}

TEST_F(LayoutPage, MarketMakerDialogsAreMadeOnFirstPress)
{
    Run(IDCANCEL, [&](CMiscPage& page) {
        ClickItem(page, 33035);
        ClickItem(page, 1723);
        ClickItem(page, 33037);
    });
    // The host lists the dialogs it was asked for, in order of the presses. One made as the page
    // opened, or made twice, would lengthen the list and fail.
    EXPECT_EQ(host.madeDialogs, (std::vector<MM_DIALOG>{MM_DIALOG::Color, MM_DIALOG::Lowercase, MM_DIALOG::Hide}));
}

}  // namespace
