#include "windows/orderentry/CSingleOrderPriceEdit.h"

std::string CSingleOrderPriceEdit::Word() const
{
    const std::string shown = GetWindowText();
    return shown == "MKT" || shown == "GO" ? shown : std::string();
}

void CSingleOrderPriceEdit::OnChar(UINT ch, UINT repeat, UINT flags)
{
    m_wordWritten = false;
    CCharFilterEdit::OnChar(ch, repeat, flags);
    // The filter kept the letter out because it wrote the letter's word: what the box shows is what the
    // key typed.
    if (m_wordWritten)
        ClearTypingRefused();
    m_wordWritten = false;
}
