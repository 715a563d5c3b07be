#pragma once

// The "Market" page: price-level grouping and precision, how each ECN's book is shown and grouped,
// which quotes and prints are shown, the order-box preferences and the price preference list. The
// shown ECN's display values are written to the block as soon as another ECN is chosen.

#include "platform/ui/CPropertyPage.h"

class ISettingsHost;
struct PROFILE_SETTINGS;

class CMarketPage : public CPropertyPage {
public:
    static constexpr UINT IDD = 143;
    static constexpr int kNyseEntry = 5;         // "NAQS": display type only
    static constexpr int kMaxPreferences = 20;   // price preference list entries

    CMarketPage(CWnd* mainWindow, ISettingsHost& host);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

    void OnEcnChanged();
    void OnLockMM();
    void OnFixedMMAndPrice();
    void OnPreferenceBySize();
    void OnAdd();
    void OnRemove();
    void OnSpin(NMHDR* header, LRESULT* result);

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    bool ShownValid() const { return m_shown >= 0 && m_shown <= kNyseEntry; }
    void LoadShownEntry();
    void StoreShownEntry();
    void EnablePreferenceControls();

    PROFILE_SETTINGS& m_settings;
    float m_priceGroupSize = 0, m_groupingBasisPoints = 0;
    int m_precision = 0;
    int m_shown = 0;               // index of the ECN entry shown
    int m_displayType[6] = {};     // INET, ARCA, BATS, EDGA, EDGX, NAQS
    float m_groupSize[5] = {};     // the first five entries
    float m_noGroupSize = 0;       // what the NAQS entry shows in the group-size box
    int m_preferenceBySize = 0;
    int m_regionalTrades = 0, m_regionalQuotes = 0, m_l1AsMMBest = 0, m_lastPrintPrimary = 0;
    int m_ecnOnlyBefore = 0, m_ecnOnlyAfter = 0, m_ecnPrints = 0;
    int m_clearBox = 0, m_clickEntry = 0, m_rightMouse = 0, m_openOrders = 0, m_realtimeBox = 0;
    int m_fixedMMAndPrice = 0, m_lockMM = 0, m_lockPrice = 0, m_boxToPreference = 0, m_boxFollowMM = 0;
};
