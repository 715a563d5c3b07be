/*
 * Two modal font choosers that write to the caller's font only after OK.
 */
#include "windows/common/ChooseWindowFont.h"

#include "platform/ui/CFontDialog.h"
#include "platform/ui/Messages.h"

#include <cstdlib>

bool ChooseWindowFont(LOGFONT& font, CWnd* parent)
{
    CFontDialog dialog(&font, CF_SCREENFONTS | CF_EFFECTS, nullptr, parent);
    if (dialog.DoModal() != IDOK)
        return false;
    LOGFONT lf{};
    dialog.GetCurrentFont(&lf);
    // Drops the sign, which in a LOGFONT tells character height from cell height: -12 is kept as
    // 12.
    lf.lfHeight = std::abs(lf.lfHeight);
    font = lf;
    return true;
}

bool ChooseListFont(LOGFONT& font, CWnd* parent)
{
    CFontDialog dialog(&font, CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT, nullptr, parent);
    if (dialog.DoModal() != IDOK)
        return false;
    font = dialog.Font();
    return true;
}
