#include "windows/level2/CLevel2OrderSession.h"

#include "session/ISessionLog.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionOrders.h"
#include "session/ISessionSettings.h"

CLevel2OrderSession::CLevel2OrderSession(Client* client) : m_client(client) { Reload(); }

void CLevel2OrderSession::Reload()
{
    if (m_client && SessionSettingsOf(m_client)->GetSettings())
        m_settings = SessionOrdersOf(m_client)->MakeOrderBuilderSettings();
}

CStockCache* CLevel2OrderSession::GetStockCache() { return m_client ? SessionMarketDataOf(m_client)->GetStockCache()
    : nullptr; }

bool CLevel2OrderSession::IsExtendedHours() { return m_client && !SessionMarketDataOf(m_client)->IsRegularHours(); }

void CLevel2OrderSession::WriteLog(const std::string& text)
{
    if (m_client)
        SessionLogOf(m_client)->WriteLog(text);
}

BOOL CLevel2OrderSession::GetBestPrice(CMsgOrder& order, BOOL take)
{
    return m_client && SessionOrdersOf(m_client)->GetBestPrice(order, take != 0) ? TRUE : FALSE;
}
