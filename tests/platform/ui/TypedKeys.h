#pragma once
// Key strokes as tests give them: the one that types a character of a trader's text, and the key of a
// key table's scan code.

#include "platform/core/VirtualKeys.h"
#include "platform/ui/KeyStroke.h"

#include <cctype>

// The key stroke that types a character on the US layout: letters (capitals with the left Shift), digits,
// ".", "-", "," and the blank; virtualKey 0 for a character no key here types.
inline KeyStroke KeyStrokeOfChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    UINT vk = 0;
    if (std::isalpha(u))
        vk = static_cast<UINT>(std::toupper(u));
    else if (std::isdigit(u))
        vk = static_cast<UINT>(c);
    else if (c == '.')
        vk = VK_OEM_PERIOD;
    else if (c == '-')
        vk = VK_OEM_MINUS;
    else if (c == ',')
        vk = VK_OEM_COMMA;
    else if (c == ' ')
        vk = VK_SPACE;
    KeyStroke k = MakeKeyStroke(vk);
    k.leftShift = std::isupper(u) != 0;
    return k;
}

// The key of a scan code and extended bit, as the keyboard gives it (the numeric pad's digits rather than the
// keys they double as), no modifier held; virtualKey 0 when no key has that code.
inline KeyStroke KeyStrokeOfScanCode(UINT scan, bool extended)
{
    KeyStroke k;
    for (UINT vk = 1; vk < 0xFF; ++vk) {
        const KeyStroke m = MakeKeyStroke(vk);
        if (m.scanCode == scan && (k.virtualKey == 0 || m.extended == extended))
            k = m;
    }
    k.extended = extended;
    return k;
}
