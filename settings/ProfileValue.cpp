/*
 * Moves one profile value between the store and a member known only by an untyped pointer and its
 * form. Reading and writing mirror each other: scalars, strings, rectangles and fonts go straight
 * through a typed call of the store, while lists, maps, filters and alerts pass through a text
 * that the codecs split or join. Nothing is kept between calls, so a form added to one function
 * needs its counterpart in the other.
 */
#include "settings/ProfileValue.h"

#include <cstring>

#include "settings/CIniStore.h"
#include "settings/ProfileKeys.h"

bool GetValue(const CIniStore& store, std::string_view section, std::string_view key, VALUE_FORM form, void* p)
{
    // The casts are unchecked: `p` must point to exactly the type that belongs to `form`, a
    // pairing that rows built with CP_VALUE_ROW get from FormOf.
    switch (form) {
    case VALUE_FORM::Int:
        return store.GetInt(section, key, *static_cast<int32_t*>(p));
    case VALUE_FORM::UInt:
        return store.GetUInt(section, key, *static_cast<uint32_t*>(p));
    case VALUE_FORM::Float:
        return store.GetFloat(section, key, *static_cast<float*>(p));
    case VALUE_FORM::Text:
        return store.GetString(section, key, *static_cast<std::string*>(p));
    case VALUE_FORM::Rect:
        store.GetRect(section, key, *static_cast<RECT*>(p));
        // The result tells whether the section exists, not whether this key was read, so true can
        // come with an unchanged rectangle.
        return store.HasSection(section);
    case VALUE_FORM::Font: {
        auto* font = static_cast<LOGFONT*>(p);
        *font = LOGFONT();
        store.GetByteArray(section, key, font, sizeof(LOGFONT));
        return store.HasSection(section);
    }
    default:
        break;
    }
    // The remaining forms are read through an empty text: a missing key leaves them empty.
    std::string_view text;
    // The result is held back until after decoding, so even a failed read runs the codec and
    // replaces the member's old content.
    const bool found = store.GetText(section, key, text);
    switch (form) {
    case VALUE_FORM::Chars:
        CopyChars(*static_cast<char(*)[32]>(p), text);
        break;
    case VALUE_FORM::Vector:
        SplitToVector(text, *static_cast<STRING_VECTOR*>(p));
        break;
    case VALUE_FORM::List:
        SplitToList(text, *static_cast<STRING_LIST*>(p));
        break;
    case VALUE_FORM::IntMap:
        SplitToIntMap(text, *static_cast<INT_MAP*>(p));
        break;
    case VALUE_FORM::Filters:
        TextToFilters(text, *static_cast<std::vector<CMsgMarketFilter>*>(p));
        break;
    // Two stages: the text is split into a flat list, then regrouped at five texts per alert, so
    // two alerts take ten texts.
    case VALUE_FORM::Alerts: {
        STRING_VECTOR texts;
        SplitToVector(text, texts);
        PriceAlertsFromTexts(texts, *static_cast<PRICE_ALERT_LIST*>(p));
        break;
    }
    default:
        break;
    }
    return found;
}

bool PutValue(CIniStore& store, std::string_view section, std::string_view key, VALUE_FORM form, const void* p)
{
    std::string text;
    switch (form) {
    case VALUE_FORM::Int:
        return store.PutInt(section, key, *static_cast<const int32_t*>(p));
    case VALUE_FORM::UInt:
        return store.PutUInt(section, key, *static_cast<const uint32_t*>(p));
    case VALUE_FORM::Float:
        return store.PutFloat(section, key, *static_cast<const float*>(p));
    case VALUE_FORM::Text:
        return store.PutString(section, key, *static_cast<const std::string*>(p));
    case VALUE_FORM::Chars:
        return store.PutString(section, key, CharsText(*static_cast<const char(*)[32]>(p)));
    case VALUE_FORM::Rect:
        return store.PutRect(section, key, *static_cast<const RECT*>(p));
    case VALUE_FORM::Font:
        // The font is stored as its raw bytes, so the layout of LOGFONT is part of the file
        // format.
        return store.PutByteArray(section, key, p, sizeof(LOGFONT));
    case VALUE_FORM::Vector:
        JoinVector(*static_cast<const STRING_VECTOR*>(p), text);
        break;
    case VALUE_FORM::List:
        JoinList(*static_cast<const STRING_LIST*>(p), text);
        break;
    case VALUE_FORM::IntMap:
        JoinIntMap(*static_cast<const INT_MAP*>(p), text);
        break;
    case VALUE_FORM::Filters:
        FiltersToText(*static_cast<const std::vector<CMsgMarketFilter>*>(p), text);
        break;
    case VALUE_FORM::Alerts: {
        STRING_VECTOR texts;
        PriceAlertsToTexts(*static_cast<const PRICE_ALERT_LIST*>(p), texts);
        JoinVector(texts, text);
        break;
    }
    }
    // Only the forms joined into `text` arrive here; the others have returned from the switch.
    return store.PutString(section, key, text);
}
