/*
 * Makes a row key by upper-casing a copy of the record's symbol.
 */
#include "windows/scanners/model/ScannerRowKey.h"

#include <cctype>

std::string ScannerRowKey(const CMessage& message)
{
    std::string key(message.Symbol());
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    for (char& c : key)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}
