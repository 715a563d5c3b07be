#pragma once
// Up-down control: two arrows that step a position within a range, optionally writing it into a
// buddy edit (UDS_SETBUDDYINT; a buddy that is a number field is stepped from the number it reads). Each step asks the parent first (UDN_DELTAPOS, a nonzero reply
// refuses), then tells it with WM_VSCROLL / WM_HSCROLL (SB_THUMBPOSITION, position). The range
// defaults to 100..0 as on the original platform (the up arrow moves towards "upper").

#include "platform/ui/CWnd.h"

struct NMUPDOWN {
    NMHDR hdr;
    int iPos = 0;
    int iDelta = 0;
};

class CSpinButtonCtrl : public CWnd {
public:
    // --- any thread ---
    void SetRange(short lower, short upper) { SetRange32(lower, upper); }
    void SetRange32(int lower, int upper);
    void GetRange32(int& lower, int& upper) const;
    int SetPos(int pos);  // also writes a buddy with UDS_SETBUDDYINT; the previous position
    int GetPos() const;
    int SetPos32(int pos) { return SetPos(pos); }
    int GetPos32() const { return GetPos(); }
    // --- interface thread ---
    CWnd* SetBuddy(CWnd* buddy);
    CWnd* GetBuddy() const { return m_buddy; }
    // One arrow press as the user makes it (+1 up/right, -1 down/left).
    void Step(int direction);

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void OnWidgetAttached() override;

private:
    void WriteBuddy(int pos);
    int m_lower = 100, m_upper = 0, m_pos = 0;
    CWnd* m_buddy = nullptr;
};
