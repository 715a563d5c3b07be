#pragma once
// Tooltips for windows (the whole window or rectangles of it, with ids). Interface thread.

#include "platform/ui/CWnd.h"

#include <string>
#include <vector>

class CToolTipCtrl {
public:
    CToolTipCtrl();
    ~CToolTipCtrl();
    CToolTipCtrl(const CToolTipCtrl&) = delete;
    CToolTipCtrl& operator=(const CToolTipCtrl&) = delete;

    BOOL Create(CWnd* parent, DWORD style = 0);
    // A whole window (rect null) or a rectangle of it with an id.
    BOOL AddTool(CWnd* wnd, const std::string& text, const RECT* rect = nullptr, UINT_PTR id = 0);
    void DelTool(CWnd* wnd, UINT_PTR id = 0);
    void UpdateTipText(const std::string& text, CWnd* wnd, UINT_PTR id = 0);
    void SetToolRect(CWnd* wnd, UINT_PTR id, const RECT* rect);
    void Activate(BOOL active);
    void SetDelayTime(UINT ms) { m_delay = ms; }
    int SetMaxTipWidth(int width);
    void RelayEvent(MSG*) {}  // tips follow the mouse by themselves here
    int GetToolCount() const { return static_cast<int>(m_tools.size()); }
    // The text shown at a point of a window (client coordinates); empty when none.
    std::string TextAt(CWnd* wnd, POINT p) const;
    BOOL GetSafeHwnd() const { return m_created; }

private:
    struct Tool {
        CWnd* wnd;
        UINT_PTR id;
        bool whole;
        RECT rect;
        std::string text;
    };
    void Watch(CWnd* wnd);
    std::vector<Tool> m_tools;
    bool m_active = true;
    bool m_created = false;
    UINT m_delay = 500;
    int m_maxWidth = -1;
    class QObject* m_filter = nullptr;
};
