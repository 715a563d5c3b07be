// The Keyboard and Trader Keys pages in the settings sheet: their places, keys captured from real key
// strokes, Assign on the live key map, trader keys saved through OK into the profile and left alone by
// Cancel.

#include "tests/settings/pages/PagesFixture.h"

#include "hotkeys/pages/CKeyboardPage.h"
#include "hotkeys/pages/CTraderKeysPage.h"
#include "hotkeys/pages/RegisterHotkeyPages.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CScrollBar.h"
#include "platform/ui/CTabCtrl.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/KeyStroke.h"

namespace {

// Yes to every question; the sheet gets its scripted result.
class YesAnswerer : public PagesAnswerer {
public:
    // The base class answers first, so the sheet still closes with its scripted result. Only a
    // message box with Yes and No is then overridden; other questions keep the answer they were
    // given.
    ModalAnswer Answer(const ModalQuestion& q) override
    {
        ModalAnswer a = PagesAnswerer::Answer(q);
        if (q.kind == ModalKind::MessageBox && (q.style & MB_YESNO))
            a.result = IDYES;
        return a;
    }
};

// Runs the settings sheet on a fake host. GoogleTest makes a new fixture for each test, so changes
// to the settings or the list of questions do not carry over.
class HotkeyPages : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        // The pages are registered before a sheet is opened, so that it has them to show. The
        // default keys set next are what the keyboard tests build on, such as Shift+U for ARCA
        // Market Buy.
        RegisterHotkeyPages();
        host.settings.layout.keyMap.SetDefaultKeys(true);
    }
    // Opens the sheet, lets drive work on it and closes it with result, so checks on live state
    // belong inside drive and checks on what was kept come after the call. A path is passed when
    // the profile is to be written to a file.
    SETTINGS_COMMAND_RESULT Run(int result, const std::function<void(CSettingsSheet&)>& drive,
                                const std::string& path = std::string())
    {
        return RunSheet(host, yes, result, drive, path);
    }
    // The stroke starts without modifiers. A test that needs one sets both the sided flag and the
    // general one, such as leftAlt and alt.
    static KeyStroke Stroke(UINT vk, bool down = true)
    {
        KeyStroke k = MakeKeyStroke(vk, down);
        return k;
    }
    // A press followed by its release, as from a real keyboard. The stroke is taken by value, so
    // clearing down does not change the caller's copy.
    static void Type(CWnd& target, KeyStroke k)
    {
        target.DeliverKeyStroke(k);
        k.down = false;
        target.DeliverKeyStroke(k);
    }
    // The texts of message boxes in the order they were asked. The sheet itself and popup menus
    // are in the same list and are left out here.
    std::vector<std::string> Questions() const
    {
        std::vector<std::string> out;
        for (const auto& q : yes.asked)
            if (q.kind == ModalKind::MessageBox)
                out.push_back(q.text);
        return out;
    }

    FakeHost host;
    YesAnswerer yes;
};

TEST_F(HotkeyPages, BothPagesTakeTheirPlacesInTheSheet)
{
    // The files are parsed from the source tree first, because the parser gives an error text,
    // while a lookup by number can only say that the dialog is not there.
    for (const char* file : {"106-keyboard.dlg", "440-trader-keys.dlg"}) {
        std::ifstream in(std::string(CP_SOURCE_DIR) + "/resources/dialogs/" + file);
        std::ostringstream text;
        text << in.rdbuf();
        std::vector<DialogTemplate> parsed;
        std::string error;
        EXPECT_TRUE(ParseDialogTemplates(text.str(), parsed, &error)) << file << ": " << error;
    }
    ASSERT_TRUE(FindDialogTemplate(106).has_value());
    ASSERT_TRUE(FindDialogTemplate(440).has_value());
    EXPECT_EQ(FindDialogTemplate(106)->caption, "Keyboard");
    EXPECT_EQ(FindDialogTemplate(440)->controls.size(), 51u);
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(441));
    EXPECT_EQ(menu.GetSubMenu(0)->GetMenuItemCount(), 9);
    Run(IDCANCEL, [&](CSettingsSheet& sheet) {
        std::vector<std::string> tabs;
        for (int i = 0; i < sheet.GetTabControl()->GetItemCount(); ++i)
            tabs.push_back(sheet.GetTabControl()->GetItemText(i));
        // The sheet decides the order of the tabs: the two hotkey pages stand between Market and
        // Sweep although they are registered by a call of their own.
        EXPECT_EQ(tabs, (std::vector<std::string>{"Trading", "Connections", "Layout", "Market", "Keyboard",
                                                  "Trader Keys", "Sweep", "Defaults"}));
    });
}

TEST_F(HotkeyPages, KeyboardPageCapturesAKeyAndAssignsItAtOnce)
{
    Run(IDOK, [&](CSettingsSheet& sheet) {
        auto& page = Show<CKeyboardPage>(sheet, SETTINGS_PAGE::Keyboard);
        EXPECT_EQ(ComboText(page, 1068), "Order Execution");
        EXPECT_EQ(page.CommandList().GetColumnCount(), 2);
        Pick(page, 1068, 4);  // Preferences
        CListCtrl& list = page.CommandList();
        // The row is looked up by its text, so the test does not depend on the order of the
        // commands. If it is missing, the assertion below leaves this lambda only, and the sheet
        // still closes.
        int row = -1;
        for (int i = 0; i < list.GetItemCount(); ++i)
            if (list.GetItemText(i, 0) == "Add Stock Sorter Symbol")
                row = i;
        ASSERT_GE(row, 0);
        list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        // Setting the item state is not a click, so the handler that takes up the selected command
        // is called directly.
        page.OnClickCommandList(nullptr, nullptr);
        list.SetFocus();

        // A modifier held down shows at once as an unfinished shortcut. The page shows no side:
        // the left Alt reads "Alt+", and the left Shift below reads "Shift+U".
        KeyStroke alt = Stroke(VK_MENU);
        alt.leftAlt = alt.alt = true;
        list.DeliverKeyStroke(alt);
        EXPECT_EQ(page.GetDlgItem(1070)->GetWindowText(), "Alt+");
        alt.down = false;
        alt.leftAlt = alt.alt = false;
        list.DeliverKeyStroke(alt);
        EXPECT_EQ(page.GetDlgItem(1070)->GetWindowText(), "") << "released alone: the edit empties";

        KeyStroke u = Stroke('U');
        u.leftShift = u.shift = true;
        list.DeliverKeyStroke(u);
        EXPECT_EQ(page.GetDlgItem(1070)->GetWindowText(), "Shift+U");
        ClickItem(page, 1071);
        EXPECT_EQ(list.GetItemText(row, 1), "Shift+U");
        // Scan code 0x16 is U and flag 1 is Shift. The last argument sets the context: the same
        // key now adds a sorter symbol under 138 and still buys under 129. These checks run while
        // the sheet is open, which shows that Assign changes the map without waiting for OK.
        EXPECT_EQ(host.settings.layout.keyMap.GetCommand(0x16, 1, 138), CMD_ADD_STOCK_SORTER_SYMBOL);
        EXPECT_EQ(host.settings.layout.keyMap.GetCommand(0x16, 1, 129), CMD_ARCA_MARKET_BUY);
        EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), row) << "the row is selected again";
        EXPECT_EQ(page.GetDlgItem(1070)->GetWindowText(), "");
    });
    // Sharing a key across two contexts is not a clash, so no message may appear.
    EXPECT_TRUE(yes.Messages().empty());
}

TEST_F(HotkeyPages, KeyboardResetKeyAsksBeforeLookingAtTheSelection)
{
    Run(IDOK, [&](CSettingsSheet& sheet) {
        auto& page = Show<CKeyboardPage>(sheet, SETTINGS_PAGE::Keyboard);
        CListCtrl& list = page.CommandList();
        int row = -1;
        for (int i = 0; i < list.GetItemCount(); ++i)
            if (list.GetItemText(i, 0) == "ARCA Market Buy")
                row = i;
        ASSERT_GE(row, 0);
        ClickItem(page, 1076);  // nothing selected: asked, then nothing
        EXPECT_EQ(Questions().size(), 1u);
        EXPECT_EQ(list.GetItemText(row, 1), "Shift+U");
        // With a row selected, the same button and the same Yes now clear the key, and the row
        // stays selected.
        list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        ClickItem(page, 1076);
        EXPECT_EQ(list.GetItemText(row, 1), "");
        EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), row);
    });
    EXPECT_EQ(host.settings.layout.keyMap.GetCommand(0x16, 1, 129), 0);
    EXPECT_EQ(Questions().back(), "This operation will change your key.\n\nAre you sure you want to Reset Key ?");
}

TEST_F(HotkeyPages, TraderKeySavedOnThePageSurvivesAProfileReload)
{
    // The complete message, compared word for word, as it has to quote the value that the field
    // really holds.
    const std::string kTold = "A character typed into Size was not taken: the field now reads \"250\". Check it; the "
                              "same again takes \"250\" as it reads.";
    const std::string path = File("Profile.ini");
    const auto result = Run(
        IDOK,
        [&](CSettingsSheet& sheet) {
            auto& page = Show<CTraderKeysPage>(sheet, SETTINGS_PAGE::TraderKeys);
            // The grid has a heading row and an empty row at the end, so its row count is the
            // number of keys plus two.
            EXPECT_EQ(page.Grid().GetRowCount(), 2);
            EXPECT_EQ(page.ColumnIndex(TKC_BIG_SMALL), 10);
            EXPECT_EQ(page.ColumnIndex(TKC_CUSTOM), 11);
            ClickItem(page, 1132);  // Add New Key
            page.GetDlgItem(1015)->SetWindowText("Quick Buy");
            Pick(page, 1458, 1);  // ARCA
            // The box shows the key code without its TRADER_KEY_ prefix. The tokens after ARCA are
            // the editor's defaults for a new key.
            EXPECT_EQ(page.KeyCodeBoxText(), "ARCA_LIMIT_BUY_ASK_DAY");

            CWnd* size = page.GetDlgItem(2102);
            size->SetFocus();
            // The text is set directly and the last digits are typed, so that these go through the
            // key filter of the field.
            size->SetWindowText("25");
            Type(*size, Stroke('0'));
            EXPECT_EQ(size->GetWindowText(), "250");
            Type(*size, Stroke('5'));
            EXPECT_EQ(size->GetWindowText(), "250") << "2505 is above the maximum";
            // Return takes the typed size over into the key code.
            Type(*size, Stroke(VK_RETURN));
            EXPECT_EQ(page.KeyCodeBoxText(), "ARCA_LIMIT_BUY_ASK_DAY_250");

            CWnd* shortcut = page.GetDlgItem(2071);
            shortcut->SetFocus();
            KeyStroke f5 = Stroke(VK_F5);
            f5.leftCtrl = f5.ctrl = true;
            shortcut->DeliverKeyStroke(f5);
            EXPECT_EQ(shortcut->GetWindowText(), "CTRL+F5");
            // The 5 the filter kept out leaves 250 in the box, which nobody typed: Save Key says so and what it
            // reads. Typed on (a key dropped again) it says so again; Save Key with the box unchanged since it
            // was told takes the 250 it shows.
            ClickItem(page, 1071);  // Save Key
            // The first Save Key stores nothing: the row count is unchanged and the one new
            // question is the message about the dropped digit.
            EXPECT_EQ(page.Grid().GetRowCount(), 2);
            EXPECT_EQ(Questions(), std::vector<std::string>{kTold});
            size->SetFocus();
            // Puts the caret behind the last digit, so the 5 would make 2505 again and is dropped
            // again. That counts as a new edit and brings the message back.
            dynamic_cast<CEdit*>(size)->SetSel(3, 3);
            Type(*size, Stroke('5'));
            EXPECT_EQ(size->GetWindowText(), "250");
            ClickItem(page, 1071);  // Save Key
            EXPECT_EQ(page.Grid().GetRowCount(), 2);
            EXPECT_EQ(Questions(), (std::vector<std::string>{kTold, kTold}));
            // Nothing was typed since the last message, so this click accepts 250 and the key gets
            // its row.
            ClickItem(page, 1071);  // Save Key
            EXPECT_EQ(page.Grid().GetRowCount(), 3);
            EXPECT_EQ(page.Grid().GetItemText(1, 0), "Quick Buy");
            EXPECT_EQ(page.Grid().GetItemText(2, 0), "");
        },
        path);
    EXPECT_TRUE(result.saved);
    EXPECT_EQ(Questions(), (std::vector<std::string>{kTold, kTold}));
    // Loading into a fresh object proves that the key came from the file and not from the settings
    // still in memory.
    PROFILE_SETTINGS reloaded;
    ASSERT_TRUE(LoadProfile(reloaded, path));
    ASSERT_EQ(reloaded.layout.traderKeys.count("Quick Buy"), 1u);
    EXPECT_EQ(reloaded.layout.traderKeys["Quick Buy"], "TRADER_KEY_ARCA_LIMIT_BUY_ASK_DAY_250,CTRL+F5,,");
}

TEST_F(HotkeyPages, CancelAfterDeletesLeavesTheStoredKeys)
{
    host.settings.layout.traderKeys["A"] = "TRADER_KEY_ARCA_LIMIT_BUY_ASK_DAY,F2,,";
    host.settings.layout.traderKeys["B"] = "TRADER_KEY_INET_LIMIT_SELL_BID_DAY,F3,,";
    const auto before = host.settings.layout.traderKeys;
    Run(IDCANCEL, [&](CSettingsSheet& sheet) {
        auto& page = Show<CTraderKeysPage>(sheet, SETTINGS_PAGE::TraderKeys);
        // Two keys plus the heading and the empty last row.
        EXPECT_EQ(page.Grid().GetRowCount(), 4);
        ClickItem(page, 1058);  // Select All
        EXPECT_TRUE(page.Grid().IsRowSelected(1) && page.Grid().IsRowSelected(2));
        ClickItem(page, 1140);  // Delete, Yes
        EXPECT_EQ(page.Grid().GetRowCount(), 2);
        // The page knows that it has changes, so the comparison after Cancel tests that they are
        // thrown away and not that there were none.
        EXPECT_TRUE(page.State().modified);
    });
    EXPECT_EQ(host.settings.layout.traderKeys, before);
    EXPECT_EQ(Questions(), std::vector<std::string>{"This operation will Delete the Selected Trader Order Execution "
                                                    "Keys.\n\n\tAre you sure you want to Delete ?"});

    // OK on an untouched page stores nothing (the map object is left as it was).
    host.settings.layout.traderKeys["C"] = "junk without a key code";
    // Opening the page reads this record although it has no valid key code. Had OK written the
    // rows back, the text would have been built anew from decoded fields, so finding it unchanged
    // shows that the map was not touched.
    Run(IDOK, [&](CSettingsSheet& sheet) { Show<CTraderKeysPage>(sheet, SETTINGS_PAGE::TraderKeys); });
    EXPECT_EQ(host.settings.layout.traderKeys.count("C"), 1u);
    EXPECT_EQ(host.settings.layout.traderKeys["C"], "junk without a key code");
}

TEST_F(HotkeyPages, GridMenuAndSizeScrollBars)
{
    host.settings.layout.traderKeys["A"] = "TRADER_KEY_ARCA_LIMIT_BUY_ASK_DAY,F2,,";
    // Not a multiple of 1000, so the second step below has to stop at the limit.
    host.settings.orderDefaults.maxLotSize = 1500;
    // The scripted choice for the popup menu: the command that opens the Info box whose caption is
    // checked at the end.
    ModalAnswer info;
    info.result = 33320;
    yes.choosers.push_back(info);
    Run(IDCANCEL, [&](CSettingsSheet& sheet) {
        auto& page = Show<CTraderKeysPage>(sheet, SETTINGS_PAGE::TraderKeys);
        CGridCtrl& grid = page.Grid();
        // Row 1 is the first key below the heading. The point lies just inside the cell and is
        // converted because the context menu handler takes screen coordinates.
        const RECT cell = grid.GetCellRect(1, 0);
        POINT at{cell.left + 2, cell.top + 2};
        grid.ClientToScreen(&at);
        page.OnContextMenu(&grid, at);
        PumpMessages(50);

        auto* spin = dynamic_cast<CScrollBar*>(page.GetDlgItem(2104));
        ASSERT_NE(spin, nullptr);
        // This scroll bar steps by 1000: the first step gives 1000, and the second would give 2000
        // but is held at 1500. The other bar steps by 100, so one step down gives 1400.
        page.OnVScroll(SB_LINEUP, 0, spin);
        EXPECT_EQ(page.GetDlgItem(2102)->GetWindowText(), "1000");
        page.OnVScroll(SB_LINEUP, 0, spin);
        EXPECT_EQ(page.GetDlgItem(2102)->GetWindowText(), "1500") << "never beyond the maximum";
        page.OnVScroll(SB_LINEDOWN, 0, dynamic_cast<CScrollBar*>(page.GetDlgItem(2103)));
        EXPECT_EQ(page.GetDlgItem(2102)->GetWindowText(), "1400");
        // Scrolling updates the key code at once; no Return is needed as it is after typing.
        EXPECT_EQ(page.KeyCodeBoxText(), "ARCA_LIMIT_BUY_ASK_DAY_1400");
    });
    std::string menu, infoCaption;
    for (const auto& q : yes.asked) {
        if (q.kind == ModalKind::PopupMenu)
            menu = q.text;
        if (q.kind == ModalKind::MessageBox)
            infoCaption = q.caption;
    }
    // The menu text holds the other items too, so only the part with the key's name is looked for.
    // The name shows that the right-click picked the row under the point.
    EXPECT_NE(menu.find("Info for Key [A]"), std::string::npos) << menu;
    EXPECT_EQ(infoCaption, "Trader Order Execution Keys: Info for Key [A]");
}

}  // namespace
