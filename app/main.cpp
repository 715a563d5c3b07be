// The workstation's program: makes the Qt application and runs the workstation (crash report,
// single-instance check, the main window); the program ends when the main window closes.

#include "hotkeys/pages/RegisterHotkeyPages.h"
#include "platform/ui/ModalService.h"
#include "session/CPrymexProApp.h"
#include "windows/RegisterAllWindows.h"

#include <QApplication>

#include <clocale>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Qt's start-up applied the user's locale; stored numbers are read and written with C rules.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName("Corvantis Pro");
    SetApplicationTitle("Corvantis Pro");
    RegisterAllWindows();
    RegisterHotkeyPages();
    return RunWorkstation(argc, argv);
}
