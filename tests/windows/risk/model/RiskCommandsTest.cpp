// The greying of the risk monitor's row commands.

#include <gtest/gtest.h>

#include "windows/risk/model/RiskCommands.h"

// Each state is a copy of an earlier one with one field changed, so a differing answer points at
// that field. The copies are taken after `trader` is filled in; a field set on it later would not
// reach them.
TEST(RiskCommands, GreyingFollowsGroupingSelectionAndLogins)
{
    RISK_MENU_STATE trader;
    trader.keySelected = true;
    trader.selectedLogin = "ann";
    // Written in another case than the "boss" selected below, because logins are compared without
    // regard to case. The linked name "ANN" does the same against "ann".
    trader.ownLogin = "BOSS";
    RISK_MENU_STATE grouped = trader;
    grouped.grouped = true;
    RISK_MENU_STATE own = trader;
    own.selectedLogin = "boss";
    RISK_MENU_STATE linkedToIt = trader;
    linkedToIt.linkedName = "ANN";
    RISK_MENU_STATE linkedElsewhere = trader;
    linkedElsewhere.linkedName = "bob";
    RISK_MENU_STATE none = trader;
    none.keySelected = false;
    RISK_MENU_STATE noneGrouped = grouped;
    noneGrouped.keySelected = false;
    RISK_MENU_STATE stored = none;
    stored.hasDefault = true;

    const UINT traderCommands[] = {RISK_CMD_TRADER_INFORMATION, RISK_CMD_REQUEST_EXECUTIONS, RISK_CMD_SHOW_POSITIONS,
                                   RISK_CMD_SHOW_REPORT, RISK_CMD_REFRESH_LOGIN};
    struct Case {
        const char* name;
        // A reference, so the states above have to outlive the table.
        const RISK_MENU_STATE& state;
        bool ungroup, link, unlink, traderRow, messageTo, load;
    } cases[] = {
        {"trader row", trader, false, true, false, true, true, false},
        {"grouped", grouped, true, false, false, false, true, false},
        {"own login", own, false, false, false, true, true, false},
        {"linked to the row", linkedToIt, false, false, true, true, true, false},
        {"linked to another", linkedElsewhere, false, true, true, true, true, false},
        {"no key", none, false, false, false, false, false, false},
        {"no key, grouped", noneGrouped, false, false, false, false, false, false},
        {"a stored default", stored, false, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        // Needs both a grouped view and a selected key.
        EXPECT_EQ(IsRiskCommandEnabled(RISK_CMD_UNGROUP_BRANCH, c.state), c.ungroup) << c.name;
        // Linking needs a selected, ungrouped row that is neither the user's own login nor the one
        // already linked. A link to somebody else does not prevent it.
        EXPECT_EQ(IsRiskCommandEnabled(RISK_CMD_LINK_ACCOUNT, c.state), c.link) << c.name;
        // Follows the existing link, whichever row is selected.
        EXPECT_EQ(IsRiskCommandEnabled(RISK_CMD_UNLINK_ACCOUNT, c.state), c.unlink) << c.name;
        for (UINT id : traderCommands)
            EXPECT_EQ(IsRiskCommandEnabled(id, c.state), c.traderRow) << c.name << " " << id;
        // Unlike the trader commands, this stays enabled for a selected branch row.
        EXPECT_EQ(IsRiskCommandEnabled(RISK_CMD_SEND_MESSAGE_TO, c.state), c.messageTo) << c.name;
        // Depends on a stored default and not on a selection.
        EXPECT_EQ(IsRiskCommandEnabled(RISK_CMD_LOAD_DEFAULTS, c.state), c.load) << c.name;
        // Never greyed.
        for (UINT id : {static_cast<UINT>(RISK_CMD_SEND_BROADCAST), static_cast<UINT>(RISK_CMD_SAVE_DEFAULTS), 33108u,
                        33002u, 32985u})
            EXPECT_TRUE(IsRiskCommandEnabled(id, c.state)) << c.name << " " << id;
    }
}
