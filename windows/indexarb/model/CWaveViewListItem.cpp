/*
 * Supplies the column and filter texts of wave rows and reads a wave's side out of its id.
 */
#include "windows/indexarb/model/CWaveViewListItem.h"

#include "windows/indexarb/model/IndexArbColumns.h"

std::string WaveSideText(const std::string& wave)
{
    // Guards the read of wave[9]: 123456789S gives SELL, while a nine-character id gives ERROR.
    if (wave.size() < 10)
        return "ERROR";
    switch (wave[9]) {
    case 'B': return "BUY";
    case 'C': return "COVER";
    case 'H': return "SHORT";
    case 'N': return "NONE";
    case 'S': return "SELL";
    default: return "ERROR";
    }
}

std::string CWaveViewListItem::GetColumnText(const std::string& column, bool& known) const
{
    const INDEX_ARB_COLUMN* found = FindColumnIn(WaveViewColumnTable(), column);
    known = found != nullptr;
    return found ? found->text(this, 2) : std::string();
}

std::string CWaveViewListItem::GetFilterText(const std::string& column, bool& known) const
{
    if (column == "Wave_ID") {
        // Set here because this path returns before the table lookup that otherwise sets it.
        known = true;
        return m_strWaveId;
    }
    return GetColumnText(column, known);
}
