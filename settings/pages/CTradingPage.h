#pragma once

// The "Trading" page: the Hunt algorithm, pay-through amounts per destination, never-route rules,
// preference-order options, execution sounds, the basket spread check, the ticker view mode, the
// P&L basis and the cancel-on-exit and order-form switches.

#include <memory>
#include <string>

#include "platform/ui/CBitmap.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CPropertyPage.h"

class ISettingsHost;
struct PROFILE_SETTINGS;

class CTradingPage : public CPropertyPage {
public:
    static constexpr UINT IDD = 136;

    CTradingPage(CWnd* mainWindow, ISettingsHost& host);
    ~CTradingPage() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

    // Handlers (public so the sheet's tests can press them as the controls would).
    void OnPostBalance();
    void OnPayThruDestinationChanged();
    void OnPayThruDestinationEdited();
    void OnSpreadLimit();
    void OnSoundCheck(UINT id);
    void OnPlay(UINT id);
    void OnBrowse(UINT id);

    // The commission field: digits and backspace pass, one "." passes, everything else beeps.
    class CommissionEdit : public CEdit {
    public:
        void OnChar(UINT ch, UINT repeat, UINT flags) override;
    };

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    void LoadPayThru(const std::string& destination);
    void StorePayThru(const std::string& destination);
    void UpdateEnabling();
    std::string* SoundSetting(int row);

    ISettingsHost& m_host;
    PROFILE_SETTINGS& m_settings;
    CommissionEdit m_commission;
    CBitmap m_playImage, m_browseImage;

    int m_spreadCheck = 0;
    float m_spreadLimit = 0;
    int m_spreadWarning = 0;
    int m_huntTimeout = 0;
    int m_huntPostBalance = 0;
    int m_skipSdot = 0;
    float m_small = 0, m_big = 0;
    std::string m_payThruField;  // the destination name the field shows (whose amounts are shown)
    int m_useSound[4] = {};
    std::string m_soundFile[4];
    int m_neverArca = 0, m_neverInet = 0, m_neverBats = 0, m_neverSdot = 0, m_neverEdga = 0, m_neverEdgx = 0;
    int m_neverPreference = 0, m_neverAll = 0;
    int m_switchBuySell = 0, m_preferenceAsDay = 0, m_switchStop = 0, m_smartNx = 0, m_quickLotStop = 0;
    int m_savePhantom = 0, m_trueNickel = 0, m_allHidden = 0, m_cancelAlertsOnClose = 0, m_cancelAllOnExit = 0;
    int m_dayExtended = 0, m_cancelAllOnReset = 0;
    int m_preferenceTimeout = 0;
    std::string m_commissionText;
    int m_pnlLast = 0, m_pnlBidAsk = 0, m_pnlMid = 0;
};
