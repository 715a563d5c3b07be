/*
 * Replaces the keyboard's (-1, -1) with the client origin in screen coordinates.
 */
#include "windows/common/ContextMenuPoint.h"

#include "platform/ui/CWnd.h"

POINT ContextMenuPoint(const CWnd& window, POINT point)
{
    if (point.x == -1 && point.y == -1) {
        point = POINT{0, 0};
        window.ClientToScreen(&point);
    }
    return point;
}
