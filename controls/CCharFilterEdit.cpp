#include "controls/CCharFilterEdit.h"

#include "platform/ui/DesktopServices.h"

void CCharFilterEdit::OnChar(UINT ch, UINT repeat, UINT flags)
{
    const unsigned writes = ProgramWrites();
    const bool typed = TypedSinceWrite();
    if (m_filter && !m_filter(*this, ch)) {
        // A filter that wrote the field's value in the key's place (a word for a letter in an untyped box)
        // leaves what it wrote; one that rewrote what the trader was typing leaves a number nobody typed.
        if (ch >= 0x20 && (ProgramWrites() == writes || typed) && !KeyWroteValuePending())
            MarkTypingRefused();
        return;
    }
    CEdit::OnChar(ch, repeat, flags);
}

bool CCharFilterEdit::PriceChar(CCharFilterEdit& edit, UINT ch)
{
    if (ch == 8)
        return true;
    // The price field's own kind says what it holds ("1,234.50" as a spin writes it); one "." at most.
    const NUMBER_FIELD field = edit.NumberField() ? *edit.NumberField() : PriceField("Price");
    const bool secondPoint = ch == '.' && edit.GetWindowText().find('.') != std::string::npos;
    if (ch < 0x80 && TypedNumberTakesChar(field, static_cast<char>(ch)) && !secondPoint)
        return true;
    ::Beep(800, 200);
    return false;
}
