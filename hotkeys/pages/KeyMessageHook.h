#pragma once
// A control that offers its key-up and character messages to its page before handling them. Only
// key-downs travel through PreTranslateMessage here; the hotkey pages also need the release of a
// modifier (to empty a shortcut shown while it was held) and the typed characters (numeric filters).

#include <functional>

#include "platform/ui/Messages.h"

template <class Base>
class CKeyMessageHook : public Base {
public:
    // True consumes the message.
    std::function<bool(UINT message, WPARAM wParam, LPARAM lParam)> hook;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if ((message == WM_KEYUP || message == WM_SYSKEYUP || message == WM_CHAR) && hook &&
            hook(message, wParam, lParam))
            return 0;
        return Base::WindowProc(message, wParam, lParam);
    }
};
