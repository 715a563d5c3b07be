#pragma once
#include "platform/ui/CPropertyPage.h"
class ISettingsHost;
class CMiscPage : public CPropertyPage {
public:
    static constexpr UINT IDD = 103;
    CMiscPage(CWnd*, ISettingsHost&) : CPropertyPage(IDD) {}
};
