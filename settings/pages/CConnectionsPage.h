#pragma once

// The "Connections" page: the three server addresses with their data, order and chart ports, and
// three connection preferences. The address and port boxes stay locked unless the session allows
// editing them or the user gives the connection password.

#include <string>

#include "platform/ui/CPropertyPage.h"

class ISettingsHost;
struct PROFILE_SETTINGS;

class CConnectionsPage : public CPropertyPage {
public:
    static constexpr UINT IDD = 104;

    CConnectionsPage(CWnd* mainWindow, ISettingsHost& host);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

    // "Enable Addresses" (2002).
    void OnEnableAddresses();

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    void EnableAddressBoxes();

    ISettingsHost& m_host;
    PROFILE_SETTINGS& m_settings;
    std::string m_address[3];
    UINT m_dataPort[3] = {};
    UINT m_orderPort[3] = {};
    UINT m_chartPort[3] = {};
    int m_showAllExecutions = 0;
    int m_showAllMarketMoves = 0;
    int m_cpuConservationMode = 0;
};
