#include "windows/blotters/model/PositionsLayout.h"

#include <algorithm>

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
    // Labels wide enough for "In Open" in their font (which scales with the width as they do), the
    // value boxes giving up what the labels take.
    const int label = static_cast<int>(0.09 * W);
    const int wide = static_cast<int>(0.26 * W);
    const int narrow = static_cast<int>(0.135 * W);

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
    // Each header over its own column (to that column's right edge) and as high as the room down to the
    // list: a header w(k-1) wide ran over its neighbour, and h - 20 high held no line of text at a
    // window's default width.
    const int headerTop = top - (h / 2 + g);
    int x = 10 + w[0];
    for (int k = 1; k <= 6; ++k) {
        const int shift = k == 3 ? 10 : k == 4 ? 20 : 0;
        l.headers[static_cast<size_t>(k - 1)] =
            At(x + shift, headerTop, w[static_cast<size_t>(k)] - shift, std::max(h - 20, h / 2 + g));
        x += w[static_cast<size_t>(k)];
    }
    l.listFontHeight = static_cast<int>(0.032 * W);
    l.rowHeight = static_cast<int>(0.04 * W);
    l.labelFontHeight = static_cast<int>(0.028 * W);
    return l;
}
