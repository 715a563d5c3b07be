#pragma once

// The in-memory ini store under the profile and every layout file.
//
// A file is a list of records "[section]key=value", one per line, the section repeated on every line.
// The store keeps sections and keys in byte order (case-sensitive) and writes them back in that
// order, CRLF line ends, one empty line after each section. It knows nothing of the profile's keys.
// A value ends at a zero byte when read; a line break or zero in a value is written as a blank, so no
// value can add records to the file.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/WinTypes.h"

class CIniStore {
public:
    using KEY_MAP = std::map<std::string, std::string, std::less<>>;
    using SECTION_MAP = std::map<std::string, KEY_MAP, std::less<>>;

    // Adds every record of the file (the path may be in stored form). False when the file cannot be
    // opened; the store is then unchanged.
    bool Load(std::string_view path);
    // The same for text already in memory.
    void LoadText(std::string_view text);

    // Records of the text read so far whose section part was not "[" name at the start of a line
    // (stray text, a line without its bracket, a file cut inside a record): they are read as the
    // format says, but the file was damaged.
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
    bool GetSection(std::string_view section, KEY_MAP& keys) const;

    bool PutString(std::string_view section, std::string_view key, std::string_view text);
    bool PutInt(std::string_view section, std::string_view key, int32_t value);
    bool PutUInt(std::string_view section, std::string_view key, uint32_t value);
    bool PutLong(std::string_view section, std::string_view key, int32_t value);
    bool PutULong(std::string_view section, std::string_view key, uint32_t value);
    bool PutFloat(std::string_view section, std::string_view key, float value);
    bool PutRect(std::string_view section, std::string_view key, const RECT& rect);
    bool PutByteArray(std::string_view section, std::string_view key, const void* bytes, int count);

    const SECTION_MAP& Sections() const { return sections_; }

    // Why the last Load or Save failed.
    std::string errorText;

private:
    // The stored value, or null when the section or the key is missing; sectionFound tells which.
    const std::string* Find(std::string_view section, std::string_view key, bool& sectionFound) const;
    // The section's entry, made when `create` (else null when missing). A file's records and the
    // saver's puts come section by section: the last entry is kept, so most calls look up no section.
    SECTION_MAP::value_type* Section(std::string_view section, bool create) const;

    // Points into sections_ (whose nodes never move); a copy of the store starts without one.
    struct LAST_SECTION {
        SECTION_MAP::value_type* entry = nullptr;
        LAST_SECTION() = default;
        LAST_SECTION(const LAST_SECTION&) {}
        LAST_SECTION& operator=(const LAST_SECTION&)
        {
            entry = nullptr;
            return *this;
        }
    };

    mutable SECTION_MAP sections_;
    mutable LAST_SECTION last_;
};

