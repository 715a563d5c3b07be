#pragma once
// The maximize/restore key (command 625) of the scanner and sorter lists that leave auto-repeated keys
// alone: the window's key handler runs after the base window has cleared the key's repeat bit, so the
// window notes the bit from the key message itself and looks the key up with it; the key map holds no
// key with that bit, so a held key flips the window once.

#include "platform/core/WinTypes.h"

struct MSG;
class ISessionSettings;
class CWnd;

class CMaximizeRestoreKey {
public:
    // From the window's PreTranslateMessage, before the base handling: notes the repeat state of a key-down.
    void NoteKeyMessage(const MSG& msg);
    // From the window's OnKey: true when the key is command 625 in the window type's key context (not a
    // repeat); the window is then stretched to the work area's height or put back at `restore`.
    bool Handle(ISessionSettings* settings, CWnd& window, UINT keyData, UINT modifiers, unsigned long context, bool& fullHeight,
                const RECT& restore);

private:
    bool m_repeat = false;
};
