#pragma once
// The column tables of the four index arbitrage lists: each column's key, the parent's header label
// above it, its width, its cell colours and the getter that turns a row object into the cell text. The
// lists draw, filter and sort through these tables; the side rules decide which of a coloured cell's two
// colours a row gets.

#include <cstdint>
#include <span>
#include <string>

class CIndexArbListItem;
class CNetExposureListItem;
class CWaveViewListItem;

constexpr uint32_t kIndexArbBuyColor = 0x007F00;    // dark green (0x00BBGGRR)
constexpr uint32_t kIndexArbSellColor = 0x0000FF;   // red
constexpr uint32_t kIndexArbNoColor = 0xFFFFFFFF;

struct INDEX_ARB_COLUMN {
    const char* name;         // the column key ("Order_Side")
    int32_t headerLabel;      // control id of the parent's static text above the column, -1 for none
    int32_t width;            // pixels
    int32_t visible;
    uint32_t buyColor;        // kIndexArbNoColor: the cell is not coloured
    uint32_t sellColor;
    // The cell text of a row object; decimals is the trader's price-decimals setting.
    std::string (*text)(const void* item, int decimals);
    int32_t alignment;        // 0 left, 2 right (cells are drawn alike either way)
};

using IndexArbTable = std::span<const INDEX_ARB_COLUMN>;
using IndexArbNames = std::span<const char* const>;

// Each list's table and the keys of its shown columns in display order.
IndexArbTable OpenColumnTable();
IndexArbNames OpenColumnOrder();
IndexArbTable PendingColumnTable();   // 19 rows, 13 of them shown
IndexArbNames PendingColumnOrder();
IndexArbTable NetExposureColumnTable();
IndexArbNames NetExposureColumnOrder();
IndexArbTable WaveViewColumnTable();
IndexArbNames WaveViewColumnOrder();

// The row of the table whose key equals name exactly, or null.
const INDEX_ARB_COLUMN* FindColumnIn(IndexArbTable table, const std::string& name);

// A price through the shared formatter: decimals on, the given decimals, no plus, thousands separators.
std::string IndexArbNumberText(double value, int decimals);
// P&L with `decimals` decimals, rounded to them rather than cut.
std::string IndexArbMoneyText(double value, int decimals);
// "0.2449" -> 24: the fraction in whole percent, rounded half away from zero; "UNKN" below 0.
std::string PercentRemainingText(float fraction);

// Which colour a coloured cell takes (true: the buy colour), per list.
// Open list: the sell colour for SELL and SHORT (Symbol and Order_Side, key in any case).
bool OpenUseBuyColor(const CIndexArbListItem& row, const std::string& column);
// Pending list: executed rows by whether shares were executed, else buy only for side 1.
bool PendingUseBuyColor(const CIndexArbListItem& row, const std::string& column);
// Net exposure list: the sell colour for a short stock position (Symbol, key in any case).
bool NetExposureUseBuyColor(const CNetExposureListItem& row, const std::string& column);
// Wave view list: the buy colour when the wave id's side letter is B or C (Order_Side, key in any case).
bool WaveViewUseBuyColor(const CWaveViewListItem& row, const std::string& column);
