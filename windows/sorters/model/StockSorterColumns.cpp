/*
 * Holds the grid's column table and its colour schemes, and turns a scheme into one line of text
 * and back. A scheme comes from fixed defaults or from ParseColors, and FormatColors writes the
 * values in the same order. When the scheme changes, a column's class and a cell's current
 * background go into RecolourCell, which needs the old scheme too, because it reads the cell's
 * state from that background.
 */
#include "windows/sorters/model/StockSorterColumns.h"

#include <cstdlib>

namespace stocksorter {

const COLUMN kColumns[kColumnCount] = {
    {"Symbol", 0, 'R'},          {"Last", 1, 'T'},           {"Net", 2, 'S'},
    {"LastVol", 3, 'R'},         {"Bid", 4, 'R'},            {"Ask", 5, 'R'},
    {"BidSize", 6, 'R'},         {"AskSize", 7, 'R'},        {"Bid/Ask Size", 8, 'R'},
    {"High", 9, 'R'},            {"Low", 10, 'R'},           {"%Change", 11, 'S'},
    {"Volume", 12, 'R'},         {"Open", 13, 'R'},          {"Close", 14, 'R'},
    {"Net From Open", 19, 'S'},  {"Open P&L", 15, 'S'},      {"Close P&L", 16, 'S'},
    {"Open Quantity", 17, 'S'},  {"P&L Per Share", 18, 'S'}, {"Avg Price", 20, 'S'},
    {"Imbalance", 21, 'S'},      {"Tick", 22, 'R'},          {"Net From High", 23, 'S'},
    {"Net From Low", 24, 'S'},   {"% From High", 25, 'S'},   {"% From Low", 26, 'S'},
    {"Opening Gap", 27, 'S'},    {"Order Tier Size", 28, 'S'}, {"% From Open", 29, 'S'},
    {"% Opening Gap", 30, 'S'},  {"Exchange", 31, '-'},      {"Borrowability", 32, '-'},
    {"% Imbalance", 33, '-'},    {"VWAP", 34, '-'},          {"NYSE Imbalance", 35, 'S'},
    {"% NYSE Imb", 36, '-'},
};

// The five ids left out, 31 to 34 and 36, are the columns of class '-'. A column moved out of that
// class needs an entry here, and the array size must grow with it.
const std::array<int, 32> kRecolourOrder = {2,  19, 11, 15, 16, 17, 18, 1,  35, 21, 20, 0,  3,  4,  5,  6,
                                            7,  8,  9,  10, 12, 13, 14, 27, 23, 24, 25, 26, 28, 29, 30, 22};

char RecolourClass(int id)
{
    // Searches by id because positions differ: id 15 sits at position 16.
    for (const COLUMN& c : kColumns)
        if (c.id == id)
            return c.recolour;
    return '-';
}

COLORS DefaultColors(COLORREF selectionText, COLORREF selectionBack)
{
    COLORS c;
    c.values = {0x000000, 0xFFFFFF, selectionText, selectionBack, 0xFEFFFF, 0x008000, 0xFDFFFF, 0x0000FF,
                0x007F00, 0xFCFFFF, 0x0000FF, 0xFBFFFF, 0x010000, 0x00FFFF, 0xFFFFFF, 0x008000,
                0xFFFFFF, 0x0000FF, 0xFFFFFF, 0x008000, 0xFFFFFF, 0x0000FF};
    return c;
}

COLORS ParseColors(const std::string& text, COLORREF selectionText, COLORREF selectionBack)
{
    COLORS c;
    c.values = {0x000000, 0xFFFFFF, selectionText, selectionBack, 0xFEFFFF, 0x008000, 0xFDFFFF, 0x0000FF,
                0x008000, 0xFCFFFF, 0x0000FE, 0xFBFFFF, 0x010000, 0x00FFFF, 0xFFFFFF, 0x008000,
                0xFFFFFF, 0x0000FF, 0xFFFFFF, 0x008000, 0xFFFFFF, 0x0000FF};
    size_t pos = 0;
    // After a trailing comma pos equals the length, which gives one last empty field. "255,,0"
    // sets value 0 to 255, keeps the fallback of value 1 and sets value 2 to 0; fields past the
    // 22nd are ignored.
    for (int i = 0; i < kColorValues && pos <= text.size(); ++i) {
        const size_t comma = text.find(',', pos);
        const std::string field = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        if (!field.empty())
            c.values[static_cast<size_t>(i)] = static_cast<COLORREF>(std::atol(field.c_str()));
        if (comma == std::string::npos)
            break;
        pos = comma + 1;
    }
    return c;
}

std::string FormatColors(const COLORS& colors)
{
    std::string out;
    for (int i = 0; i < kColorValues; ++i)
        out += (i ? "," : "") + std::to_string(colors.values[static_cast<size_t>(i)]);
    return out;
}

COLOR_PAIR RecolourCell(char recolour, COLORREF currentBack, const COLORS& before, const COLORS& after)
{
    switch (recolour) {
    // The old scheme only identifies the state and the new one supplies both colours: under the
    // defaults a background of 0xFCFFFF means Positive, so the cell takes values 8 and 9 of the
    // new scheme.
    case 'S':
        return currentBack == before.Back(kPositive) ? COLOR_PAIR{after.Text(kPositive), after.Back(kPositive)}
                                                     : COLOR_PAIR{after.Text(kNegative), after.Back(kNegative)};
    case 'T':
        return currentBack == before.Back(kDownTick) ? COLOR_PAIR{after.Text(kDownTick), after.Back(kDownTick)}
                                                     : COLOR_PAIR{after.Text(kUpTick), after.Back(kUpTick)};
    default:
        return COLOR_PAIR{after.Text(kRegular), after.Back(kRegular)};
    }
}

}  // namespace stocksorter
