#pragma once
// The single order line without its window: what a typed character does in each of its four edits,
// and the order built from what they answered, with the checks and texts of Send.

#include <string>

#include "foundation/TypedNumber.h"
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

// The price edit: one of its type words ("MKT", "GO"), else the number its field answered.
struct SINGLE_ORDER_PRICE {
    std::string word;        // "MKT" or "GO" when the edit shows one; empty otherwise
    FIELD_READING number;    // the price field's answer when it shows no word
};

// account: the session's default account; side and ticker: those edits' texts; shares and price: what
// the number fields answered.
SINGLE_ORDER_RESULT BuildSingleOrder(const std::string& account, const std::string& side, const FIELD_READING& shares,
                                     const std::string& ticker, const SINGLE_ORDER_PRICE& price);
