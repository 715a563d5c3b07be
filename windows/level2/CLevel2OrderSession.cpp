/*
 * Answers an order builder's questions about the session by passing them to the session facets,
 * with a neutral answer (null, false or no action) when the facet is absent. The builder settings
 * are a copy, so Reload has to run after a settings change before the builder sees it.
 */
#include "windows/level2/CLevel2OrderSession.h"

#include "session/ISessionLog.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionOrders.h"
#include "session/ISessionSettings.h"

CLevel2OrderSession::CLevel2OrderSession(const SESSION_FACETS& session) : m_facets(session) { Reload(); }

void CLevel2OrderSession::Reload()
{
    // Without loaded settings the previous copy stays in use.
    if (m_facets.settings && m_facets.orders && m_facets.settings->GetSettings())
        m_settings = m_facets.orders->MakeOrderBuilderSettings();
}

CStockCache* CLevel2OrderSession::GetStockCache()
{
    return m_facets.marketData ? m_facets.marketData->GetStockCache() : nullptr;
}

bool CLevel2OrderSession::IsExtendedHours() { return m_facets.marketData && !m_facets.marketData->IsRegularHours(); }

void CLevel2OrderSession::WriteLog(const std::string& text)
{
    if (m_facets.log)
        m_facets.log->WriteLog(text);
}

BOOL CLevel2OrderSession::GetBestPrice(CMsgOrder& order, BOOL take)
{
    return m_facets.orders && m_facets.orders->GetBestPrice(order, take != 0) ? TRUE : FALSE;
}
