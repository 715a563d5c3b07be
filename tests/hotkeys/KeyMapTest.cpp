#include "hotkeys/CKeyMap.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// A key press as a tool window sees it: the scan code with its extended bit, whether Alt is held (the
// context bit of the key message) and which side modifier keys are down. Flags follow the window's
// rule: side bits from the six side keys; generic bits only when no side key is down.
struct Stroke {
    unsigned scan;
    bool extended;
    const char* sides;  // any of "LS" "LA" "LC" "RS" "RA" "RC", or generic "S" "A" "C" (space separated)
};

std::uint16_t FlagsOf(const std::string& sides)
{
    // The generic keys are down whenever a side key is, as the keyboard reports them.
    KEY_MODIFIER_STATE st;
    std::size_t pos = 0;
    while (pos < sides.size()) {
        std::size_t end = sides.find(' ', pos);
        if (end == std::string::npos)
            end = sides.size();
        const std::string s = sides.substr(pos, end - pos);
        st.leftShift |= s == "LS";
        st.leftAlt |= s == "LA";
        st.leftCtrl |= s == "LC";
        st.rightShift |= s == "RS";
        st.rightAlt |= s == "RA";
        st.rightCtrl |= s == "RC";
        st.shift |= s == "S" || s == "LS" || s == "RS";
        st.alt |= s == "A" || s == "LA" || s == "RA";
        st.ctrl |= s == "C" || s == "LC" || s == "RC";
        pos = end + 1;
    }
    return ModifierFlagsFromKeyState(st);
}

bool AltHeld(const std::string& sides)
{
    return sides.find('A') != std::string::npos;
}

// The key code as a window takes it from a key message's lParam (repeat bit set, to show it is cleared).
std::uint16_t KeyCodeOf(const Stroke& s)
{
    std::uint32_t lParam = 1u | (s.scan << 16) | (s.extended ? 1u << 24 : 0u) | (AltHeld(s.sides) ? 1u << 29 : 0u);
    lParam |= 1u << 30;
    return KeyCodeFromLParam(lParam);
}

class DefaultKeyMap : public ::testing::Test {
protected:
    void SetUp() override { map.SetDefaultKeys(true); }
    CKeyMap map;
};

TEST_F(DefaultKeyMap, KeyStrokeToCommandPerContext)
{
    struct Row {
        const char* what;
        Stroke stroke;
        unsigned long context;
        int expected;
    };
    const Row rows[] = {
        {"left Shift+U folds to Shift", {0x16, false, "LS"}, 129, 105},
        {"right Shift+U folds to Shift", {0x16, false, "RS"}, 129, 105},
        {"generic Shift+U", {0x16, false, "S"}, 129, 105},
        {"Shift+U in the positions window", {0x16, false, "LS"}, 132, 0},
        {"Pause in Level 2", {0x45, false, ""}, 129, 509},
        {"Pause in the session", {0x45, false, ""}, 0, 633},
        {"Pause in positions", {0x45, false, ""}, 132, 633},
        {"Pause in the ticker", {0x45, false, ""}, 134, 633},
        {"backslash in Level 2", {0x2B, false, ""}, 129, 603},
        {"backslash in positions", {0x2B, false, ""}, 132, 706},
        {"backslash in the stock sorter", {0x2B, false, ""}, 138, 0},
        {"Shift+backslash anywhere", {0x2B, false, "RS"}, 138, 601},
        {"right arrow in Level 2", {0x4D, true, ""}, 129, 607},
        {"right arrow in positions", {0x4D, true, ""}, 132, 702},
        {"left Ctrl+right arrow", {0x4D, true, "LC"}, 129, 605},
        {"left Alt+right arrow carries the Alt bit", {0x4D, true, "LA"}, 129, 608},
        {"right Alt+Space is its own binding", {0x39, false, "RA"}, 129, 635},
        {"left Alt+Space is its own binding", {0x39, false, "LA"}, 129, 636},
        {"generic Alt+Space is not bound", {0x39, false, "A"}, 129, 0},
        {"left Alt+D folds to Alt+D", {0x20, false, "LA"}, 129, 505},
        {"Delete is for every window", {0x53, true, ""}, 474, 604},
        {"keypad Delete is another key", {0x53, false, ""}, 129, 0},
        {"Enter", {0x1C, false, ""}, 129, 649},
        {"keypad Enter", {0x1C, true, ""}, 129, 651},
        {"Ctrl+C in executions", {0x2E, false, "LC"}, 130, 630},
        {"Ctrl+C in Level 2", {0x2E, false, "LC"}, 129, 0},
        {"Tab in any window", {0x0F, false, ""}, 1039, 620},
        {"Insert in the stock sorter", {0x52, true, ""}, 138, 628},
        {"Insert in Level 2 is not Shift+Insert", {0x52, true, ""}, 129, 0},
        {"Shift+Insert", {0x52, true, "LS"}, 129, 502},
        {"three side keys fold to three generic bits", {0x16, false, "LS LA LC"}, 129, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(map.GetCommand(KeyCodeOf(r.stroke), FlagsOf(r.stroke.sides), r.context), r.expected);
    }
}

TEST_F(DefaultKeyMap, SideBindingsAreFoundOnlyForTheirSide)
{
    CKeyMap m;
    ASSERT_TRUE(m.AddKey(401, MakeKeyValue(0x3B, KEYFLAG_LSHIFT)));
    EXPECT_EQ(m.GetCommand(0x3B, KEYFLAG_LSHIFT, 129), 401);
    EXPECT_EQ(m.GetCommand(0x3B, KEYFLAG_RSHIFT, 129), 0);
    EXPECT_EQ(m.GetCommand(0x3B, KEYFLAG_SHIFT, 129), 0);  // generic presses are not folded

    // Left Shift with right Alt folds to Shift+Alt.
    ASSERT_TRUE(m.AddKey(402, MakeKeyValue(0x3C, KEYFLAG_SHIFT | KEYFLAG_ALT)));
    EXPECT_EQ(m.GetCommand(0x3C, KEYFLAG_LSHIFT | KEYFLAG_RALT, 129), 402);
    // An exact side binding wins over the generic one.
    ASSERT_TRUE(m.AddKey(403, MakeKeyValue(0x3C, KEYFLAG_LSHIFT | KEYFLAG_RALT)));
    EXPECT_EQ(m.GetCommand(0x3C, KEYFLAG_LSHIFT | KEYFLAG_RALT, 129), 403);
    EXPECT_EQ(m.GetCommand(0x3C, KEYFLAG_RSHIFT | KEYFLAG_RALT, 129), 402);
}

TEST_F(DefaultKeyMap, ApplyingTheDefaultsTwiceChangesNothing)
{
    const auto before = map.GetProfileEntries();
    EXPECT_EQ(before.size(), 92u);
    map.SetDefaultKeys(false);
    EXPECT_EQ(map.GetProfileEntries(), before);
    // The pairs sharing a key keep their order: the context-129 command first.
    const auto* pause = map.GetKeyCommands(MakeKeyValue(0x45, 0));
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(*pause, (std::vector<COMMAND_TYPE>{CMD_DIRECT_PLUS, CMD_INSIDE_MOVES}));
}

TEST(KeyMap, AddKeyClashRules)
{
    CKeyMap m;
    const std::uint32_t f5 = MakeKeyValue(0x3F, 0);
    EXPECT_TRUE(m.AddKey(405, f5));    // context 129
    EXPECT_FALSE(m.AddKey(401, f5));   // another 129 command
    EXPECT_TRUE(m.AddKey(702, f5));    // 132 joins
    EXPECT_TRUE(m.AddKey(630, f5));    // 130 joins
    EXPECT_TRUE(m.AddKey(633, f5));    // a context-0 command may come last
    EXPECT_FALSE(m.AddKey(628, f5));   // nothing joins after it, whatever its context
    EXPECT_TRUE(m.AddKey(405, MakeKeyValue(0x40, 0)));  // already bound: true, and it keeps its key
    EXPECT_EQ(m.FindKey(405), f5);

    const std::uint32_t f6 = MakeKeyValue(0x40, 0);
    EXPECT_TRUE(m.AddKey(157, f6));  // no context entry: behaves as context 0
    for (int other : {401, 703, 628, 604, 146})
        EXPECT_FALSE(m.AddKey(other, f6)) << other;
    EXPECT_EQ(m.GetCommand(0x40, 0, 1039), 157);

    const std::uint32_t f7 = MakeKeyValue(0x41, 0);
    EXPECT_TRUE(m.AddKey(604, f7));
    EXPECT_FALSE(m.AddKey(402, f7));  // a context-0 command blocks the key
}

TEST(KeyMap, KeyValueZeroIsNoKey)
{
    CKeyMap m;
    EXPECT_FALSE(m.AddKey(105, 0));
    EXPECT_EQ(m.FindKey(105), 0u);
    EXPECT_EQ(m.GetKeyCount(), 0u);
    m.SetDefaultKeys(false);
    EXPECT_EQ(m.FindKey(105), MakeKeyValue(0x16, 1));  // took its default, and only that
}

TEST(KeyMap, RefusedReassignmentKeepsThePreviousKeyAndPlace)
{
    CKeyMap m;
    m.SetDefaultKeys(true);
    const std::uint32_t shiftU = MakeKeyValue(0x16, 1);
    // Delete holds 604 (any window): moving 105 there is refused, 105 keeps Shift+U.
    EXPECT_FALSE(m.ReassignKey(0x153, 0, 105));
    EXPECT_EQ(m.FindKey(105), shiftU);
    EXPECT_EQ(m.GetCommand(0x16, KEYFLAG_LSHIFT, 129), 105);

    // 509 shares Pause with 633 (context 0). If a refused move put 509 back at the end, 633 would
    // shadow it in the Level 2 window.
    EXPECT_FALSE(m.ReassignKey(0x153, 0, 509));
    EXPECT_EQ(m.GetCommand(0x45, 0, 129), 509);
    EXPECT_EQ(m.GetCommand(0x45, 0, 132), 633);

    // An accepted move frees the old key.
    EXPECT_TRUE(m.ReassignKey(0x16, 4, 105));
    EXPECT_EQ(m.FindKey(105), MakeKeyValue(0x16, 4));
    EXPECT_EQ(m.GetKeyCommands(shiftU), nullptr);
    // A command without a key can be assigned one.
    EXPECT_TRUE(m.ReassignKey(0x17, 4, 290));
    EXPECT_EQ(m.GetCommand(0x17, KEYFLAG_RCTRL, 129), 290);
}

TEST(KeyMap, CommandKeyOutputsUntouchedWhenUnbound)
{
    CKeyMap m;
    std::uint16_t code = 77, flags = 88;
    std::string text = "keep";
    m.GetCommandKey(105, code, flags);
    m.GetCommandKeyText(105, text);
    EXPECT_EQ(code, 77);
    EXPECT_EQ(flags, 88);
    EXPECT_EQ(text, "keep");
    m.AddKey(105, MakeKeyValue(0x149, 8));
    m.GetCommandKey(105, code, flags);
    m.GetCommandKeyText(105, text);
    EXPECT_EQ(code, 0x149);
    EXPECT_EQ(flags, 8);
    EXPECT_EQ(text, "L Shift+PAGE UP");
}

TEST(KeyMap, KeyTexts)
{
    struct Row {
        std::uint16_t keyCode;
        std::uint16_t flags;
        const char* text;
    };
    const Row rows[] = {
        {0x1E, 0, "A"},
        {0x1E, 7, "A"},  // no prefix for all three generic bits
        {0x1E, 9, "A"},  // nor for generic and side bits mixed
        {0x1E, 8 | 16 | 32, "A"},
        {0, 2003, ""},
        {0, 5, "Shift+Ctrl+"},
        {0x4E, 1, "Shift+NUM +"},
        {0x11C, 0, "NUM ENTER"},
        {0x15B, 24, "L_Shift+L_Alt+LEFT WINDOWS"},
        {0x3B, 384, "R_Alt+R_Ctrl+F1"},
        {0x2039, 128, "R Alt+SPACE"},
        {0x2B, 256, "R Ctrl+\\"},
        {0x151, 320, "R_Shift+R_Ctrl+PAGE DOWN"},
        {0x45, 0, "PAUSE"},
        {0x145, 0, "NUM LOCK"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(CKeyMap::GetKeyText(r.keyCode, r.flags), r.text) << r.keyCode << "/" << r.flags;
    int withPrefix = 0;
    for (int f = 0; f < 512; ++f)
        withPrefix += *CKeyMap::GetModifierPrefix(static_cast<std::uint16_t>(f)) != '\0';
    EXPECT_EQ(withPrefix, 27);
}

TEST(KeyMapProfile, LoadKeepsStoredBindingsDropsConflictsAndFillsDefaults)
{
    // As the profile store yields the section: ordered by name.
    const std::map<std::string, std::string> section = {
        {"105", "262166"},     // Ctrl+U
        {"111", "262166"},     // same key, same context: dropped; 111 gets its default Shift+Y
        {"604", "0"},          // no key: 604 gets its default Delete
        {"619", "131072000"},  // placeholder (flags 2000): keeps 619 away from Alt+C
        {"abc", "77"},         // not a command
        {"0", "88"},           // command 0 is never bound
        {"633x", "65"},        // read as C reads numbers: 633 on F7
    };
    CKeyMap m;
    m.AddKey(401, MakeKeyValue(0x30, 0));  // whatever was there before goes
    m.LoadProfileEntries(section);
    EXPECT_EQ(m.FindKey(105), 262166u);
    EXPECT_EQ(m.FindKey(111), MakeKeyValue(0x15, 1));
    EXPECT_EQ(m.FindKey(604), MakeKeyValue(0x153, 0));
    EXPECT_EQ(m.FindKey(619), 131072000u);
    EXPECT_EQ(m.FindKey(633), 65u);
    EXPECT_EQ(m.FindKey(401), MakeKeyValue(0x3B, 0));  // back on its default F1
    EXPECT_EQ(m.GetCommand(0x16, KEYFLAG_LSHIFT, 129), 0);  // 105's default key stays free
    EXPECT_EQ(m.GetCommand(0x202E, KEYFLAG_LALT, 0), 0);
    EXPECT_EQ(m.GetCommand(0x41, 0, 129), 633);  // F7's default (506 Hidden) was refused after 633
    EXPECT_EQ(m.FindKey(506), 0u);
}

// The section's lines as the profile holds them ("<command>=<key value>"), in and out.
std::vector<std::pair<std::string, std::string>> ParseLines(const std::string& text)
{
    std::vector<std::pair<std::string, std::string>> entries;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos)
            entries.emplace_back(line.substr(0, eq), line.substr(eq + 1));
        pos = end + 1;
    }
    return entries;
}

std::string FormatLines(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::string text;
    for (const auto& [name, value] : entries)
        text += name + "=" + value + "\r\n";
    return text;
}

TEST(KeyMapProfile, ProfileTextToBindingsAndBack)
{
    // Ctrl+U for 105, Pause shared by 509 and 633, a placeholder for 619, and a line whose key is taken
    // in the same context (111 on Ctrl+U), which is dropped in favour of 111's default Shift+Y.
    const std::string profile = "105=262166\r\n111=262166\r\n509=69\r\n619=131072000\r\n633=69\r\n";
    CKeyMap m;
    m.LoadProfileEntries(ParseLines(profile));
    EXPECT_EQ(m.GetCommand(0x16, KEYFLAG_LCTRL, 129), 105);
    EXPECT_EQ(m.GetCommand(0x15, KEYFLAG_RSHIFT, 129), 111);
    EXPECT_EQ(m.GetCommand(0x45, 0, 129), 509);
    EXPECT_EQ(m.GetCommand(0x45, 0, 132), 633);
    EXPECT_EQ(m.GetCommand(0x202E, KEYFLAG_LALT, 129), 0);  // 619 keeps its placeholder, not Alt+C

    const std::string saved = FormatLines(m.GetProfileEntries());
    // The stored lines come back unchanged, 111 with its default; every other default fills in.
    for (const char* line : {"105=262166\r\n", "111=65557\r\n", "509=69\r\n", "619=131072000\r\n", "633=69\r\n",
                             "604=339\r\n", "651=284\r\n", "635=8396857\r\n"})
        EXPECT_NE(saved.find(line), std::string::npos) << line;
    EXPECT_EQ(m.GetProfileEntries().size(), 92u);  // one line per default command, stored or not

    CKeyMap reloaded;
    reloaded.LoadProfileEntries(ParseLines(saved));
    EXPECT_EQ(FormatLines(reloaded.GetProfileEntries()), saved);
}

TEST(KeyMapProfile, SavedLinesAreGolden)
{
    CKeyMap m;
    m.AddKey(105, MakeKeyValue(0x16, 4));
    m.AddKey(509, MakeKeyValue(0x45, 0));
    m.AddKey(633, MakeKeyValue(0x45, 0));
    m.AddKey(619, MakeKeyValue(0, 2000));
    m.AddKey(2, MakeKeyValue(0x3B, 0));  // ordered by command number, not by text
    EXPECT_EQ(FormatLines(m.GetProfileEntries()), "2=59\r\n105=262166\r\n509=69\r\n619=131072000\r\n633=69\r\n");
}

TEST(KeyMapProfile, NegativeStoredValueReadsAsTheSameBits)
{
    CKeyMap m;
    m.LoadProfileEntries(std::vector<std::pair<std::string, std::string>>{{"105", "-65514"}});
    EXPECT_EQ(m.FindKey(105), static_cast<std::uint32_t>(-65514));
}

}  // namespace
