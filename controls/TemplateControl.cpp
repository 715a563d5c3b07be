/*
 * Fills one template entry, turning position and size into edges: x 10 and cx 50 give right 60.
 */
#include "controls/TemplateControl.h"

#include "platform/ui/Messages.h"

ControlTemplate TemplateControl(ControlKind kind, UINT id, const char* text, int x, int y, int cx, int cy, DWORD style)
{
    ControlTemplate c;
    c.kind = kind;
    c.id = id;
    c.text = text;
    c.rect = RECT{x, y, x + cx, y + cy};
    c.style = style | WS_VISIBLE | WS_CHILD;
    return c;
}
