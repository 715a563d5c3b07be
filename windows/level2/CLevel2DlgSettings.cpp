// CLevel2Dlg: the window's saved settings. The record shared by all window kinds gives several of its
// fields a Level 2 meaning:
//
//   profile key                    member
//   "Window type"                  m_nOrderBoxPos (0 bottom, 1 top, 2 above)
//   "Window's symbol"              the window symbol (cut to the field)
//   "Linked OpenBook window"       m_bAggregateView
//   "Linked ECN Book window"       m_bShowPositionLine
//   "Stock Sorter List"            m_RecentSymbols, oldest first
//   "Auto add symbols to Sorters"  m_bPrimaryOnly
//   "Stock Sorter Settings"        Level 1 ids, pairs a row, bid/ask/prints column orders ("%d," each)
//   "Show Time in Prints"          m_bPrintsTime
//   "Show Inside Bid and Ask"      m_bPrintsExchange
//   "Show Close And Open"          m_bScrollBars
//   "Show Link Button"             m_bFixedFont
//   "Show AMEX"                    m_bTopMost

#include "windows/level2/CLevel2Dlg.h"

#include "platform/core/CSingleLock.h"
#include "platform/ui/CScrollBar.h"
#include "session/ISessionSettings.h"
#include "session/ISessionWindows.h"
#include "settings/DefaultWindowSettings.h"
#include "settings/ProfileSettings.h"
#include "windows/common/CTradeList.h"
#include "windows/common/WindowTypes.h"
#include "windows/level2/CLevel2List.h"
#include "windows/level2/CLevel2PriceAggList.h"
#include "windows/level2/model/Level2SettingsText.h"

#include <algorithm>

namespace {
}

void CLevel2Dlg::SaveWindowSettings(WINDOW_SETTINGS& r, BOOL withRecent)
{
    // The session is told before the window's lock is taken.
    if (SessionWindows())
        SessionWindows()->ClearLastDeactivatedLevel2(this);
    RECT rect{};
    const bool minimised = IsWindow() && IsIconic();
    if (IsWindow() && !minimised)
        GetWindowRect(&rect);
    CSingleLock lock(m_csData);
    SetField(r.symbol, m_strSymbolShown);
    if (IsWindow() && !minimised)
        r.windowRect = rect;
    r.showSmallTicket = r.showSmallTicket != 0 ? 1 : 0;
    r.showPrints = m_bShowPrints ? 1 : 0;
    r.showLevel2Headers = m_bShowHeaders ? 1 : 0;
    r.showInsideBidAsk = m_bPrintsExchange ? 1 : 0;
    r.showTimeInPrints = m_bPrintsTime ? 1 : 0;
    r.showCloseAndOpen = m_bScrollBars ? 1 : 0;
    r.autoAddSymbols = m_bPrimaryOnly ? 1 : 0;
    r.windowType = m_nOrderBoxPos;
    r.showAmex = m_bTopMost ? 1 : 0;
    LEVEL2_SETTINGS_TEXT text;
    text.level1Ids = m_Level1Ids;
    text.columns = m_nLevel1Columns;
    text.bidOrder = m_BidColOrder;
    text.askOrder = m_AskColOrder;
    text.printsOrder = m_PrintsColOrder;
    r.columnSettings = FormatLevel2SettingsText(text);
    if (withRecent)
        r.symbolList.assign(m_RecentSymbols.begin(), m_RecentSymbols.end());
    r.showLinkButton = m_bFixedFont ? 1 : 0;
    r.linkedEcnBook = m_bShowPositionLine.load() ? 1 : 0;
    r.linkedOpenBook = m_bAggregateView ? 1 : 0;
}

void CLevel2Dlg::ApplyWindowSettings(BOOL initial)
{
    const WINDOW_SETTINGS& r = *m_pSettings;
    const PROFILE_SETTINGS* s = Settings();
    // 1-2: the click sheet's height and docking come with the click sheet's own work.
    LEVEL2_SETTINGS_TEXT text;
    {
        CSingleLock lock(m_csData);
        text.level1Ids = m_Level1Ids;
        text.columns = m_nLevel1Columns;
        text.bidOrder = m_BidColOrder;
        text.askOrder = m_AskColOrder;
        text.printsOrder = m_PrintsColOrder;
        if (ParseLevel2SettingsText(r.columnSettings, text)) {
            m_Level1Ids = text.level1Ids;
            m_nLevel1Columns = text.columns;
            m_BidColOrder = text.bidOrder;
            m_AskColOrder = text.askOrder;
            m_PrintsColOrder = text.printsOrder;
            m_bTopMost = r.showAmex ? TRUE : FALSE;
        } else {
            m_bTopMost = FALSE;
        }
    }
    ShowDialogItems(m_AllLevel1Ids, FALSE);
    ShowDialogItems(GetLevel1Ids(), TRUE);

    m_bPrintsExchange = r.showInsideBidAsk ? TRUE : FALSE;
    m_bPrintsTime = m_bPrintsExchange ? FALSE : (r.showTimeInPrints ? TRUE : FALSE);
    m_bScrollBars = r.showCloseAndOpen ? TRUE : FALSE;
    if (m_pTradeList) {
        m_pTradeList->ShowColumn(m_bPrintsExchange, true);
        m_pTradeList->ShowColumn(m_bPrintsTime, false);
    }
    if (!m_bScrollBars && m_pAskList && m_pAskList->m_pScrollBar) {
        m_pAskList->m_pScrollBar->MoveWindow(0, 0, 0, 0, FALSE);
        m_pAskList->m_nScrollBarWidth = 0;
    }
    // Each option is set to the opposite and switched back by its own command, which updates the
    // panes, the titles and the book with it.
    m_bShowPrints = r.showPrints ? FALSE : TRUE;
    m_bShowHeaders = r.showLevel2Headers ? FALSE : TRUE;
    {
        CSingleLock lock(m_csData);
        m_bPrimaryOnly = r.autoAddSymbols ? FALSE : TRUE;
    }
    OnLevel2Command(kCmdShowPrints);
    OnLevel2Command(kCmdShowHeaders);
    OnLevel2Command(kCmdPrimaryOnly);
    if (m_bPrintsTime)
        if (CTextBox* b = GetBox(1113)) {
            b->SetText("");
            b->SetText("Time");
        }
    ApplyPrintsColumnOrder(m_PrintsColOrder);
    if (!m_bShowPrints)
        ShowDialogItems({1113, 1110, 1109}, FALSE);
    m_nOrderBoxPos = r.windowType;
    if (m_bTopMost)
        SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    m_LinkBtn.SetLinkIndex(r.linkId);
    if (r.backgroundColor != CLR_NONE) {
        m_crWindow = r.backgroundColor;
        SetLevel1BoxBackground(r.backgroundColor);
        SetHeaderBoxBackground(r.backgroundColor);
    }
    if (initial) {
        std::vector<std::string> saved(r.symbolList.begin(), r.symbolList.end());
        const int most = s && s->level2MaxSymbols > 0 ? static_cast<int>(s->level2MaxSymbols) : 5;
        CSingleLock lock(m_csData);
        m_RecentSymbols = NewestRecentSymbols(saved, most);
        AddRecentSymbol(m_strSymbolShown);
    }
    m_bFixedFont = r.showLinkButton ? TRUE : FALSE;
    m_bShowPositionLine = r.linkedEcnBook != 0;
    {
        CSingleLock lock(m_csData);
        m_bAggregateView = r.linkedOpenBook ? TRUE : FALSE;
    }
    // The bid and ask column orders reach the lists and titles (only for sides that are menu targets).
    ApplyBidColumnOrder(m_BidColOrder);
    ApplyAskColumnOrder(m_AskColOrder);
}

BOOL CLevel2Dlg::HasDefaultSettings() const
{
    const PROFILE_SETTINGS* s = Settings();
    if (!s)
        return FALSE;
    return FindDefaultWindowSettings(s->layout, WT_LEVEL2) != nullptr;
}

void CLevel2Dlg::OnSaveDefaultSettings()
{
    PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    if (!s)
        return;
    SaveWindowSettings(*m_pSettings, FALSE);
    StoreDefaultWindowSettings(s->layout, *m_pSettings);
}

void CLevel2Dlg::OnLoadDefaultSettings()
{
    const PROFILE_SETTINGS* s = Settings();
    if (!s)
        return;
    const WINDOW_SETTINGS* stored = FindDefaultWindowSettings(s->layout, WT_LEVEL2);
    if (!stored)
        return;
    *m_pSettings = *stored;
    // The click sheet is made again from the record with the click sheet's own work.
    if (!m_pSettings->font.FaceName().empty()) {
        m_FontRecord = m_pSettings->font;
        for (CQuickList* list : {static_cast<CQuickList*>(m_pBidList.get()), static_cast<CQuickList*>(m_pAskList.get()),
                                 static_cast<CQuickList*>(m_pTradeList.get()), static_cast<CQuickList*>(m_pBidAggList.get()),
                                 static_cast<CQuickList*>(m_pAskAggList.get())})
            if (list)
                list->m_LogFont = m_pSettings->font;
    }
    const BOOL aggregate = m_bAggregateView;
    ApplyWindowSettings(FALSE);
    if (m_bAggregateView != aggregate)
        SetAggregationView(m_bAggregateView, TRUE);
    ApplyBidColumnOrder(m_BidColOrder);
    ApplyAskColumnOrder(m_AskColOrder);
}
