#include "windows/blotters/CTraderViewSheet.h"

#include "platform/ui/CTabCtrl.h"
#include "platform/ui/SysColors.h"
#include "settings/WindowSettings.h"
#include "windows/blotters/CTraderView.h"
#include "windows/blotters/CTraderViewAll.h"
#include "windows/blotters/CTraderViewCancels.h"
#include "windows/blotters/CTraderViewExecutions.h"
#include "windows/blotters/CTraderViewLocates.h"
#include "windows/blotters/CTraderViewOrders.h"
#include "windows/blotters/CTraderViewPositions.h"
#include "windows/blotters/model/TraderPnLFigures.h"
#include "windows/blotters/model/TraderSheetRouting.h"

#include <algorithm>

CTraderViewSheet::CTraderViewSheet(CTraderView* owner, CWnd* parent, bool linked)
    : CPropertySheet("Trader View", parent), m_pOwner(owner), m_bLinked(linked)
{
    if (!linked) {
        m_pOrders = std::make_unique<CTraderViewOrders>(owner);
        m_pExecutions = std::make_unique<CTraderViewExecutions>(owner);
        m_pCancels = std::make_unique<CTraderViewCancels>(owner);
        m_pLocates = std::make_unique<CTraderViewLocates>(owner);
    }
    m_pPositions = std::make_unique<CTraderViewPositions>(owner);
    if (!linked)
        m_pAll = std::make_unique<CTraderViewAll>(owner);
    // The Positions page (every view) and the All page (not linked) take their slots here.
    for (int slot : TraderSheetTabs(linked))
        if (CTraderViewBase* page = GetSlot(slot))
            AddPage(page);
}

CTraderViewSheet::~CTraderViewSheet() = default;

CTraderViewBase* CTraderViewSheet::GetPageAt(int index) const
{
    return dynamic_cast<CTraderViewBase*>(GetPage(index));
}

CTraderViewBase* CTraderViewSheet::GetSlot(int slot) const
{
    switch (slot) {
    case kSlotOrders: return m_pOrders.get();
    case kSlotExecutions: return m_pExecutions.get();
    case kSlotCancels: return m_pCancels.get();
    case kSlotPositions: return m_pPositions.get();
    case kSlotAll: return m_pAll.get();
    case kSlotLocates: return m_pLocates.get();
    default: return nullptr;
    }
}

CTraderViewOrders* CTraderViewSheet::GetOrdersPage() const { return static_cast<CTraderViewOrders*>(m_pOrders.get()); }
CTraderViewExecutions* CTraderViewSheet::GetExecutionsPage() const
{
    return static_cast<CTraderViewExecutions*>(m_pExecutions.get());
}
CTraderViewLocates* CTraderViewSheet::GetLocatesPage() const
{
    return static_cast<CTraderViewLocates*>(m_pLocates.get());
}

BOOL CTraderViewSheet::OnInitDialog()
{
    CPropertySheet::OnInitDialog();
    if (CTabCtrl* tab = GetTabControl())
        tab->ModifyStyle(0, TCS_BOTTOM);
    if (m_pOwner && m_pOwner->GetSettings())
        SetActivePage(TraderSheetStartTab(m_pOwner->GetSettings()->linkedOpenBookRect.top, GetPageCount()));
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
        // Within the sheet: the tabs run along its bottom edge, and its margin here is wider than the
        // room the sizes above leave for it.
        const int width = std::min<int>(tabs.cx, place.right - place.left - r.left);
        const int height = std::min<int>(tabs.cy, place.bottom - place.top - r.top);
        tab->MoveWindow(r.left, r.top, width, height, FALSE);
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
    // What the page answers: a key it used (an arrow bound to its Move command) goes no further, so the
    // grid holding the keyboard does not move its own selection on from another row as well.
    if (auto* page = dynamic_cast<CTraderViewBase*>(GetActivePage()); page && page->IsLive())
        return page->OnKey(key, keyData, modifiers);
    return 0;
}

void CTraderViewSheet::ClearPages()
{
    for (int i = 0; i < GetPageCount(); ++i)
        if (CTraderViewBase* page = GetPageAt(i); page && page->GetSafeHwnd())
            page->ClearPage();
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
    FitPages();
}

void CTraderViewSheet::OnMove(int, int)
{
    Reposition();
    FitPages();
}

void CTraderViewSheet::FitPages()
{
    // Every page made takes the sheet's size, not only the one shown. A hidden window is resized without
    // its size event (the toolkit holds it until the window shows), so a page behind another lays itself
    // out here: else its columns stayed fitted to the sheet's first size, a pixel wider, and were saved so.
    for (int i = 0; i < GetPageCount(); ++i)
        if (CTraderViewBase* page = GetPageAt(i); page && page->GetSafeHwnd()) {
            if (page->IsWindowVisible())
                page->FitToParent();
            else
                page->Relayout();
        }
}

template <class Record, class Fn>
void CTraderViewSheet::Route(const Record& record, Fn deliver)
{
    // The page's flag changes on the interface thread under the page's lock: read it there too.
    CTraderViewPositions* positions = m_pPositions.get();
    const bool showOrders = positions && positions->ShowsOpenOrders();
    for (int slot : TraderRecordRoute(record.type, record.market, showOrders))
        if (CTraderViewBase* page = GetSlot(slot); page && page->IsLive())
            deliver(page);
}

void CTraderViewSheet::OnOrderMessage(const CMsgOrder& order)
{
    Route(order, [&](CTraderViewBase* page) { page->OnSheetOrder(order); });
}

void CTraderViewSheet::OnRejectMessage(const CMsgReject& reject)
{
    Route(reject, [&](CTraderViewBase* page) { page->OnSheetReject(reject); });
}

void CTraderViewSheet::OnExecutionMessage(const CMsgExecution& execution)
{
    Route(execution, [&](CTraderViewBase* page) { page->OnSheetExecution(execution); });
}

void CTraderViewSheet::OnPositionMessage(const CMsgPosition& position)
{
    Route(position, [&](CTraderViewBase* page) { page->OnSheetPosition(position); });
}

void CTraderViewSheet::OnCancelMessage(const CMsgCancel& cancel)
{
    Route(cancel, [&](CTraderViewBase* page) { page->OnSheetCancel(cancel); });
}
