#pragma once

// Collections as one profile value: every element followed by "," ("A,B,C,"), a name-to-number map
// as "name,value," pairs, and the market-data filter record as text. Splitting follows CParser with
// the delimiter ","; an element holding a comma therefore comes back as two elements.

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/ScannerRecords.h"

using STRING_LIST = std::list<std::string>;
using STRING_VECTOR = std::vector<std::string>;
using INT_MAP = std::map<std::string, int32_t>;

void SplitToVector(std::string_view text, STRING_VECTOR& items);
void SplitToList(std::string_view text, STRING_LIST& items);
void SplitToIntMap(std::string_view text, INT_MAP& map);

void JoinVector(const STRING_VECTOR& items, std::string& text);
void JoinList(const STRING_LIST& items, std::string& text);
void JoinIntMap(const INT_MAP& map, std::string& text);

// The string-list codecs under the names the list windows know them by.
inline void SplitToStringList(std::string_view text, STRING_LIST& items) { SplitToList(text, items); }
inline void JoinStringList(const STRING_LIST& items, std::string& text) { JoinList(items, text); }

// The first market filter record as text: its 536 bytes as 1072 upper-case hexadecimal digits and
// a ";". Empty when there is no record. (Records hold zero bytes, which a profile line cannot.)
void FiltersToText(const std::vector<CMsgMarketFilter>& filters, std::string& text);

// Reads the form above or the older one (each byte as one character followed by "~", then ";").
// A text shorter than 536 characters changes nothing; otherwise the vector becomes one record.
void TextToFilters(std::string_view text, std::vector<CMsgMarketFilter>& filters);
