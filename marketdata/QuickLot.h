#pragma once
// The "Quick Lot" hotkeys (commands 301 to 334) as share counts: the order ticket, the stop-limit box
// and the Level 2 window turn the same key into the same size.

// True for the commands between 300 and 335 (exclusive).
bool IsQuickLotCommand(int command);
// n = command - 300, and n above 10 becomes (n - 9) x 10 (311 -> 20 lots, 334 -> 250 lots); the shares
// are n lots of 100, or n contracts for an option. 0 for a command that is no quick lot.
int QuickLotShares(int command, bool option);
