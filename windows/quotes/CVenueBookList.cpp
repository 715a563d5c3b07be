#include "windows/quotes/CVenueBookList.h"

void CVenueBookList::OnContextMenu(CWnd* wnd, POINT point)
{
    // Past the list's own menu, on to the window.
    CWnd::OnContextMenu(wnd, point);
}
