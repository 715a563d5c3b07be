/*
 * Passes typed characters on to CEdit unless the installed filter refuses them.
 */
#include "windows/orderentry/CCharFilterEdit.h"

void CCharFilterEdit::OnChar(UINT ch, UINT repeat, UINT flags)
{
    if (m_filter && !m_filter(*this, ch))
        return;
    CEdit::OnChar(ch, repeat, flags);
}
