#pragma once
// Scroll bar control. As on the original platform the bar does not move its own thumb on line and
// page clicks: it tells its parent (WM_HSCROLL / WM_VSCROLL with the code, the position for thumb
// codes, and this bar) and the parent sets the position. Used as a spin in several windows.

#include "platform/ui/CWnd.h"

constexpr UINT SIF_RANGE = 0x0001;
constexpr UINT SIF_PAGE = 0x0002;
constexpr UINT SIF_POS = 0x0004;
constexpr UINT SIF_TRACKPOS = 0x0010;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

struct SCROLLINFO {
    UINT cbSize = sizeof(SCROLLINFO);
    UINT fMask = 0;
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};

class CScrollBar : public CWnd {
public:
    // --- any thread ---
    int SetScrollPos(int pos, BOOL redraw = TRUE);  // the previous position
    int GetScrollPos() const;
    void SetScrollRange(int minimum, int maximum, BOOL redraw = TRUE);
    void GetScrollRange(int* minimum, int* maximum) const;
    BOOL SetScrollInfo(const SCROLLINFO* info, BOOL redraw = TRUE);
    BOOL GetScrollInfo(SCROLLINFO* info, UINT mask = SIF_ALL) const;
    bool IsVertical() const { return (GetStyle() & SBS_VERT) != 0; }

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void OnWidgetAttached() override;
    void SyncToWidget() override;

private:
    void Action(int action);
    int m_min = 0, m_max = 100, m_pos = 0, m_track = 0;
    UINT m_page = 0;
    bool m_syncing = false;
};
