#pragma once
// Tree view: items with text and item data, inserted at the end, first or in alphabetical order.
// Items may be inserted from any thread (the tree is stored under the control's lock and shown by
// the interface thread). Notifications: TVN_SELCHANGING (nonzero reply refuses), TVN_SELCHANGED,
// TVN_ITEMEXPANDED (NMTREEVIEW), NM_CLICK, NM_DBLCLK, NM_RCLICK and custom draw (NMTVCUSTOMDRAW,
// item stage; a handler may select a font into the context and reply CDRF_NEWFONT).

#include "platform/ui/CListCtrl.h"  // NMCUSTOMDRAW and the custom-draw codes
#include "platform/ui/CWnd.h"

#include <string>

struct TreeNode;
using HTREEITEM = TreeNode*;

// Insert positions (special HTREEITEM values).
extern const HTREEITEM TVI_ROOT;
extern const HTREEITEM TVI_FIRST;
extern const HTREEITEM TVI_LAST;
extern const HTREEITEM TVI_SORT;

constexpr UINT TVE_COLLAPSE = 0x0001;
constexpr UINT TVE_EXPAND = 0x0002;
constexpr UINT TVE_TOGGLE = 0x0003;
constexpr UINT TVGN_ROOT = 0x0000;
constexpr UINT TVGN_NEXT = 0x0001;
constexpr UINT TVGN_PREVIOUS = 0x0002;
constexpr UINT TVGN_PARENT = 0x0003;
constexpr UINT TVGN_CHILD = 0x0004;
constexpr UINT TVGN_CARET = 0x0009;
constexpr UINT TVIS_SELECTED = 0x0002;
constexpr UINT TVIS_BOLD = 0x0010;
constexpr UINT TVIS_EXPANDED = 0x0020;
constexpr DWORD TVS_HASBUTTONS = 0x0001;
constexpr DWORD TVS_HASLINES = 0x0002;
constexpr DWORD TVS_LINESATROOT = 0x0004;
constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;

struct TVITEM {
    UINT mask = 0;
    HTREEITEM hItem = nullptr;
    UINT state = 0;
    UINT stateMask = 0;
    LPARAM lParam = 0;
};

struct NMTREEVIEW {
    NMHDR hdr;
    UINT action = 0;
    TVITEM itemOld;
    TVITEM itemNew;
    POINT ptDrag{};
};

struct NMTVCUSTOMDRAW {
    NMCUSTOMDRAW nmcd;
    COLORREF clrText = 0;
    COLORREF clrTextBk = 0;
    int iLevel = 0;
};

class CTreeCtrl : public CWnd {
public:
    CTreeCtrl();
    ~CTreeCtrl() override;

    // --- any thread ---
    HTREEITEM InsertItem(const std::string& text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    BOOL DeleteItem(HTREEITEM item);  // with its children
    BOOL DeleteAllItems();
    std::string GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, const std::string& text);
    BOOL SetItemData(HTREEITEM item, std::uintptr_t data);
    std::uintptr_t GetItemData(HTREEITEM item) const;
    BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);
    UINT GetItemState(HTREEITEM item, UINT mask) const;
    BOOL Expand(HTREEITEM item, UINT code);
    HTREEITEM GetRootItem() const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const;
    BOOL ItemHasChildren(HTREEITEM item) const;
    UINT GetCount() const;
    HTREEITEM GetSelectedItem() const;
    BOOL SelectItem(HTREEITEM item);  // sends no notification
    BOOL SetBkColor(COLORREF color);
    BOOL SetTextColor(COLORREF color);
    // --- interface thread ---
    HTREEITEM HitTest(POINT p, UINT* flags = nullptr) const;
    BOOL EnsureVisible(HTREEITEM item);
    BOOL GetItemRect(HTREEITEM item, RECT* rect, BOOL textOnly) const;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void OnWidgetAttached() override;
    void SyncToWidget() override;

private:
    friend class TreeWidget;
    friend class TreeDelegate;
    bool Valid(HTREEITEM item) const;
    void Rebuild();
    void SelectionFromWidget();
    void ExpansionFromWidget(void* qtItem, bool expanded);
    HTREEITEM NodeOf(const void* qtItem) const;

    std::unique_ptr<TreeNode> m_root;
    unsigned m_version = 1, m_shownVersion = 0;
    HTREEITEM m_selected = nullptr;
    COLORREF m_bk = RGB(255, 255, 255), m_text = 0;
    bool m_syncing = false;
    bool m_colorsChanged = false;
};
