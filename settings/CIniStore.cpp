#include "settings/CIniStore.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include "foundation/CFileReplace.h"
#include "foundation/CParser.h"
#include "foundation/TextEncoding.h"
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
bool ReadInt32(const char* text, int64_t low, int64_t high, int64_t& value)
{
    const char* end = nullptr;
    const int64_t v = ReadInt64(text, &end, 10);
    if (end == text || v < low || v > high)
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

size_t HashText(std::string_view text)
{
    return std::hash<std::string_view>()(text);
}

// A key's slot depends on its section too, so one table holds the keys of every section.
size_t EntryHash(uint32_t section, std::string_view key)
{
    return HashText(key) ^ ((section + size_t{1}) * size_t{0x9E3779B97F4A7C15u});
}

// The first sixteen bytes as two numbers that order like the bytes (a shorter text padded with
// zeros): most comparisons of a sort end on them without comparing the texts.
struct ORDERED {
    uint64_t high;
    uint64_t low;
    std::string_view text;
    uint32_t index;

    ORDERED(std::string_view name, uint32_t at) : high(Word(name, 0)), low(Word(name, 8)), text(name), index(at) {}
    bool operator<(const ORDERED& other) const
    {
        if (high != other.high)
            return high < other.high;
        if (low != other.low)
            return low < other.low;
        return text < other.text;
    }

private:
    static uint64_t Word(std::string_view text, size_t from)
    {
        unsigned char bytes[8] = {};
        if (text.size() > from)
            std::memcpy(bytes, text.data() + from, std::min<size_t>(text.size() - from, 8));
        uint64_t word = 0;
        for (unsigned char byte : bytes)
            word = word << 8 | byte;
        return word;
    }
};

// Makes the table at least twice `count` (a free slot ends every probe), putting every item of `items`
// (each with its `hash`) back in when it grows.
template <class T>
void Rehash(std::vector<uint32_t>& slots, const std::vector<T>& items, size_t count)
{
    if ((count + 1) * 2 <= slots.size())
        return;
    size_t size = std::max<size_t>(slots.size() * 2, 16);
    while ((count + 1) * 2 > size)
        size *= 2;
    slots.assign(size, 0);
    const size_t mask = size - 1;
    for (size_t i = 0; i < items.size(); ++i) {
        size_t slot = items[i].hash & mask;
        while (slots[slot] != 0)
            slot = (slot + 1) & mask;
        slots[slot] = static_cast<uint32_t>(i + 1);
    }
}

std::string ErrnoText(const char* what, const std::string& path)
{
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

}  // namespace

void CIniStore::LoadText(std::string_view text)
{
    // What a file adds to the store is about its own size: one allocation takes it.
    text_.reserve(text_.size() + text.size() + text.size() / 8);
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
        if (head.empty() || head.front() != '[' || head.find('\r') != std::string_view::npos ||
            head.find('\n') != std::string_view::npos)
            ++damagedRecords;
        size_t lineEnd = text.find('\n', bracket + 1);
        if (lineEnd == std::string_view::npos)
            lineEnd = text.size();
        const std::string_view line = text.substr(bracket + 1, lineEnd - bracket - 1);
        pos = lineEnd < text.size() ? lineEnd + 1 : text.size();

        const std::string_view section = head.empty() ? head : head.substr(1);
        const size_t equals = line.find('=');
        // Every record the saver writes holds "=": a line without it is a record cut short (a file
        // cut inside "[Connections]Server address" must not make the key its own value).
        if (equals == std::string_view::npos) {
            ++damagedRecords;
            continue;
        }
        const std::string_view key = Trim(line.substr(0, equals));
        // A zero byte ends a value, as it ends every text the program holds.
        std::string_view value = line.substr(equals + 1);
        value = TrimRight(value.substr(0, value.find('\0')));
        Put(section, key, value);
        lastRead_ = FindSection(section);
    }
}

bool CIniStore::Load(std::string_view path)
{
    notText = false;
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
    std::string storage, why;
    std::string_view text;
    if (!TextEncoding::ToSingleByte(content, storage, text, why)) {
        errorText = "The file " + why;
        notText = true;
        return false;
    }
    LoadText(text);
    return true;
}

std::string_view CIniStore::LastReadSection() const
{
    return lastRead_ == kNone ? std::string_view() : Text(sections_[lastRead_].name, sections_[lastRead_].nameLength);
}

std::vector<uint32_t> CIniStore::SortedSections() const
{
    std::vector<ORDERED> named;
    named.reserve(sections_.size());
    for (size_t i = 0; i < sections_.size(); ++i) {
        named.emplace_back(Text(sections_[i].name, sections_[i].nameLength), static_cast<uint32_t>(i));
    }
    std::sort(named.begin(), named.end());
    std::vector<uint32_t> order;
    order.reserve(named.size());
    for (const ORDERED& item : named)
        order.push_back(item.index);
    return order;
}

void CIniStore::SectionEntries(const SECTION& section, std::vector<uint32_t>& entries) const
{
    entries.clear();
    for (uint32_t e = section.first; e != kNone; e = entries_[e].next)
        entries.push_back(e);
}

void CIniStore::KeyOrder(const std::vector<uint32_t>& entries, std::vector<uint32_t>& order) const
{
    std::vector<ORDERED> keys;
    keys.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        keys.emplace_back(Text(entries_[entries[i]].key, entries_[entries[i]].keyLength), static_cast<uint32_t>(i));
    std::sort(keys.begin(), keys.end());
    order.clear();
    for (const ORDERED& item : keys)
        order.push_back(item.index);
}

bool CIniStore::SameKeys(const std::vector<uint32_t>& one, const std::vector<uint32_t>& other) const
{
    if (one.size() != other.size())
        return false;
    for (size_t i = 0; i < one.size(); ++i) {
        const ENTRY& a = entries_[one[i]];
        const ENTRY& b = entries_[other[i]];
        if (Text(a.key, a.keyLength) != Text(b.key, b.keyLength))
            return false;
    }
    return true;
}

std::string CIniStore::SaveText() const
{
    size_t size = 2 * sections_.size();
    for (const ENTRY& entry : entries_)
        size += sections_[entry.section].nameLength + entry.keyLength + entry.valueLength + 5;
    std::string out;
    out.reserve(size);
    // Sections of one kind (the windows) take the same keys in the same order: the order found for
    // one section serves the next one whose keys match it.
    std::vector<uint32_t> entries;
    std::vector<uint32_t> previous;
    std::vector<uint32_t> order;
    for (const uint32_t s : SortedSections()) {
        const SECTION& section = sections_[s];
        const std::string_view name = Text(section.name, section.nameLength);
        SectionEntries(section, entries);
        if (!SameKeys(entries, previous)) {
            KeyOrder(entries, order);
            previous = entries;
        }
        for (const uint32_t at : order) {
            const ENTRY& entry = entries_[entries[at]];
            out += '[';
            out += name;
            out += ']';
            out += Text(entry.key, entry.keyLength);
            out += '=';
            // A value cannot hold a line break or a zero: what follows one would be read back as
            // a record of its own. Each becomes a blank.
            const char* value = text_.data() + entry.value;
            const size_t start = out.size();
            out.append(value, entry.valueLength);
            if (std::memchr(value, '\r', entry.valueLength) || std::memchr(value, '\n', entry.valueLength) ||
                std::memchr(value, '\0', entry.valueLength))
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

size_t CIniStore::Append(std::string_view bytes)
{
    // Growing the text writes the zero byte that ends the new one.
    const size_t at = text_.size();
    text_.resize(at + bytes.size() + 1);
    if (!bytes.empty())
        std::memcpy(text_.data() + at, bytes.data(), bytes.size());
    return at;
}

uint32_t CIniStore::FindSection(std::string_view section) const
{
    if (last_ != kNone && Text(sections_[last_].name, sections_[last_].nameLength) == section)
        return last_;
    if (sectionSlots_.empty())
        return kNone;
    const size_t hash = HashText(section);
    const size_t mask = sectionSlots_.size() - 1;
    for (size_t slot = hash & mask; sectionSlots_[slot] != 0; slot = (slot + 1) & mask) {
        const uint32_t s = sectionSlots_[slot] - 1;
        if (sections_[s].hash == hash && Text(sections_[s].name, sections_[s].nameLength) == section) {
            last_ = s;
            return s;
        }
    }
    return kNone;
}

uint32_t CIniStore::AddSection(std::string_view section)
{
    Rehash(sectionSlots_, sections_, sections_.size() + 1);
    const size_t hash = HashText(section);
    const auto s = static_cast<uint32_t>(sections_.size());
    sections_.push_back(SECTION{Append(section), section.size(), hash, kNone, kNone});
    const size_t mask = sectionSlots_.size() - 1;
    size_t slot = hash & mask;
    while (sectionSlots_[slot] != 0)
        slot = (slot + 1) & mask;
    sectionSlots_[slot] = s + 1;
    last_ = s;
    return s;
}

uint32_t CIniStore::FindEntry(uint32_t section, std::string_view key, size_t hash) const
{
    if (entrySlots_.empty())
        return kNone;
    const size_t mask = entrySlots_.size() - 1;
    for (size_t slot = hash & mask; entrySlots_[slot] != 0; slot = (slot + 1) & mask) {
        const ENTRY& entry = entries_[entrySlots_[slot] - 1];
        if (entry.hash == hash && entry.section == section && Text(entry.key, entry.keyLength) == key)
            return entrySlots_[slot] - 1;
    }
    return kNone;
}

void CIniStore::Put(std::string_view section, std::string_view key, std::string_view value)
{
    // A text read from this store (GetText, SectionNames) may be put back: the store's text moves
    // when it grows, so such a text is copied first.
    const auto inside = [this](std::string_view bytes) {
        const std::less<const char*> before;
        return !bytes.empty() && !before(bytes.data(), text_.data()) &&
               before(bytes.data(), text_.data() + text_.size());
    };
    if (inside(section) || inside(key) || inside(value)) {
        const std::string copies[3] = {std::string(section), std::string(key), std::string(value)};
        Put(copies[0], copies[1], copies[2]);
        return;
    }

    uint32_t s = FindSection(section);
    if (s == kNone)
        s = AddSection(section);
    const size_t hash = EntryHash(s, key);
    const uint32_t found = FindEntry(s, key, hash);
    if (found != kNone) {
        ENTRY& entry = entries_[found];
        if (value.size() <= entry.room) {
            if (!value.empty())
                std::memcpy(text_.data() + entry.value, value.data(), value.size());
            text_[entry.value + value.size()] = '\0';
        } else {
            entry.value = Append(value);
            entry.room = value.size();
        }
        entry.valueLength = value.size();
        return;
    }

    Rehash(entrySlots_, entries_, entries_.size() + 1);
    const auto e = static_cast<uint32_t>(entries_.size());
    const size_t keyAt = Append(key);
    const size_t valueAt = Append(value);
    entries_.push_back(ENTRY{keyAt, key.size(), valueAt, value.size(), value.size(), hash, s, kNone});
    const size_t mask = entrySlots_.size() - 1;
    size_t slot = hash & mask;
    while (entrySlots_[slot] != 0)
        slot = (slot + 1) & mask;
    entrySlots_[slot] = e + 1;
    SECTION& owner = sections_[s];
    if (owner.last == kNone)
        owner.first = e;
    else
        entries_[owner.last].next = e;
    owner.last = e;
}

const char* CIniStore::Find(std::string_view section, std::string_view key, bool& sectionFound,
                            size_t& length) const
{
    const uint32_t s = FindSection(section);
    sectionFound = s != kNone;
    if (!sectionFound)
        return nullptr;
    const uint32_t e = FindEntry(s, key, EntryHash(s, key));
    if (e == kNone)
        return nullptr;
    length = entries_[e].valueLength;
    return text_.data() + entries_[e].value;
}

bool CIniStore::HasSection(std::string_view section) const
{
    return FindSection(section) != kNone;
}

std::vector<std::string_view> CIniStore::SectionNames() const
{
    std::vector<std::string_view> names;
    names.reserve(sections_.size());
    for (const uint32_t s : SortedSections())
        names.push_back(Text(sections_[s].name, sections_[s].nameLength));
    return names;
}

CIniStore::SECTION_MAP CIniStore::Sections() const
{
    SECTION_MAP sections;
    for (const SECTION& section : sections_) {
        KEY_MAP& keys = sections[std::string(Text(section.name, section.nameLength))];
        for (uint32_t e = section.first; e != kNone; e = entries_[e].next)
            keys.emplace(Text(entries_[e].key, entries_[e].keyLength), Text(entries_[e].value, entries_[e].valueLength));
    }
    return sections;
}

bool CIniStore::GetText(std::string_view section, std::string_view key, std::string_view& text) const
{
    bool found;
    size_t length = 0;
    const char* value = Find(section, key, found, length);
    text = value ? TrimRight(std::string_view(value, length)) : std::string_view();
    return found;
}

bool CIniStore::GetString(std::string_view section, std::string_view key, std::string& text) const
{
    bool found;
    size_t length = 0;
    const char* value = Find(section, key, found, length);
    if (!found)
        return false;
    if (value)
        text.assign(TrimRight(std::string_view(value, length)));
    else
        text.resize(TrimRight(text).size());
    return true;
}

// The stored values are followed by a zero byte, so the number readers take them in place; blanks
// after a number change nothing it reads.
bool CIniStore::GetInt(std::string_view section, std::string_view key, int32_t& value) const
{
    bool found;
    size_t length = 0;
    const char* text = Find(section, key, found, length);
    if (!found)
        return false;
    int64_t v;
    if (text && ReadInt32(text, INT32_MIN, INT32_MAX, v))
        value = static_cast<int32_t>(v);
    return true;
}

bool CIniStore::GetUInt(std::string_view section, std::string_view key, uint32_t& value) const
{
    bool found;
    size_t length = 0;
    const char* text = Find(section, key, found, length);
    if (!found)
        return false;
    int64_t v;
    if (text && ReadInt32(text, -int64_t(UINT32_MAX), UINT32_MAX, v))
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
    bool found;
    size_t length = 0;
    const char* text = Find(section, key, found, length);
    if (!found)
        return false;
    if (!text)
        return true;
    const char* end = nullptr;
    const float v = ReadFloat(text, &end);
    if (end != text && std::isfinite(v))
        value = v;
    return true;
}

bool CIniStore::GetRect(std::string_view section, std::string_view key, RECT& rect) const
{
    bool found;
    size_t length = 0;
    const char* value = Find(section, key, found, length);
    if (!value)
        return false;
    const std::string_view trimmed = TrimRight(std::string_view(value, length));
    if (trimmed.empty())
        return false;
    // The field parser takes a zero-ended text: the value in place unless blanks were cut off.
    std::string copy;
    if (trimmed.size() < length)
        copy.assign(trimmed);
    const char* const text = copy.empty() ? value : copy.c_str();
    // Stored as bottom,left,right,top. A shorter text leaves the missing sides as they were. A side
    // beyond any screen (a damaged file) leaves the whole rectangle as it was.
    RECT read = rect;
    LONG* const sides[4] = {&read.bottom, &read.left, &read.right, &read.top};
    CParser parser(text, 1);
    for (LONG* side : sides) {
        const char* field = parser.NextToken(",");
        if (!field)
            break;
        const int64_t number = ReadInt64(field, nullptr, 10);
        if (number < -kMaxStoredCoordinate || number > kMaxStoredCoordinate)
            return true;
        *side = static_cast<LONG>(number);
    }
    rect = read;
    return true;
}

bool CIniStore::GetByteArray(std::string_view section, std::string_view key, void* buffer, int count) const
{
    bool found;
    size_t length = 0;
    const char* value = Find(section, key, found, length);
    if (!value)
        return false;
    const std::string_view trimmed = TrimRight(std::string_view(value, length));
    if (trimmed.empty())
        return false;
    // The field parser takes a zero-ended text: the value in place unless blanks were cut off.
    std::string copy;
    if (trimmed.size() < length)
        copy.assign(trimmed);
    const char* const text = copy.empty() ? value : copy.c_str();
    // Two encodings exist: two hexadecimal characters per byte (what Save writes) and, in older
    // files, one literal character per byte. The first two-character item switches this read to
    // hexadecimal. Bytes that the text does not reach keep their value.
    auto* bytes = static_cast<unsigned char*>(buffer);
    CParser parser(text, 1);
    bool hex = false;
    int itemsLength = 0;
    for (int i = 0; i < count; ++i) {
        int itemLength = -1;
        const char* item = parser.NextToken(",", &itemLength);
        if (!item)
            break;
        // A last item without its comma counts with the length of the item before it.
        if (itemLength >= 0)
            itemsLength = itemLength;
        if (itemsLength == 2)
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
    const uint32_t s = FindSection(section);
    if (s == kNone)
        return false;
    keys.clear();
    for (uint32_t e = sections_[s].first; e != kNone; e = entries_[e].next)
        keys.emplace(Text(entries_[e].key, entries_[e].keyLength), Text(entries_[e].value, entries_[e].valueLength));
    return true;
}

bool CIniStore::GetSection(std::string_view section, KEY_VIEWS& keys) const
{
    const uint32_t s = FindSection(section);
    if (s == kNone)
        return false;
    std::vector<uint32_t> entries;
    std::vector<uint32_t> order;
    SectionEntries(sections_[s], entries);
    KeyOrder(entries, order);
    keys.clear();
    keys.reserve(order.size());
    for (const uint32_t at : order) {
        const ENTRY& entry = entries_[entries[at]];
        keys.emplace_back(Text(entry.key, entry.keyLength), Text(entry.value, entry.valueLength));
    }
    return true;
}

bool CIniStore::PutString(std::string_view section, std::string_view key, std::string_view text)
{
    Put(section, key, text);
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
