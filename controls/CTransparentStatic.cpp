/*
 * Keeps a see-through label readable: the text is set first, then the parent's area behind it is
 * invalidated, and repainted at once only on the interface thread.
 */
#include "controls/CTransparentStatic.h"

#include "platform/ui/CBrush.h"
#include "platform/ui/CDC.h"

void CTransparentStatic::SetText(const std::string& text)
{
    SetWindowText(text);
    if (CWnd* parent = GetParent()) {
        RECT r;
        GetWindowRect(&r);
        parent->ScreenToClient(&r);
        parent->InvalidateRect(&r, TRUE);
        if (IsInterfaceThread())
            parent->UpdateWindow();
    }
}

CBrush* CTransparentStatic::CtlColor(CDC* dc)
{
    dc->SetBkMode(TRANSPARENT);
    return CBrush::Hollow();
}
