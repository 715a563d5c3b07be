#pragma once

// Loading and saving the profile ("Profile.ini" and every layout file) into and from the settings
// block. Paths may be given in stored form ("C:\Corvantis\Profile\bob\Profile.ini").

#include <cstddef>
#include <string>
#include <string_view>

class CIniStore;
struct PROFILE_SETTINGS;

// Puts the defaults into the block, then takes every key the file holds (read in any form
// TextEncoding reads: a UTF-8 mark skipped, UTF-16 converted). False (with the reason) when the file
// cannot be read, or when it holds nothing of a profile (no section or key the profile knows: a damaged
// or foreign file) or a character the program's single-byte text has no place for (*notAProfile is
// then set); the block then holds the defaults.
// *damagedLines: how many records of the file could not be read (see CIniStore::damagedRecords).
// *cutWindows: why the window sections of a file a save wrote (every section a save writes is there) do
// not read whole (HoldsWholeWindowSections: a file cut short); empty when they do, or when the file was
// written otherwise.
bool LoadProfile(PROFILE_SETTINGS& settings, std::string_view path, std::string* reason = nullptr,
                 bool* notAProfile = nullptr, size_t* damagedLines = nullptr, std::string* cutWindows = nullptr);

// The two halves of LoadProfile, for a caller that must know a file reads as a profile before it
// changes any setting. ReadProfileStore fills the store and fails as LoadProfile does, touching no
// block; ApplyProfileStore puts the defaults into the block and takes every key of the store.
bool ReadProfileStore(CIniStore& store, std::string_view path, std::string* reason = nullptr,
                      bool* notAProfile = nullptr);
void ApplyProfileStore(PROFILE_SETTINGS& settings, const CIniStore& store);

// Whether a store read from a layout or profile file holds a whole profile: no damaged record (see
// CIniStore::damagedRecords), the closing record SaveProfile writes last with the right count of
// sections, every section a saved profile always writes, and window sections that read whole
// (HoldsWholeWindowSections). A file cut short at any point, or one holding only a section or two of a
// profile, is not whole. False with why, in words, in *reason.
// A file without any closing record (saved by a version before the record was written, or cut short:
// the two cannot be told apart) is not whole either, unless the caller gives `withoutEndMark`: it is
// then judged by the other checks alone, and *withoutEndMark says that it passed them without the
// record, for the caller to ask before it applies the file. A record that is there, with a wrong count
// or not as the last record, is never whole.
bool IsWholeProfileStore(const CIniStore& store, std::string* reason = nullptr, bool* withoutEndMark = nullptr);

// Writes every setting, then a closing record (the file's last line: "[Layout End]Sections=" and the
// count of the sections before it). With makeBackup, a path ending in ".ini" first has its old file copied to
// the same name ending in ".bak". The new file replaces the old one only once it is complete: a
// failed save returns false with the reason and leaves the old file as it was.
bool SaveProfile(const PROFILE_SETTINGS& settings, std::string_view path, bool makeBackup,
                 std::string* reason = nullptr);

// The program's own folder (real path, ending with "/"): where the start-up file lives.
std::string GetExeDirectory();
