#pragma once

// The user part shared by the order-side records: trader, server ids of the order, basket and wave tags
// and five user texts. 188 bytes with the header.

#include "protocol/CMessage.h"

#pragma pack(push, 4)

class CUserMessage : public CMessage {
public:
    CUserMessage();

    // Header bytes as they stand, the five words, then each text cut to its length - 1 and trimmed.
    void CopyFrom(const CUserMessage& other);

    int32_t userId;        // "UID" / "UserID"
    int32_t serverId;      // "SmID"
    int32_t orderId;       // "OrdID" / "OrderID"
    int32_t serverWord1;   // reserved for the server
    int32_t serverWord2;   // reserved for the server
    char basketId[21];     // "BsktID"; "_NAB_" when the order belongs to no basket
    char waveId[19];       // "WaveID": the order tag
    char userText1[16];
    char userText2[32];
    char userText3[16];    // addressee of an instant message
    char userText4[16];    // addressing scope of an instant message; entitlement digits in a login reply
    char userText5[16];
};

#pragma pack(pop)

inline constexpr const char* kNoBasketId = "_NAB_";
inline constexpr const char* kNoWaveId = "000000000-00000000";
constexpr int32_t kUserMessageSize = 188;

static_assert(sizeof(CUserMessage) == 188);
CP_WIRE_OFFSET_CHECKS_BEGIN
CP_WIRE_AT(CUserMessage, userId, 32);
CP_WIRE_AT(CUserMessage, serverId, 36);
CP_WIRE_AT(CUserMessage, orderId, 40);
CP_WIRE_AT(CUserMessage, serverWord1, 44);
CP_WIRE_AT(CUserMessage, serverWord2, 48);
CP_WIRE_AT(CUserMessage, basketId, 52);
CP_WIRE_AT(CUserMessage, waveId, 73);
CP_WIRE_AT(CUserMessage, userText1, 92);
CP_WIRE_AT(CUserMessage, userText2, 108);
CP_WIRE_AT(CUserMessage, userText3, 140);
CP_WIRE_AT(CUserMessage, userText4, 156);
CP_WIRE_AT(CUserMessage, userText5, 172);
CP_WIRE_OFFSET_CHECKS_END
