#pragma once

// The "Sweep" page: wave order sizes per destination for NYSE and NASDAQ stocks, and the smart-sweep
// rows (venue, time in force, price rule, routable) with the post-balance row. While the user edits,
// no venue appears twice among the nine rows (DIRECT+ and SDOT count as one), and a row is routable
// only for a routable venue with a time in force other than IOC.

#include "controls/CQuickButton.h"
#include "platform/ui/CPropertyPage.h"

class ISettingsHost;
struct PROFILE_SETTINGS;

class CWavePage : public CPropertyPage {
public:
    static constexpr UINT IDD = 217;
    static constexpr int kRows = 9;         // smart-sweep rows 1 to 9 are indices 0 to 8
    static constexpr int kPostBalance = 9;  // the post-balance row's index

    CWavePage(CWnd* mainWindow, ISettingsHost& host);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

    // Handlers, by the control id that notified.
    void OnVenueChanged(UINT id);
    void OnTifChanged(UINT id);
    void OnPriceChanged(UINT id);
    void OnRoutable(UINT id);
    void OnUseLotSize(UINT id);
    void OnPostBalance();

    // The venue list: position 0 is empty (no venue).
    static const char* VenueName(int position);
    static int VenueCode(int position);

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    int RowOfControl(UINT id) const;
    bool RowHasVenue(int row) const;
    bool RoutableAllowed(int row) const;
    bool IsDuplicateVenue(int row) const;
    void ClearVenue(int row);
    void RefreshRow(int row, bool reset, bool venueHasFocus = false);
    void UpdateColumnLabels();
    void UpdatePostBalance(bool toggle);
    void SetRoutable(int row, bool checked);

    PROFILE_SETTINGS& m_settings;
    CQuickButton m_routableButtons[10];

    // NYSE column: INET, ARCA, BATS, SDOT, SUMO; NASDAQ column: INET, ARCA, BATS, SUMO.
    UINT m_nyseSize[5] = {};
    int m_nyseUseLot[5] = {};
    UINT m_nasdaqSize[4] = {};
    int m_nasdaqUseLot[4] = {};
    int m_nyseDay = 0, m_nasdaqDay = 0;
    float m_nyseSlippage = 0, m_nasdaqSlippage = 0;
    int m_venue[10] = {}, m_tif[10] = {}, m_price[10] = {}, m_routable[10] = {};
    int m_usePostBalance = 0;
    float m_payThruSmall = 0, m_payThruBig = 0;
    int m_timeout = 0;
    bool m_postBalanceInitialised = false;
};
