#pragma once
// Dialog templates as data, and the reading of their text files (no user interface needed, so that
// the parser can also be driven on its own by the fuzz targets).
//
// File format, one statement per line ("#" starts a comment line; texts in double quotes, with \"
// and \\ escapes):
//   DIALOG <id> "<caption>" <x> <y> <cx> <cy> [style words]
//   FONT <points> "<face>"
//   CONTROL <kind> <id> "<text>" <x> <y> <cx> <cy> [style words]
//   FIELD <id> "<name>" <number kind>      (after the CONTROL of an EDIT: the edit holds that number)
//   MINSIZE <cx> <cy>                      (the least client size a window of the template takes, at which
//                                           its text still fits; 0 leaves that direction free)
//   END
// Number kinds: PRICE, SIGNEDPRICE, SHARES, MONEY, PERCENT (the typed-number rule's own fields), or
// FLOAT <decimals> <min> <max>, DOUBLE <decimals> <min> <max>, WHOLE <min> <max> (whole bounds).
// Kinds: STATIC EDIT BUTTON CHECKBOX RADIO GROUPBOX COMBOBOX LISTBOX LISTVIEW TREEVIEW TAB UPDOWN
// SCROLLBAR DATETIME RICHEDIT PROGRESS CUSTOM. Style words are names (VISIBLE, DISABLED, TABSTOP,
// GROUP, BORDER, VSCROLL, CAPTION, SYSMENU, THICKFRAME, POPUP, CHILD, and the kind's own: UPPERCASE,
// NUMBER, PASSWORD, READONLY, MULTILINE, AUTOHSCROLL, RIGHT, CENTER, DEFPUSHBUTTON, AUTOCHECKBOX,
// AUTORADIOBUTTON, BITMAP, PUSHLIKE, OWNERDRAW, SORT, DROPDOWN, DROPDOWNLIST, SIMPLE, REPORT,
// OWNERDATA, SINGLESEL, SHOWSELALWAYS, NOCOLUMNHEADER, BOTTOM, WRAP, SETBUDDYINT, ALIGNRIGHT,
// AUTOBUDDY, ARROWKEYS, HORZ, VERT, TIMEFORMAT, UPDOWN, NOTIFY, SUNKEN, CENTERIMAGE, SMOOTH,
// MULTIPLESEL, EXTENDEDSEL, CLIENTEDGE, TOPMOST, TOOLWINDOW) or numbers (0x...).
// Controls are VISIBLE unless they say HIDDEN; dialogs are hidden unless they say VISIBLE.

#include "foundation/TypedNumber.h"
#include "platform/core/WinTypes.h"

#include <optional>
#include <string>
#include <vector>

enum class ControlKind {
    Static,
    Edit,
    Button,
    CheckBox,
    Radio,
    GroupBox,
    ComboBox,
    ListBox,
    ListView,
    TreeView,
    Tab,
    UpDown,
    ScrollBar,
    DateTime,
    RichEdit,
    Progress,
    Custom,
};

struct ControlTemplate {
    ControlKind kind = ControlKind::Custom;
    UINT id = 0;
    std::string text;
    RECT rect{};  // dialog units: left, top, right, bottom
    DWORD style = 0;
    DWORD exStyle = 0;
    // An edit that holds a number: the field the edit carries, by which every read of it is judged.
    std::optional<NUMBER_FIELD> number{};
};

struct DialogTemplate {
    UINT id = 0;
    std::string caption;
    RECT rect{};  // dialog units
    DWORD style = 0;
    DWORD exStyle = 0;
    int fontPoints = 8;
    std::string fontFace = "MS Sans Serif";
    std::vector<ControlTemplate> controls;
    // Its MINSIZE, dialog units; none where the template declares no least size.
    std::optional<SIZE> minimum{};

    const ControlTemplate* FindControl(UINT controlId) const;
};

// Parses the templates of one text. Errors give a message naming the line; the good templates
// before the error are kept in 'out'.
bool ParseDialogTemplates(const std::string& text, std::vector<DialogTemplate>& out, std::string* error = nullptr);
