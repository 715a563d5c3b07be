/*
 * Sets up and copies the user part of order-side records. A new record starts zeroed with its
 * "none" tags in place, and a copy rewrites each text field instead of taking its raw bytes.
 */
#include "protocol/CUserMessage.h"

CUserMessage::CUserMessage()
    : userId(0), serverId(0), orderId(0), serverWord1(0), serverWord2(0), basketId{}, waveId{},
      userText1{}, userText2{}, userText3{}, userText4{}, userText5{} {
    SetField(basketId, kNoBasketId);
    SetField(waveId, kNoWaveId);
}

void CUserMessage::CopyFrom(const CUserMessage& other) {
    // Copying onto itself would have each text field read and rewritten in the same memory.
    if (&other == this) return;
    static_cast<CMessage&>(*this) = static_cast<const CMessage&>(other);
    userId = other.userId;
    serverId = other.serverId;
    orderId = other.orderId;
    serverWord1 = other.serverWord1;
    serverWord2 = other.serverWord2;
    SetFieldTrimmed(waveId, FieldText(other.waveId));
    SetFieldTrimmed(basketId, FieldText(other.basketId));
    SetFieldTrimmed(userText1, FieldText(other.userText1));
    SetFieldTrimmed(userText2, FieldText(other.userText2));
    SetFieldTrimmed(userText3, FieldText(other.userText3));
    SetFieldTrimmed(userText4, FieldText(other.userText4));
    SetFieldTrimmed(userText5, FieldText(other.userText5));
}
