/*
 * Builds system-colour brushes and the shared stock brushes; each stock brush is one static object
 * made on first use, so changing it through the returned pointer changes it for every user.
 */
#include "platform/ui/CBrush.h"

#include "platform/ui/SysColors.h"

BOOL CBrush::CreateSysColorBrush(int index) { return CreateSolidBrush(GetSysColor(index)); }

CBrush* CBrush::Hollow()
{
    static CBrush brush = [] {
        CBrush b;
        b.CreateHollowBrush();
        return b;
    }();
    return &brush;
}

CBrush* CBrush::White()
{
    static CBrush brush(RGB(255, 255, 255));
    return &brush;
}

CBrush* CBrush::Black()
{
    static CBrush brush(RGB(0, 0, 0));
    return &brush;
}
