#pragma once
// A property sheet: tabs over pages, with OK, Cancel and Apply buttons when modal. Pages are made
// when first shown; leaving a page validates it (OnKillActive), OK and Apply apply every page that
// was made (OnApply), Cancel resets them (OnCancel).

#include "platform/ui/CDialog.h"

#include <vector>

class CPropertyPage;
class CTabCtrl;
class CButton;

constexpr DWORD PSH_NOAPPLYNOW = 0x00000080;
constexpr int PSBTN_OK = 1;
constexpr int PSBTN_CANCEL = 2;
constexpr int PSBTN_APPLYNOW = 3;
constexpr UINT ID_APPLY_NOW = 0x3021;

struct PROPSHEETHEADER {
    DWORD dwFlags = 0;
};

class CPropertySheet : public CDialog {
public:
    explicit CPropertySheet(const std::string& caption = std::string(), CWnd* parent = nullptr, UINT selectPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* page);   // not owned
    void RemovePage(CPropertyPage* page);
    void RemovePage(int index);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetPageIndex(const CPropertyPage* page) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const { return m_active; }
    // Validates the shown page first; FALSE when it refused or the index is bad.
    BOOL SetActivePage(int index);
    BOOL SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }
    CTabCtrl* GetTabControl() const { return m_tabs; }
    void SetTitle(const std::string& title);

    INT_PTR DoModal() override;
    // Modeless: no OK/Cancel/Apply buttons (as on the original platform).
    BOOL Create(CWnd* parent = nullptr, DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU, DWORD exStyle = 0);
    BOOL PressButton(int button);

    void UpdateApplyButton();
    void CancelToClose();

    PROPSHEETHEADER m_psh;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Enter and Escape never close a sheet without its buttons.
    BOOL HandleDialogKey(const KeyStroke& stroke) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnSize(UINT type, int cx, int cy) override;

protected:
    BOOL Apply();
    DialogTemplate MakeTemplate(bool modal) const;
    void Layout();
    RECT PageArea() const;

private:
    friend class CPropertyPage;
    void ForgetPage(CPropertyPage* page);
    // Puts the keyboard on the first control of `page` that takes it; false when none does.
    static bool FocusFirstStopOf(CPropertyPage& page);
    std::vector<CPropertyPage*> m_pages;
    CTabCtrl* m_tabs = nullptr;
    std::unique_ptr<CTabCtrl> m_tabsOwned;
    std::string m_caption;
    int m_active = -1;
    UINT m_selectPage = 0;
    bool m_modalSheet = false;
    CWnd* m_owner = nullptr;
};
