#pragma once

// One line of message-log text per wire record.

#include <cstdint>
#include <string>

#include "protocol/CMessage.h"

// Direction codes of the log lines.
constexpr int32_t kLogDirectionReceived = 2;  // "==>"
constexpr int32_t kLogDirectionSent = 3;      // "<=="

const char* GetDirectionArrow(int32_t direction);

// Writes the line of a record into text and returns true; false (text untouched) when the record's type
// has no line, or when its size word is too small to hold the fields the line reads. Types 101, 102,
// 206, 208, 209, 232 and 233 give a line only with verbose set; an execution only when its status is
// not 0.
bool FormatMessageLogLine(const CMessage* record, int32_t direction, std::string& text, bool verbose = false);
