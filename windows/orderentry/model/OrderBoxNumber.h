#pragma once
// A number the trader typed into an order box, read by the typed-number rule: the order boxes of the
// click sheet, the stop-limit box, the two-sided page and Dummy Trades all read their boxes this way,
// so none of them sends or keeps a number other than the one typed.

#include <string>

#include "foundation/TypedNumber.h"

struct ORDER_BOX_NUMBER {
    double value = 0;        // the number taken; 0 for a blank box (and for no number, see below)
    bool blank = false;      // nothing but blanks, or (noNumberIsBlank) no number at all
    std::string refusal;     // not empty: the box refused its text, nothing may be sent
    bool Refused() const { return !refusal.empty(); }
};

// noNumberIsBlank: the box answers a text with no number in it ("abc") in its own words, as it answers
// a blank box ("Please enter the price"); otherwise such a text is refused like any other.
ORDER_BOX_NUMBER ReadOrderBox(const std::string& text, const NUMBER_FIELD& field, bool noNumberIsBlank);
