#pragma once
// Menus: built from resource tables (resources/menus/*.menu) or by code; items are checked, greyed,
// inserted and removed by command id or position; check-state bitmaps per item. A popup menu tracked
// for a window sends the chosen command to it as WM_COMMAND (posted), or returns it with
// TPM_RETURNCMD. Tracking goes through the modal service, so tests answer it with a command id.
//
// Menu file format (one statement per line, "#" comments):
//   MENU <id>
//     POPUP "<text>"            (nested, closed by END)
//       ITEM <id> "<text>" [CHECKED] [GRAYED]
//       SEPARATOR
//     END
//   END

#include "platform/core/WinTypes.h"
#include "platform/ui/Messages.h"

#include <memory>
#include <string>
#include <vector>

class CWnd;
class CBitmap;

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_DEFAULT = 0x1000;
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;
constexpr UINT kMenuStateError = 0xFFFFFFFF;

struct MenuData;

class CMenu {
public:
    CMenu();
    ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL LoadMenu(UINT resourceId);
    // From the menu file format above (the MENU line's id is ignored).
    BOOL LoadFromText(const std::string& text, std::string* error = nullptr);
    BOOL DestroyMenu();
    bool IsCreated() const { return d != nullptr; }
    const void* GetSafeHmenu() const { return d.get(); }

    // idOrPopup is a command id, or (with MF_POPUP) a CMenu* cast to UINT_PTR whose items the new
    // item shows (the items are shared, as the platform's menu handles are).
    BOOL AppendMenu(UINT flags, UINT_PTR idOrPopup = 0, const std::string& text = std::string());
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup = 0, const std::string& text = std::string());
    BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR idOrPopup = 0, const std::string& text = std::string());
    BOOL RemoveMenu(UINT position, UINT flags);
    BOOL DeleteMenu(UINT position, UINT flags) { return RemoveMenu(position, flags); }
    // The previous state (MF_CHECKED / MF_UNCHECKED, MF_GRAYED ...) or kMenuStateError.
    UINT CheckMenuItem(UINT item, UINT flags);
    UINT EnableMenuItem(UINT item, UINT flags);
    BOOL CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags);
    UINT GetMenuState(UINT item, UINT flags) const;
    int GetMenuItemCount() const;
    UINT GetMenuItemID(int position) const;  // 0 for a separator, -1 for a popup or a bad position
    int GetMenuString(UINT item, std::string& text, UINT flags) const;
    std::string GetMenuString(UINT item, UINT flags) const;
    CMenu* GetSubMenu(int position) const;
    BOOL SetMenuItemBitmaps(UINT position, UINT flags, CBitmap* unchecked, CBitmap* checked);
    BOOL SetDefaultItem(UINT item, BOOL byPosition = FALSE);

    // Shows the menu at screen point (x, y) for owner. Without TPM_RETURNCMD the chosen command is
    // posted to the owner as WM_COMMAND and the result is TRUE when something was chosen.
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* exclude = nullptr);

    // The item texts as the scripted answerer sees them: one "id<TAB>text" line per command,
    // nested popups indented by two blanks; separators are "-".
    std::string Describe() const;
    // The commands shown greyed: greyed themselves or inside a greyed popup.
    std::vector<UINT> GreyedCommands() const;

    // Platform use (menu bars).
    std::shared_ptr<MenuData> Data() const { return d; }
    void AttachData(std::shared_ptr<MenuData> data) { d = std::move(data); }

private:
    bool Locate(UINT item, UINT flags, MenuData*& owner, std::size_t& index) const;
    std::shared_ptr<MenuData> d;
};
