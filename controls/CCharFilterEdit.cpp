#include "controls/CCharFilterEdit.h"

#include "platform/ui/DesktopServices.h"

void CCharFilterEdit::OnChar(UINT ch, UINT repeat, UINT flags)
{
    if (m_filter && !m_filter(*this, ch)) {
        if (ch >= 0x20)
            MarkTypingRefused();
        return;
    }
    CEdit::OnChar(ch, repeat, flags);
}

bool CCharFilterEdit::PriceChar(CCharFilterEdit& edit, UINT ch)
{
    if ((ch >= '0' && ch <= '9') || ch == 8)
        return true;
    if (ch == '.' && edit.GetWindowText().find('.') == std::string::npos)
        return true;
    ::Beep(800, 200);
    return false;
}
