#pragma once
// The text of a menu resource (resources/menus/<id>.menu) read into a tree of items, with no user
// interface needed; CMenu::LoadFromText builds its menu from it.
//
// Format (one statement per line, "#" comments):
//   MENU <id>
//     POPUP "<text>"            (nested, closed by END)
//       ITEM <id> "<text>" [CHECKED] [GRAYED] [DISABLED]
//       SEPARATOR
//     END
//   END
// Texts take \" and \\ escapes. The MENU line's id is not read.

#include "platform/core/WinTypes.h"

#include <string>
#include <vector>

struct MenuTextItem {
    enum class Kind { Command, Separator, Popup };
    Kind kind = Kind::Command;
    UINT id = 0;
    std::string text;
    bool checked = false;
    bool grayed = false;
    bool disabled = false;
    std::vector<MenuTextItem> items;  // a popup's own items
};

// The items of the menu's top level. On an error (with a message naming the line) 'items' is left
// as it was.
bool ParseMenuText(const std::string& text, std::vector<MenuTextItem>& items, std::string* error = nullptr);
