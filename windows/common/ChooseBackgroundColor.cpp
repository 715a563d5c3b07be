/*
 * Runs the modal colour dialog and writes back only a confirmed, different colour, so false means
 * nothing needs updating.
 */
#include "windows/common/ChooseBackgroundColor.h"

#include "platform/ui/CColorDialog.h"
#include "platform/ui/Messages.h"

bool ChooseBackgroundColor(COLORREF& color, CWnd* parent)
{
    CColorDialog dialog(color, CC_FULLOPEN | CC_RGBINIT, parent);
    if (dialog.DoModal() != IDOK || dialog.GetColor() == color)
        return false;
    color = dialog.GetColor();
    return true;
}
