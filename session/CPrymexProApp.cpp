#include "session/CPrymexProApp.h"

#include "foundation/CCrashHandler.h"
#include "platform/ui/CTerminationWatch.h"
#include "platform/ui/UiThread.h"
#include "session/CMainDlg.h"
#include "session/SessionTime.h"
#include "settings/WindowSettings.h"

int CPrymexProApp::InitInstance()
{
    InitCrashHandler();
    CheckSingleInstance();
    WINDOW_SETTINGS settings;
    settings.windowId = kMainWindowId;
    CMainDlg main(settings);
    // A desktop logout ends the program with SIGTERM: it closes as the trader's close does.
    CTerminationWatch termination([&main](int signal) { main.OnTerminationSignal(signal); });
    main.DoModal();
    return 0;
}

int RunWorkstation(int, char**)
{
    EnsureUiApplication();
    CPrymexProApp app;
    return app.InitInstance();
}
