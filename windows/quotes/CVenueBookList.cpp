#include "windows/quotes/CVenueBookList.h"

CVenueBookList::CVenueBookList(const SESSION_FACETS& session, int bidSide) : CLevel2List(session, bidSide, 1)
{
}

void CVenueBookList::OnContextMenu(CWnd* wnd, POINT point)
{
    // Past the list's own menu, on to the window.
    CWnd::OnContextMenu(wnd, point);
}
