#include "settings/CIniStore.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/CFileReplace.h"
#include "foundation/CParser.h"
#include "platform/core/NumberRead.h"
#include "platform/core/Paths.h"
#include "platform/core/ScreenPlacement.h"

namespace {

constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

std::string_view TrimRight(std::string_view text)
{
    const size_t last = text.find_last_not_of(kWhiteSpace);
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string_view Trim(std::string_view text)
{
    text = TrimRight(text);
    const size_t first = text.find_first_not_of(kWhiteSpace);
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

// A stored integer as the C library reads it ("12abc" is 12); false when there is no digit or the
// number does not fit 32 bits, so the caller keeps its value. An unsigned target takes a negative
// number modulo 2^32, as a stream extraction does.
bool ReadInt32(const std::string& text, int64_t low, int64_t high, int64_t& value)
{
    const char* end = nullptr;
    const int64_t v = ReadInt64(text.c_str(), &end, 10);
    if (end == text.c_str() || v < low || v > high)
        return false;
    value = v;
    return true;
}

std::string FormatFloat(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

std::string ErrnoText(const char* what, const std::string& path)
{
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

}  // namespace

void CIniStore::LoadText(std::string_view text)
{
    size_t pos = 0;
    for (;;) {
        const size_t bracket = text.find(']', pos);
        // A record cut off before its closing bracket, or right after it, is dropped.
        if (bracket == std::string_view::npos || bracket + 1 >= text.size()) {
            if (!Trim(text.substr(pos)).empty())
                ++damagedRecords;
            return;
        }
        const std::string_view head = Trim(text.substr(pos, bracket - pos));
        // A section part that does not start the line with "[" took in text that is no record.
        if (head.empty() || head.front() != '[' || head.find_first_of("\r\n") != std::string_view::npos)
            ++damagedRecords;
        size_t lineEnd = text.find('\n', bracket + 1);
        if (lineEnd == std::string_view::npos)
            lineEnd = text.size();
        const std::string_view line = text.substr(bracket + 1, lineEnd - bracket - 1);
        pos = lineEnd < text.size() ? lineEnd + 1 : text.size();

        const std::string_view section = head.empty() ? head : head.substr(1);
        const size_t equals = line.find('=');
        const std::string_view key = Trim(line.substr(0, equals));
        // A zero byte ends a value, as it ends every text the program holds.
        std::string_view value = equals == std::string_view::npos ? line : line.substr(equals + 1);
        value = TrimRight(value.substr(0, value.find('\0')));

        KEY_MAP& keys = Section(section, true)->second;
        auto keyIt = keys.lower_bound(key);
        if (keyIt == keys.end() || keyIt->first != key)
            keys.emplace_hint(keyIt, std::string(key), std::string(value));
        else
            keyIt->second.assign(value);
    }
}

bool CIniStore::Load(std::string_view path)
{
    const std::string real = ResolveStoredFile(std::string(path));
    std::FILE* file = std::fopen(real.c_str(), "rb");
    if (!file) {
        errorText = ErrnoText("Can't open", real);
        return false;
    }
    std::string content;
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        content.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        errorText = "Can't read " + real;
        return false;
    }
    LoadText(content);
    return true;
}

std::string CIniStore::SaveText() const
{
    std::string out;
    for (const auto& [section, keys] : sections_) {
        for (const auto& [key, value] : keys) {
            out += '[';
            out += section;
            out += ']';
            out += key;
            out += '=';
            // A value cannot hold a line break or a zero: what follows one would be read back as
            // a record of its own. Each becomes a blank.
            const size_t start = out.size();
            out += value;
            for (size_t i = start; i < out.size(); ++i)
                if (out[i] == '\r' || out[i] == '\n' || out[i] == '\0')
                    out[i] = ' ';
            out += "\r\n";
        }
        out += "\r\n";
    }
    return out;
}

bool CIniStore::Save(std::string_view path, std::string_view backupPath)
{
    const std::string real = ResolveStoredFile(std::string(path));
    const std::string backup = backupPath.empty() ? std::string() : ResolveStoredFile(std::string(backupPath));
    return ReplaceFile(real, SaveText(), backup, &errorText);
}

CIniStore::SECTION_MAP::value_type* CIniStore::Section(std::string_view section, bool create) const
{
    if (last_.entry && last_.entry->first == section)
        return last_.entry;
    auto it = sections_.find(section);
    if (it == sections_.end()) {
        if (!create)
            return nullptr;
        it = sections_.emplace(std::string(section), KEY_MAP()).first;
    }
    last_.entry = &*it;
    return last_.entry;
}

const std::string* CIniStore::Find(std::string_view section, std::string_view key, bool& sectionFound) const
{
    const SECTION_MAP::value_type* entry = Section(section, false);
    sectionFound = entry != nullptr;
    if (!sectionFound)
        return nullptr;
    const auto keyIt = entry->second.find(key);
    return keyIt == entry->second.end() ? nullptr : &keyIt->second;
}

bool CIniStore::GetString(std::string_view section, std::string_view key, std::string& text) const
{
    bool found;
    const std::string* value = Find(section, key, found);
    if (!found)
        return false;
    if (value)
        text.assign(TrimRight(*value));
    else
        text.resize(TrimRight(text).size());
    return true;
}

bool CIniStore::GetInt(std::string_view section, std::string_view key, int32_t& value) const
{
    std::string text;
    if (!GetString(section, key, text))
        return false;
    int64_t v;
    if (ReadInt32(text, INT32_MIN, INT32_MAX, v))
        value = static_cast<int32_t>(v);
    return true;
}

bool CIniStore::GetUInt(std::string_view section, std::string_view key, uint32_t& value) const
{
    std::string text;
    if (!GetString(section, key, text))
        return false;
    int64_t v;
    if (ReadInt32(text, -int64_t(UINT32_MAX), UINT32_MAX, v))
        value = static_cast<uint32_t>(v);
    return true;
}

bool CIniStore::GetLong(std::string_view section, std::string_view key, int32_t& value) const
{
    return GetInt(section, key, value);
}

bool CIniStore::GetULong(std::string_view section, std::string_view key, uint32_t& value) const
{
    return GetUInt(section, key, value);
}

bool CIniStore::GetFloat(std::string_view section, std::string_view key, float& value) const
{
    std::string text;
    if (!GetString(section, key, text))
        return false;
    const char* end = nullptr;
    const float v = ReadFloat(text.c_str(), &end);
    if (end != text.c_str() && std::isfinite(v))
        value = v;
    return true;
}

bool CIniStore::GetRect(std::string_view section, std::string_view key, RECT& rect) const
{
    std::string text;
    if (!GetString(section, key, text) || text.empty())
        return false;
    // Stored as bottom,left,right,top. A shorter text leaves the missing sides as they were. A side
    // beyond any screen (a damaged file) leaves the whole rectangle as it was.
    RECT read = rect;
    LONG* const sides[4] = {&read.bottom, &read.left, &read.right, &read.top};
    CParser parser(text.c_str(), 1);
    for (LONG* side : sides) {
        const char* field = parser.NextToken(",");
        if (!field)
            break;
        const int64_t value = ReadInt64(field, nullptr, 10);
        if (value < -kMaxStoredCoordinate || value > kMaxStoredCoordinate)
            return true;
        *side = static_cast<LONG>(value);
    }
    rect = read;
    return true;
}

bool CIniStore::GetByteArray(std::string_view section, std::string_view key, void* buffer, int count) const
{
    std::string text;
    if (!GetString(section, key, text) || text.empty())
        return false;
    // Two encodings exist: two hexadecimal characters per byte (what Save writes) and, in older
    // files, one literal character per byte. The first two-character item switches this read to
    // hexadecimal. Bytes that the text does not reach keep their value.
    auto* bytes = static_cast<unsigned char*>(buffer);
    CParser parser(text.c_str(), 1);
    bool hex = false;
    int length = 0;
    for (int i = 0; i < count; ++i) {
        int itemLength = -1;
        const char* item = parser.NextToken(",", &itemLength);
        if (!item)
            break;
        // A last item without its comma counts with the length of the item before it.
        if (itemLength >= 0)
            length = itemLength;
        if (length == 2)
            hex = true;
        if (hex)
            bytes[i] = static_cast<unsigned char>(ReadULong(item, nullptr, 16));
        else
            bytes[i] = static_cast<unsigned char>(item[0]);
    }
    return true;
}

bool CIniStore::GetSection(std::string_view section, KEY_MAP& keys) const
{
    const auto it = sections_.find(section);
    if (it == sections_.end())
        return false;
    keys = it->second;
    return true;
}

bool CIniStore::PutString(std::string_view section, std::string_view key, std::string_view text)
{
    KEY_MAP& keys = Section(section, true)->second;
    auto keyIt = keys.lower_bound(key);
    if (keyIt == keys.end() || keyIt->first != key)
        keys.emplace_hint(keyIt, std::string(key), std::string(text));
    else
        keyIt->second.assign(text);
    return true;
}

bool CIniStore::PutInt(std::string_view section, std::string_view key, int32_t value)
{
    return PutString(section, key, std::to_string(value));
}

bool CIniStore::PutUInt(std::string_view section, std::string_view key, uint32_t value)
{
    return PutString(section, key, std::to_string(value));
}

bool CIniStore::PutLong(std::string_view section, std::string_view key, int32_t value)
{
    return PutInt(section, key, value);
}

bool CIniStore::PutULong(std::string_view section, std::string_view key, uint32_t value)
{
    return PutUInt(section, key, value);
}

bool CIniStore::PutFloat(std::string_view section, std::string_view key, float value)
{
    return PutString(section, key, FormatFloat(value));
}

bool CIniStore::PutRect(std::string_view section, std::string_view key, const RECT& rect)
{
    char text[64];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d", rect.bottom, rect.left, rect.right, rect.top);
    return PutString(section, key, text);
}

bool CIniStore::PutByteArray(std::string_view section, std::string_view key, const void* bytes, int count)
{
    std::string text;
    if (count > 0) {
        text.reserve(static_cast<size_t>(count) * 3);
        const auto* p = static_cast<const unsigned char*>(bytes);
        static constexpr char kDigits[] = "0123456789ABCDEF";
        for (int i = 0; i < count; ++i) {
            text += p[i] < 0x10 ? ' ' : kDigits[p[i] >> 4];
            text += kDigits[p[i] & 0x0F];
            text += ',';
        }
    }
    return PutString(section, key, text);
}
