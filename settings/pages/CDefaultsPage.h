#pragma once

// The "Defaults" page: lot sizes and steps, the default destination and order type for listed and
// NASDAQ symbols, a default duration, the cover strategy of each side (kept consistent while the
// user edits) and the preferred venues in order.

#include "controls/CQuickButton.h"
#include "platform/ui/CPropertyPage.h"

class ISettingsHost;
struct PROFILE_SETTINGS;

class CDefaultsPage : public CPropertyPage {
public:
    static constexpr UINT IDD = 236;

    // The venue names the page knows, in the order "Available" lists them.
    static constexpr const char* kVenueNames[] = {"ARCA", "BATS", "INET", "SUMO", "SDOT", "DIRECT+",
                                                  "NITE", "CSFB", "EDGX", "EDGA", "SWEEP"};

    CDefaultsPage(CWnd* mainWindow, ISettingsHost& host);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

    void OnListedDestination();
    void OnNasdaqDestination();
    void OnListedCoverDestination();
    void OnNasdaqCoverDestination();
    void OnListedCoverOrderType();
    void OnNasdaqCoverOrderType();
    void OnListedCoverRouting();
    void OnNasdaqCoverRouting();
    void OnRoutable();
    void OnSelectVenue();
    void OnUnselectVenue();
    void OnSpin(NMHDR* header, LRESULT* result);

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    struct CoverSide;
    static const CoverSide kListed, kNasdaq;

    int Code(int comboId) const;
    void FillOrderTypes(int comboId, int destination, bool coverList, int select, bool keepUnoffered);
    void OnCoverDestination(const CoverSide& side);
    void OnCoverOrderType(const CoverSide& side);
    void FillCoverDurations(const CoverSide& side);
    void PriceRule(const CoverSide& side);
    void RoutingRule(const CoverSide& side);
    void SetRoutable(const CoverSide& side, bool checked);
    void MoveVenue(int fromId, int toId);

    PROFILE_SETTINGS& m_settings;
    CQuickButton m_listedRoutableButton, m_nasdaqRoutableButton;

    UINT m_lotSize = 0, m_maxLotSize = 0, m_reserveSize = 0, m_customStep = 0, m_sizeScroll = 0,
         m_sizeScrollBig = 0, m_customCoverSize = 0;
    float m_priceScroll = 0, m_priceScrollBig = 0, m_listedPayThru = 0, m_nasdaqPayThru = 0;
    int m_useDuration = 0, m_useListedFeed = 0, m_useListedOrder = 0, m_useNasdaqFeed = 0, m_useNasdaqOrder = 0;
    int m_listedRoutable = 0, m_nasdaqRoutable = 0;
    int m_keepLotSize = 0, m_keepLotSizeOnNewSymbol = 0, m_passiveStyle = 0, m_clearBox = 0;
};
