/*
 * Asks for a font through the modal service, starting from the given record, and takes over the
 * chosen font and colour only when the answer is IDOK.
 */
#include "platform/ui/CFontDialog.h"

#include "platform/ui/Messages.h"
#include "platform/ui/ModalService.h"

#include <cstdlib>

CFontDialog::CFontDialog(const LOGFONT* initial, DWORD flags, CDC*, CWnd* parent) : m_flags(flags), m_parent(parent)
{
    if (initial)
        m_font = *initial;
}

INT_PTR CFontDialog::DoModal()
{
    ModalQuestion q;
    q.kind = ModalKind::Font;
    q.caption = "Font";
    q.font = m_font;
    q.style = m_flags;
    const ModalAnswer a = CModalService::Ask(q, m_parent);
    if (a.result == IDOK) {
        m_font = a.font;
        m_color = a.color;
    }
    return a.result == IDOK ? IDOK : IDCANCEL;
}

// Pixels back to tenths of a point: a height of -16 gives 16 * 720 / 96 = 120.
int CFontDialog::GetSize() const { return MulDiv(std::abs(m_font.lfHeight), 720, 96); }
