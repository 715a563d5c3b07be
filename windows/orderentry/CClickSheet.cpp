#include "windows/orderentry/CClickSheet.h"

#include <algorithm>

#include "platform/ui/CTabCtrl.h"
#include "platform/ui/SysColors.h"
#include "session/ISessionOrders.h"
#include "session/ISessionSettings.h"
#include "session/SessionFacets.h"
#include "settings/ProfileSettings.h"
#include "windows/orderentry/CClickEntry.h"
#include "windows/orderentry/CTwoSidedEntry.h"
#include "windows/orderentry/IClickSheetOwner.h"
#include "windows/orderentry/model/ClickEntryOrders.h"
#include "windows/orderentry/model/ClickSheetRules.h"

CClickSheet::CClickSheet(IClickSheetOwner* owner, int compact)
    : CPropertySheet("Click", nullptr, 0), m_bCompact(compact), m_pOwner(owner)
{
    const PROFILE_SETTINGS* s = Settings();
    const int switchButtons = s && s->layout.trading.switchBuySellButtons ? 1 : 0;
    m_pClickEntry = std::make_unique<CClickEntry>(owner, switchButtons, this, compact);
    AddPage(m_pClickEntry.get());
    m_pTwoSided = std::make_unique<CTwoSidedEntry>(owner);
    AddPage(m_pTwoSided.get());
}

const PROFILE_SETTINGS* CClickSheet::Settings() const
{
    ISessionSettings* settings = m_pOwner ? m_pOwner->OwnerFacets().settings : nullptr;
    return settings ? settings->GetSettings() : nullptr;
}

CClickSheet::~CClickSheet()
{
    // The pages go before the sheet's base forgets them: it must not reach pages already freed.
    while (GetPageCount() > 0)
        RemovePage(GetPageCount() - 1);
    if (m_hWnd)
        DestroyWindow();
}

BOOL CClickSheet::CreateSheet()
{
    // No parent: keys typed into the sheet's boxes stay in the sheet (the pages hand the owner the
    // ones it keeps); the sheet is placed by screen coordinates under its owner. Owned by it all the
    // same: the desktop keeps it above its owner's window.
    if (!Create(nullptr, WS_POPUP, 0))
        return FALSE;
    if (CWnd* owner = m_pOwner ? m_pOwner->OwnerWindow() : nullptr)
        SetOwner(owner);
    return TRUE;
}

BOOL CClickSheet::OnInitDialog()
{
    CPropertySheet::OnInitDialog();
    DockToOwner();
    return TRUE;
}

void CClickSheet::DockToOwner()
{
    if (!m_pOwner || !m_hWnd || m_bDocking)
        return;
    // The height is the sheet's own, kept here: the window system's answer may differ by a pixel and
    // each docking would feed it back.
    m_bDocking = true;
    RECT owner{};
    m_pOwner->GetOwnerRect(owner);
    RECT mine{};
    GetWindowRect(&mine);
    if (m_nHeight < 0)
        m_nHeight = mine.Height();
    const int frame = GetSystemMetrics(SM_CXDLGFRAME);
    const RECT r = DockClickSheetRect(owner, m_nHeight, frame, m_nPendingCut);
    if (m_nPendingCut == 0) {
        if (CTabCtrl* tabs = GetTabControl()) {
            RECT t{};
            tabs->GetWindowRect(&t);
            ScreenToClient(&t);
            // As wide as the sheet less its margin on either side: a tab control as wide as the whole
            // sheet, starting at its margin, ran past the sheet's right edge, and its pages with it.
            tabs->MoveWindow(t.left, t.top, std::max(0, r.Width() - 2 * t.left), m_nHeight - t.top);
        }
    }
    m_nHeight = r.Height();
    // The cut is taken once: the sheet's move message cleared it on the classic desktop, but here the move
    // comes later (or not at all while hidden) and each docking before it took the cut again, down to a
    // sheet no pixel high that the desktop never maps.
    m_nPendingCut = 0;
    if (r.left != mine.left || r.top != mine.top || r.Width() != mine.Width() || r.Height() != mine.Height())
        SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    m_bDocking = false;
}

void CClickSheet::OnSize(UINT type, int cx, int cy)
{
    CPropertySheet::OnSize(type, cx, cy);
    DockToOwner();
    // The pages lay their controls out for the room the tabs give them: laid out for the sheet's whole
    // width, the right end of each page (Cancel, the check boxes, X) lay beyond the sheet's edge.
    Layout();
    const RECT area = PageArea();
    if (m_pClickEntry && m_pClickEntry->IsCreated())
        m_pClickEntry->OnSize(type, area.Width(), area.Height());
    if (m_pTwoSided && m_pTwoSided->IsCreated())
        m_pTwoSided->OnSize(type, area.Width(), area.Height());
}

void CClickSheet::OnMove(int x, int y)
{
    CPropertySheet::OnMove(x, y);
    m_nPendingCut = 0;
    DockToOwner();
    if (m_pClickEntry && m_pClickEntry->IsCreated())
        m_pClickEntry->OnMove(x, y);
    if (m_pTwoSided && m_pTwoSided->IsCreated())
        m_pTwoSided->OnMove(x, y);
    Invalidate();
}

void CClickSheet::SetSymbol(const std::string& symbol)
{
    if (m_pClickEntry)
        m_pClickEntry->SetSymbol(symbol);
}

void CClickSheet::SetBidSize(int) {}
void CClickSheet::SetAskSize(int) {}

void CClickSheet::SetShares(const std::string& text)
{
    if (m_pClickEntry && m_pClickEntry->IsCreated())
        m_pClickEntry->SetText(1056, text);
}

void CClickSheet::SetBidPrice(float price)
{
    if (m_pTwoSided)
        m_pTwoSided->SetBidPrice(price);
}

void CClickSheet::SetAskPrice(float price)
{
    if (m_pTwoSided)
        m_pTwoSided->SetAskPrice(price);
}

void CClickSheet::OnOrderUpdate(const CMsgOrder& order)
{
    if (m_pTwoSided)
        m_pTwoSided->OnOrderUpdate(order);
}

void CClickSheet::MarkTwoSidedOrders()
{
    if (m_pTwoSided)
        m_pTwoSided->MarkTwoSidedOrders();
}

void CClickSheet::TwoSidedOrderUp()
{
    if (m_pTwoSided && m_pTwoSided->IsCreated())
        m_pTwoSided->OnBothUp();
}

void CClickSheet::TwoSidedOrderDown()
{
    if (m_pTwoSided && m_pTwoSided->IsCreated())
        m_pTwoSided->OnBothDown();
}

void CClickSheet::ReloadAccounts()
{
    if (m_pClickEntry && m_pClickEntry->IsCreated())
        m_pClickEntry->ReloadAccounts();
}

void CClickSheet::StepPrice(float step, bool up)
{
    if (m_pClickEntry && m_pClickEntry->IsCreated())
        m_pClickEntry->StepPrice(step, up);
}

void CClickSheet::StepShares(int step, bool up)
{
    if (m_pClickEntry && m_pClickEntry->IsCreated())
        m_pClickEntry->StepShares(step, up);
}

void CClickSheet::SetPriceText(const std::string& text)
{
    if (m_pClickEntry && m_pClickEntry->IsCreated())
        m_pClickEntry->SetPriceText(text);
}

void CClickSheet::SetStopPriceText(const std::string& text)
{
    if (m_pClickEntry && m_pClickEntry->IsCreated())
        m_pClickEntry->SetStopPriceText(text);
}

void CClickSheet::SelectRoute(const std::string& route)
{
    if (m_pClickEntry && m_pClickEntry->IsCreated())
        m_pClickEntry->SelectRoute(route);
    if (m_pTwoSided && m_pTwoSided->IsCreated())
        m_pTwoSided->FillRoutes();
}

std::string CClickSheet::RouteOf(const CLICK_BOOK_ROW& row)
{
    return row.ownOrder ? row.ownDestination : row.mmid;
}

void CClickSheet::OnPriceAggListClick(bool bidList, int rowSize, int kind, float price)
{
    if (!m_pOwner || !m_pClickEntry || !m_pClickEntry->IsCreated())
        return;
    const PROFILE_SETTINGS* s = Settings();
    if (kind == 1) {
        if (m_pOwner->ActivateClickSheet(FALSE) && s && s->layout.market.rightMouseFastOrders) {
            if (bidList)
                m_pClickEntry->HuntLimitSell(price);
            else
                m_pClickEntry->HuntLimitBuy(price);
        }
        return;
    }
    if (!m_pOwner->ActivateClickSheet(FALSE))
        return;
    const int size = m_pClickEntry->LotChecked() ? m_pOwner->OwnerOrderShares() : rowSize;
    m_pOwner->ClearAggregatedMarks(!bidList);
    m_pClickEntry->SetText(1055, PriceText4(price));
    m_pClickEntry->SetText(1056, std::to_string(size));
    m_pClickEntry->EnableOrderBoxes(true);
}

void CClickSheet::OnLevel2ListClick(const CLICK_BOOK_ROW& row, int kind, bool bidList)
{
    if (!m_pOwner || !m_pClickEntry || !m_pClickEntry->IsCreated())
        return;
    const PROFILE_SETTINGS* s = Settings();
    const std::string route = RouteOf(row);
    if (kind == 1) {
        if (m_pOwner->ActivateClickSheet(FALSE) && s && s->layout.market.rightMouseFastOrders)
            SendFastOrder(!bidList, row);
        return;
    }
    if (!m_pOwner->ActivateClickSheet(FALSE))
        return;
    const int precision = s ? static_cast<int>(s->layout.market.pricePrecision) : 2;
    const std::string price = PlainPriceText(bidList ? row.bidPrice : row.askPrice, precision);
    m_pOwner->ClearBookMarks(!bidList);
    m_pClickEntry->SetText(1055, price);
    m_pClickEntry->SetText(1417, "0");
    m_pClickEntry->SetPendingStopPrice(price);
    if (!m_pClickEntry->LotChecked())
        m_pClickEntry->SetText(1056, std::to_string(bidList ? row.bidSize : row.askSize));
    m_pClickEntry->SelectRoute(route);
    m_pClickEntry->m_strLastRoute = route;
    m_pClickEntry->EnableOrderBoxes(false);
    m_pClickEntry->DisablePeg();
}

void CClickSheet::SendFastOrder(bool askList, const CLICK_BOOK_ROW& row)
{
    ISessionOrders* orders = m_pOwner ? m_pOwner->OwnerFacets().orders : nullptr;
    if (!orders)
        return;
    const PROFILE_SETTINGS* s = Settings();
    const int precision = s ? static_cast<int>(s->layout.market.pricePrecision) : 2;
    auto order = BuildLevel2FastOrder(askList, askList ? row.askPrice : row.bidPrice, precision,
                                      row.symbol.empty() ? m_pOwner->OwnerSymbol() : row.symbol,
                                      m_pOwner->OwnerOrderShares(), RouteOf(row));
    if (order)
        orders->SendOrder(std::make_unique<CMsgOrder>(*order), true, 0, false, false);
}
