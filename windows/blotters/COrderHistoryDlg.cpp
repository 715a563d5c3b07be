#include "windows/blotters/COrderHistoryDlg.h"

#include <mutex>

#include "platform/ui/SysColors.h"
#include "session/Client.h"
#include "settings/ColorScheme.h"

namespace {

COLORREF SchemeColor(Client* client, int32_t item)
{
    COLORREF color = 0;
    if (client)
        client->GetSessionColors().Lookup(item, color);
    return color;
}

}  // namespace

COrderHistoryDlg::COrderHistoryDlg(Client* client, const WINDOW_SETTINGS& settings)
    : CBaseDlg(client, settings, kStyleList)
{
    for (auto& header : m_headers)
        header = std::make_unique<CTextBox>(0, 0);
}

COrderHistoryDlg::~COrderHistoryDlg()
{
    if (m_pList)
        m_pList->DeleteAllItems();
}

BOOL COrderHistoryDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    {
        ORDER_HISTORY_COLORS colors;
        colors.text = SchemeColor(m_pClient, COLOR_DEFAULT_TEXT);
        colors.buy = SchemeColor(m_pClient, COLOR_BUY);
        colors.sell = SchemeColor(m_pClient, COLOR_SELL);
        std::lock_guard hold(m_lock);
        m_colors = colors;
    }
    m_pList = std::make_unique<COrderHistoryList>();
    m_pList->Init(kListId, this, TRUE, TRUE, 0);
    m_pList->m_bFixedHeight = TRUE;
    m_pList->RecalcColumnWidths(0);
    m_pList->SetBkColor(SchemeColor(m_pClient, COLOR_DEFAULT_BACKGROUND));
    m_pList->Redraw();
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (int i = 0; i < kOrderHistoryColumns; ++i) {
        CTextBox* box = m_headers[static_cast<size_t>(i)].get();
        box->Init(kHeaderIds[i], this);
        box->SetBoxFont("Arial", 14, DEFAULT_CHARSET, FW_NORMAL, 0, 0, 0);
        box->m_crBack = face;
        box->m_crText = RGB(0, 0, 0);
        box->SetText(kOrderHistoryHeaders[i]);
    }
    if (m_pSettings && m_pSettings->windowRect.left != 0)
        MoveWindow(m_pSettings->windowRect, TRUE);
    RECT client{};
    GetClientRect(&client);
    OnSize(0, client.right, client.bottom);
    return TRUE;
}

void COrderHistoryDlg::OnMessage(const CMessage* message)
{
    if (!m_pList)
        return;
    if (message->type == M_ORDER && message->size >= static_cast<int32_t>(sizeof(CMsgOrder))) {
        ORDER_HISTORY_COLORS colors;
        {
            std::lock_guard hold(m_lock);
            colors = m_colors;
        }
        m_pList->OnOrder(*static_cast<const CMsgOrder*>(message), colors, WireTimeNow());
    } else if (message->type == M_EXECUTION && message->size >= static_cast<int32_t>(sizeof(CMsgExecution))) {
        m_pList->OnExecution(*static_cast<const CMsgExecution*>(message));
    }
}

void COrderHistoryDlg::OnSize(UINT type, int cx, int cy)
{
    CBaseDlg::OnSize(type, cx, cy);
    if (!m_pList || !m_pList->IsWindow())
        return;
    if (!m_bFullHeight && m_pSettings)
        GetWindowRect(&m_pSettings->windowRect);
    const ORDER_HISTORY_LAYOUT l = LayoutOrderHistory(cx, cy, m_bShowCaption != FALSE);
    m_pList->MoveWindow(l.list.left, l.list.top, l.list.right - l.list.left, l.list.bottom - l.list.top, TRUE);
    m_pList->RecalcColumnWidths(0);
    m_pList->SetListFont(l.listFontHeight);
    m_pList->SetRowHeight(l.rowHeight);
    m_headerFont.DeleteObject();
    m_headerFont.CreateFont(l.headerFontHeight, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    int x = 7;
    for (int i = 0; i < kOrderHistoryColumns; ++i) {
        CTextBox* box = m_headers[static_cast<size_t>(i)].get();
        box->MoveWindow(x, l.headerTop, m_pList->m_pColWidths[i], l.headerHeight, TRUE);
        box->SetBoxFontObject(&m_headerFont);
        x += m_pList->m_pColWidths[i];
    }
    m_pList->Redraw();
    Invalidate();
}

void COrderHistoryDlg::OnDestroy()
{
    if (m_pSettings)
        GetWindowRect(&m_pSettings->windowRect);
    CBaseDlg::OnDestroy();
}
