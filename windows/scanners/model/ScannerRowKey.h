#pragma once
// The key of a scanner row: the record's symbol in upper case, so that a symbol is found whatever
// case a record spells it in (the grid's key index compares exactly).

#include <string>

#include "protocol/CMessage.h"

std::string ScannerRowKey(const CMessage& message);
