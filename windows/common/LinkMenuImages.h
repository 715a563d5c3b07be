#pragma once
// The link entries of a window's context menu (33230 "No Symbol Link", 33231 to 33240 the ten groups)
// show the group's colour: each gets its pair of menu images (unchecked, checked).

#include <memory>
#include <vector>

class CBitmap;
class CMenu;

// Sets the images on every link entry of the popup. The bitmaps are kept in `keep`, which must live
// until the menu has been tracked.
void SetLinkMenuImages(CMenu& popup, std::vector<std::unique_ptr<CBitmap>>& keep);

// The same, and checks the item of the window's link group.
void SetLinkMenuImages(CMenu& popup, int linkId, std::vector<std::unique_ptr<CBitmap>>& keep);
