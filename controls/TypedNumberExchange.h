#pragma once
// Dialog data exchange of number fields under the typed-number rule (foundation/TypedNumber.h): a text is
// taken only as typed, and an edit that dropped a typed key (CEdit::IsTypingRefused) is refused whole.

#include <string>

#include "foundation/TypedNumber.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/CEdit.h"

// An edit that dropped a typed key shows a number nobody typed: refused whole, and emptied so that the
// next entry is typed afresh.
inline void RefuseDroppedTyping(CDataExchange* dx, CWnd& control, const NUMBER_FIELD& field)
{
    auto* edit = dynamic_cast<CEdit*>(&control);
    if (!edit || !edit->IsTypingRefused())
        return;
    edit->SetWindowText("");
    edit->ClearTypingRefused();
    dx->FailWith(TypedNumberRefusal(field));
}

// An amount field under the typed-number rule: shown as the plain exchange shows it; on save a text that
// is no number is refused with the class library's "Enter a number.", and a number the setting cannot
// hold as typed (beyond a float, finer than its decimals, outside its range) with the field's range.
template <class T>
void DDX_TypedNumber(CDataExchange* dx, int id, T& value, const NUMBER_FIELD& field)
{
    if (!dx->m_bSaveAndValidate) {
        DDX_Text(dx, id, value);
        return;
    }
    CWnd* control = dx->PrepareEditCtrl(id);
    if (!control)
        return;
    RefuseDroppedTyping(dx, *control, field);
    const std::string text = control->GetWindowText();
    const TYPED_NUMBER read = ReadTypedNumber(text, field);
    if (read.status == TYPED_STATUS::Empty || read.status == TYPED_STATUS::NotANumber)
        dx->FailWith("Enter a number.");
    if (!read.Taken())
        dx->FailWith(TypedNumberRefusal(field, text));
    value = static_cast<T>(read.value);
}

// A text field that holds a number under the typed-number rule (kept as its text): on save, an empty box
// passes, anything else must be taken.
inline void CheckTypedNumber(CDataExchange* dx, int id, const NUMBER_FIELD& field)
{
    CWnd* control = dx->PrepareEditCtrl(id);
    if (!control)
        return;
    RefuseDroppedTyping(dx, *control, field);
    const std::string text = control->GetWindowText();
    if (ReadTypedNumber(text, field).Refused())
        dx->FailWith(TypedNumberRefusal(field, text));
}
