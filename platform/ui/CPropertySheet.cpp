/*
 * Shows dialog pages one at a time under a row of tabs and carries validation, applying and
 * cancelling to them. Adding a page only lists it; its window is built by SetActivePage at the
 * first showing, so Apply and OnCancel pass over pages never shown. Tab clicks arrive through
 * OnNotify and calls in code through SetActivePage, and both ask the leaving page first. m_active
 * is an index into m_pages and the tab row alike, or -1 for none, so both lists must keep the same
 * order.
 */
#include "platform/ui/CPropertySheet.h"

#include "platform/ui/CButton.h"
#include "platform/ui/CPropertyPage.h"
#include "platform/ui/CTabCtrl.h"
#include "platform/ui/QtText.h"
#include "platform/core/VirtualKeys.h"

#include <QWidget>

namespace {
constexpr UINT kTabId = 0x3020;
constexpr int kMargin = 7;      // dialog units around the tabs
constexpr int kTabHeight = 14;  // dialog units taken by the tab row
constexpr int kButtonHeight = 14;
constexpr int kButtonWidth = 50;
}  // namespace

CPropertySheet::CPropertySheet(const std::string& caption, CWnd* parent, UINT selectPage)
    : m_caption(caption), m_selectPage(selectPage), m_owner(parent)
{
    m_parentForCreate = parent;
}

// The pages are not owned and may outlive the sheet. Clearing their back pointer keeps
// ~CPropertyPage from calling ForgetPage on a sheet that is gone.
CPropertySheet::~CPropertySheet()
{
    for (CPropertyPage* p : m_pages)
        p->m_sheet = nullptr;
}

void CPropertySheet::ForgetPage(CPropertyPage* page)
{
    std::erase(m_pages, page);
}

void CPropertySheet::AddPage(CPropertyPage* page)
{
    if (!page)
        return;
    page->m_sheet = this;
    m_pages.push_back(page);
    // The page is already in the list, so its index is size - 1. Before the tab control exists
    // nothing is inserted here; OnInitDialog then makes a tab for each page listed so far.
    if (m_tabs)
        m_tabs->InsertItem(static_cast<int>(m_pages.size()) - 1, page->Caption());
}

void CPropertySheet::RemovePage(CPropertyPage* page) { RemovePage(GetPageIndex(page)); }

// Takes the page out of the sheet and destroys its window, but not the page object. An index
// outside the list is ignored, which includes the -1 GetPageIndex gives for an unknown page.
void CPropertySheet::RemovePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return;
    CPropertyPage* page = m_pages[static_cast<std::size_t>(index)];
    if (page->IsCreated())
        page->DestroyWindow();
    page->m_sheet = nullptr;
    m_pages.erase(m_pages.begin() + index);
    if (m_tabs)
        m_tabs->DeleteItem(index);
    // With four pages, removing the shown page 3 shows page min(3, 2) = 2. Setting m_active to -1
    // first matters: the page that moves into the freed index would otherwise count as already
    // shown, and SetActivePage would return early.
    if (m_active == index) {
        m_active = -1;
        if (!m_pages.empty())
            SetActivePage(std::min(index, GetPageCount() - 1));
    } else if (m_active > index) {
        // The shown page moved down one place: with page 2 shown, removing page 0 makes it page 1.
        --m_active;
    }
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const
{
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_pages[static_cast<std::size_t>(i)] == page)
            return i;
    return -1;
}

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(m_active); }

void CPropertySheet::SetTitle(const std::string& title)
{
    m_caption = title;
    if (m_hWnd)
        SetWindowText(title);
}

// Sizes the sheet, in dialog units, to hold its largest page, and at least 100 by 50. A largest
// page of 200 by 120 gives a width of 200 + 14 + 4 = 218 and a height of 120 + 14 + 14 + 4 = 152,
// or 173 with the button row. The font comes from the last page whose template is found.
DialogTemplate CPropertySheet::MakeTemplate(bool modal) const
{
    DialogTemplate t;
    t.id = 0;
    t.caption = m_caption;
    int cx = 100, cy = 50;
    for (CPropertyPage* p : m_pages)
        if (auto pt = FindDialogTemplate(p->GetTemplateId())) {
            cx = std::max<int>(cx, pt->rect.Width());
            cy = std::max<int>(cy, pt->rect.Height());
            t.fontPoints = pt->fontPoints;
            t.fontFace = pt->fontFace;
        }
    const int width = cx + 2 * kMargin + 4;
    int height = cy + kTabHeight + 2 * kMargin + 4;
    if (modal)
        height += kButtonHeight + kMargin;
    t.rect = RECT{0, 0, width, height};
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    if (modal) {
        const int y = height - kMargin - kButtonHeight;
        // Buttons are placed from the right edge leftwards. At width 218 Apply starts at 161,
        // Cancel at 107 and OK at 53; with PSH_NOAPPLYNOW Cancel takes 161 and OK 107.
        int x = width - kMargin - kButtonWidth;
        std::vector<ControlTemplate> buttons;
        if (!(m_psh.dwFlags & PSH_NOAPPLYNOW)) {
            buttons.push_back({ControlKind::Button, ID_APPLY_NOW, "&Apply", RECT{x, y, x + kButtonWidth, y + kButtonHeight},
                               WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_TABSTOP | BS_PUSHBUTTON, 0});
            x -= kButtonWidth + 4;
        }
        buttons.push_back({ControlKind::Button, IDCANCEL, "Cancel", RECT{x, y, x + kButtonWidth, y + kButtonHeight},
                           WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0});
        x -= kButtonWidth + 4;
        buttons.push_back({ControlKind::Button, IDOK, "OK", RECT{x, y, x + kButtonWidth, y + kButtonHeight},
                           WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0});
        // Reversed so that the template lists the buttons from left to right: OK, Cancel, Apply.
        t.controls.assign(buttons.rbegin(), buttons.rend());
    }
    return t;
}

INT_PTR CPropertySheet::DoModal()
{
    // Set before the dialog runs, because OnInitDialog, Layout, OnOK and OnCancel all depend on
    // it.
    m_modalSheet = true;
    SetTemplate(MakeTemplate(true));
    const INT_PTR result = CDialog::DoModal();
    // m_tabs only points at what m_tabsOwned holds, so both are cleared together. With m_active
    // back at -1, a later DoModal starts with no page shown.
    m_tabs = nullptr;
    m_tabsOwned.reset();
    m_active = -1;
    return result;
}

BOOL CPropertySheet::Create(CWnd* parent, DWORD style, DWORD exStyle)
{
    m_modalSheet = false;
    DialogTemplate t = MakeTemplate(false);
    // The caller's style replaces the one from MakeTemplate. WS_VISIBLE is held back so that the
    // sheet is shown only once CreateIndirect has succeeded.
    t.style = style & ~WS_VISIBLE;
    t.exStyle = exStyle;
    if (!CreateIndirect(t, parent))
        return FALSE;
    if (style & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    return TRUE;
}

// The area inside the tab control where a page goes, in the sheet's client coordinates. AdjustRect
// with FALSE turns the control's outer rectangle into its display area. Without tabs the rectangle
// is empty.
RECT CPropertySheet::PageArea() const
{
    RECT r{};
    if (!m_tabs)
        return r;
    m_tabs->GetWindowRect(&r);
    ScreenToClient(&r);
    m_tabs->AdjustRect(FALSE, &r);
    return r;
}

// Fits the tab control into the client area, then the shown page into the tab control; the order
// matters because PageArea reads the tab control's new position. Hidden pages are not moved here,
// since SetActivePage places a page whenever it shows it.
void CPropertySheet::Layout()
{
    if (!m_tabs)
        return;
    RECT client;
    GetClientRect(&client);
    const DialogUnits u = Units();
    int bottom = client.bottom - u.ToPixelsY(kMargin);
    // Keeps the button row free: the tabs of a modal sheet end 7 + 14 + 7 = 28 dialog units above
    // the bottom edge, those of a modeless one 7.
    if (m_modalSheet)
        bottom -= u.ToPixelsY(kButtonHeight + kMargin);
    m_tabs->MoveWindow(u.ToPixelsX(kMargin), u.ToPixelsY(kMargin), client.right - 2 * u.ToPixelsX(kMargin),
                       bottom - u.ToPixelsY(kMargin));
    if (CPropertyPage* p = GetActivePage(); p && p->IsCreated())
        p->MoveWindow(PageArea());
}

BOOL CPropertySheet::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(m_caption);
    m_tabsOwned = std::make_unique<CTabCtrl>();
    m_tabs = m_tabsOwned.get();
    // The 10 by 10 rectangle is a placeholder; Layout gives the real size once the tabs are in.
    m_tabs->CreateEx(0, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, this, kTabId);
    // Puts the tab control beneath its siblings, so it cannot cover the buttons or the pages.
    m_tabs->GetWidget()->lower();
    for (int i = 0; i < GetPageCount(); ++i)
        m_tabs->InsertItem(i, m_pages[static_cast<std::size_t>(i)]->Caption());
    Layout();
    m_active = -1;
    // A starting page past the end falls back to the last one: 5 with three pages gives 2.
    if (!m_pages.empty())
        SetActivePage(std::min<int>(static_cast<int>(m_selectPage), GetPageCount() - 1));
    // The keyboard starts on the page's first control that takes it, not on OK: OK is the default button
    // for Enter, and a Space typed as the sheet opens must not press it.
    if (m_modalSheet)
        if (CPropertyPage* page = GetActivePage(); page && FocusFirstStopOf(*page))
            return FALSE;
    return TRUE;
}

bool CPropertySheet::FocusFirstStopOf(CPropertyPage& page)
{
    QWidget* top = page.GetWidget();
    if (!top)
        return false;
    int guard = 0;
    // Qt's focus chain is a ring through the whole window, so the walk ends on coming back to the
    // page and must skip widgets outside it. The guard bounds the walk should it never come back.
    for (QWidget* w = top->nextInFocusChain(); w && w != top && ++guard < 100000; w = w->nextInFocusChain()) {
        // A widget with a focus proxy hands the focus on, and one without the TabFocus bit is not
        // reached by Tab.
        if (!top->isAncestorOf(w) || w->focusProxy() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        // isVisibleTo asks whether the widget would show if the page did, so this also works
        // before the sheet itself is on the screen.
        if (w->isEnabled() && w->isVisibleTo(top)) {
            w->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}

// Switches pages in a fixed order: the leaving page validates and is hidden, the new one is built
// if needed, placed, recorded as active, told and shown. Asking for the page already shown returns
// TRUE without validating it.
BOOL CPropertySheet::SetActivePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return FALSE;
    // With no window yet the index is only remembered, and OnInitDialog opens the sheet on it.
    if (!m_hWnd) {
        m_selectPage = static_cast<UINT>(index);
        return TRUE;
    }
    if (index == m_active)
        return TRUE;
    if (CPropertyPage* current = GetActivePage()) {
        if (!current->OnKillActive()) {
            // The page refused, so the tab row is set back to the page that stays.
            if (m_tabs)
                m_tabs->SetCurSel(m_active);
            return FALSE;
        }
        current->ShowWindow(SW_HIDE);
    }
    CPropertyPage* page = m_pages[static_cast<std::size_t>(index)];
    if (!page->IsCreated()) {
        auto t = FindDialogTemplate(page->GetTemplateId());
        if (!t)
            return FALSE;
        DialogTemplate child = *t;
        // Page templates may describe a free-standing window. The frame styles go and WS_CHILD
        // comes in, so the page sits inside the sheet; without WS_VISIBLE it does not appear
        // before it has been placed.
        child.style = (child.style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE)) | WS_CHILD;
        page->m_sheet = this;
        if (!page->CreateIndirect(child, this))
            return FALSE;
    }
    page->MoveWindow(PageArea());
    // Set before OnSetActive, so a page asking the sheet for its active page from there gets
    // itself.
    m_active = index;
    if (m_tabs)
        m_tabs->SetCurSel(index);
    page->OnSetActive();
    page->ShowWindow(SW_SHOW);
    if (QWidget* w = page->GetWidget())
        w->raise();
    UpdateApplyButton();
    return TRUE;
}

BOOL CPropertySheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (m_tabs && hdr && hdr->hwndFrom == m_tabs->GetSafeHwnd()) {
        if (hdr->code == TCN_SELCHANGING) {
            CPropertyPage* current = GetActivePage();
            *result = current && !current->OnKillActive() ? 1 : 0;
            return TRUE;
        }
        if (hdr->code == TCN_SELCHANGE) {
            const int index = m_tabs->GetCurSel();
            if (CPropertyPage* current = GetActivePage())
                current->ShowWindow(SW_HIDE);
            m_active = -1;  // the leaving page was validated on TCN_SELCHANGING
            SetActivePage(index);
            *result = 0;
            return TRUE;
        }
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

// Applies the created pages in order and stops at the first that refuses, bringing it to the
// front. Pages before it stay applied and are no longer marked modified, so a refusal does not
// undo them.
BOOL CPropertySheet::Apply()
{
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* p = m_pages[static_cast<std::size_t>(i)];
        if (!p->IsCreated())
            continue;
        if (!p->OnApply()) {
            SetActivePage(i);
            return FALSE;
        }
        p->m_modified = false;
    }
    UpdateApplyButton();
    return TRUE;
}

void CPropertySheet::OnOK()
{
    // A sheet without its buttons (modeless, or inside a window) has no OK: it lives as long as its
    // window keeps it.
    if (!m_modalSheet)
        return;
    // Only the shown page needs validating here, as the others were validated when they were left.
    if (CPropertyPage* current = GetActivePage(); current && !current->OnKillActive())
        return;
    if (!Apply())
        return;
    EndDialog(IDOK);
    if (!IsModal())
        DestroyWindow();
}

void CPropertySheet::OnCancel()
{
    if (!m_modalSheet)
        return;
    // No page is validated on this path; by default each one's OnCancel leads to its OnReset.
    for (CPropertyPage* p : m_pages)
        if (p->IsCreated())
            p->OnCancel();
    EndDialog(IDCANCEL);
    if (!IsModal())
        DestroyWindow();
}

BOOL CPropertySheet::HandleDialogKey(const KeyStroke& stroke)
{
    if (m_modalSheet || !stroke.down || stroke.AltDown() ||
        (stroke.virtualKey != VK_RETURN && stroke.virtualKey != VK_ESCAPE))
        return CDialog::HandleDialogKey(stroke);
    // A sheet without OK and Cancel: Enter presses a push button of its pages that has the keyboard, and
    // otherwise Enter and Escape do nothing here (the page has had them first).
    if (stroke.virtualKey == VK_RETURN)
        if (auto* button = dynamic_cast<CButton*>(CWnd::GetFocus());
            button && button->GetTopLevelParent() == GetTopLevelParent() &&
            (button->GetStyle() & BS_TYPEMASK) <= BS_DEFPUSHBUTTON && button->IsWindowEnabled())
            button->Click();
    // Reported as handled even when nothing was pressed, so these keys never reach
    // CDialog::HandleDialogKey from a modeless sheet.
    return TRUE;
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == ID_APPLY_NOW && HIWORD(wParam) == BN_CLICKED) {
        PressButton(PSBTN_APPLYNOW);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// For OK and Cancel TRUE means only that the button is known, even if a page refused. For Apply
// the result tells whether the pages accepted.
BOOL CPropertySheet::PressButton(int button)
{
    switch (button) {
    case PSBTN_OK: OnOK(); return TRUE;
    case PSBTN_CANCEL: OnCancel(); return TRUE;
    case PSBTN_APPLYNOW:
        if (CPropertyPage* current = GetActivePage(); current && !current->OnKillActive())
            return FALSE;
        return Apply();
    default: return FALSE;
    }
}

// Apply is enabled while at least one page is marked modified. Sheets without that button find no
// control and nothing happens.
void CPropertySheet::UpdateApplyButton()
{
    bool modified = false;
    for (CPropertyPage* p : m_pages)
        modified = modified || p->IsModified();
    if (CWnd* apply = GetDlgItem(ID_APPLY_NOW))
        apply->EnableWindow(modified);
}

// Changes only what the buttons look like: the one now reading Close keeps IDCANCEL, so pressing
// it still runs OnCancel.
void CPropertySheet::CancelToClose()
{
    if (CWnd* cancel = GetDlgItem(IDCANCEL))
        cancel->SetWindowText("Close");
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->ShowWindow(SW_HIDE);
}

void CPropertySheet::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    Layout();
}
