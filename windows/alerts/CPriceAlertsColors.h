#pragma once
// "Price Alerts Colors" (template 1031): the colour dialog of the Price Alerts window (Default,
// Selection, Below, Above, Order Attached, Order Sent).

#include "windows/alerts/CAlertColorsDlg.h"

class CPriceAlertsDlg;

class CPriceAlertsColors : public CAlertColorsDlg {
public:
    static constexpr UINT IDD = 1031;

    CPriceAlertsColors(const std::string& colours, CPriceAlertsDlg* owner);
};
