#pragma once

// The value forms of the profile and the rows that tie a key to a member. The loader, the saver and
// the window-settings sections walk tables of these rows, so reading and writing of a key can never
// disagree on its section, name or form.

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/WinTypes.h"
#include "protocol/ScannerRecords.h"
#include "settings/ListCodecs.h"
#include "settings/PriceAlert.h"

class CIniStore;

enum class VALUE_FORM {
    Int,      // int32_t, signed decimal
    UInt,     // uint32_t (COLORREF too), unsigned decimal
    Float,    // float, "%g"
    Text,     // std::string as it is
    Chars,    // char[32], at most 31 characters; read through an empty text
    Rect,     // RECT as bottom,left,right,top
    Font,     // LOGFONT as 60 "%2X," bytes; cleared before it is read
    Vector,   // STRING_VECTOR, "A,B,"; read through an empty text
    List,     // STRING_LIST, the same
    IntMap,   // INT_MAP, "name,value,"; read through an empty text
    Filters,  // vector of market filter records; decoded from 536 characters on
    Alerts,   // PRICE_ALERT_LIST as five texts per alert
};

template <class T>
constexpr VALUE_FORM FormOf()
{
    if constexpr (std::is_same_v<T, int32_t>)
        return VALUE_FORM::Int;
    else if constexpr (std::is_same_v<T, uint32_t>)
        return VALUE_FORM::UInt;
    else if constexpr (std::is_same_v<T, float>)
        return VALUE_FORM::Float;
    else if constexpr (std::is_same_v<T, std::string>)
        return VALUE_FORM::Text;
    else if constexpr (std::is_same_v<T, char[32]>)
        return VALUE_FORM::Chars;
    else if constexpr (std::is_same_v<T, RECT>)
        return VALUE_FORM::Rect;
    else if constexpr (std::is_same_v<T, LOGFONT>)
        return VALUE_FORM::Font;
    else if constexpr (std::is_same_v<T, STRING_VECTOR>)
        return VALUE_FORM::Vector;
    else if constexpr (std::is_same_v<T, STRING_LIST>)
        return VALUE_FORM::List;
    else if constexpr (std::is_same_v<T, INT_MAP>)
        return VALUE_FORM::IntMap;
    else if constexpr (std::is_same_v<T, std::vector<CMsgMarketFilter>>)
        return VALUE_FORM::Filters;
    else if constexpr (std::is_same_v<T, PRICE_ALERT_LIST>)
        return VALUE_FORM::Alerts;
    else
        static_assert(sizeof(T) == 0, "no profile form for this member type");
}

// One key of a record of type R: its name, its form and where its member lives.
template <class R>
struct VALUE_ROW {
    const char* key;
    VALUE_FORM form;
    void* (*member)(R&);
};

// The row of a member expression of R, its form deduced from the member's type.
#define CP_VALUE_MEMBER(R, expr) [](R & r) -> void* { return &r.expr; }
#define CP_VALUE_FORM(R, expr) FormOf<std::remove_cvref_t<decltype(std::declval<R&>().expr)>>()
#define CP_VALUE_ROW(R, key, expr) VALUE_ROW<R>{key, CP_VALUE_FORM(R, expr), CP_VALUE_MEMBER(R, expr)}

// Reads one key into the member at `p` by its form; a key that is absent or does not parse leaves
// the member as it was, except for the forms read through an empty text. False when the section is
// missing.
bool GetValue(const CIniStore& store, std::string_view section, std::string_view key, VALUE_FORM form, void* p);
bool PutValue(CIniStore& store, std::string_view section, std::string_view key, VALUE_FORM form, const void* p);

template <class R>
bool GetRow(const CIniStore& store, std::string_view section, const VALUE_ROW<R>& row, R& record)
{
    return GetValue(store, section, row.key, row.form, row.member(record));
}

template <class R>
void PutRow(CIniStore& store, std::string_view section, const VALUE_ROW<R>& row, const R& record)
{
    PutValue(store, section, row.key, row.form, row.member(const_cast<R&>(record)));
}
