#pragma once
// Tab control: a row of tabs (at the top, or at the bottom with TCS_BOTTOM). The parent hears
// TCN_SELCHANGING (a nonzero reply keeps the current tab) and TCN_SELCHANGE when the user picks a
// tab; SetCurSel from code sends neither. Interface thread.

#include "platform/ui/CWnd.h"

#include <string>
#include <vector>

constexpr UINT TCIF_TEXT = 0x0001;
constexpr UINT TCIF_PARAM = 0x0008;

struct TCITEM {
    UINT mask = 0;
    std::string text;
    LPARAM lParam = 0;
};

class CTabCtrl : public CWnd {
public:
    int InsertItem(int index, const std::string& text, LPARAM data = 0);
    BOOL DeleteItem(int index);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    BOOL GetItem(int index, TCITEM* item) const;
    BOOL SetItem(int index, const TCITEM* item);
    std::string GetItemText(int index) const;
    int GetCurSel() const;
    int SetCurSel(int index);  // the previous selection, -1 on error
    BOOL GetItemRect(int index, RECT* rect) const;
    // Display rectangle <-> window rectangle: larger = TRUE grows a display area into the whole
    // control, FALSE shrinks the control's rectangle to the area under (or above) the tabs.
    void AdjustRect(BOOL larger, RECT* rect) const;
    int HitTest(POINT p) const;
    int GetTabBarHeight() const;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void OnWidgetAttached() override;
    // TCS_BOTTOM set after creation moves the bar to the bottom edge.
    void StyleChanged(DWORD before, DWORD after) override;

private:
    struct Tab {
        std::string text;
        LPARAM data = 0;
    };
    std::vector<Tab> m_tabs;
    bool m_syncing = false;
    int m_current = -1;
};
