/*
 * Computes the P&L bar's open and total profit, with commission taken off when it is switched on.
 * UpdatePnLFigures works from the account record when there is one; otherwise it reads the figures
 * back from the texts on show, so the result then depends on what was last drawn. Only PNL_STATE
 * carries over between calls.
 */
#include "windows/blotters/model/PnLFigures.h"

#include <cstdlib>

#include "foundation/PriceText.h"
#include "windows/blotters/model/ProfitText.h"

PNL_FIGURE MakePnLFigure(double value)
{
    PNL_FIGURE figure;
    figure.value = value;
    FormatMoney(value, figure.text, 2, false, true);
    figure.color = ProfitColor(value);
    return figure;
}

bool ParseShownNumber(const std::string& shown, const std::string& prefix, double& value)
{
    std::string rest = shown.compare(0, prefix.size(), prefix) == 0 ? shown.substr(prefix.size()) : shown;
    std::string digits;
    for (char c : rest)
        if (c != ',')
            digits += c;
    if (digits.empty())
        return false;
    // "S: 2,000" gives 2000; a rest that does not start with a number gives 0 and still counts as
    // parsed.
    value = std::strtod(digits.c_str(), nullptr);
    return true;
}

PNL_RESULT UpdatePnLFigures(PNL_STATE& state, bool settingsChanged, float newCommission, const CMsgAccount* account,
                            const PNL_SHOWN& shown)
{
    PNL_RESULT result;
    // Read before the state takes the new rate, as undoing the shown deduction needs the old one.
    const double oldRate = state.commission;
    const double rate = settingsChanged ? newCommission : state.commission;
    if (settingsChanged) {
        state.commission = newCommission;
        if (!state.withCommission)
            return result;
    }
    const double c = state.withCommission ? 1.0 : 0.0;
    if (account) {
        const double charge = c * account->sharesTraded * rate;
        result.open = MakePnLFigure(account->openProfit - charge);
        result.total = MakePnLFigure(account->closedProfit + account->openProfit - charge);
        result.hasOpen = result.hasTotal = true;
    } else {
        double sharesValue = 0;
        ParseShownNumber(shown.shares, "S: ", sharesValue);
        const double shares = static_cast<double>(static_cast<long long>(sharesValue));
        // Without a settings change the shown text is taken to predate a switch of withCommission:
        // on subtracts the charge, off adds it back.
        const double s = shares * (state.withCommission ? 1.0 : -1.0);
        auto recompute = [&](const std::string& text, const std::string& prefix, bool& has, PNL_FIGURE& out) {
            double v = 0;
            if (!ParseShownNumber(text, prefix, v))
                return;
            // With 2000 shares, 80.00 shown and the rate going from 0.01 to 0.02, 80 + 20 = 100 is
            // the profit before commission and 100 - 40 = 60 the new figure.
            if (state.withCommission && settingsChanged)
                v += shares * oldRate;
            out = MakePnLFigure(v - s * rate);
            has = true;
        };
        recompute(shown.openProfit, "Exp: $", result.hasOpen, result.open);
        recompute(shown.totalProfit, "MPL: $", result.hasTotal, result.total);
    }
    result.redraw = true;
    // Cleared only after the figures, since undoing the old deduction needs withCommission still
    // set.
    if (settingsChanged && rate == 0 && state.withCommission)
        state.withCommission = false;
    return result;
}
