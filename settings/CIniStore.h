#pragma once

// The in-memory ini store under the profile and every layout file.
//
// A file is a list of records "[section]key=value", one per line, the section repeated on every line.
// The store writes sections and keys in byte order (case-sensitive), CRLF line ends, one empty line
// after each section. It knows nothing of the profile's keys.
// A value ends at a zero byte when read; a line break or zero in a value is written as a blank, so no
// value can add records to the file.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/WinTypes.h"

class CIniStore {
public:
    using KEY_MAP = std::map<std::string, std::string, std::less<>>;
    using SECTION_MAP = std::map<std::string, KEY_MAP, std::less<>>;

    // Adds every record of the file (the path may be in stored form). The bytes are read as the
    // trader's list files are (TextEncoding: a UTF-8 or UTF-16 file as the single-byte text it holds).
    // False when the file cannot be opened, or holds a character the single-byte text has no place for
    // (`notText` is then set); the store is then unchanged.
    bool Load(std::string_view path);
    bool notText = false;
    // The same for text already in memory.
    void LoadText(std::string_view text);

    // Records of the text read so far whose section part was not "[" name at the start of a line
    // (stray text, a line without its bracket, a file cut inside a record): they are read as the
    // format says, but the file was damaged. A line without "=" is counted too, and not read.
    size_t damagedRecords = 0;

    // Writes the whole store. The file is written beside the target and renamed over it only once it
    // is complete, so a failed save leaves the old file as it was. False (with the reason in
    // `errorText`) when anything fails. With a backup path, the old file is first kept under it.
    bool Save(std::string_view path, std::string_view backupPath = std::string_view());
    // The file's bytes as Save writes them.
    std::string SaveText() const;

    bool GetString(std::string_view section, std::string_view key, std::string& text) const;
    bool GetInt(std::string_view section, std::string_view key, int32_t& value) const;
    bool GetUInt(std::string_view section, std::string_view key, uint32_t& value) const;
    bool GetLong(std::string_view section, std::string_view key, int32_t& value) const;
    bool GetULong(std::string_view section, std::string_view key, uint32_t& value) const;
    bool GetFloat(std::string_view section, std::string_view key, float& value) const;
    bool GetRect(std::string_view section, std::string_view key, RECT& rect) const;
    bool GetByteArray(std::string_view section, std::string_view key, void* buffer, int count) const;
    // The section's keys and values; false (keys unchanged) when the section is missing.
    bool GetSection(std::string_view section, KEY_MAP& keys) const;
    // The same without copies, in byte order of the keys: valid until the store next changes.
    using KEY_VIEWS = std::vector<std::pair<std::string_view, std::string_view>>;
    bool GetSection(std::string_view section, KEY_VIEWS& keys) const;
    // The value as GetString gives it, without a copy: valid until the store next changes. False
    // when the section or the key is missing (`text` is then empty).
    bool GetText(std::string_view section, std::string_view key, std::string_view& text) const;
    bool HasSection(std::string_view section) const;
    // The section of the last record read by Load or LoadText (empty before any): a file's last line.
    std::string_view LastReadSection() const;
    // The section names in byte order, valid until the store next changes.
    std::vector<std::string_view> SectionNames() const;

    bool PutString(std::string_view section, std::string_view key, std::string_view text);
    bool PutInt(std::string_view section, std::string_view key, int32_t value);
    bool PutUInt(std::string_view section, std::string_view key, uint32_t value);
    bool PutLong(std::string_view section, std::string_view key, int32_t value);
    bool PutULong(std::string_view section, std::string_view key, uint32_t value);
    bool PutFloat(std::string_view section, std::string_view key, float value);
    bool PutRect(std::string_view section, std::string_view key, const RECT& rect);
    bool PutByteArray(std::string_view section, std::string_view key, const void* bytes, int count);

    // A copy of the whole store as maps, for comparing and inspecting stores (it costs a node per
    // key); readers use the calls above.
    SECTION_MAP Sections() const;

    // Why the last Load or Save failed.
    std::string errorText;

private:
    // Names, keys and values live in one text, each followed by a zero byte, found through hash
    // tables: reading a profile of a thousand keys makes a handful of allocations instead of three
    // per key, and a lookup compares one key instead of a path down a tree. The byte order of the
    // file is made only when it is written.
    struct SECTION {
        size_t name;
        size_t nameLength;
        size_t hash;
        uint32_t first;  // its keys in the order they came, linked through ENTRY::next
        uint32_t last;
    };
    struct ENTRY {
        size_t key;
        size_t keyLength;
        size_t value;
        size_t valueLength;
        size_t room;  // bytes the value may take in place (a longer one is written anew)
        size_t hash;  // of the key and its section
        uint32_t section;
        uint32_t next;
    };
    static constexpr uint32_t kNone = UINT32_MAX;

    std::string_view Text(size_t at, size_t length) const { return std::string_view(text_.data() + at, length); }
    size_t Append(std::string_view bytes);
    uint32_t FindSection(std::string_view section) const;
    uint32_t AddSection(std::string_view section);
    // The entry of the key in the section, or kNone.
    uint32_t FindEntry(uint32_t section, std::string_view key, size_t hash) const;
    void Put(std::string_view section, std::string_view key, std::string_view value);
    // The stored value, or null when the section or the key is missing; sectionFound tells which.
    // The value is followed by a zero byte.
    const char* Find(std::string_view section, std::string_view key, bool& sectionFound, size_t& length) const;
    static void Grow(std::vector<uint32_t>& slots, size_t count);
    // The section's entries in the order they came.
    void SectionEntries(const SECTION& section, std::vector<uint32_t>& entries) const;
    // The positions in `entries` in byte order of their keys.
    void KeyOrder(const std::vector<uint32_t>& entries, std::vector<uint32_t>& order) const;
    bool SameKeys(const std::vector<uint32_t>& one, const std::vector<uint32_t>& other) const;
    // The sections in byte order of their names.
    std::vector<uint32_t> SortedSections() const;

    std::string text_;
    std::vector<SECTION> sections_;
    std::vector<ENTRY> entries_;
    // Open addressing: index + 1 of a section or entry, 0 for a free slot.
    std::vector<uint32_t> sectionSlots_;
    std::vector<uint32_t> entrySlots_;
    // A file's records and the saver's puts come section by section: the last section looked up.
    mutable uint32_t last_ = kNone;
    uint32_t lastRead_ = kNone;
};
