/*
 * Holds the columns of a settings text as two lists, shown and available, while the user
 * rearranges them. Open splits the text by width, Show, Hide and Reorder move entries, and Write
 * turns both lists back into text. The Series column divides the Call columns from the Put
 * columns, so placing and moving look it up first. Fixed columns are not shown in the list; their
 * places are remembered in m_fixedPos and woven back in by Write.
 */
#include "controls/model/CColumnsPickerModel.h"

#include <strings.h>

namespace {
bool SameNoCase(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}
bool StartsWith(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}
}  // namespace

void CColumnsPickerModel::Open(const std::string& text, int columnCount)
{
    m_available.clear();
    m_selected.clear();
    for (int& p : m_fixedPos)
        p = -1;
    m_fixed = false;
    if (text.empty() || columnCount <= 0)
        return;
    for (ColumnSetting& c : ParseColumnSettings(text, columnCount)) {
        // Series is made visible even when its width is 0; Hide refuses it as well, so the divider
        // stays in the shown list.
        if (c.width == 0 && SameNoCase(c.name, "Series"))
            c.width = kDefaultWidth;
        if (c.width > 0) {
            m_selected.push_back(std::move(c));
            continue;
        }
        // A fixed column's negative width carries its place, counted from 0: -1 is place 0 and -4
        // is place 3. Write turns place 3 back into -4.
        const int slot = FixedColumnSlot(c.name);
        if (c.width < 0 && slot >= 0) {
            m_fixed = true;
            m_fixedPos[slot] = -c.width - 1;
        }
        m_available.push_back(std::move(c));
    }
}

int CColumnsPickerModel::FindSeries() const
{
    for (size_t i = 0; i < m_selected.size(); ++i)
        if (SameNoCase(m_selected[i].name, "Series"))
            return static_cast<int>(i);
    return -1;
}

bool CColumnsPickerModel::Show(int index, int* placed)
{
    // False is kept for a refused column, so an index outside the list counts as nothing to do and
    // leaves placed unset.
    if (index < 0 || index >= static_cast<int>(m_available.size()))
        return true;
    ColumnSetting c = m_available[index];
    if (c.width < 0 && IsFixedColumnName(c.name))
        return false;
    // A column shown without a width of its own gets the default (a negative width of an ordinary
    // column would hide it again at the next opening).
    if (c.width <= 0)
        c.width = kDefaultWidth;
    // A Call column goes in directly before Series: with Series at 2 it lands at 2 and Series
    // moves to 3. Other columns go to the end, which keeps Put columns after Series.
    const int series = FindSeries();
    int at = static_cast<int>(m_selected.size());
    if (series >= 0 && StartsWith(c.name, "Call"))
        at = series;
    m_selected.insert(m_selected.begin() + at, std::move(c));
    m_available.erase(m_available.begin() + index);
    if (placed)
        *placed = at;
    return true;
}

bool CColumnsPickerModel::Hide(int index)
{
    if (index < 0 || index >= static_cast<int>(m_selected.size()))
        return true;
    const std::string& name = m_selected[index].name;
    if (SameNoCase(name, "Symbol") || SameNoCase(name, "OrderID") || SameNoCase(name, "Series"))
        return false;
    // The width goes along, so showing the column again in this session restores it, though Write
    // gives it 0 while it is hidden.
    m_available.push_back(m_selected[index]);
    m_selected.erase(m_selected.begin() + index);
    return true;
}

CColumnsPickerModel::Move CColumnsPickerModel::Reorder(int index, int delta, int* newIndex)
{
    const int count = static_cast<int>(m_selected.size());
    if (index < 0 || index >= count)
        return Move::Unchanged;
    const std::string& name = m_selected[index].name;
    // Only the single step that would carry a Call or Put column across Series is refused: with
    // Series at 2, a Call at 1 cannot go down.
    const int s = FindSeries();
    if (s >= 0) {
        if (index == s)
            return Move::Refused;
        if (StartsWith(name, "Call") && delta > 0 && s == index + 1)
            return Move::Refused;
        if (StartsWith(name, "Put") && delta < 0 && index == s + 1)
            return Move::Refused;
    }
    // Only the sign of delta counts, so 5 moves one place like 1; at either end the column stays.
    int to = index;
    if (delta < 0 && index > 0)
        to = index - 1;
    else if (delta > 0 && index < count - 1)
        to = index + 1;
    if (to == index)
        return Move::Unchanged;
    ColumnSetting c = m_selected[index];
    m_selected.erase(m_selected.begin() + index);
    // The target needs no correction after the erase: moving A to 1 in A, B, C leaves B, C, and
    // inserting at 1 gives B, A, C.
    m_selected.insert(m_selected.begin() + to, std::move(c));
    if (newIndex)
        *newIndex = to;
    return Move::Moved;
}

std::string CColumnsPickerModel::Write() const
{
    static const char* const kNames[5] = {"Trader ID", "Trader Name", "Login", "Account", "Allow Trade"};
    std::string text;
    bool written[5] = {};
    int placedFixed = 0;
    // The place sought is the shown columns written so far plus the fixed ones. Fixed places 0, 1
    // and 3 give two fixed columns, one shown, then the third fixed, as 1 + 2 = 3.
    auto writeFixedAt = [&](int place) {
        bool found = true;
        while (m_fixed && found && placedFixed < 5) {
            // Each column placed raises the place sought, so the slots are searched again until a
            // pass finds none.
            found = false;
            for (int slot = 0; slot < 5; ++slot) {
                if (!written[slot] && m_fixedPos[slot] >= 0 && m_fixedPos[slot] == place + placedFixed) {
                    text += std::string(kNames[slot]) + "," + std::to_string(-(m_fixedPos[slot] + 1)) + ",";
                    written[slot] = true;
                    ++placedFixed;
                    found = true;
                }
            }
        }
    };
    for (size_t j = 0; j < m_selected.size(); ++j) {
        writeFixedAt(static_cast<int>(j));
        text += m_selected[j].name + "," + std::to_string(m_selected[j].width) + ",";
    }
    writeFixedAt(static_cast<int>(m_selected.size()));
    // Fixed columns whose place lies further out still follow the shown ones, in slot order.
    for (int slot = 0; slot < 5; ++slot)
        if (m_fixed && !written[slot] && m_fixedPos[slot] >= 0)
            text += std::string(kNames[slot]) + "," + std::to_string(-(m_fixedPos[slot] + 1)) + ",";
    // Entries written above end with their own comma, so the first hidden column needs none before
    // it; with no hidden column the text ends in that comma.
    bool first = true;
    for (const ColumnSetting& c : m_available) {
        if (m_fixed && IsFixedColumnName(c.name))
            continue;
        if (!first)
            text += ",";
        text += c.name + ",0";
        first = false;
    }
    return text;
}
