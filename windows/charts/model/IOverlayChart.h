#pragma once
// What the overlay alignment asks of the chart control: the base symbol, the period code, the record
// count and record times of a series, and the record at a time value.

#include <string>

class IOverlayChart {
public:
    virtual ~IOverlayChart() = default;
    virtual std::string BaseSymbol() const = 0;                           // symbol property (38)
    virtual void SetPeriodCode(int code) = 0;                             // 58
    virtual int RecordCount(const std::string& series) = 0;               // 138
    virtual double RecordTime(const std::string& series, int record) = 0; // 93, 1-based
    virtual int RecordAt(double timeValue) = 0;                           // 118, negative: none there
};
