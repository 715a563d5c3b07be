#include "windows/baskets/model/DispersionInput.h"

#include <cstdlib>

#include "foundation/TypedNumber.h"

namespace {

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
    seconds = std::atoi(hour.c_str()) * 3600 + std::atoi(minute.c_str()) * 60;
    return true;
}

}  // namespace

bool ParseDispersionTime(const std::string& text, std::string& hourText, std::string& minuteText,
                         std::string* error)
{
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return Refuse(error, kTimeMissingColon);
    if (text.size() - colon - 1 != 2)
        return Refuse(error, kTimeBadMinutes);
    const std::string hour = text.substr(0, colon);
    const int hours = std::atoi(hour.c_str());
    if (hours < 1 || hours > 24)
        return Refuse(error, kTimeBadHour);
    const std::string minute = text.substr(colon + 1);
    const int minutes = std::atoi(minute.c_str());
    if (minutes < 0 || minutes > 59)
        return Refuse(error, kTimeBadMinutes);
    hourText = hour;
    minuteText = minute;
    return true;
}

bool ReadDispersionRow(const std::string& startText, const std::string& endText, const std::string& percentText,
                       double heldTotal, Dispersion& row, std::string* error)
{
    const NUMBER_FIELD percentField = PercentField("Percent");
    const TYPED_NUMBER typed = ReadTypedNumber(percentText, percentField);
    if (typed.status == TYPED_STATUS::Refused)
        return Refuse(error, TypedNumberRefusal(percentField, percentText).c_str());
    const double percent = typed.Taken() ? typed.value : 0;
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
