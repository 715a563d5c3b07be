/*
 * Copies Qt's global pointer position into a POINT, refusing a null one.
 */
#include "platform/ui/CursorPos.h"

#include <QCursor>
#include <QPoint>

BOOL GetCursorPos(POINT* point)
{
    if (!point)
        return FALSE;
    const QPoint p = QCursor::pos();
    point->x = p.x();
    point->y = p.y();
    return TRUE;
}
