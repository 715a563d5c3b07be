// The Trading page: values in and out, pay-through destinations, the Hunt feed, P&L basis, the
// commission field's keys, sounds.

#include "PagesFixture.h"

#include "platform/ui/CEdit.h"
#include "platform/ui/KeyStroke.h"
#include "settings/pages/CTradingPage.h"

namespace {

// Tests seed the trading settings, drive the page through Run, then read the same settings back.
// Control ids belong to one page only: 1478 is a NASDAQ size box on the Sweep page and the spread
// warning box here.
class TradingPage : public PagesTest {
protected:
    void Run(int result, const std::function<void(CTradingPage&)>& drive)
    {
        RunSheet(host, answers, result,
                 [&](CSettingsSheet& sheet) { drive(Show<CTradingPage>(sheet, SETTINGS_PAGE::Trading)); });
    }
    FakeHost host;
    // A reference into host, so it must stay declared after it: members are initialised in
    // declaration order. Values written by the page show up here at once.
    SETTINGS_STRINGS& t = host.settings.layout.trading;
};

TEST_F(TradingPage, EveryCheckBoxWritesItsOwnSetting)
{
    struct Case {
        int id;
        int32_t SETTINGS_STRINGS::*member;
    };
    // Pairs each box with the one member it may write. A new check box on the page needs a row
    // here to be covered.
    const Case cases[] = {
        {1774, &SETTINGS_STRINGS::basketCheckSpread},     {1478, &SETTINGS_STRINGS::basketSpreadShowWarning},
        {1472, &SETTINGS_STRINGS::huntPostBalance},       {1474, &SETTINGS_STRINGS::skipSdotFromHunt},
        {1481, &SETTINGS_STRINGS::useSoundFileBuy},       {1482, &SETTINGS_STRINGS::useSoundFileSell},
        {1483, &SETTINGS_STRINGS::useSoundFileShort},     {1484, &SETTINGS_STRINGS::useSoundFileCover},
        {1475, &SETTINGS_STRINGS::neverRouteArcaOutside}, {1476, &SETTINGS_STRINGS::neverRouteInetOutside},
        {1486, &SETTINGS_STRINGS::neverRouteBatsOutside}, {1487, &SETTINGS_STRINGS::neverRouteSdotOutside},
        {1494, &SETTINGS_STRINGS::neverRouteEdgaOutside}, {1495, &SETTINGS_STRINGS::neverRouteEdgxOutside},
        {2047, &SETTINGS_STRINGS::neverRoutePreference},  {2048, &SETTINGS_STRINGS::neverRouteAll},
        {1471, &SETTINGS_STRINGS::switchBuySellButtons},  {1485, &SETTINGS_STRINGS::sendPreferenceAsDay},
        {1479, &SETTINGS_STRINGS::switchStopPriceSize},   {1477, &SETTINGS_STRINGS::checkNxOrder},
        {1480, &SETTINGS_STRINGS::useQuickLotKeysForStop}, {1488, &SETTINGS_STRINGS::savePhantomPositions},
        {1490, &SETTINGS_STRINGS::trueNickelIncrement},   {1489, &SETTINGS_STRINGS::sendAllOrdersHidden},
        {1491, &SETTINGS_STRINGS::cancelAlertOrdersOnClose}, {1492, &SETTINGS_STRINGS::cancelAllOnExit},
        {1496, &SETTINGS_STRINGS::sendDayOrdersExtended}, {1493, &SETTINGS_STRINGS::cancelAllOnResetKey},
    };
    // Each box in turn is the only one that is on; every other setting must read 0.
    for (const Case& on : cases) {
        // The previous round's OK left one setting on, so all are cleared before the next.
        for (const Case& k : cases)
            t.*k.member = 0;
        t.basketCheckSpread = 1;  // keeps the warning box enabled
        Run(IDOK, [&](CTradingPage& page) {
            // Only boxes in the wrong state are touched. When 1478 is the one under test, 1774
            // opens ticked because of the line above and is unticked here, leaving 1478 alone at
            // 1.
            for (const Case& k : cases)
                if ((k.id == on.id) != (page.IsDlgButtonChecked(k.id) != 0))
                    page.CheckDlgButton(k.id, k.id == on.id ? BST_CHECKED : BST_UNCHECKED);
        });
        // Checking the full table each round catches both a box that writes nothing and two boxes
        // that share a member.
        for (const Case& k : cases)
            EXPECT_EQ(t.*k.member, k.id == on.id ? 1 : 0) << "box " << on.id << " set, setting of " << k.id;
    }
}

TEST_F(TradingPage, EditsAndCombosWriteTheirSettings)
{
    t.huntTimeout = 5;
    t.preferenceOrderTimeout = 0;
    t.commission = "0";
    t.positionManagerFilter = 2;
    // The feed is stored as a code, not as a list position: 8 shows as ARCA, and picking position
    // 4 stores 55. The filter combo differs, since position 3 is stored as 3.
    t.huntPostToFeed = 8;
    host.settings.soundFileSell = "C:\\Sounds\\sell.wav";
    Run(IDOK, [&](CTradingPage& page) {
        EXPECT_EQ(page.GetDlgItemText(1596), "5");
        EXPECT_EQ(ComboText(page, 1458), "Inside moves");
        EXPECT_EQ(ComboText(page, 1595), "ARCA");
        EXPECT_EQ(page.GetDlgItemText(1988), "C:\\Sounds\\sell.wav");
        for (int id : {1987, 1991, 1992, 1993, 1986, 1994, 1995, 1996})
            EXPECT_NE(dynamic_cast<CButton*>(page.GetDlgItem(id))->GetBitmap(), nullptr) << id;
        page.SetDlgItemText(1596, "12");
        page.SetDlgItemText(2026, "45");
        page.SetDlgItemText(1567, "0.005");
        page.SetDlgItemText(1775, "0.5");
        page.SetDlgItemText(1985, "/snd/buy.wav");
        Pick(page, 1458, 3);
        Pick(page, 1595, 4);  // EDGX
        ClickItem(page, 2234);
    });
    EXPECT_EQ(t.huntTimeout, 12u);
    EXPECT_EQ(t.preferenceOrderTimeout, 45u);
    // The commission is kept as text, so it is compared exactly, while the spread limit is a float
    // and needs a tolerant comparison.
    EXPECT_EQ(t.commission, "0.005");
    EXPECT_FLOAT_EQ(t.basketSpreadLimit, 0.5f);
    EXPECT_EQ(host.settings.soundFileBuy, "/snd/buy.wav");
    EXPECT_EQ(t.positionManagerFilter, 3);
    EXPECT_EQ(t.huntPostToFeed, 55);
    // The basis is stored as the place in the radio group: 2232 stands for 0 and 2234 for 2.
    EXPECT_EQ(t.pnlCalculation, 2);
}

// Three destinations share one pair of edits, 1566 for the small amount and 1563 for the big one.
// Changing the combo first stores the amounts on show under the old destination, then loads those
// of the new one.
TEST_F(TradingPage, PayThruDestinationSwitchStoresShownAmountsAtOnce)
{
    t.smallPaythruArca = 0.01f, t.bigPaythruArca = 0.1f;
    t.smallPaythruAlgo = 0.02f, t.bigPaythruAlgo = 0.2f;
    t.smallPaythruSdot = 0.03f, t.bigPaythruSdot = 0.3f;
    Run(IDCANCEL, [&](CTradingPage& page) {
        EXPECT_EQ(page.GetDlgItemText(1566), "0.01");
        page.SetDlgItemText(1566, "0.05");
        Pick(page, 1598, 1);  // HUNT
        EXPECT_FLOAT_EQ(t.smallPaythruArca, 0.05f) << "stored before OK";
        // HUNT reads the Algo members, so the big edit now shows 0.2.
        EXPECT_EQ(page.GetDlgItemText(1563), "0.2");
    });
    // The switch had already written 0.05 to the live settings, so Cancel has to restore the
    // earlier value, not merely skip storing.
    EXPECT_FLOAT_EQ(t.smallPaythruArca, 0.01f) << "Cancel puts it back";

    // A switch refused for a bad amount keeps the field on the destination whose amounts are shown.
    Run(IDOK, [&](CTradingPage& page) {
        page.SetDlgItemText(1566, "abc");
        Pick(page, 1598, 2);  // SDOT
        // The combo returns to ARCA. If it stayed on SDOT, the 0.06 typed next would overwrite the
        // SDOT amount with one meant for ARCA.
        EXPECT_EQ(Combo(page, 1598).GetWindowText(), "ARCA");
        page.SetDlgItemText(1566, "0.06");
    });
    // Exactly one message: the refused switch reports the bad number, and the corrected amount
    // then passes OK without another.
    EXPECT_EQ(answers.Messages(),
              std::vector<std::string>{"Enter a number."});
    EXPECT_FLOAT_EQ(t.smallPaythruArca, 0.06f);
    EXPECT_FLOAT_EQ(t.smallPaythruSdot, 0.03f);

    struct Case {
        std::string typed;
        float arca, algo, sdot;
    };
    // OK goes by the text in the combo, matched exactly. "SDOT" sends 0.7 to the SDOT amount and
    // "HUNT" to the Algo one, while "sdot" and "NYSE" match no destination and leave all three
    // small amounts alone.
    const Case cases[] = {{"SDOT", 0.01f, 0.02f, 0.7f}, {"HUNT", 0.01f, 0.7f, 0.03f}, {"sdot", 0.01f, 0.02f, 0.03f},
                          {"NYSE", 0.01f, 0.02f, 0.03f}};
    for (const Case& k : cases) {
        // Earlier rounds have stored amounts here, so each case starts from the same three
        // distinct values.
        t.smallPaythruArca = 0.01f, t.smallPaythruAlgo = 0.02f, t.smallPaythruSdot = 0.03f;
        Run(IDOK, [&](CTradingPage& page) {
            // Sets the text directly instead of picking an entry, as if the name had been typed.
            Combo(page, 1598).SetWindowText(k.typed);
            page.SetDlgItemText(1566, "0.7");
        });
        EXPECT_FLOAT_EQ(t.smallPaythruArca, k.arca) << k.typed;
        EXPECT_FLOAT_EQ(t.smallPaythruAlgo, k.algo) << k.typed;
        EXPECT_FLOAT_EQ(t.smallPaythruSdot, k.sdot) << k.typed;
    }
}

// The two unknown values are treated differently: a feed missing from the list survives OK
// untouched, while an unknown basis falls back to the first choice and is stored as 0.
TEST_F(TradingPage, UnknownHuntFeedAndPnlBasisAreKeptSafe)
{
    t.huntPostToFeed = 3;  // SUMO: not in the list
    t.pnlCalculation = 5;
    Run(IDOK, [&](CTradingPage& page) {
        // No selection, rather than some default feed, is what lets OK tell that the stored 3 must
        // be left alone.
        EXPECT_EQ(Combo(page, 1595).GetCurSel(), -1);
        EXPECT_EQ(page.IsDlgButtonChecked(2232), 1u);
    });
    EXPECT_EQ(t.huntPostToFeed, 3);
    EXPECT_EQ(t.pnlCalculation, 0);
}

TEST_F(TradingPage, SwitchesEnableTheirFieldsAndValuesStillReachTheBlock)
{
    t.basketCheckSpread = 1;
    t.basketSpreadShowWarning = 1;
    t.basketSpreadLimit = 0.25f;
    t.huntPostBalance = 1;
    Run(IDOK, [&](CTradingPage& page) {
        EXPECT_TRUE(Enabled(page, 1775));
        ClickItem(page, 1774);
        EXPECT_FALSE(Enabled(page, 1775));
        EXPECT_FALSE(Enabled(page, 1478));
        ClickItem(page, 1472);
        EXPECT_FALSE(Enabled(page, 1595));
    });
    // Only the switches that were clicked change. The warning flag and the 0.25 limit are still
    // stored from their disabled controls, so switching the check off doesn't lose them.
    EXPECT_EQ(t.basketCheckSpread, 0);
    EXPECT_EQ(t.basketSpreadShowWarning, 1);
    EXPECT_FLOAT_EQ(t.basketSpreadLimit, 0.25f);
    EXPECT_EQ(t.huntPostBalance, 0);
}

// The field beeps at what is no decimal number and keeps it out; OK stores the text the box shows, with
// no check: as many decimals and digits as the trader typed.
TEST_F(TradingPage, CommissionFieldKeepsToADecimalNumberAndOkStoresItAsShown)
{
    // Sends real key strokes to the edit instead of setting its text, since the filter under test
    // acts on typing. The sheet is closed with OK, so the result can be read from the settings.
    const auto typeInto = [&](const std::vector<UINT>& keys) {
        Run(IDOK, [&](CTradingPage& page) {
            CWnd* edit = page.GetDlgItem(1567);
            // A failed assertion here leaves only this callback, not the whole test.
            ASSERT_NE(edit, nullptr);
            edit->SetFocus();
            for (UINT vk : keys) {
                KeyStroke k;
                k.virtualKey = vk;
                edit->DeliverKeyStroke(k);
            }
        });
    };
    // Digits have the same virtual key code as their character, but the full stop does not: its
    // key is 0xBE.
    const auto keysOf = [](const std::string& text) {
        std::vector<UINT> keys;
        for (char c : text)
            keys.push_back(c == '.' ? 0xBEu : UINT(c));
        return keys;
    };
    // The field opens with the stored text, so it must be empty for the typed keys to be the whole
    // result.
    t.commission = "";
    // The second point and the letter A are refused with one beep each. The 3 between them is
    // accepted, which gives 1.23.
    typeInto({UINT('1'), 0xBEu, UINT('2'), 0xBEu, UINT('3'), UINT('A')});
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "beep 800 200"), 2);
    EXPECT_EQ(t.commission, "1.23");
    // Five decimals and eleven digits would suffer from rounding or a 32-bit integer; as text they
    // come back unchanged.
    for (const std::string typed : {"0.12345", "99999999999", "0.005"}) {
        t.commission = "";
        typeInto(keysOf(typed));
        EXPECT_EQ(t.commission, typed);
    }
    EXPECT_TRUE(answers.Messages().empty()) << ::testing::PrintToString(answers.Messages());
}

// Play goes by the stored file and ignores text not yet confirmed, whereas Browse writes its
// choice to the settings straight away and relies on Cancel to undo it.
TEST_F(TradingPage, PlayUsesTheStoredFileAndBrowseStoresAtOnce)
{
    host.settings.soundFileBuy = "/snd/old.wav";
    host.settings.soundFileShort = "";
    ModalAnswer chosen;
    chosen.result = IDOK;
    chosen.path = "/snd/new.wav";
    // The file chooser's answer has to be queued before Run, because the Browse click asks for it
    // while the sheet is open.
    answers.choosers.push_back(chosen);
    Run(IDCANCEL, [&](CTradingPage& page) {
        page.SetDlgItemText(1985, "/snd/typed.wav");
        // Plays /snd/old.wav although the edit already shows the typed path, which OK alone would
        // store.
        ClickItem(page, 1987);
        ClickItem(page, 1992);  // Short: nothing stored, nothing played
        ClickItem(page, 1986);
        EXPECT_EQ(host.settings.soundFileBuy, "/snd/new.wav");
        EXPECT_EQ(page.GetDlgItemText(1985), "/snd/new.wav");
    });
    // The whole list is compared, so this also proves that the Short button, with no file stored,
    // played nothing.
    EXPECT_EQ(sounds, (std::vector<std::string>{"play /snd/old.wav"}));
    EXPECT_EQ(host.settings.soundFileBuy, "/snd/old.wav") << "Cancel undoes the browse";
    const auto& q = answers.asked;
    auto file = std::find_if(q.begin(), q.end(), [](auto& a) { return a.kind == ModalKind::FileOpen; });
    // Must stop the test here, as the lines below dereference the iterator.
    ASSERT_NE(file, q.end());
    // The filter is made of label and pattern pairs split by bars, and the double bar marks its
    // end.
    EXPECT_EQ(file->filter, "Wav Files (*.wav)|*.wav|All Files (*.*)|*.*||");
    EXPECT_EQ(file->defaultExtension, "wav");
}

}  // namespace
