/*
 * Walks a book list once from index 0, removing small rows and giving the kept ones a bucket,
 * colours, height and position line. Levels are counted from bucket changes between neighbouring
 * rows, so rows of one bucket must stand together, best price first. LEVEL2_RECOUNT_STATE carries
 * the mark mode and line state between calls. The caller passes the other list's line state in
 * and, on a true result, recounts that list, so that the two sides agree on one line.
 */
#include "windows/level2/model/Level2Recount.h"

#include "protocol/NameTables.h"
#include "protocol/SymbolText.h"
#include "windows/level2/model/Level2Prices.h"
#include "windows/level2/model/Level2Row.h"

#include <cmath>
#include <string>

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Marks the item dirty only on a real change, so a recount that alters nothing in a row asks for
// no repaint through this path.
template <class T>
void Set(T& field, T value, CListItem* item)
{
    if (field != value) {
        field = value;
        item->m_bDirty = 1;
    }
}

// A white slot counts as not set. On false, out is untouched, so the caller's level colour stands.
bool FeedTextColour(int32_t feed, const LEVEL2_RECOUNT_COLOURS& c, COLORREF& out)
{
    COLORREF slot;
    switch (feed) {
    case FEED_ARCA: slot = c.arcaText; break;
    case FEED_BATS: slot = c.batsText; break;
    case FEED_INET: slot = c.inetText; break;
    default: return false;
    }
    if (slot == kWhite)
        return false;
    out = slot;
    return true;
}
}  // namespace

bool RecountLevel2Rows(std::vector<CListItem*>& rows, const LEVEL2_RECOUNT_INPUT& in, LEVEL2_RECOUNT_COLOURS& colours,
                       LEVEL2_RECOUNT_STATE& state, int t, int m, int o,
                       const std::function<void(CListItem*)>& freeRow)
{
    state.droppedSerial = 0;
    // A mode of 0 means "as before": the last non-zero mode is reused, and m stays 0 only until
    // one has been given.
    if (m != 0)
        state.lineMode = m;
    else
        m = state.lineMode;
    auto rowOf = [](CListItem* item) { return item ? static_cast<LEVEL2_ROW*>(item->m_pData) : nullptr; };
    // This writes into the caller's colours, so the change to level 0 outlasts the call.
    if (!in.openBookKeepPriceLevel && !rows.empty()) {
        LEVEL2_ROW* first = rowOf(rows.front());
        if (first && first->entry && first->entry->MMID() == "NYOB") {
            colours.levelText[0] = colours.nyseText;
            colours.levelBk[0] = colours.nyseBk;
        }
    }
    // In basis-point mode the step follows the price: 5 points at a refPrice of 40.00 give 5 *
    // 0.0001 * 40 = 0.02.
    float step = in.groupByBasisPoints ? in.basisPoints * 0.0001f * in.refPrice : in.groupSize;
    const int unit = BucketUnit(in.precision, step);
    const bool bid = in.bidList;
    const bool positionData = in.showPositionLine && in.hasPosition;
    const int height = static_cast<int>(static_cast<float>(in.rowHeight) * in.spacing);

    int level = 0;
    bool firstLevel = true;
    float r = 0;
    int current = 0;
    bool lineFound = false;
    bool lineDropped = false;
    CListItem* lineRow = nullptr;
    int lineKind = 0;
    int lineState = 0;
    float best = 0;
    bool result = false;
    CListItem* previousKept = nullptr;

    size_t i = 0;
    while (i < rows.size()) {
        CListItem* item = rows[i];
        const int index = static_cast<int>(i);
        if (index == t && item)
            item->m_bDirty = 1;
        LEVEL2_ROW* rec = rowOf(item);
        if (!rec || !rec->entry) {
            ++i;
            continue;
        }
        rec->lineKind = 0;
        if (m != 0)
            rec->recountMark = 0;
        const float p = rec->SidePrice(bid);
        // The drop comes before lineRow or previousKept can take this item, so neither ever points
        // to a freed row. The serial is read before freeRow, and i stays put because the next row
        // slides into its place. If the top row goes, its successor becomes row t.
        if (rec->SideSize(bid) < 100 && !IsOptionSymbol(std::string(rec->entry->Symbol()).c_str())) {
            state.droppedSerial = rec->serial;
            rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
            freeRow(item);
            continue;
        }
        const int bucket = PriceBucket(p, bid, in.precision, unit);
        // The top row opens level 0 without raising the level. With a bid top of 10.00 and a
        // position at 10.05, the line lies above the whole list: top edge, state 3.
        if (index == t) {
            r = p;
            current = bucket;
            if (positionData) {
                best = std::fabs(p - in.positionPrice);
                lineRow = item;
                if ((bid && in.positionPrice > p) || (!bid && in.positionPrice < p)) {
                    lineKind = 1;
                    lineState = 3;
                    lineFound = true;
                }
            }
            if (in.showPositionLine && m == 1)
                rec->recountMark = 1;
        } else if (bucket != current) {
            // Stops at 6, the last slot of the colour arrays, so the seventh and all deeper levels
            // share one colour.
            level = level < 6 ? level + 1 : 6;
            if (in.showPositionLine) {
                if (positionData && !lineFound) {
                    // r still holds the first price of the level just left, so lineRow becomes the
                    // first row below the level nearest to the position. The <= matters: at the
                    // first change d equals best, and the line must still move off the top row.
                    const float d = std::fabs(r - in.positionPrice);
                    if (d <= best) {
                        best = d;
                        lineRow = item;
                    }
                }
                // Mode 2 marks the last kept row of the first level. It has to run before
                // firstLevel is cleared below.
                if (m == 2 && firstLevel && previousKept)
                    if (LEVEL2_ROW* prev = rowOf(previousKept))
                        prev->recountMark = 2;
            }
            firstLevel = false;
            r = p;
            current = bucket;
        }
        Set(rec->bucket, bucket, item);
        COLORREF text = colours.levelText[level];
        FeedTextColour(rec->entry->market, colours, text);
        Set(item->m_crText, text, item);
        Set(item->m_crBack, colours.levelBk[level], item);
        Set(item->m_crHighBack, colours.highBk, item);
        Set(item->m_nHeight, height, item);
        if (positionData && lineRow && !lineDropped) {
            const bool last = i + 1 == rows.size();
            // The first row strictly past the position takes the line on its top edge; an equal
            // price does not count. For bids 10.00, 9.97, 9.95 in separate buckets and a position
            // at 9.97, the line sits on the 9.95 row with state 1.
            if (!lineFound && ((bid && p < in.positionPrice) || (!bid && p > in.positionPrice))) {
                lineRow = item;
                lineKind = 1;
                lineState = firstLevel ? 3 : 1;
                lineFound = true;
            } else if (!lineFound && last) {
                lineKind = 2;
                lineState = firstLevel ? 4 : 2;
                lineFound = true;
            }
            // A line outside the book (3 or 4) yields to the other list's inside or opposite line.
            // Own 3 against 1 is dropped and reported as 0; own 3 against 3 stays. The branch
            // below is therefore reached with own 1 or 2 against 3 or 4, where the other list has
            // to give way.
            if ((lineState == 3 && (o == 1 || o == 2 || o == 4)) || (lineState == 4 && (o == 1 || o == 2 || o == 3))) {
                lineDropped = true;
                if (LEVEL2_ROW* lr = rowOf(lineRow))
                    lr->lineKind = 0;
                lineKind = 0;
                lineState = 0;
            } else if (((lineState == 1 || lineState == 2 || lineState == 4) && o == 3) ||
                       ((lineState == 1 || lineState == 2 || lineState == 3) && o == 4)) {
                result = true;
            }
            if (lineKind != 0 && !lineDropped) {
                if (LEVEL2_ROW* lr = rowOf(lineRow)) {
                    // Runs after the row's lineKind was reset at the top of the loop, and replaces
                    // any recountMark set earlier in this pass.
                    lr->lineKind = lineKind;
                    lr->recountMark = lineKind;
                    lineRow->m_bDirty = 1;
                }
            }
        }
        previousKept = item;
        ++i;
    }
    state.lineState = lineState;
    return result;
}
