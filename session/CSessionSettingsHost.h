#pragma once
// The settings sheet's view of the session: the settings block, the address-edit permission, the
// colour maps and the window layout commands, all answered by the session that opened the sheet.

#include "settings/pages/ISettingsHost.h"

class Client;

class CSessionSettingsHost : public ISettingsHost {
public:
    explicit CSessionSettingsHost(Client& client) : m_client(client) {}

    PROFILE_SETTINGS& Settings() override;
    bool CanEditAddresses() const override;
    int32_t GetTraderId() const override;
    std::string ProfileFolder() const override;
    CColorMap& SessionColors() override;
    CColorMap& EcnColors() override;
    void CloseAllDialogs() override;
    void WriteLog(const std::string& line) override;
    void OpenDialogs() override;
    void RefreshQuoteWindows() override;
    // The market-maker dialogs come from the maker the Level 2 montage registers (null without one).
    CDialog* CreateMarketMakerDialog(MM_DIALOG kind, CWnd* parent) override;

private:
    Client& m_client;
};
