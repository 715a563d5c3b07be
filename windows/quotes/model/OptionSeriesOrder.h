#pragma once
// The three orders of an option chain's series keys ("ROOT MMYY STRIKE"): by month (expiry, strike,
// root), by strike (strike, expiry, root) and by symbol (root, expiry, strike). Each answers whether
// the first key sorts before the second and is a strict weak ordering: two tokens that differ as text
// but read the same (strikes "5" and "5.0") hand the decision to the next token, so keys that differ
// only in spelling are equivalent and nothing else is.

#include <string>

struct SERIES_TOKENS {
    std::string root;
    std::string expiry;
    std::string strike;
};

// Root up to the first blank, expiry up to the next, strike up to the next blank or the end; a
// missing token is empty and adjacent blanks give an empty token.
SERIES_TOKENS SplitSeriesKey(const std::string& key);

// Token comparisons: negative, zero (equivalent) or positive.
int CompareExpiryTokens(const std::string& a, const std::string& b);
int CompareStrikeTokens(const std::string& a, const std::string& b);

bool CompareSeriesByMonth(const std::string& a, const std::string& b);
bool CompareSeriesByStrike(const std::string& a, const std::string& b);
bool CompareSeriesBySymbol(const std::string& a, const std::string& b);
