#pragma once
// The single order line without its window: what a typed character does in each of its four edits,
// and the order built from the four texts with the checks and texts of Send.

#include <string>

#include "platform/core/WinTypes.h"
#include "protocol/OrderRecords.h"

// What a typed character does to the edit it was typed into.
struct SINGLE_ORDER_CHAR {
    enum Action { Pass, Beep, Write } action = Beep;
    UINT ch = 0;             // Pass: the character the edit receives (upper-cased in the ticker)
    std::string text;        // Write: the edit's new text (the character itself does not reach it)
    bool emptyFirst = false; // Pass: the edit is emptied before the character goes in
    bool focusShares = false;// Write in the side edit: the focus moves to Shares
};

// editId: one of SingleOrderIds' four edits; text: the edit's text before the character.
SINGLE_ORDER_CHAR SingleOrderCharRule(UINT editId, const std::string& text, UINT ch);

struct SINGLE_ORDER_RESULT {
    bool ok = false;
    std::string message;     // the failure's text
    UINT focusId = 0;        // 0: the focus stays where it is
    bool emptyField = false;
    CMsgOrder order;
};

// account: the session's default account; the others: the four edits' texts.
SINGLE_ORDER_RESULT BuildSingleOrder(const std::string& account, const std::string& side, const std::string& shares,
                                     const std::string& ticker, const std::string& price);
