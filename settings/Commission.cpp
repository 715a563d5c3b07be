#include "settings/Commission.h"

#include "platform/core/NumberRead.h"

float CommissionPerShare(const std::string& storedText) { return ReadFloat(storedText); }
