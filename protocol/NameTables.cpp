#include "protocol/NameTables.h"

#include <strings.h>

#include <cstring>

const char* GetFeedName(int32_t feed) {
    switch (feed) {
    case 0: return "None";
    case 1: return "NASDAQ";
    case 2: return "HyperFeed";
    case 3: return "SUMO";
    case 8: return "ARCA";
    case 9: return "BATS";
    case 11: return "NYOB";
    case 13: return "Clnt";
    case 14: return "Direct+";
    case 15: return "CME";
    case 16: return "Outside";
    case 19: return "LH";
    case 24: return "S&P";
    case 25: return "PHL";
    case 27: return "CHI";
    case 29: return "BOS";
    case 30: return "SUMO";
    case 31: return "INET";
    case 32: return "SDOT";
    case 33: return "CQS";
    case 34: return "CTS";
    case 35: return "OpenBook";
    case 37: return "LEHMAN";
    case 38: return "MDX";
    case 39: return "LEK";
    case 40: return "MC1";
    case 41: return "MC2";
    case 42: return "MC3";
    case 43: return "MC4";
    case 44: return "Locate";
    case 45: return "eSignal";
    case 46: return "UQDF";
    case 47: return "NQDS";
    case 48: return "UTDF";
    case 49: return "NBB";
    case 50: return "NOIS";
    case 51: return "MCOrder";
    case 52: return "Filter";
    case 55: return "EDGX";
    case 56: return "NYSEBestQuote";
    case 57: return "News";
    case 58: return "HybridStocks";
    case 59: return "NewYorkStockExchange";
    case 60: return "AmericanExchange";
    case 61: return "NationalBuletinBoard";
    case 62: return "BuletinBoard";
    case 63: return "NasdaqNationalMarket";
    case 64: return "SmallCapitalMarket";
    case 65: return "GlobalCrossing";
    case 66: return "SoS";
    case 67: return "NITE";
    case 68: return "CSFB";
    case 69: return "CBOT";
    case 70: return "IPE";
    case 71: return "ME";
    case 72: return "NYBOT";
    case 73: return "USFE";
    case 74: return "XEUREX";
    case 75: return "Risk";
    case 76: return "EDGA";
    case 77: return "TSE";
    case 78: return "AMEX";
    case 79: return "CBOE";
    case 80: return "PCX";
    case 81: return "BOX";
    case 82: return "ISE";
    case 83: return "PHLX";
    case 84: return "CMECBT";
    case 85: return "VSE";
    case 86: return "Penson";
    default: return "???";
    }
}

// One side code in two wordings. With orderForm it is the order's verb, otherwise what the trade
// did to the position: side 3 gives "SHORT" or "OPENING", side 4 "COVER" or "CLOSED". Both arrays
// share the range test, so they must stay the same length.
const char* GetPositionSideName(int32_t side, bool orderForm) {
    static const char* const kOrder[] = {"NONE", "BUY", "SELL", "SHORT", "COVER", "EXEMPT"};
    static const char* const kPosition[] = {"NONE", "OPENING", "CLOSED", "OPENING", "CLOSED", "SOLD"};
    if (side < 0 || side > 5) return "???";
    return orderForm ? kOrder[side] : kPosition[side];
}

const char* GetOrderCancelKindName(int32_t kind) {
    switch (kind) {
    case 1: return "Order";
    case 2: return "Cancel";
    default: return "???";
    }
}

const char* GetOrderTypeName(int32_t type, bool longForm) {
    switch (type) {
    case 0: return "None";
    case 1: return "Market";
    case 2: return "Limit";
    case 3: return "StpMkt";
    case 4: return "StpLmt";
    case 6: return "MktOnCls";
    case 7: return "MktOnOpn";
    case 8: return "LimitOnOpn";
    case 101: return "Shave";
    case 102: return "Half";
    case 103: return "Hidden";
    case 104: return longForm ? "Hunt market" : "Hunt";
    case 105: return longForm ? "Hunt limit" : "Hunt";
    case 106: return longForm ? "Go-for-it! market" : "Go-for-it!";
    case 107: return longForm ? "Go-for-it! limit" : "Go-for-it!";
    case 108: return "ShortDowntick";
    case 109: return longForm ? "Hunt new market" : "Hunt new";
    case 110: return longForm ? "Hunt new limit" : "Hunt new";
    case 301: return "SmartBid";
    case 302: return "SmartAsk";
    default: return "???";
    }
}

// Indexed by ORDER_STATUS, so the order of the names is the order of the codes: 3 is "Done". A
// status added to the enumeration needs a name at the end and a higher bound.
const char* GetStatusName(int32_t status) {
    static const char* const kNames[] = {"None", "Server", "Market", "Done", "Busted", "Correction", "Rejected"};
    if (status < 0 || status > 6) return "???";
    return kNames[status];
}

const char* GetSubscribeKindName(int32_t kind) {
    switch (kind) {
    case 0: return "Symbol";
    case 1: return "Sorter";
    case 2: return "HighLow";
    case 3: return "Alerts";
    case 4: return "Crossed";
    case 5: return "INET exec.";
    case 6: return "BATS exec.";
    case 7: return "REDI exec.";
    case 13: return "EDGA exec.";
    case 15: return "EDGX exec.";
    default: return "???";
    }
}

// The positions have to agree with CONNECTION_KIND: CONNECTION_CHART is 9 and finds "Chart",
// CONNECTION_MULTICAST is 11 and finds "Multicast". The table also names kinds that the
// enumeration leaves out, so an entry cannot be removed without shifting the later ones.
const char* GetConnectionKindName(int32_t kind) {
    static const char* const kNames[] = {"None",    "Order",    "Data",  "HTTP",  "Monitor",     "Drop Copy", "ZN Order",
                                         "ZN Data", "Risk Management", "Chart", "Filter Data", "Multicast", "Other"};
    if (kind < 0 || kind > 12) return "???";
    return kNames[kind];
}

// Source 0 gives an empty text, not a placeholder. Above the table 99 is a code of its own,
// "Unhandled"; other values, negative ones included, give "Default", so 12 does as well.
const char* GetNewsSourceName(int32_t source) {
    static const char* const kNames[] = {"",           "Briefing.com",   "BusinessWire", "MarketWire",
                                         "PRNewsWire", "PrimeZone",      "FlyOnTheWall", "CCNMatthews",
                                         "CanadaNewsWire", "SECFilings10", "MidnightTrader", "DowJones"};
    if (source >= 0 && source <= 11) return kNames[source];
    if (source == 99) return "Unhandled";
    return "Default";
}

// Follows the same scheme as the news sources: empty for 0, "Unhandled" for 99, "Default" for
// other codes outside the table. The last entry, "XETRA", is code 55.
const char* GetWorldExchangeName(int32_t exchange) {
    static const char* const kNames[] = {
        "",          "AMEX",        "Athens",      "Australia",   "Berlin",     "Bombay",     "Budapest",
        "Brux",      "CanadaTQS",   "Colombo",     "Copenhagen",  "Cyprus",     "Dubai",      "Euronext",
        "Frankfurt", "Helsinki",    "HongKong",    "Johanseburg", "Karachi",    "Kazakhstan", "Korea",
        "Kuwait",    "LSE",         "Mexico",      "Milan",       "Nasdaq",     "NasdaqMF",   "NasdaqNMS",
        "NasdaqOTCBB", "NsadaqSMALL", "NYSE",      "OFEX",        "Oslo",       "OTCPink",    "OtherOTC",
        "Paris",     "PCX",         "PinkSheets",  "RASDAQ",      "Shanghai",   "Singapore",  "SpanishCats",
        "Stockholm", "Taiwan",      "TaiwanOTC",   "TelAviv",     "Thailand",   "Tokyo",      "Toronto",
        "TorontoNEX", "TorontoVE",  "Valencia",    "Vienna",      "VirtX",      "Warsaw",     "XETRA"};
    // Ties the table's length to the bound 55 in the next line: a name added or lost stops the
    // build instead of leaving the range test out of step. It checks the count only, so two names
    // swapped would still compile.
    static_assert(sizeof(kNames) / sizeof(kNames[0]) == 56);
    if (exchange >= 0 && exchange <= 55) return kNames[exchange];
    if (exchange == 99) return "Unhandled";
    return "Default";
}

// The codes are the Windows Sockets numbers written out, so no Windows header is needed. Callers
// must pass that numbering: an errno value of a POSIX system is far smaller than 10004 and gives
// "Unknown error", as does 0.
const char* GetSocketErrorName(int32_t code) {
    switch (code) {
    case 10004: return "Interrupted system call (WSAEINTR)";
    case 10009: return "Bad file number (WSAEBADF)";
    case 10013: return "Access denied (WSAEACCES)";
    case 10014: return "Bad address (WSAEFAULT)";
    case 10022: return "Invalid argument (WSAEINVAL)";
    case 10024: return "Too many open files (WSAEMFILE)";
    case 10035: return "Operation would block (WSAEWOULDBLOCK)";
    case 10036: return "Operation now in progress (WSAEINPROGRESS)";
    case 10037: return "Operation already in progress (WSAEALREADY)";
    case 10038: return "Socket operation on non-socket (WSAENOTSOCK)";
    case 10039: return "Destination address required (WSAEDESTADDRREQ)";
    case 10040: return "Message too long (WSAEMSGSIZE)";
    case 10041: return "Protocol is wrong type for socket (WSAEPROTOTYPE)";
    case 10042: return "Bad protocol option (WSAENOPROTOOPT)";
    case 10043: return "Protocol not supported (WSAEPROTONOSUPPORT)";
    case 10044: return "Socket type not supported (WSAESOCKTNOSUPPORT)";
    case 10045: return "Operation not supported on socket (WSAEOPNOTSUPP)";
    case 10046: return "Protocol family not supported (WSAEPFNOSUPPORT)";
    case 10047: return "Address family not supported by protocol family (WSAEAFNOSUPPORT)";
    case 10048: return "Address already in use (WSAEADDRINUSE)";
    case 10049: return "Can't assign requested address (WSAEADDRNOTAVAIL)";
    case 10050: return "Network is down (WSAENETDOWN)";
    case 10051: return "ICMP network unreachable (WSAENETUNREACH)";
    case 10052: return "Network was reset (WSAENETRESET)";
    case 10053: return "Software caused connection abort (WSAECONNABORTED)";
    case 10054: return "Connection reset by peer (WSAECONNRESET)";
    case 10055: return "No buffer space is supported (WSAENOBUFS)";
    case 10056: return "Socket is already connected (WSAEISCONN)";
    case 10057: return "Socket is not connected (WSAENOTCONN)";
    case 10058: return "Can't send after socket shutdown (WSAESHUTDOWN)";
    case 10059: return "Too many references (WSAETOOMANYREFS)";
    case 10060: return "Connection timed out (WSAETIMEDOUT)";
    case 10061: return "Connection refused (WSAECONNREFUSED)";
    case 10062: return "Too many levels of symbolic links (WSAELOOP)";
    case 10063: return "Name too long (WSAENAMETOOLONG)";
    case 10064: return "Host is down (WSAEHOSTDOWN)";
    case 10065: return "Host is unreachable (WSAEHOSTUNREACH)";
    case 10066: return "Directory not empty (WSAENOTEMPTY)";
    case 10067: return "EPROCLIM returned (WSAEPROCLIM)";
    case 10068: return "EUSERS returned (WSAEUSERS)";
    case 10069: return "Disk quota exceeded (WSAEDQUOT)";
    case 10070: return "ESTALE returned (WSAESTALE)";
    case 10071: return "The object is remote (WSAEREMOTE)";
    case 10091: return "System not ready (WSASYSNOTREADY)";
    case 10092: return "Version is not supported (WSAVERNOTSUPPORTED)";
    case 10093: return "Not initialized (WSANOTINITIALISED)";
    case 11001: return "Host not found (WSAHOST_NOT_FOUND)";
    case 11002: return "Try again (WSATRY_AGAIN)";
    case 11003: return "Non-recoverable error (WSANO_RECOVERY)";
    case 11004: return "No data record available (WSANO_DATA)";
    default: return "Unknown error";
    }
}

namespace {

// One row of the lookup tables below: a venue name and the number it stands for, a feed id in two
// of the tables and an index in the third.
struct NAME_CODE {
    const char* name;
    int32_t code;
};

// Compares the first four characters without regard to case and returns the first row that fits.
// Longer text still matches, so "arca-x" finds ARCA, but "ARC" does not, because its closing zero
// differs from the fourth letter. Null and unknown text give 0, the same value as FEED_NONE. The
// caller passes the row count, which must not exceed the table.
int32_t MatchFirstFour(const char* text, const NAME_CODE* table, std::size_t n) {
    if (text == nullptr) return 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (::strncasecmp(text, table[i].name, 4) == 0) return table[i].code;
    }
    return 0;
}

}  // namespace

// Knows the same six feeds that IsEcnBookFeed accepts, so a result other than 0 always passes that
// test. The 6 must follow the table's length.
int32_t GetEcnFeedId(const char* text) {
    static const NAME_CODE kTable[] = {{"ARCA", 8}, {"BATS", 9}, {"INET", 31}, {"NYOB", 11}, {"EDGA", 76}, {"EDGX", 55}};
    return MatchFirstFour(text, kTable, 6);
}

// The smaller set, without EDGA and EDGX: "EDGX" gives 0 here but 55 from GetEcnFeedId.
int32_t GetEcnFeedId2(const char* text) {
    static const NAME_CODE kTable[] = {{"ARCA", 8}, {"BATS", 9}, {"INET", 31}, {"NYOB", 11}};
    return MatchFirstFour(text, kTable, 4);
}

// Returns an index, not a feed id. Since 0 is a real result (INET), a miss is -1, so callers
// cannot test for zero as they do with the feed lookups. Index 3 belongs to no name here, and NYOB
// is not listed.
int32_t GetEcnIndex(const char* text) {
    if (text == nullptr) return -1;
    static const NAME_CODE kTable[] = {{"INET", 0}, {"BATS", 1}, {"ARCA", 2}, {"EDGA", 4}, {"EDGX", 5}};
    for (const NAME_CODE& row : kTable) {
        // The whole text has to match here, apart from case: "arca" gives 2, but "ARCA-X", which
        // the four-letter lookups accept, gives -1.
        if (::strcasecmp(text, row.name) == 0) return row.code;
    }
    return -1;
}

// Keep this list in step with the table in GetEcnFeedId; a feed added to one and not the other
// would be found by name but fail this test, or the reverse.
bool IsEcnBookFeed(int32_t feed) {
    return feed == FEED_ARCA || feed == FEED_BATS || feed == FEED_NYOB || feed == FEED_INET || feed == FEED_EDGX ||
           feed == FEED_EDGA;
}

bool IsPrimaryFeed(int32_t feed) {
    return feed == FEED_NASDAQ || feed == FEED_HYPERFEED || feed == FEED_CME || feed == FEED_ESIGNAL;
}

// Buying and covering both acquire shares, so both count as the buy side. Every other value gives
// false, unknown codes and SIDE_NONE included, so false does not by itself mean a sale.
bool IsBuySide(int32_t side) { return side == SIDE_BUY || side == SIDE_COVER; }

// Of the paired types the market variant is listed and the limit variant is not: 3 but not 4, 104
// but not 105, 106 but not 107, 109 but not 110. Types 12 and 13 count as market-like too,
// although GetOrderTypeName has no text for them. An unknown type gives false.
bool IsMarketLikeOrderType(int32_t type) {
    switch (type) {
    case 1: case 3: case 6: case 7: case 12: case 13: case 101: case 104: case 106: case 109: return true;
    default: return false;
    }
}
