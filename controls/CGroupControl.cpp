/*
 * Passes enabling, showing and moving of a group box on to the sibling windows inside it. No
 * member list is kept: ForEachMember compares screen rectangles at each call, so membership
 * follows the current layout and a control moved out of the box drops out of the group.
 */
#include "controls/CGroupControl.h"

BOOL CGroupControl::Create(const std::string& caption, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CButton::Create(caption, (style & ~BS_TYPEMASK) | BS_GROUPBOX, rect, parent, id);
}

BOOL CGroupControl::IsInGroup(CWnd* wnd) const
{
    RECT group, r;
    GetWindowRect(&group);
    wnd->GetWindowRect(&r);
    return group.PtInRect(r.TopLeft()) && group.PtInRect(r.BottomRight());
}

void CGroupControl::ForEachMember(const Action& action, LPARAM value)
{
    // BS_GROUPBOX is 7 and passes; a button whose low three style bits are zero has no members.
    if ((GetStyle() & 0x7) == 0)
        return;
    CWnd* parent = GetParent();
    if (!parent)
        return;
    // The loop walks its own copy of the list, so an action may alter the parent's children
    // without upsetting the iteration.
    const std::vector<CWnd*> children = parent->Children();
    for (CWnd* child : children)
        if (child != this && IsInGroup(child))
            action(child, value);
}

void CGroupControl::EnableGroup(BOOL enable)
{
    EnableWindow(enable);
    ForEachMember([](CWnd* member, LPARAM on) { member->EnableWindow(on ? TRUE : FALSE); }, enable);
}

void CGroupControl::MoveGroup(int x, int y)
{
    RECT r;
    GetWindowRect(&r);
    if (CWnd* parent = GetParent())
        parent->ScreenToClient(&r);
    const int dx = x - r.left, dy = y - r.top;
    if (dx == 0 && dy == 0)
        return;
    // Members are found at the group's place before it moves.
    ForEachMember(
        [](CWnd* member, LPARAM offset) {
            RECT m;
            member->GetWindowRect(&m);
            if (CWnd* p = member->GetParent())
                p->ScreenToClient(&m);
            // The two offsets travel as 16-bit words in one LPARAM, and the cast to short brings
            // back the sign: -5 is packed as 65531 and read as -5. Offsets must therefore fit
            // -32768 to 32767.
            const int mx = static_cast<short>(LOWORD(static_cast<std::uintptr_t>(offset)));
            const int my = static_cast<short>(HIWORD(static_cast<std::uintptr_t>(offset)));
            member->MoveWindow(m.left + mx, m.top + my, m.Width(), m.Height(), TRUE);
        },
        MAKELPARAM(static_cast<WORD>(dx), static_cast<WORD>(dy)));
    MoveWindow(x, y, r.Width(), r.Height(), TRUE);
    Invalidate(TRUE);
}

LRESULT CGroupControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ENABLE: {
        // The button handles the message first; the members then follow the box's new state.
        const LRESULT result = CButton::WindowProc(message, wParam, lParam);
        ForEachMember([](CWnd* member, LPARAM enable) { member->EnableWindow(enable ? TRUE : FALSE); },
                      static_cast<LPARAM>(wParam));
        return result;
    }
    case WM_SHOWWINDOW: {
        const LRESULT result = CButton::WindowProc(message, wParam, lParam);
        ForEachMember([](CWnd* member, LPARAM show) { member->ShowWindow(show ? SW_SHOW : SW_HIDE); },
                      static_cast<LPARAM>(wParam));
        return result;
    }
    default:
        return CButton::WindowProc(message, wParam, lParam);
    }
}
