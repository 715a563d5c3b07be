/*
 * Finds by a run-time cast whether a control answers its own colour request.
 */
#include "controls/ReflectedCtlColor.h"

#include "platform/ui/CWnd.h"

CBrush* ReflectCtlColor(CDC* dc, CWnd* control)
{
    if (auto* own = dynamic_cast<IReflectedCtlColor*>(control))
        return own->CtlColor(dc);
    return nullptr;
}
