#pragma once
// What an order box's number field answered, in the words an order box uses: the click sheet's boxes,
// the stop-limit box, the two-sided page, Dummy Trades and the custom order panel all ask their number
// fields (CEdit::ReadNumber) and hand the answer here, so none of them sends or keeps a number other
// than the one typed.

#include <string>

#include "foundation/TypedNumber.h"

struct ORDER_BOX_NUMBER {
    double value = 0;        // the number taken; 0 for a blank box (and for no number, see below)
    bool blank = false;      // nothing but blanks, or (noNumberIsBlank) no number at all
    std::string refusal;     // not empty: the box refused its text, nothing may be sent
    bool Refused() const { return !refusal.empty(); }
};

// noNumberIsBlank: the box answers a text with no number in it ("abc") in its own words, as it answers
// a blank box ("Please enter the price"); otherwise such a text is refused like any other. A box whose
// typed key never showed is refused whatever its text.
ORDER_BOX_NUMBER ReadOrderBox(const FIELD_READING& reading, bool noNumberIsBlank);
