/*
 * Formats an account record into box texts and profit background colours, holding no state between
 * calls.
 */
#include "windows/blotters/model/AccountTotals.h"

#include "windows/blotters/model/ProfitText.h"

// Index order matches the texts filled below; reorder both together.
const char* const kAccountLabels[kAccountBoxes] = {"Power", "In Open", "Total", "Open", "Cl. P/L", "Op. P/L"};

ACCOUNT_TOTALS MakeAccountTotals(const CMsgAccount& account)
{
    ACCOUNT_TOTALS t;
    // Opening equity has its own box, so buying power 100000 with equity 25000 gives 75000 here.
    t.texts[0] = MoneyText(account.buyingPower - account.openingEquity);
    t.texts[1] = MoneyText(account.openingEquity);
    t.texts[2] = ShareText(account.sharesTraded);
    t.texts[3] = ShareText(account.openShares);
    t.texts[4] = MoneyText(account.closedProfit);
    t.texts[5] = MoneyText(account.openProfit);
    t.closedProfitBack = ProfitColor(account.closedProfit);
    t.openProfitBack = ProfitColor(account.openProfit);
    return t;
}
