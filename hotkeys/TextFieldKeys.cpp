#include "hotkeys/TextFieldKeys.h"

#include "hotkeys/CKeyMap.h"

namespace {

// Windows virtual-key codes (the key map stores these).
// End, Home and the four arrows lie together from 0x23 to 0x28.
constexpr unsigned kBack = 0x08, kTab = 0x09, kSpace = 0x20, kEnd = 0x23, kDown = 0x28, kDelete = 0x2E,
                   kDigit0 = 0x30, kDigit9 = 0x39, kLetterA = 0x41, kLetterZ = 0x5A, kNumpad0 = 0x60, kDivide = 0x6F, kOem1 = 0xBA, kOem3 = 0xC0, kOem4 = 0xDB, kOem8 = 0xDF,
                   kOem102 = 0xE2;

}  // namespace

bool IsTextFieldKey(unsigned virtualKey, std::uint16_t modifiers)
{
    constexpr std::uint16_t kShiftOnly = KEYFLAG_SHIFT | KEYFLAG_LSHIFT | KEYFLAG_RSHIFT;
    if ((modifiers & ~kShiftOnly) != 0)
        return false;
    const unsigned vk = virtualKey;
    return vk == kBack || vk == kTab || vk == kSpace || (vk >= kEnd && vk <= kDown) || vk == kDelete ||
           (vk >= kDigit0 && vk <= kDigit9) || (vk >= kLetterA && vk <= kLetterZ) ||
           (vk >= kNumpad0 && vk <= kDivide) || (vk >= kOem1 && vk <= kOem3) || (vk >= kOem4 && vk <= kOem8) ||
           vk == kOem102;
}
