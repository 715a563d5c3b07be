#pragma once

// Order-side records: login, order, cancel, reject, execution, position, request, account, risk
// limits, text, order status, cancel-replace, conversion order, trader link, trader record list and the
// profit/exposure reports. All but the risk report (234) continue the 188-byte user part.

#include "protocol/CUserMessage.h"

#pragma pack(push, 4)

// Type 201, 588 bytes: login request and reply.
struct CMsgLogin : public CUserMessage {
    CMsgLogin();

    int32_t result;          // reply: 0 accepted, 1 bad name/password, 2 bad version, 3 refused, 4 not entitled, 5 redirected
    int32_t request;         // 0 from the constructor; the session sends 1
    int32_t reserved2;
    char version[20];        // "5.0" from the constructor; the session writes "4.2.0"
    char userName[20];
    char password[20];
    char accounts[200];      // reply: the trader's accounts
    char replyText[128];     // refusal text (3), server address (5), or text taken when serverId is 1
};

// Type 202, 300 bytes: new order, echoed by the server with its ids and status.
struct CMsgOrder : public CUserMessage {
    CMsgOrder();

    // The user part, then size 300 and type 202, the fourteen words 188..243 and the texts untrimmed.
    void CopyFrom(const CMsgOrder& other);

    int32_t time;            // creation time (now)
    float price;
    float stopPrice;         // "Stop"
    int32_t flags;           // kOrderFlag* bits
    int32_t quantity;
    int32_t displaySize;
    int32_t executed;        // "Exec."
    int32_t side;
    int32_t orderType;
    int32_t clientOrderId;   // "ClntID"
    int32_t status;          // "Sts"
    int32_t reserveFlag;     // 1 when part of the order is not displayed
    int32_t timeInForce;     // "Timeout": 99999 DAY, 0 IOC, 99997 FOK, ... or seconds
    int32_t locateId;
    char destination[16];    // e.g. "INET"
    char account[16];
    char reference[16];      // the server's order reference
    char reservedText[8];
};

constexpr int32_t kOrderFlagHunt = 0x11;
constexpr int32_t kOrderFlagSdotDisplay = 0x04;
constexpr int32_t kOrderFlagDirectPlus = 0x08;
constexpr int32_t kOrderFlagEdgaDisplay = 0x20000;
constexpr int32_t kOrderFlagEdgxDisplay = 0x40000;
constexpr int32_t kOrderRouteDisplayArca = 0x20000000;
constexpr int32_t kOrderRouteDisplayInet = 0x30000000;
constexpr int32_t kOrderRouteDisplayBats = 0x50000000;
constexpr int32_t kOrderRouteDisplaySdot = 0x60000000;

// Type 203, 292 bytes: cancel request, echoed with status.
struct CMsgCancel : public CUserMessage {
    CMsgCancel();

    // The user part, the four texts byte for byte and the twelve words 244..291.
    void CopyFrom(const CMsgCancel& other);

    char reservedText[16];
    char account[16];
    char reference[16];      // reference of the order to cancel
    char branchCode[8];      // "Brn"
    int32_t cancelId;        // "CncID"
    int32_t status;
    int32_t quantity;
    float price;
    int32_t reserved2;
    int32_t side;
    int32_t reserved3;
    int32_t reserved4;
    int32_t time;            // now; the session puts the server time here
    int32_t branchNumber;
    int32_t reserved5;
    int32_t reserved6;
};

// Type 204, 348 bytes.
struct CMsgReject : public CUserMessage {
    CMsgReject();
    void CopyFrom(const CMsgReject& other);

    char text188[16];
    char text204[16];
    char reason[64];         // "Rsn"
    char reference[16];      // "Ref"
    char text300[8];
    int32_t quantity;
    float price;
    float price2;
    int32_t reserved2;
    int32_t cancelId;        // "CncID"
    int32_t clientOrderId;   // "ClntID"
    int32_t side;
    int32_t kind;            // 1 an order, 2 a cancel
    int32_t status;
    int32_t reserved3;
};

// Type 205, 304 bytes: one fill.
struct CMsgExecution : public CUserMessage {
    CMsgExecution();
    CMsgExecution(const CMsgExecution& other) = default;
    // User part, words 188..227, venue/account/reference (15, trimmed), branch code (7, trimmed), the
    // first 4 bytes of the text at 284 and the last word.
    CMsgExecution& operator=(const CMsgExecution& other);

    int32_t executionId;     // "ExecID"
    int32_t time;            // now
    int32_t status;          // 0: not logged
    float price;
    int32_t reserved2;
    int32_t quantity;        // executed shares
    int32_t positionSize;    // "PosSize"
    int32_t left;            // "Left"
    int32_t side;
    int32_t branchNumber;
    char venue[16];
    char account[16];
    char reference[16];
    char branchCode[8];
    char text284[16];
    int32_t lastWord;
};

// Type 206, 220 bytes.
struct CMsgPosition : public CUserMessage {
    CMsgPosition();
    void CopyFrom(const CMsgPosition& other);

    double amount;           // "Amt"
    float price;
    double profit;           // "Prof"
    int32_t shares;
    double profitChange;     // kept by the session
};

// Type 207, 192 bytes: request for the trader's data.
struct CMsgRequest : public CUserMessage {
    CMsgRequest();

    int32_t kind;            // 1 executions after serverId, 2 all executions, 6 risk monitor, 7 admin data
};

// Type 208, 228 bytes.
struct CMsgAccount : public CUserMessage {
    CMsgAccount();
    void CopyFrom(const CMsgAccount& other);

    double buyingPower;      // "Pwr"
    double openingEquity;    // "OpEq"
    double closedProfit;     // "ClPrf"
    double openProfit;       // "OpPrf"
    int32_t sharesTraded;    // "Traded"
    int32_t openShares;      // "OpShares"
};

// Type 209, 428 bytes: trader risk limits.
struct CMsgRisk : public CUserMessage {
    CMsgRisk();
    void CopyFrom(const CMsgRisk& other);

    int32_t maxOrderSize;
    int32_t maxPositionSize;
    double maxGrossLoss;
    double openingEquity;
    double maxNetLoss;
    int32_t maxOpenOrders;
    int32_t maxPositions;
    int32_t canTrade;        // 0 disabled, 1 enabled for testing, 2 enabled
    int32_t shortRule;       // 1
    float shortMultiplier;
    double balance;
    double softMultiplier;   // 1.0 ("BalanceMul")
    double hardMultiplier;   // 1.0
    float minStockPrice;
    float maxStockPrice;     // 1000.0
    char excludedExchanges[50];  // "NYSE,NASDAQ,..." each followed by a comma
    char stockFilter[100];
    uint8_t reserved2[2];
    int32_t extendedHours;   // 1
};

// Type 210, 700 bytes: instant message or administrative text.
struct CMsgText : public CUserMessage {
    CMsgText();

    char text[512];
};

// Type 222, 812 bytes: an order with its status text.
struct CMsgOrderStatus : public CMsgOrder {
    CMsgOrderStatus();

    char statusText[512];    // "Rep.Status"
};

// Type 223, 596 bytes: the replacement order, then the whole cancel of the order it replaces.
struct CMsgCancelReplace : public CMsgOrder {
    CMsgCancelReplace();
    CMsgCancelReplace(const CMsgCancelReplace& other);
    CMsgCancelReplace& operator=(const CMsgCancelReplace& other);
    void CopyFrom(const CMsgCancelReplace& other);

    CMsgCancel cancel;       // own header: size 292, type 203
    int32_t reserved3;
};

// Type 228, 196 bytes.
struct CMsgConversionOrder : public CUserMessage {
    CMsgConversionOrder();

    int32_t reserved2;
    int32_t shares;
};

// Type 230, 200 bytes.
struct CMsgLinkTrader : public CUserMessage {
    CMsgLinkTrader();

    int32_t traderId;        // the trader to watch
    int32_t kind;            // 1 trader view / risk monitor, 0 the session's linking worker
    int32_t start;           // 1 start, 0 stop
};

// One entry of the trader record list, 88 bytes.
struct LIST_ENTRY_RECORD {
    void Clear() { std::memset(this, 0, sizeof(*this)); }

    char shortText[4];
    char text4[20];
    char text24[20];
    int32_t word44;
    int32_t word48;
    char text52[32];
    int32_t word84;
};

// Type 231, 192 + n x 88 bytes. Entries follow the head; read them only through Entry(), which is
// bounded by the size word as well as by the count.
struct CMsgRecordList : public CUserMessage {
    CMsgRecordList();

    // Number of entries that both the count and the size word vouch for.
    int32_t UsableCount() const;
    const LIST_ENTRY_RECORD* Entry(int32_t index) const;

    int32_t count;
};

// Type 232, at least 236 bytes.
struct CMsgPnlExposure : public CUserMessage {
    int32_t openOrders;
    int32_t cancels;
    double optionExposure;
    double shortOptionExposure;
    double longExposure;
    double shortExposure;
    double netExposure;
};

// Type 233, at least 270 bytes.
struct CMsgRiskPnlExposure : public CMsgPnlExposure {
    int32_t optionShares;
    float longExposureMOC;
    float shortExposureMOC;
    float netExposureMOC;
    int32_t reserved2;
    int32_t maxExposureTime;
    float houseRequirement;
    float occRequirement;
    int16_t houseRequirementType;
};

// Type 234: risk figures for the risk monitor; only the risk monitor reads the fields.
struct CMsgRiskPnl : public CMessage {
    int32_t word32;
    int32_t words36[20];     // 36..112
    int16_t half116;
    int16_t reserved2;
    int32_t word120;
    int32_t word124;
    float value128;
    float value132;
    int32_t word136;
    float value140;
    float value144;
    int32_t word148;
};

#pragma pack(pop)

constexpr int32_t kMinPnlExposureSize = 236;
constexpr int32_t kMinRiskPnlExposureSize = 270;
constexpr int32_t kRecordListHeadSize = 192;

static_assert(sizeof(CMsgLogin) == 588);
static_assert(sizeof(CMsgOrder) == 300);
static_assert(sizeof(CMsgCancel) == 292);
static_assert(sizeof(CMsgReject) == 348);
static_assert(sizeof(CMsgExecution) == 304);
static_assert(sizeof(CMsgPosition) == 220);
static_assert(sizeof(CMsgRequest) == 192);
static_assert(sizeof(CMsgAccount) == 228);
static_assert(sizeof(CMsgRisk) == 428);
static_assert(sizeof(CMsgText) == 700);
static_assert(sizeof(CMsgOrderStatus) == 812);
static_assert(sizeof(CMsgCancelReplace) == 596);
static_assert(sizeof(CMsgConversionOrder) == 196);
static_assert(sizeof(CMsgLinkTrader) == 200);
static_assert(sizeof(LIST_ENTRY_RECORD) == 88);
static_assert(sizeof(CMsgRecordList) == 192);
static_assert(sizeof(CMsgPnlExposure) == 236);
static_assert(sizeof(CMsgRiskPnlExposure) == 272);  // 270 on the wire; the last 2 bytes are padding
static_assert(sizeof(CMsgRiskPnl) == 152);
CP_WIRE_OFFSET_CHECKS_BEGIN
CP_WIRE_AT(CMsgLogin, result, 188);
CP_WIRE_AT(CMsgLogin, request, 192);
CP_WIRE_AT(CMsgLogin, reserved2, 196);
CP_WIRE_AT(CMsgLogin, version, 200);
CP_WIRE_AT(CMsgLogin, userName, 220);
CP_WIRE_AT(CMsgLogin, password, 240);
CP_WIRE_AT(CMsgLogin, accounts, 260);
CP_WIRE_AT(CMsgLogin, replyText, 460);
CP_WIRE_AT(CMsgOrder, time, 188);
CP_WIRE_AT(CMsgOrder, price, 192);
CP_WIRE_AT(CMsgOrder, stopPrice, 196);
CP_WIRE_AT(CMsgOrder, flags, 200);
CP_WIRE_AT(CMsgOrder, quantity, 204);
CP_WIRE_AT(CMsgOrder, displaySize, 208);
CP_WIRE_AT(CMsgOrder, executed, 212);
CP_WIRE_AT(CMsgOrder, side, 216);
CP_WIRE_AT(CMsgOrder, orderType, 220);
CP_WIRE_AT(CMsgOrder, clientOrderId, 224);
CP_WIRE_AT(CMsgOrder, status, 228);
CP_WIRE_AT(CMsgOrder, reserveFlag, 232);
CP_WIRE_AT(CMsgOrder, timeInForce, 236);
CP_WIRE_AT(CMsgOrder, locateId, 240);
CP_WIRE_AT(CMsgOrder, destination, 244);
CP_WIRE_AT(CMsgOrder, account, 260);
CP_WIRE_AT(CMsgOrder, reference, 276);
CP_WIRE_AT(CMsgOrder, reservedText, 292);
CP_WIRE_AT(CMsgCancel, reservedText, 188);
CP_WIRE_AT(CMsgCancel, account, 204);
CP_WIRE_AT(CMsgCancel, reference, 220);
CP_WIRE_AT(CMsgCancel, branchCode, 236);
CP_WIRE_AT(CMsgCancel, cancelId, 244);
CP_WIRE_AT(CMsgCancel, status, 248);
CP_WIRE_AT(CMsgCancel, quantity, 252);
CP_WIRE_AT(CMsgCancel, price, 256);
CP_WIRE_AT(CMsgCancel, reserved2, 260);
CP_WIRE_AT(CMsgCancel, side, 264);
CP_WIRE_AT(CMsgCancel, reserved3, 268);
CP_WIRE_AT(CMsgCancel, reserved4, 272);
CP_WIRE_AT(CMsgCancel, time, 276);
CP_WIRE_AT(CMsgCancel, branchNumber, 280);
CP_WIRE_AT(CMsgCancel, reserved5, 284);
CP_WIRE_AT(CMsgCancel, reserved6, 288);
CP_WIRE_AT(CMsgReject, text188, 188);
CP_WIRE_AT(CMsgReject, text204, 204);
CP_WIRE_AT(CMsgReject, reason, 220);
CP_WIRE_AT(CMsgReject, reference, 284);
CP_WIRE_AT(CMsgReject, text300, 300);
CP_WIRE_AT(CMsgReject, quantity, 308);
CP_WIRE_AT(CMsgReject, price, 312);
CP_WIRE_AT(CMsgReject, price2, 316);
CP_WIRE_AT(CMsgReject, reserved2, 320);
CP_WIRE_AT(CMsgReject, cancelId, 324);
CP_WIRE_AT(CMsgReject, clientOrderId, 328);
CP_WIRE_AT(CMsgReject, side, 332);
CP_WIRE_AT(CMsgReject, kind, 336);
CP_WIRE_AT(CMsgReject, status, 340);
CP_WIRE_AT(CMsgReject, reserved3, 344);
CP_WIRE_AT(CMsgExecution, executionId, 188);
CP_WIRE_AT(CMsgExecution, time, 192);
CP_WIRE_AT(CMsgExecution, status, 196);
CP_WIRE_AT(CMsgExecution, price, 200);
CP_WIRE_AT(CMsgExecution, reserved2, 204);
CP_WIRE_AT(CMsgExecution, quantity, 208);
CP_WIRE_AT(CMsgExecution, positionSize, 212);
CP_WIRE_AT(CMsgExecution, left, 216);
CP_WIRE_AT(CMsgExecution, side, 220);
CP_WIRE_AT(CMsgExecution, branchNumber, 224);
CP_WIRE_AT(CMsgExecution, venue, 228);
CP_WIRE_AT(CMsgExecution, account, 244);
CP_WIRE_AT(CMsgExecution, reference, 260);
CP_WIRE_AT(CMsgExecution, branchCode, 276);
CP_WIRE_AT(CMsgExecution, text284, 284);
CP_WIRE_AT(CMsgExecution, lastWord, 300);
CP_WIRE_AT(CMsgPosition, amount, 188);
CP_WIRE_AT(CMsgPosition, price, 196);
CP_WIRE_AT(CMsgPosition, profit, 200);
CP_WIRE_AT(CMsgPosition, shares, 208);
CP_WIRE_AT(CMsgPosition, profitChange, 212);
CP_WIRE_AT(CMsgRequest, kind, 188);
CP_WIRE_AT(CMsgAccount, buyingPower, 188);
CP_WIRE_AT(CMsgAccount, openingEquity, 196);
CP_WIRE_AT(CMsgAccount, closedProfit, 204);
CP_WIRE_AT(CMsgAccount, openProfit, 212);
CP_WIRE_AT(CMsgAccount, sharesTraded, 220);
CP_WIRE_AT(CMsgAccount, openShares, 224);
CP_WIRE_AT(CMsgRisk, maxOrderSize, 188);
CP_WIRE_AT(CMsgRisk, maxPositionSize, 192);
CP_WIRE_AT(CMsgRisk, maxGrossLoss, 196);
CP_WIRE_AT(CMsgRisk, openingEquity, 204);
CP_WIRE_AT(CMsgRisk, maxNetLoss, 212);
CP_WIRE_AT(CMsgRisk, maxOpenOrders, 220);
CP_WIRE_AT(CMsgRisk, maxPositions, 224);
CP_WIRE_AT(CMsgRisk, canTrade, 228);
CP_WIRE_AT(CMsgRisk, shortRule, 232);
CP_WIRE_AT(CMsgRisk, shortMultiplier, 236);
CP_WIRE_AT(CMsgRisk, balance, 240);
CP_WIRE_AT(CMsgRisk, softMultiplier, 248);
CP_WIRE_AT(CMsgRisk, hardMultiplier, 256);
CP_WIRE_AT(CMsgRisk, minStockPrice, 264);
CP_WIRE_AT(CMsgRisk, maxStockPrice, 268);
CP_WIRE_AT(CMsgRisk, excludedExchanges, 272);
CP_WIRE_AT(CMsgRisk, stockFilter, 322);
CP_WIRE_AT(CMsgRisk, reserved2, 422);
CP_WIRE_AT(CMsgRisk, extendedHours, 424);
CP_WIRE_AT(CMsgText, text, 188);
CP_WIRE_AT(CMsgOrderStatus, statusText, 300);
CP_WIRE_AT(CMsgCancelReplace, cancel, 300);
CP_WIRE_AT(CMsgCancelReplace, reserved3, 592);
CP_WIRE_AT(CMsgConversionOrder, reserved2, 188);
CP_WIRE_AT(CMsgConversionOrder, shares, 192);
CP_WIRE_AT(CMsgLinkTrader, traderId, 188);
CP_WIRE_AT(CMsgLinkTrader, kind, 192);
CP_WIRE_AT(CMsgLinkTrader, start, 196);
CP_WIRE_AT(LIST_ENTRY_RECORD, text4, 4);
CP_WIRE_AT(LIST_ENTRY_RECORD, text24, 24);
CP_WIRE_AT(LIST_ENTRY_RECORD, word44, 44);
CP_WIRE_AT(LIST_ENTRY_RECORD, word48, 48);
CP_WIRE_AT(LIST_ENTRY_RECORD, text52, 52);
CP_WIRE_AT(LIST_ENTRY_RECORD, word84, 84);
CP_WIRE_AT(CMsgRecordList, count, 188);
CP_WIRE_AT(CMsgPnlExposure, openOrders, 188);
CP_WIRE_AT(CMsgPnlExposure, cancels, 192);
CP_WIRE_AT(CMsgPnlExposure, optionExposure, 196);
CP_WIRE_AT(CMsgPnlExposure, shortOptionExposure, 204);
CP_WIRE_AT(CMsgPnlExposure, longExposure, 212);
CP_WIRE_AT(CMsgPnlExposure, shortExposure, 220);
CP_WIRE_AT(CMsgPnlExposure, netExposure, 228);
CP_WIRE_AT(CMsgRiskPnlExposure, optionShares, 236);
CP_WIRE_AT(CMsgRiskPnlExposure, longExposureMOC, 240);
CP_WIRE_AT(CMsgRiskPnlExposure, shortExposureMOC, 244);
CP_WIRE_AT(CMsgRiskPnlExposure, netExposureMOC, 248);
CP_WIRE_AT(CMsgRiskPnlExposure, reserved2, 252);
CP_WIRE_AT(CMsgRiskPnlExposure, maxExposureTime, 256);
CP_WIRE_AT(CMsgRiskPnlExposure, houseRequirement, 260);
CP_WIRE_AT(CMsgRiskPnlExposure, occRequirement, 264);
CP_WIRE_AT(CMsgRiskPnlExposure, houseRequirementType, 268);
CP_WIRE_AT(CMsgRiskPnl, words36, 36);
CP_WIRE_AT(CMsgRiskPnl, half116, 116);
CP_WIRE_AT(CMsgRiskPnl, word120, 120);
CP_WIRE_AT(CMsgRiskPnl, value128, 128);
CP_WIRE_AT(CMsgRiskPnl, word136, 136);
CP_WIRE_AT(CMsgRiskPnl, value140, 140);
CP_WIRE_AT(CMsgRiskPnl, word148, 148);
CP_WIRE_OFFSET_CHECKS_END
