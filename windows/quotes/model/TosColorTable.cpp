/*
 * Keeps nine text and background colour pairs looked up by print class, and converts them to and
 * from one comma-separated string. A pair's place in kClasses is also its place in pairs and in
 * the string, so lookup, writer and parser agree only while that order stays the same.
 */
#include "windows/quotes/model/TosColorTable.h"

#include <cerrno>
#include <cstdlib>

std::string TosColorTable::GetColorString() const
{
    std::string text;
    for (const Pair& p : pairs) {
        text += std::to_string(static_cast<long>(static_cast<int32_t>(p.text))) + ",";
        text += std::to_string(static_cast<long>(static_cast<int32_t>(p.back))) + ",";
    }
    return text;
}

void TosColorTable::ApplyColorString(const std::string& text)
{
    if (text.empty())
        return;
    size_t from = 0;
    for (int slot = 0; slot < kPairs * 2 && from <= text.size(); ++slot) {
        size_t comma = text.find(',', from);
        if (comma == std::string::npos)
            comma = text.size();
        const std::string value = text.substr(from, comma - from);
        from = comma + 1;
        // An empty field still uses up its slot: "5,,7" sets the text of pair 0 to 5, keeps its
        // background and puts 7 in the text of pair 1.
        if (value.empty())
            continue;
        const long v = std::strtol(value.c_str(), nullptr, 10);
        Pair& p = pairs[static_cast<size_t>(slot / 2)];
        (slot % 2 == 0 ? p.text : p.back) = static_cast<COLORREF>(static_cast<int32_t>(v));
    }
}

TosColorTable::Pair* TosColorTable::PairOf(uint8_t code)
{
    for (int i = 0; i < kPairs; ++i)
        if (kClasses[static_cast<size_t>(i)] == code)
            return &pairs[static_cast<size_t>(i)];
    return nullptr;
}

void TosColorTable::GetRowColors(uint8_t code, COLORREF& text, COLORREF& back) const
{
    for (int i = 0; i < kPairs; ++i)
        if (kClasses[static_cast<size_t>(i)] == code) {
            text = pairs[static_cast<size_t>(i)].text;
            back = pairs[static_cast<size_t>(i)].back;
            return;
        }
    text = 0x00000000;
    back = 0x00FFFFFF;
}
