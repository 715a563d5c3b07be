/*
 * Makes one slice out of the typed texts, or gives the first refusal. ReadDispersionRow judges the
 * percentage and then hands each time to TimeSeconds, which lets ParseDispersionTime check and
 * split the text before it converts the parts. The row is written only after the last check, so a
 * refusal leaves it unchanged.
 */
#include "windows/baskets/model/DispersionInput.h"

#include "foundation/TypedNumber.h"

namespace {

// The hour and the minutes of a time are typed numbers: whole, in their range, or refused whole ("9x"
// is no 9, "1e39" no 1).
const NUMBER_FIELD kHourField{"Hour", NUMBER_RECORD::Int32, 0, 1, 24};
const NUMBER_FIELD kMinuteField{"Minutes", NUMBER_RECORD::Int32, 0, 0, 59};

bool ReadTimePart(const std::string& text, const NUMBER_FIELD& field, int& value)
{
    const TYPED_NUMBER typed = ReadTypedNumber(text, field);
    value = static_cast<int>(typed.value);
    return typed.Taken();
}

// Returns false in every case, so a caller can refuse in one statement; a null error just loses
// the text.
bool Refuse(std::string* error, const char* text)
{
    if (error)
        *error = text;
    return false;
}

bool TimeSeconds(const std::string& text, int32_t& seconds, std::string* error)
{
    std::string hour, minute;
    if (!ParseDispersionTime(text, hour, minute, error))
        return false;
    int hours = 0, minutes = 0;
    // The answers are not tested, since ParseDispersionTime has just accepted these texts with the
    // same fields. "9:30" gives 9 * 3600 + 30 * 60 = 34200.
    ReadTimePart(hour, kHourField, hours);
    ReadTimePart(minute, kMinuteField, minutes);
    seconds = hours * 3600 + minutes * 60;
    return true;
}

}  // namespace

bool ParseDispersionTime(const std::string& text, std::string& hourText, std::string& minuteText,
                         std::string* error)
{
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return Refuse(error, kTimeMissingColon);
    // Counted from the first colon, so "9:5" and "9:30:00" are both refused for their minutes
    // before the hour is read.
    if (text.size() - colon - 1 != 2)
        return Refuse(error, kTimeBadMinutes);
    const std::string hour = text.substr(0, colon);
    int hours = 0;
    if (!ReadTimePart(hour, kHourField, hours))
        return Refuse(error, kTimeBadHour);
    const std::string minute = text.substr(colon + 1);
    int minutes = 0;
    if (!ReadTimePart(minute, kMinuteField, minutes))
        return Refuse(error, kTimeBadMinutes);
    hourText = hour;
    minuteText = minute;
    return true;
}

bool ReadDispersionRow(const std::string& startText, const std::string& endText, const FIELD_READING& reading,
                       double heldTotal, Dispersion& row, std::string* error)
{
    if (reading.Refused())
        return Refuse(error, reading.refusal.c_str());
    const double percent = reading.Taken() ? reading.value : 0;
    // Written as a negation so that NaN is refused as well.
    if (!(percent > 0))
        return Refuse(error, kPercentTooSmall);
    if (percent + heldTotal > 100)
        return Refuse(error, kPercentOver100);
    int32_t start = 0;
    if (startText != "NOW" && !TimeSeconds(startText, start, error))
        return false;
    int32_t end = 0;
    if (!TimeSeconds(endText, end, error))
        return false;
    row.start = start;
    row.end = end;
    row.percentage = percent;
    return true;
}
