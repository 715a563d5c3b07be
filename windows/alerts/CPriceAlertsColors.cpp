/*
 * Passes the shared colour dialog six pairs of control ids and the dialog slot of `owner`, which
 * must not be null.
 */
#include "windows/alerts/CPriceAlertsColors.h"

#include "windows/alerts/CPriceAlertsDlg.h"

CPriceAlertsColors::CPriceAlertsColors(const std::string& colours, CPriceAlertsDlg* owner)
    : CAlertColorsDlg(IDD, {{1548, 1549}, {1550, 1551}, {1741, 1742}, {1743, 1744}, {1767, 1768}, {1747, 1748}},
                      colours, owner, owner->ColorsDialogSlot())
{
}
