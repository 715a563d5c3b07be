#pragma once
// Reading a received commodity list (129) and a received commodity quote (130) from the bytes of their
// frames. The frame's bytes bound everything: a list reads only the items the frame holds, never more
// than its filled count or its slot count, at the 16-byte stride its sender writes whatever the head's
// item size says; a quote shorter than its record reads as far as the frame goes, the rest zero.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/CMsgCommodityQuote.h"

struct COMMODITY_LIST {
    int32_t subKind = 0;       // 0 roots, 1 contracts of root, 2 options of the contract in symbol
    std::string root;          // the head's root field
    std::string symbol;        // the header's symbol (the contract of a sub-kind 2 list)
    std::vector<std::string> items;
};

// False (out untouched) when the bytes do not hold the list's head. `bytes` is what the frame holds:
// the lesser of the size word and the bytes received.
bool ReadCommodityList(const void* frame, std::size_t bytes, COMMODITY_LIST& out);
// False when the bytes do not hold a message header.
bool ReadCommodityQuote(const void* frame, std::size_t bytes, CMsgCommodityQuote& out);

// The contract of a contract item: its text up to the first "|" ("ESZ8|Dec 08" gives "ESZ8"), leading "|"
// skipped, the whole text when it holds none.
std::string CommodityContractText(const std::string& item);

class CMessage;
// The same over a received message, its size word taken as the frame's length.
bool ReadCommodityList(const CMessage* message, COMMODITY_LIST& out);
bool ReadCommodityQuote(const CMessage* message, CMsgCommodityQuote& out);
