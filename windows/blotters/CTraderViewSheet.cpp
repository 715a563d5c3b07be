#include "windows/blotters/CTraderViewSheet.h"

#include "platform/ui/CTabCtrl.h"
#include "platform/ui/SysColors.h"
#include "settings/WindowSettings.h"
#include "windows/blotters/CTraderView.h"
#include "windows/blotters/CTraderViewAll.h"
#include "windows/blotters/CTraderViewCancels.h"
#include "windows/blotters/model/TraderPnLFigures.h"

CTraderViewSheet::CTraderViewSheet(CTraderView* owner, Client* client, CWnd* parent, bool linked)
    : CPropertySheet("Trader View", parent), m_pOwner(owner), m_pClient(client), m_bLinked(linked)
{
    if (!linked) {
        m_pCancels = std::make_unique<CTraderViewCancels>(owner);
        AddPage(m_pCancels.get());
    }
    if (!linked) {
        m_pAll = std::make_unique<CTraderViewAll>(owner);
        AddPage(m_pAll.get());
    }
}

CTraderViewSheet::~CTraderViewSheet() = default;

CTraderViewBase* CTraderViewSheet::GetPageAt(int index) const
{
    return dynamic_cast<CTraderViewBase*>(GetPage(index));
}

BOOL CTraderViewSheet::OnInitDialog()
{
    CPropertySheet::OnInitDialog();
    if (m_pOwner && m_pOwner->GetSettings()) {
        const int index = m_pOwner->GetSettings()->linkedOpenBookRect.top;
        if (index > 0 && index < GetPageCount())
            SetActivePage(index);
    }
    Reposition();
    return TRUE;
}

void CTraderViewSheet::OnDestroy()
{
    if (m_pOwner && m_pOwner->GetSettings())
        m_pOwner->GetSettings()->linkedOpenBookRect.top = GetActiveIndex();
    CPropertySheet::OnDestroy();
}

void CTraderViewSheet::Reposition()
{
    if (!m_pOwner || !GetSafeHwnd() || !m_pOwner->GetSafeHwnd())
        return;
    RECT view;
    m_pOwner->GetWindowRect(&view);
    SIZE tabs{};
    const RECT place = TraderSheetRect(view, m_pOwner->GetSheetTop(), GetSystemMetrics(SM_CXDLGFRAME), tabs);
    if (CTabCtrl* tab = GetTabControl()) {
        RECT r;
        tab->GetWindowRect(&r);
        ScreenToClient(&r);
        tab->MoveWindow(r.left, r.top, tabs.cx, tabs.cy, FALSE);
    }
    MoveWindow(place);
}

void CTraderViewSheet::SetPageTitle(int index, const std::string& text)
{
    if (CPropertyPage* page = GetPage(index)) {
        page->SetCaption(text);
        if (CTabCtrl* tab = GetTabControl(); tab && tab->GetSafeHwnd())
        {
            TCITEM item;
            item.mask = TCIF_TEXT;
            item.text = text;
            tab->SetItem(index, &item);
        }
    }
}

int CTraderViewSheet::OnKey(BYTE key, UINT keyData, WORD modifiers)
{
    if (auto* page = dynamic_cast<CTraderViewBase*>(GetActivePage()))
        page->OnKey(key, keyData, modifiers);
    return 1;
}

void CTraderViewSheet::ClearPages()
{
    for (int i = 0; i < GetPageCount(); ++i)
        if (CTraderViewBase* page = GetPageAt(i); page && page->GetSafeHwnd())
            page->ClearRows();
}

void CTraderViewSheet::RelayoutPages()
{
    for (int i = 0; i < GetPageCount(); ++i)
        if (CTraderViewBase* page = GetPageAt(i); page && page->GetSafeHwnd())
            page->Relayout();
}

void CTraderViewSheet::OnSize(UINT type, int cx, int cy)
{
    CPropertySheet::OnSize(type, cx, cy);
    Reposition();
}

void CTraderViewSheet::OnMove(int, int)
{
    Reposition();
    for (int i = 0; i < GetPageCount(); ++i)
        if (CTraderViewBase* page = GetPageAt(i); page && page->GetSafeHwnd())
            page->FitToParent();
}

void CTraderViewSheet::OnOrderMessage(const CMsgOrder& order)
{
    if (m_pAll && m_pAll->GetSafeHwnd())
        m_pAll->OnOrder(&order, 1);
}

void CTraderViewSheet::OnRejectMessage(const CMsgReject& reject)
{
    if (m_pAll && m_pAll->GetSafeHwnd())
        m_pAll->OnReject(&reject);
}

void CTraderViewSheet::OnExecutionMessage(const CMsgExecution& execution)
{
    if (execution.market != 44 && m_pAll && m_pAll->GetSafeHwnd())
        m_pAll->OnExecution(&execution, 1);
}

void CTraderViewSheet::OnPositionMessage(const CMsgPosition&) {}

void CTraderViewSheet::OnCancelMessage(const CMsgCancel& cancel)
{
    if (m_pCancels && m_pCancels->GetSafeHwnd())
        m_pCancels->OnCancel(cancel, 1);
    if (m_pAll && m_pAll->GetSafeHwnd())
        m_pAll->OnCancel(&cancel, 1);
}
