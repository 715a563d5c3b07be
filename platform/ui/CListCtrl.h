#pragma once
// List view in report mode: columns, rows of texts with item data and state, or owner data (the
// parent supplies texts through LVN_GETDISPINFO for a count of rows). Rows and texts may be changed
// from any thread (stored under the control's lock, shown by the interface thread). Custom draw
// (NM_CUSTOMDRAW) offers the pre-paint, item and sub-item stages; the reply's colours are used.
// Notifications: NM_CLICK, NM_DBLCLK, NM_RCLICK (NMITEMACTIVATE), LVN_ITEMCHANGED (NMLISTVIEW),
// LVN_COLUMNCLICK.

#include "platform/ui/CWnd.h"

#include <string>
#include <vector>

class CDC;

constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;

constexpr UINT LVIF_TEXT = 0x0001;
constexpr UINT LVIF_STATE = 0x0008;
constexpr UINT LVIF_PARAM = 0x0004;
constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr UINT LVNI_ALL = 0x0000;
constexpr UINT LVNI_FOCUSED = 0x0001;
constexpr UINT LVNI_SELECTED = 0x0002;
constexpr UINT LVSICF_NOINVALIDATEALL = 0x0001;
constexpr UINT LVSICF_NOSCROLL = 0x0002;
constexpr DWORD LVS_EX_GRIDLINES = 0x0001;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x0020;
constexpr UINT LVHT_NOWHERE = 0x0001;
constexpr UINT LVHT_ONITEMLABEL = 0x0004;
constexpr UINT LVHT_ONITEM = 0x000E;
constexpr int LVIR_BOUNDS = 0;

// Custom draw
constexpr DWORD CDDS_PREPAINT = 0x00000001;
constexpr DWORD CDDS_POSTPAINT = 0x00000002;
constexpr DWORD CDDS_ITEM = 0x00010000;
constexpr DWORD CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
constexpr DWORD CDDS_SUBITEM = 0x00020000;
constexpr LRESULT CDRF_DODEFAULT = 0x00;
constexpr LRESULT CDRF_NEWFONT = 0x02;
constexpr LRESULT CDRF_SKIPDEFAULT = 0x04;
constexpr LRESULT CDRF_NOTIFYITEMDRAW = 0x20;
constexpr LRESULT CDRF_NOTIFYSUBITEMDRAW = 0x20;
constexpr LRESULT CDRF_NOTIFYPOSTPAINT = 0x10;
constexpr UINT CDIS_SELECTED = 0x0001;
constexpr UINT CDIS_FOCUS = 0x0010;

struct LVITEM {
    UINT mask = 0;
    int iItem = 0;
    int iSubItem = 0;
    UINT state = 0;
    UINT stateMask = 0;
    char* pszText = nullptr;  // LVN_GETDISPINFO: the handler copies the text here
    int cchTextMax = 0;
    LPARAM lParam = 0;
};

struct NMLVDISPINFO {
    NMHDR hdr;
    LVITEM item;
};

struct NMLISTVIEW {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    POINT ptAction{};
    LPARAM lParam = 0;
};

struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    POINT ptAction{};
    LPARAM lParam = 0;
    UINT uKeyFlags = 0;
};

struct NMCUSTOMDRAW {
    NMHDR hdr;
    DWORD dwDrawStage = 0;
    CDC* dc = nullptr;  // the context the control paints with
    RECT rc{};
    std::uintptr_t dwItemSpec = 0;  // the row
    UINT uItemState = 0;
    LPARAM lItemlParam = 0;
};

struct NMLVCUSTOMDRAW {
    NMCUSTOMDRAW nmcd;
    COLORREF clrText = 0;
    COLORREF clrTextBk = 0;
    int iSubItem = 0;
};

struct LVHITTESTINFO {
    POINT pt{};
    UINT flags = 0;
    int iItem = -1;
    int iSubItem = 0;
};

class CListCtrl : public CWnd {
public:
    CListCtrl();
    ~CListCtrl() override;

    // --- any thread ---
    int InsertColumn(int index, const std::string& heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    BOOL DeleteColumn(int index);
    int GetColumnCount() const;
    int GetColumnWidth(int index) const;
    BOOL SetColumnWidth(int index, int width);
    // The title of a column (HDITEM text of the header).
    BOOL SetColumnHeading(int index, const std::string& heading);
    std::string GetColumnHeading(int index) const;
    int InsertItem(int index, const std::string& text);
    int InsertItem(const LVITEM* item);
    BOOL SetItemText(int index, int subItem, const std::string& text);
    std::string GetItemText(int index, int subItem) const;
    BOOL DeleteItem(int index);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    // Owner data (LVS_OWNERDATA): the number of rows the parent answers for.
    BOOL SetItemCount(int count);
    BOOL SetItemCountEx(int count, DWORD flags = LVSICF_NOINVALIDATEALL) { (void)flags; return SetItemCount(count); }
    BOOL SetItemData(int index, std::uintptr_t data);
    std::uintptr_t GetItemData(int index) const;
    BOOL SetItemState(int index, UINT state, UINT mask);  // index -1: every row
    UINT GetItemState(int index, UINT mask) const;
    int GetNextItem(int start, UINT flags) const;
    UINT GetSelectedCount() const;
    int GetSelectionMark() const;
    int SetSelectionMark(int index);
    BOOL EnsureVisible(int index, BOOL partialOk);
    DWORD SetExtendedStyle(DWORD style);
    DWORD GetExtendedStyle() const;
    BOOL SetBkColor(COLORREF color);
    COLORREF GetBkColor() const;
    BOOL SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;
    BOOL SetTextBkColor(COLORREF color);
    COLORREF GetTextBkColor() const;
    BOOL RedrawItems(int first, int last);
    BOOL Update(int index) { return RedrawItems(index, index); }

    // --- interface thread ---
    int GetTopIndex() const;
    int GetCountPerPage() const;
    int HitTest(POINT p, UINT* flags = nullptr) const;
    int SubItemHitTest(LVHITTESTINFO* info) const;
    BOOL GetItemRect(int index, RECT* rect, int code = LVIR_BOUNDS) const;
    BOOL GetSubItemRect(int index, int subItem, int code, RECT* rect) const;
    BOOL Scroll(SIZE size);

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void OnWidgetAttached() override;
    void SyncToWidget() override;

private:
    friend class ListViewModel;
    friend class ListViewWidget;
    friend class ListViewDelegate;
    struct Column {
        std::string heading;
        int format = LVCFMT_LEFT;
        int width = 60;
    };
    struct Row {
        std::vector<std::string> texts;
        std::uintptr_t data = 0;
        UINT state = 0;
    };
    bool OwnerData() const;
    std::string CellText(int row, int column);  // interface thread (may ask the parent)
    void SelectionFromView();
    void NotifyItemChanged(int row, UINT oldState, UINT newState);
    void NotifyClick(UINT code, int row, int column, POINT at);

    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
    int m_ownerCount = 0;
    std::vector<UINT> m_ownerStates;  // row states of owner data
    DWORD m_exStyle = 0;
    COLORREF m_bk = RGB(255, 255, 255), m_text = 0, m_textBk = RGB(255, 255, 255);
    int m_selectionMark = -1;
    int m_ensureVisible = -1;
    unsigned m_structure = 1, m_shownStructure = 0;
    bool m_columnsChanged = true;
    bool m_dataChanged = false;
    bool m_syncing = false;
    class ListViewModel* m_model = nullptr;
};
