#pragma once
// The market-maker dialogs belong to the Level 2 montage, which registers their maker here at start;
// the settings page asks for them through the session without knowing the windows.

#include "settings/pages/ISettingsHost.h"

#include <functional>

class CDialog;
class CWnd;
struct PROFILE_SETTINGS;

// Makes the dialog of a kind as a modeless window over 'parent' editing 'settings'; the caller owns it.
using MARKET_MAKER_DIALOG_MAKER = std::function<CDialog*(MM_DIALOG kind, PROFILE_SETTINGS& settings, CWnd* parent)>;

void SetMarketMakerDialogMaker(MARKET_MAKER_DIALOG_MAKER maker);
// Null while no maker is registered or the dialog could not be made.
CDialog* MakeMarketMakerDialog(MM_DIALOG kind, PROFILE_SETTINGS& settings, CWnd* parent);
