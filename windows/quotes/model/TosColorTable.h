#pragma once
// The nine colour pairs (text, background) of the time and sales rows by print class, and their text:
// per pair in the order below the text colour then the background, each "%ld,".

#include <array>
#include <cstdint>
#include <string>

#include "platform/core/WinTypes.h"

class TosColorTable {
public:
    static constexpr int kPairs = 9;
    // Print class of each pair, in the order of the colour text.
    static constexpr std::array<uint8_t, kPairs> kClasses = {0x40, 0x10, 0x30, 0x70, 0x7F, 0x00, 0x20, 0x50, 0x60};

    struct Pair {
        COLORREF text = 0;
        COLORREF back = 0x00FFFFFF;
    };

    std::string GetColorString() const;
    // Nothing for an empty text; else up to 18 values, each non-empty one stored in its slot.
    void ApplyColorString(const std::string& text);
    // Unknown codes: black on white.
    void GetRowColors(uint8_t code, COLORREF& text, COLORREF& back) const;
    // The pair of a class (nullptr for an unknown one).
    Pair* PairOf(uint8_t code);
    Pair& At(int index) { return pairs[static_cast<size_t>(index)]; }
    const Pair& At(int index) const { return pairs[static_cast<size_t>(index)]; }

private:
    std::array<Pair, kPairs> pairs{};
};
