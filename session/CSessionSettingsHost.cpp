/*
 * Answers the settings sheet by passing its calls on to the Client held by reference, so the
 * session must outlive this object. Nothing is cached here: Settings hands out the block the
 * session points to, and an edit through it is an edit of that block.
 */
#include "session/CSessionSettingsHost.h"

#include "session/Client.h"
#include "session/MarketMakerDialogMaker.h"

#include "platform/core/Paths.h"

PROFILE_SETTINGS& CSessionSettingsHost::Settings() { return *m_client.GetSettings(); }

bool CSessionSettingsHost::CanEditAddresses() const { return m_client.CanEditAddresses(); }

int32_t CSessionSettingsHost::GetTraderId() const { return m_client.GetTraderId(); }

std::string CSessionSettingsHost::ProfileFolder() const
{
    std::string folder = MapStoredPath(m_client.GetProfileFolder());
    // Trailing slashes go but a lone "/" stays: "/data/p//" becomes "/data/p", and an empty folder
    // comes back empty.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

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
