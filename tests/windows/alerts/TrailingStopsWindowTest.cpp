// The Trailing Stops window offscreen, on stand-in facets: its settings text and restored rows, the sort of its price
// columns, Enter and Esc, the typing rules of the panel's edits, the details panel and the order
// section, and rows that follow a position fed from a second thread and send their order once.

#include "TrailingStopsFixture.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "marketdata/OrderVocabulary.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/KeyStroke.h"
#include "platform/ui/grid/GridDefs.h"

namespace alertstest {
namespace {


// Types into an edit as the message loop would: the window's filter first, then the edit.
bool TypeChar(CTrailingStopsDlg* w, UINT id, char c)
{
    CWnd* edit = w->GetDlgItem(static_cast<int>(id));
    if (!edit)
        return false;
    MSG msg{};
    msg.hwnd = edit->GetSafeHwnd();
    msg.message = WM_CHAR;
    msg.wParam = static_cast<WPARAM>(static_cast<unsigned char>(c));
    CEdit::BeginKey(edit);   // as key delivery starts a key
    // A nonzero result means the window's filter swallowed the key. The edit is then told of the
    // dropped character, which is what later makes the panel question the field's text.
    if (w->PreTranslateMessage(&msg) != FALSE) {
        CEdit::NoteDroppedChar(edit, static_cast<unsigned char>(c));   // as key delivery marks a kept-out key
        return false;
    }
    // Into the edit itself, as its own key handling puts it (not a text the program writes).
    auto* box = dynamic_cast<CEdit*>(edit);
    // Keys go to the end of the text, wherever the caret was. Backspace (8) selects the last
    // character and replaces it with nothing; on an empty edit the start is held at 0. Another key
    // selects nothing and is inserted.
    const int end = static_cast<int>(w->GetDlgItemText(static_cast<int>(id)).size());
    box->SetSel(c == 8 ? std::max(0, end - 1) : end, end);
    box->ReplaceSel(c == 8 ? std::string() : std::string(1, c));
    return true;
}

// Results of single keys are ignored, so a dropped character just leaves a shorter text: "1e39"
// ends as "139". Text already in the edit stays in front, which is why tests clear the field
// first.
void Type(CTrailingStopsDlg* w, UINT id, const std::string& text)
{
    for (char c : text)
        TypeChar(w, id, c);
}

TEST_F(TrailingStopsWindowTest, EmptySettingsGiveSevenPartsAndShowSymbolToAsk)
{
    CTrailingStopsDlg* w = Open();
    ASSERT_NE(w, nullptr);
    // Holds the parts from 2 on, so part 2 is compared with element 0 and part 6 with element 4.
    // Part 1, the colours, is checked by its commas below.
    const std::vector<std::string> expected{"-1", "1", "1", "1", "1"};
    for (int part = 2; part <= 6; ++part)
        EXPECT_EQ(w->GetSettingsSection(part), expected[static_cast<size_t>(part - 2)]) << part;
    const std::string& text = w->GetSettings()->columnSettings;
    EXPECT_EQ(std::count(text.begin(), text.end(), ';'), 7) << text;
    const std::string colours = w->GetSettingsSection(1);
    EXPECT_EQ(std::count(colours.begin(), colours.end(), ','), 11);
    // Compares both ways: a column below 8 must have a width, and one from 8 up must have none.
    for (int c = 0; c < CTrailingStopsDlg::kColumnCount; ++c)
        EXPECT_EQ(w->Grid().GetColumnWidth(c) == 0, c >= 8) << c;
    EXPECT_EQ(w->Grid().GetItemText(0, 2), "Base Price");
    // Row 0 is the header. Its cells carry the column id, which is what the other checks use to
    // find a column, separately from its position.
    EXPECT_EQ(w->Grid().GetCell(0, 2)->GetColumnId(), CTrailingStopsDlg::kBasePrice);
    EXPECT_EQ(w->Grid().GetCell(0, 3)->GetColumnId(), CTrailingStopsDlg::kMaxPrice);
    EXPECT_FALSE(w->GetHeaderHidden());
    EXPECT_FALSE(w->GetDragDrop());
    EXPECT_TRUE(w->IsDetailsShown());
    EXPECT_FALSE(w->IsOrderSectionCollapsed());

    // Esc leaves the window open; Enter adds the typed symbol (logged also when nothing is added).
    w->SendMessage(WM_COMMAND, IDCANCEL, 0);
    // IsLiveObject() comes first because a window that had closed on Esc would be freed, and &&
    // then keeps IsWindowVisible() from being called on it.
    EXPECT_TRUE(CBaseDlg::IsLiveObject(w) && w->IsWindowVisible());
    w->SetDlgItemText(CTrailingStopsDlg::kSymbolEdit, "IBM");
    w->SetDlgItemText(CTrailingStopsDlg::kTrailEdit, "0.5");
    // Follow Last is cleared by hand as Follow Bid is set. The trigger buttons are left alone, so
    // the stop must show the bid as followed price and still the last price as trigger.
    w->CheckDlgButton(CTrailingStopsDlg::kFollowLast, 0);
    w->CheckDlgButton(CTrailingStopsDlg::kFollowBid, 1);
    w->SendMessage(WM_COMMAND, IDOK, 0);
    TRAILING_STOP stop;
    ASSERT_TRUE(w->GetStop("IBM", stop));
    EXPECT_FLOAT_EQ(stop.fPriceDiff, 0.5f);
    EXPECT_EQ(stop.nFollowPrice, kTrailBid);
    EXPECT_EQ(stop.nTriggerPrice, kTrailLast);
    EXPECT_EQ(Cell(w, 1, CTrailingStopsDlg::kPriceDiff), "0.50");
    EXPECT_EQ(w->GetDlgItemText(CTrailingStopsDlg::kSymbolEdit), "");
    // The first Enter emptied the symbol edit, so this one has nothing to add: the count stays at
    // 1 although a log line is written.
    w->SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(w->GetStopCount(), 1u);
    // The second text is the start of the first, so it matches both lines: one Enter with IBM and
    // one with a blank symbol make 2.
    EXPECT_TRUE(WaitUntil([&] { return LogCount("Trailing Stop: Add Symbol - Symbol IBM") == 1 &&
                                     LogCount("Trailing Stop: Add Symbol - Symbol ") == 2; }));
}

TEST_F(TrailingStopsWindowTest, SavedRowsComeBackSubscribedAndSurviveClosing)
{
    // A stop takes five strings: symbol, price difference, auto reset, followed price and trigger
    // price, the last two with 0 for last, 1 for bid and 2 for ask. The blank after IBM ends that
    // entry after two strings, so MSFT starts at the third.
    CTrailingStopsDlg* w = Open(std::string(), {"IBM", "", "MSFT", "0.25", "0", "1", "0"});
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetStopCount(), 1u);
    TRAILING_STOP stop;
    ASSERT_TRUE(w->GetStop("MSFT", stop));
    EXPECT_FLOAT_EQ(stop.fPriceDiff, 0.25f);
    EXPECT_EQ(stop.nTriggerPrice, kTrailLast);
    EXPECT_EQ(stop.nFollowPrice, kTrailBid);
    EXPECT_FALSE(stop.bAutoReset);
    EXPECT_FALSE(w->GetStop("IBM", stop));
    // IBM has no stop, yet its symbol is subscribed like that of MSFT.
    EXPECT_TRUE(WaitUntil([&] { return m_facets.IsSubscribed("IBM", w) && m_facets.IsSubscribed("MSFT", w); }));

    w->AddSymbol("DELL", 1250.5f, true, kTrailAsk, kTrailBid, false);
    const WINDOW_SETTINGS saved = CloseAndSave(m_facets, w);
    // Each stop is written back in the same five-string order, and IBM, which had none, is gone.
    // DELL's difference is saved as "1250.50", without the thousands separator that its cell
    // shows.
    EXPECT_EQ(saved.symbolList, (STRING_LIST{"MSFT", "0.25", "0", "1", "0", "DELL", "1250.50", "1", "2", "1"}));
    EXPECT_EQ(std::count(saved.columnSettings.begin(), saved.columnSettings.end(), ';'), 7);
    CTrailingStopsDlg* again = Open(saved);
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(again->GetStop("DELL", stop));
    EXPECT_TRUE(stop.bAutoReset);
    EXPECT_EQ(stop.nFollowPrice, kTrailAsk);
    // DELL was the second stop in the saved list, so it comes back in row 2, under the header and
    // MSFT.
    EXPECT_EQ(Cell(again, 2, CTrailingStopsDlg::kPriceDiff), "1,250.50");
}

TEST_F(TrailingStopsWindowTest, PriceColumnsSortAsNumbersWithoutSeparators)
{
    CTrailingStopsDlg* w = Open();
    ASSERT_NE(w, nullptr);
    w->AddSymbol("IBM", 0.5f, false, 0, 0, false);
    w->AddSymbol("MSFT", 0.5f, false, 0, 0, false);
    // The two prices tell the ways of sorting apart. As text "1,250.00" comes before "980.00", and
    // reading only up to the comma gives 1, so both would put IBM first; as numbers 980 comes
    // before 1250.
    const CMsgTrade high = Trade("IBM", 1250.0f, "NYS");
    const CMsgTrade low = Trade("MSFT", 980.0f, "NAS");
    w->OnMessage(&high);
    w->OnMessage(&low);
    ASSERT_EQ(Cell(w, 1, CTrailingStopsDlg::kLastCol), "1,250.00");
    w->SendMessage(WM_COMMAND, 32991, 0);
    // The low word is the header row 0 and the high word the clicked column, here 5. One click
    // sorts upwards.
    w->SendMessage(GM_HEADER_CLICK, MAKEWPARAM(0, 5), 0);
    EXPECT_EQ(Cell(w, 1, CTrailingStopsDlg::kSymbol), "MSFT");
    EXPECT_EQ(Cell(w, 2, CTrailingStopsDlg::kSymbol), "IBM");
    // The lookup by symbol has to follow the sort, or later records for IBM would land in the row
    // it had before.
    EXPECT_EQ(w->FindKeyRow("IBM"), 2);
}

TEST_F(TrailingStopsWindowTest, StopsAddedToAListSortedBySymbolAreSortedIntoPlace)
{
    CTrailingStopsDlg* w = Open();
    ASSERT_NE(w, nullptr);
    w->SendMessage(WM_COMMAND, 32991, 0);
    w->SendMessage(GM_HEADER_CLICK, MAKEWPARAM(0, 0), 0);
    // Added in falling order, so rows that were merely appended would read MSFT, IBM, DELL, the
    // reverse of what is expected. The sort is chosen before the list has any rows.
    for (const char* symbol : {"MSFT", "IBM", "DELL"})
        w->AddSymbol(symbol, 0.5f, false, 0, 0, false);
    // Tick() is called by hand, and the order of the rows is read only after it.
    w->Tick();
    EXPECT_EQ(Cell(w, 1, CTrailingStopsDlg::kSymbol), "DELL");
    EXPECT_EQ(Cell(w, 2, CTrailingStopsDlg::kSymbol), "IBM");
    EXPECT_EQ(Cell(w, 3, CTrailingStopsDlg::kSymbol), "MSFT");
    EXPECT_EQ(w->FindKeyRow("MSFT"), 3);
}

TEST_F(TrailingStopsWindowTest, ADifferenceTheRowCannotCarryIsRefusedOnScreenAndNoRowIsAdded)
{
    CTrailingStopsDlg* w = Open();
    ASSERT_NE(w, nullptr);
    const std::string refusal = "Price Difference must be a number from 0 to 16,777,216 with at most 4 decimals.";
    // The texts fail in different ways: below 0, not a number, words that some number parsers
    // accept, too large for a float (1e39), above the limit, and seven decimals where four are
    // allowed. SetDlgItemText() writes them whole, so they reach OnAdd() without passing the key
    // filter.
    for (const std::string& typed : {std::string("-5"), std::string("abc"), std::string("inf"), std::string("nan"),
                                     std::string("1e39"), std::string("99999999999"), std::string("0.0000001"),
                                     std::string(10000, '9')}) {
        // Cut to 20 characters so that the text of 10000 nines does not flood a failure report.
        SCOPED_TRACE(typed.substr(0, 20));
        // A new answerer for each text, so the count of 1 below covers this refusal alone.
        CScriptedAnswerer answers;
        w->SetDlgItemText(CTrailingStopsDlg::kSymbolEdit, "IBM");
        w->SetDlgItemText(CTrailingStopsDlg::kTrailEdit, typed);
        w->OnAdd();
        ASSERT_EQ(answers.Asked().size(), 1u);
        EXPECT_EQ(answers.Asked()[0].text, refusal);
        TRAILING_STOP stop;
        EXPECT_FALSE(w->GetStop("IBM", stop));
    }
    // Typed with a key the edit swallows ("1e39" shows "139"): refused as well, saying what it reads.
    CScriptedAnswerer answers;
    w->SetDlgItemText(CTrailingStopsDlg::kTrailEdit, "");
    // The filter takes 1, drops e, and takes 3 and 9. The field then holds a valid number the
    // trader never meant, which the range check alone would let through.
    Type(w, CTrailingStopsDlg::kTrailEdit, "1e39");
    EXPECT_EQ(w->GetDlgItemText(CTrailingStopsDlg::kTrailEdit), "139");
    w->OnAdd();
    ASSERT_EQ(answers.Asked().size(), 1u);
    EXPECT_EQ(answers.Asked()[0].text, "A character typed into Price Difference was not taken: the field now reads "
                                       "\"139\". Check it; the same again takes \"139\" as it reads.");
    TRAILING_STOP none;
    EXPECT_FALSE(w->GetStop("IBM", none));
    // The largest difference a row carries is taken as typed.
    w->SetDlgItemText(CTrailingStopsDlg::kTrailEdit, "16777216");
    // The symbol edit still holds IBM, since a refused add does not clear it, so only the
    // difference had to be written again.
    w->OnAdd();
    TRAILING_STOP stop;
    ASSERT_TRUE(w->GetStop("IBM", stop));
    // Compared exactly: 16777216 is 2 to the power 24, and a float holds every whole number up to
    // there without rounding.
    EXPECT_EQ(stop.fPriceDiff, 16777216.0f);
}

TEST_F(TrailingStopsWindowTest, TypedCharactersAreFilteredAndReachTheSelectedRows)
{
    std::vector<std::string> sounds;
    // The listener writes into the local vector by reference, so it is taken off again once the
    // beeps have been compared.
    SetSoundListener([&](const std::string& s) { sounds.push_back(s); });
    CTrailingStopsDlg* w = Open();
    ASSERT_NE(w, nullptr);
    w->AddSymbol("IBM", 0.5f, false, 0, 0, false);
    w->AddSymbol("MSFT", 0.5f, false, 0, 0, false);
    w->AddSymbol("DELL", 0.5f, false, 0, 0, false);
    // Rows 1 and 2 are IBM and MSFT. DELL in row 3 stays unselected and shows that typing reaches
    // the selection only.
    w->SelectRows({1, 2});

    EXPECT_FALSE(TypeChar(w, CTrailingStopsDlg::kSymbolEdit, '7'));
    EXPECT_FALSE(TypeChar(w, CTrailingStopsDlg::kTrailEdit, 'x'));
    EXPECT_FALSE(TypeChar(w, CTrailingStopsDlg::kSize, '.'));
    // A minus sign is valid in the offset, so this key passes in silence: four keys give three
    // beeps.
    EXPECT_TRUE(TypeChar(w, CTrailingStopsDlg::kOffsetEdit, '-'));
    EXPECT_EQ(sounds, (std::vector<std::string>{"beep 800 200", "beep 800 200", "beep 800 200"}));
    SetSoundListener(nullptr);

    // A swallowed keystroke leaves the edit showing something other than what was typed: nothing it
    // shows reaches a row until the trader enters the field anew; the trader is told so once.
    {
        CScriptedAnswerer told;
        // The x dropped above still counts against this field. The 9 itself is accepted by the
        // edit, but it raises the question and is held back from the rows, which keep 0.5.
        Type(w, CTrailingStopsDlg::kTrailEdit, "9");
        ASSERT_EQ(told.Asked().size(), 1u);
        EXPECT_EQ(told.Asked()[0].text, "A character typed into Price Difference was not taken: the field now reads "
                                        "\"9\". Check it; the same again takes \"9\" as it reads.");
    }
    TRAILING_STOP kept;
    ASSERT_TRUE(w->GetStop("IBM", kept));
    EXPECT_FLOAT_EQ(kept.fPriceDiff, 0.5f);
    // Both edits dropped a key above, x in the trail and a point in the size. EN_SETFOCUS tells
    // the window that each is entered anew, after which typing reaches the rows again.
    for (UINT id : {CTrailingStopsDlg::kTrailEdit, CTrailingStopsDlg::kSize})
        w->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), EN_SETFOCUS),
                       reinterpret_cast<LPARAM>(w->GetDlgItem(static_cast<int>(id))->GetSafeHwnd()));

    // The trail typed reaches both selected rows at each keystroke; the third row keeps its own.
    w->SetDlgItemText(CTrailingStopsDlg::kTrailEdit, "");
    Type(w, CTrailingStopsDlg::kTrailEdit, "0.75");
    TRAILING_STOP stop;
    for (const char* symbol : {"IBM", "MSFT"}) {
        ASSERT_TRUE(w->GetStop(symbol, stop));
        EXPECT_FLOAT_EQ(stop.fPriceDiff, 0.75f) << symbol;
    }
    ASSERT_TRUE(w->GetStop("DELL", stop));
    EXPECT_FLOAT_EQ(stop.fPriceDiff, 0.5f);
    EXPECT_EQ(Cell(w, 2, CTrailingStopsDlg::kPriceDiff), "0.75");

    // Order fields go into the selected rows' columns as they are typed.
    w->SetDlgItemText(CTrailingStopsDlg::kSize, "");
    Type(w, CTrailingStopsDlg::kSize, "300");
    EXPECT_EQ(Cell(w, 1, CTrailingStopsDlg::kSizeCol), "300");
    EXPECT_EQ(Cell(w, 2, CTrailingStopsDlg::kSizeCol), "300");
    // DELL is compared with "300" only, as its own size text does not matter here.
    EXPECT_NE(Cell(w, 3, CTrailingStopsDlg::kSizeCol), "300");

    // An armed row keeps its trail while the typed text reads 0 ("", "0", "0."), and takes the first
    // text above 0; an unarmed row follows every keystroke.
    SendPosition(w, "IBM", 20.0f, 100);
    w->SetDlgItemText(CTrailingStopsDlg::kSymbolEdit, "IBM");
    SelectCombo(w, CTrailingStopsDlg::kSide, 2);
    // The order of these steps matters: SelectCombo() can pick only what a list holds, and the
    // types offered depend on the destination, so its handler runs before the type is picked.
    SelectCombo(w, CTrailingStopsDlg::kDestination, 8);
    w->OnDestinationChanged();
    SelectCombo(w, CTrailingStopsDlg::kType, 1);
    w->OnOrderTypeChanged();
    SelectCombo(w, CTrailingStopsDlg::kDuration, 99999);
    w->SetDlgItemText(CTrailingStopsDlg::kSize, "100");
    w->SetDlgItemText(CTrailingStopsDlg::kReserve, "0");
    CScriptedAnswerer answers;
    w->OnAttachOrder();
    // The text after << is evaluated only when the check fails, that is when a question was asked
    // and front() has an element to read.
    ASSERT_TRUE(answers.Asked().empty()) << answers.Asked().front().text;
    ASSERT_TRUE(w->GetStop("IBM", stop));
    ASSERT_TRUE(stop.bOrderAttached);
    // IBM is now armed with 0.75 and MSFT is not, so the same keystrokes must act differently on
    // the two selected rows.
    w->SelectRows({1, 2});
    w->SetDlgItemText(CTrailingStopsDlg::kTrailEdit, "");
    TypeChar(w, CTrailingStopsDlg::kTrailEdit, '0');
    TypeChar(w, CTrailingStopsDlg::kTrailEdit, '.');
    ASSERT_TRUE(w->GetStop("IBM", stop));
    EXPECT_FLOAT_EQ(stop.fPriceDiff, 0.75f) << "the armed row keeps its trail";
    EXPECT_TRUE(stop.bOrderAttached);
    ASSERT_TRUE(w->GetStop("MSFT", stop));
    EXPECT_FLOAT_EQ(stop.fPriceDiff, 0.0f);
    // The field now reads "0.3", the first text above 0, so the armed row gives up 0.75 for 0.3
    // and keeps its order attached.
    TypeChar(w, CTrailingStopsDlg::kTrailEdit, '3');
    ASSERT_TRUE(w->GetStop("IBM", stop));
    EXPECT_FLOAT_EQ(stop.fPriceDiff, 0.3f);
    EXPECT_EQ(LogCount("CheckTrailingStop(): Send Order"), 0u);
}

// Every destination the panel lists has a name of its own that reads back as its code ("???" is the
// protocol's word for a code it does not know), and HUNT is among them.
TEST_F(TrailingStopsWindowTest, ThePanelListsOnlyNamedDestinations)
{
    CTrailingStopsDlg* w = Open();
    ASSERT_NE(w, nullptr);
    auto* combo = dynamic_cast<CComboBox*>(w->GetDlgItem(CTrailingStopsDlg::kDestination));
    ASSERT_NE(combo, nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < combo->GetCount(); ++i) {
        const std::string name = combo->GetLBText(i);
        // The item data is the code that goes into the order, so a name that read back as another
        // code would show the trader a different destination from the one sent.
        EXPECT_EQ(DestinationFromName(name), static_cast<int>(combo->GetItemData(i))) << name;
        names.push_back(name);
    }
    // The whole list is compared, so its order counts as well as its names.
    EXPECT_EQ(names, (std::vector<std::string>{"INET", "ARCA", "BATS", "EDGX", "EDGA", "SUMO", "SDOT", "HUNT", "NITE",
                                               "CSFB"}));
}

// Whatever destination and type the panel shows, the way it got there (the window opening, a destination
// picked, a type picked) leaves enabled the prices that type's attach asks for, so every type attaches.
TEST_F(TrailingStopsWindowTest, EveryTypeOfEveryDestinationAttachesWithThePricesItEnables)
{
    CTrailingStopsDlg* w = Open();
    ASSERT_NE(w, nullptr);
    auto enabled = [&](UINT id) { return w->GetDlgItem(static_cast<int>(id))->IsWindowEnabled() != FALSE; };
    auto combo = [&](UINT id) { return dynamic_cast<CComboBox*>(w->GetDlgItem(static_cast<int>(id))); };
    // With nothing selected this gives 0 instead of asking for the item data of index -1.
    auto selectedType = [&] {
        CComboBox* types = combo(CTrailingStopsDlg::kType);
        return types->GetCurSel() < 0 ? 0 : static_cast<int>(types->GetItemData(types->GetCurSel()));
    };
    // The expected state comes from AlertTypePrices(), so the edits are held to the rule for the
    // type and not to a second table kept here. The ASSERT leaves only this lambda; the test
    // itself goes on.
    auto expectInputsFor = [&](int type, const std::string& how) {
        const ALERT_TYPE_PRICES prices = AlertTypePrices(ALERT_PANEL::TrailingStops, type);
        ASSERT_TRUE(prices.taken) << how << ": type " << type;
        EXPECT_EQ(enabled(CTrailingStopsDlg::kLimit), prices.limit) << how << ": type " << type;
        EXPECT_EQ(enabled(CTrailingStopsDlg::kStop), prices.stop) << how << ": type " << type;
    };
    // Checked before anything is picked, since the opening window must set up its edits without a
    // change handler being called from here.
    expectInputsFor(selectedType(), "the window opening");
    w->AddSymbol("IBM", 0.5f, false, kTrailLast, kTrailLast, false);
    SendPosition(w, "IBM", 20.0f, 100);
    CComboBox* destinations = combo(CTrailingStopsDlg::kDestination);
    for (int d = 0; d < destinations->GetCount(); ++d) {
        const int destination = static_cast<int>(destinations->GetItemData(d));
        SelectCombo(w, CTrailingStopsDlg::kDestination, destination);
        w->OnDestinationChanged();
        // Picking a destination also decides which type is shown, so the price edits are checked
        // against that type before one is picked by hand.
        expectInputsFor(selectedType(), "destination " + std::to_string(destination) + " picked");
        CComboBox* types = combo(CTrailingStopsDlg::kType);
        const int typeCount = types->GetCount();
        for (int t = 0; t < typeCount; ++t) {
            // Removing the last order showed a blank one: the destination again, then the type.
            SelectCombo(w, CTrailingStopsDlg::kDestination, destination);
            w->OnDestinationChanged();
            // Read after the destination is picked again, so that index t refers to the list of
            // that destination.
            const int type = static_cast<int>(types->GetItemData(t));
            SCOPED_TRACE("destination " + std::to_string(destination) + ", type " + std::to_string(type));
            w->SelectRows({1});
            w->SetDlgItemText(CTrailingStopsDlg::kSymbolEdit, "IBM");
            types->SetCurSel(t);
            w->OnOrderTypeChanged();
            expectInputsFor(type, "type picked");
            CComboBox* durations = combo(CTrailingStopsDlg::kDuration);
            ASSERT_GT(durations->GetCount(), 0);
            durations->SetCurSel(0);
            // Only enabled edits are filled. If a type needed a price whose edit was disabled, the
            // attach would ask for it and the check on the answerer would fail.
            if (enabled(CTrailingStopsDlg::kLimit))
                w->SetDlgItemText(CTrailingStopsDlg::kLimit, "19.50");
            if (enabled(CTrailingStopsDlg::kStop))
                w->SetDlgItemText(CTrailingStopsDlg::kStop, "19.25");
            w->SetDlgItemText(CTrailingStopsDlg::kSize, "100");
            w->SetDlgItemText(CTrailingStopsDlg::kReserve, "0");
            CScriptedAnswerer answers;
            w->OnAttachOrder();
            EXPECT_TRUE(answers.Asked().empty()) << answers.Asked().front().text;
            TRAILING_STOP stop;
            ASSERT_TRUE(w->GetStop("IBM", stop));
            EXPECT_TRUE(stop.bOrderAttached);
            EXPECT_EQ(stop.order.orderType, type);
            EXPECT_EQ(stop.order.market, destination);
            // Takes the order off so that the next type starts from a row without one; otherwise
            // an order left from the pass before could satisfy the attached check.
            w->OnRemoveOrder();
        }
    }
}

TEST_F(TrailingStopsWindowTest, UseTriggerPriceGivesTheOrderTheTriggerCellPlusTheOffset)
{
    CTrailingStopsDlg* w = Open();
    ASSERT_NE(w, nullptr);
    w->AddSymbol("IBM", 0.5f, false, kTrailBid, kTrailBid, false);
    // Bid and ask differ so that the source of the price shows: with the bid as trigger the order
    // gets 30.00 - 0.05 = 29.95, while the ask would give 29.97.
    const CMsgLevel1 quote = Quote("IBM", 30.0f, 30.02f);
    w->OnMessage(&quote);
    ASSERT_EQ(Cell(w, 1, CTrailingStopsDlg::kBidCol), "30.00");
    w->SelectRows({1});
    w->SetDlgItemText(CTrailingStopsDlg::kSymbolEdit, "IBM");
    w->CheckDlgButton(CTrailingStopsDlg::kUseTriggerPrice, 1);
    w->OnUseTriggerPrice();
    EXPECT_TRUE(w->GetDlgItem(CTrailingStopsDlg::kOffsetEdit)->IsWindowEnabled());
    w->SetDlgItemText(CTrailingStopsDlg::kOffsetEdit, "");
    Type(w, CTrailingStopsDlg::kOffsetEdit, "-0.05");
    TRAILING_STOP stop;
    ASSERT_TRUE(w->GetStop("IBM", stop));
    EXPECT_TRUE(stop.bUseTriggerPrice);
    EXPECT_NEAR(stop.fTriggerOffset, -0.05f, 1e-5);
    EXPECT_NEAR(stop.order.price, 29.95f, 1e-4);
    // The limit is shown with four decimals, although the profile's price precision of 2 gives the
    // bid cell "30.00".
    EXPECT_EQ(w->GetDlgItemText(CTrailingStopsDlg::kLimit), "29.9500");
    EXPECT_EQ(Cell(w, 1, CTrailingStopsDlg::kLimitCol), "29.9500");
    // An offset that takes the price below 0 gives 0.
    w->SetTriggerOffset(-31.0f);
    ASSERT_TRUE(w->GetStop("IBM", stop));
    EXPECT_EQ(stop.order.price, 0.0f);
}

TEST_F(TrailingStopsWindowTest, HidingTheDetailsCollapsesTheOrderSectionAndShowingRestoresOnlyThat)
{
    CTrailingStopsDlg* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_GT(w->GetListTop(), 250);
    // This command is a toggle: the first one hides the details, the same one again shows them.
    w->SendMessage(WM_COMMAND, 33216, 0);
    EXPECT_FALSE(w->IsDetailsShown());
    EXPECT_TRUE(w->IsOrderSectionCollapsed());
    EXPECT_EQ(w->GetListTop(), 0);
    w->SendMessage(WM_COMMAND, 33216, 0);
    EXPECT_TRUE(w->IsDetailsShown());
    EXPECT_FALSE(w->IsOrderSectionCollapsed());
    EXPECT_GT(w->GetListTop(), 250);

    // A section the trader collapsed stays collapsed, the list right under the details panel.
    w->CollapseOrderSection();
    EXPECT_LT(w->GetListTop(), 200);
    // Hidden and shown once more. Hiding collapses the section in any case, so showing must
    // remember that it was collapsed before and leave it so.
    w->SendMessage(WM_COMMAND, 33216, 0);
    w->SendMessage(WM_COMMAND, 33216, 0);
    EXPECT_TRUE(w->IsOrderSectionCollapsed());
    EXPECT_EQ(w->GetListTop(), CTrailingStopsDlg::kListTopCollapsed);

    // Hidden when closed, hidden when opened again.
    w->SendMessage(WM_COMMAND, 33216, 0);
    const WINDOW_SETTINGS saved = CloseAndSave(m_facets, w);
    // The field holds 1 when the details are hidden, and a window opened from this record starts
    // hidden.
    EXPECT_EQ(saved.showSmallTicket, 1);
    CTrailingStopsDlg* again = Open(saved);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->IsDetailsShown());
    EXPECT_EQ(again->GetListTop(), 0);
}

TEST_F(TrailingStopsWindowTest, ARowFollowsItsPositionFromAnotherThreadAndSendsOnce)
{
    // Lives for the whole test, so the single question expected at the end also proves that no
    // step before it asked one.
    CScriptedAnswerer answers;
    Profile()->layout.trading.defaultAccount = "ACC1";
    // With this set, the regional print at the end of the feed must not count.
    Profile()->layout.market.lastPrintPrimaryOnly = 1;
    CTrailingStopsDlg* w = Open();
    ASSERT_NE(w, nullptr);
    w->AddSymbol("IBM", 0.5f, false, kTrailLast, kTrailLast, false);
    SendPosition(w, "IBM", 20.0f, 100);
    w->SelectRows({1});
    w->SetDlgItemText(CTrailingStopsDlg::kSymbolEdit, "IBM");
    SelectCombo(w, CTrailingStopsDlg::kSide, 2);
    w->OnOrderSideChanged();
    SelectCombo(w, CTrailingStopsDlg::kDestination, 8);
    w->OnDestinationChanged();
    SelectCombo(w, CTrailingStopsDlg::kType, 2);
    w->OnOrderTypeChanged();
    SelectCombo(w, CTrailingStopsDlg::kDuration, 99999);
    w->SetDlgItemText(CTrailingStopsDlg::kLimit, "19.50");
    w->SetDlgItemText(CTrailingStopsDlg::kSize, "100");
    w->SetDlgItemText(CTrailingStopsDlg::kReserve, "0");
    w->OnAttachOrder();
    ASSERT_TRUE(answers.Asked().empty()) << answers.Asked().front().text;
    EXPECT_EQ(w->Grid().GetItemBkColour(1, 0), w->GetStopColors().attachedBack);
    EXPECT_EQ(Cell(w, 1, CTrailingStopsDlg::kSideCol), "SELL");
    EXPECT_EQ(Cell(w, 1, CTrailingStopsDlg::kDestinationCol), "ARCA");
    EXPECT_TRUE(WaitUntil([&] {
        return LogCount("Trailing Stop: Attach Order - Symbol=IBM, Side=SELL, Size=100, Price=19.50, Feed=ARCA") == 1;
    }));

    std::atomic<bool> done{false};
    std::thread feed([&] {
        // The position gives base 20.00 and the prints raise the maximum to 20.60. At 20.20 the
        // gap is 0.40, below the trail of 0.50; at 20.10 it reaches 0.50 and the order goes out.
        // The falls to 19.00 and 18.00 must not send again.
        for (float price : {20.10f, 20.60f, 20.20f, 20.10f, 19.00f, 18.00f}) {
            const CMsgTrade t = Trade("IBM", price, "NYS");
            w->OnMessage(&t);
        }
        // Were this print counted, the last price would read 30.00 and the maximum would rise to
        // 30.00, failing the checks below.
        const CMsgTrade regional = Trade("IBM", 30.0f, "BOS", 2);  // a primary feed's regional print
        w->OnMessage(&regional);
        done.store(true);
    });
    // Only an EXPECT may stand between the start of the thread and join(): an early return would
    // destroy a joinable std::thread, which ends the program, and the thread uses done and w by
    // reference.
    EXPECT_TRUE(WaitUntil([&] { return done.load(); }));
    feed.join();
    TRAILING_STOP stop;
    ASSERT_TRUE(w->GetStop("IBM", stop));
    EXPECT_FALSE(stop.bOrderAttached);
    EXPECT_FLOAT_EQ(stop.fBasePrice, 20.0f);
    EXPECT_NEAR(stop.fMaxPrice, 20.6f, 1e-4);
    EXPECT_EQ(Cell(w, 1, CTrailingStopsDlg::kBasePrice), "20.00");
    EXPECT_EQ(Cell(w, 1, CTrailingStopsDlg::kMaxPrice), "20.60");
    // The gap goes on being updated after the order is sent: 20.60 - 18.00 = 2.60.
    EXPECT_EQ(Cell(w, 1, CTrailingStopsDlg::kCurrentDiff), "2.60");
    EXPECT_EQ(Cell(w, 1, CTrailingStopsDlg::kLastCol), "18.00");
    EXPECT_EQ(w->Grid().GetItemBkColour(1, 0), w->GetStopColors().sentBack);
    // Waits for the log line to arrive first; the exact count of the full text is taken after
    // that. The trigger price in it is 20.1000, the print that set the order off, not the later
    // 18.00.
    ASSERT_TRUE(WaitUntil([&] { return LogCount("CheckTrailingStop(): Send Order - Symbol=IBM, Side=SELL, Size=100") >= 1; }));
    EXPECT_EQ(LogCount("***** Trailing Stops -> OnTradeMsg() -> CheckTrailingStop(): Send Order - Symbol=IBM, Side=SELL, "
                       "Size=100, Price=19.5000, Feed=ARCA - Trigger Last=20.1000, Max Price=20.6000, Price Diff=0.5000 *****"),
              1u);
    const std::vector<CMsgOrder> sent = m_facets.Sent();
    ASSERT_EQ(sent.size(), 1u) << "sent once";
    EXPECT_EQ(std::string(sent[0].Symbol()), "IBM");
    EXPECT_EQ(sent[0].side, 2);
    EXPECT_EQ(sent[0].quantity, 100);
    EXPECT_FLOAT_EQ(sent[0].price, 19.5f);
    EXPECT_EQ(sent[0].market, 8);

    // Reset restarts following and drops the Sent colours; a closed position logs and waits again.
    w->SelectRows({1});
    // Reset works on the selected rows, hence the selection just before it.
    w->OnReset();
    EXPECT_EQ(w->Grid().GetItemBkColour(1, 0), w->GetStopColors().back);
    // A position of 0 shares is a closed one. Base and maximum fall back to 0, and the cell then
    // reads "0" without decimals.
    SendPosition(w, "IBM", 0, 0);
    ASSERT_TRUE(w->GetStop("IBM", stop));
    EXPECT_EQ(stop.fBasePrice, 0.0f);
    EXPECT_EQ(stop.fMaxPrice, 0.0f);
    EXPECT_EQ(Cell(w, 1, CTrailingStopsDlg::kMaxPrice), "0");
    // The symbol in this line is blank because the row no longer has an order attached; that ended
    // when it was sent.
    EXPECT_TRUE(WaitUntil([&] { return LogCount("Trailing Stop: Remove Order for Closed Position - Symbol=, Side=") == 1; }));
    const CMsgTrade later = Trade("IBM", 25.0f, "NYS");
    w->OnMessage(&later);
    ASSERT_TRUE(w->GetStop("IBM", stop));
    EXPECT_EQ(stop.fMaxPrice, 0.0f) << "no position: the row waits";

    // Deleting needs a selection.
    w->Grid().ResetSelectedRange();
    // The reply is queued before the call, as the question is put while OnDeleteSymbol() runs.
    answers.PushResult(IDOK);
    w->OnDeleteSymbol();
    ASSERT_EQ(answers.Asked().size(), 1u);
    EXPECT_EQ(answers.Asked()[0].text, "Please select a Symbol.");
    EXPECT_EQ(answers.Asked()[0].caption, "Trailing Stops -> Delete Symbol");
    w->SelectRows({1});
    w->OnDeleteSymbol();
    EXPECT_EQ(w->GetStopCount(), 0u);
    // The header counts as a used row, so an empty list has 1.
    EXPECT_EQ(w->GetUsedRows(), 1);
}

}  // namespace
}  // namespace alertstest
