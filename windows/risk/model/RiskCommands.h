#pragma once
// The commands of the risk monitor's context menu (menu 385) that act on the selected row or on the
// stored defaults, and the rule that greys each of them when the menu opens.

#include <string>

#include "platform/core/WinTypes.h"

enum RISK_COMMAND : UINT {
    RISK_CMD_UNGROUP_BRANCH = 33439,
    RISK_CMD_LINK_ACCOUNT = 1902,
    RISK_CMD_UNLINK_ACCOUNT = 33289,
    RISK_CMD_TRADER_INFORMATION = 33295,
    RISK_CMD_REQUEST_EXECUTIONS = 33296,
    RISK_CMD_SHOW_POSITIONS = 33374,
    RISK_CMD_SHOW_REPORT = 33373,
    RISK_CMD_REFRESH_LOGIN = 33404,
    RISK_CMD_SEND_MESSAGE_TO = 33403,
    RISK_CMD_SEND_BROADCAST = 33402,
    RISK_CMD_SAVE_DEFAULTS = 33031,
    RISK_CMD_LOAD_DEFAULTS = 33030,
};

// What the greying depends on, read when the menu opens.
struct RISK_MENU_STATE {
    bool grouped = false;        // "Group by Branch"
    bool keySelected = false;    // a selected row with a non-empty key cell
    std::string selectedLogin;   // the selected row's Login cell
    std::string ownLogin;        // the session's own login name
    std::string linkedName;      // the trader the session is linked to (empty: none)
    bool hasDefault = false;     // a stored default record of the risk monitor
};

// False when the command is greyed; commands not listed above are never greyed.
bool IsRiskCommandEnabled(UINT command, const RISK_MENU_STATE& state);
