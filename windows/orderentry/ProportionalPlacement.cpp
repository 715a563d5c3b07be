/*
 * Converts the child's screen rectangle to parent coordinates, since MoveWindow expects those, and
 * lets the layout adjust the two edges before comparing them.
 */
#include "windows/orderentry/ProportionalPlacement.h"

#include "platform/ui/CWnd.h"
#include "windows/orderentry/model/ClickSheetRules.h"

void PlaceProportionally(CWnd& parent, CProportionalLayout& layout, UINT key, CWnd& child, int width)
{
    RECT r{};
    child.GetWindowRect(&r);
    parent.ScreenToClient(&r);
    int left = r.left, right = r.right;
    layout.Place(key, left, right, width);
    if (left != r.left || right != r.right)
        child.MoveWindow(left, r.top, right - left, r.Height());
}
