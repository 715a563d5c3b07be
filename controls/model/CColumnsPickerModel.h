#pragma once
// What the columns picker does with a column settings text, apart from its window: the two lists it
// shows, the moves the user may make and the text it writes on OK.
//
// Fixed columns (the risk monitor's "Trader ID", "Trader Name", "Login", "Account" and "Allow Trade"
// stored with a negative width) are offered but cannot be shown; OK writes each back at its place
// among the shown columns with its negative width kept, so it is still fixed the next time, and a
// fixed column whose place lies past the last shown column is written after them rather than lost.

#include "controls/model/ColumnSettings.h"

#include <string>
#include <vector>

class CColumnsPickerModel {
public:
    // Width given to a column that is shown without a width of its own.
    static constexpr int kDefaultWidth = 71;

    // Reads 'columnCount' pairs of the text (none when it is empty).
    void Open(const std::string& text, int columnCount);

    const std::vector<ColumnSetting>& Available() const { return m_available; }
    const std::vector<ColumnSetting>& Selected() const { return m_selected; }
    bool HasFixedColumns() const { return m_fixed; }
    int FixedPosition(int slot) const { return m_fixedPos[slot]; }

    // ">>": shows the available column at index. False when refused (the caller beeps); true also
    // when there was nothing to do (index out of range). 'placed' receives the new index in Selected.
    bool Show(int index, int* placed = nullptr);
    // "<<": hides the shown column at index. False when refused.
    bool Hide(int index);
    enum class Move { Moved, Unchanged, Refused };
    // The spin: moves the shown column at index one place up (delta < 0) or down (delta > 0).
    Move Reorder(int index, int delta, int* newIndex = nullptr);

    // The text OK hands to the owner.
    std::string Write() const;

private:
    int FindSeries() const;

    std::vector<ColumnSetting> m_available;
    std::vector<ColumnSetting> m_selected;
    int m_fixedPos[5] = {-1, -1, -1, -1, -1};
    bool m_fixed = false;
};
