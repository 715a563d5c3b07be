#pragma once
// The one rule for a number a trader types into a field that takes a price, a size, a share count, a
// money amount or a percentage: the text must be a plain finite number inside the field's range with no
// more decimals than the field keeps, and the record's value, printed at the decimals the trader typed,
// must read back as the typed number. So "1234.56" is taken as the float nearest to 1234.56 (which is
// 1234.5600586: a price the wire has always carried that way), while 16777217 and 99999999999 (no float
// holds them) or "1234.5678" (the nearest float reads 1234.5677) are refused. Anything else is refused
// whole, so that no field ever keeps or sends a number other than the one typed ("1e39" is no price).
// The field names itself in the refusal, which states its range.
//
// One text gets one answer in every field of a kind:
// - A whole-number field (shares, counts, seconds, ports) takes blanks around, one sign and digits: the
//   class library's integer reading and the dummy trade's quantity check take nothing else, so "1,000",
//   "100.00" and "1/2" are refused there.
// - A field with decimals (prices, amounts, percentages) takes blanks around, one sign, digits with ","
//   between groups of three integer digits and one "."; or a fraction as prices are typed ("3/4",
//   "12 1/4"). The program shows prices with separators ("1,234.5000", and a spin writes "1,234.51"),
//   so a box must take back what it shows.
// - No field takes an exponent ("1e3", "1.5e2"): no trader types a price or a size that way, and the
//   dummy trade refuses it.
//
// "The decimals typed" are those of the number the text stands for, written out plainly, trailing zeros
// left out: "1234.5600" and "1234.56" both have 2 (a box the program filled at 4 decimals reads as the
// price it shows), and a fraction has those of its exact decimal ("12 1/4" is 12.25: 2). A price is held
// to its cents whatever was typed: a float field of at least 2 decimals counts no fewer than 2, so
// "131072.1" and "131072.10" (the nearest float is 131,072.09375, which is 131,072.09 at the cent) are
// refused, not taken as another cent.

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

// Why a text was refused, for the dialogs that answer in the class library's words.
enum class TYPED_REFUSAL {
    None,
    NoNumber,      // no plain number at all ("abc", "1e3", "12abc")
    NotWhole,      // a number, but a whole-number field takes digits alone ("1,000", "12.5", "1/2")
    BeyondRange,   // a number of the field's form outside its range ("-5" in a price, "99999999999")
    Decimals,      // inside the range, but more decimals than kept or not carried as typed ("1234.5678")
    KeyDropped,    // a key the trader typed never showed in the box
};

enum class TYPED_STATUS {
    Taken,    // `value` is the record's value, which reads back as the typed number
    Empty,        // nothing but blanks: the field decides what an empty box means
    NotANumber,   // no plain number at all ("abc", "inf", "12abc", "1e39")
    Refused,      // a number outside the range, not of the field's form, with too many decimals, or not
                  // carried exactly
};

struct TYPED_NUMBER {
    TYPED_STATUS status = TYPED_STATUS::Refused;
    double value = 0;   // the value as the record holds it (a float widened), when taken
    TYPED_REFUSAL refusal = TYPED_REFUSAL::None;   // when refused
    bool Taken() const { return status == TYPED_STATUS::Taken; }
    bool Refused() const { return status == TYPED_STATUS::NotANumber || status == TYPED_STATUS::Refused; }
};

TYPED_NUMBER ReadTypedNumber(std::string_view text, const NUMBER_FIELD& field);

// Whether a field of this kind lets `ch` in as it is typed (the box's own filter asks it): digits; a sign
// where the range goes below 0; and where the field keeps decimals, "," between digit groups and ".", as
// the rule above reads them and the spins write them. Every other character is refused on screen, so a
// whole-number field refuses "," and "." while a price field takes "1,234.50" key by key.
bool TypedNumberTakesChar(const NUMBER_FIELD& field, char ch);

// "Limit Price must be a number from 0 to 16,777,216 with at most 4 decimals." for the field; when the
// refused text is given and lies in the range at the field's decimals but the record cannot carry it,
// the nearest value it carries is named at the decimals typed: "...with at most 4 decimals; it cannot
// carry 1234.5678 (the nearest it carries is 1,234.5677).".
std::string TypedNumberRefusal(const NUMBER_FIELD& field, std::string_view refusedText = {});

// The refusal of a field a key was dropped from: it names the field, says a character typed there was not
// taken and what the field now reads ("A character typed into Min Price was not taken: the field now reads
// "10.50". ..."), so the trader sees the number before it goes anywhere.
std::string TypedNumberDroppedKeyRefusal(const NUMBER_FIELD& field, std::string_view shown);

// What a number field answers when a window asks it for its number: the number taken, an empty box
// (the window decides what that means), or the refusal to show the trader. `keyDropped`: a key the
// trader typed into the field never showed in it (a filter, a hotkey or the window's own command took
// it, or the program emptied the box under the key), so the text is not what was typed and is refused
// whole whatever it reads as, with TypedNumberDroppedKeyRefusal. Once the trader has been shown that
// refusal the field takes what it reads while it reads that (CEdit::NoteBoxShown).
struct FIELD_READING {
    TYPED_STATUS status = TYPED_STATUS::Refused;   // NotANumber and Refused are both refusals
    double value = 0;          // when taken: the record's value
    std::string refusal;       // when refused: the field's refusal, naming the field and its range
    TYPED_REFUSAL why = TYPED_REFUSAL::None;   // when refused: what kind of refusal
    bool Taken() const { return status == TYPED_STATUS::Taken; }
    bool Empty() const { return status == TYPED_STATUS::Empty; }
    bool Refused() const { return !Taken() && !Empty(); }
};

FIELD_READING ReadNumberField(std::string_view text, bool keyDropped, const NUMBER_FIELD& field);
