#pragma once
// The commission per share. The profile keeps it as the decimal text the Trading page took under the
// typed-number rule; the P&L figures read it here, as the stored number it is.

#include <string>

float CommissionPerShare(const std::string& storedText);
