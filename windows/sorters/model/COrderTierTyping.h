#pragma once
// Typing into an Order Tier Size cell: only digits that keep the value within 1 to 10000 reach the
// in-place edit; Backspace passes while something is typed; Enter and Escape end the typing.

#include <cstdint>

class COrderTierTyping {
public:
    static constexpr int kMin = 1;
    static constexpr int kMax = 10000;

    // True when the character may pass to the edit; false when it is swallowed.
    bool OnChar(uint32_t ch);
    // The value typed so far (0 when nothing is typed).
    int Value() const { return m_value; }
    void Start(int value) { m_value = value >= kMin && value <= kMax ? value : 0; }
    void Reset() { m_value = 0; }

private:
    int m_value = 0;
};
