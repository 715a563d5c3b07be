#include "foundation/ClockText.h"

#include <ctime>

std::string TraderClockText(int32_t seconds)
{
    const std::time_t t = seconds;
    std::tm local{};
    char text[16] = {};
    if (!localtime_r(&t, &local))
        return {};
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}
