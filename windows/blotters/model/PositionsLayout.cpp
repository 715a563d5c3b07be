#include "windows/blotters/model/PositionsLayout.h"

namespace {

RECT At(int x, int y, int w, int h) { return RECT{x, y, x + w, y + h}; }

}  // namespace

POSITIONS_LAYOUT LayoutPositions(int width, int height, bool captionShown,
                                 const std::array<int, kPositionColumns>& w)
{
    POSITIONS_LAYOUT l;
    const double W = width;
    const int x0 = 7;
    const int y0 = captionShown ? 2 : 7;
    const int h = static_cast<int>(0.05 * W);
    const int g = static_cast<int>(0.01 * W);
    const int label = static_cast<int>(0.075 * W);
    const int wide = static_cast<int>(0.275 * W);
    const int narrow = static_cast<int>(0.15 * W);

    // Two rows of label and value pairs: Power / Total / Cl. P/L above, In Open / Open / Op. P/L below.
    const int rowBoxes[2][3] = {{0, 2, 4}, {1, 3, 5}};
    const int valueWidths[3] = {wide, narrow, wide};
    for (int row = 0; row < 2; ++row) {
        const int y = y0 + row * h;
        int x = x0;
        for (int k = 0; k < 3; ++k) {
            const int box = rowBoxes[row][k];
            const int labelHeight = box == 5 ? h - 10 : h;
            l.labels[box] = At(x, y + 10, label, labelHeight);
            x += label + g;
            l.values[box] = At(x, y, valueWidths[k], h);
            x += valueWidths[k] + g;
        }
    }
    const int top = y0 + 2 * h + h / 2 + 2 * g;
    l.list = At(x0, top, width - 14, height - top - (captionShown ? 4 : 7));
    const int headerTop = top - (h / 2 + g);
    int x = 10 + w[0];
    for (int k = 1; k <= 6; ++k) {
        int left = x;
        if (k == 3)
            left += 10;
        else if (k == 4)
            left += 20;
        l.headers[static_cast<size_t>(k - 1)] = At(left, headerTop, w[static_cast<size_t>(k - 1)], h - 20);
        x += w[static_cast<size_t>(k)];
    }
    l.listFontHeight = static_cast<int>(0.032 * W);
    l.rowHeight = static_cast<int>(0.04 * W);
    l.labelFontHeight = static_cast<int>(0.028 * W);
    return l;
}
