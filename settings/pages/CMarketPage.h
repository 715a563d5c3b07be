#pragma once
#include "platform/ui/CPropertyPage.h"
class ISettingsHost;
class CMarketPage : public CPropertyPage {
public:
    static constexpr UINT IDD = 143;
    CMarketPage(CWnd*, ISettingsHost&) : CPropertyPage(IDD) {}
};
