#pragma once
// The pictures of the "&Link" submenu items (33230 "No Symbol Link", 33231 to 33240 "Link 1" to "Link 10"),
// unchecked and checked, and the check of the window's own group.

#include <memory>
#include <vector>

class CBitmap;
class CMenu;

// Gives every link item of the popup its two pictures and checks the item of the link group. The
// pictures are kept in `keep`, which must live until the menu has been tracked.
void SetLinkMenuImages(CMenu& popup, int linkId, std::vector<std::unique_ptr<CBitmap>>& keep);
