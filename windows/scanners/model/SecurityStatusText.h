#pragma once
// Texts and colours of the security status window: the trading status (1 "Opening Delay", 2 "Trading
// Halt", 3 "Resume", 4 "No open/no resume") and halt condition (1 to 13) texts, empty for any other
// code; codes 1 and 2 draw in the down colours, every other code in the up colours; and the shift of a
// row's current values into its previous ones when the next message of its symbol arrives.

#include <cstdint>
#include <string>

std::string GetSecurityStatusText(int32_t code);
std::string GetHaltReasonText(int32_t code);
// True for the statuses drawn in the down colours (opening delay, trading halt).
bool IsDownStatus(int32_t code);

// The texts of one row's status cells.
struct SECURITY_STATUS_CELLS {
    std::string prevTime, currTime, prevStatus, currStatus, haltCondition;
};

// The row's cells after a message: Curr Time moves to Prev Time, Curr Status " - " Halt Condition to
// Prev Status, and the message's texts become current. A repeated status shifts all the same.
SECURITY_STATUS_CELLS ShiftSecurityStatus(const SECURITY_STATUS_CELLS& old, const std::string& time, int32_t status,
                                          int32_t reason);
