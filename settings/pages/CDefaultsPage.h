#pragma once
#include "platform/ui/CPropertyPage.h"
class ISettingsHost;
class CDefaultsPage : public CPropertyPage {
public:
    static constexpr UINT IDD = 236;
    CDefaultsPage(CWnd*, ISettingsHost&) : CPropertyPage(IDD) {}
};
