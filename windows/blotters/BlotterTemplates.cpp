/*
 * Holds two dialog templates as text, parses them and registers each result. A once flag guards
 * the work, so each window that needs a template can ask for the registration without knowing
 * whether another has done so.
 */
#include "windows/blotters/BlotterTemplates.h"

#include <mutex>
#include <vector>

#include "platform/ui/DialogTemplate.h"

namespace {

// The boxes and lists are placeholders: the windows place them by their layouts.
const char* const kTemplates = R"TPL(
DIALOG 132 "Positions" 0 0 300 160 CAPTION SYSMENU THICKFRAME
FONT 8 "MS Sans Serif"
CONTROL CUSTOM 1020 "" 30 2 80 12
CONTROL CUSTOM 1021 "" 30 16 80 12
CONTROL CUSTOM 1022 "" 140 2 40 12
CONTROL CUSTOM 1023 "" 140 16 40 12
CONTROL CUSTOM 1024 "" 210 2 80 12
CONTROL CUSTOM 1025 "" 210 16 80 12
CONTROL CUSTOM 1230 "" 2 4 26 10
CONTROL CUSTOM 1231 "" 2 18 26 10
CONTROL CUSTOM 1232 "" 112 4 26 10
CONTROL CUSTOM 1233 "" 112 18 26 10
CONTROL CUSTOM 1234 "" 182 4 26 10
CONTROL CUSTOM 1235 "" 182 18 26 10
CONTROL CUSTOM 1042 "" 40 32 40 8
CONTROL CUSTOM 1043 "" 80 32 30 8
CONTROL CUSTOM 1044 "" 110 32 30 8
CONTROL CUSTOM 1045 "" 140 32 40 8
CONTROL CUSTOM 1046 "Profit/M.Maker" 180 32 50 8
CONTROL CUSTOM 1047 "" 230 32 40 8
CONTROL CUSTOM 1019 "" 4 42 292 114
END
DIALOG 130 "Executions" 0 0 330 150 CAPTION SYSMENU THICKFRAME
FONT 8 "MS Sans Serif"
CONTROL CUSTOM 1256 "" 4 4 36 10
CONTROL CUSTOM 1257 "" 40 4 36 10
CONTROL CUSTOM 1258 "" 76 4 24 10
CONTROL CUSTOM 1259 "" 100 4 44 10
CONTROL CUSTOM 1260 "" 144 4 26 10
CONTROL CUSTOM 1261 "" 170 4 36 10
CONTROL CUSTOM 1262 "" 206 4 30 10
CONTROL CUSTOM 1263 "" 236 4 26 10
CONTROL CUSTOM 1378 "" 262 4 64 10
CONTROL CUSTOM 1017 "" 4 16 322 130
END
)TPL";

}  // namespace

void RegisterBlotterTemplates()
{
    static std::once_flag once;
    // A second thread arriving during the first call waits here, so no caller returns before the
    // templates are registered. If the work throws, the flag stays unset and the next call tries
    // again.
    std::call_once(once, [] {
        std::vector<DialogTemplate> templates;
        ParseDialogTemplates(kTemplates, templates);
        // Registers whatever the parser found, so a further DIALOG block in the text needs no
        // change here.
        for (const DialogTemplate& t : templates)
            RegisterDialogTemplate(t);
    });
}
