// The grid's row lookups read an index kept in step with the rows: whatever a window does to the grid,
// a lookup must name the row a walk from the top would name.

#include "platform/ui/grid/CGridModel.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

int WalkByKey(const CGridModel& g, LONG key, int column, int start)
{
    for (int r = std::max(start, 0); r < g.GetRowCount(); ++r)
        if (g.GetCell(r, column)->GetKey() == key)
            return r;
    return -1;
}

int WalkByKeyText(const CGridModel& g, const std::string& key, int column, int start)
{
    for (int r = std::max(start, 0); r < g.GetRowCount(); ++r)
        if (g.GetCell(r, column)->GetKeyText() == key)
            return r;
    return -1;
}

int WalkByText(const CGridModel& g, const std::string& text, int column, int start)
{
    for (int r = std::max(start, 0); r < g.GetRowCount(); ++r)
        if (g.GetItemText(r, column) == text)
            return r;
    return -1;
}

// A few keys only, so that ties (two rows with one key) are common; the header row carries keys too,
// as the windows' header cells carry their column ids.
std::string TextKey(std::mt19937& rng) { return "S" + std::to_string(rng() % 12); }
LONG NumKey(std::mt19937& rng) { return static_cast<LONG>(rng() % 12); }

void WriteRow(CGridModel& g, int row, std::mt19937& rng)
{
    g.GetCell(row, 0)->SetKey(NumKey(rng));
    g.GetCell(row, 1)->SetKeyText(TextKey(rng));
    g.SetItemText(row, 2, TextKey(rng));
}

void Mutate(CGridModel& g, std::mt19937& rng, std::string& what)
{
    const int rows = g.GetRowCount();
    const int row = rows > 1 ? 1 + static_cast<int>(rng() % static_cast<unsigned>(rows - 1)) : -1;
    switch (rng() % 14) {
    case 0:
    case 1: {  // newest on top, as the blotters insert
        const int at = g.InsertRow({}, 1);
        WriteRow(g, at, rng);
        what = "insert at the top";
        break;
    }
    case 2: {
        const int at = g.InsertRow({}, -1);
        WriteRow(g, at, rng);
        what = "append";
        break;
    }
    case 3:
        if (row > 0) {
            const int at = g.InsertRow({}, row);
            WriteRow(g, at, rng);
        }
        what = "insert in the middle";
        break;
    case 4:
        if (row > 0)
            g.DeleteRow(row);
        what = "delete";
        break;
    case 5:
        if (row > 0)
            g.GetCell(row, 0)->SetKey(NumKey(rng));
        what = "key written";
        break;
    case 6:
        if (row > 0)
            g.GetCell(row, 1)->SetKeyText(TextKey(rng));
        what = "key text written";
        break;
    case 7:
        if (row > 0)
            g.GetCell(row, 2)->SetText(TextKey(rng));
        what = "text written";
        break;
    case 8:
        if (row > 0 && rows > 2)
            g.GetCell(row, 2)->CopyFrom(*g.GetCell(1 + static_cast<int>(rng() % static_cast<unsigned>(rows - 1)), 2));
        what = "cell copied";
        break;
    case 9:
        if (row > 0)
            g.GetCell(row, static_cast<int>(rng() % 3))->Reset();
        what = "cell reset";
        break;
    case 10:
        g.SortItems(static_cast<int>(rng() % 3), rng() % 2 == 0);
        what = "sort";
        break;
    case 11:
        if (row > 0)
            g.MoveRow(row, 1);
        what = "row moved";
        break;
    case 12:
        if (rng() % 4 == 0) {
            g.MoveColumn(1, 3);  // the key text column and the text column change places
            g.MoveColumn(2, 1);
            what = "columns swapped and back";
        } else {
            g.SetRowCount(std::max(1, rows - static_cast<int>(rng() % 3)));
            what = "row count cut";
        }
        break;
    default:
        if (row > 0)
            g.DeleteTreeBranch(row, false);
        what = "branch deleted";
        break;
    }
}

}  // namespace

TEST(GridRowIndex, LookupsNameTheRowAWalkNames)
{
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        std::mt19937 rng(seed);
        CGridModel g;
        g.SetColumnCount(4);
        g.SetRowCount(1);
        g.SetFixedRowCount(1);
        g.GetCell(0, 0)->SetKey(3);  // a header cell holding a key a row may hold too
        g.GetCell(0, 1)->SetKeyText("S3");
        g.SetItemText(0, 2, "S3");
        std::string what = "start";
        for (int step = 0; step < 1500; ++step) {
            Mutate(g, rng, what);
            // Ask about a few keys each step, from the header and from below it, so that the index is in
            // use while the grid changes (an index only made at the end would prove nothing).
            for (int probe = 0; probe < 3; ++probe) {
                const int start = static_cast<int>(rng() % 3);
                const LONG key = NumKey(rng);
                const std::string text = TextKey(rng);
                ASSERT_EQ(g.FindRowByKey(key, 0, start), WalkByKey(g, key, 0, start))
                    << "seed " << seed << " step " << step << " after " << what;
                ASSERT_EQ(g.FindRowByKeyText(text, 1, start), WalkByKeyText(g, text, 1, start))
                    << "seed " << seed << " step " << step << " after " << what;
                ASSERT_EQ(g.FindRowByText(text, 2, start), WalkByText(g, text, 2, start))
                    << "seed " << seed << " step " << step << " after " << what;
            }
        }
    }
}

TEST(GridRowIndex, ALargeGridStaysRightAcrossManyTopInsertsAndRebuilds)
{
    // Thousands of inserts at the top go past the edit log's bound many times over.
    CGridModel g;
    g.SetColumnCount(2);
    g.SetRowCount(1);
    g.SetFixedRowCount(1);
    for (int i = 0; i < 5000; ++i) {
        const int row = g.InsertRow({}, 1);
        g.GetCell(row, 0)->SetKey(i);
        ASSERT_EQ(g.FindRowByKey(i, 0, 1), 1);
        if (i >= 10) {
            ASSERT_EQ(g.FindRowByKey(i - 10, 0, 1), 11) << i;
        }
    }
    EXPECT_EQ(g.FindRowByKey(0, 0, 1), 5000);
    EXPECT_EQ(g.FindRowByKey(5000, 0, 1), -1);
}

TEST(GridRowIndex, ManyDistinctKeysStayFoundAcrossDeletesReaddsAndASort)
{
    // Distinct keys fill the table far past its first size, and deletes in the middle of its runs must
    // leave every other key reachable.
    CGridModel g;
    g.SetColumnCount(1);
    g.SetRowCount(1);
    g.SetFixedRowCount(1);
    g.SetItemText(0, 0, "K7");  // a header cell holding a row's key
    auto key = [](int i) { return "K" + std::to_string(i); };
    for (int i = 0; i < 3000; ++i)
        g.SetItemText(g.InsertRow({}, 1), 0, key(i));
    auto check = [&](const char* after) {
        for (int i = 0; i < 3200; i += 7)
            for (int start : {0, 1})
                ASSERT_EQ(g.FindRowByText(key(i), 0, start), WalkByText(g, key(i), 0, start))
                    << key(i) << " from " << start << " after " << after;
    };
    check("inserts");
    for (int r = g.GetRowCount() - 1; r >= 1; r -= 3)
        g.DeleteRow(r);
    check("deletes");
    for (int i = 0; i < 3200; i += 5)
        g.SetItemText(g.InsertRow({}, -1), 0, key(i));  // some keys now on two rows
    check("re-adds");
    g.SortItems(0, true);
    check("a sort");
    for (int r = 1; r < g.GetRowCount(); r += 4)
        g.GetCell(r, 0)->SetText(key(5000 + r));
    check("rewrites");
}
