/*
 * Opens the shared colour-pair dialog on the owner's colours or on defaults, passes the chosen
 * text back, and ends its own life with its window.
 */
#include "windows/alerts/CAlertColorsDlg.h"

#include "platform/ui/SysColors.h"
#include "windows/alerts/model/AlertColors.h"
#include "windows/common/CGridWindow.h"

namespace {

std::string ColoursOrDefaults(const std::string& colours)
{
    if (!colours.empty())
        return colours;
    ALERT_COLORS defaults;
    // The selection pair follows the system's highlight colours.
    defaults.selText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    defaults.selBack = GetSysColor(COLOR_HIGHLIGHT);
    return FormatAlertColors(defaults, kAlertDialogColorValues);
}

}  // namespace

CAlertColorsDlg::CAlertColorsDlg(UINT templateId, std::vector<COLOR_PAIR_BUTTONS> items, const std::string& colours,
                                 CGridWindow* owner, CAlertColorsDlg*& slot)
    : CColorPairsDlg(templateId, std::move(items), ColoursOrDefaults(colours), owner), m_pOwner(owner), m_pSlot(&slot)
{
}

void CAlertColorsDlg::Apply(const std::string& colours)
{
    if (m_pOwner)
        m_pOwner->ApplyColorSettings(colours);
}

void CAlertColorsDlg::PostNcDestroy()
{
    // The owner may have emptied the slot already, before destroying the window.
    if (m_pSlot && *m_pSlot == this)
        *m_pSlot = nullptr;
    delete this;
}
