#pragma once
// A book list of the venue book windows: a Level 2 book list whose right click opens the window's own
// menu (the window tells the bid side from the ask side by the point).

#include "windows/level2/CLevel2List.h"

class CVenueBookList : public CLevel2List {
public:
    CVenueBookList(Client* client, int bidSide) : CLevel2List(SessionFacetsOf(client), bidSide, 1) {}

protected:
    void OnContextMenu(CWnd* wnd, POINT point) override;
};
