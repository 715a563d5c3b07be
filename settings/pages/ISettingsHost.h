#pragma once

// What the settings sheet and its pages need of the session. The session implements it; tests give
// a small fixture of their own, so the sheet runs without a live connection.

#include <cstdint>
#include <string>

class CColorMap;
class CDialog;
class CWnd;
struct PROFILE_SETTINGS;

// The market-maker dialogs the Layout page opens (they belong to the Level 2 montage).
enum class MM_DIALOG { Lowercase, Color, Underline, Hide };

class ISettingsHost {
public:
    virtual ~ISettingsHost() = default;

    // The settings block the pages edit in place.
    virtual PROFILE_SETTINGS& Settings() = 0;
    // The session's address-edit permission (off after a login whose entitlements forbid it).
    virtual bool CanEditAddresses() const = 0;
    // 0 while nobody is logged in.
    virtual int32_t GetTraderId() const = 0;
    // The real folder of the profile in use: the layout files' choosers open in it.
    virtual std::string ProfileFolder() const = 0;
    // The session's own colour maps: the Custom scheme's colours and the ECN books' colours.
    virtual CColorMap& SessionColors() = 0;
    virtual CColorMap& EcnColors() = 0;

    // Window layout: close every tool window (gathering their records into the block's window list
    // once the layout has been opened), open the windows of that list, let the quote windows
    // reload their colours.
    virtual void CloseAllDialogs() = 0;
    // A line for the message log (a failed layout save, for one).
    virtual void WriteLog(const std::string&) {}
    virtual void OpenDialogs() = 0;
    virtual void RefreshQuoteWindows() = 0;

    // Makes a market-maker dialog as a modeless window with 'parent' as its parent, or null where
    // none exists. The caller owns the object: it destroys the window and then deletes it, so the
    // dialog must not delete itself.
    virtual CDialog* CreateMarketMakerDialog(MM_DIALOG kind, CWnd* parent) = 0;
};
