/*
 * Builds the report in two stages. NetExposureReportRow and ReportSideText turn an item and the
 * side checks into texts of the kind a NET_EXPOSURE_REPORT holds, and FormatNetExposureReport lays
 * such a record out line by line. The layout step only pads and joins texts, so rounding and blank
 * columns are settled before it. Nothing is kept between calls.
 */
#include "windows/indexarb/model/NetExposureReport.h"

#include "foundation/PriceText.h"

#include <cstdio>

#include "protocol/CUserMessage.h"
#include "windows/indexarb/model/CNetExposureListItem.h"
#include "windows/indexarb/model/IndexArbColumns.h"
#include "windows/indexarb/model/IndexArbIds.h"

namespace {

constexpr int W = 16;   // value columns
constexpr int P = 7;    // percentage columns
constexpr const char* kEol = "\r\n";

// printf's "%*s" and "%-*s": padded to the width, never cut.
std::string Right(int width, const std::string& text)
{
    // The length test must come first: width - text.size() is unsigned, and a longer text would
    // wrap it to a huge count of spaces.
    return text.size() >= static_cast<size_t>(width) ? text : std::string(width - text.size(), ' ') + text;
}
std::string Left(int width, const std::string& text)
{
    return text.size() >= static_cast<size_t>(width) ? text : text + std::string(width - text.size(), ' ');
}

// Money to the cent as every window shows it (a half held a hair short in binary is still a half).
std::string Fixed2(double value)
{
    const double cents = RoundMoney(value, 2);
    char text[64];
    // Negative zero also equals 0 and is replaced here, so the text reads "0.00" and not "-0.00".
    std::snprintf(text, sizeof text, "%.2f", cents == 0 ? 0.0 : cents);
    return text;
}

std::string OrNone(const std::string& text) { return text.empty() ? "NONE" : text; }
std::string OrZero(const std::string& text) { return text.empty() ? "0" : text; }

}  // namespace

std::string NetExposureReportFileName(const LOCAL_TIME& t)
{
    char text[64];
    // Zero-padded parts keep the names in time order when sorted as text, and the time uses
    // hyphens because a Windows file name cannot hold a colon.
    std::snprintf(text, sizeof text, "%s[%04d-%02d-%02d@%02d-%02d-%02d].txt", kNetExposureReportBase, t.year, t.month,
                  t.day, t.hour, t.minute, t.second);
    return text;
}

NET_EXPOSURE_REPORT_ROW NetExposureReportRow(const CNetExposureListItem& item, int priceDecimals)
{
    NET_EXPOSURE_REPORT_ROW row;
    const bool index = item.m_bIndexRow != 0;
    const bool noBasket = item.m_strBasketId == kNoBasketId;
    row.ticker = item.m_strSymbol;
    // On the index row m_nStockPosition holds the index's own traded position, so it moves to this
    // column and the stock column stays blank.
    row.indexPosition = std::to_string(index ? item.m_nStockPosition : item.m_nIndexPosition);
    row.stockPosition = index ? std::string() : std::to_string(item.m_nStockPosition);
    row.netExposure = noBasket ? std::string() : std::to_string(item.m_nNetExposure);
    row.price = IndexArbNumberText(item.m_fMarkPrice, priceDecimals);
    row.dollarExposure = noBasket ? std::string() : Fixed2(item.m_dDollarExposure);
    // The two parts are added before rounding: 0.004 + 0.004 gives 0.01, where rounding each first
    // would give 0.00.
    row.pl = Fixed2(item.m_dRealizedPL + item.m_dUnrealizedPL);
    row.basket = item.m_strBasketId;
    return row;
}

std::string ReportSideText(const SideChecks& checks)
{
    // The words must stand in the same order as the checks, as the loop pairs them by index. With
    // both Buy and Short checked the answer is "BUY"; with none it is empty.
    static const char* const words[kSideButtonCount] = {"ALL", "BUY", "SELL", "SHORT", "COVER"};
    for (size_t i = 0; i < kSideButtonCount; ++i)
        if (checks[i] == 1)
            return words[i];
    return std::string();
}

std::string FormatNetExposureReport(const NET_EXPOSURE_REPORT& r)
{
    // A control id without an entry gives an empty text, which the padding turns into a blank
    // column.
    const auto box = [&r](unsigned id) {
        auto it = r.boxes.find(id);
        return it == r.boxes.end() ? std::string() : it->second;
    };
    std::string out;
    out += "Sides Filtering:   " + r.side + kEol;
    out += "Account Filtering: " + OrNone(r.account) + kEol;
    out += "Basket Filtering:  " + OrNone(r.basket) + kEol;
    out += "Wave Filtering:    " + OrNone(r.wave) + kEol + kEol;
    // The headings end where their columns end: 7 for the label + W, then W + 7 for the percentage
    // + 1 for its "%", which is W + 8.
    out += Right(W + 7, "Shares") + Right(W + 8, "Dollars") + kEol;
    out += Right(W + 7, "======") + Right(W + 8, "=======") + kEol;
    out += Left(7, "Open") + Right(W, box(kBoxOpenShares)) + Right(P, box(kBoxOpenSharesPct)) + "%" +
           Right(W, box(kBoxOpenDollars)) + Right(P, box(kBoxOpenDollarsPct)) + "%" + kEol;
    out += Left(7, "Done") + Right(W, box(kBoxDoneShares)) + Right(P, box(kBoxDoneSharesPct)) + "%" +
           Right(W, box(kBoxDoneDollars)) + Right(P, box(kBoxDoneDollarsPct)) + "%" + kEol;
    // The total has no percentages, so the dollars are padded over that column and its "%" too (W
    // + P + 1 = 24) and end under the dollars above.
    out += Left(7, "Total") + Right(W, box(kBoxTotalShares)) + Right(W + P + 1, box(kBoxTotalDollars)) + kEol;
    out += Left(7, "Last Wv") + Right(W, OrZero(box(kBoxLastWaveShares))) + Right(P, OrZero(box(kBoxLastWavePct))) +
           "%" + Right(W, OrZero(box(kBoxLastWaveEffPrice))) + "  Eff Price" + kEol + kEol;
    // Same sums for the second block: the label takes 12, and the positions take 3 blanks + 6 for
    // the name + W, which is W + 9.
    out += Right(W + 12, "Total") + Right(W, "Index") + Right(W + 9, "Positions") + kEol;
    out += Right(W + 12, "=====") + Right(W, "=====") + Right(W + 9, "=========") + kEol;
    const struct {
        const char* name;
        unsigned total, index;
        const char* position;
        unsigned positionBox;
    } lines[] = {{"Benchmark", kBoxBenchmark, kBoxIndexBenchmark, "Long", kBoxLongPos},
                 {"Fill Cost", kBoxFillCost, kBoxIndexFillCost, "Short", kBoxShortPos},
                 {"Slippage", kBoxSlippage, kBoxIndexSlippage, "Total", kBoxTotalPos},
                 {"Total P/L", kBoxTotalPL, kBoxIndexPL, "Net", kBoxNetPos}};
    for (const auto& l : lines)
        out += Left(12, l.name) + Right(W, box(l.total)) + Right(W, box(l.index)) + "   " + Left(6, l.position) +
               Right(W, box(l.positionBox)) + kEol;
    out += kEol;
    // These widths must match those of the row loop below; they add up to 80 characters. The
    // basket heading carries its own trailing blanks to fill 14, so it stands at the left like the
    // names under it.
    out += Left(6, "Ticker") + Right(9, "Idx Pos") + Right(9, "Stk Pos") + Right(9, "Net Exp") + Right(9, "Price") +
           Right(12, "$ Exposure") + Right(10, "P/L") + "  " + Right(14, "Basket        ") + kEol;
    out += Left(6, "======") + Right(9, "=======") + Right(9, "=======") + Right(9, "=======") + Right(9, "=====") +
           Right(12, "==========") + Right(10, "===") + "  " + Right(14, "======        ") + kEol;
    for (const NET_EXPOSURE_REPORT_ROW& row : r.rows)
        out += Left(6, row.ticker) + Right(9, row.indexPosition) + Right(9, row.stockPosition) +
               Right(9, row.netExposure) + Right(9, row.price) + Right(12, row.dollarExposure) + Right(10, row.pl) +
               "  " + Left(14, row.basket) + kEol;
    return out;
}
