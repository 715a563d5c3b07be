#pragma once
// Finds by itself the places a window opens, for the walks that type into every place of every window.
// Each kind the registry describes is opened on IBM, and each command of its context menus (raised on the
// window and on each of its controls, as a right-click there raises it) and each key of the default key
// table that means something in the window's key context is run on a window of its own, as the trader
// runs it. What the command or key brings up is walked once: a modal dialog while it is up, a new window
// that is not a tool window of a registered kind, a box of the window that shows, every page of every
// sheet in them (shown in turn), and the window itself where the command enables fields it greys at first.
// Each walk gets an opener that runs the command or key again, for a box the walk closes.

#include "tests/platform/ui/TypedKeys.h"
#include "tests/windows/EveryWindowWalk.h"
#include "tests/windows/MenuChooser.h"
#include "tests/windows/NumberFieldWalk.h"

#include "hotkeys/CKeyMap.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/KeyStroke.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <cxxabi.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace everywindow {

// The single-line text fields of a surface the trader can type into.
inline std::vector<CEdit*> TextFields(CWnd& wnd)
{
    std::vector<CEdit*> edits, fields;
    numberfields::CollectEdits(wnd, edits);
    for (CEdit* edit : edits)
        if (edit->IsWindowVisible() && edit->IsWindowEnabled() && !(edit->GetStyle() & (ES_READONLY | ES_MULTILINE)))
            fields.push_back(edit);
    return fields;
}

// A field by where it is: its template and its id.
using FIELD = std::pair<UINT, int>;
inline FIELD FieldOf(const CWnd& edit) { return {numberfields::TemplateOf(edit), edit.GetDlgCtrlID()}; }

// What a surface is, to tell surfaces apart: its dialog template, or its class where it has none.
inline std::string SurfaceId(const CWnd& wnd)
{
    if (const auto* dialog = dynamic_cast<const CDialog*>(&wnd); dialog && dialog->GetTemplateId() != 0)
        return "template " + std::to_string(dialog->GetTemplateId());
    const char* mangled = typeid(wnd).name();
    int status = 0;
    char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    const std::string text = status == 0 && name ? name : mangled;
    std::free(name);
    return "class " + text;
}

// The key stroke a key value of the key table names, as the keyboard gives it: the key of its scan code
// (the numeric pad's digits, not the keys they double as), with the left modifier keys of its generic
// flags held.
inline KeyStroke StrokeOfKeyValue(std::uint16_t keyCode, std::uint16_t flags)
{
    KeyStroke k = KeyStrokeOfScanCode(keyCode & 0xFFu, (keyCode & KEYCODE_EXTENDED) != 0);
    k.leftShift = (flags & (KEYFLAG_SHIFT | KEYFLAG_LSHIFT)) != 0;
    k.leftCtrl = (flags & (KEYFLAG_CTRL | KEYFLAG_LCTRL)) != 0;
    k.leftAlt = (flags & (KEYFLAG_ALT | KEYFLAG_LALT)) != 0;
    k.rightShift = (flags & KEYFLAG_RSHIFT) != 0;
    k.rightCtrl = (flags & KEYFLAG_RCTRL) != 0;
    k.rightAlt = (flags & KEYFLAG_RALT) != 0;
    return k;
}

// A place the discovery found and walked, and what opened it.
struct FOUND_SURFACE {
    std::string id;     // SurfaceId
    std::string name;   // as the walk names it
    std::string by;     // "menu 32954 &Click Entry", "key Shift+Q (ARCA Box Buy)", "opened on IBM"
};

// Menu commands and keys the discovery does not run, each with why.
struct NOT_RUN {
    int command;        // a menu's command id or a key's command code
    bool key;
    const char* why;
};

class SurfaceDiscovery {
public:
    using Visit = std::function<void(SURFACE&)>;

    SurfaceDiscovery(Client& client, Visit visit, std::vector<NOT_RUN> notRun = {})
        : m_client(client), m_visit(std::move(visit)), m_notRun(std::move(notRun))
    {
    }

    // A surface walked already (a window of a kind, a page of the settings sheet): it and the fields it
    // shows are walked again only where a command shows fields it did not.
    void Note(CWnd& wnd)
    {
        m_walked.insert(SurfaceId(wnd));
        for (CEdit* field : TextFields(wnd))
            m_seen.insert(FieldOf(*field));
    }
    bool Walked(const std::string& id) const { return m_walked.count(id) != 0; }
    bool Seen(const FIELD& field) const { return m_seen.count(field) != 0; }
    const std::vector<FOUND_SURFACE>& Found() const { return m_found; }
    int Commands() const { return m_commands; }
    int Keys() const { return m_keys; }

    // Every kind the registry describes (but the unshown ones), each command and key in turn.
    void Run()
    {
        MenuChooser chooser;
        m_chooser = &chooser;
        CDialog::SetModalHook([this](CDialog& dialog) { OnModal(dialog); });
        for (uint32_t kind : DescribedWindowKinds()) {
            if (FindUnshown(kind))
                continue;
            SCOPED_TRACE(kind);
            Kind(kind);
        }
        CDialog::SetModalHook(nullptr);
        m_chooser = nullptr;
    }

private:
    // What opens a surface on a window: a menu command or a key, run on the window again for a box the
    // walk closed. Null for the window as it opens.
    struct OPENER {
        std::string by;
        bool key;
        std::function<bool(CBaseDlg& window)> run;
    };

    // A place found after a command: a window or box, or a page of a sheet (shown when it is walked).
    struct PLACE {
        CWnd* wnd = nullptr;
        QPointer<QWidget> widget;
        int page = -1;   // the page of `wnd`, a sheet; -1 for the window itself
    };

    static bool Alive(CWnd* wnd, const QPointer<QWidget>& widget)
    {
        return wnd && widget && CWnd::FromWidget(widget) == wnd && wnd->IsWindow();
    }
    static bool Alive(const PLACE& p) { return Alive(p.wnd, p.widget); }

    CBaseDlg* Open(uint32_t kind)
    {
        WINDOW_SETTINGS record;
        record.windowId = kind;
        SetField(record.symbol, "IBM");
        if (!m_client.CreateDialog(record, TRUE)) {
            ADD_FAILURE() << "kind " << kind << " does not open: " << m_client.GetLastError();
            return nullptr;
        }
        CBaseDlg* window = m_client.FindLastDialog(kind);
        if (!window) {
            ADD_FAILURE() << "kind " << kind << " opened no window";
            return nullptr;
        }
        window->ShowWindow(SW_SHOWNORMAL);
        UiThread::Pump();
        return window;
    }

    // The visible windows of the desktop (a box up after a command is one of them).
    static std::set<QWidget*> Tops()
    {
        std::set<QWidget*> tops;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                tops.insert(top);
        return tops;
    }
    static CWnd* WndOf(QWidget* top)
    {
        CWnd* wnd = CWnd::FromWidget(top);
        return wnd && wnd->GetWidget() == top ? wnd : nullptr;
    }
    static bool IsToolWindow(CWnd& wnd)
    {
        auto* window = dynamic_cast<CBaseDlg*>(&wnd);
        return window && CBaseDlg::IsLiveObject(window) && FindWindowKind(window->GetWindowId()) != nullptr;
    }
    // The tool window a box belongs to (the box's owner, or its owner's), if any.
    static CWnd* OwningToolWindow(CWnd& box)
    {
        for (CWnd* owner = box.GetParent(); owner; owner = owner->GetParent())
            if (IsToolWindow(*owner))
                return owner;
        return nullptr;
    }
    // The new windows up since `before`: tool windows of registered kinds, and the boxes of `window` or of
    // no tool window (another tool window's boxes are its own, walked with its kind).
    static void NewTops(const std::set<QWidget*>& before, CWnd* window, std::vector<CWnd*>& tools,
                        std::vector<CWnd*>& boxes)
    {
        for (QWidget* top : Tops()) {
            CWnd* wnd = before.count(top) ? nullptr : WndOf(top);
            if (!wnd || wnd == window)
                continue;
            if (IsToolWindow(*wnd)) {
                tools.push_back(wnd);
            } else {
                CWnd* owner = OwningToolWindow(*wnd);
                if (!owner || owner == window)
                    boxes.push_back(wnd);
            }
        }
    }

    // The window, its controls and their controls, visible: where a right-click raises a menu.
    static void Raisers(CWnd& wnd, std::vector<PLACE>& out)
    {
        if (!wnd.IsWindowVisible())
            return;
        out.push_back({&wnd, wnd.GetWidget(), -1});
        for (CWnd* child : wnd.Children())
            Raisers(*child, out);
    }
    // A right-click at the middle of the control.
    static void Raise(CWnd& wnd)
    {
        RECT r{};
        wnd.GetWindowRect(&r);
        const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        wnd.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(wnd.GetSafeHwnd()),
                        MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
    }

    const NOT_RUN* FindNotRun(int command, bool key) const
    {
        for (const NOT_RUN& n : m_notRun)
            if (n.command == command && n.key == key)
                return &n;
        return nullptr;
    }

    // The commands of the window's context menus, and the keys of the default table its key context binds.
    std::vector<OPENER> Openers(CBaseDlg& window)
    {
        std::vector<OPENER> openers;
        std::vector<PLACE> raisers;
        Raisers(window, raisers);
        std::set<UINT> ids;
        for (size_t i = 0; i < raisers.size(); ++i) {
            if (!Alive(raisers[i]))
                continue;
            m_chooser->Choose(0);
            Raise(*raisers[i].wnd);
            UiThread::Pump();
            for (const ModalQuestion& menu : m_chooser->TakeMenus())
                for (const MenuChooser::ITEM& item : MenuChooser::Items(menu)) {
                    if (item.greyed || FindNotRun(static_cast<int>(item.id), false) || !ids.insert(item.id).second)
                        continue;
                    const UINT id = item.id;
                    openers.push_back({"menu " + std::to_string(id) + " " + item.text, false,
                                       [this, id, i](CBaseDlg& w) { return ChooseFromMenu(w, id, i); }});
                }
        }
        m_chooser->TakeMenus();
        const CKeyMap& map = m_client.GetSettings()->layout.keyMap;
        std::set<uint32_t> values;
        for (const DEFAULT_KEY& row : GetDefaultKeys()) {
            if (!values.insert(MakeKeyValue(row.keyCode, row.flags)).second)
                continue;
            const int command = map.GetCommand(row.keyCode, row.flags, window.KeyContext());
            if (command == 0 || FindNotRun(command, true))
                continue;
            const KeyStroke stroke = StrokeOfKeyValue(row.keyCode, row.flags);
            const char* name = GetCommandName(command);
            openers.push_back({"key " + CKeyMap::GetKeyText(row.keyCode, row.flags) + " (" + (name ? name : "") + ")",
                               true, [stroke](CBaseDlg& w) {
                                   // To the window holding the keyboard, as after a click on it.
                                   w.SetFocus();
                                   UiThread::Pump();
                                   const QPointer<QWidget> widget = w.GetWidget();
                                   KeyStroke k = stroke;
                                   w.DeliverKeyStroke(k);
                                   k.down = false;
                                   if (Alive(&w, widget))
                                       w.DeliverKeyStroke(k);
                                   ResetKeyState();
                                   return true;
                               }});
        }
        return openers;
    }

    // Raises the window's menus, the one that first offered `id` first, until one takes it.
    bool ChooseFromMenu(CBaseDlg& window, UINT id, size_t first)
    {
        std::vector<PLACE> raisers;
        Raisers(window, raisers);
        if (first < raisers.size())
            std::rotate(raisers.begin(), raisers.begin() + static_cast<std::ptrdiff_t>(first), raisers.end());
        bool chosen = false;
        for (const PLACE& raiser : raisers) {
            if (!Alive(raiser))
                continue;
            m_chooser->Choose(id);
            Raise(*raiser.wnd);
            chosen = m_chooser->Chosen();
            if (chosen)
                break;
        }
        m_chooser->Choose(0);
        m_chooser->TakeMenus();
        return chosen;
    }

    // The window's surfaces: pages of its sheets and its boxes, innermost first, then itself.
    static void Places(CWnd& wnd, std::vector<PLACE>& out)
    {
        if (auto* sheet = dynamic_cast<CPropertySheet*>(&wnd))
            for (int i = 0; i < sheet->GetPageCount(); ++i)
                out.push_back({sheet, sheet->GetWidget(), i});
        for (CWnd* child : wnd.Children())
            if (child->IsWindowVisible() && !dynamic_cast<CPropertyPage*>(child))
                Places(*child, out);
        if (dynamic_cast<CDialog*>(&wnd))
            out.push_back({&wnd, wnd.GetWidget(), -1});
    }

    // The place's surface, its page shown; null when it is gone or hidden.
    static CWnd* Show(const PLACE& place)
    {
        if (!Alive(place))
            return nullptr;
        CWnd* wnd = place.wnd;
        if (place.page >= 0) {
            auto* sheet = static_cast<CPropertySheet*>(place.wnd);
            if (sheet->GetActiveIndex() != place.page) {
                if (!sheet->SetActivePage(place.page))
                    return nullptr;
                UiThread::Pump();
                if (!Alive(place))
                    return nullptr;
            }
            wnd = sheet->GetPage(place.page);
        }
        return wnd && wnd->IsWindowVisible() ? wnd : nullptr;
    }

    bool ShowsNew(CWnd& wnd) const
    {
        if (!Walked(SurfaceId(wnd)))
            return true;
        for (CEdit* field : TextFields(wnd))
            if (!Seen(FieldOf(*field)))
                return true;
        return false;
    }

    // The surface `id` again on the window after its opener ran: in the window or a box it put up.
    CWnd* Find(CBaseDlg& window, const std::string& id)
    {
        std::vector<PLACE> places;
        for (QWidget* top : Tops())
            if (CWnd* wnd = WndOf(top); wnd && wnd != &window && !IsToolWindow(*wnd))
                Places(*wnd, places);
        Places(window, places);
        for (const PLACE& place : places) {
            if (place.page >= 0 && Alive(place)) {
                CPropertyPage* page = static_cast<CPropertySheet*>(place.wnd)->GetPage(place.page);
                if (!page || SurfaceId(*page) != id)
                    continue;   // not shown for nothing: a page's showing may have effects
            }
            if (CWnd* wnd = Show(place); wnd && SurfaceId(*wnd) == id)
                return wnd;
        }
        return nullptr;
    }

    // Walks the places that show something new; `modal`: they are up in a modal dialog's run.
    void WalkPlaces(uint32_t kind, CBaseDlg& window, const OPENER& opener, const std::vector<PLACE>& places, bool modal)
    {
        const QPointer<QWidget> windowWidget = window.GetWidget();
        for (const PLACE& place : places) {
            if (!Alive(&window, windowWidget))
                return;
            CWnd* wnd = Show(place);
            if (!wnd || !ShowsNew(*wnd))
                continue;
            const std::string id = SurfaceId(*wnd);
            const std::string part = wnd == &window ? "the window " + opener.by
                                                    : id + " " + wnd->GetWindowText() + " (" + opener.by + ")";
            SURFACE surface{SurfaceName(kind, window, part), static_cast<int>(kind), &window, wnd, {}};
            if (!modal && wnd != &window && opener.run) {
                CBaseDlg* w = &window;
                const std::function<bool(CBaseDlg&)> run = opener.run;
                surface.again = [this, w, windowWidget, run, id]() -> CWnd* {
                    // A command that shows and hides its box in turn runs twice.
                    for (int round = 0; round < 2; ++round) {
                        if (!Alive(w, windowWidget))
                            return nullptr;
                        run(*w);
                        UiThread::Pump();
                        if (!Alive(w, windowWidget))
                            return nullptr;
                        if (CWnd* found = Find(*w, id))
                            return found;
                    }
                    return nullptr;
                };
            }
            m_found.push_back({id, surface.name, opener.by});
            Note(*wnd);
            m_visit(surface);
        }
    }

    void OnModal(CDialog& dialog)
    {
        if (!m_running || m_inModal || !m_window || !Alive(m_window, m_windowWidget))
            return;
        m_inModal = true;
        std::vector<PLACE> places;
        Places(dialog, places);
        WalkPlaces(m_kind, *m_window, *m_opener, places, true);
        m_inModal = false;
    }

    // Opens a window of the kind, runs the opener on it (none: the window as it opens), walks what it
    // brought up, then closes what it opened.
    void Try(uint32_t kind, const OPENER& opener, const std::set<QWidget*>& before)
    {
        SCOPED_TRACE(opener.by);
        CBaseDlg* window = Open(kind);
        if (!window)
            return;
        const QPointer<QWidget> widget = window->GetWidget();
        if (opener.run) {
            m_kind = kind;
            m_window = window;
            m_windowWidget = widget;
            m_opener = &opener;
            m_running = true;
            if (!opener.run(*window))
                ADD_FAILURE() << "a fresh window of kind " << kind << " does not offer " << opener.by;
            UiThread::Pump();
            m_running = false;
        }
        std::vector<CWnd*> tools, boxes;
        NewTops(before, window, tools, boxes);
        std::vector<PLACE> places;
        for (CWnd* box : boxes)
            Places(*box, places);
        if (Alive(window, widget))
            Places(*window, places);
        if (Alive(window, widget))
            WalkPlaces(kind, *window, opener, places, false);
        m_window = nullptr;
        m_opener = nullptr;
        Close(before, Alive(window, widget) ? window : nullptr);
    }

    // Closes what the try opened: tool windows as the walks close windows, the window, and hides a box
    // left up (a box of no window's, which the window that made it may still hold).
    void Close(const std::set<QWidget*>& before, CBaseDlg* window)
    {
        std::vector<CWnd*> tools, boxes;
        NewTops(before, window, tools, boxes);
        for (CWnd* tool : tools) {
            auto* w = static_cast<CBaseDlg*>(tool);
            if (CBaseDlg::IsLiveObject(w) && w->IsWindow())
                w->DestroyWindow();
        }
        if (window && CBaseDlg::IsLiveObject(window) && window->IsWindow())
            window->DestroyWindow();
        UiThread::Pump();
        tools.clear();
        boxes.clear();
        NewTops(before, nullptr, tools, boxes);
        for (CWnd* left : boxes)
            left->ShowWindow(SW_HIDE);
        for (CWnd* left : tools)
            left->ShowWindow(SW_HIDE);
        UiThread::Pump();
    }

    void Kind(uint32_t kind)
    {
        const std::set<QWidget*> before = Tops();
        Try(kind, OPENER{"opened on IBM", false, nullptr}, before);
        std::vector<OPENER> openers;
        if (CBaseDlg* window = Open(kind)) {
            openers = Openers(*window);
            Close(before, window);
        }
        for (const OPENER& opener : openers) {
            (opener.key ? m_keys : m_commands) += 1;
            Try(kind, opener, before);
        }
    }

    Client& m_client;
    Visit m_visit;
    std::vector<NOT_RUN> m_notRun;
    MenuChooser* m_chooser = nullptr;
    std::set<std::string> m_walked;
    std::set<FIELD> m_seen;
    std::vector<FOUND_SURFACE> m_found;
    int m_commands = 0;
    int m_keys = 0;
    // The try under way, for a modal dialog its opener brings up.
    bool m_running = false;
    bool m_inModal = false;
    uint32_t m_kind = 0;
    CBaseDlg* m_window = nullptr;
    QPointer<QWidget> m_windowWidget;
    const OPENER* m_opener = nullptr;
};

}  // namespace everywindow
