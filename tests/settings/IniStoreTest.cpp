/*
 * Checks a store of "[section]key=value" records from parsing through lookup to writing. Text
 * enters through LoadText or Load, or record by record through the Put calls, and comes out
 * through typed getters, views into the store, SaveText and Save. The tests compare what a getter
 * leaves in its output with what it returned, or the exact bytes written, since the byte order of
 * sections and keys is part of the format. Tests that save work in a ScratchFolder; one also sets
 * the data root, which outlives the test, and has to set it back.
 */
#include "settings/CIniStore.h"

#include <gtest/gtest.h>

#include "TestFiles.h"
#include "platform/core/Paths.h"

namespace {

std::string Value(const CIniStore& store, const char* section, const char* key)
{
    std::string text = "<none>";
    store.GetString(section, key, text);
    return text;
}

TEST(IniStoreFormat, ReadsRecordsInAnyOrderAndWritesThemSorted)
{
    // Unsorted, LF and CRLF mixed, blank lines and indentation, a section split in two, a repeated key,
    // names that differ only in case, two "=" and none (a record cut short: counted as damage and not
    // read), a leading blank kept in a value, ";" and "|" inside values, and a last record without
    // its line end.
    CIniStore store;
    store.LoadText("[Trading]Max Shares=100\r\n"
                   "\n"
                   "   [Connections]Server address=10.0.0.5   \n"
                   "[trading]Max Shares=7\r\n"
                   "[Trading]Formula=a=b=c\r\n"
                   "[Trading]NoEquals  \r\n"
                   "[Trading]Padded= 7\r\n"
                   "[Trading]Max Shares=200\r\n"
                   "[Connections]Chart Port=5300\r\n"
                   "[User settings]Columns=Sym,60,Last,50;|Bid,40;\r\n"
                   "[Connections]Z=last");

    // The last record of a key wins, here 200 over 100, even with other sections in between. Names
    // compare byte for byte, so "trading" is a section of its own and its 7 does not touch
    // "Trading".
    EXPECT_EQ(Value(store, "Trading", "Max Shares"), "200");
    EXPECT_EQ(Value(store, "trading", "Max Shares"), "7");
    EXPECT_EQ(Value(store, "Trading", "Formula"), "a=b=c");
    EXPECT_EQ(Value(store, "Trading", "NoEquals"), "<none>");
    // Only the record without "=" counts as damage; the empty line and the indented record do not.
    EXPECT_EQ(store.damagedRecords, 1u);
    EXPECT_EQ(Value(store, "Trading", "Padded"), " 7");
    EXPECT_EQ(Value(store, "Connections", "Z"), "last");

    EXPECT_EQ(store.SaveText(),
              "[Connections]Chart Port=5300\r\n"
              "[Connections]Server address=10.0.0.5\r\n"
              "[Connections]Z=last\r\n"
              "\r\n"
              "[Trading]Formula=a=b=c\r\n"
              "[Trading]Max Shares=200\r\n"
              "[Trading]Padded= 7\r\n"
              "\r\n"
              "[User settings]Columns=Sym,60,Last,50;|Bid,40;\r\n"
              "\r\n"
              "[trading]Max Shares=7\r\n"
              "\r\n");
}

TEST(IniStoreFormat, SavedFileLoadsBackTheSame)
{
    ScratchFolder folder;
    CIniStore store;
    store.PutString("A", "k", "v;|x");
    // An empty key is a real key: the record is written with nothing between "]" and "=", and must
    // load back as such.
    store.PutString("A", "", "empty key");
    store.PutString("B\\Window 01", "Window's symbol", "MSFT");
    store.PutString("B", "blank", "");
    store.PutString("C", "latin", "\xBB quoted \"%s\"");
    ASSERT_TRUE(store.Save(folder.File("a.ini")));

    CIniStore back;
    ASSERT_TRUE(back.Load(folder.File("a.ini")));
    // Comparing the whole maps also covers the empty key, the empty value, the backslash in a
    // section name and the byte above 127.
    EXPECT_EQ(back.Sections(), store.Sections());
    // Save writes beside the target under the name with ".tmp" added; after a successful save that
    // file must be gone.
    EXPECT_FALSE(std::filesystem::exists(folder.File("a.ini.tmp")));

    // A save over an existing file keeps that file's permissions.
    namespace fs = std::filesystem;
    // Read and write for the owner alone is narrower than what a newly created file commonly gets,
    // so a save that replaced the file without carrying its permissions over would show here.
    fs::permissions(folder.File("a.ini"), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(store.Save(folder.File("a.ini")));
    EXPECT_EQ(fs::status(folder.File("a.ini")).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST(IniStoreFormat, DropsIncompleteRecordsAndHandlesEmptyOrMissingFiles)
{
    ScratchFolder folder;
    CIniStore store;
    // LoadText adds to what the store holds: the three calls on this store end up together in the
    // text saved below. A record needs its closing bracket and something after it, so "[A]" and
    // "[B" leave nothing behind.
    store.LoadText("[A]x=1\r\n[A]y=2\r\n[A]");  // ends right after the bracket
    store.LoadText("[B]z=3\r\n[B");            // ends before any bracket
    // The length 17 is given because a string built from the bare literal would end at the zero
    // byte. Loading keeps "ab" and drops "cd" and the blanks up to the line end.
    store.LoadText(std::string("[C]zero=ab\0cd  \r\n", 17));  // a zero byte ends the value
    EXPECT_EQ(store.SaveText(), "[A]x=1\r\n[A]y=2\r\n\r\n[B]z=3\r\n\r\n[C]zero=ab\r\n\r\n");

    // An empty file is a valid store without sections; a file that is not there is a failure with
    // a reason. Callers can tell the two apart by the result alone.
    WriteBytes(folder.File("empty.ini"), "");
    CIniStore empty;
    EXPECT_TRUE(empty.Load(folder.File("empty.ini")));
    EXPECT_TRUE(empty.Sections().empty());

    CIniStore missing;
    EXPECT_FALSE(missing.Load(folder.File("missing.ini")));
    EXPECT_FALSE(missing.errorText.empty());
}

TEST(IniStoreFormat, ValueWithLineBreakOrZeroCannotAddRecords)
{
    CIniStore store;
    // The carriage return and the line feed each become one blank, hence the two blanks after
    // "one" in the saved text. Without this, the rest of the value would load back as a record of
    // [Connections].
    store.PutString("Trading", "Comment", "one\r\n[Connections]Server address=6.6.6.6");
    // A zero byte given to PutString becomes a blank and the text after it is kept, whereas a zero
    // byte in loaded text ends the value.
    store.PutString("Trading", "Zero", std::string("ab\0[X]y=1", 9));
    EXPECT_EQ(store.SaveText(), "[Trading]Comment=one  [Connections]Server address=6.6.6.6\r\n"
                                "[Trading]Zero=ab [X]y=1\r\n\r\n");
}

TEST(IniStoreGetters, MissingSectionFailsMissingKeyKeepsTheValue)
{
    CIniStore store;
    store.LoadText("[S]k=5\r\n");
    int32_t i = 9;
    uint32_t u = 9;
    float f = 9;
    RECT r{1, 2, 3, 4};
    unsigned char bytes[2] = {7, 7};
    std::string text = "keep  ";

    // A missing section makes each getter return false and leave its output alone, trailing blanks
    // included.
    EXPECT_FALSE(store.GetInt("T", "k", i));
    EXPECT_FALSE(store.GetUInt("T", "k", u));
    EXPECT_FALSE(store.GetFloat("T", "k", f));
    EXPECT_FALSE(store.GetRect("T", "k", r));
    EXPECT_FALSE(store.GetByteArray("T", "k", bytes, 2));
    EXPECT_FALSE(store.GetString("T", "k", text));
    EXPECT_EQ(text, "keep  ");

    // With the section there but the key missing, the number and text getters return true and keep
    // the caller's value, so a caller can set its default first and ignore the result. GetRect and
    // GetByteArray return false instead.
    EXPECT_TRUE(store.GetInt("S", "none", i));
    EXPECT_TRUE(store.GetUInt("S", "none", u));
    EXPECT_TRUE(store.GetFloat("S", "none", f));
    EXPECT_FALSE(store.GetRect("S", "none", r));
    EXPECT_FALSE(store.GetByteArray("S", "none", bytes, 2));
    EXPECT_TRUE(store.GetString("S", "none", text));
    EXPECT_EQ(i, 9);
    EXPECT_EQ(u, 9u);
    EXPECT_EQ(f, 9.0f);
    EXPECT_EQ(r, (RECT{1, 2, 3, 4}));
    EXPECT_EQ(bytes[0], 7);
    EXPECT_EQ(text, "keep");  // trailing blanks go even when the key is missing

    // GetSection replaces the caller's map only when the section exists: "old" survives the first
    // call and is gone after the second.
    CIniStore::KEY_MAP keys{{"old", "1"}};
    EXPECT_FALSE(store.GetSection("T", keys));
    EXPECT_EQ(keys.size(), 1u);
    EXPECT_TRUE(store.GetSection("S", keys));
    EXPECT_EQ(keys, (CIniStore::KEY_MAP{{"k", "5"}}));
}

// One text with what each integer getter makes of it. The value beside a false flag is not
// compared; the test then expects the starting value.
struct NUMBER_CASE {
    const char* text;
    bool intStored;
    int32_t intValue;
    bool uintStored;
    uint32_t uintValue;
};

TEST(IniStoreGetters, IntegersReadLikeAStreamAndKeepTheValueOnFailure)
{
    const NUMBER_CASE cases[] = {
        {"7", true, 7, true, 7},
        {" 7", true, 7, true, 7},
        {"+7", true, 7, true, 7},
        {"12abc", true, 12, true, 12},
        {"-1", true, -1, true, 4294967295u},
        {"2147483647", true, 2147483647, true, 2147483647u},
        {"2147483648", false, 0, true, 2147483648u},
        {"-2147483648", true, INT32_MIN, true, 2147483648u},
        {"4294967295", false, 0, true, 4294967295u},
        {"4294967296", false, 0, false, 0},
        {"99999999999999999999999", false, 0, false, 0},
        {"abc", false, 0, false, 0},
        {"", false, 0, false, 0},
        {"-", false, 0, false, 0},
    };
    // The getters start from 555, a number no case expects, so an untouched output is told from a
    // stored one. They return true even for "abc": the result speaks of the section, not of the
    // number. A minus sign wraps for the unsigned read, so "-1" gives 2^32 - 1 = 4294967295, while
    // 4294967296 fits neither type.
    for (const NUMBER_CASE& c : cases) {
        SCOPED_TRACE(c.text);
        CIniStore store;
        store.PutString("S", "k", c.text);
        int32_t i = 555;
        uint32_t u = 555;
        EXPECT_TRUE(store.GetInt("S", "k", i));
        EXPECT_TRUE(store.GetUInt("S", "k", u));
        EXPECT_EQ(i, c.intStored ? c.intValue : 555);
        EXPECT_EQ(u, c.uintStored ? c.uintValue : 555u);
    }
}

TEST(IniStoreGetters, FloatsReadAndWriteWithSixSignificantDigits)
{
    // Fixed notation holds down to 0.0001; 0.00001 and 1234567, which needs seven digits, are
    // written with an exponent.
    const std::pair<float, const char*> written[] = {
        {0.85f, "0.85"}, {0.01f, "0.01"}, {1.5f, "1.5"}, {2.0f, "2"}, {0.0f, "0"},
        {-0.25f, "-0.25"}, {1234567.0f, "1.23457e+06"}, {0.0001f, "0.0001"}, {0.00001f, "1e-05"},
    };
    for (const auto& [value, text] : written) {
        CIniStore store;
        store.PutFloat("S", "k", value);
        EXPECT_EQ(Value(store, "S", "k"), text);
    }

    // Six digits lose information: 1234567 is stored as 1.23457e+06 and comes back as 1234570. A
    // float that needs more digits does not survive a save.
    CIniStore store;
    store.PutFloat("S", "k", 1234567.0f);
    float back = 0;
    store.GetFloat("S", "k", back);
    EXPECT_EQ(back, 1234570.0f);

    const std::pair<const char*, float> read[] = {
        {"0.85", 0.85f}, {" 1.5x", 1.5f}, {"2e1", 20.0f}, {"abc", 9.0f}, {"", 9.0f}, {"1e99", 9.0f},
    };
    // The 9.0 set before each read stays for text without a number and for 1e99, which is past a
    // float's range. Text after a number is ignored, so " 1.5x" gives 1.5.
    for (const auto& [text, expected] : read) {
        SCOPED_TRACE(text);
        CIniStore s;
        s.PutString("S", "k", text);
        float value = 9.0f;
        s.GetFloat("S", "k", value);
        EXPECT_EQ(value, expected);
    }
}

TEST(IniStoreGetters, RectanglesAreStoredBottomLeftRightTop)
{
    CIniStore store;
    // RECT lists left, top, right, bottom, but the text holds bottom, left, right, top: left 10,
    // top 20, right 400, bottom -300 become "-300,10,400,20". Reading the text in RECT order would
    // mix up the sides.
    store.PutRect("S", "r", RECT{10, 20, 400, -300});
    EXPECT_EQ(Value(store, "S", "r"), "-300,10,400,20");
    RECT back{};
    EXPECT_TRUE(store.GetRect("S", "r", back));
    EXPECT_EQ(back, (RECT{10, 20, 400, -300}));

    store.PutString("S", "t", "10,20,30,40");
    EXPECT_TRUE(store.GetRect("S", "t", back));
    EXPECT_EQ(back, (RECT{20, 40, 30, 10}));  // left, top, right, bottom

    // A short or malformed text never reads past its end; missing sides stay.
    store.PutString("S", "short", "5,x");
    RECT partial{1, 2, 3, 4};
    // The first item, 5, is the bottom and the second, "x", reads as 0 for the left. Right and top
    // have no item and keep 3 and 2.
    EXPECT_TRUE(store.GetRect("S", "short", partial));
    EXPECT_EQ(partial, (RECT{0, 2, 3, 5}));

    // A side beyond any screen marks a damaged line: the rectangle keeps what it held.
    const char* const damaged[] = {"2147483647,2147483647,-2147483648,-2147483648", "10,20,30,1000001",
                                   "-1000001,0,0,0", "99999999999999999999,1,2,3"};
    // One side out of range rejects all four: in "10,20,30,1000001" only the top is too large, yet
    // none is stored. The getter still returns true, so the result does not reveal the damage.
    for (const char* text : damaged) {
        store.PutString("S", "far", text);
        RECT kept{1, 2, 3, 4};
        EXPECT_TRUE(store.GetRect("S", "far", kept));
        EXPECT_EQ(kept, (RECT{1, 2, 3, 4})) << text;
    }
    // The limit itself is allowed: 1000000 passes on either side of zero, 1000001 does not.
    store.PutString("S", "edge", "1000000,-1000000,1000000,-1000000");
    EXPECT_TRUE(store.GetRect("S", "edge", back));
    EXPECT_EQ(back, (RECT{-1000000, -1000000, 1000000, 1000000}));
}

TEST(IniStoreGetters, ByteArraysRoundTripEveryValue)
{
    unsigned char all[256];
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<unsigned char>(i);
    CIniStore store;
    store.PutByteArray("S", "b", all, 256);
    unsigned char back[256] = {};
    EXPECT_TRUE(store.GetByteArray("S", "b", back, 256));
    EXPECT_EQ(std::memcmp(all, back, 256), 0);

    const unsigned char three[] = {0x41, 0x0A, 0x05};
    store.PutByteArray("S", "three", three, 3);
    // Each byte takes two hexadecimal places and a comma, with a blank in place of a leading zero:
    // 0x0A is written " A,". That width is what tells it from the older form, where "A," means the
    // letter A.
    EXPECT_EQ(Value(store, "S", "three"), "41, A, 5,");
    store.PutByteArray("S", "none", three, 0);
    EXPECT_EQ(Value(store, "S", "none"), "");
}

TEST(IniStoreGetters, ByteArraysReadTheOlderOneCharacterFormAndStopAtTheTextsEnd)
{
    CIniStore store;
    store.PutString("S", "old", "A,b,C,");
    store.PutString("S", "short", "41,42");
    unsigned char old[4] = {9, 9, 9, 9};
    EXPECT_TRUE(store.GetByteArray("S", "old", old, 4));
    // One character before the comma stands for itself, so "A" gives 0x41 and not 0x0A. The text
    // has three items, and the fourth byte keeps its 9.
    EXPECT_EQ(old[0], 'A');
    EXPECT_EQ(old[1], 'b');
    EXPECT_EQ(old[2], 'C');
    EXPECT_EQ(old[3], 9);

    unsigned char shortRead[4] = {9, 9, 9, 9};
    EXPECT_TRUE(store.GetByteArray("S", "short", shortRead, 4));
    EXPECT_EQ(shortRead[0], 0x41);
    EXPECT_EQ(shortRead[1], 0x42);  // a last item without comma counts as the one before it
    EXPECT_EQ(shortRead[2], 9);

    // A hexadecimal read does not change how a later older-form value is read.
    unsigned char again[4] = {9, 9, 9, 9};
    EXPECT_TRUE(store.GetByteArray("S", "old", again, 4));
    EXPECT_EQ(again[0], 'A');
}

TEST(IniStoreSave, MissingFolderFailsWithAReason)
{
    ScratchFolder folder;
    CIniStore store;
    store.PutString("A", "k", "v");
    EXPECT_FALSE(store.Save(folder.File("no/such/folder/Profile.ini")));
    // The reason names the path that failed, so it can be shown to a user as it is.
    EXPECT_NE(store.errorText.find("no/such/folder"), std::string::npos);
}

TEST(IniStoreSave, AWriteThatFailsMidwayLeavesTheOldFileIntact)
{
    ScratchFolder folder;
    const std::string path = folder.File("Profile.ini");
    const std::string old = "[A]k=old\r\n\r\n";
    WriteBytes(path, old);

    CIniStore store;
    // Each record takes at least 67 bytes, so 200 of them come to over 13000 and cannot fit under
    // the limit of 1000 set below.
    for (int i = 0; i < 200; ++i)
        store.PutString("Section", "Key " + std::to_string(i), std::string(50, 'x'));

    // Let the file system refuse anything past 1000 bytes, as a full disk would.
    bool saved_ok = true;
    // saved_ok starts out true, so the check below also fails if the callback was never run.
    ASSERT_TRUE(WithFileSizeLimit(1000, [&] { saved_ok = store.Save(path); }));

    EXPECT_FALSE(saved_ok);
    EXPECT_FALSE(store.errorText.empty());
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST(IniStoreSave, StoredFormPathsReachTheDataRoot)
{
    ScratchFolder folder;
    SetDataRoot(folder.Path().string());
    // Save does not create folders, so the one the stored path leads to has to be there first.
    std::filesystem::create_directories(folder.File("Corvantis"));
    CIniStore store;
    store.PutString("A", "k", "v");
    // The drive is dropped and the rest is looked up under the data root, so this lands in
    // Corvantis/Profile.ini of the scratch folder.
    const bool ok = store.Save("C:\\Corvantis\\Profile.ini");
    // The root is set back before the assertion, because a failing ASSERT leaves the test at once
    // and later tests would run with this root.
    SetDataRoot("");
    ASSERT_TRUE(ok) << store.errorText;
    EXPECT_EQ(ReadBytes(folder.File("Corvantis/Profile.ini")), "[A]k=v\r\n\r\n");
}

}  // namespace

namespace {

// The file a store of these records must write: sections and keys in byte order.
std::string ExpectedText(const CIniStore::SECTION_MAP& sections)
{
    std::string text;
    for (const auto& [section, keys] : sections) {
        for (const auto& [key, value] : keys)
            text += "[" + section + "]" + key + "=" + value + "\r\n";
        text += "\r\n";
    }
    return text;
}

}  // namespace

TEST(IniStoreLookup, ManyPutsAndOverwritesMatchAnOrderedMap)
{
    // Window-like sections that take the same keys in the same order, one that takes them in another
    // order and one that lacks a key; keys that share their first sixteen bytes or are a prefix of
    // another; an empty key and section; a zero byte inside a key; values that shrink and grow.
    const std::string keys[] = {"Window ID",
                                "Window type",
                                "Linked OpenBook window",
                                "Linked OpenBook window rect",
                                "Linked OpenBook windoW",
                                "Sorter Min Price",
                                "Sorter Max Price",
                                "",
                                std::string("a\0b", 3),
                                std::string("a", 1),
                                "301",
                                "1001"};
    CIniStore::SECTION_MAP expected;
    CIniStore store;
    uint32_t seed = 12345;
    // The comma operator updates the seed first and then yields its bits 8 to 23; the lowest bits
    // of such a generator repeat after short cycles. The fixed seed makes each run put the same
    // sequence.
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
    for (int round = 0; round < 3; ++round) {
        for (int window = 0; window < 40; ++window) {
            const std::string section = "Window settings\\Window " + std::to_string(window);
            for (size_t k = 0; k < std::size(keys); ++k) {
                // Window 7 takes the twelve keys backwards: k = 0 gives index 11 and k = 11 gives
                // index 0.
                const size_t at = window == 7 ? std::size(keys) - 1 - k : k;  // the other order
                if (window == 9 && at == 3)
                    continue;  // one key fewer
                // Lengths run from 0 to 39 and change from round to round, so a value is
                // overwritten by both shorter and longer ones. The store and the map get the same
                // finished string.
                const std::string value(next() % 40, static_cast<char>('a' + (next() % 26)));
                store.PutString(section, keys[at], value);
                expected[section][keys[at]] = value;
            }
        }
        // A hundred of the 500 puts go to the empty section, the others to 30 sections. With only
        // 200 key names, many puts hit a key that is already there.
        for (int i = 0; i < 500; ++i) {
            const std::string section = i % 5 == 0 ? std::string() : "S" + std::to_string(next() % 30);
            const std::string key = "Key " + std::to_string(next() % 200);
            const std::string value = std::to_string(next()) + std::string(next() % 3 == 0 ? 30 : 0, 'x');
            store.PutString(section, key, value);
            expected[section][key] = value;
        }
    }
    EXPECT_EQ(store.Sections(), expected);
    EXPECT_EQ(store.SaveText(), ExpectedText(expected));
    for (const auto& [section, sectionKeys] : expected) {
        for (const auto& [key, value] : sectionKeys) {
            std::string text;
            ASSERT_TRUE(store.GetString(section, key, text));
            ASSERT_EQ(text, value) << section << "/" << key;
        }
    }
    EXPECT_EQ(Value(store, "Window settings\\Window 9", "Linked OpenBook window rect"), "<none>");

    // The text reads back as the same store, and a copy of the store is a store of its own.
    CIniStore back;
    // This also covers the key with a zero byte inside: in a key the zero survives both writing
    // and loading, unlike in a value.
    back.LoadText(store.SaveText());
    EXPECT_EQ(back.Sections(), expected);
    CIniStore copy = store;
    copy.PutString("Window settings\\Window 1", "Window ID", "changed");
    EXPECT_EQ(store.SaveText(), ExpectedText(expected));
    EXPECT_EQ(Value(copy, "Window settings\\Window 1", "Window ID"), "changed");
}

TEST(IniStoreLookup, ViewsOfTheStoreReadInByteOrderAndCanBePutBack)
{
    CIniStore store;
    store.LoadText("[B]z=1\r\n[B]a=2  \r\n[A]k=v\r\n[B]10=3\r\n");
    EXPECT_TRUE(store.HasSection("B"));
    EXPECT_FALSE(store.HasSection("b"));
    EXPECT_EQ(store.SectionNames(), (std::vector<std::string_view>{"A", "B"}));

    CIniStore::KEY_VIEWS keys{{"old", "1"}};
    EXPECT_FALSE(store.GetSection("C", keys));
    EXPECT_EQ(keys.size(), 1u);
    ASSERT_TRUE(store.GetSection("B", keys));
    // Digits sort before letters, so "10" comes first whatever order the file had, and "2  " is
    // already trimmed in the views.
    EXPECT_EQ(keys, (CIniStore::KEY_VIEWS{{"10", "3"}, {"a", "2"}, {"z", "1"}}));

    std::string_view text = "kept";
    EXPECT_FALSE(store.GetText("C", "k", text));
    // For a missing key GetText returns true and empties the text, whereas GetString keeps the
    // caller's value.
    EXPECT_TRUE(store.GetText("B", "k", text));
    EXPECT_EQ(text, "");
    store.PutString("B", "padded", "x  ");
    EXPECT_TRUE(store.GetText("B", "padded", text));
    EXPECT_EQ(text, "x");

    // A shorter value written over a longer one ends where it ends for the number readers too.
    store.PutString("B", "n", "12345");
    // If the end of the shorter value were not marked, the leftovers of "12345" would make this
    // read as 72345.
    store.PutString("B", "n", "7");
    int32_t number = 0;
    EXPECT_TRUE(store.GetInt("B", "n", number));
    EXPECT_EQ(number, 7);

    // Texts that point into the store, each put back while the store grows under it.
    const auto z = [&store] {
        // The view is fetched anew for each put, since a put may move the text that an earlier
        // view points to.
        std::string_view value;
        store.GetText("B", "z", value);
        return value;
    };
    for (int i = 0; i < 200; ++i) {
        // Index 1 stays "B" throughout: the sections are A and B, and each "Copy ..." sorts after
        // them. Both the name and the value point into the store's own memory, so PutString has to
        // cope with arguments that its own growth would move.
        store.PutString(store.SectionNames()[1], "k" + std::to_string(i), z());
        store.PutString("Copy " + std::to_string(i), store.SectionNames()[1], z());
        store.PutString("B", "z", z());  // the same value over itself
    }
    EXPECT_EQ(Value(store, "B", "k199"), "1");
    EXPECT_EQ(Value(store, "Copy 199", "B"), "1");
    EXPECT_EQ(Value(store, "B", "z"), "1");
}
