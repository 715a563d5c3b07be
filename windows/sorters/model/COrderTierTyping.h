#pragma once
// Typing into an Order Tier Size cell: only digits that keep the value within 1 to 10000 reach the
// in-place edit; Backspace passes while something is typed; Enter and Escape end the typing. A typed
// character kept out leaves the cell showing a number nobody typed ("1e39" shows "139"), so the typing
// is marked and its text refused whole when the edit ends.

#include <cstdint>
#include <string>

class COrderTierTyping {
public:
    static constexpr int kMin = 1;
    static constexpr int kMax = 10000;

    // True when the character may pass to the edit; false when it is swallowed.
    bool OnChar(uint32_t ch);
    // The value typed so far (0 when nothing is typed).
    int Value() const { return m_value; }
    // Editing starts on a cell that shows `shown` (the size it holds, or nothing).
    void Start(const std::string& shown);
    void Reset() { m_value = 0; }
    // A typed character was kept out since the edit started.
    bool Dropped() const { return m_dropped; }

    // The text the cell keeps when the edit ends with `typed`: the typed size, "" for a blank or 0 (no
    // size), or, when a key was kept out or the text is no whole number of the range, the text the cell
    // showed before with the refusal in *refusal (else *refusal is emptied).
    std::string Finish(const std::string& typed, std::string* refusal) const;

private:
    int m_value = 0;
    bool m_dropped = false;
    std::string m_shown;
};
