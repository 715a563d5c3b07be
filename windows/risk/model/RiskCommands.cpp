/*
 * Decides from the menu state whether a risk command can be chosen; a command the switch doesn't
 * list is enabled.
 */
#include "windows/risk/model/RiskCommands.h"

#include "foundation/TextHelpers.h"

#include <cctype>

namespace {

}  // namespace

bool IsRiskCommandEnabled(UINT command, const RISK_MENU_STATE& s)
{
    // Commands about a single trader need the ungrouped view as well as a selected row.
    const bool traderRow = !s.grouped && s.keySelected;
    switch (command) {
    case RISK_CMD_UNGROUP_BRANCH:
        return s.grouped && s.keySelected;
    case RISK_CMD_LINK_ACCOUNT:
        // Neither the user's own login nor the one already linked can be linked; case is ignored,
        // so "ABC" equals "abc".
        return traderRow && !EqualsNoCase(s.selectedLogin, s.ownLogin) &&
               !(!s.linkedName.empty() && EqualsNoCase(s.linkedName, s.selectedLogin));
    case RISK_CMD_UNLINK_ACCOUNT:
        return !s.linkedName.empty();
    case RISK_CMD_TRADER_INFORMATION:
    case RISK_CMD_REQUEST_EXECUTIONS:
    case RISK_CMD_SHOW_POSITIONS:
    case RISK_CMD_SHOW_REPORT:
    case RISK_CMD_REFRESH_LOGIN:
        return traderRow;
    case RISK_CMD_SEND_MESSAGE_TO:
        return s.keySelected;
    case RISK_CMD_LOAD_DEFAULTS:
        return s.hasDefault;
    default:
        return true;
    }
}
