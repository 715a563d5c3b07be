// The settings sheet and the Settings command: page order, OK saving, Cancel restoring only what
// the pages own, the colour map before the sheet, the validation messages of every page.

#include "PagesFixture.h"

#include "platform/ui/CDataExchange.h"
#include "platform/ui/CTabCtrl.h"
#include "platform/ui/DialogTemplate.h"
#include "settings/pages/CConnectionsPage.h"
#include "settings/pages/CDefaultsPage.h"
#include "settings/pages/CMarketPage.h"
#include "settings/pages/CMiscPage.h"
#include "settings/pages/CTradingPage.h"
#include "settings/pages/CWavePage.h"
#include "settings/pages/SettingsSnapshot.h"

namespace {

class SettingsSheet : public PagesTest {
protected:
    // Shows every page once, as a trader looking through the sheet would.
    static void VisitAll(CSettingsSheet& sheet)
    {
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            EXPECT_TRUE(sheet.SetActivePage(i)) << i;
    }
    // The block as loaded from a profile file, the way the session holds it.
    void LoadFrom(const std::string& text)
    {
        const std::string path = File("Profile.ini");
        std::ofstream(path, std::ios::binary) << text;
        ASSERT_TRUE(LoadProfile(host.settings, path));
    }
    FakeHost host;
};

// A page of another part of the program, registered for the keyboard's place.
class ForeignPage : public CPropertyPage {
public:
    ForeignPage() : CPropertyPage(9106) {}
};

TEST_F(SettingsSheet, DialogTemplatesOfThePagesParse)
{
    for (const char* file : {"103-layout.dlg", "104-connections.dlg", "136-trading.dlg", "143-market.dlg",
                             "217-sweep.dlg", "236-defaults.dlg"}) {
        std::ifstream in(std::string(CP_SOURCE_DIR) + "/resources/dialogs/" + file);
        ASSERT_TRUE(in) << file;
        std::ostringstream text;
        text << in.rdbuf();
        std::vector<DialogTemplate> parsed;
        std::string error;
        EXPECT_TRUE(ParseDialogTemplates(text.str(), parsed, &error)) << file << ": " << error;
        EXPECT_EQ(parsed.size(), 1u) << file;
    }
}

TEST_F(SettingsSheet, PagesComeInTheirOrderWithOthersInTheirPlaces)
{
    std::vector<DialogTemplate> parsed;
    ASSERT_TRUE(ParseDialogTemplates("DIALOG 9106 \"Keyboard\" 0 0 100 50 CHILD\nEND\n", parsed));
    RegisterDialogTemplate(parsed[0]);
    CSettingsSheet::RegisterPage(SETTINGS_PAGE::Keyboard,
                                 [](CWnd*, ISettingsHost&) { return std::make_unique<ForeignPage>(); });
    RunSheet(host, answers, IDCANCEL, [&](CSettingsSheet& sheet) {
        std::vector<std::string> tabs;
        for (int i = 0; i < sheet.GetTabControl()->GetItemCount(); ++i)
            tabs.push_back(sheet.GetTabControl()->GetItemText(i));
        EXPECT_EQ(tabs, (std::vector<std::string>{"Trading", "Connections", "Layout", "Market", "Keyboard", "Sweep",
                                                  "Defaults"}));
        EXPECT_EQ(sheet.GetWindowText(), "Settings");
        EXPECT_EQ(sheet.GetStyle() & WS_SYSMENU, 0u) << "no close box";
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
    });
    CSettingsSheet::RegisterPage(SETTINGS_PAGE::Keyboard, {});
    RunSheet(host, answers, IDCANCEL, [&](CSettingsSheet& sheet) { EXPECT_EQ(sheet.GetPageCount(), 6); });
}

TEST_F(SettingsSheet, OkOnAnUntouchedProfileChangesNothing)
{
    // A profile whose values are all consistent with the pages' rules, with some of every kind set.
    PROFILE_SETTINGS& s = host.settings;
    s.layout.wave.sweepVenue[8] = 0;
    s.orderDefaults.defaultListedRoutableCover = 1;
    s.layout.trading.commission = "0.0035";
    s.layout.trading.huntPostToFeed = 9;
    s.layout.market.pricePreferenceSymbols = {"ARCA", "NITE"};
    s.layout.market.encDisplayType = 3;
    s.orderDefaults.venues = {"INET", "SWEEP"};
    s.connection.serverAddress[2] = "127.0.0.3";
    s.layout.level2Spacing = 1.25f;
    LoadFrom(ProfileText(s));
    const std::string path = File("Profile.ini");
    const std::string before = ProfileText(host.settings);
    const auto result = RunSheet(host, answers, IDOK, VisitAll, path);
    EXPECT_TRUE(result.accepted);
    EXPECT_TRUE(result.saved);
    EXPECT_FALSE(result.commissionChanged);
    EXPECT_EQ(ChangedLines(before, ProfileText(host.settings)), std::vector<std::string>{});
    std::ifstream saved(path, std::ios::binary);
    std::ostringstream text;
    text << saved.rdbuf();
    EXPECT_EQ(text.str(), before);
    EXPECT_EQ(answers.Messages(), std::vector<std::string>{});
}

TEST_F(SettingsSheet, OkOnAnUntouchedDefaultProfileChangesNothing)
{
    LoadFrom(ProfileText(host.settings));
    const std::string before = ProfileText(host.settings);
    RunSheet(host, answers, IDOK, VisitAll);
    EXPECT_EQ(ChangedLines(before, ProfileText(host.settings)), std::vector<std::string>{});
}

TEST_F(SettingsSheet, CancelPutsBackWhatThePagesChangedAndNothingElse)
{
    host.traderId = 0;
    host.settings.layout.trading.defaultAccount = "ACC-1";
    host.settings.layout.priceAlerts.push_back(PRICE_ALERT{"IBM", 100, 0, 0, 0, "before"});
    const std::string before = ProfileText(host.settings);
    ModalAnswer folder;
    folder.result = IDOK;
    folder.path = "/elsewhere/logs";
    answers.choosers.push_back(folder);
    const auto result = RunSheet(host, answers, IDCANCEL, [&](CSettingsSheet& sheet) {
        auto& trading = Show<CTradingPage>(sheet, SETTINGS_PAGE::Trading);
        trading.SetDlgItemText(1566, "0.77");
        Pick(trading, 1598, 2);  // writes the ARCA pair at once
        ClickItem(trading, 1471);
        auto& connections = Show<CConnectionsPage>(sheet, SETTINGS_PAGE::Connections);
        connections.SetDlgItemText(1003, "127.0.0.44");
        auto& layout = Show<CMiscPage>(sheet, SETTINGS_PAGE::Layout);
        ClickItem(layout, 1012);  // writes the log folder at once
        ClickItem(layout, 1272);  // writes the colours at once
        auto& market = Show<CMarketPage>(sheet, SETTINGS_PAGE::Market);
        ClickItem(market, 1116);
        Pick(market, 1458, 4);  // writes the INET entry at once
        auto& sweep = Show<CWavePage>(sheet, SETTINGS_PAGE::Sweep);
        Pick(sweep, 1946, 2);
        auto& defaults = Show<CDefaultsPage>(sheet, SETTINGS_PAGE::Defaults);
        defaults.SetDlgItemText(1562, "900");
        // Meanwhile the session goes on: an alert fires into the list, a basket is saved, the
        // account changes. None of it belongs to the sheet.
        host.settings.layout.priceAlerts.push_back(PRICE_ALERT{"MSFT", 0, 300, 1, 0, "during"});
        BASKET_ORDER_MANAGER slot;
        slot.windowType = 500;
        host.settings.layout.baskets.push_back(slot);
        host.settings.layout.trading.defaultAccount = "ACC-2";
        EXPECT_EQ(host.settings.logDirectory, "/elsewhere/logs");
    });
    EXPECT_FALSE(result.accepted);
    EXPECT_FALSE(result.saved);
    EXPECT_EQ(host.settings.layout.priceAlerts.size(), 2u);
    EXPECT_EQ(host.settings.layout.baskets.size(), 1u);
    EXPECT_EQ(host.settings.layout.trading.defaultAccount, "ACC-2");
    host.settings.layout.priceAlerts.pop_back();
    host.settings.layout.baskets.pop_back();
    EXPECT_EQ(ChangedLines(before, ProfileText(host.settings)), std::vector<std::string>{});
}

TEST_F(SettingsSheet, OkSavesWhereTheProfileCameFromAndTellsOfCommissionChanges)
{
    struct Case {
        std::string typed;
        bool changed;
    };
    for (const Case& k : {Case{"0.005", false}, Case{"0.0050", true}, Case{"0.006", true}}) {
        host.settings.layout.trading.commission = "0.005";
        const std::string path = File("p.ini");
        std::filesystem::remove(path);
        const auto result = RunSheet(
            host, answers, IDOK,
            [&](CSettingsSheet& sheet) { Show<CTradingPage>(sheet, SETTINGS_PAGE::Trading).SetDlgItemText(1567, k.typed); },
            path);
        EXPECT_TRUE(result.saved);
        EXPECT_EQ(result.commissionChanged, k.changed) << k.typed;
        std::ifstream saved(path, std::ios::binary);
        std::ostringstream text;
        text << saved.rdbuf();
        EXPECT_EQ(text.str(), ProfileText(host.settings));
    }
    const auto unsaved = RunSheet(host, answers, IDOK, [](CSettingsSheet&) {});
    EXPECT_TRUE(unsaved.accepted);
    EXPECT_FALSE(unsaved.saved);
}

TEST_F(SettingsSheet, ColourMapIsRebuiltFromItsSchemeUnlessCustom)
{
    for (int scheme : {COLOR_SCHEME_PRO, COLOR_SCHEME_CUSTOM}) {
        host.settings.layout.colorScheme = scheme;
        BuildColorScheme(COLOR_SCHEME_PRO, host.settings.layout.colors);
        host.settings.layout.colors.SetAt(COLOR_BUY, RGB(1, 1, 1));
        COLORREF shown = 0;
        RunSheet(host, answers, IDCANCEL, [&](CSettingsSheet& sheet) {
            auto& layout = Show<CMiscPage>(sheet, SETTINGS_PAGE::Layout);
            layout.WorkingColors().Lookup(COLOR_BUY, shown);
        });
        COLORREF after = 0;
        host.settings.layout.colors.Lookup(COLOR_BUY, after);
        const bool kept = scheme == COLOR_SCHEME_CUSTOM;
        EXPECT_EQ(shown == RGB(1, 1, 1), kept) << scheme;
        EXPECT_EQ(after == RGB(1, 1, 1), kept) << scheme;
    }
}

// Each number setting of the sheet, as its page exchanges it: an unsigned integer, a signed one, or a
// float; and the range its field holds.
enum class SETTING_TYPE { Unsigned, Signed, Float };
struct SETTING_FIELD {
    SETTINGS_PAGE place;
    int id;
    SETTING_TYPE type;
    const char* low;
    const char* high;
};

std::vector<SETTING_FIELD> EveryNumberSetting()
{
    std::vector<SETTING_FIELD> fields;
    const auto add = [&](SETTINGS_PAGE place, std::initializer_list<int> ids, SETTING_TYPE type, const char* low,
                         const char* high) {
        for (int id : ids)
            fields.push_back({place, id, type, low, high});
    };
    const char *kPrice = "16777216", *kShares = "100000000", *kSeconds = "2147483647";
    add(SETTINGS_PAGE::Connections, {1015, 1014, 1020, 1016, 1017, 1021, 1018, 1019, 1022}, SETTING_TYPE::Unsigned,
        "0", "65535");
    add(SETTINGS_PAGE::Defaults, {1562, 1571, 1411, 1413, 1566, 1563, 1412}, SETTING_TYPE::Unsigned, "0", kShares);
    add(SETTINGS_PAGE::Defaults, {1564, 1565, 1575, 1578}, SETTING_TYPE::Float, "0", kPrice);
    add(SETTINGS_PAGE::Market, {1113, 1119, 1118}, SETTING_TYPE::Float, "0", kPrice);
    add(SETTINGS_PAGE::Market, {1114}, SETTING_TYPE::Signed, "2", "4");
    add(SETTINGS_PAGE::Trading, {1775, 1566, 1563}, SETTING_TYPE::Float, "0", kPrice);
    add(SETTINGS_PAGE::Trading, {1596, 2026}, SETTING_TYPE::Signed, "0", kSeconds);
    add(SETTINGS_PAGE::Sweep, {1364, 1359, 1361, 1366, 1363, 1365, 1360, 1362, 1367}, SETTING_TYPE::Unsigned, "0",
        kShares);
    add(SETTINGS_PAGE::Sweep, {1199, 1200, 1566, 1563}, SETTING_TYPE::Float, "0", kPrice);
    add(SETTINGS_PAGE::Sweep, {2016}, SETTING_TYPE::Signed, "0", kSeconds);
    return fields;
}

// Leaving the page with the text in the field: the page stays, and the one message shown.
std::vector<std::string> LeavingWith(FakeHost& host, SETTINGS_PAGE place, int id, const std::string& text)
{
    PagesAnswerer local;
    RunSheet(host, local, IDCANCEL, [&](CSettingsSheet& sheet) {
        CPropertyPage* page = sheet.PageAt(place);
        ASSERT_TRUE(sheet.SetActivePage(page));
        page->SetDlgItemText(id, text);
        const int shown = sheet.GetActiveIndex();
        EXPECT_FALSE(sheet.SetActivePage(shown == 0 ? 1 : 0)) << id << " " << text;
        EXPECT_EQ(sheet.GetActiveIndex(), shown);
    });
    return local.Messages();
}

// A setting whose text does not parse gets the class library's message for its type ("Enter a positive
// integer." for sizes and ports, "Enter an integer." for expiration times and the precision, "Enter a
// number." for prices, amounts, slippages and pay-through), a number beyond the range its field holds the
// library's range message with that range, as the precision has always answered outside 2 to 4.
TEST_F(SettingsSheet, EveryNumberSettingRefusesInTheClassLibrarysWords)
{
    for (const SETTING_FIELD& f : EveryNumberSetting()) {
        const bool integer = f.type != SETTING_TYPE::Float;
        const std::string quoted = f.type == SETTING_TYPE::Unsigned ? "Enter a positive integer."
                                   : f.type == SETTING_TYPE::Signed ? "Enter an integer."
                                                                    : "Enter a number.";
        const std::string range = std::string(integer ? "Enter an integer between " : "Enter a number between ") +
                                  f.low + " and " + f.high + ".";
        std::vector<std::pair<std::string, std::string>> cases = {
            {"abc", quoted}, {"", quoted}, {"1e3", quoted}, {"12abc", quoted}, {"99999999999", range},
            {std::string(10000, '9'), range},
        };
        if (integer) {
            // No integer: a decimal point or a thousands separator, as the library reads an integer.
            cases.push_back({"1.5", quoted});
            cases.push_back({"1,000", quoted});
            // Below the range: a signed setting names it, an unsigned one asks for a positive integer.
            cases.push_back({"-3", f.type == SETTING_TYPE::Unsigned ? quoted : range});
        } else {
            cases.push_back({"-5", range});
        }
        for (const auto& [text, message] : cases)
            EXPECT_EQ(LeavingWith(host, f.place, f.id, text), std::vector<std::string>{message})
                << f.id << " '" << text.substr(0, 20) << "'";
    }
}

// Where the library has no words (a price the field cannot carry as typed) the field answers in its own,
// naming itself and its range.
TEST_F(SettingsSheet, ANumberTheFieldCannotCarryIsRefusedInTheFieldsOwnWords)
{
    const std::string kTenThousandNines(10000, '9');
    const auto price = [](const std::string& name) {
        return name + " must be a number from 0 to 16,777,216 with at most 4 decimals.";
    };
    struct Case {
        SETTINGS_PAGE place;
        int id;
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {SETTINGS_PAGE::Trading, 1563, "0.0000001", price("Pay thru Big")},
        {SETTINGS_PAGE::Market, 1119, "1234.5678",
         "Level Group Basis must be a number from 0 to 16,777,216 with at most 4 decimals; it cannot carry "
         "1234.5678 (the nearest it carries is 1,234.5677)."},
    };
    for (const Case& k : cases)
        EXPECT_EQ(LeavingWith(host, k.place, k.id, k.text), std::vector<std::string>{k.message})
            << k.id << " '" << k.text.substr(0, 20) << "'";
}

}  // namespace

namespace {

// A setting's refusal: the class library's words (see EveryNumberSettingRefusesInTheClassLibrarysWords for
// which), or the field's own where the library has none.
bool IsRefusal(const std::string& message, const std::string& field)
{
    for (const char* start : {"Enter a positive integer.", "Enter an integer.", "Enter a number.",
                              "Enter an integer between ", "Enter a number between "})
        if (message.rfind(start, 0) == 0)
            return true;
    return message.rfind(field + " must be ", 0) == 0 ||
           message.rfind("A character typed into " + field + " was not taken: ", 0) == 0;
}

// Every number field of the sheet's own pages, typed as a trader types: a wild text typed key by key (a
// sentence pasted), the field left and entered again, then OK. The sheet stays open with the field's
// refusal on screen and the settings block keeps what it held. "1,000", where the box shows it as typed
// (or shows "1000" and said the comma was not taken, then OK again), is either refused or stored as 1000,
// nothing else.
TEST_F(SettingsSheet, WildTextsTypedIntoEveryNumberFieldAreRefusedOnScreenAndNeverStored)
{
    const SETTINGS_SHEET_SNAPSHOT original = SETTINGS_SHEET_SNAPSHOT::Take(host.settings);
    const std::string before = ProfileText(host.settings);
    for (SETTINGS_PAGE place : {SETTINGS_PAGE::Trading, SETTINGS_PAGE::Connections, SETTINGS_PAGE::Market,
                                SETTINGS_PAGE::Sweep, SETTINGS_PAGE::Defaults}) {
        std::vector<int> ids;
        PagesAnswerer look;
        RunSheet(host, look, IDCANCEL, [&](CSettingsSheet& sheet) {
            ASSERT_TRUE(sheet.SetActivePage(sheet.PageAt(place)));
            for (CEdit* edit : TypableNumberFields(*sheet.PageAt(place)))
                ids.push_back(edit->GetDlgCtrlID());
        });
        EXPECT_FALSE(ids.empty()) << "page " << static_cast<int>(place);
        for (int id : ids) {
            PagesAnswerer local;
            std::string name, last;
            bool leftToSheet = false;
            const SETTINGS_COMMAND_RESULT result = RunSheet(host, local, IDOK, [&](CSettingsSheet& sheet) {
                CPropertyPage* page = sheet.PageAt(place);
                ASSERT_TRUE(sheet.SetActivePage(page));
                auto* edit = dynamic_cast<CEdit*>(page->GetDlgItem(id));
                ASSERT_NE(edit, nullptr);
                name = edit->NumberField()->name;
                for (const std::string& text : WildTexts()) {
                    last = text;
                    TypeAfresh(*page, *edit, text);
                    if (text == "1,000" && edit->GetWindowText() == text) {
                        leftToSheet = true;  // the sheet's own OK below takes it as 1000 or refuses it
                        return;
                    }
                    // A digits-only box takes no pasted sentence: it stays empty, and an empty box is no number.
                    const std::size_t asked = local.Messages().size();
                    sheet.PressButton(PSBTN_OK);
                    const std::vector<std::string> messages = local.Messages();
                    ASSERT_EQ(messages.size(), asked + 1) << name << " '" << text << "'";
                    EXPECT_TRUE(IsRefusal(messages.back(), name)) << name << " '" << text << "': " << messages.back();
                    EXPECT_EQ(ProfileText(host.settings), before) << name << " '" << text << "'";
                }
            });
            if (!result.accepted) {
                ASSERT_FALSE(local.Messages().empty()) << name;
                if (leftToSheet) {
                    EXPECT_TRUE(IsRefusal(local.Messages().back(), name)) << local.Messages().back();
                }
                EXPECT_EQ(ProfileText(host.settings), before) << name << " '" << last << "'";
                continue;
            }
            EXPECT_EQ(last, "1,000") << name;
            // Stored as 1000 and only that: the page shows it again as the field's 1000.
            PagesAnswerer again;
            RunSheet(host, again, IDCANCEL, [&](CSettingsSheet& sheet) {
                ASSERT_TRUE(sheet.SetActivePage(sheet.PageAt(place)));
                const FIELD_READING shown = CEdit::ReadNumberIn(*sheet.PageAt(place), id);
                EXPECT_TRUE(shown.Taken() && shown.value == 1000) << name;
            });
            // A field that holds 1000 already changes no line.
            EXPECT_LE(ChangedLines(before, ProfileText(host.settings)).size(), 2u) << name;
            original.Restore(host.settings);
        }
    }
}

// The whole-second fields take digits only: a key their filter keeps out leaves the box showing what
// nobody typed. OK says a character was not taken and what the box reads, and nothing is stored; OK again
// with the box as it was told stores what it shows.
// The commission's filter keeps it to a decimal number, and OK stores what its box shows, unchecked.
TEST_F(SettingsSheet, TypedKeysTheFiltersKeepOutAreRefusedUntilTheFieldIsRetyped)
{
    host.settings.layout.trading.huntTimeout = 30;
    host.settings.layout.trading.preferenceOrderTimeout = 20;
    host.settings.layout.trading.commission = "0.005";
    struct Case {
        int id;
        const char* text;
        const char* name;
    };
    const Case cases[] = {
        {2026, "1234.56", "Preference Expiration Time"}, {2026, "1e39", "Preference Expiration Time"},
        {2026, "0.01", "Preference Expiration Time"},    {1596, "1234.56", "Expiration Time"},
        {1596, "1e39", "Expiration Time"},               {1596, "0.01", "Expiration Time"},
    };
    for (const Case& k : cases) {
        host.settings.layout.trading.huntTimeout = 30;
        host.settings.layout.trading.preferenceOrderTimeout = 20;
        PagesAnswerer local;
        std::string shown;
        const SETTINGS_COMMAND_RESULT result = RunSheet(host, local, IDOK, [&](CSettingsSheet& sheet) {
            auto& page = Show<CTradingPage>(sheet, SETTINGS_PAGE::Trading);
            auto* edit = dynamic_cast<CEdit*>(page.GetDlgItem(k.id));
            ASSERT_NE(edit, nullptr);
            TypeAfresh(page, *edit, k.text);
            shown = edit->GetWindowText();
            // The first OK says a character was not taken and what the field reads; the sheet stays.
            sheet.PressButton(PSBTN_OK);
            EXPECT_EQ(local.Messages().size(), 1u) << k.name << " '" << k.text << "'";
            EXPECT_TRUE(sheet.IsWindow()) << k.name << " '" << k.text << "'";
            // OK again with the field as it was told takes what it shows.
            sheet.PressButton(PSBTN_OK);
        });
        EXPECT_TRUE(result.accepted) << k.name << " '" << k.text << "'";
        const std::vector<std::string> messages = local.Messages();
        ASSERT_EQ(messages.size(), 1u) << k.name << " '" << k.text << "'";
        EXPECT_EQ(messages[0], "A character typed into " + std::string(k.name) + " was not taken: the field now reads \"" +
                                   shown + "\". Check it; the same again takes \"" + shown + "\" as it reads.")
            << k.name << " '" << k.text << "'";
        const unsigned value = static_cast<unsigned>(std::stoul(shown));
        EXPECT_EQ(host.settings.layout.trading.huntTimeout, k.id == 1596 ? value : 30u) << k.text;
        EXPECT_EQ(host.settings.layout.trading.preferenceOrderTimeout, k.id == 2026 ? value : 20u) << k.text;
        EXPECT_EQ(host.settings.layout.trading.commission, "0.005") << k.text;
    }

    const struct {
        const char* typed;
        const char* shown;
    } commissions[] = {{"-5", "5"}, {"1e39", "139"}, {"1,000", "1000"}, {"0.12345", "0.12345"},
                       {"99999999999", "99999999999"}};
    for (const auto& k : commissions) {
        PagesAnswerer local;
        const SETTINGS_COMMAND_RESULT result = RunSheet(host, local, IDOK, [&](CSettingsSheet& sheet) {
            auto& page = Show<CTradingPage>(sheet, SETTINGS_PAGE::Trading);
            auto* edit = dynamic_cast<CEdit*>(page.GetDlgItem(1567));
            ASSERT_NE(edit, nullptr);
            TypeAfresh(page, *edit, k.typed);
            EXPECT_EQ(edit->GetWindowText(), k.shown);
            sheet.PressButton(PSBTN_OK);
        });
        EXPECT_TRUE(result.accepted) << k.typed;
        EXPECT_EQ(local.Messages(), std::vector<std::string>{}) << k.typed;
        EXPECT_EQ(host.settings.layout.trading.commission, k.shown) << k.typed;
    }
}

}  // namespace
