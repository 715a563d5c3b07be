/*
 * Copies the connection settings into page members when the dialog opens and back into the host's
 * settings block on OK. Between the two, DoDataExchange moves values between members and controls,
 * so edits do not touch the settings until OnOK runs. The address and port boxes are only ever
 * unlocked here, either at opening or after a matching password.
 */
#include "settings/pages/CConnectionsPage.h"

#include <strings.h>

#include "platform/ui/CDataExchange.h"
#include "settings/ProfileSettings.h"
#include "settings/pages/ISettingsHost.h"
#include "settings/pages/PageHelpers.h"

namespace {
// The same index in all four tables means the same server. The ids do not run in one sequence
// (order ports 1015, 1016, 1018), so they are listed rather than computed.
constexpr int kAddressIds[3] = {1003, 1004, 1005};
constexpr int kOrderPortIds[3] = {1015, 1016, 1018};
constexpr int kDataPortIds[3] = {1014, 1017, 1019};
constexpr int kChartPortIds[3] = {1020, 1021, 1022};
constexpr int kPasswordId = 1023;
}  // namespace

CConnectionsPage::CConnectionsPage(CWnd*, ISettingsHost& host)
    : CPropertyPage(IDD), m_host(host), m_settings(host.Settings())
{
}

const CMessageMap* CConnectionsPage::GetMessageMap() const
{
    static const CMessageMap map =
        CMessageMap(CPropertyPage::GetMessageMap()).OnCommand(2002, &CConnectionsPage::OnEnableAddresses);
    return &map;
}

void CConnectionsPage::DoDataExchange(CDataExchange* dx)
{
    for (int i = 0; i < 3; ++i) {
        DDX_Text(dx, kAddressIds[i], m_address[i]);
        DDX_Number(dx, kOrderPortIds[i], m_orderPort[i]);
        DDX_Number(dx, kDataPortIds[i], m_dataPort[i]);
        DDX_Number(dx, kChartPortIds[i], m_chartPort[i]);
    }
    DDX_Check(dx, 1397, m_showAllExecutions);
    DDX_Check(dx, 1398, m_showAllMarketMoves);
    DDX_Check(dx, 1403, m_cpuConservationMode);
}

BOOL CConnectionsPage::OnInitDialog()
{
    const CONNECTION_SETTINGS& c = m_settings.connection;
    for (int i = 0; i < 3; ++i) {
        m_address[i] = c.serverAddress[i];
        m_dataPort[i] = c.dataPort[i];
        m_orderPort[i] = c.orderPort[i];
        m_chartPort[i] = c.chartPort[i];
    }
    m_showAllExecutions = c.showAllExecutions;
    m_showAllMarketMoves = c.showAllMarketMoves;
    m_cpuConservationMode = c.cpuConservationMode;
    if (m_host.CanEditAddresses())
        EnableAddressBoxes();
    // The members must be filled before this call, as nothing else in this method can send them to
    // the controls.
    return CPropertyPage::OnInitDialog();
}

void CConnectionsPage::EnableAddressBoxes()
{
    for (int i = 0; i < 3; ++i) {
        EnableItem(*this, kAddressIds[i], true);
        EnableItem(*this, kOrderPortIds[i], true);
        EnableItem(*this, kDataPortIds[i], true);
        EnableItem(*this, kChartPortIds[i], true);
    }
}

void CConnectionsPage::OnEnableAddresses()
{
    const std::string typed = GetDlgItemText(kPasswordId);
    // The comparison ignores letter case.
    if (strcasecmp(typed.c_str(), m_settings.connection.connectionPassword.c_str()) == 0)
        EnableAddressBoxes();
    // The typed text is cleared whether or not it matched.
    SetDlgItemText(kPasswordId, "");
}

void CConnectionsPage::OnOK()
{
    // Takes the members as they stand and does not read the controls itself, so the data exchange
    // must already have run.
    CONNECTION_SETTINGS& c = m_settings.connection;
    for (int i = 0; i < 3; ++i) {
        c.serverAddress[i] = m_address[i];
        c.dataPort[i] = m_dataPort[i];
        c.orderPort[i] = m_orderPort[i];
        c.chartPort[i] = m_chartPort[i];
    }
    c.showAllExecutions = m_showAllExecutions;
    c.showAllMarketMoves = m_showAllMarketMoves;
    c.cpuConservationMode = m_cpuConservationMode;
}
