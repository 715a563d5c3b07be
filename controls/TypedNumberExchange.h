#pragma once
// Dialog data exchange of number fields: the edit is a number field (a template's FIELD line, or
// CEdit::SetNumberField), and the exchange asks it for its number (CEdit::ReadNumber), so a dialog's
// save takes the typed number or refuses with the field's own words, never a number nobody typed.

#include <string>

#include "foundation/TypedNumber.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/CEdit.h"

namespace typednumber_detail {

// The field's answer on save (a refusal naming the control when it is no number field). A refused box
// keeps its text and its mark, so that saving again without retyping is refused again (an emptied box
// would pass where an empty one may).
inline FIELD_READING Read(CDataExchange* dx, int id) { return CEdit::ReadNumberIn(*dx->m_pDlgWnd, id); }

}  // namespace typednumber_detail

// A number setting held in a number field: shown as the plain exchange shows it; on save an empty box
// is refused with the class library's "Enter a number.", anything else the field refuses with the
// field's refusal.
template <class T>
void DDX_Number(CDataExchange* dx, int id, T& value)
{
    if (!dx->m_bSaveAndValidate) {
        DDX_Text(dx, id, value);
        return;
    }
    if (!dx->PrepareEditCtrl(id))
        return;
    const FIELD_READING read = typednumber_detail::Read(dx, id);
    if (read.Empty())
        dx->FailWith("Enter a number.");
    if (read.Refused())
        dx->FailWith(read.refusal);
    value = static_cast<T>(read.value);
}

// A number field kept as its text: on save an empty box passes, anything else must be taken.
inline void CheckNumber(CDataExchange* dx, int id)
{
    if (!dx->PrepareEditCtrl(id) || !dx->m_bSaveAndValidate)
        return;
    const FIELD_READING read = typednumber_detail::Read(dx, id);
    if (read.Refused())
        dx->FailWith(read.refusal);
}
