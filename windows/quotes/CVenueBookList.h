#pragma once
// A book list of the venue book windows: a Level 2 book list whose right click opens the window's own
// menu (the window tells the bid side from the ask side by the point).

#include "session/SessionFacets.h"
#include "windows/level2/CLevel2List.h"

class CVenueBookList : public CLevel2List {
public:
    // Given the window's facets.
    CVenueBookList(const SESSION_FACETS& session, int bidSide);

protected:
    void OnContextMenu(CWnd* wnd, POINT point) override;
};
