// Client: the window factory, the open-window registry, closing windows and the status-text channel
// to the message center.

#include "session/Client.h"
#include "session/CWindowEvents.h"
#include "session/SessionEvents.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

#include "platform/ui/CModalLoops.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/UiThread.h"
#include "session/CBaseDlg.h"
#include "session/CMainDlg.h"
#include "session/CSessionServerThread.h"
#include "session/SessionMessages.h"
#include "session/WindowKinds.h"
#include "platform/ui/ModalService.h"
#include "platform/ui/SysColors.h"
#include "settings/ProfileSettings.h"
#include "settings/WindowSettingsIo.h"

namespace {


std::string Hex(const void* p)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)));
    return text;
}

// A window without a stored place opens where its template puts it: the top-left corner of the desktop,
// over the main window's menu bar, where the trader's next click on a menu met the window instead. It
// opens beside the main window then (below it where the desktop has no room to its right).
void KeepClearOfMainMenuBar(CWnd& window, CMainDlg& main)
{
    RECT w{}, m{};
    window.GetWindowRect(&w);
    main.GetWindowRect(&m);
    if (main.IsIconic() || m.right <= m.left)
        return;
    POINT client{0, 0};
    main.ClientToScreen(&client);
    const LONG barBottom = std::max<LONG>(client.y, m.top + GetSystemMetrics(SM_CYMENU));
    if (w.right <= m.left || w.left >= m.right || w.bottom <= m.top || w.top >= barBottom)
        return;
    const RECT area = GetWorkArea();
    const bool right = m.right + w.Width() <= area.right;
    window.SetWindowPos(nullptr, right ? m.right : w.left, right ? w.top : m.bottom, 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

BOOL Client::CreateDialog(const WINDOW_SETTINGS& record, BOOL show)
{
    const uint32_t type = record.windowId;
    const std::shared_ptr<const WINDOW_KIND> kind = FindWindowKind(type);
    if (!kind || kind->notMade) {
        char text[64];
        std::snprintf(text, sizeof(text), "Unknown window ID: %d", static_cast<int>(type));
        lastError = text;
        return FALSE;
    }
    if (kind->singleInstance) {
        if (CBaseDlg* existing = FindDialog(type)) {
            existing->ShowWindow(SW_SHOWNORMAL);
            existing->SetForegroundWindow();
            return FALSE;
        }
    }
    if (kind->takesStatusText) {
        CBaseDlg* center = nullptr;
        {
            CSingleLock lock(objectLock);
            center = messageCenter;
        }
        if (center) {
            if (record.windowRect.bottom != record.windowRect.top) {
                WindowStoredPlace place{record.windowRect};
                CWindowEvents::Deliver(*center, place);
                if (!place.placed)
                    center->MoveWindow(record.windowRect, TRUE);
            }
            return TRUE;
        }
    }
    if (kind->entitlement >= 0 && !GetEntitlement(kind->entitlement))
        return FALSE;
    WindowMaker maker = FindWindowMaker(type);
    if (!maker) {
        char text[128];
        std::snprintf(text, sizeof(text), "Window type %d (%s) is not available.", static_cast<int>(type),
                      kind->className);
        lastError = text;
        // Once per kind: the message center's absence would otherwise fill the log.
        if (unavailableReported.insert(type).second)
            WriteLog(text);
        return FALSE;
    }
    CBaseDlg* window = maker(SessionFacetsOf(this), record, kind->arg);
    if (!window)
        return FALSE;
    // The taskbar shows the program's main window, the kinds that own a button and, while "Show Windows
    // Icons" is on, every tool window.
    window->SetOwnTaskbarButton(kind->ownTaskbarButton || (settings && settings->showWindowsIcons != 0));
    BOOL created = FALSE;
    {
        // Listed before its start-up, with the object lock held until the start-up is over: a window
        // that subscribes and copies its snapshot while starting finds every later message (its
        // symbol data included) handled after the copy, and none twice. Network threads wait for the
        // start-up rather than meet a half-made window.
        CSingleLock lock(objectLock);
        openWindows.push_back(window);
        ListByMessageType(window);
        windowRegistry.emplace(type, window);
        // Fed before the start-up: a chart load begun there must find the cache fed with its reply.
        if (kind->wants & WANTS_CHART_DATA)
            SetChartDataWanted(true);
        created = window->Create(type);
        if (!created)
            UnregisterLocked(window);  // with whatever it subscribed while starting
    }
    if (!created) {
        // Never shown: the object is freed here.
        char text[128];
        std::snprintf(text, sizeof(text), "Window type %d (%s) could not be created.", static_cast<int>(type),
                      kind->className);
        lastError = text;
        WriteLog(text);
        delete window;
        return FALSE;
    }
    if (mainWindow) {
        mainWindow->CheckWindowMenuItem(WindowMenuId(type, record.windowType), true);
        if (!HasStoredPlace(record.windowRect))
            KeepClearOfMainMenuBar(*window, *mainWindow);
    }
    // A window the trader opens (a menu, a key, a command of another window) comes up on top with the
    // keyboard: left to the display, the window whose menu or key opened it kept the keyboard and, as the
    // keyboard came back to it once its menu closed, came up over it again. A window of the stored layout
    // takes neither.
    const bool shown = !(kind->hiddenUnlessShown && !show);
    window->ShowWindow(shown ? SW_SHOWNORMAL : SW_HIDE);
    if (shown && show && !reopeningLayout)
        window->SetForegroundWindow();
    {
        CSingleLock lock(objectLock);
        if (kind->takesStatusText) {
            messageCenter = window;
            messageCenterOpen.store(true);
            messageCenterDismissed.store(false);
        }
        if (kind->wants & WANTS_TICKER_LINES)
            tickerOpen.store(true);
        if (kind->wants & WANTS_PERSONAL_TICKER_LINES)
            personalTickerOpen.store(true);
    }
    if (kind->takesStatusText) {
        // What came to be shown while the trader had it closed, oldest first.
        for (const std::string& text : heldCenterTexts) {
            auto message = std::make_unique<CMsgText>();
            SetField(message->text, std::string_view(text).substr(0, 511));
            window->PostMessage(WM_STATUS_TEXT, 1, std::move(message));
        }
        heldCenterTexts.clear();
    }
    LogOpenWindowCount();
    WindowOpened opened;
    CWindowEvents::Deliver(*window, opened);
    WINDOW_SETTINGS* copy = window->GetSettings();
    if (copy && !HasStoredPlace(copy->windowRect))
        window->GetWindowRect(&copy->windowRect);
    return TRUE;
}

ISessionMainWindow* Client::GetMainWindow() const { return mainWindow; }

void Client::CheckWindowMenuItem(UINT id, bool check)
{
    if (mainWindow)
        mainWindow->CheckWindowMenuItem(id, check);
}

BOOL Client::OpenDialogs()
{
    WriteLog("***** Open Dialogs - Start *****");
    layoutOpened.store(1);
    size_t leftOut = 0;
    std::vector<uint32_t> refused;
    {
        CSingleLock lock(objectLock);
        const WINDOW_SETTINGS_ARRAY layout = settings->layout.windows;
        unopenedLayout.clear();
        const bool reopeningBefore = std::exchange(reopeningLayout, true);
        std::set<uint32_t> reopenedOnce;
        size_t position = 0;
        for (const WINDOW_SETTINGS& record : layout) {
            if (++position > static_cast<size_t>(kMaxLayoutWindows)) {
                // Not opened, but kept: the next save writes them back.
                unopenedLayout.push_back(record);
                ++leftOut;
                continue;
            }
            const std::shared_ptr<const WINDOW_KIND> kind = FindWindowKind(record.windowId);
            if (kind && kind->notRestored)
                continue;
            if (kind && kind->restoredOnce && !reopenedOnce.insert(record.windowId).second)
                continue;
            // A kind this program does not know, can't make, or this login is not entitled to keeps its
            // section (symbol and set-up) in the saved layout: one login to a server without the
            // entitlement must not lose the trader's windows. Only a second single window is dropped.
            const bool entitled = kind && (kind->entitlement < 0 || GetEntitlement(kind->entitlement));
            const bool single = kind && kind->singleInstance && FindDialog(record.windowId) != nullptr;
            if (!CreateDialog(record, TRUE) && !(kind && entitled && single)) {
                unopenedLayout.push_back(record);
                if (kind && !entitled)
                    refused.push_back(record.windowId);
            }
        }
        reopeningLayout = reopeningBefore;
    }
    LogOpenWindowCount();
    ReportRefusedWindows(refused);
    if (leftOut > 0) {
        char text[200];
        std::snprintf(text, sizeof(text),
                      "The layout holds %zu windows: the last %zu were not opened (at most %d are). They stay in "
                      "the layout.",
                      settings->layout.windows.size(), leftOut, kMaxLayoutWindows);
        WriteLog(text);
        MessageBox(mainWindow, text, std::string(), MB_OK | MB_ICONWARNING);
    }
    ReportRejectedBaskets();
    WriteLog("***** Open Dialogs - End *****");
    return TRUE;
}

void Client::ReportRefusedWindows(const std::vector<uint32_t>& types)
{
    // One line per kind, however many windows of it the layout holds.
    std::vector<uint32_t> kinds;
    for (uint32_t type : types)
        if (std::find(kinds.begin(), kinds.end(), type) == kinds.end())
            kinds.push_back(type);
    for (uint32_t type : kinds) {
        const auto count = std::count(types.begin(), types.end(), type);
        std::string name;
        if (const std::optional<DialogTemplate> t = FindDialogTemplate(type))
            name = t->caption;
        while (!name.empty() && (name.back() == ' ' || name.back() == '-'))  // "Chart -" waits for a symbol
            name.pop_back();
        if (name.empty())
            if (const std::shared_ptr<const WINDOW_KIND> kind = FindWindowKind(type))
                name = kind->className;
        char text[300];
        std::snprintf(text, sizeof(text),
                      "%s window%s not opened: this login is not entitled to it. %s in the layout with %s settings.",
                      name.c_str(), count > 1 ? "s" : "", count > 1 ? "They stay" : "It stays",
                      count > 1 ? "their" : "its");
        WriteLog(text);
        AddStatusText(text, TRUE);
    }
}

void Client::AddDialog(CBaseDlg* window)
{
    if (!window)
        return;
    {
        CSingleLock lock(objectLock);
        openWindows.push_back(window);
        ListByMessageType(window);
    }
    LogOpenWindowCount();
}

void Client::ListByMessageType(CBaseDlg* window)
{
    windowsByType.Add(window, [window](int32_t type) { return window->AcceptsMessage(type); });
}

void Client::MessageTypesChanged(CBaseDlg* window)
{
    CSingleLock lock(objectLock);
    windowsByType.Requery(window, [window](int32_t type) { return window->AcceptsMessage(type); });
}

void Client::CloseAllDialogs()
{
    std::vector<CBaseDlg*> windows, closing;
    {
        CSingleLock lock(objectLock);
        if (layoutOpened.load())
            settings->layout.windows.clear();
        level1Subscribers.Clear();
        level2Subscribers.Clear();
        symbolWatch.Clear(CSymbolWatch::kWindow);
        windowRegistry.clear();
        windows.assign(openWindows.begin(), openWindows.end());
        openWindows.clear();
        windowsByType.Clear();
        closing.swap(closingWindows);
        for (CBaseDlg* w : windows) {
            w->MarkClosing();
            bulkSubscriptions.Drop(w);
        }
        for (CBaseDlg* w : closing)
            bulkSubscriptions.Drop(w);
        messageCenter = nullptr;
        messageCenterOpen.store(false);
        tickerOpen.store(false);
        personalTickerOpen.store(false);
        SetChartDataWanted(false);
    }
    // Destroyed outside the lock: nothing can reach them any more. Each appends its settings record
    // to the layout as it goes, so the layout keeps the order of the open-window list.
    for (CBaseDlg* w : windows) {
        if (w->IsAlive()) {
            w->SetSaveSettingsOnDestroy(true);
            w->DestroyWindow();
        }
    }
    // Windows closed earlier whose posted destroy has not run: they must not outlive the session.
    for (CBaseDlg* w : closing)
        if (CBaseDlg::IsLiveObject(w) && w->IsAlive())
            w->DestroyWindow();
    // Windows of the layout that were not opened go back into it after the open ones.
    if (layoutOpened.load()) {
        CSingleLock lock(objectLock);
        settings->layout.windows.insert(settings->layout.windows.end(), unopenedLayout.begin(), unopenedLayout.end());
        unopenedLayout.clear();
    }
}

void Client::PostDeleteDialog(CBaseDlg* window)
{
    if (!window)
        return;
    // The message center goes this way only by its own close: the trader closed it.
    if (window == messageCenter)
        messageCenterDismissed.store(true);
    CSessionServerThread* thread = liveServerThread.load();
    if (thread && !thread->HasEnded() && !thread->IsServerThread()) {
        thread->PostDeleteDialog(window);
        return;
    }
    // No server thread to do it (not connected, or the login failed): unregister here.
    DeleteDialog(window);
}

void Client::UnregisterLocked(CBaseDlg* window)
{
    // Its bulk-subscription lists go with it, also when it was never in the open list.
    bulkSubscriptions.Drop(window);
    auto it = std::find(openWindows.begin(), openWindows.end(), window);
    if (it == openWindows.end())
        return;
    openWindows.erase(it);
    windowsByType.Remove(window);
    window->MarkClosing();
    // Its registry entries go; the subscriptions stay at the server: Level 1 for the whole session,
    // Level 2 until the sweep finds no window showing the book.
    {
        CSingleLock guard(subscriptionLock);
        for (CSymbolWindows* registry : {&level1Subscribers, &level2Subscribers}) {
            registry->RemoveWindow(window, [&](std::string_view symbol) {
                WriteLog("Erase Dialog In Subscriptions MultiMap dialog " + Hex(window));
                symbolWatch.Remove(symbol, CSymbolWatch::kWindow);
            });
        }
    }
    for (auto r = windowRegistry.begin(); r != windowRegistry.end();) {
        if (r->second == window) {
            WriteLog("Erase Dialog In Open Dialogs MultiMap dialog " + Hex(window));
            r = windowRegistry.erase(r);
        } else {
            ++r;
        }
    }
    if (messageCenter == window) {
        messageCenter = nullptr;
        messageCenterOpen.store(false);
    }
    // What the closing window wanted stays on while another open window wants it too.
    const std::shared_ptr<const WINDOW_KIND> kind = FindWindowKind(window->GetWindowId());
    const unsigned closing = kind ? kind->wants : WANTS_NOTHING;
    if (closing == WANTS_NOTHING)
        return;
    unsigned wanted = WANTS_NOTHING;
    for (CBaseDlg* w : openWindows)
        if (const std::shared_ptr<const WINDOW_KIND> other = FindWindowKind(w->GetWindowId()))
            wanted |= other->wants;
    if ((closing & WANTS_TICKER_LINES) && !(wanted & WANTS_TICKER_LINES))
        tickerOpen.store(false);
    if ((closing & WANTS_PERSONAL_TICKER_LINES) && !(wanted & WANTS_PERSONAL_TICKER_LINES))
        personalTickerOpen.store(false);
    if ((closing & WANTS_CHART_DATA) && !(wanted & WANTS_CHART_DATA))
        SetChartDataWanted(false);
}

void Client::DeleteDialog(void* pointer)
{
    auto* window = static_cast<CBaseDlg*>(pointer);
    if (!window)
        return;
    CSingleLock lock(objectLock);
    UnregisterLocked(window);
    // Only an object that still exists is told to go (an unregistered pointer may be stale).
    bool posted = false;
    CBaseDlg::WithLiveObject(window, [window, &posted] {
        window->MarkClosing();
        if (window->IsAlive()) {
            window->PostMessage(WM_DESTROY, 0, 0);
            posted = true;
        }
    });
    if (posted) {
        // Kept so that a session ending before the post runs destroys it while it still can.
        std::erase_if(closingWindows, [](CBaseDlg* w) { return !CBaseDlg::IsLiveObject(w); });
        closingWindows.push_back(window);
    }
    LogOpenWindowCount();
}

void Client::ForgetWindow(CBaseDlg* window)
{
    CSingleLock lock(objectLock);
    UnregisterLocked(window);
}

CBaseDlg* Client::FindDialog(uint32_t type, int)
{
    CSingleLock lock(objectLock);
    auto it = windowRegistry.find(type);
    return it == windowRegistry.end() ? nullptr : it->second;
}

CBaseDlg* Client::FindLastDialog(uint32_t type)
{
    CSingleLock lock(objectLock);
    auto range = windowRegistry.equal_range(type);
    CBaseDlg* last = nullptr;
    for (auto it = range.first; it != range.second; ++it)
        last = it->second;
    return last;
}

bool Client::IsDialogRegistered(uint32_t type, CBaseDlg* window)
{
    CSingleLock lock(objectLock);
    auto range = windowRegistry.equal_range(type);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == window)
            return true;
    return false;
}

size_t Client::GetOpenWindowCount()
{
    CSingleLock lock(objectLock);
    return openWindows.size();
}

void Client::LogOpenWindowCount()
{
    if (!UiThread::IsCurrent()) {
        PostToUi([this] { LogOpenWindowCount(); });
        return;
    }
    int total = 1, visible = mainWindow && mainWindow->IsWindowVisible() && !mainWindow->IsIconic() ? 1 : 0;
    {
        CSingleLock lock(objectLock);
        for (CBaseDlg* w : openWindows) {
            if (!w->IsAlive())
                continue;
            ++total;
            if (w->IsWindowVisible() && !w->IsIconic())
                ++visible;
        }
    }
    char text[128];
    std::snprintf(text, sizeof(text), "- Open Windows: %d (%d Visible / %d Hidden).", total, visible, total - visible);
    AddStatusText(text, FALSE);
}

void Client::AddStatusText(const std::string& text, int show)
{
    // Without a message center a quiet line goes nowhere: nothing to post.
    if (!show && !messageCenterOpen.load(std::memory_order_relaxed))
        return;
    if (UiThread::IsCurrent()) {
        DeliverStatusText(text, show);
        return;
    }
    PostToUi([this, text, show] { DeliverStatusText(text, show); });
}

void Client::DeliverStatusText(const std::string& text, int show)
{
    // Interface thread: the only thread that deletes windows, so the pointer stays good here.
    CBaseDlg* center = nullptr;
    {
        CSingleLock lock(objectLock);
        center = messageCenter;
    }
    if (show && messageCenterDismissed.load()) {
        // Closed by the trader (or going), it stays closed: the text waits for him to open it again.
        if (heldCenterTexts.size() == kHeldCenterTexts)
            heldCenterTexts.pop_front();
        heldCenterTexts.push_back(text);
        return;
    }
    if (!center) {
        if (!show)
            return;
        WINDOW_SETTINGS record;
        record.windowId = StatusTextWindowType();
        if (!record.windowId || !CreateDialog(record, FALSE))
            return;
        CSingleLock lock(objectLock);
        center = messageCenter;
        if (!center)
            return;
    }
    messageCenterOpen.store(true);
    auto message = std::make_unique<CMsgText>();
    SetField(message->text, std::string_view(text).substr(0, 511));
    center->PostMessage(WM_STATUS_TEXT, show ? 1 : 0, std::move(message));
    // Not over a dialog the trader is answering (the settings sheet, a file chooser, a box): the text
    // waits in the list, and the next one after the dialog brings the window up.
    if (show && CModalLoops::Count(mainWindow) == 0) {
        center->ShowWindow(SW_RESTORE);
        center->BringWindowToTop();
    }
}

void Client::ForEachOpenWindow(uint32_t type, const std::function<void(CBaseDlg*)>& fn)
{
    // Interface thread: windows are deleted only here, so the copy stays good while fn runs.
    std::vector<CBaseDlg*> windows;
    {
        CSingleLock lock(objectLock);
        for (CBaseDlg* w : openWindows)
            if (w->GetWindowId() == type && w->IsAlive() && !w->IsClosing())
                windows.push_back(w);
    }
    for (CBaseDlg* w : windows)
        fn(w);
}

std::vector<CBaseDlg*> Client::GetLiveWindows()
{
    std::vector<CBaseDlg*> windows;
    CSingleLock lock(objectLock);
    for (CBaseDlg* w : openWindows)
        if (w->IsAlive() && !w->IsClosing())
            windows.push_back(w);
    return windows;
}

void Client::ShowAllWindows(bool show)
{
    std::vector<CBaseDlg*> windows;
    {
        CSingleLock lock(objectLock);
        windows.assign(openWindows.begin(), openWindows.end());
    }
    const auto handlers = CWindowEvents::ForWindows<WindowShownWithAll>();
    for (CBaseDlg* w : windows)
        if (w->IsAlive()) {
            w->ShowWindow(show ? SW_SHOWNORMAL : SW_HIDE);
            // A window's own pop-ups follow it (a Level 2 window's click sheet: back if it was up).
            WindowShownWithAll shown{show};
            handlers.Deliver(*w, shown);
        }
    // The pop-ups that follow only when told (the trader view's sheet).
    AllWindowsShown shown{show};
    CWindowEvents::Publish(*this, shown);
}

void Client::CenterAllWindows()
{
    std::vector<CBaseDlg*> windows;
    {
        CSingleLock lock(objectLock);
        windows.assign(openWindows.begin(), openWindows.end());
    }
    for (CBaseDlg* w : windows)
        if (w->IsAlive()) {
            // Centred on its owner: a tool window's owner is never shown (or it has none), and a window is
            // never centred against one not shown, so the screen stands in for it. Centred on the small main
            // window at the screen's corner, every window piled up there over its menu bar.
            w->CenterWindow();
            // The new place is the window's stored place, as after the trader's own move.
            if (w->IsAlive())
                w->SendMessage(WM_EXITSIZEMOVE, 0, 0);
        }
}

void Client::SetLinkedTraderName(const std::string& name)
{
    std::lock_guard<std::mutex> lock(textLock);
    linkedTraderName = name;
}

void Client::UpdateLinkedCaptions()
{
    std::string name;
    {
        std::lock_guard<std::mutex> lock(textLock);
        name = linkedTraderName;
    }
    std::vector<CBaseDlg*> windows;
    {
        CSingleLock lock(objectLock);
        windows.assign(openWindows.begin(), openWindows.end());
    }
    const auto linkingHandlers = CWindowEvents::ForWindows<WindowCaptionLinking>();
    const auto linkedHandlers = CWindowEvents::ForWindows<WindowCaptionLinked>();
    for (CBaseDlg* w : windows) {
        // A window with a caption of its own says so (the personal stock sorter; trader views and order
        // entries linked to a trader or account of their own re-caption themselves).
        if (!w->IsAlive())
            continue;
        WindowCaptionLinking linking;
        linkingHandlers.Deliver(*w, linking);
        if (linking.ownCaption)
            continue;
        std::string caption;
        w->GetCaption(caption);
        const size_t cut = caption.find(" linked");
        if (cut != std::string::npos)
            caption.erase(cut);
        if (!name.empty())
            caption += " linked as " + name;
        w->SetCaption(caption);
        w->SetWindowText(caption);
        w->Invalidate();
        WindowCaptionLinked linked;
        linkedHandlers.Deliver(*w, linked);
    }
}
