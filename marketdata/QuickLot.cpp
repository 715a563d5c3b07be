/*
 * Maps hotkey commands to order sizes: 305 gives 5 lots, 312 gives (12 - 9) x 10 = 30.
 */
#include "marketdata/QuickLot.h"

bool IsQuickLotCommand(int command)
{
    return command > 300 && command < 335;
}

int QuickLotShares(int command, bool option)
{
    if (!IsQuickLotCommand(command))
        return 0;
    int n = command - 300;
    if (n > 10)
        n = (n - 9) * 10;
    return option ? n : n * 100;
}
