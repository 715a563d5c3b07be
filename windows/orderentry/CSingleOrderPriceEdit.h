#pragma once
// The price edit of the single order line: a number field that also takes the type words its filter
// writes for a letter ("M" shows "MKT", "G" shows "GO"). The letter that wrote the word landed as the
// trader meant it, so it leaves no mark; a key dropped after it marks the edit as any dropped key does,
// and a word shown with a mark is refused like a number.

#include <string>

#include "controls/CCharFilterEdit.h"

class CSingleOrderPriceEdit : public CCharFilterEdit {
public:
    // Called by the filter when the key being typed wrote a type word into the edit.
    void NoteWordWritten()
    {
        m_wordWritten = true;
        KeyWroteValue();
    }
    // The type word the edit shows ("MKT", "GO"), or empty when it shows none.
    std::string Word() const;

    void OnChar(UINT ch, UINT repeat, UINT flags) override;

private:
    bool m_wordWritten = false;
};
