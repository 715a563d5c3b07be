// Row model of the owner-drawn lists: placement, row limits, find-and-delete, re-sorting, layout and
// the scroll-bar arithmetic.

#include "controls/model/CListRows.h"
#include "controls/model/ListLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Rows carry an int; a key matches a row holding the same value.
class IntRows : public CListRowHooks {
public:
    int CompareRows(void* a, void* b, int) override
    {
        const int x = *static_cast<int*>(a), y = *static_cast<int*>(b);
        // Comparing rather than subtracting keeps the sign right for values far apart, where x - y
        // could overflow.
        return x < y ? -1 : x > y ? 1 : 0;
    }
    void DeleteRowData(void* data) override
    {
        // The count lets a test tell rows the list freed from rows it handed back.
        ++deleted;
        delete static_cast<int*>(data);
    }
    int deleted = 0;
};

// The item and its integer are both on the heap and belong to the caller until a list accepts
// them.
CListItem* Row(int value, int height = 15)
{
    auto* item = new CListItem;
    item->m_pData = new int(value);
    item->m_nHeight = height;
    return item;
}

int ValueAt(const CListRows& rows, int i)
{
    return *static_cast<int*>(rows.At(i)->m_pData);
}

// A space follows each value, the last one too, so expected strings end in a space and an empty
// list gives an empty string.
std::string Values(const CListRows& rows)
{
    std::string s;
    for (int i = 0; i < rows.Count(); ++i)
        s += std::to_string(ValueAt(rows, i)) + " ";
    return s;
}

TEST(ListRows, PlacementAndRowLimitTable)
{
    struct Case {
        const char* what;
        std::vector<int> before;  // added to the tail, unsorted, no limit
        // The fields are, in order: sorted, ascending, insert at the head, the row limit with 0
        // for none, and the end that loses a row when the limit is passed.
        ListInsertRule rule;
        int value;
        int result;
        const char* after;
    } cases[] = {
        {"unsorted tail", {1, 2}, {false, true, false, 0, DropEnd::Tail}, 9, 2, "1 2 9 "},
        {"unsorted head", {1, 2}, {false, true, true, 0, DropEnd::Tail}, 9, 0, "9 1 2 "},
        {"ascending: before the first equal row", {1, 3, 3, 5}, {true, true, false, 0, DropEnd::Tail}, 3, 1,
         "1 3 3 3 5 "},
        {"ascending: past every row", {1, 3}, {true, true, false, 0, DropEnd::Tail}, 7, 2, "1 3 7 "},
        {"descending: before the first equal row", {5, 3, 1}, {true, false, false, 0, DropEnd::Tail}, 3, 1,
         "5 3 3 1 "},
        // A limit of N keeps N rows.
        {"limit 3 holding 2 keeps 3", {1, 2}, {false, true, false, 3, DropEnd::Head}, 9, 2, "1 2 9 "},
        {"limit 3 full, tail insert drops the head", {1, 2, 3}, {false, true, false, 3, DropEnd::Head}, 9, 2,
         "2 3 9 "},
        {"limit 3 full, head insert drops the tail", {1, 2, 3}, {false, true, true, 3, DropEnd::Tail}, 9, 0,
         "9 1 2 "},
        {"limit 3 full, tail insert dropping the tail refuses the new row", {1, 2, 3},
         {false, true, false, 3, DropEnd::Tail}, 9, -1, "1 2 3 "},
        {"limit 1 keeps the newest row", {4}, {false, true, false, 1, DropEnd::Head}, 9, 0, "9 "},
        {"limit 1 on an empty list keeps the row", {}, {false, true, true, 1, DropEnd::Tail}, 9, 0, "9 "},
        {"sorted with a limit: the row sorts in, the tail goes", {1, 3, 5}, {true, true, false, 3, DropEnd::Tail},
         2, 1, "1 2 3 "},
    };
    for (const Case& c : cases) {
        // Declared before rows so that it outlives the list that calls it. A new one for each case
        // starts the count of deleted rows at 0.
        IntRows hooks;
        CListRows rows(hooks);
        for (int v : c.before)
            rows.Add(Row(v), {});
        CListItem* item = Row(c.value);
        // The result is the index after the limit has been applied: 9 added behind "1 2 3" stands
        // at 3, and dropping the head moves it to 2.
        EXPECT_EQ(rows.Add(item, c.rule), c.result) << c.what;
        EXPECT_EQ(Values(rows), c.after) << c.what;
        if (c.result < 0) {
            // The caller still owns a refused row and its data.
            EXPECT_EQ(hooks.deleted, 0) << c.what;
            hooks.DeleteRowData(item->m_pData);
            delete item;
        } else {
            // Rows put in less rows left must equal rows freed: with three before, one added and
            // three remaining, exactly one was deleted.
            EXPECT_EQ(hooks.deleted, static_cast<int>(c.before.size()) + 1 - rows.Count()) << c.what;
        }
        rows.DeleteAll();
    }
}

// Rows with a key and an arrival number; only the key sorts.
struct KeyedRow {
    int key;
    int arrival;
};
class KeyedRows : public CListRowHooks {
public:
    int CompareRows(void* a, void* b, int) override
    {
        const int x = static_cast<KeyedRow*>(a)->key, y = static_cast<KeyedRow*>(b)->key;
        return x < y ? -1 : x > y ? 1 : 0;
    }
    void DeleteRowData(void* data) override { delete static_cast<KeyedRow*>(data); }
};

// Each row goes both into the list and into a plain vector that is searched step by step from the
// top. The returned index is compared after each insert and the whole order at the end, so the
// list may search in another way but must place rows the same.
TEST(ListRows, SortedInsertKeepsTheOrderOfAWalkFromTheTop)
{
    struct Case {
        const char* what;
        bool ascending;
        int keys;  // keys drawn from 0..keys-1: few keys, many ties
        int maxItems;
        DropEnd drop;
    } cases[] = {
        {"ascending, many ties", true, 3, 0, DropEnd::Tail},
        {"descending, many ties", false, 3, 0, DropEnd::Tail},
        {"ascending, distinct keys", true, 100000, 0, DropEnd::Tail},
        {"descending, limit drops the tail", false, 7, 50, DropEnd::Tail},
        {"ascending, limit drops the head", true, 7, 50, DropEnd::Head},
    };
    for (const Case& c : cases) {
        KeyedRows hooks;
        CListRows rows(hooks);
        const ListInsertRule rule{true, c.ascending, false, c.maxItems, c.drop};
        std::vector<KeyedRow> expected;  // the rows as a walk from the top would place them
        unsigned x = 12345;
        for (int arrival = 0; arrival < 400; ++arrival) {
            // A fixed seed and wrapping unsigned arithmetic give the same keys on every run. The
            // low bits of such a generator repeat quickly, so the next line shifts eight of them
            // away.
            x = x * 1664525u + 1013904223u;
            const KeyedRow row{static_cast<int>((x >> 8) % static_cast<unsigned>(c.keys)), arrival};
            size_t at = 0;
            // The walk stops at the first row with an equal key, so a newer row goes in front of
            // older ties. Ascending, a key of 1 entering 0 1 1 2 lands at index 1.
            while (at < expected.size() &&
                   !(c.ascending ? row.key <= expected[at].key : row.key >= expected[at].key))
                ++at;
            expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), row);
            int want = static_cast<int>(at);
            if (c.maxItems > 0 && static_cast<int>(expected.size()) > c.maxItems) {
                const size_t drop = c.drop == DropEnd::Tail ? expected.size() - 1 : 0;
                // If the row to drop is the new one, the insert counts as refused and gives -1.
                // Otherwise dropping the head moves the new row up by one, say from 20 to 19, and
                // dropping the tail leaves its index alone.
                want = drop == at ? -1 : c.drop == DropEnd::Head ? want - 1 : want;
                expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(drop));
            }
            auto* item = new CListItem;
            item->m_pData = new KeyedRow(row);
            const int got = rows.Add(item, rule);
            ASSERT_EQ(got, want) << c.what << ", arrival " << arrival;
            if (got < 0) {
                hooks.DeleteRowData(item->m_pData);
                delete item;
            }
        }
        ASSERT_EQ(rows.Count(), static_cast<int>(expected.size())) << c.what;
        for (int i = 0; i < rows.Count(); ++i) {
            const auto* row = static_cast<KeyedRow*>(rows.At(i)->m_pData);
            // Arrival numbers are unique while keys repeat, so this also catches ties in the wrong
            // order, which comparing keys would miss.
            EXPECT_EQ(row->arrival, expected[static_cast<size_t>(i)].arrival) << c.what << ", row " << i;
        }
        rows.DeleteAll();
    }
}

TEST(ListRows, InsertAtIndexDeleteFindAndFreeing)
{
    IntRows hooks;
    CListRows rows(hooks);
    for (int v : {1, 2, 3})
        rows.Add(Row(v), {});
    // Indices out of range are pulled to the nearest end: -4 inserts at 0, and 99 appends to the
    // four rows at index 4.
    EXPECT_EQ(rows.Insert(-4, Row(0), 0), 0);
    EXPECT_EQ(rows.Insert(99, Row(9), 0), 4);
    EXPECT_EQ(Values(rows), "0 1 2 3 9 ");
    // With a limit the tail goes, even when it is the row just inserted (freed with its data).
    EXPECT_EQ(rows.Insert(99, Row(7), 5), -1);
    // Insert has already freed the row it dropped, so the caller must not free it again. This
    // differs from Add, which hands a refused row back.
    EXPECT_EQ(hooks.deleted, 1);
    int key = 3;
    EXPECT_EQ(rows.Find(&key), 3);
    EXPECT_EQ(rows.DeleteByKey(&key, true), 3);
    EXPECT_EQ(rows.DeleteByKey(&key, true), -1);
    EXPECT_EQ(Values(rows), "0 1 2 9 ");
    // Four rows remain, so index 4 is just past the end and nothing is deleted.
    EXPECT_FALSE(rows.Delete(4, true));
    // Detach takes the row out without freeing it; the item and its data now belong to the caller,
    // who deletes both below.
    CListItem* kept = rows.Detach(0);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(*static_cast<int*>(kept->m_pData), 0);
    hooks.DeleteRowData(kept->m_pData);
    delete kept;
    // Earlier deletions are in the count already, so only the difference shows that DeleteAll
    // freed the remaining rows 1, 2 and 9.
    const int before = hooks.deleted;
    rows.DeleteAll();
    EXPECT_EQ(hooks.deleted - before, 3);
    EXPECT_EQ(rows.Count(), 0);
}

TEST(ListRows, ResortRaisesRowsAndMarksThePassedRowsDirty)
{
    IntRows hooks;
    CListRows rows(hooks);
    for (int v : {5, 4, 9, 1})
        rows.Add(Row(v), {});
    // New rows may already be marked, so the marks are cleared to leave only those that Resort
    // sets.
    for (CListItem* item : rows.Items())
        item->m_bDirty = 0;
    // Larger values belong above.
    const int moved = rows.Resort([](void* a, void* b) { return *static_cast<int*>(a) - *static_cast<int*>(b); });
    // Only 9 moves, from index 2 to 0. It pushes 5 and 4 down by one, so the first three rows need
    // redrawing, while 1 keeps its place and stays unmarked.
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(Values(rows), "9 5 4 1 ");
    EXPECT_EQ(rows.At(0)->m_bDirty, 1);
    EXPECT_EQ(rows.At(1)->m_bDirty, 1);
    EXPECT_EQ(rows.At(2)->m_bDirty, 1);
    EXPECT_EQ(rows.At(3)->m_bDirty, 0);
    rows.DeleteAll();
}

TEST(ListLayout, BottomUpRowsAreHitWhereTheyAreDrawn)
{
    IntRows hooks;
    CListRows rows(hooks);
    for (int v : {0, 1, 2, 3})
        rows.Add(Row(v, 10), {});
    const RECT area{0, 0, 100, 35};
    // Bottom-up, rows are stacked from the lower edge at 35: row 0 covers y 25 to 34, row 1 covers
    // 15 to 24, row 2 covers 5 to 14, and row 3 is cut off at the top, so y 2 still hits it. With
    // top 2 only rows 2 and 3 are placed, and y 10 lies above both. x 100 misses because the right
    // edge is not part of the area.
    struct Case {
        bool bottomUp;
        int top;
        POINT pt;
        int hit;
    } cases[] = {
        {false, 0, {5, 0}, 0},   {false, 0, {5, 34}, 3},  {false, 1, {5, 5}, 1},  {false, 0, {100, 5}, -1},
        {true, 0, {5, 34}, 0},   {true, 0, {5, 25}, 0},   {true, 0, {5, 24}, 1},  {true, 0, {5, 2}, 3},
        {true, 2, {5, 30}, 2},   {true, 2, {5, 10}, -1},  {false, 4, {5, 5}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitTestRows(rows.Items(), c.top, area, area, c.bottomUp, c.pt), c.hit)
            << "bottomUp " << c.bottomUp << " top " << c.top << " y " << c.pt.y;
    rows.DeleteAll();
}

TEST(ListLayout, ScrollStateForTenRowsOfTenPixelsIn55)
{
    IntRows hooks;
    CListRows rows(hooks);
    for (int v = 0; v < 10; ++v)
        rows.Add(Row(v, 10), {});
    // With true the partly visible sixth row counts, so the maximum is 10 - 6 + 1 = 5. With false,
    // below, only the five whole rows count and the maximum becomes 10 - 5 + 1 = 6.
    const ListScrollState quick = ScrollForRows(rows.Items(), 55, true);
    EXPECT_EQ(quick.visibleRows, 6);
    EXPECT_TRUE(quick.overflow);
    EXPECT_EQ(quick.maximum, 5);
    const ListScrollState fast = ScrollForRows(rows.Items(), 55, false);
    EXPECT_EQ(fast.visibleRows, 5);
    EXPECT_EQ(fast.maximum, 6);
    const ListScrollState fits = ScrollForRows(rows.Items(), 100, true);
    // Ten rows of 10 fill 100 pixels exactly, and an exact fit is not an overflow.
    EXPECT_FALSE(fits.overflow);
    EXPECT_EQ(fits.visibleRows, 10);
    const ListScrollState fixed = ScrollForFixedRows(10, 10, 55);
    EXPECT_EQ(fixed.visibleRows, 5);
    // The fixed-height variant adds no extra step: 10 - 5 = 5.
    EXPECT_EQ(fixed.maximum, 5);
    // Five rows need only 50 of the 55 pixels.
    EXPECT_FALSE(ScrollForFixedRows(5, 10, 55).overflow);
    rows.DeleteAll();
}

}  // namespace
