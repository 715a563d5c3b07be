// The net exposure report: its file name from the clock and its text, column for column, from a window
// state with a side filter, boxes (some empty), a basket row, an index entry, a "_NAB_" row and texts
// wider than their columns.

#include <gtest/gtest.h>

#include "windows/indexarb/model/CNetExposureListItem.h"
#include "windows/indexarb/model/IndexArbIds.h"
#include "windows/indexarb/model/NetExposureReport.h"

namespace {

// The report row of a leg with these values, shown with these price decimals.
NET_EXPOSURE_REPORT_ROW Row(const std::string& basket, const std::string& symbol, bool index, int32_t implied,
                            int32_t traded, int32_t net, float price, double exposure, double realised, double unrealised,
                            int decimals = 2)
{
    CNetExposureListItem item(basket, symbol);
    // An int flag, not a bool. It decides which position the report puts under Idx Pos: a stock
    // leg shows m_nIndexPosition there, an index row shows m_nStockPosition.
    item.m_bIndexRow = index ? 1 : 0;
    item.m_nIndexPosition = implied;
    item.m_nStockPosition = traded;
    item.m_nNetExposure = net;
    item.m_fMarkPrice = price;
    item.m_dDollarExposure = exposure;
    item.m_dRealizedPL = realised;
    item.m_dUnrealizedPL = unrealised;
    // The formatter adds the two P/L fields into the row's single P/L text, so a test passes them
    // apart and expects their sum.
    return NetExposureReportRow(item, decimals);
}

// Month, day, hour, minute and second are single digits here, so a lost leading zero in any of
// them changes the name.
TEST(NetExposureReport, FileNameCarriesTheLocalTimeToTheSecond)
{
    LOCAL_TIME t;
    t.year = 2024;
    t.month = 3;
    t.day = 8;
    t.hour = 5;
    t.minute = 4;
    t.second = 7;
    EXPECT_EQ(NetExposureReportFileName(t), "NetExposure[2024-03-08@05-04-07].txt");
}

// The flags count by position: the first gives ALL, the fourth SHORT, the fifth COVER. With none
// checked the word is empty, not ALL.
TEST(NetExposureReport, SideWordIsTheFirstCheckedButton)
{
    EXPECT_EQ(ReportSideText({1, 0, 0, 0, 0}), "ALL");
    EXPECT_EQ(ReportSideText({0, 0, 0, 1, 0}), "SHORT");
    EXPECT_EQ(ReportSideText({0, 0, 0, 0, 1}), "COVER");
    EXPECT_EQ(ReportSideText({0, 0, 0, 0, 0}), "");
}

TEST(NetExposureReport, RowsShowWhatEachKindOfLegHas)
{
    // The inputs agree with each other: 20 + 15 = 35 net shares, and 35 x 101.50 = 3552.50
    // dollars. P/L is 10.00 realised plus 2.50 unrealised, 12.50.
    const NET_EXPOSURE_REPORT_ROW stock =
        Row("ABC", "IBM", false, 20, 15, 35, 101.5f, 3552.5, 10.0, 2.5);
    EXPECT_EQ(stock.indexPosition, "20");
    EXPECT_EQ(stock.stockPosition, "15");
    EXPECT_EQ(stock.netExposure, "35");
    EXPECT_EQ(stock.price, "101.50");
    EXPECT_EQ(stock.dollarExposure, "3552.50");
    EXPECT_EQ(stock.pl, "12.50");
    // The implied 9 must not appear anywhere: the index row shows its traded 2 under Idx Pos and
    // leaves the stock column blank. The price gets a thousands comma, which the dollar exposure
    // above did not.
    const NET_EXPOSURE_REPORT_ROW index = Row("ABC", "SPX", true, 9, 2, 0, 4500.25f, -10, 0, 0);
    EXPECT_EQ(index.indexPosition, "2") << "the index entry's own position";
    EXPECT_EQ(index.stockPosition, "");
    EXPECT_EQ(index.price, "4,500.25");
    // Net 100 and exposure 500 are passed in on purpose. A "_NAB_" row blanks both columns
    // whatever the item holds, so the empty texts prove they were suppressed and not merely zero.
    const NET_EXPOSURE_REPORT_ROW loose = Row("_NAB_", "XYZ", false, 0, 100, 100, 5, 500, 0, -1.25, 3);
    EXPECT_EQ(loose.netExposure, "");
    EXPECT_EQ(loose.dollarExposure, "");
    EXPECT_EQ(loose.price, "5.000") << "the trader's price decimals";
}

// Compares the whole text at once, so any change of width, blank or line end in the formatter
// fails here and needs the expected text changed with it.
TEST(NetExposureReport, GoldenText)
{
    // Account and wave stay unset, and the report prints NONE for both.
    NET_EXPOSURE_REPORT r;
    r.side = "BUY";
    r.basket = "ABC";
    // The box texts arrive already formatted and are only placed and padded. The last wave's
    // shares are present but empty and print as 0; its percentage and dollars have no entry at all
    // and print as 0% and 0.
    r.boxes = {{kBoxOpenShares, "1,200"},      {kBoxOpenSharesPct, "40.00"}, {kBoxOpenDollars, "12,000.00"},
               {kBoxOpenDollarsPct, "40.00"},  {kBoxDoneShares, "1,800"},    {kBoxDoneSharesPct, "60.00"},
               {kBoxDoneDollars, "18,000.00"}, {kBoxDoneDollarsPct, "60.00"}, {kBoxTotalShares, "3,000"},
               {kBoxTotalDollars, "30,000.00"}, {kBoxBenchmark, "100.50"},  {kBoxIndexBenchmark, "1,005.00"},
               {kBoxLongPos, "300"},           {kBoxFillCost, "12.25"},      {kBoxShortPos, "-100"},
               {kBoxSlippage, "-3.10"},        {kBoxTotalPos, "400"},        {kBoxTotalPL, "55.20"},
               {kBoxIndexPL, "5.52"},          {kBoxNetPos, "200"},          {kBoxLastWaveShares, ""}};
    r.rows.push_back(Row("ABC", "IBM", false, 20, 15, 35, 101.5f, 3552.5, 10.0, 2.5));
    r.rows.push_back(Row("ABC", "SPX", true, 9, 2, 0, 4500.25f, -10, 0, 0));
    // The blank Net Exp and $ Exposure keep their width, so -1.25 still lines up under P/L. An
    // implied position of 0 is printed as 0, not blank.
    r.rows.push_back(Row("_NAB_", "XYZ", false, 0, 100, 100, 5, 500, 0, -1.25));
    // Texts wider than their columns are written whole. The ten-letter symbol and ten-digit
    // position run together without a gap and push the rest of the row five places right; the
    // 19-letter basket name is not cut either.
    r.rows.push_back(Row("AVERYLONGBASKETNAME", "LONGSYMBOL", false, 1234567890, 1, 1, 1, 0, 0, 0));
    // The basket column is padded to 14 characters, in its header and underline too, so short
    // names leave blanks before the CR LF. Those blanks are part of the comparison.
    const std::string expected =
        "Sides Filtering:   BUY\r\n"
        "Account Filtering: NONE\r\n"
        "Basket Filtering:  ABC\r\n"
        "Wave Filtering:    NONE\r\n"
        "\r\n"
        "                 Shares                 Dollars\r\n"
        "                 ======                 =======\r\n"
        "Open              1,200  40.00%       12,000.00  40.00%\r\n"
        "Done              1,800  60.00%       18,000.00  60.00%\r\n"
        "Total             3,000               30,000.00\r\n"
        "Last Wv               0      0%               0  Eff Price\r\n"
        "\r\n"
        "                       Total           Index                Positions\r\n"
        "                       =====           =====                =========\r\n"
        "Benchmark             100.50        1,005.00   Long               300\r\n"
        "Fill Cost              12.25                   Short             -100\r\n"
        "Slippage               -3.10                   Total              400\r\n"
        "Total P/L              55.20            5.52   Net                200\r\n"
        "\r\n"
        "Ticker  Idx Pos  Stk Pos  Net Exp    Price  $ Exposure       P/L  Basket        \r\n"
        "======  =======  =======  =======    =====  ==========       ===  ======        \r\n"
        "IBM          20       15       35   101.50     3552.50     12.50  ABC           \r\n"
        "SPX           2                 0 4,500.25      -10.00      0.00  ABC           \r\n"
        "XYZ           0      100              5.00                 -1.25  _NAB_         \r\n"
        "LONGSYMBOL1234567890        1        1     1.00        0.00      0.00  AVERYLONGBASKETNAME\r\n";
    EXPECT_EQ(FormatNetExposureReport(r), expected);
}

}  // namespace
