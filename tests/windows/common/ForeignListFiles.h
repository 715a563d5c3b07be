#pragma once
// Files of other kinds a trader may pick by mistake in a list's Load command (the chooser offers "All
// Files"), and one list of each kind. Every kind refuses the others' files and these and keeps what it
// holds; the tables of each kind's tests walk them.

#include <string>
#include <vector>

namespace foreignfiles {

struct FILE_CASE {
    const char* what;
    std::string bytes;
};

inline const std::string kCsv = "Name,Value,Date,Count\r\nalpha,1,2,3\r\nbeta,4,5,6\r\n";
inline const std::string kProse =
    "Dear trader\r\nThank you for your order\r\nWe remain at your service\r\nKind regards\r\nThe desk\r\n";
inline const std::string kCommentBlock = "/*\r\n * Copyright notice\r\n * All rights reserved.\r\n */\r\n";

// One list of each kind, as the program writes it.
inline const std::string kPriceAlertList = "MSFT,25.50,27.00,0,earnings week\r\nIBM,0,130.25,2,\r\n";
inline const std::string kTrailingStopList = "MSFT,0.25,0,1,1\r\nIBM,0.50,1,0,0\r\n";
inline const std::string kSymbolList = "MSFT\r\nIBM\r\n";
inline const std::string kOvernightList = "IBM\t500\t82.15\r\nMSFT,-200,27.5,ARB1\r\n";

// The foreign files, and every list kind but `own` (its extension: "ale", "trl", "stk", "ovn").
inline std::vector<FILE_CASE> ForeignTo(const std::string& own)
{
    std::vector<FILE_CASE> cases = {{"a CSV table", kCsv}, {"prose", kProse}, {"a comment block", kCommentBlock}};
    if (own != "ale")
        cases.push_back({"a price alert list", kPriceAlertList});
    if (own != "trl")
        cases.push_back({"a trailing stop list", kTrailingStopList});
    if (own != "stk")
        cases.push_back({"a symbol list", kSymbolList});
    if (own != "ovn")
        cases.push_back({"an overnight positions list", kOvernightList});
    return cases;
}

}  // namespace foreignfiles
