/*
 * Checks what a new window record holds and how records travel to and from the sections of an INI
 * store. Several tests take the same path: build records, save them with SaveWindowSettings,
 * perhaps alter the text or a key, load them with LoadWindowSettings and compare. The last
 * argument of both calls picks the section names, false numbering them by position and true using
 * the window ID, so a save and its load must pass the same value. The tests share no state, as
 * each builds its own stores and records.
 */
#include "settings/WindowSettings.h"

#include <cstring>

#include <gtest/gtest.h>

#include "settings/CIniStore.h"
#include "settings/ProfileSettings.h"
#include "settings/WindowSettingsIo.h"

namespace {

// A record with a non-default value in every member.
WINDOW_SETTINGS RichRecord(uint32_t id)
{
    WINDOW_SETTINGS w;
    w.windowId = id;
    w.windowType = 6;
    w.windowRect = {10, 20, 400, 300};
    std::strcpy(w.symbol, "MSFT");
    // The default here is 1, so 0 is the value that shows whether the key was really stored; the
    // same goes for changeColors, showAmex and the five flags set to 0 together below.
    w.showCaption = 0;
    std::strcpy(w.account, "ACC-01");
    w.linkedOpenBook = 1;
    // Negative coordinates check that the sign survives the trip through text.
    w.linkedOpenBookRect = {-5, -6, 7, 8};
    w.linkedEcnBook = 2;
    w.linkedOrderTicket = 3;
    w.linkedOrderTicketRect = {1, 2, 3, 4};
    w.linkedEcnBookRect = {5, 6, 7, 8};
    w.changeColors = 0;
    w.hasBats = w.hasArca = w.hasEdga = w.hasEdgx = w.hasNyob = 1;
    w.symbolList = {"AAA", "BBB", "CCC"};
    w.autoAddSymbols = 1;
    w.autoAddExecSymbols = 1;
    // The value holds commas and semicolons of its own, which must come back as part of one
    // string.
    w.columnSettings = "Symbol,60,Last,50,Bid,0;Time,40;";
    w.font.lfHeight = -16;
    w.font.lfWeight = 600;
    w.font.lfItalic = 1;
    w.font.lfCharSet = 0xBB;
    w.font.SetFaceName("Courier New");
    w.showSmallTicket = 1;
    w.alwaysOnTop = 1;
    w.showTimeInPrints = 1;
    w.showPrints = w.showLevel2Headers = w.showInsideBidAsk = w.showCloseAndOpen = w.showLastAndNet = 0;
    w.linkId = 11;
    w.showLinkButton = 1;
    w.showAmex = 0;
    w.backgroundColor = RGB(1, 2, 3);
    w.linkToFromMarketMaker = 1;
    w.chart = {1, 1, 0, 0, 1, 1, 0, 1, 0, 1, 1, 0, "MSFT", "basic;a|b", "ov", "ind", "idx", "prop", 50,
               {1, 2, 3, 4}, {-1, -2, -3, -4}};
    // The fractions, such as 99.25 and -1.25, are exact in binary, so records can be compared with
    // plain equality after the trip through text.
    w.sorterFilter = {30, 50, 1.5f, 99.25f, 1000, 2000, 3, 4, 0.5f, 2.5f, -1.25f, 3.75f, 1, 500, 600};
    return w;
}

TEST(WindowSettingsRecord, NewRecordDefaultsAndIndependentCopies)
{
    const WINDOW_SETTINGS w;
    EXPECT_EQ(w.showCaption, 1);
    EXPECT_EQ(w.changeColors, 1);
    // Six flags are added up, so one that starts at 0 makes the sum fall short of 6.
    EXPECT_EQ(w.showPrints + w.showLevel2Headers + w.showInsideBidAsk + w.showCloseAndOpen + w.showLastAndNet +
                  w.showAmex,
              6);
    EXPECT_EQ(w.backgroundColor, 0xFFFFFFFFu);
    EXPECT_EQ(w.chart.previousBarCount, 25);
    EXPECT_EQ(w.chart.showMenuBar + w.chart.showVolume + w.chart.displayInfo + w.chart.showPriceView +
                  w.chart.showRealtimeLabel,
              5);
    EXPECT_EQ(w.sorterFilter, (WINDOW_SORTER_FILTER{61, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 10000, 10000}));
    EXPECT_EQ(w.font, LOGFONT());

    // Changing the copy's list and chart symbol must leave the source as it was, which fails if
    // the two records share storage.
    WINDOW_SETTINGS source = RichRecord(129);
    WINDOW_SETTINGS copy = source;
    copy.symbolList.clear();
    copy.chart.symbol = "IBM";
    EXPECT_EQ(source.symbolList.size(), 3u);
    EXPECT_EQ(source.chart.symbol, "MSFT");
    // Assigns the record to itself through a reference; the emptied list must still be empty
    // afterwards.
    const WINDOW_SETTINGS& alias = copy;
    copy = alias;
    EXPECT_TRUE(copy.symbolList.empty());
}

TEST(WindowSettingsSections, LayoutRoundTripsEveryMember)
{
    // A default record sits between two rich ones, so a value leaking from one section into the
    // next breaks the comparison at the end.
    const WINDOW_SETTINGS_ARRAY layout{RichRecord(129), WINDOW_SETTINGS(), RichRecord(135)};
    CIniStore store;
    EXPECT_TRUE(SaveWindowSettings(store, "Window settings", layout, false));

    ASSERT_EQ(store.Sections().size(), 3u);
    // The default record also gets all 72 keys: values equal to the default are written too. A new
    // stored member changes this count.
    for (const auto& [name, keys] : store.Sections())
        EXPECT_EQ(keys.size(), 72u) << name;
    std::string text;
    // A rectangle is written as bottom,left,right,top, so the record's {10, 20, 400, 300}, which
    // is left, top, right, bottom, becomes 300,10,400,20.
    store.GetString("Window settings\\Window 01", "Window rectangle", text);
    EXPECT_EQ(text, "300,10,400,20");
    store.GetString("Window settings\\Window 02", "Background Color", text);
    EXPECT_EQ(text, "4294967295");
    store.GetString("Window settings\\Window 02", "Sort Stock Sorter Font", text);
    // An untouched font is stored as sixty numbers, each with a space before it and a comma after
    // it, the last one included.
    std::string zeros;
    for (int i = 0; i < 60; ++i)
        zeros += " 0,";
    EXPECT_EQ(text, zeros);

    // Through the file's bytes, as the profile does.
    CIniStore reread;
    reread.LoadText(store.SaveText());
    PROFILE_SETTINGS settings;
    // Starts with one record in it, so the load has to replace the contents; appending would give
    // four records.
    WINDOW_SETTINGS_ARRAY back{WINDOW_SETTINGS()};
    EXPECT_TRUE(LoadWindowSettings(reread, "Window settings", back, settings, false));
    EXPECT_EQ(back, layout);

    CIniStore empty;
    // An empty layout writes no section, and loading from that store must clear the three records
    // still in back.
    SaveWindowSettings(empty, "Window settings", {}, false);
    EXPECT_TRUE(empty.Sections().empty());
    LoadWindowSettings(empty, "Window settings", back, settings, false);
    EXPECT_TRUE(back.empty());
}

TEST(WindowSettingsSections, MissingOrMalformedKeysGiveTheDefaultNotThePreviousSectionsValue)
{
    const WINDOW_SETTINGS_ARRAY layout{RichRecord(129), RichRecord(130)};
    CIniStore store;
    SaveWindowSettings(store, "W", layout, false);
    std::string text = store.SaveText();

    // Strip or spoil keys of the second section only.
    const std::pair<const char*, const char*> spoiled[] = {
        {"[W\\Window 02]Link ID=11\r\n", ""},
        {"[W\\Window 02]Window caption=0\r\n", "[W\\Window 02]Window caption=abc\r\n"},
        {"[W\\Window 02]Window's symbol=MSFT\r\n", ""},
        {"[W\\Window 02]Stock Sorter List=AAA,BBB,CCC,\r\n", ""},
        {"[W\\Window 02]Sorter Max Price=99.25\r\n", "[W\\Window 02]Sorter Max Price=\r\n"},
        {"[W\\Window 02]Price view Rect=4,1,3,2\r\n", "[W\\Window 02]Price view Rect=\r\n"},
        {"[W\\Window 02]Background Color=197121\r\n", ""},
    };
    // Each pattern carries its section prefix, so find cannot hit the same key of Window 01. An
    // empty replacement removes the whole line, while the others leave the key with text that is
    // no valid value. The assertion stops the test if the saved format no longer contains the
    // line.
    for (const auto& [from, to] : spoiled) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, std::strlen(from), to);
    }
    CIniStore reread;
    reread.LoadText(text);
    PROFILE_SETTINGS settings;
    WINDOW_SETTINGS_ARRAY back;
    LoadWindowSettings(reread, "W", back, settings, false);
    ASSERT_EQ(back.size(), 2u);
    // The first section is intact and holds values such as Link ID 11, which would turn up in the
    // second record if the loader carried them over.
    EXPECT_EQ(back[0], layout[0]);

    const WINDOW_SETTINGS defaults;
    EXPECT_EQ(back[1].linkId, defaults.linkId);
    EXPECT_EQ(back[1].showCaption, defaults.showCaption);
    EXPECT_STREQ(back[1].symbol, "");
    EXPECT_TRUE(back[1].symbolList.empty());
    EXPECT_EQ(back[1].sorterFilter.maxPrice, defaults.sorterFilter.maxPrice);
    EXPECT_EQ(back[1].chart.priceViewRect, defaults.chart.priceViewRect);
    EXPECT_EQ(back[1].backgroundColor, CLR_NONE);
    EXPECT_EQ(back[1].windowId, 130u);  // the rest is read as stored
    EXPECT_EQ(back[1].columnSettings, layout[1].columnSettings);
}

TEST(WindowSettingsSections, LayoutEndsAtTheFirstGapAndKeepsWindowsPastTwoHundred)
{
    WINDOW_SETTINGS_ARRAY layout(3);
    CIniStore store;
    SaveWindowSettings(store, "W", layout, false);
    std::string text = store.SaveText();
    std::string withoutSecond;
    // Copies the text line by line without the lines of Window 02. It relies on the saved text
    // ending in a newline, so that the last line brings pos to the end of the text.
    for (size_t pos = 0; pos < text.size();) {
        const size_t end = text.find('\n', pos) + 1;
        const std::string line = text.substr(pos, end - pos);
        // Searching backwards from position 0 can match only at the start of the line.
        if (line.rfind("[W\\Window 02]", 0) != 0)
            withoutSecond += line;
        pos = end;
    }
    CIniStore gap;
    gap.LoadText(withoutSecond);
    PROFILE_SETTINGS settings;
    WINDOW_SETTINGS_ARRAY back;
    LoadWindowSettings(gap, "W", back, settings, false);
    // Window 03 is still in the text, but loading stops at the missing Window 02, so only the
    // first record comes back.
    EXPECT_EQ(back.size(), 1u);

    WINDOW_SETTINGS_ARRAY many(201);
    CIniStore big;
    SaveWindowSettings(big, "W", many, false);
    EXPECT_EQ(big.Sections().size(), 201u);
    // Numbers are padded to two digits and simply grow to three from 100 on.
    EXPECT_EQ(big.Sections().count("W\\Window 100"), 1u);
    LoadWindowSettings(big, "W", back, settings, false);
    EXPECT_EQ(back.size(), 201u);   // the program opens 200; the rest are kept for the next save
}

TEST(WindowSettingsSections, DefaultsByIdReadOnlyListedIdsThatHaveASection)
{
    const WINDOW_SETTINGS_ARRAY defaults{RichRecord(135), RichRecord(131), RichRecord(131)};
    CIniStore store;
    SaveWindowSettings(store, "Default Window Settings", defaults, true);
    EXPECT_EQ(store.Sections().size(), 2u);  // the two 131 records share a section
    EXPECT_EQ(store.Sections().count("Default Window Settings\\Window 135"), 1u);

    PROFILE_SETTINGS settings;
    // ID 129 is listed but has no section, and 131 has a section but is not listed, so only 135 is
    // loaded.
    settings.layout.defaultsWinIds = {"129", "135"};
    WINDOW_SETTINGS_ARRAY back;
    LoadWindowSettings(store, "Default Window Settings", back, settings, true);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0], defaults[0]);

    // The section found for an id gives its record that id, whatever its damaged "Window ID" says,
    // so the next save writes it where the next load looks.
    store.PutString("Default Window Settings\\Window 135", "Window ID", "0");
    LoadWindowSettings(store, "Default Window Settings", back, settings, true);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].windowId, 135u);
}

TEST(WindowSettingsSections, LongSymbolAndAccountAreCutToTheirFields)
{
    CIniStore store;
    store.PutUInt("W\\Window 01", "Window ID", 129);
    // Forty characters are cut to 31, leaving room for the terminating zero, while the account of
    // exactly 31 fits whole.
    store.PutString("W\\Window 01", "Window's symbol", std::string(40, 'S'));
    store.PutString("W\\Window 01", "Window's account", std::string(31, 'A'));
    PROFILE_SETTINGS settings;
    WINDOW_SETTINGS_ARRAY back;
    LoadWindowSettings(store, "W", back, settings, false);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(std::string(back[0].symbol), std::string(31, 'S'));
    EXPECT_EQ(std::string(back[0].account), std::string(31, 'A'));
}

}  // namespace

// Only left and right decide. In 1064,0,675,640 the left is 0 but the right is 675, so there is a
// place; in 640,0,0,40 both are 0, so there is none, although top and bottom differ.
TEST(WindowSettingsRecord, OnlyALeftAndRightOfZeroMeanNoPlaceStored)
{
    // Stored as the profile writes a window rectangle: bottom,left,right,top.
    const struct {
        const char* stored;
        bool place;
    } cases[] = {
        {"1064,0,675,640", true},  // flush with the screen's left edge
        {"640,300,975,0", true},   // flush with the top edge
        {"0,-675,0,0", true},      // on a monitor left of the first, its right edge at 0
        {"600,10,400,0", true},
        {"0,0,0,0", false},        // a new window
        {"640,0,0,40", false},     // left and right both 0: nothing to place by
        {"", false},               // no rectangle at all
    };
    for (const auto& c : cases) {
        // Names the stored text in any failure message, since all cases run through the same
        // checks.
        SCOPED_TRACE(c.stored);
        CIniStore store;
        // The text goes through the loader, so the order of the four numbers is tested along with
        // the rule. For the empty case the key is present with nothing after the equals sign.
        store.LoadText(std::string("[W\\Window 01]Window ID=129\r\n[W\\Window 01]Window rectangle=") + c.stored +
                       "\r\n");
        PROFILE_SETTINGS settings;
        WINDOW_SETTINGS_ARRAY layout;
        LoadWindowSettings(store, "W", layout, settings, false);
        ASSERT_EQ(layout.size(), 1u);
        EXPECT_EQ(HasStoredPlace(layout[0].windowRect), c.place);
    }
}
