#pragma once
// The settings sheet's "Basket" page: the seventeen "Basket Settings" of the basket order entry window
// (spread check, real-time prices and their source, the price adjustment, the default size, the passive
// style and four preferences). Values are copied in when the page opens and back only on the sheet's
// OK, so Cancel changes nothing.

#include "platform/ui/CEdit.h"
#include "platform/ui/CPropertyPage.h"
#include "platform/ui/CScrollBar.h"

class ISettingsHost;
struct PROFILE_SETTINGS;
struct SETTINGS_FLAGS;

class CBasketPage : public CPropertyPage {
public:
    static constexpr UINT IDD = 1028;

    CBasketPage(CWnd* owner, ISettingsHost& host);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;

    void OnSpreadLimitCheck();
    void OnRealTimeCheck();
    void OnDefaultSizeCheck();
    void OnPriceSource();

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    void ReadFrom(const SETTINGS_FLAGS& flags);
    void WriteTo(SETTINGS_FLAGS& flags) const;
    void ReadChecks();

    int m_bPreferences[4] = {};  // 1981 Clear Box, 1982 Show Warning Messages, 1983 Keep Order Type, 1984 Keep Order Duration
    PROFILE_SETTINGS* m_pSettings;
    CWnd* m_pOwner;
    int m_bCheckSpread = 0;
    float m_fSpreadLimit = 0;
    CEdit m_editPriceDiff;
    CScrollBar m_sbPriceDiff;
    CScrollBar m_sbPriceDiffBig;
    int m_bRealTimePrices = 0;
    int m_bUseBidAsk = 0, m_bUseLast = 0, m_bUseClose = 0, m_bUseOpen = 0, m_bUseAverage = 0;
    int m_bPercentChange = 0;
    float m_fPriceDiff = 0;
    int m_bUseDefaultSize = 0;
    int m_nDefaultSize = 0;
    int m_bPassiveStyle = 0;
};
