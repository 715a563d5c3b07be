#pragma once
// One run of the real program on a display of its own: an Xvfb server, the loopback server in this
// process on free ports (running the demo market, as scripts/run starts it, unless the run asks for the
// bare server), a profile in a folder of its own, and input only through the X server (XTest
// keys and clicks, as xdotool sends them, from this process: a tool started for each step cost the tier
// most of its time). Everything started here is stopped when the run ends, however the test ends.

#include "tools/CLoopbackDemoMarket.h"
#include "tools/CLoopbackServer.h"

#include <atomic>
#include <csignal>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

struct DesktopWindow {
    unsigned long id = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

class CDesktopRun {
public:
    // What the machine lacks for a desktop run (empty when it has everything); with `manager`, for a run
    // under the window manager.
    static std::string MissingTools(bool manager = false);

    CDesktopRun();
    ~CDesktopRun();
    CDesktopRun(const CDesktopRun&) = delete;
    CDesktopRun& operator=(const CDesktopRun&) = delete;

    // Before Start: the bare loopback server (fixed answers, no desks), for scenarios that script their
    // own desks and data; without it the server runs the demo market.
    void UseBareServer() { m_bare = true; }
    // Before Start: a window manager (openbox, with a configuration of the run's own and no session
    // manager) on the display, as a trader's desktop has one; without it the display is bare. Start waits
    // until it manages the screen; End stops it.
    void UseWindowManager() { m_managed = true; }
    bool WindowManager() const { return m_managed; }
    // The display, the folder and the server; false with Error() when one did not start.
    bool Start();
    // Stops the program, the display and the server (the destructor does it when nobody did): before
    // the scripts a scenario installed on the server go, as their handlers run on the server's thread.
    void End();
    const std::string& Error() const { return m_error; }
    CLoopbackServer& Server() { return m_server; }
    // The demo market the server runs (null for a bare server, or before Start).
    CLoopbackDemoMarket* Demo() { return m_demo.get(); }
    const std::string& Folder() const { return m_folder; }
    // The display's name (":N"), for another program the test starts on it.
    const std::string& DisplayName() const { return m_display; }

    // Profile lines ("[Section]key=value") added to the demo profile before the program starts.
    void AddProfileLines(const std::vector<std::string>& lines);
    // An environment entry ("NAME=value") for the program, before it starts.
    void AddEnvironment(const std::string& entry);
    // What the program wrote to its standard output and error so far.
    std::string ProgramOutput() const;
    // The sanitizer reports of every start of the program in this run (empty in a plain build, and when
    // the program was clean): its output is rewritten at each start, so each start's reports are kept.
    const std::string& SanitizerReports() const { return m_sanitizerReports; }
    // The profile as the program left it (the stored layout included).
    std::string ProfileText() const;
    bool StartProgram();
    // Sends the main window the desktop's close request and waits for the program to end.
    bool CloseProgram();
    // Sends the program SIGTERM, as a desktop logout does (or another signal: SIGINT as Ctrl+C in its
    // terminal, SIGHUP as that terminal closed), and waits for it to end.
    bool TerminateProgram(int signal = SIGTERM);
    // Sends a window the desktop's close request (the title bar's close box).
    void CloseWindow(const DesktopWindow& w);
    bool ProgramRunning();
    // How the program ended (a waitpid status), once ProgramRunning has seen it end; -1 before.
    int EndStatus() const { return m_endStatus; }
    // Starts the program and logs in as a trader does: "Connect..." on the main window, the login box
    // typed into, Enter. Returns when the session says it is connected and the windows it opened have
    // settled (a window shown at login takes the focus when the desktop maps it, which can come late on a
    // loaded machine: a test typing before then would type into the wrong window). False and Error() on
    // failure.
    bool StartAndLogIn(DesktopWindow& main);
    // Waits until the program has handled everything the display gave it so far (it answers a question
    // sent after that input, once its event loop found nothing left to do), under a manager until the
    // manager has too, and the windows shown (their places and sizes) and the focus read the same after two
    // such answers `quietMs` apart, at most 300 ms: between answers the program may still hear from the
    // server and place a window again. Fails the test when the program ends or never answers within ms;
    // false without failing when the windows did not settle within ms.
    bool WaitSettled(int quietMs = 1000, int ms = 15000);

    // Windows by exact caption (or caption prefix when prefix is set); waits until one shows.
    bool WaitWindow(const std::string& caption, DesktopWindow& out, bool prefix = false, int ms = 20000);
    // The program's windows shown (a manager's frames and title bars are not among them: a managed window
    // is the client window the program made, inside its frame).
    std::vector<DesktopWindow> Windows(const std::string& caption, bool prefix = false);
    // The program's shown top-level windows from the bottom to the top of the X stacking order (a managed
    // window stands at its frame's place).
    std::vector<unsigned long> Stacking();
    // Whether `upper` is above `lower` in that order (false when either is not shown).
    bool LiesAbove(const DesktopWindow& upper, const DesktopWindow& lower);
    // The frame a manager put round a window (the window itself on a bare display, 0 when it is gone).
    unsigned long Frame(const DesktopWindow& w);
    bool Geometry(DesktopWindow& w);
    // The top-level window holding the input focus (0 when none).
    unsigned long Focus();
    // Waits (bounded, without failing) until a window the program just showed holds the focus: keys
    // typed before then go to the window that had it.
    bool WaitFocus(const DesktopWindow& w, int ms = 10000);
    std::string WindowName(const DesktopWindow& w) const;
    // The window's states as the X server holds them (_NET_WM_STATE), by atom name
    // ("_NET_WM_STATE_SKIP_TASKBAR" ...).
    std::vector<std::string> WindowStates(const DesktopWindow& w) const;
    // A property of atoms of the window by atom name (_NET_WM_ALLOWED_ACTIONS, _NET_WM_WINDOW_TYPE ...).
    std::vector<std::string> WindowAtoms(const DesktopWindow& w, const char* property) const;
    // A property of numbers of the window (_NET_FRAME_EXTENTS: left, right, top, bottom); empty when unset.
    std::vector<long> WindowNumbers(const DesktopWindow& w, const char* property) const;
    // Waits (bounded, without failing) until a window shows more than one colour: a menu the program
    // has painted has also taken the keyboard, and keys typed before then go to the window below.
    bool WaitPainted(const DesktopWindow& w, int ms = 5000);

    // Real input through the X server.
    void Click(int x, int y);
    // Moves the pointer in a few steps, as a hand does, without pressing.
    void MovePointer(int x, int y);
    // The right button, for context menus.
    void RightClick(int x, int y);
    // Presses the left button at one point, moves to another in steps and lets go there.
    void Drag(int fromX, int fromY, int toX, int toY);
    // The same with no pause: the press, the move and the release reach the display at once.
    void DragAtOnce(int fromX, int fromY, int toX, int toY);
    // Clicks into a window and waits (bounded, without failing) until the program has given it the input
    // focus: keys typed before that would go to the window that had it.
    void ClickIn(const DesktopWindow& w, int x, int y);
    void Type(const std::string& text);
    // The pause after each key event of Type and Keys, in milliseconds (a keypad macro types 0 to 5 ms
    // apart); -1 goes back to a hand's pace.
    void SetKeyPause(int ms);
    // Keys by xdotool's names, separated by spaces: "alt+w", "Return", "shift+F1", "ctrl+a BackSpace".
    void Keys(const std::string& keys);
    // A key by its X key code, with modifiers by xdotool's names ("shift", "alt", "ctrl"; "ralt" for the
    // right Alt), as a key table that names keys by their place on the keyboard gives them.
    void PressKeyCode(unsigned code, const std::vector<std::string>& modifiers = {});
    // Input a starved program can lose (the first keys into a window just opened, a click on a dialog it
    // has only just shown) is given again, as a trader would: `input`, then up to ms for `done`, at most
    // `attempts` times in all. `what` names the step for the watchdog. True once `done` holds.
    bool Retry(const std::string& what, const std::function<void()>& input, const std::function<bool()>& done,
               int ms = 10000, int attempts = 3);
    // The most frequent such input: a click at (x, y) in a window (a symbol box, an entry row), the text
    // typed, then Return; again until `done`.
    bool EnterText(const DesktopWindow& w, int x, int y, const std::string& text, const std::function<bool()>& done,
                   int ms = 10000);
    // Puts a window above the others, as a click on its title bar would (a window opened late can cover
    // the spot a test clicks); under a manager, asked of the manager as a pager asks it.
    void Raise(const DesktopWindow& w);
    // Raises a window and gives it the keyboard as a window manager does on a click on its title bar (on a
    // bare display the run does it; under a manager, asked of it as a taskbar asks it), then waits
    // (bounded, without failing) until the program has it.
    void FocusWindow(const DesktopWindow& w);
    // Moves a window so that its own top-left corner (inside a manager's frame) lands at x, y, as a window
    // manager would move it (on a bare display the run does it).
    void Move(DesktopWindow& w, int x, int y);
    void Resize(DesktopWindow& w, int width, int height);
    // Under a manager: a click on the minimize button of the window's title bar; on a bare display the
    // iconify request a manager would act on (nothing acts on it there).
    void MinimizeByTitleBar(const DesktopWindow& w);
    // The iconify request a manager's window list or key sends for a window, whatever its title bar shows.
    void AskIconify(const DesktopWindow& w);
    // Under a manager: the window brought back as a taskbar or the manager's window list does.
    void Restore(const DesktopWindow& w);
    // The window a window is transient for (WM_TRANSIENT_FOR), 0 when it names none.
    unsigned long TransientFor(const DesktopWindow& w);
    // Whether the window is iconic for the manager (WM_STATE).
    bool Iconic(const DesktopWindow& w);

    // The text the program holds on the clipboard (UTF-8), asked for as any other program would; empty
    // when it holds none or does not answer within ms.
    std::string ClipboardText(int ms = 5000);

    // The program's log, read again on each call; waits until a line holds the text.
    std::string LogText() const;
    bool WaitLog(const std::string& text, int ms = 20000);
    size_t CountLog(const std::string& text) const;

    // The RGB colours of a screen rectangle, row by row (0x00RRGGBB); empty when it can't be read.
    std::vector<unsigned> Pixels(int x, int y, int width, int height);
    // Writes the screen to a picture file (PPM) in the run's folder, for a failure to be looked at.
    void SaveScreen(const std::string& name);

    // Waits for pred, polling (the program runs in another process).
    static bool WaitUntil(const std::function<bool()>& pred, int ms = 20000);
    // The same for something only the running program can bring about (`what` names it): once the program
    // has ended it fails the test at once, naming `what`, and gives false, instead of waiting out ms.
    bool Await(const std::string& what, const std::function<bool()>& pred, int ms = 20000);

    // For a watchdog on another thread: what the run is doing now and for how long, the screen taken over
    // a connection of its own, the stacks of a process's threads (empty without gdb), and the program and
    // the display ended at once.
    std::string Step() const;
    void SaveScreenFromAnotherThread(const std::string& name) const;
    std::string Stacks(pid_t pid) const;
    pid_t ProgramPid() const { return m_appGroup.load(); }
    void KillAll();

private:
    // Runs a tool to its end within ms; false when it had to be stopped. The output is its stdout and stderr.
    bool Run(const std::vector<std::string>& argv, int ms, std::string& output) const;
    std::string Xdo(const std::string& args);
    void SetStep(const std::string& step);
    // Says on stderr that a wait that does not fail the test gave up, so a slow run leaves a trail.
    void GaveUp(const std::string& what) const;
    // One key (with its modifiers) down and up through XTest; false when the keyboard has no such key.
    struct KEY_STROKE {
        std::vector<unsigned> modifiers;
        unsigned code = 0;
    };
    bool Stroke(unsigned long keysym, KEY_STROKE& out);
    void Press(const KEY_STROKE& stroke);
    void Stop(pid_t& pid);
    std::vector<std::string> Environment() const;
    bool StartManager();
    // A client message to the root window, as pagers and taskbars send them to a manager.
    void AskManager(unsigned long window, const char* message, long l0, long l1 = 0, long l2 = 0);
    void KeepSanitizerReports();
    // The program's answer to "have you handled everything up to now?" (platform/ui/CSettleAnswer.h),
    // within the time left until `until`; false, with the test failed, when none came.
    bool AskProgramSettled(std::chrono::steady_clock::time_point until);
    // The window manager's answer to a question it handles in turn with everything the program asked of
    // it before (a move of a window of the run's own); false when none came before `until`.
    bool AskManagerSettled(std::chrono::steady_clock::time_point until);
    // The window the running program answers settle questions on (0 while it has made none).
    unsigned long SettleWindow();

    CLoopbackServer m_server;
    // After the server: destroyed first, once End has stopped the server whose handlers use it.
    std::unique_ptr<CLoopbackDemoMarket> m_demo;
    bool m_bare = false;
    int m_ports[3] = {0, 0, 0};  // order, data, chart
    std::string m_folder;
    std::string m_program;
    std::string m_display;
    std::vector<std::string> m_profileLines;
    std::vector<std::string> m_extraEnvironment;
    std::string m_error;
    std::string m_sanitizerReports;
    bool m_outputUnread = false;  // the program's output holds a start not yet looked through
    pid_t m_xvfb = -1;
    pid_t m_app = -1;
    pid_t m_manager = -1;
    bool m_managed = false;
    int m_endStatus = -1;
    // The process groups of both, readable from another thread (0 when not running).
    std::atomic<pid_t> m_xvfbGroup{0};
    std::atomic<pid_t> m_appGroup{0};
    std::atomic<pid_t> m_managerGroup{0};
    mutable std::mutex m_stepMutex;
    std::string m_step = "starting";
    std::chrono::steady_clock::time_point m_stepSince = std::chrono::steady_clock::now();
    void* m_x = nullptr;  // the display connection for close requests and pixels
    bool m_started = false;            // the program was started in this run
    unsigned long m_settleWindow = 0;  // the program's window for settle questions, once found
    unsigned long m_settleSerial = 0;  // the last settle question asked
    unsigned long m_managerProbe = 0;  // an unmapped window of the run's own the manager is asked to move
    unsigned long m_managerQuestions = 0;
};
