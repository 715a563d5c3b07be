/*
 * Passes the shared colour dialog its template, six pairs of control ids, the colour string and
 * the owner's slot.
 */
#include "windows/alerts/CTrailingStopsColors.h"

#include "windows/alerts/CTrailingStopsDlg.h"

CTrailingStopsColors::CTrailingStopsColors(const std::string& colours, CTrailingStopsDlg* owner)
    : CAlertColorsDlg(IDD, {{1548, 1549}, {1550, 1551}, {1765, 1766}, {1763, 1764}, {1767, 1768}, {1747, 1748}},
                      colours, owner, owner->ColorsDialogSlot())
{
}
