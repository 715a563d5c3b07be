#pragma once
// The one rule for a number a trader types into a field that takes a price, a size, a share count, a
// money amount or a percentage: the text must be a plain finite number that the field's record carries
// exactly at the field's precision and inside its range. Anything else is refused whole, so that no
// field ever keeps or sends a number other than the one typed (a float cannot hold 99999999999, and
// "1e39" is no price). The field names itself in the refusal, which states its range.
//
// Accepted: blanks around, one sign, digits with "," between groups of three integer digits, one
// ".", an exponent ("1.5e2"); or a fraction as prices are typed ("3/4", "12 1/4"). Nothing else.

#include <string>
#include <string_view>

// What the field's value is kept in once taken.
enum class NUMBER_RECORD { Float, Double, Int32 };

struct NUMBER_FIELD {
    std::string name;             // as the window labels the field: "Limit Price"
    NUMBER_RECORD record = NUMBER_RECORD::Float;
    int decimals = 4;             // the most decimals the field keeps (0: whole numbers only)
    double minimum = 0;
    double maximum = 0;
};

// Every whole number up to 2^24 is a float; prices and price amounts in records are floats.
constexpr double kLargestFloatPrice = 16777216.0;
// An order above this many shares is refused by the order path; share fields stop there.
constexpr double kLargestOrderShares = 100000000.0;

// A price (or a price amount such as a pay-through): float, 4 decimals, 0 to 16,777,216.
NUMBER_FIELD PriceField(std::string name);
// A price difference that may be negative (an offset, a scale step): float, 4 decimals, +/- 16,777,216.
NUMBER_FIELD SignedPriceField(std::string name);
// Shares of an order: whole, 0 to 100,000,000.
NUMBER_FIELD SharesField(std::string name);
// Money held as a double: 2 decimals, +/- 1,000,000,000,000.
NUMBER_FIELD MoneyField(std::string name);
// A percentage: double, 2 decimals, 0 to 100.
NUMBER_FIELD PercentField(std::string name);

enum class TYPED_STATUS {
    Taken,    // `value` is the record's value, equal to the typed number
    Empty,        // nothing but blanks: the field decides what an empty box means
    NotANumber,   // no plain number at all ("abc", "inf", "12abc")
    Refused,      // a number outside the range, with too many decimals, or not carried exactly
};

struct TYPED_NUMBER {
    TYPED_STATUS status = TYPED_STATUS::Refused;
    double value = 0;   // the value as the record holds it (a float widened), when taken
    bool Taken() const { return status == TYPED_STATUS::Taken; }
    bool Refused() const { return status == TYPED_STATUS::NotANumber || status == TYPED_STATUS::Refused; }
};

TYPED_NUMBER ReadTypedNumber(std::string_view text, const NUMBER_FIELD& field);

// "Limit Price must be a number from 0 to 16,777,216 with at most 4 decimals." for the field; with
// the refused text when one is given and it lies in the range but the record cannot carry it exactly,
// the nearest value it can carry is named too.
std::string TypedNumberRefusal(const NUMBER_FIELD& field, std::string_view refusedText = {});
