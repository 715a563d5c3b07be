#pragma once
// A group box that carries the controls lying wholly inside it: enabling, showing, hiding or moving
// the group does the same to each of them.

#include "platform/ui/CButton.h"

#include <functional>

class CGroupControl : public CButton {
public:
    using Action = std::function<void(CWnd*, LPARAM)>;

    BOOL Create(const std::string& caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void PreSubclassWindow() override {}

    void ForEachMember(const Action& action, LPARAM value);
    BOOL IsInGroup(CWnd* wnd) const;

    // Enables or disables the group and its members (the layer tells a window of no WM_ENABLE of
    // its own, so callers use this rather than EnableWindow).
    void EnableGroup(BOOL enable);
    // The moves that a change of the group's position carries to its members (interface thread):
    // the group and its members move by the same offset.
    void MoveGroup(int x, int y);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
