#include "session/CSessionSettingsHost.h"

#include "session/Client.h"
#include "session/MarketMakerDialogMaker.h"

PROFILE_SETTINGS& CSessionSettingsHost::Settings() { return *m_client.GetSettings(); }

bool CSessionSettingsHost::CanEditAddresses() const { return m_client.CanEditAddresses(); }

int32_t CSessionSettingsHost::GetTraderId() const { return m_client.GetTraderId(); }

CColorMap& CSessionSettingsHost::SessionColors() { return m_client.GetSessionColors(); }

CColorMap& CSessionSettingsHost::EcnColors() { return m_client.GetEcnColors(); }

void CSessionSettingsHost::CloseAllDialogs() { m_client.CloseAllDialogs(); }

void CSessionSettingsHost::WriteLog(const std::string& line) { m_client.WriteLog(line); }

void CSessionSettingsHost::OpenDialogs() { m_client.OpenDialogs(); }

void CSessionSettingsHost::RefreshQuoteWindows() { m_client.RefreshQuoteWindows(); }

CDialog* CSessionSettingsHost::CreateMarketMakerDialog(MM_DIALOG kind, CWnd* parent)
{
    return MakeMarketMakerDialog(kind, *m_client.GetSettings(), parent);
}
