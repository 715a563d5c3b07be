#pragma once

// The one table of the profile: every stored member of the settings block with its section, key,
// form and default, in the order the loader takes them. LoadProfile and SaveProfile only walk it.

#include <span>

#include "settings/ProfileValue.h"

class CIniStore;
struct PROFILE_SETTINGS;

enum class PROFILE_RULE {
    Reset,     // the default step sets the default; a missing key leaves it
    Keep,      // set by the constructor only; a later read that lacks the key keeps the value
    Absent,    // read through a temporary that starts at `absent`: a missing key gives that value
    SaveOnly,  // written with a fixed text, never read
    Section,   // a whole section (or group of sections) with functions of its own
};

struct PROFILE_VALUE {
    const char* section;
    const char* key;
    VALUE_FORM form;
    void* (*member)(PROFILE_SETTINGS&);
    PROFILE_RULE rule;
    double number = 0;          // default of a number
    double absent = 0;          // Absent: the value when the file lacks the key
    const char* text = nullptr; // default of a text; the fixed text of a SaveOnly row
    RECT rect{};                // default of a rectangle
    void (*reset)(PROFILE_SETTINGS&) = nullptr;                     // Section rows
    void (*load)(const CIniStore&, PROFILE_SETTINGS&) = nullptr;
    void (*save)(CIniStore&, const PROFILE_SETTINGS&) = nullptr;
};

std::span<const PROFILE_VALUE> ProfileValues();

// Puts the table's defaults into the block: every row when constructing, else the rows the default
// step of a load resets (not the Keep rows).
void ApplyProfileDefaults(PROFILE_SETTINGS& settings, bool constructing);

// Reads or writes one row.
void LoadProfileValue(const CIniStore& store, const PROFILE_VALUE& row, PROFILE_SETTINGS& settings);
void SaveProfileValue(CIniStore& store, const PROFILE_VALUE& row, const PROFILE_SETTINGS& settings);
