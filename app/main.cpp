// The workstation's program: starts the Qt application with the user-interface layer and shows the
// main window shell. Closing the shell ends the program.

#include "platform/ui/CMenu.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/ModalService.h"
#include "platform/ui/UiThread.h"

#include <QApplication>

#include <clocale>

namespace {

class ShellWindow : public CWnd {
public:
    void PostNcDestroy() override { QApplication::quit(); }
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Qt's start-up applied the user's locale; stored numbers are read and written with C rules.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName("Corvantis Pro");
    QApplication::setQuitOnLastWindowClosed(false);  // the shell decides when the program ends
    SetApplicationTitle("Corvantis Pro");
    UiThread::EnsureKeyRouting();

    ShellWindow shell;
    if (!shell.CreateEx(0, "Corvantis Pro", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                        RECT{100, 100, 100 + 267, 100 + 214}, nullptr, 0))
        return 1;
    CMenu menu;
    if (menu.LoadMenu(202))
        shell.SetMenu(&menu);
    SetWindowIcon(&shell, LoadIcon(128));
    shell.ShowWindow(SW_SHOW);
    return app.exec();
}
