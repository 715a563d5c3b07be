#pragma once
// The P&L bar's eight boxes: their table, which are shown in which order (the stored layout segment
// "name,1|0,...;"), the width each gets and the font height that lets every sample fit.

#include <array>
#include <functional>
#include <string>
#include <vector>

constexpr int kPnLBarColumns = 8;

struct PNL_BAR_COLUMN {
    int item;
    const char* name;
    const char* pickerName;
    const char* prefix;
    const char* sample;
    float fraction;
};
extern const PNL_BAR_COLUMN kPnLBarColumnTable[kPnLBarColumns];

enum PnLBarColumn { PNL_TIME, PNL_TOTAL, PNL_SHARES, PNL_TICKET, PNL_OPEN, PNL_EQUITY, PNL_POSITIONS, PNL_ORDERS };

// Every name in table order followed by ",1", joined by "," and ended by ";".
std::string DefaultPnLBarLayout();
// The first ";"-terminated segment (the whole text when there is no ";").
std::string FirstLayoutSegment(const std::string& layout);
// Replaces the first segment by segment + ";".
std::string ReplaceFirstLayoutSegment(const std::string& layout, const std::string& segment);
// Names to picker names (toPicker) or back; only whole fields between commas (or the first field) change.
std::string ConvertPnLBarLayoutNames(const std::string& text, bool toPicker);

class CPnLBarColumns {
public:
    CPnLBarColumns();

    // Reads the segment's pairs for the display positions in turn; a pair naming no column is ignored.
    void SetLayout(const std::string& segment);
    // Which columns show (forced, or the stored layout has "name," not followed by "0") and their fractions:
    // the hidden fractions go to the shown ones in proportion, the last shown one takes the rest to 1.
    void Apply(const std::string& storedLayout, bool force);

    bool Visible(int column) const { return m_visible[static_cast<size_t>(column)]; }
    float Fraction(int column) const { return m_fraction[static_cast<size_t>(column)]; }
    int VisibleCount() const;
    // Shown columns in display order.
    std::vector<int> DisplayOrder() const;

    struct PLACED { int column, x, width; };
    // Boxes from x = -1, each overlapping the previous by 1 pixel; the last takes what is left of W + 10.
    std::vector<PLACED> Place(int clientWidth) const;
    // a = W - 10; from a x (first slot's fraction) down, each sample narrower than a x its fraction; never
    // below 5. measure(text, height) answers the text's width at that font height.
    int FitFontHeight(int clientWidth, const std::function<int(const std::string&, int)>& measure) const;

private:
    std::array<int, kPnLBarColumns> m_position{};   // display position of each column
    std::array<bool, kPnLBarColumns> m_visible{};   // by column
    std::array<float, kPnLBarColumns> m_fraction{}; // by column
};
