#pragma once
// Dialog data exchange of number fields: the edit is a number field (a template's FIELD line, or
// CEdit::SetNumberField), and the exchange asks it for its number (CEdit::ReadNumber), so a dialog's
// save takes the typed number or refuses it, never a number nobody typed. A setting refuses in the class
// library's words, which the pages and dialogs have always shown; a text kept as text in the field's.

#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/TypedNumber.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/CEdit.h"

namespace typednumber_detail {

// The field's answer on save (a refusal naming the control when it is no number field). A refused box
// keeps its text and its mark, so that saving again without retyping is refused again (an emptied box
// would pass where an empty one may).
inline FIELD_READING Read(CDataExchange* dx, int id) { return CEdit::ReadNumberIn(*dx->m_pDlgWnd, id); }

}  // namespace typednumber_detail

// The class library's words for a setting of type T: an unsigned integer, a signed one, or a number.
template <class T>
constexpr const char* NoNumberMessage()
{
    if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T>)
        return "Enter a positive integer.";
    else if constexpr (std::is_integral_v<T>)
        return "Enter an integer.";
    else
        return "Enter a number.";
}

// The library's range message filled with the field's bounds ("Enter an integer between 2 and 4.").
template <class T>
std::string RangeMessage(const NUMBER_FIELD& field)
{
    auto bound = [](double v) {
        char text[64];
        std::snprintf(text, sizeof text, "%.15g", v);
        return std::string(text);
    };
    return std::string(std::is_integral_v<T> ? "Enter an integer between " : "Enter a number between ") +
           bound(field.minimum) + " and " + bound(field.maximum) + ".";
}

// What a setting of type T answers for the field's refusal: a text the library would not read as a T
// (no number, for an integer anything but digits, for an unsigned one a sign) gets the library's message;
// a key that never showed gets the field's own refusal, which says what the field now reads; a number
// beyond the range the field holds (a number the setting cannot hold was once stored wrong) the library's
// range message; a number inside the range that the field cannot carry as typed, for which the library
// has no words, the field's own refusal.
template <class T>
std::string SettingRefusal(const FIELD_READING& read, const NUMBER_FIELD* field, std::string_view text)
{
    if (!field)
        return read.refusal;
    const bool negative = text.find_first_not_of(" \t") != std::string_view::npos &&
                          text[text.find_first_not_of(" \t")] == '-';
    switch (read.why) {
    case TYPED_REFUSAL::BeyondRange:
        if (std::is_unsigned_v<T> && negative)
            return NoNumberMessage<T>();
        return RangeMessage<T>(*field);
    case TYPED_REFUSAL::Decimals:
        return std::is_integral_v<T> ? NoNumberMessage<T>() : read.refusal;
    case TYPED_REFUSAL::KeyDropped:
        // The field's own words: what it now reads, which the next save takes.
        return read.refusal;
    default:
        return NoNumberMessage<T>();
    }
}

// A number setting held in a number field: shown as the plain exchange shows it; on save the typed
// number, or the class library's message as the page's type of setting gives it (see SettingRefusal).
template <class T>
void DDX_Number(CDataExchange* dx, int id, T& value)
{
    if (!dx->m_bSaveAndValidate) {
        DDX_Text(dx, id, value);
        return;
    }
    CWnd* control = dx->PrepareEditCtrl(id);
    if (!control)
        return;
    const FIELD_READING read = typednumber_detail::Read(dx, id);
    if (read.Empty())
        dx->FailWith(NoNumberMessage<T>());
    if (read.Refused()) {
        const auto* edit = dynamic_cast<const CEdit*>(control);
        dx->FailWith(SettingRefusal<T>(read, edit ? edit->NumberField() : nullptr, control->GetWindowText()));
    }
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
