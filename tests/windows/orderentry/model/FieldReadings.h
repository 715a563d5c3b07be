#pragma once
// What a number field answers for a text, as the model is handed it: typed whole, or with a key that
// never showed in the box (a filter dropped it, a hotkey took it).

#include <string_view>

#include "foundation/TypedNumber.h"

inline FIELD_READING Typed(std::string_view text, const NUMBER_FIELD& field, bool keyDropped = false)
{
    return ReadNumberField(text, keyDropped, field);
}

inline FIELD_READING PriceBox(std::string_view text, const char* name = "Price")
{
    return Typed(text, PriceField(name));
}

inline FIELD_READING SharesBox(std::string_view text, const char* name = "Size")
{
    return Typed(text, SharesField(name));
}
