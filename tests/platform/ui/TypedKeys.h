#pragma once
// The key stroke that types a character of a trader's text on the US layout: letters (capitals with the
// left Shift), digits, ".", "-", "," and the blank; virtualKey 0 for a character no key here types.

#include "platform/core/VirtualKeys.h"
#include "platform/ui/KeyStroke.h"

#include <cctype>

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
