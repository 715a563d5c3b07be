/*
 * Formats account figures for the trader view, works out its open and closed P&L, and places the
 * sheet below the bar. Update has two sources: an account record, or the text already in the
 * boxes, which PnLBoxValue parses back into numbers. The commission option and rate persist
 * between calls, so each box-based result depends on what the previous one put on screen.
 */
#include "windows/blotters/model/TraderPnLFigures.h"

#include <cstdint>
#include <cstdlib>

#include "foundation/PriceText.h"

namespace {

std::string Dollars(double value)
{
    std::string text;
    FormatMoney(value, text, 2, false, true);
    return "$ " + text;
}

std::string Count(int32_t value)
{
    std::string text = "0";
    if (value != 0)
        FormatNumber(value, text, false, false, false, 0, true);
    return text;
}

std::string WithoutCommas(const std::string& text)
{
    std::string bare;
    for (char ch : text)
        if (ch != ',')
            bare += ch;
    return bare;
}

}  // namespace

TRADER_ACCOUNT_TEXTS TraderAccountTexts(const CMsgAccount& account)
{
    TRADER_ACCOUNT_TEXTS texts;
    texts.power = Dollars(account.buyingPower - account.openingEquity);
    texts.inOpen = Dollars(account.openingEquity);
    texts.total = Count(account.sharesTraded);
    texts.open = Count(account.openShares);
    return texts;
}

double PnLBoxValue(const std::string& text)
{
    const std::string bare = WithoutCommas(text);
    // The prefix test also makes the skip of two characters below stay inside the text.
    if (bare.empty() || bare == "$ 0" || bare.rfind("$ ", 0) != 0)
        return 0;
    return static_cast<float>(std::atof(bare.c_str() + 2));
}

std::optional<std::pair<double, double>> CTraderPnLFigures::Update(bool settingsChanged, const CMsgAccount* account,
                                                                   float settingCommission, double openBase,
                                                                   double closedBase, const TRADER_PNL_BOXES& boxes)
{
    // Kept before the new rate overwrites it, because the figures on screen were charged at this
    // one.
    const float oldCommission = m_fCommission;
    if (settingsChanged) {
        m_fCommission = settingCommission;
        if (!m_bCommission)
            return std::nullopt;
    }
    std::pair<double, double> values;
    if (account) {
        const uint32_t shares = m_bCommission ? static_cast<uint32_t>(account->sharesTraded) : 0u;
        const double commission = static_cast<double>(shares) * oldCommission;
        values.first = account->openProfit - openBase - commission;
        values.second = account->closedProfit - closedBase - commission;
    } else {
        const double traded = std::atoi(WithoutCommas(boxes.totalText).c_str());
        // Corrects the shown figure by the commission only. With 1000 shares, a box of 100 and a
        // rate going from 0.01 to 0.02, it gives 100 + 10 - 20 = 90. With the option just switched
        // off, the sign turns and 90 at 0.01 goes back to 100.
        auto recompute = [&](const std::string& text) {
            double shown = PnLBoxValue(text);
            if (m_bCommission && settingsChanged)
                shown += traded * oldCommission;
            const double sign = m_bCommission ? 1.0 : -1.0;
            return shown - sign * traded * m_fCommission;
        };
        values.first = recompute(boxes.openText);
        values.second = recompute(boxes.closedText);
    }
    // Comes after the figures: recompute adds the old commission back only while the option is
    // still on.
    if (settingsChanged && m_fCommission == 0 && m_bCommission)
        m_bCommission = false;
    return values;
}

RECT TraderSheetRect(const RECT& view, int top, int frame, SIZE& tabs)
{
    const int width = view.right - view.left;
    const int height = view.bottom - view.top;
    // For a view 800 wide and a frame of 4, the tabs get 768 and the sheet 784, leaving 8 on
    // either side.
    tabs.cx = width - 8 * frame;
    tabs.cy = height - top - 15;
    RECT sheet;
    sheet.left = view.left + 2 * frame;
    sheet.top = view.top + top;
    sheet.right = sheet.left + width - 4 * frame;
    sheet.bottom = sheet.top + height - top - 5;
    return sheet;
}

int TraderSheetTop(bool barShown, bool captionShown, int inOpenBottom, int captionHeight)
{
    // A hidden caption moves the sheet up by its height: a box bottom of 60 and a caption of 20
    // give 90 or 70.
    if (barShown)
        return captionShown ? inOpenBottom + 30 : inOpenBottom - captionHeight + 30;
    return captionShown ? captionHeight + 5 : 10;
}
