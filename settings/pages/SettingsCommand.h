#pragma once

// The Settings command: runs the settings sheet over the session's settings block. OK saves the
// block to the profile file; Cancel puts back what the pages had changed in the block and leaves
// the rest of the session's state as it is.

#include <string>

class CWnd;
class ISettingsHost;

struct SETTINGS_COMMAND_RESULT {
    bool accepted = false;           // the sheet ended with OK
    bool saved = false;              // the profile file was written
    bool commissionChanged = false;  // OK changed the "Commission" text (case counts)
    std::string saveError;           // why the profile file could not be written (the old file is kept)
};

// 'profilePath' is the profile the block came from; empty: nothing is saved. The caller refreshes
// its windows after an accepted sheet (and has the P&L windows recompute on a commission change).
SETTINGS_COMMAND_RESULT RunSettingsSheet(ISettingsHost& host, CWnd* parent, const std::string& profilePath);
