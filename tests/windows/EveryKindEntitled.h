#pragma once
// Registers every window kind as one an entitled trader opens: offline no login brings entitlements, and
// tests that walk every kind need them all to open; and the client fixture of those tests.

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Resources.h"
#include "session/WindowKinds.h"
#include "tests/session/SessionTestSupport.h"
#include "windows/RegisterAllWindows.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

// The program's own dialog templates, registered again over whatever a test of this program registered for
// their ids (the session tests' stand-in windows register small templates of their own for a dozen kinds),
// so that a test that opens the real windows finds them as the program does, whatever ran before it.
inline void RegisterProgramTemplates()
{
    const std::string folder = ResourcePath("dialogs");
    if (folder.empty())
        return;   // no templates beside the program: the windows find none either way
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".dlg")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        RegisterDialogTemplates(text.str());
    }
}

inline void RegisterEveryKindEntitled()
{
    RegisterProgramTemplates();
    RegisterAllWindows();
    for (uint32_t type : DescribedWindowKinds()) {
        const std::shared_ptr<const WINDOW_KIND> kind = FindWindowKind(type);
        if (kind && kind->entitlement >= 0) {
            WINDOW_KIND open = *kind;
            open.entitlement = -1;
            RegisterWindowKind(open, FindWindowMaker(type));
        }
    }
}

// An offline client on which every kind opens.
class EveryKindClientTest : public sessiontest::OfflineClientTest {
protected:
    void SetUp() override
    {
        StartClient();
        if (HasFatalFailure())
            return;
        RegisterEveryKindEntitled();
    }
};
