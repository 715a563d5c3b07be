/*
 * Works out which boxes the P&L bar shows, in what order, how wide and at what font height. The
 * free functions build, cut and rename the stored layout text of name and flag pairs. The class
 * reads such text in two independent steps, SetLayout for the order and Apply for visibility and
 * width shares. DisplayOrder joins both results, and Place and FitFontHeight work from it, so they
 * belong after the other two; a new object shows every column in table order.
 */
#include "windows/blotters/model/PnLBarColumns.h"

#include <algorithm>
#include <cstdlib>
#include <strings.h>

// The fractions add up to 1, four of 0.08333 and four of 0.16667, which the sharing in Apply
// counts on. UpdatePnLFigures strips the prefixes "S: ", "Exp: $" and "MPL: $" when it reads shown
// texts back, so both places have to change together.
const PNL_BAR_COLUMN kPnLBarColumnTable[kPnLBarColumns] = {
    {1667, "Time", "Time", "", "99:99:99", 0.08333f},
    {1202, "Total PnL", "MPL-Total PnL", "MPL: $", "MPL: $99,999", 0.16667f},
    {1203, "Total Shares", "S-Total Shares", "S: ", "S: 999,999", 0.08333f},
    {1205, "Ticket Average", "TA-Ticket Avrg.", "TA: $", "TA: $99,999", 0.16667f},
    {1206, "Open Profit", "Exp-Open Profit", "Exp: $", "Exp: $999,999", 0.16667f},
    {1207, "Open Equity", "Val-Open Equity", "Val: $", "Val: $999,999", 0.16667f},
    {1208, "Positions #", "P-Positions #", "P: ", "P: 999", 0.08333f},
    {1209, "Open Orders #", "O-Open Orders #", "O: ", "O: 999", 0.08333f},
};

std::string DefaultPnLBarLayout()
{
    std::string text;
    for (int i = 0; i < kPnLBarColumns; ++i) {
        if (i)
            text += ",";
        text += kPnLBarColumnTable[i].name;
        text += ",1";
    }
    return text + ";";
}

std::string FirstLayoutSegment(const std::string& layout)
{
    return layout.substr(0, layout.find(';'));
}

std::string ReplaceFirstLayoutSegment(const std::string& layout, const std::string& segment)
{
    const size_t end = layout.find(';');
    // "Time,1;X;" with the segment "Time,0" becomes "Time,0;X;". The segment must come without its
    // own ";", as one is added here.
    return segment + ";" + (end == std::string::npos ? std::string() : layout.substr(end + 1));
}

std::string ConvertPnLBarLayoutNames(const std::string& text, bool toPicker)
{
    // Field by field: a whole field equal to a name changes, so "Time" inside another name never does.
    std::string out;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        std::string field = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // The last field has no comma after it and is kept (it is a visible flag in a well-formed text).
        if (comma != std::string::npos) {
            for (const PNL_BAR_COLUMN& c : kPnLBarColumnTable) {
                if (field == (toPicker ? c.name : c.pickerName)) {
                    field = toPicker ? c.pickerName : c.name;
                    break;
                }
            }
        }
        out += field;
        if (comma == std::string::npos)
            break;
        out += ",";
        start = comma + 1;
    }
    return out;
}

CPnLBarColumns::CPnLBarColumns()
{
    for (int i = 0; i < kPnLBarColumns; ++i) {
        m_position[static_cast<size_t>(i)] = i;
        m_visible[static_cast<size_t>(i)] = true;
        m_fraction[static_cast<size_t>(i)] = kPnLBarColumnTable[i].fraction;
    }
}

void CPnLBarColumns::SetLayout(const std::string& segment)
{
    std::vector<std::string> fields;
    size_t start = 0;
    while (start <= segment.size()) {
        const size_t comma = segment.find(',', start);
        fields.push_back(segment.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    // Pair 0 is fields 0 and 1, pair 1 is fields 2 and 3; the flag has to be present but is not
    // read. "Total PnL,1,Time,1" puts Total PnL at 0 and Time at 1, and columns the text does not
    // name keep the position they had.
    for (size_t pair = 0; pair < kPnLBarColumns && pair * 2 + 1 < fields.size(); ++pair) {
        for (int c = 0; c < kPnLBarColumns; ++c) {
            if (strcasecmp(fields[pair * 2].c_str(), kPnLBarColumnTable[c].name) == 0) {
                m_position[static_cast<size_t>(c)] = static_cast<int>(pair);
                break;
            }
        }
    }
}

void CPnLBarColumns::Apply(const std::string& storedLayout, bool force)
{
    float hidden = 0, shownDefault = 0;
    for (int c = 0; c < kPnLBarColumns; ++c) {
        bool visible = force;
        if (!visible) {
            const std::string key = std::string(kPnLBarColumnTable[c].name) + ",";
            const size_t at = storedLayout.find(key);
            // The name needs a comma and at least one more character after it; a column missing
            // from the text counts as hidden.
            visible = at != std::string::npos && at + key.size() < storedLayout.size() &&
                      storedLayout[at + key.size()] != '0';
        }
        m_visible[static_cast<size_t>(c)] = visible;
        if (visible)
            shownDefault += kPnLBarColumnTable[c].fraction;
        else
            hidden += kPnLBarColumnTable[c].fraction;
    }
    float before = 0;
    int last = -1;
    // The last shown column in table order, not display order, is found first because it takes the
    // remainder, which keeps rounding from leaving the sum off 1.
    for (int c = 0; c < kPnLBarColumns; ++c)
        if (m_visible[static_cast<size_t>(c)])
            last = c;
    for (int c = 0; c < kPnLBarColumns; ++c) {
        float& f = m_fraction[static_cast<size_t>(c)];
        if (!m_visible[static_cast<size_t>(c)]) {
            f = 0;
            continue;
        }
        const float base = kPnLBarColumnTable[c].fraction;
        // With only Total PnL hidden, Time gets 0.08333 + 0.16667 * 0.08333 / 0.83333 = 0.1. The
        // divisor is above 0, as a column that gets here has added its own fraction to it.
        f = c == last ? 1.0f - before : base + hidden * base / shownDefault;
        before += f;
    }
}

int CPnLBarColumns::VisibleCount() const
{
    return static_cast<int>(std::count(m_visible.begin(), m_visible.end(), true));
}

std::vector<int> CPnLBarColumns::DisplayOrder() const
{
    std::vector<int> order;
    for (int c = 0; c < kPnLBarColumns; ++c)
        if (m_visible[static_cast<size_t>(c)])
            order.push_back(c);
    // Stable, because SetLayout can leave two columns with the same position; these then stay in
    // table order.
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return m_position[static_cast<size_t>(a)] < m_position[static_cast<size_t>(b)];
    });
    return order;
}

std::vector<CPnLBarColumns::PLACED> CPnLBarColumns::Place(int clientWidth) const
{
    std::vector<PLACED> placed;
    const std::vector<int> order = DisplayOrder();
    // At clientWidth 590 the fractions are taken of 600: by default Time is 49 wide at -1, and
    // Total PnL, 100 wide, starts at 47.
    const int total = clientWidth + 10;
    int x = -1, used = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        const int c = order[i];
        // The last box ends at the client's right edge: the rest of the shared width ran past it and cut
        // the right-aligned figure's last digits ("O: (" for "O: 0").
        const int width = i + 1 == order.size() ? std::min(total - used, clientWidth - x)
                                                : static_cast<int>(total * m_fraction[static_cast<size_t>(c)]);
        placed.push_back({c, x, width});
        used += width;
        x += width - 1;
    }
    return placed;
}

int CPnLBarColumns::FitFontHeight(int clientWidth, const std::function<int(const std::string&, int)>& measure) const
{
    const std::vector<int> order = DisplayOrder();
    if (order.empty())
        return 5;
    const double a = clientWidth - 10;
    // One height serves all boxes: it starts at the first box's share of the width, carries over
    // from box to box and only goes down.
    int h = static_cast<int>(a * m_fraction[static_cast<size_t>(order[0])]);
    for (int c : order) {
        const double room = a * m_fraction[static_cast<size_t>(c)];
        while (h > 5 && measure(kPnLBarColumnTable[c].sample, h) >= room)
            --h;
    }
    return std::max(h, 5);
}
