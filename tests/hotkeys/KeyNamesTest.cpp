// The layout's key names and key numbers, as stored profiles spell them.
#include "platform/core/KeyNames.h"
#include "platform/core/VirtualKeys.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyNames, NamesByScanCodeAndExtendedBit)
{
    struct Row {
        unsigned scan;
        bool extended;
        const char* name;
    };
    // The extended bit tells apart keys that share a scan code: 0x45 is PAUSE without it and NUM
    // LOCK with it. The last three rows have no name, and 0x1E shows that an extended code does
    // not fall back to the plain key's name.
    const Row rows[] = {
        {0x01, false, "ESC"},         {0x0E, false, "BACKSPACE"},   {0x1C, false, "ENTER"},
        {0x1C, true, "NUM ENTER"},    {0x1D, false, "CTRL"},        {0x1D, true, "RIGHT CTRL"},
        {0x2A, false, "SHIFT"},       {0x36, false, "RIGHT SHIFT"}, {0x38, false, "ALT"},
        {0x38, true, "RIGHT ALT"},    {0x35, false, "/"},           {0x35, true, "NUM /"},
        {0x37, false, "NUM *"},       {0x4E, false, "NUM +"},       {0x4A, false, "NUM -"},
        {0x47, false, "NUM 7"},       {0x47, true, "HOME"},         {0x49, true, "PAGE UP"},
        {0x51, true, "PAGE DOWN"},    {0x52, false, "NUM 0"},       {0x52, true, "INSERT"},
        {0x53, false, "NUM DEL"},     {0x53, true, "DELETE"},       {0x45, false, "PAUSE"},
        {0x45, true, "NUM LOCK"},     {0x46, false, "SCROLL LOCK"}, {0x5B, true, "LEFT WINDOWS"},
        {0x5D, true, "APPLICATION"},  {0x3B, false, "F1"},          {0x44, false, "F10"},
        {0x57, false, "F11"},         {0x58, false, "F12"},         {0x1E, false, "A"},
        {0x16, false, "U"},           {0x2B, false, "\\"},          {0x29, false, "`"},
        {0x39, false, "SPACE"},       {0x3A, false, "CAPS LOCK"},   {0x00, false, ""},
        {0x7F, false, ""},            {0x1E, true, ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(KeyNameFromScanCode(r.scan, r.extended), r.name) << std::hex << r.scan << " " << r.extended;
}

TEST(KeyNames, PlatformCallForm)
{
    // The argument is laid out like a key message's lParam: scan code from bit 16, extended bit at
    // 24. The result is the text's length without its terminator, 12 for "LEFT WINDOWS".
    char buf[16];
    EXPECT_EQ(GetKeyNameTextA((0x5B << 16) | (1 << 24), buf, sizeof buf), 12);
    EXPECT_STREQ(buf, "LEFT WINDOWS");
    // Bit 29 (Alt held) plays no part; bit 25 gives one name to both sides.
    EXPECT_EQ(GetKeyNameText((0x39 << 16) | (1 << 29)), "SPACE");
    // Without bit 25, scan code 0x36 is named "RIGHT SHIFT".
    EXPECT_EQ(GetKeyNameText((0x36 << 16) | (1 << 25)), "SHIFT");
    EXPECT_EQ(GetKeyNameText((0x1D << 16) | (1 << 24) | (1 << 25)), "CTRL");
    // The text is cut to the buffer, always terminated.
    char small[5];
    // Five bytes hold four characters and the terminator, and the result is the cut length, not
    // the full 12.
    EXPECT_EQ(GetKeyNameTextA((0x5B << 16) | (1 << 24), small, sizeof small), 4);
    EXPECT_STREQ(small, "LEFT");
    EXPECT_EQ(GetKeyNameTextA(0x3B << 16, buf, 0), 0);
    EXPECT_EQ(GetKeyNameTextA(0x3B << 16, nullptr, 16), 0);
    // A key without a name: an empty text.
    EXPECT_EQ(GetKeyNameTextA(1 << 24, buf, sizeof buf), 0);
    // The buffer still held text from the first call, so this shows that a nameless key clears it.
    EXPECT_STREQ(buf, "");
}

TEST(KeyNames, VirtualKeysAndScanCodes)
{
    // The scan code comes back without an extended bit, so VK_LEFT gives 0x4B and VK_DIVIDE 0x35,
    // codes they share with other keys. A virtual key with no scan code gives 0.
    const std::pair<int, unsigned> toScan[] = {
        {VK_F1, 0x3B},       {VK_F10, 0x44},    {VK_F12, 0x58},    {VK_RETURN, 0x1C}, {VK_ESCAPE, 0x01},
        {VK_NUMPAD0, 0x52},  {VK_NUMPAD1, 0x4F}, {VK_ADD, 0x4E},   {VK_SUBTRACT, 0x4A}, {VK_MULTIPLY, 0x37},
        {VK_SPACE, 0x39},    {VK_SCROLL, 0x46}, {VK_BACK, 0x0E},   {VK_TAB, 0x0F},    {'U', 0x16},
        {'0', 0x0B},         {VK_OEM_1, 0x27},  {VK_LEFT, 0x4B},   {VK_DIVIDE, 0x35}, {VK_RSHIFT, 0x36},
        {0x07, 0},
    };
    for (const auto& [vk, scan] : toScan)
        EXPECT_EQ(ScanCodeFromVirtualKey(static_cast<unsigned>(vk)), scan) << vk;

    EXPECT_EQ(VirtualKeyFromScanCode(0x16, false), static_cast<unsigned>('U'));
    EXPECT_EQ(VirtualKeyFromScanCode(0x4B, true), static_cast<unsigned>(VK_LEFT));
    EXPECT_EQ(VirtualKeyFromScanCode(0x1C, true), static_cast<unsigned>(VK_RETURN));
    // The two directions are not exact inverses: VK_RSHIFT gives 0x36, but 0x36 gives the
    // side-neutral VK_SHIFT.
    EXPECT_EQ(VirtualKeyFromScanCode(0x36, false), static_cast<unsigned>(VK_SHIFT));

    // The result names the key only, not the Shift state: 'a' gives 'A', and '!' gives '1', the
    // key it is typed on. A character with no key gives -1.
    const std::pair<char, int> fromChar[] = {{'a', 'A'}, {'Z', 'Z'}, {'7', '7'}, {'!', '1'}, {';', VK_OEM_1},
                                             {',', VK_OEM_COMMA}, {'\\', VK_OEM_5}, {'\x01', -1}};
    for (const auto& [ch, vk] : fromChar)
        EXPECT_EQ(VirtualKeyFromChar(ch), vk) << static_cast<int>(ch);
}

}  // namespace
