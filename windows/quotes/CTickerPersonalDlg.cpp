/*
 * Keeps a tape of text lines for a chosen set of symbols. Each incoming line is tested against the
 * set under the window's lock and, on a match, added to the list. The symbols are held twice, in
 * order in the settings record and as a set for look-ups, and SetTickers rewrites both together.
 * OnSize lays out the list and scales its font, so a font change ends by sending the window its
 * own size.
 */
#include "windows/quotes/CTickerPersonalDlg.h"

#include <chrono>
#include <thread>

#include "platform/ui/CMenu.h"
#include "platform/ui/Messages.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionRecords.h"
#include "windows/common/ChooseWindowFont.h"
#include "windows/common/ContextMenuPoint.h"
#include "windows/quotes/CTickersSelectDlg.h"
#include "windows/quotes/model/TickerText.h"

namespace {

constexpr UINT kListPane = 1024;
constexpr UINT kCmdAddTicker = 33106;
constexpr UINT kCmdChangeFont = 33222;

}  // namespace

CTickerPersonalDlg::CTickerPersonalDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings)
    : CBaseDlg(session, settings, kStyleList)
{
}

CTickerPersonalDlg::~CTickerPersonalDlg()
{
    // Members are destroyed in reverse order, so m_font would go before the list that draws with
    // it; the reset drops the list first.
    m_pList.reset();
}

const CMessageMap* CTickerPersonalDlg::GetMessageMap() const
{
    static const CMessageMap map = CMessageMap(CBaseDlg::GetMessageMap())
                                       .OnCommand(kCmdAddTicker, &CTickerPersonalDlg::OnAddTicker)
                                       .OnCommand(kCmdChangeFont, &CTickerPersonalDlg::OnChangeFont);
    return &map;
}

BOOL CTickerPersonalDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    m_pList = std::make_unique<CTickerList>();
    m_pList->InitPane(kListPane, this, m_pSettings->font);
    ApplyFont();
    m_pList->Redraw();

    // GetStoredTickers returns a copy, which matters because SetTickers empties the stored list
    // before filling it again from its argument.
    SetTickers(GetStoredTickers());
    if (HasStoredPlace(m_pSettings->windowRect))
        MoveWindow(m_pSettings->windowRect);
    return TRUE;
}

void CTickerPersonalDlg::ApplyFont()
{
    const LOGFONT& lf = m_pSettings->font;
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&lf);
    m_pList->UseFont(&m_font, lf);
}

void CTickerPersonalDlg::OnDestroy()
{
    GetWindowRect(&m_pSettings->windowRect);
    CSymbolListPickerDlg::Close(m_pPicker);
    CBaseDlg::OnDestroy();
}

std::vector<std::string> CTickerPersonalDlg::GetStoredTickers() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return {m_pSettings->symbolList.begin(), m_pSettings->symbolList.end()};
}

void CTickerPersonalDlg::SetTickers(const std::vector<std::string>& symbols)
{
    ISessionRecords* records = SessionRecords();
    if (records) {
        // Works on a copy, so the lock is not held through the pauses. Ten old symbols keep the
        // calling thread here for at least half a second.
        for (const std::string& symbol : GetStoredTickers()) {
            records->ChangePhantomCount(symbol, ISessionRecords::kPhantomDecrease);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    {
        // From here until the loop below inserts a symbol, AddMessage does not find it and drops
        // its lines.
        std::lock_guard<std::mutex> lock(m_lock);
        m_pSettings->symbolList.clear();
        m_chosen.clear();
    }
    if (ISessionMarketData* marketData = SessionMarketData())
        marketData->SubscribeSymbols(symbols, this);
    for (const std::string& symbol : symbols) {
        if (records)
            records->ChangePhantomCount(symbol, ISessionRecords::kPhantomIncrease);
        // Taken anew for each symbol and after the session call, so the session is not called with
        // the lock held.
        std::lock_guard<std::mutex> lock(m_lock);
        m_pSettings->symbolList.push_back(symbol);
        m_chosen.insert(symbol);
    }
    const std::string caption = PersonalTickerCaption(symbols);
    SetCaption(caption);
    SetCaptionText(caption);
}

void CTickerPersonalDlg::AddMessage(const std::string& symbol, const std::string& text, const COLORREF* color)
{
    {
        // The lock covers the look-up alone and is released before the list is touched.
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_chosen.find(symbol) == m_chosen.end())
            return;
    }
    if (!m_pList)
        return;
    ISessionMarketData* marketData = SessionMarketData();
    // Without market data the row is stamped 0; a null colour means white.
    m_pList->AddText(text, marketData ? marketData->Now() : 0, color ? *color : kTickerWhite);
}

void CTickerPersonalDlg::ClearAll()
{
    if (!m_pList)
        return;
    m_pList->DeleteAllItems();
    m_pList->Redraw();
}

void CTickerPersonalDlg::OnSize(UINT type, int cx, int cy)
{
    CBaseDlg::OnSize(type, cx, cy);
    // Sizes that arrive before OnInitDialog has made the list go no further than the base class.
    if (!m_pList)
        return;
    if (!m_bFullHeight)
        GetWindowRect(&m_pSettings->windowRect);
    // The pane keeps 6 free at each side. A client height of 200 gives a pane 191 high from 3 with
    // a caption, or 186 high from 7 without one.
    if (m_bShowCaption)
        m_pList->MoveWindow(6, 3, cx - 12, cy - 9);
    else
        m_pList->MoveWindow(6, 7, cx - 12, cy - 14);
    m_pList->ScaleFontToWidth(type, cx, cy);
    Invalidate();
    m_pList->Redraw();
}

void CTickerPersonalDlg::OnContextMenu(CWnd*, POINT point)
{
    point = ContextMenuPoint(*this, point);
    m_lastMenuPoint = point;
    CMenu menu;
    if (!menu.LoadMenu(338))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    popup->InsertMenu(1, MF_BYPOSITION | MF_STRING, kCmdChangeFont, "Change &Font...");
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CTickerPersonalDlg::OnAddTicker()
{
    CSymbolListPickerDlg::Show(m_pPicker, this);
}

void CTickerPersonalDlg::OnChangeFont()
{
    if (!ChooseWindowFont(m_pSettings->font, this))
        return;
    ApplyFont();
    RECT client{};
    GetClientRect(&client);
    // The size is unchanged, but the message makes OnSize scale the new font to the width and
    // repaint.
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
}
