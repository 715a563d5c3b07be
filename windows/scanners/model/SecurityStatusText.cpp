/*
 * Turns security status and halt codes into texts and moves a row's current texts into its
 * previous ones. The shift builds a fresh set of cells from the old one, so the caller must store
 * the result for the next message to shift from.
 */
#include "windows/scanners/model/SecurityStatusText.h"

std::string GetSecurityStatusText(int32_t code)
{
    static const char* const kTexts[] = {"Opening Delay", "Trading Halt", "Resume", "No open/no resume"};
    // Codes start at 1 and the table at 0, so code 2 reads entry 1, "Trading Halt". The upper
    // limit must follow the table's length when a text is added.
    return code >= 1 && code <= 4 ? kTexts[code - 1] : "";
}

std::string GetHaltReasonText(int32_t code)
{
    static const char* const kTexts[] = {"News dissemination",
                                         "Order influx",
                                         "Order imbalance",
                                         "Due to related security - news dissemination",
                                         "Due to related security - news pending",
                                         "Additional information",
                                         "News pending",
                                         "Due to related security - additional information",
                                         "Due to related security",
                                         "Resume",
                                         "In view of common",
                                         "Equipment changeover",
                                         "No open/No resume"};
    // The limit of 13 is the number of texts above; raising it without adding a text would read
    // past the table.
    return code >= 1 && code <= 13 ? kTexts[code - 1] : "";
}

bool IsDownStatus(int32_t code) { return code == 1 || code == 2; }

SECURITY_STATUS_CELLS ShiftSecurityStatus(const SECURITY_STATUS_CELLS& old, const std::string& time, int32_t status,
                                          int32_t reason)
{
    SECURITY_STATUS_CELLS next;
    next.prevTime = old.currTime;
    // "Trading Halt" with "News pending" becomes "Trading Halt - News pending". The separator is
    // added even when both are empty, so a row's first shift leaves " - ".
    next.prevStatus = old.currStatus + " - " + old.haltCondition;
    next.currTime = time;
    next.currStatus = GetSecurityStatusText(status);
    next.haltCondition = GetHaltReasonText(reason);
    return next;
}
