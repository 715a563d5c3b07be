// Code-to-name tables and code classifications.

#include <gtest/gtest.h>

#include <string>

#include "protocol/NameTables.h"

// Every table is checked through one list, and the label in the first column tells which entry
// failed.
TEST(NameTables, NamesAndFallbacks) {
    struct Case {
        const char* table;
        std::string got, expected;
    };
    const Case cases[] = {
        {"feed 3", GetFeedName(3), "SUMO"},
        {"feed 30", GetFeedName(30), "SUMO"},
        {"feed 5", GetFeedName(5), "???"},
        {"feed 87", GetFeedName(87), "???"},
        {"feed 24", GetFeedName(24), "S&P"},
        {"feed 86", GetFeedName(86), "Penson"},
        {"feed 61", GetFeedName(61), "NationalBuletinBoard"},
        {"side 5 order", GetPositionSideName(5, true), "EXEMPT"},
        {"side 5 position", GetPositionSideName(5, false), "SOLD"},
        {"side 3 position", GetPositionSideName(3, false), "OPENING"},
        {"side 0", GetPositionSideName(0, false), "NONE"},
        {"side 6", GetPositionSideName(6, true), "???"},
        {"kind 2", GetOrderCancelKindName(2), "Cancel"},
        {"kind 3", GetOrderCancelKindName(3), "???"},
        {"type 104 long", GetOrderTypeName(104, true), "Hunt market"},
        {"type 104 short", GetOrderTypeName(104, false), "Hunt"},
        {"type 110 short", GetOrderTypeName(110, false), "Hunt new"},
        {"type 107 long", GetOrderTypeName(107, true), "Go-for-it! limit"},
        {"type 5", GetOrderTypeName(5, true), "???"},
        {"status 6", GetStatusName(6), "Rejected"},
        {"status 7", GetStatusName(7), "???"},
        {"subscribe 15", GetSubscribeKindName(15), "EDGX exec."},
        {"subscribe 8", GetSubscribeKindName(8), "???"},
        {"connection 8", GetConnectionKindName(8), "Risk Management"},
        {"connection 12", GetConnectionKindName(12), "Other"},
        {"connection 13", GetConnectionKindName(13), "???"},
        {"news 0", GetNewsSourceName(0), ""},
        {"news 11", GetNewsSourceName(11), "DowJones"},
        {"news 12", GetNewsSourceName(12), "Default"},
        {"news 99", GetNewsSourceName(99), "Unhandled"},
        {"exchange 0", GetWorldExchangeName(0), ""},
        {"exchange 1", GetWorldExchangeName(1), "AMEX"},
        {"exchange 30", GetWorldExchangeName(30), "NYSE"},
        {"exchange 55", GetWorldExchangeName(55), "XETRA"},
        {"exchange 56", GetWorldExchangeName(56), "Default"},
        {"exchange 99", GetWorldExchangeName(99), "Unhandled"},
        {"socket 10035", GetSocketErrorName(10035), "Operation would block (WSAEWOULDBLOCK)"},
        {"socket 11004", GetSocketErrorName(11004), "No data record available (WSANO_DATA)"},
        {"socket 0", GetSocketErrorName(0), "Unknown error"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.table;
}

TEST(NameTables, VenueNamesToCodes) {
    EXPECT_EQ(GetEcnFeedId("arcx"), 0);
    EXPECT_EQ(GetEcnFeedId("arcaBook"), 8);
    EXPECT_EQ(GetEcnFeedId("EDGX"), 55);
    // An unmatched name and a null pointer both give 0, so 0 cannot be told apart from "not
    // found".
    EXPECT_EQ(GetEcnFeedId("ARC"), 0);
    EXPECT_EQ(GetEcnFeedId(nullptr), 0);
    EXPECT_EQ(GetEcnFeedId2("EDGA"), 0);
    EXPECT_EQ(GetEcnFeedId2("nyob"), 11);
    // Here 0 is a real index, so a miss is -1. INETX shows that the whole name has to match, not
    // just its beginning.
    EXPECT_EQ(GetEcnIndex("inet"), 0);
    EXPECT_EQ(GetEcnIndex("EDGX"), 5);
    EXPECT_EQ(GetEcnIndex("REDI"), -1);
    EXPECT_EQ(GetEcnIndex("INETX"), -1);
}

TEST(NameTables, Classifications) {
    // Sweeps every code from -1 to 90 rather than only the known ones, so a feed wrongly added to
    // a class fails too.
    for (int32_t feed = -1; feed <= 90; ++feed) {
        // Both book checks must agree with this one list; a new book feed has to be added here as
        // well.
        const bool book = feed == 8 || feed == 9 || feed == 11 || feed == 31 || feed == 55 || feed == 76;
        EXPECT_EQ(IsEcnBookFeed(feed), book) << feed;
        EXPECT_EQ(IsBookFeed(feed), book) << feed;
        EXPECT_EQ(IsPrimaryFeed(feed), feed == 1 || feed == 2 || feed == 15 || feed == 45) << feed;
    }
    for (int32_t side = 0; side <= 6; ++side) EXPECT_EQ(IsBuySide(side), side == 1 || side == 4) << side;
    const int32_t marketLike[] = {1, 3, 6, 7, 12, 13, 101, 104, 106, 109};
    // Going up to 400 also covers the gaps between listed types: 104 must be true and 105 false.
    for (int32_t type = 0; type <= 400; ++type) {
        bool expected = false;
        for (int32_t t : marketLike) expected = expected || t == type;
        EXPECT_EQ(IsMarketLikeOrderType(type), expected) << type;
    }
}
