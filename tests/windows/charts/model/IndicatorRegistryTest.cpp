// The indicator descriptor and the registry: Resize and GetString, the counts per kind after each
// change (with the quirks callers rely on), walks past the end, and the twelve-row table's mappings.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windows/charts/model/CIndMultiHandler.h"
#include "windows/charts/model/IndParam.h"
#include "windows/charts/model/IndicatorTable.h"

using namespace charts;

namespace {

// Holds the second constructor argument at 0, so the steps below differ only in name, kind and
// colour.
IndParam Desc(const std::string& name, int kind, int colour = 0) { return IndParam(name, 0, kind, colour); }

// name:kind of every descriptor and kind=count of every count entry, in order.
std::string Dump(const CIndMultiHandler& r)
{
    // Names come from the map key, not from the descriptor. Each descriptor is followed by a blank
    // and each count preceded by one, so an empty registry reads "|" and a lone zero count reads
    // "| 19=0". Zero counts are printed on purpose, since a stored 0 differs from no entry.
    std::string s;
    for (const auto& [name, p] : r.Params())
        s += name + ":" + std::to_string(p.kind) + " ";
    s += "|";
    for (const auto& [kind, n] : r.KindCounts())
        s += " " + std::to_string(kind) + "=" + std::to_string(n);
    return s;
}

}  // namespace

TEST(IndParam, ConstructsResizesAndReadsTextParameters)
{
    const IndParam d;
    EXPECT_EQ(d.panelTop, -1.0);
    EXPECT_EQ(d.panelBottom, -1.0);
    EXPECT_FALSE(d.restored);

    IndParam p("MACD", 2, kIndMACD, 0x123456);
    // The single colour argument also fills the second colour.
    EXPECT_EQ(p.colour2, 0x123456);
    EXPECT_EQ(p.panelTop, -1.0);
    EXPECT_TRUE(p.stringParams.empty());

    p.Resize(2);
    // The three lists are assigned directly at the length just set; Resize is what keeps their
    // lengths equal, so a direct assignment has to do the same.
    p.stringParams = {"X.close", "Y"};
    p.intParams = {0, 12};
    p.doubleParams = {0.0, 1.5};
    p.Resize(4);  // grows: keeps and pads
    EXPECT_EQ(p.stringParams, (std::vector<std::string>{"X.close", "Y", "", ""}));
    EXPECT_EQ(p.intParams, (std::vector<int16_t>{0, 12, 0, 0}));
    EXPECT_EQ(p.doubleParams, (std::vector<double>{0.0, 1.5, 0.0, 0.0}));
    p.Resize(1);  // shrinks all three
    EXPECT_EQ(p.stringParams.size(), 1u);
    EXPECT_EQ(p.intParams.size(), 1u);
    EXPECT_EQ(p.doubleParams.size(), 1u);

    // Text parameters are numbered from 1, so 1 reads the first element. After the shrink to one
    // element, 0, 2 and negative numbers give an empty text instead of reading outside the list.
    struct Row {
        int16_t n;
        const char* text;
    } rows[] = {{1, "X.close"}, {0, ""}, {2, ""}, {-1, ""}};
    for (const Row& r : rows)
        EXPECT_EQ(p.GetString(r.n), r.text) << r.n;
}

TEST(IndMultiHandler, CountsFollowEveryChangeWithTheWrittenQuirks)
{
    // The steps build on one registry, so their order matters. Replacing SMA2 by kind 7 leaves 0=2
    // although one descriptor of kind 0 remains; the stale count lasts until removing an unknown
    // name recounts kind 0 and gives 0=1.
    struct Step {
        const char* what;
        void (*apply)(CIndMultiHandler&);
        const char* after;
    } steps[] = {
        {"add an SMA", [](CIndMultiHandler& r) { r.Add("SMA", Desc("SMA", 0)); }, "SMA:0 | 0=1"},
        {"add a MACD", [](CIndMultiHandler& r) { r.Add("MACD", Desc("MACD", 19)); }, "MACD:19 SMA:0 | 0=1 19=1"},
        {"a second SMA", [](CIndMultiHandler& r) { r.Add("SMA2", Desc("SMA2", 0)); },
         "MACD:19 SMA:0 SMA2:0 | 0=2 19=1"},
        {"replace the same kind", [](CIndMultiHandler& r) { r.Add("SMA", Desc("SMA", 0, 7)); },
         "MACD:19 SMA:0 SMA2:0 | 0=2 19=1"},
        // Add under a name of another kind: the old kind keeps its count.
        {"add over another kind", [](CIndMultiHandler& r) { r.Add("SMA2", Desc("SMA2", 7)); },
         "MACD:19 SMA:0 SMA2:7 | 0=2 7=1 19=1"},
        {"update an unknown name", [](CIndMultiHandler& r) { r.Update("NONE", Desc("NONE", 1)); },
         "MACD:19 SMA:0 SMA2:7 | 0=2 7=1 19=1"},
        // Update moves a name between kinds and may leave a count of 0.
        {"update to another kind", [](CIndMultiHandler& r) { r.Update("MACD", Desc("MACD", 42)); },
         "MACD:42 SMA:0 SMA2:7 | 0=2 7=1 19=0 42=1"},
        {"update within the kind", [](CIndMultiHandler& r) { r.Update("MACD", Desc("MACD", 42, 5)); },
         "MACD:42 SMA:0 SMA2:7 | 0=2 7=1 19=0 42=1"},
        // Remove recounts the removed descriptor's kind; the count entry goes at 0.
        {"remove", [](CIndMultiHandler& r) { r.Remove("SMA2"); }, "MACD:42 SMA:0 | 0=2 19=0 42=1"},
        {"remove the last of a kind", [](CIndMultiHandler& r) { r.Remove("MACD"); }, "SMA:0 | 0=2 19=0"},
        // An unknown name recounts kind 0.
        {"remove an unknown name", [](CIndMultiHandler& r) { r.Remove("NONE"); }, "SMA:0 | 0=1 19=0"},
        {"remove a kind", [](CIndMultiHandler& r) { r.RemoveKind(0); }, "| 19=0"},
        {"remove an unknown name, no kind 0", [](CIndMultiHandler& r) { r.Remove("NONE"); }, "| 19=0"},
        {"remove all", [](CIndMultiHandler& r) { r.RemoveAll(); }, "|"},
    };
    // Shared by all steps and never reset between them, so one wrong step may also fail those
    // after it.
    CIndMultiHandler r;
    for (const Step& s : steps) {
        s.apply(r);
        EXPECT_EQ(Dump(r), s.after) << s.what;
    }
    r.Add("A", Desc("A", 19));
    EXPECT_EQ(r.GetKind("A"), 19);
    // The same value is returned for a real descriptor of kind 0, so GetKind cannot be used to
    // find out whether a name exists.
    EXPECT_EQ(r.GetKind("B"), 0) << "unknown reads as the SMA kind";
    EXPECT_EQ(r.GetKindCount(19), 1);
    // A kind without a count entry reads as 0, the same as an entry left at 0 by Update.
    EXPECT_EQ(r.GetKindCount(42), 0);
}

TEST(IndMultiHandler, WalksInNameOrderAndPastTheEnd)
{
    CIndMultiHandler r;
    r.MoveFirst();
    EXPECT_EQ(r.GetNext(), IndParam()) << "empty registry";
    // Added out of order so that the walk below shows sorting by name and not by insertion.
    r.Add("c", Desc("c", 0));
    r.Add("a", Desc("a", 19));
    r.Add("b", Desc("b", 0));
    r.Add("d", Desc("d", 42));

    r.MoveFirst();
    std::string order;
    // GetNext returns the current entry and then steps on, so a walk starts with MoveFirst and is
    // bounded by GetCount.
    for (int i = 0; i < r.GetCount(); ++i)
        order += r.GetNext().name;
    EXPECT_EQ(order, "abcd");
    EXPECT_EQ(r.GetNext(), IndParam()) << "past the end: an empty descriptor";

    // Of a kind: the two SMAs, then past the last one the last entry visited (of whatever kind).
    r.MoveFirst();
    EXPECT_EQ(r.GetNextOfKind(0).name, "b");
    EXPECT_EQ(r.GetNextOfKind(0).name, "c");
    // The search for a third match passes d, of kind 42, and reaches the end, and d is what comes
    // back. A result may therefore be of another kind than the one asked for, and a caller has to
    // check its kind or bound the loop by the count.
    EXPECT_EQ(r.GetNextOfKind(0).name, "d");
    EXPECT_EQ(r.GetNextOfKind(0), IndParam()) << "nothing left to visit";
    r.MoveFirst();
    // Without a match the search still uses up the whole walk, so MoveFirst is needed before the
    // next one.
    EXPECT_EQ(r.GetNextOfKind(57).name, "d") << "no descriptor of the kind";

    // The walk goes on across a removal of the entry it stands on.
    r.MoveFirst();
    EXPECT_EQ(r.GetNext().name, "a");
    // After a is returned the walk stands on b. Removing b has to move the position on to c;
    // otherwise the next read would use an erased entry.
    r.Remove("b");
    EXPECT_EQ(r.GetNext().name, "c");
    // "bb" sorts before d but also before c, which has already been returned, so the walk does not
    // see it.
    r.Add("bb", Desc("bb", 0));
    EXPECT_EQ(r.GetNext().name, "d");
}

TEST(IndicatorTable, MappingsAreTotalOverTheTwelveRows)
{
    const char* keys[kIndicatorCount] = {"SMA", "EXMA", "VMA", "WMA", "ParSAR", "MACD",
                                         "BOLLB", "MAE", "CRS", "RSI", "SOSC", "SMI"};
    // Kinds are codes with gaps, not positions: position 4 is kind 17. Both lists follow the
    // table's row order, and a new row has to be added to each.
    const int kinds[kIndicatorCount] = {0, 1, 4, 7, 17, 19, 42, 45, 48, 54, 56, 57};
    for (int p = 0; p < kIndicatorCount; ++p) {
        const IndicatorRow& row = IndicatorAt(p);
        EXPECT_EQ(row.position, p);
        EXPECT_EQ(row.kind, kinds[p]);
        EXPECT_EQ(IndicatorKey(row.kind), keys[p]);
        // Goes from kind to display name and back, which works only while no two rows share a
        // display name.
        EXPECT_EQ(IndicatorKindFromName(IndicatorDisplayName(row.kind)), row.kind);
        // Compares addresses, so the lookup must return the table's own row and not a copy, and
        // two rows with the same command would fail here.
        EXPECT_EQ(FindIndicatorByCommand(row.command), &row);
    }
    EXPECT_EQ(IndicatorAt(3).command, 33178);
    EXPECT_EQ(IndicatorDisplayName(7), "Weighted Moving Average");
    // Names must match exactly, as the wrong case and the trailing blank show. A failed match
    // gives 0, which is also the kind of the first row, so the result does not reveal an unknown
    // name.
    struct Unknown {
        const char* name;
    } names[] = {{"macd"}, {"OverLay Stocks"}, {""}, {"Simple Moving Average "}};
    for (const Unknown& u : names)
        EXPECT_EQ(IndicatorKindFromName(u.name), 0) << u.name;
    // Kind 2 lies between valid codes and must still be treated as unknown, like the values
    // outside the range.
    for (int kind : {2, -1, 99})
        EXPECT_TRUE(IndicatorDisplayName(kind).empty() && IndicatorKey(kind).empty()) << kind;
    EXPECT_EQ(IndicatorParamCount(99), 2) << "any other kind: one integer period";
    EXPECT_EQ(IndicatorParamCount(kIndSMI), 7);
}
