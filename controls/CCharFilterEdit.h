#pragma once
// An edit whose typed characters pass through its owner's filter first: the filter may change the
// edit (empty it, write a word) and says whether the character itself goes in. A printable character
// kept out marks the edit (`IsTypingRefused`), unless the filter wrote a text in its place.

#include <functional>

#include "platform/ui/CEdit.h"

class CCharFilterEdit : public CEdit {
public:
    // True lets the character through; false swallows it.
    using Filter = std::function<bool(CCharFilterEdit& edit, UINT ch)>;
    void SetFilter(Filter filter) { m_filter = std::move(filter); }
    // The filter of a price edit: what its number field takes as typed (digits, ",", one "."), and
    // Backspace; anything else beeps.
    static bool PriceChar(CCharFilterEdit& edit, UINT ch);
    void OnChar(UINT ch, UINT repeat, UINT flags) override;

private:
    Filter m_filter;
};
