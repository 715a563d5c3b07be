#pragma once
// What the tool window base itself needs of its session, apart from what any window may use: the session's
// own hotkeys, closing and forgetting the window, telling the other windows of an activation, and the main
// window's menu. The session implements it; CBaseDlg alone calls it, so a window given stand-ins can be
// given none and still open, take keys and close.

#include <vector>

#include "platform/core/WinTypes.h"

class CBaseDlg;
class Client;

class ISessionWindowHost {
public:
    // The session's own commands for a key pressed in the window; nonzero when the key was used.
    virtual int OnKey(UINT key, UINT keyData, UINT modifiers, CBaseDlg* window) = 0;
    // Unregisters the window and has it destroyed (its close).
    virtual void PostDeleteDialog(CBaseDlg* window) = 0;
    // Forgets a window destroyed without the session's unregistering it.
    virtual void ForgetWindow(CBaseDlg* window) = 0;
    // The live open windows not closing (interface thread).
    virtual std::vector<CBaseDlg*> GetLiveWindows() = 0;
    // Sets or clears the check mark of a window kind's item in the main window's Windows menu.
    virtual void CheckWindowMenuItem(UINT id, bool check) = 0;

protected:
    ~ISessionWindowHost() = default;
};

// The session's ISessionWindowHost (null for none).
ISessionWindowHost* SessionWindowHostOf(Client* client);
