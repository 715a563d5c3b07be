/*
 * Checks how a profile file becomes a PROFILE_SETTINGS block and goes back to a file. Loading
 * reads the text into a CIniStore and applies that store to the block; saving writes the whole
 * block, with an optional backup first and a closing "[Layout End]" record last. The golden tests
 * hold loader and saver against each other, the next ones pin down defaults, damaged values and
 * failed saves, and the layout tests cut a saved file at each line end to see which parts still
 * pass as whole. What a block held before a load matters, since some members survive it, so tests
 * mostly start from a new block.
 */
#include "settings/Profile.h"

#include <cstring>
#include <random>

#include <gtest/gtest.h>

#include "TestFiles.h"
#include "tests/windows/common/EncodedListFiles.h"
#include "settings/CIniStore.h"
#include "settings/ProfileSettings.h"

namespace {

// Loads the given file text into the block; the block's earlier content matters for kept members.
bool LoadText(PROFILE_SETTINGS& settings, const std::string& text, const ScratchFolder& folder)
{
    const std::string path = folder.File("Profile.ini");
    WriteBytes(path, text);
    return LoadProfile(settings, path);
}

TEST(ProfileGolden, RichProfileLoadsAndSavesByteForByte)
{
    const std::string golden = ReadBytes(DataFile("Profile.ini"));
    // An empty text would mean that the data file was not found, and the byte comparison at the
    // end would then have nothing to compare with.
    ASSERT_FALSE(golden.empty());

    PROFILE_SETTINGS settings;
    ASSERT_TRUE(LoadProfile(settings, DataFile("Profile.ini")));

    // A sample of every kind of value.
    EXPECT_STREQ(settings.userName, "jdoe");
    EXPECT_EQ(settings.mainWindowRect, (RECT{12, 34, 812, 634}));
    EXPECT_EQ(settings.profileDirectory, "\\\\fileserver\\profiles");
    EXPECT_EQ(settings.connection.serverAddress[2], "127.0.0.3");
    EXPECT_EQ(settings.connection.chartPort[0], 5310u);
    EXPECT_EQ(settings.layout.trading.commission, "0.0035");
    // The leading blank belongs to the value and has to come back on saving, or the bytes would
    // differ.
    EXPECT_EQ(settings.layout.basketMethod, " Equal");
    EXPECT_EQ(settings.layout.customScreenPassword, "pa;ss|\xBB");
    EXPECT_EQ(settings.layout.trading.huntPostToFeed, 8);
    EXPECT_EQ(settings.layout.market.encDisplayType, 3);
    EXPECT_EQ(settings.layout.market.edgxDisplayType, 1);
    EXPECT_FLOAT_EQ(settings.layout.wave.sweepPayThruBig, 0.25f);
    EXPECT_EQ(settings.layout.wave.otcSoesSize, 0);  // stored under the empty key
    // 16711680 is 0xFF0000, which as a COLORREF is pure blue.
    EXPECT_EQ(settings.layout.mmColors.at("GSCO"), 16711680);
    EXPECT_EQ(settings.layout.trading.stockSorterList, (STRING_LIST{"AAPL", "MSFT", "GOOG"}));
    EXPECT_EQ(settings.layout.timeSalesFont.FaceName(), "Lucida Console");
    EXPECT_EQ(settings.layout.timeSalesFont.lfHeight, -12);
    ASSERT_EQ(settings.layout.marketFilters.size(), 1u);
    EXPECT_EQ(settings.layout.marketFilters[0].traderId, 25);
    EXPECT_EQ(settings.layout.marketFilters[0].nyse, 0x7E);
    ASSERT_EQ(settings.layout.priceAlerts.size(), 2u);
    EXPECT_EQ(settings.layout.priceAlerts[1].below, 180.25f);
    EXPECT_EQ(settings.layout.colorScheme, 3);
    COLORREF buy = 0;
    EXPECT_TRUE(settings.layout.colors.Lookup(COLOR_BUY, buy));
    EXPECT_EQ(buy, RGB(0, 200, 0));
    EXPECT_EQ(settings.layout.traderKeys.size(), 2u);
    EXPECT_GT(settings.layout.keyMap.GetKeyCount(), 0u);
    ASSERT_EQ(settings.layout.windows.size(), 3u);
    // A negative left side is valid: a window can stand on a screen to the left of the main one.
    EXPECT_EQ(settings.layout.windows[1].windowRect.left, -1200);
    EXPECT_EQ(settings.layout.windows[2].chart.indicators, "SMA(20);EMA(50)|RSI(14)");
    ASSERT_EQ(settings.layout.defaultWindows.size(), 2u);
    EXPECT_EQ(settings.layout.defaultWindows[1].font.FaceName(), "Courier New");
    ASSERT_EQ(settings.layout.baskets.size(), 2u);
    // The third item is empty and keeps its place; dropping it would move the IBM line up.
    EXPECT_EQ(settings.layout.baskets[0].items, (STRING_VECTOR{"MSFT 100 B", "AAPL 200 B", "", "IBM 50 S"}));
    EXPECT_EQ(settings.layout.chartCustomSettings, "grid=1;axis=left");

    ScratchFolder folder;
    ASSERT_TRUE(SaveProfile(settings, folder.File("Profile.ini"), false));
    // Comparing bytes catches a key that is forgotten, misspelt or formatted in another way by the
    // saver, even one that the sample above does not look at.
    EXPECT_EQ(ReadBytes(folder.File("Profile.ini")), golden);
}

// The first line where two texts differ, both versions; empty when they are equal.
std::string FirstDifference(const std::string& a, const std::string& b)
{
    size_t pos = 0;
    while (pos < a.size() && pos < b.size() && a[pos] == b[pos])
        ++pos;
    if (pos == a.size() && pos == b.size())
        return "";
    // The line starts after the last line end before the difference. For "ab\ncd" and "ab\nce" the
    // texts part at index 4, the line starts at 3, and the result is "cd <> ce". A last line
    // without an end is taken up to the end of the text.
    const size_t start = a.rfind('\n', pos) == std::string::npos ? 0 : a.rfind('\n', pos) + 1;
    return a.substr(start, a.find('\n', pos) - start) + " <> " + b.substr(start, b.find('\n', pos) - start);
}

TEST(ProfileGolden, DamagedProfilesLoadAndReachAFixedPointAfterOneSave)
{
    // Whatever a damaged file holds, what the saver writes must load back to the same block: a
    // second load and save gives the same bytes. Any disagreement between loader and saver shows.
    const std::string golden = ReadBytes(DataFile("Profile.ini"));
    static const char kAlphabet[] = "0123456789-+.,;|=[]~ x\r\n\t\xBB";
    const std::string alphabet(kAlphabet, sizeof kAlphabet);  // the terminating zero too
    // The seed is fixed, and the standard defines the numbers mt19937 gives, so a failing round
    // can be repeated by its number. The remainder is taken directly because the library's
    // distributions may differ between platforms.
    std::mt19937 random(20261212);
    for (int round = 0; round < 150; ++round) {
        std::string damaged = golden;
        for (int i = 0; i < 30; ++i)
            damaged[random() % damaged.size()] = alphabet[random() % alphabet.size()];
        SCOPED_TRACE(round);
        ScratchFolder folder;
        PROFILE_SETTINGS first;
        // Damage inside a file never makes the load fail here: bad records fall back to some
        // value, and only what they held is lost.
        ASSERT_TRUE(LoadText(first, damaged, folder));
        ASSERT_TRUE(SaveProfile(first, folder.File("once.ini"), false));
        // A new block is needed, because members that a load keeps would otherwise carry over from
        // the first one and hide a value the saver left out.
        PROFILE_SETTINGS second;
        ASSERT_TRUE(LoadProfile(second, folder.File("once.ini")));
        ASSERT_TRUE(SaveProfile(second, folder.File("twice.ini"), false));
        // The comparison is between the two saves and not with the golden file, since the first
        // load may rightly have replaced damaged values.
        ASSERT_EQ(FirstDifference(ReadBytes(folder.File("twice.ini")), ReadBytes(folder.File("once.ini"))), "");
    }
}

TEST(ProfileDefaults, AMissingFileLeavesTheDefaultsAndFails)
{
    ScratchFolder folder;
    PROFILE_SETTINGS settings;
    // The block gets other values first, so the checks below show that a failed load writes the
    // defaults and does not just leave the block alone.
    std::strcpy(settings.userName, "someone");
    settings.connection.dataPort[1] = 1;
    std::string reason;
    EXPECT_FALSE(LoadProfile(settings, folder.File("missing.ini"), &reason));
    EXPECT_FALSE(reason.empty());

    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(settings.connection.serverAddress[i], "127.0.0.1");
        EXPECT_EQ(settings.connection.dataPort[i], 5200u);
        EXPECT_EQ(settings.connection.orderPort[i], 5000u);
        EXPECT_EQ(settings.connection.chartPort[i], 5300u);
    }
    EXPECT_STREQ(settings.userName, "Demo");
    EXPECT_EQ(settings.layout.colorScheme, 2);
    EXPECT_EQ(settings.layout.colors.GetCount(), COLOR_TYPE_COUNT);
    // Row 9 stays empty by default: its venue would repeat the DIRECT+ of row 5.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(settings.layout.wave.sweepVenue[i], i < 8 ? i + 1 : 0);
    EXPECT_EQ(settings.orderDefaults.defaultDuration, 99999);
    EXPECT_EQ(settings.level2MaxSymbols, 5u);
    EXPECT_EQ(settings.logDirectory, "C:\\Corvantis\\Logs");
    EXPECT_EQ(settings.layout.priceAlertDialogRect, (RECT{100, 100, 0, 0}));

    // The expected key map is built by the same call a program would use and compared entry by
    // entry, so a change of the default keys needs no change here.
    CKeyMap defaults;
    defaults.SetDefaultKeys(0, true);
    EXPECT_EQ(settings.layout.keyMap.GetProfileEntries(), defaults.GetProfileEntries());
}

TEST(ProfileLoader, ASingleLineFileGivesItsValueAndTheValuesForAbsentKeys)
{
    ScratchFolder folder;
    PROFILE_SETTINGS settings;
    // The line has no line end and still counts as a record. Only the first of the three rows is
    // given; the others take the default address.
    ASSERT_TRUE(LoadText(settings, "[Connections]Server address=10.0.0.5", folder));
    EXPECT_EQ(settings.connection.serverAddress[0], "10.0.0.5");
    EXPECT_EQ(settings.connection.serverAddress[1], "127.0.0.1");
    EXPECT_EQ(settings.connection.dataPort[0], 5200u);
    // A key absent from a readable file does not always give the value a missing file gives: the
    // colour scheme is 0 here and 2 there, the user name is empty here and "Demo" there. Changing
    // one set of defaults does not change the other.
    EXPECT_EQ(settings.layout.colorScheme, 0);
    EXPECT_EQ(settings.layout.ecnColorScheme, 0);
    EXPECT_STREQ(settings.userName, "");
    EXPECT_EQ(settings.layout.trading.huntPostToFeed, 0);
    EXPECT_EQ(settings.orderDefaults.defaultListedOrderCover, 0);
    EXPECT_EQ(settings.orderDefaults.defaultListedFeedCover, 32);
    EXPECT_EQ(settings.orderDefaults.defaultNasdaqFeedCover, 36);
    EXPECT_EQ(settings.layout.trading.huntTimeout, 5u);
    EXPECT_EQ(settings.layout.market.edgxDisplayType, 2);
    EXPECT_EQ(settings.layout.colors.GetCount(), COLOR_TYPE_COUNT);  // no "Colors" section
}

// A profile text and the check of the block it gives. The lambdas in the table capture nothing,
// which is what lets them convert to a plain function pointer.
struct LOADER_CASE {
    const char* file;
    void (*check)(const PROFILE_SETTINGS&);
};

TEST(ProfileLoader, AbsentAndMalformedValuesGiveClearResults)
{
    const LOADER_CASE cases[] = {
        {"[Prymex Pro]Main window's rectangle=500,10,800,20\r\n",
         [](const PROFILE_SETTINGS& s) { EXPECT_EQ(s.mainWindowRect, (RECT{10, 20, 800, 500})); }},
        {"[Prymex Pro]Main window's rectangle=garbage\r\n",
         [](const PROFILE_SETTINGS& s) { EXPECT_EQ(s.mainWindowRect, (RECT{0, 0, 0, 0})); }},
        {"[Trading]Commission= 7\r\n[Trading]Max Shares= 7\r\n",
         [](const PROFILE_SETTINGS& s) {
             // The same text " 7" keeps its blank in a text member, while the number reader skips
             // it.
             EXPECT_EQ(s.layout.trading.commission, " 7");
             EXPECT_EQ(s.layout.maxShares, 7u);
         }},
        {"[Trading]Max Shares=lots\r\n[Trading]Wave Limit=\r\n[Trading]Hunt Post to FEED=x\r\n",
         [](const PROFILE_SETTINGS& s) {
             // Text that is no number gives the value an absent key gives: 100 shares, a limit of
             // 0.25, and 0 for the posting choice.
             EXPECT_EQ(s.layout.maxShares, 100u);
             EXPECT_FLOAT_EQ(s.layout.trading.waveLimit, 0.25f);
             EXPECT_EQ(s.layout.trading.huntPostToFeed, 0);
         }},
        {"[Market]ENC Display Type=4\r\n",
         [](const PROFILE_SETTINGS& s) {
             // The value 4 is read as 5 when the file has no EDGX key, and EDGX takes its default
             // 2. The next case has the key, and there 4 stays 4, so the presence of one key
             // decides how the other is read.
             EXPECT_EQ(s.layout.market.encDisplayType, 5);
             EXPECT_EQ(s.layout.market.edgxDisplayType, 2);
         }},
        {"[Market]ENC Display Type=4\r\n[Market]EDGX Display Type=1\r\n",
         [](const PROFILE_SETTINGS& s) {
             EXPECT_EQ(s.layout.market.encDisplayType, 4);
             EXPECT_EQ(s.layout.market.edgxDisplayType, 1);
         }},
        {"[Market]ENC Display Type=9\r\n", [](const PROFILE_SETTINGS& s) { EXPECT_EQ(s.layout.market.encDisplayType, 0); }},
        {"[Market]ENC Display Type=-2\r\n", [](const PROFILE_SETTINGS& s) { EXPECT_EQ(s.layout.market.encDisplayType, 0); }},
        {"[Prymex Pro]User name=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd\r\n",
         [](const PROFILE_SETTINGS& s) { EXPECT_STREQ(s.userName, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"); }},
        {"[User settings]Price Alerts=MSFT,1.5\r\n[User settings]MM Colors=ARCA\r\n",
         [](const PROFILE_SETTINGS& s) {
             // A group that breaks off leaves nothing: the alert has only a symbol and one price,
             // and the colour name has no number.
             EXPECT_TRUE(s.layout.priceAlerts.empty());
             EXPECT_TRUE(s.layout.mmColors.empty());
         }},
        {"[User settings]TimeSales Settings-Font=41,42\r\n",
         [](const PROFILE_SETTINGS& s) {
             LOGFONT expected;
             // The two bytes 0x41 and 0x42 fill the start of the font record, whose first field is
             // the height; with the low byte first they make 0x4241. The fields past the text keep
             // what the constructor gave them.
             expected.lfHeight = 0x4241;
             EXPECT_EQ(s.layout.timeSalesFont, expected);
         }},
        {"[User settings]Market Data Filters=0000;\r\n",
         [](const PROFILE_SETTINGS& s) { EXPECT_TRUE(s.layout.marketFilters.empty()); }},
        {"[Keyboard Map Settings]301=71\r\n[Keyboard Map Settings]302=71\r\n[Keyboard Map Settings]abc=72\r\n",
         [](const PROFILE_SETTINGS& s) {
             // The first command to claim key 71 keeps it. Command 302 asks for the same key and
             // does not get it, and "abc" is no command number, so the key ends with a single
             // command.
             EXPECT_EQ(s.layout.keyMap.FindKey(301), 71u);
             EXPECT_NE(s.layout.keyMap.FindKey(302), 71u);
             const auto* commands = s.layout.keyMap.GetKeyCommands(71);
             ASSERT_NE(commands, nullptr);
             EXPECT_EQ(commands->size(), 1u);
         }},
        {"[Trader Order Execution Keys Map Settings]F1=TRADER_KEY_BUY\r\n"
         "[Trader Order Execution Keys Map Settings]F2=BUY ARCA\r\n"
         "[Trader Order Execution Keys Map Settings]F3=\r\n",
         [](const PROFILE_SETTINGS& s) {
             // Only F1 is taken over; the text with a blank in it and the empty one are dropped
             // and not stored as they are.
             EXPECT_EQ(s.layout.traderKeys, (std::map<std::string, std::string>{{"F1", "TRADER_KEY_BUY"}}));
         }},
        {"[Colors]5=255\r\n",
         [](const PROFILE_SETTINGS& s) {
             // Once the file has a "Colors" section, only the items listed there exist. The full
             // scheme is filled in only when the section is absent, so readers of the map have to
             // handle a failed lookup.
             EXPECT_EQ(s.layout.colors.GetCount(), 1);
             COLORREF c = 0;
             EXPECT_TRUE(s.layout.colors.Lookup(5, c));
             EXPECT_EQ(c, 255u);
         }},
        {"[Colors]0=7\r\n[Colors]x=9\r\n[Colors]Current Color Scheme=3\r\n",
         [](const PROFILE_SETTINGS& s) {
             // Item 0 is a valid item, so a name that does not read as a number, such as "x", must
             // not end up as 0 and overwrite it. The scheme's own key in the same section is no
             // colour either.
             EXPECT_EQ(s.layout.colors.GetCount(), 1);
             COLORREF c = 0;
             EXPECT_TRUE(s.layout.colors.Lookup(0, c));
             EXPECT_EQ(c, 7u);
             EXPECT_EQ(s.layout.colorScheme, 3);
         }},
    };
    for (const LOADER_CASE& c : cases) {
        SCOPED_TRACE(c.file);
        ScratchFolder folder;
        // Each case gets a new block, since members that a load keeps would carry the result of
        // one case into the next.
        PROFILE_SETTINGS settings;
        ASSERT_TRUE(LoadText(settings, c.file, folder));
        c.check(settings);
    }
}

TEST(ProfileLoader, AReloadResetsEverythingButTheKeptMembers)
{
    ScratchFolder folder;
    PROFILE_SETTINGS settings;
    // Each member is set to something that differs from its default, so the checks can tell a kept
    // member from a reset one.
    settings.layout.trading.accountList = "ACC-1";
    settings.orderDefaults.defaultDuration = 0;
    settings.layout.wave.sweepUsePostBalance = 0;
    settings.layout.chartDefaults.showXGrid = 1;
    settings.layout.maxShares = 5;
    settings.layout.hiddenMMs = {"NITE"};
    settings.layout.windows.resize(2);
    settings.layout.trading.accountCheckValue = 12.5;
    settings.layout.marketFilters.resize(1);

    ASSERT_TRUE(LoadText(settings, "[Trading]Max Lot Size=10\r\n", folder));
    // The file names none of these members, and the account list, the duration, the post balance
    // choice, the grid choice and the filters survive the load. A caller who wants nothing from
    // the previous profile has to start from a new block.
    EXPECT_EQ(settings.layout.trading.accountList, "ACC-1");
    EXPECT_EQ(settings.orderDefaults.defaultDuration, 0);
    EXPECT_EQ(settings.layout.wave.sweepUsePostBalance, 0);
    EXPECT_EQ(settings.layout.chartDefaults.showXGrid, 1);
    EXPECT_EQ(settings.layout.marketFilters.size(), 1u);
    // These go back to their defaults although the file does not name them, so hidden names and
    // windows of one profile do not leak into the next.
    EXPECT_EQ(settings.layout.maxShares, 100u);
    EXPECT_TRUE(settings.layout.hiddenMMs.empty());
    EXPECT_TRUE(settings.layout.windows.empty());
    EXPECT_EQ(settings.layout.trading.accountCheckValue, 0);
    EXPECT_EQ(settings.orderDefaults.maxLotSize, 10u);
}

TEST(ProfileSaver, WritesOnlyItsOwnKeysAndAnEmptyUserName)
{
    ScratchFolder folder;
    const std::string path = folder.File("Profile.ini");
    WriteBytes(path, "[Trading]Hand added=1\r\n[Old section]x=y\r\n");
    PROFILE_SETTINGS settings;
    LoadProfile(settings, path);
    settings.userName[0] = 0;
    // The saver builds the file from the block alone and does not merge it with what is on disk,
    // so keys and sections the program does not know are lost at the first save.
    ASSERT_TRUE(SaveProfile(settings, path, false));

    CIniStore store;
    ASSERT_TRUE(store.Load(path));
    // The text is set to "none" before the reads because GetString keeps it for a missing key. An
    // empty result therefore means that the key was written with an empty value, and "none" that
    // it was not written.
    std::string text = "none";
    EXPECT_TRUE(store.GetString("Prymex Pro", "User name", text));
    EXPECT_EQ(text, "");
    text = "none";
    store.GetString("Trading", "Hand added", text);
    EXPECT_EQ(text, "none");
    EXPECT_EQ(store.Sections().count("Old section"), 0u);
    store.GetString("Prymex Pro", "Corvantis Pro Client Version", text);
    EXPECT_EQ(text, "4.2.0");
}

TEST(ProfileSaver, BackupCopyOnlyForAnIniPathWhenAsked)
{
    // The ending is compared with its case: "PROFILE.INI" gets no copy even when one is asked for,
    // and neither does another ending.
    struct BACKUP_CASE {
        const char* name;
        bool makeBackup;
        const char* backupName;  // null: no copy expected
    };
    const BACKUP_CASE cases[] = {
        {"Profile.ini", true, "Profile.bak"},
        {"Profile.ini", false, nullptr},
        {"PROFILE.INI", true, nullptr},
        {"layout.txt", true, nullptr},
    };
    for (const BACKUP_CASE& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.makeBackup ? " backup" : ""));
        ScratchFolder folder;
        const std::string path = folder.File(c.name);
        WriteBytes(path, "[Old]k=v\r\n\r\n");
        if (c.backupName)
            WriteBytes(folder.File(c.backupName), "older");
        PROFILE_SETTINGS settings;
        ASSERT_TRUE(SaveProfile(settings, path, c.makeBackup));
        if (c.backupName) {
            // The copy holds the file as it was before this save and replaces the older backup, so
            // one step back is all that is kept.
            EXPECT_EQ(ReadBytes(folder.File(c.backupName)), "[Old]k=v\r\n\r\n");
        }
        // Counting the files in the folder also catches what no check names: a temporary file left
        // behind, or a copy under an unexpected name.
        size_t files = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            ++files;
        EXPECT_EQ(files, c.backupName ? 2u : 1u);
    }

    // The first save of a new profile has nothing to copy and still succeeds.
    ScratchFolder folder;
    PROFILE_SETTINGS settings;
    EXPECT_TRUE(SaveProfile(settings, folder.File("Profile.ini"), true));
}

TEST(ProfileSaver, AFailedSaveReportsWhyAndKeepsTheOldProfile)
{
    ScratchFolder folder;
    const std::string path = folder.File("Profile.ini");
    const std::string old = ReadBytes(DataFile("Profile.ini"));
    WriteBytes(path, old);
    // Something in the way of the new file's first write, as an unwritable folder would be.
    std::filesystem::create_directory(path + ".tmp");

    PROFILE_SETTINGS settings;
    std::string reason;
    // The backup is made before the new file is written, so it is there even though the save
    // fails. The profile itself stays as it was, because the write goes to the ".tmp" name first.
    EXPECT_FALSE(SaveProfile(settings, path, true, &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(ReadBytes(folder.File("Profile.bak")), old);

    // Without the folder there is nowhere to write, and the save reports failure and does not
    // create the folder.
    EXPECT_FALSE(SaveProfile(settings, folder.File("missing/Profile.ini"), false, &reason));
}

TEST(ProfileSaver, AnUnwritableFolderKeepsTheOldProfile)
{
    // The super-user may write to the folder whatever its permissions say, so the save would
    // succeed and the test would fail for no fault of the saver.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the super-user";
    ScratchFolder folder;
    namespace fs = std::filesystem;
    const fs::path sub = folder.Path() / "readonly";
    fs::create_directory(sub);
    const std::string path = (sub / "Profile.ini").string();
    WriteBytes(path, "[Old]k=v\r\n\r\n");
    // Without write permission no file can be created in the folder, although the profile inside
    // is itself writable. A saver that wrote straight into the old file would get through here.
    fs::permissions(sub, fs::perms::owner_read | fs::perms::owner_exec);

    PROFILE_SETTINGS settings;
    std::string reason;
    const bool saved = SaveProfile(settings, path, false, &reason);
    // The permissions are given back before any check, so that the folder can be read and emptied
    // again whatever the checks find.
    fs::permissions(sub, fs::perms::owner_all);
    EXPECT_FALSE(saved);
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(ReadBytes(path), "[Old]k=v\r\n\r\n");
}

}  // namespace

namespace {

// Whether the text reads whole as a layout, and how many windows it opens.
bool ReadsWhole(const std::string& text, size_t& windows, std::string& why)
{
    CIniStore store;
    store.LoadText(text);
    PROFILE_SETTINGS read;
    // The store is applied even if it fails the check below, so the window count tells what a load
    // without that check would have opened.
    ApplyProfileStore(read, store);
    windows = read.layout.windows.size();
    why.clear();
    // Without a third argument, a missing closing record is a reason to refuse. Judge passes one
    // and learns of that case separately.
    return IsWholeProfileStore(store, &why);
}

// How Load Layout judges a text: whole, to be asked about (it passes every check but has no closing
// record), or refused.
enum class JUDGED { Whole, Asked, Refused };

JUDGED Judge(const std::string& text, std::string& why)
{
    CIniStore store;
    store.LoadText(text);
    // The flag starts as true, so a whole text is judged whole only if the call really clears it.
    // It is looked at only after the call has accepted the text.
    bool withoutEndMark = true;
    why.clear();
    if (!IsWholeProfileStore(store, &why, &withoutEndMark))
        return JUDGED::Refused;
    return withoutEndMark ? JUDGED::Asked : JUDGED::Whole;
}

// The text with the closing record a save would have given it: judged whole exactly when the text passes
// the checks that stood before the record was written.
std::string WithClosingRecord(const std::string& text)
{
    CIniStore store;
    store.LoadText(text);
    // The count covers the sections before the closing one and not that section itself: a text
    // with two sections gets "Sections=2".
    return text + "[Layout End]Sections=" + std::to_string(store.SectionNames().size()) + "\r\n\r\n";
}

}  // namespace

TEST(ProfileLayout, ALayoutCutAtAnyLineEndIsToldFromAWholeLayout)
{
    ScratchFolder folder;
    PROFILE_SETTINGS saved;
    saved.layout.windows.resize(4);
    for (size_t i = 0; i < saved.layout.windows.size(); ++i)
        saved.layout.windows[i].windowId = 129 + static_cast<uint32_t>(i);
    saved.layout.lowercaseMMs = {"NITE", "MASH"};
    const std::string path = folder.File("Layout.ini");
    ASSERT_TRUE(SaveProfile(saved, path, false));
    const std::string whole = ReadBytes(path);
    size_t windows = 0;
    std::string why;
    ASSERT_TRUE(ReadsWhole(whole, windows, why)) << why;
    ASSERT_EQ(windows, 4u);
    // The closing record is the last line, whatever its name sorts as.
    const size_t closing = whole.rfind("\r\n[Layout End]Sections=");
    ASSERT_NE(closing, std::string::npos);
    // The match begins with the line end before the record, so the record starts two bytes later.
    // The first empty line after it must be the last four bytes of the file, which leaves no room
    // for another record.
    EXPECT_EQ(whole.find("\r\n\r\n", closing + 2), whole.size() - 4);

    // Cut at every line end (inside the user settings, at a window section's end, anywhere): refused.
    // Only the closing line's own end, before or after the empty line the store writes, keeps it all.
    size_t cuts = 0;
    // The loop stops short of the last line end, so the whole file is not counted as a cut. A cut
    // right before the record ends at closing + 1 and is still refused; only the cut after the
    // closing line lies beyond closing + 2.
    for (size_t end = whole.find('\n'); end + 1 < whole.size(); end = whole.find('\n', end + 1)) {
        const std::string cut = whole.substr(0, end + 1);
        if (end > closing + 2) {
            EXPECT_TRUE(ReadsWhole(cut, windows, why)) << why;
            continue;
        }
        ++cuts;
        EXPECT_FALSE(ReadsWhole(cut, windows, why)) << "a cut after byte " << end << " opens " << windows << " windows";
        EXPECT_NE(why.find("does not end as a saved layout ends"), std::string::npos) << why;
    }
    // A floor for the count keeps the loop from passing with few cuts or none, should the saved
    // file change its shape.
    EXPECT_GT(cuts, 200u);
    // Cut inside the closing line's count, or the count of a file a section was taken out of.
    const std::string count = whole.substr(0, whole.size() - 5);
    // The five bytes taken off are the two line ends and the last digit of the count, so the
    // number left no longer matches the sections.
    EXPECT_FALSE(ReadsWhole(count, windows, why)) << count.substr(closing);
    std::string lessOne;
    for (size_t at = 0; at < whole.size();) {
        // The file ends with a line end, so one is found for each line and the loop finishes
        // exactly at the size. All lines that start with the 27 characters of the section's name
        // are left out, while the count in the closing record stays and is now one too high.
        const size_t next = whole.find('\n', at) + 1;
        if (whole.compare(at, 27, "[Window settings\\Window 04]") != 0)
            lessOne += whole.substr(at, next - at);
        at = next;
    }
    // If the sections were numbered in another way nothing would be left out, and the check after
    // this would test the whole file.
    ASSERT_LT(lessOne.size(), whole.size());
    EXPECT_FALSE(ReadsWhole(lessOne, windows, why));
    // A file saved before the closing record was written holds no proof of its end: refused too.
    EXPECT_FALSE(ReadsWhole(whole.substr(0, closing + 2), windows, why));

    // Load Layout asks about a text without the record that passes every other check, and about no
    // other: at every line end of the file, the cut is whole only with its whole closing line, asked
    // about exactly when the record a save would have added makes it whole, and refused otherwise.
    size_t asked = 0, refused = 0;
    for (size_t end = whole.find('\n'); end != std::string::npos; end = whole.find('\n', end + 1)) {
        const std::string cut = whole.substr(0, end + 1);
        SCOPED_TRACE("cut after byte " + std::to_string(end));
        const JUDGED judged = Judge(cut, why);
        if (end > closing + 2) {
            EXPECT_EQ(judged, JUDGED::Whole) << why;
            continue;
        }
        // The expected verdict comes from the check itself: the cut gets a valid closing record,
        // and if it then passes, the missing record was its only flaw and the user is asked.
        // Otherwise something else is wrong and the cut is refused.
        std::string before;
        const bool passedBefore = ReadsWhole(WithClosingRecord(cut), windows, before);
        EXPECT_EQ(judged, passedBefore ? JUDGED::Asked : JUDGED::Refused) << why << " / " << before;
        // The conditional picks one of the two counters itself, and the increment applies to the
        // one chosen.
        ++(judged == JUDGED::Asked ? asked : refused);
    }
    EXPECT_GT(asked, 4u) << "the last window sections and the file as older versions saved it are asked about";
    EXPECT_GT(refused, 100u);
    // This is the file as saved before the closing record existed. ReadsWhole refused the same
    // text above, as it has no way to report that only the mark is missing.
    EXPECT_EQ(Judge(whole.substr(0, closing + 2), why), JUDGED::Asked) << why;
    // A record that is there is judged as it is: cut inside its count, with a count a section short, or
    // not the last record (a line added after it, the record moved up): refused, never asked about.
    const std::string record = whole.substr(closing + 2);
    std::string moved = whole.substr(0, closing + 2);
    const size_t windowsStart = moved.find("[Window settings\\");
    ASSERT_NE(windowsStart, std::string::npos);
    // The record goes in without its last two bytes, the empty line, so it stands as one ordinary
    // line before the first window section. Its count is still right; only its place is wrong.
    moved.insert(windowsStart, record.substr(0, record.size() - 2));
    const struct {
        const char* what;
        std::string text;
    } marked[] = {
        {"a count cut short", whole.substr(0, whole.size() - 5)},
        {"an empty count", whole.substr(0, closing + 2) + "[Layout End]Sections=\r\n"},
        {"a count a section short", lessOne},
        {"a record line after the closing record", whole + "[User settings]Level2 Spacing=2\r\n"},
        {"the closing record moved before the windows", moved},
    };
    for (const auto& m : marked) {
        SCOPED_TRACE(m.what);
        // A flawed record is refused outright: being asked about is kept for texts that have no
        // record at all, or a damaged file could pass for an old one.
        EXPECT_EQ(Judge(m.text, why), JUDGED::Refused);
        EXPECT_NE(why.find("does not end as a saved layout ends"), std::string::npos) << why;
    }

    // Past 99 windows the sections sort "Window 10", "Window 100", "Window 101" ... "Window 11": a cut
    // can leave a gap, and every window after it would be lost.
    PROFILE_SETTINGS many;
    many.layout.windows.resize(120);
    ASSERT_TRUE(SaveProfile(many, path, false));
    const std::string full = ReadBytes(path);
    ASSERT_TRUE(ReadsWhole(full, windows, why)) << why;
    EXPECT_EQ(windows, 120u);
    const size_t eleven = full.find("[Window settings\\Window 11]");
    ASSERT_NE(eleven, std::string::npos);
    // Cut before "Window 11", the text holds windows 01 to 10 and 100 to 109. Reading by number
    // would stop after the tenth.
    EXPECT_FALSE(ReadsWhole(full.substr(0, eleven), windows, why));
    // The closing record is missing as well, yet the reason names the gap, which tells the user
    // more.
    EXPECT_NE(why.find("[Window settings\\Window 11] is missing while later windows are there"), std::string::npos)
        << why;
}

// A layout or profile saved by another editor in UTF-8 with its mark or in UTF-16 reads as the lists do:
// the same settings as the file the program wrote. One holding a character the program's single-byte
// text has no place for is refused as no profile (kept aside at start, never saved over).
TEST(ProfileLayout, EveryFormTheListsReadGivesTheSameLayout)
{
    ScratchFolder folder;
    PROFILE_SETTINGS saved;
    // The last character is one byte above 127. It is stored differently in UTF-8 and UTF-16, so
    // it comes back unchanged only if the text was really converted.
    saved.profileDirectory = "C:\\Corvantis\\Caf\xE9";
    saved.layout.windows.resize(2);
    saved.layout.windows[0].windowId = 129;
    saved.layout.windows[1].windowId = 134;
    const std::string path = folder.File("Layout.ini");
    ASSERT_TRUE(SaveProfile(saved, path, false));
    const std::string whole = ReadBytes(path);
    // What the file the program wrote gives, saved again.
    auto savedAgain = [&](const std::string& file) {
        PROFILE_SETTINGS read;
        EXPECT_TRUE(LoadProfile(read, file));
        const std::string again = folder.File("Again.ini");
        EXPECT_TRUE(SaveProfile(read, again, false));
        return ReadBytes(again);
    };
    // The reference is a load and save of the program's own file, not that file itself, so both
    // sides of the comparison have gone through the same steps.
    const std::string reference = savedAgain(path);
    for (const encodedfiles::FORM& form : encodedfiles::FormsOf(whole)) {
        SCOPED_TRACE(form.what);
        WriteBytes(path, form.bytes);
        CIniStore store;
        std::string why;
        ASSERT_TRUE(ReadProfileStore(store, path, &why)) << why;
        EXPECT_EQ(store.damagedRecords, 0u);
        EXPECT_TRUE(IsWholeProfileStore(store, &why)) << why;
        PROFILE_SETTINGS read;
        // The count starts at 1, so the 0 checked below proves that the load has written it.
        size_t damaged = 1;
        ASSERT_TRUE(LoadProfile(read, path, &why, nullptr, &damaged)) << why;
        EXPECT_EQ(damaged, 0u);
        EXPECT_EQ(read.profileDirectory, saved.profileDirectory);
        // Comparing inside EXPECT_TRUE makes a mismatch print the short message and not two whole
        // files.
        EXPECT_TRUE(savedAgain(path) == reference) << "the settings read differ from the file's";
    }
    for (const encodedfiles::FORM& form : encodedfiles::FormsBeyondLatin1(whole)) {
        SCOPED_TRACE(form.what);
        WriteBytes(path, form.bytes);
        PROFILE_SETTINGS read;
        // The value set here has to give way to the default: a refused file leaves a complete
        // default block and no mixture with what was there.
        read.profileDirectory = "kept?";
        std::string why;
        bool notAProfile = false;
        EXPECT_FALSE(LoadProfile(read, path, &why, &notAProfile));
        EXPECT_TRUE(notAProfile);
        EXPECT_NE(why.find("text with a character outside the Western single-byte set"), std::string::npos) << why;
        EXPECT_EQ(read.profileDirectory, "C:\\Corvantis\\Profile") << "the defaults";
        // The refused file keeps its bytes, so its owner can still open it in the editor it came
        // from.
        EXPECT_EQ(ReadBytes(path), form.bytes);
    }
}
