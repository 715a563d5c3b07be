#pragma once
// The commission per share. The profile keeps it as the text the Trading page's box showed at OK (digits
// and one point as typed, or whatever a hand-edited profile holds); the P&L figures read it here with the
// C library's rules ("0.005", "12abc" reads 12, "abc" and "" read 0). A text that reads as no finite float
// (an exponent or a run of digits past the float's range, "nan", "inf") is no commission and reads 0: it
// would otherwise turn every P&L figure it is taken from into "NaN" or "Inf".

#include <string>

float CommissionPerShare(const std::string& storedText);
