/*
 * Reads or replaces one semicolon-ended section of a settings text by counting semicolons from the
 * start.
 */
#include "windows/common/model/SettingsSections.h"

std::string GetSettingsSection(const std::string& text, int index)
{
    size_t pos = 0;
    for (int i = 0; i < index; ++i) {
        const size_t semi = text.find(';', pos);
        if (semi == std::string::npos)
            return {};
        pos = semi + 1;
    }
    const size_t end = text.find(';', pos);
    // A tail without its semicolon is no section: "a;b" reads "" for index 1.
    if (end == std::string::npos)
        return {};
    return text.substr(pos, end - pos);
}

std::string ReplaceSettingsSection(const std::string& text, int index, const std::string& value)
{
    std::string out = text;
    size_t pos = 0;
    for (int i = 0; i < index; ++i) {
        size_t semi = out.find(';', pos);
        if (semi == std::string::npos) {
            // Pads up to the wanted section: "a;" with index 2 and value "x" becomes "a;;" and
            // then "a;;x;".
            out += ";";
            semi = out.size() - 1;
        }
        pos = semi + 1;
    }
    const size_t end = out.find(';', pos);
    if (end == std::string::npos)
        return out.substr(0, pos) + value + ";";
    return out.substr(0, pos) + value + out.substr(end);
}
