#pragma once
// Where the program's resources (dialog templates, menus, bitmaps, icons, sounds) are found: the
// folder named by CP_RESOURCE_DIR, else "resources" next to the executable, else the source tree's
// "resources" folder.

#include <string>

// The resources folder (without a trailing slash); empty when none exists.
std::string ResourceDir();
// The full path of a file in the resources folder; empty when it does not exist.
std::string ResourcePath(const std::string& relative);
