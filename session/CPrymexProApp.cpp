#include "session/CPrymexProApp.h"

#include "foundation/CCrashHandler.h"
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
    main.DoModal();
    return 0;
}

int RunWorkstation(int, char**)
{
    EnsureUiApplication();
    CPrymexProApp app;
    return app.InitInstance();
}
