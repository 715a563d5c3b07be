/*
 * Asks the modal service for a colour, starting from the current one, and stores the answer only
 * on IDOK, so a cancelled dialog keeps the earlier colour. Any other result is returned as
 * IDCANCEL.
 */
#include "platform/ui/CColorDialog.h"

#include "platform/ui/Messages.h"
#include "platform/ui/ModalService.h"

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent) : m_color(initial), m_flags(flags), m_parent(parent)
{
}

INT_PTR CColorDialog::DoModal()
{
    ModalQuestion q;
    q.kind = ModalKind::Color;
    q.caption = m_caption.empty() ? "Color" : m_caption;
    q.color = m_color;
    q.style = m_flags;
    const ModalAnswer a = CModalService::Ask(q, m_parent);
    if (a.result == IDOK)
        m_color = a.color;
    return a.result == IDOK ? IDOK : IDCANCEL;
}
