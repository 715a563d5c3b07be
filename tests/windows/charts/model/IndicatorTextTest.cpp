// The indicator set-up text: what the writer gives for each shape of descriptor, round trips, and the
// reader on counts that do not match the records, duplicates, names with the separators and damaged
// records (which read as 0 or empty and never past the text).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windows/charts/model/CIndMultiHandler.h"
#include "windows/charts/model/IndicatorTable.h"
#include "windows/charts/model/IndicatorText.h"

using namespace charts;

namespace {

// Builds a descriptor whose three parameter vectors all have the length the kind needs, then lays
// the given values over them from index 0. A parameter has one slot in each vector, so the ints
// {0, 14} of an SMA leave slot 0 to the symbol text and make 14 the second parameter. The
// constructor takes the panel before the kind, the reverse of the order here.
IndParam Make(const std::string& name, int kind, int panel, int colour, std::vector<int16_t> ints,
              std::vector<double> reals = {}, std::vector<std::string> texts = {})
{
    IndParam p(name, panel, kind, colour);
    p.Resize(IndicatorParamCount(kind));
    // Values beyond the kind's count are dropped, and slots without a given value keep what Resize
    // put there.
    for (size_t i = 0; i < ints.size() && i < p.intParams.size(); ++i)
        p.intParams[i] = ints[i];
    for (size_t i = 0; i < reals.size() && i < p.doubleParams.size(); ++i)
        p.doubleParams[i] = reals[i];
    for (size_t i = 0; i < texts.size() && i < p.stringParams.size(); ++i)
        p.stringParams[i] = texts[i];
    return p;
}

// Every field, for readable failures.
std::string Describe(const IndParam& p)
{
    char b[200];
    std::snprintf(b, sizeof b, "%s k%d p%d c%d/%d t%g b%g r%d |", p.name.c_str(), p.kind, p.panel, p.colour, p.colour2,
                  p.panelTop, p.panelBottom, p.restored ? 1 : 0);
    std::string s = b;
    // The length of stringParams bounds the index into all three vectors, so this suits only
    // descriptors whose vectors are equally long, as Make leaves them. The deliberately short ones
    // below go through TextOf instead.
    for (size_t i = 0; i < p.stringParams.size(); ++i)
        s += " " + p.stringParams[i] + "/" + std::to_string(p.intParams[i]) + "/" + std::to_string(p.doubleParams[i]);
    return s;
}

// Registers p alone under its own name, which is why the expected texts below open with the count
// 1.
std::string TextOf(const IndParam& p)
{
    CIndMultiHandler r;
    r.Add(p.name, p);
    return WriteIndicatorsText(r);
}

}  // namespace

// A record is name, kind, colour, number of parameters held, the parameters and the panel. A panel
// above 0 adds two extents, and some kinds end with colour2. Each field ends with a dash and each
// record with a comma, so "SMA-0-255-2-MSFT.close-14-0-," is kind 0, colour 255, two parameters
// and panel 0.
TEST(IndicatorText, WritesEachShapeOfRecord)
{
    IndParam macd = Make("MACD", kIndMACD, 2, 255, {0, 12, 26, 9}, {}, {"MSFT"});
    macd.colour2 = 65280;
    macd.panelTop = 120;
    macd.panelBottom = 240;
    IndParam sosc = Make("SOSC", kIndSOSC, 0, 1, {0, 14, 3, 3, 0}, {}, {"MSFT"});
    sosc.colour2 = 2;
    // The fields written follow the kind, not the vector lengths: the count field says 1, yet the
    // absent period still gets its place as -1.
    IndParam shortSma("SMA", 0, kIndSMA, 9);
    shortSma.stringParams = {"X.close"};  // vectors shorter than the kind needs
    // Nothing sets colour2 here and the text still ends in 9, because it starts out equal to the
    // colour.
    IndParam shortMae("MAE", 0, kIndMAE, 9);
    IndParam shortCrs("CRS", 3, kIndCRS, 9);
    shortCrs.stringParams = {"X.close"};

    struct Row {
        const char* what;
        IndParam p;
        const char* text;
    } rows[] = {
        {"an SMA on the price panel: seven fields", Make("SMA", kIndSMA, 0, 255, {0, 14}, {}, {"MSFT.close"}),
         "1,SMA-0-255-2-MSFT.close-14-0-,"},
        {"a MACD with its panel extents and colour2", macd, "1,MACD-19-255-4-MSFT-12-26-9-2-120-240-65280-,"},
        {"a SOSC on the price panel: colour2 after the panel", sosc, "1,SOSC-56-1-5-MSFT-14-3-3-0-0-2-,"},
        {"a ParSAR: reals", Make("ParSAR", kIndParSAR, 1, 3, {}, {0, 0.02, 0.2}, {"S"}),
         "1,ParSAR-17-3-3-S-0.02-0.2-1--1--1-,"},
        {"a CRS: a text parameter", Make("CRS", kIndCRS, 2, 3, {}, {}, {"S.close", "$SPX.close"}),
         "1,CRS-48-3-2-S.close-$SPX.close-2--1--1-,"},
        {"missing integers are -1", shortSma, "1,SMA-0-9-1-X.close--1-0-,"},
        {"missing integer, real and text", shortMae, "1,MAE-45-9-0---1--1--1-0-9-,"},
        {"missing text is empty", shortCrs, "1,CRS-48-9-1-X.close--3--1--1-,"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(TextOf(r.p), r.text) << r.what;

    CIndMultiHandler empty;
    EXPECT_EQ(WriteIndicatorsText(empty), "0,");
}

TEST(IndicatorText, ReadsBackWhatItWrote)
{
    CIndMultiHandler r;
    IndParam macd = Make("MACD", kIndMACD, 2, 255, {0, 12, 26, 9}, {}, {"MSFT"});
    macd.colour2 = 65280;
    macd.panelTop = 120;
    macd.panelBottom = 240;
    r.Add("MACD", macd);
    r.Add("SMA", Make("SMA", kIndSMA, 0, 255, {0, 5}, {}, {"MSFT.close"}));
    IndParam sar = Make("ParSAR", kIndParSAR, 1, 3, {}, {0, 0.02, 0.2}, {"MSFT"});
    // Panels above 0 need real extents in this test, since the -1 of an unset one would not
    // survive the reading.
    sar.panelTop = 0;
    sar.panelBottom = 300;
    r.Add("ParSAR", sar);
    IndParam crs = Make("CRS", kIndCRS, 3, 4, {}, {}, {"MSFT.close", "$SPX.close"});
    crs.panelTop = 300;
    crs.panelBottom = 500;
    r.Add("CRS", crs);
    IndParam smi = Make("SMI", kIndSMI, 4, 5, {0, 13, 25, 2, 9, 1, 1}, {}, {"MSFT"});
    smi.panelTop = 700;
    smi.panelBottom = 1000;
    r.Add("SMI", smi);
    r.Add("MAE", Make("MAE", kIndMAE, 0, 6, {0, 20, 1}, {0, 0, 0, 5.5}, {"MSFT.close"}));
    const std::string text = WriteIndicatorsText(r);

    CIndMultiHandler back;
    // The kinds come back in the order of the records, which is by name and not by the calls to
    // Add: CRS 48, MACD 19, MAE 45, ParSAR 17, SMA 0, SMI 57.
    EXPECT_EQ(ReadIndicatorsText(text, back), (std::vector<int>{48, 19, 45, 17, 0, 57}));
    ASSERT_EQ(back.GetCount(), 6);
    for (const auto& [name, p] : back.Params()) {
        EXPECT_TRUE(p.restored) << name;
        IndParam expected = *r.Find(name);
        // Describe prints the restored flag, so the copy must carry it too for the comparison to
        // come down to the other fields.
        expected.restored = true;
        EXPECT_EQ(Describe(p), Describe(expected));
    }
    EXPECT_EQ(WriteIndicatorsText(back), text);
}

// The reader takes as many parameters as the kind needs, whatever the count field says. In
// "MY-SMA-0-1-2-S-5-0-" the kind "SMA" reads as 0, the colour is 0 and the count 1, but two
// parameters, "2" and "S", are still consumed. That makes 5 the panel and 0 the top extent, with
// no bottom left.
TEST(IndicatorText, ReaderEdgeCases)
{
    struct Row {
        const char* what;
        const char* text;
        const char* names;  // name:kind:panel:colour:colour2:top:bottom of each descriptor
    } rows[] = {
        {"nothing", "", ""},
        {"an empty registry's text", "0,", ""},
        {"a negative count", "-3,SMA-0-1-2-S.close-5-0-,", ""},
        {"a MACD on panel 11: panel 0, colour2 = colour, extents kept", "1,MACD-19-7-4-S-12-26-9-11-120-240-99-,",
         "MACD:19:0:7:7:120:240 "},
        {"a MACD without its colour2", "1,MACD-19-7-4-S-12-26-9-0-,", "MACD:19:0:7:7:-1:-1 "},
        {"a count larger than the records", "3,SMA-0-1-2-S.close-5-0-,", "SMA:0:0:1:1:-1:-1 "},
        {"a count smaller than the records", "1,A-0-1-2-S.close-5-0-,B-0-1-2-S.close-5-0-,", "A:0:0:1:1:-1:-1 "},
        {"an empty record counts as one", "2,,A-0-1-2-S.close-5-0-,B-0-1-2-S.close-5-0-,", "A:0:0:1:1:-1:-1 "},
        {"duplicate names: the later wins", "2,A-0-1-2-S-5-0-,A-7-2-2-S-5-0-,", "A:7:0:2:2:-1:-1 "},
        {"a name with a dash does not read back", "1,MY-SMA-0-1-2-S-5-0-,", "MY:0:5:0:0:0:-1 "},
        {"panel extents missing", "1,RSI-54-1-2-S-14-3---,", "RSI:54:3:1:1:-1:-1 "},
        // Negative numbers are written with the field separator as their sign, so they do not read back:
        // missing extents of a panel above 0 shift into the fields after them.
        {"-1 extents on panel 3", "1,RSI-54-1-2-S-14-3--1--1-,", "RSI:54:3:1:1:-1:1 "},
        {"C-library numbers", "1,SMA- 12x-0x10-2-S-5-0-,", "SMA:12:0:0:0:-1:-1 "},
        // Damaged records: the missing fields read as 0 or empty.
        {"cut before the kind", "1,SMA", "SMA:0:0:0:0:-1:-1 "},
        {"cut before the colour", "1,MACD-19", "MACD:19:0:0:0:-1:-1 "},
        {"cut inside the parameters", "1,MACD-19-5-4-S-12", "MACD:19:0:5:5:-1:-1 "},
        {"cut before the panel extents", "1,MACD-19-5-4-S-12-26-9-3-", "MACD:19:3:5:5:-1:-1 "},
        {"only a separator", "1,-", ":0:0:0:0:-1:-1 "},
        {"no separator at all", "1", ""},
        {"a count and nothing else", "2,", ""},
    };
    for (const Row& r : rows) {
        // A fresh registry for each row, as reading would otherwise add to the descriptors of the
        // rows before.
        CIndMultiHandler reg;
        ReadIndicatorsText(r.text, reg);
        std::string got;
        for (const auto& [name, p] : reg.Params()) {
            char b[200];
            std::snprintf(b, sizeof b, "%s:%d:%d:%d:%d:%g:%g ", name.c_str(), p.kind, p.panel, p.colour, p.colour2,
                          p.panelTop, p.panelBottom);
            got += b;
        }
        EXPECT_EQ(got, r.names) << r.what;
    }

    // Reading adds without emptying the registry.
    CIndMultiHandler reg;
    reg.Add("KEEP", IndParam("KEEP", 0, kIndWMA, 1));
    ReadIndicatorsText("1,SMA-0-1-2-S.close-5-0-,", reg);
    EXPECT_EQ(reg.GetCount(), 2);
    EXPECT_EQ(reg.GetKindCount(kIndWMA), 1);
    EXPECT_EQ(reg.GetKindCount(kIndSMA), 1);
    // 16-bit parameters come back truncated.
    ReadIndicatorsText("1,SMA-0-1-2-S.close-65541-0-,", reg);
    // 65541 is 65536 + 5, so 5 is left in 16 bits. The record also replaces the SMA read just
    // before under the same name.
    EXPECT_EQ(reg.Find("SMA")->intParams[1], 5);
}

TEST(IndicatorText, DamagedTextsNeverReadPastTheirEnd)
{
    // Every prefix of a good text and of a long one: the reader copes with each cut (asan watches).
    const std::string good = "3,MACD-19-255-4-MSFT-12-26-9-2-120-240-65280-,SMA-0-255-2-MSFT.close-14-0-,"
                             "CRS-48-3-2-S.close-$SPX.close-2--1--1-,";
    // The bound includes n == good.size(), so the whole text is read as well. From the second
    // character on the text still announces three records, so it is the end of the text that must
    // stop the reader.
    for (size_t n = 0; n <= good.size(); ++n) {
        CIndMultiHandler reg;
        ReadIndicatorsText(good.substr(0, n), reg);
        EXPECT_LE(reg.GetCount(), 3);
    }
    std::string longName(5000, 'N');
    CIndMultiHandler reg;
    // The second record is nothing but a name made of digits; it must not disturb the long one
    // before it.
    ReadIndicatorsText("2," + longName + "-0-1-2-" + longName + "-5-0-,9999999999,", reg);
    ASSERT_NE(reg.Find(longName), nullptr);
    // GetString counts from 1, so this is the text held in stringParams[0].
    EXPECT_EQ(reg.Find(longName)->GetString(1), longName);
}
