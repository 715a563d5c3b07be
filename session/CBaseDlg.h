#pragma once
// The base of every tool window and of the main window: a modeless dialog built from the template
// whose id is the window-type id of its settings record. It ties the window to the session, keeps its
// own copy of the settings record, routes key presses to the session and the key map before the
// window's own key handler, and tells the session which wire messages it wants.
//
// Threads: OnMessage and AcceptsMessage run on the network thread that received the message, with
// the session's object lock held. A window that keeps state for OnMessage guards it with a lock of
// its own and moves screen work to the interface thread (post to itself, or a timer); it never waits
// for the interface thread there. Everything else runs on the interface thread.
//
// Lifetime: a tool window is created on the heap by the window factory. Its close handler asks the
// session to unregister it; the session then posts WM_DESTROY, and the window deletes itself when its
// destruction ends. Nothing else deletes a tool window. The main window (type 203) is not deleted by
// its destruction.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/CBrush.h"
#include "platform/ui/CDialog.h"
#include "protocol/CMessage.h"
#include "session/KeyRoute.h"
#include "session/SessionFacets.h"
#include "settings/WindowSettings.h"

// Modifier mask bits of a key press.
constexpr UINT kModShift = 1;       // only when no side bit is set
constexpr UINT kModAlt = 2;
constexpr UINT kModCtrl = 4;
constexpr UINT kModLeftShift = 8;
constexpr UINT kModLeftAlt = 16;
constexpr UINT kModLeftCtrl = 32;
constexpr UINT kModRightShift = 64;
constexpr UINT kModRightAlt = 128;
constexpr UINT kModRightCtrl = 256;

class CWindowRequests;

class CBaseDlg : public CDialog {
public:
    // Style words the windows pass: list and quote windows, order-entry, basket and message dialogs.
    static constexpr int kStyleList = 0x10000;
    static constexpr int kStyleDialog = 4;

    // A window is given the session's facets, never the session itself; a window test gives stand-ins and
    // builds no session.
    CBaseDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings, int style);
    // The same from another template than the settings' window type, owned by a parent.
    CBaseDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings, CWnd* parent, UINT templateId,
             int style);
    CBaseDlg();
    ~CBaseDlg() override;

    // ---- what the session calls ----
    // Receives a wire message the window accepted (network thread; the message lives for the call).
    virtual void OnMessage(const CMessage* message) = 0;
    // Hotkey handler: key is the virtual key, keyData the key message's lParam with bits 27 and 30
    // cleared, modifiers the mask above. Nonzero: the key was used.
    virtual int OnKey(UINT key, UINT keyData, UINT modifiers);
    virtual void SetSymbol(const std::string& symbol);
    virtual void LinkSymbol(const std::string& symbol);
    virtual void Refresh();
    virtual int SendRequest(int reason);
    virtual int ContainsSymbol(const std::string& symbol);
    // True when the window wants wire messages of this type (network thread).
    virtual bool AcceptsMessage(int32_t type) = 0;
    // The symbols whose Level 2 this window still shows, for the session's release of Level 2
    // subscriptions nobody needs: a Level 2 window its first ten recent symbols, a book its symbol.
    // Asked of every live open window under the session's object lock; the default keeps none.
    virtual void CollectLevel2Symbols(std::vector<std::string>& out);
    // True for a window that trades by key in its own text fields (the Level 2 montage): its fields
    // never keep the typing keys from the key map.
    virtual bool TradesByKeyInTextFields() const { return false; }
    // The key-map context the window's key operation asks with: a key bound there to a command of the
    // window's own reaches the operation from every control of the window (RouteOfWindowKey). The
    // window's type, unless the window asks as another kind does (the ticket as the Level 2 window).
    virtual unsigned long KeyContext() const { return GetWindowId(); }
    // The command of the window's own that the key means to its key operation, 0 for none: by default
    // the key map's answer in KeyContext() when it is bound in that context, not the session's.
    virtual COMMAND_TYPE OwnKeyCommand(std::uint16_t keyCode, std::uint16_t mask) const;
    // True for a window that takes the trades of the symbols it watches at Level 2 (a venue book's
    // prints). Network thread, under the session's object lock.
    virtual bool TakesLevel2Trades() const { return false; }
    // True for a window that shows the trade tape: every INET print, whatever its symbol. Network
    // thread, under the session's object lock.
    virtual bool ShowsTradeTape() const { return false; }
    // The session's own main window (not a tool window: never freed by its destruction).
    virtual bool IsMainWindow() const { return false; }

    // ---- state ----
    // Fixed at creation: the network thread's dispatch reads it while the interface thread may replace
    // the settings record whole (a window loading its default settings).
    uint32_t GetWindowId() const { return m_nWindowId; }
    WINDOW_SETTINGS* GetSettings() const { return m_pSettings.get(); }
    // The symbol the window shows now (its stored one until it takes another). Interface thread.
    std::string GetSymbol() const;
    // The session's facets, each null where the window was given none (SESSION_FACETS).
    ISessionLog* SessionLog() const { return m_facets.log; }
    ISessionSettings* SessionSettings() const { return m_facets.settings; }
    ISessionOrders* SessionOrders() const { return m_facets.orders; }
    ISessionRecords* SessionRecords() const { return m_facets.records; }
    ISessionMarketData* SessionMarketData() const { return m_facets.marketData; }
    ISessionWindows* SessionWindows() const { return m_facets.windows; }
    ISessionAlerts* SessionAlerts() const { return m_facets.alerts; }
    ISessionConnection* SessionConnection() const { return m_facets.connection; }
    // Every facet the window was given, for passing on to a window or a part this one makes; never the
    // window base's own (host), which stays with the base.
    const SESSION_FACETS& Facets() const { return m_facets; }
    // True from creation until the window's destruction starts; readable on any thread (the
    // session's dispatch asks it in place of the window handle).
    bool IsAlive() const { return m_alive.load(std::memory_order_acquire); }
    // Set by the session when it unregisters the window (under its object lock): from then on the
    // window is never subscribed or dispatched to again.
    void MarkClosing() { m_closing.store(true, std::memory_order_release); }
    bool IsClosing() const { return m_closing.load(std::memory_order_acquire); }
    // Sends the requests the window has sent to set up what it shows again (after a relogin); returns
    // how many went. The window's sending keeps them as it sends (CWindowRequests).
    int ReplayRequests();
    // True while the object exists (constructed and not yet destroyed). Any thread. The lock is held
    // while fn runs, so the object cannot go away meanwhile.
    template <class Fn>
    static bool WithLiveObject(const CBaseDlg* window, Fn fn);
    static bool IsLiveObject(const CBaseDlg* window);
    // Every window object that exists now, in no order (interface thread: none can go meanwhile).
    static std::vector<CBaseDlg*> LiveObjects();

    void SetSaveSettingsOnDestroy(bool save) { m_bSaveSettingsOnDestroy = save; }
    bool GetFullHeight() const { return m_bFullHeight; }
    void SetFullHeight(bool on) { m_bFullHeight = on; }

    BOOL SetCaptionText(const std::string& text);
    void GetCaption(std::string& out) const { out = m_strCaption; }
    void SetCaption(const std::string& text) { m_strCaption = text; }
    void ShowCaption(BOOL show);
    bool IsCaptionShown() const { return m_bShowCaption != 0; }
    bool IsActive() const { return m_bActive != 0; }
    // The screen rectangle; left untouched while the window is minimised.
    void GetWindowRect(RECT* rect) const;
    // Records the frame colour for the window's state (the frame itself is drawn by the desktop).
    BOOL DrawCaption(BOOL active, BOOL blink, BOOL keepColour);
    COLORREF GetFrameColor() const { return m_crFrame; }

    // The modifier mask of the keys held now (GetKeyState).
    static UINT CurrentModifierMask();

    // ---- window handlers ----
    // Keys reach the session's and the window's key handling here, except, in any window but the
    // Level 2 montage, the keys the focused control uses and Tab (RouteOfKey).
    BOOL PreTranslateMessage(MSG* msg) override;
    KeyRoute RouteOf(const MSG* msg, UINT key, UINT mask) const;
    // A symbol box that still shows the symbol Enter loaded (armed) is emptied by the next key pressed
    // in the window that yields no command (YieldsNoCommand), before that key acts: a paste then fills an
    // empty box, Backspace or an arrow leaves it empty, a letter starts the new symbol; Escape, Enter, Tab,
    // Ctrl+A and Ctrl+C leave it showing the symbol. The key itself
    // still goes where RouteOf sends it. Call from the window's PreTranslateMessage.
    void EmptyBoxBeforeKey(const MSG* msg, CWnd& box, bool& armed) const;
    // True for a key aimed at a modal dialog opened over this window (not a page or a sheet of its
    // own): the dialog has the keyboard, and neither the window nor the key map takes its keys.
    bool IsKeyForDialogOver(const MSG* msg) const;
    BOOL OnInitDialog() override;
    void OnDestroy() override;
    void PostNcDestroy() override;
    BOOL OnNcActivate(BOOL active) override;
    void OnExitSizeMove() override;
    void OnClose() override;
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
    void OnSysCommand(UINT id, LPARAM lParam) override;
    void OnContextMenu(CWnd* wnd, POINT point) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    std::unique_ptr<WINDOW_SETTINGS> m_pSettings;
    uint32_t m_nWindowId = 0;
    std::string m_strSymbol;
    std::unique_ptr<CBrush> m_pBkBrush;
    int m_nStyle = 0;
    BOOL m_bActive = FALSE;
    bool m_bFullHeight = false;
    BOOL m_bShowCaption = TRUE;
    bool m_bSaveSettingsOnDestroy = false;
    std::string m_strCaption;
    COLORREF m_crFrame = 0;
    bool m_bCaptionToggled = false;

    // The main window's session comes after the window (it makes it): what the base itself needs of it.
    void SetOwnNeeds(ISessionWindowHost* host, ISessionSettings* settings, ISessionLog* log);

private:
    void Track();
    // A key message with what the window's key context makes of it.
    WINDOW_KEY KeyOf(const MSG* msg, UINT key, UINT mask) const;
    // Fixed at construction.
    SESSION_FACETS m_facets;
    ISessionWindowHost* m_host = nullptr;   // the base's own needs of the session (keys, close, activation)
    std::unique_ptr<CWindowRequests> m_requests;   // what m_facets.orders points to when the window sends
    std::atomic<bool> m_alive{false};
    std::atomic<bool> m_closing{false};
};

// ---- implementation of the template ----
#include <mutex>
namespace BaseDlgLive {
std::mutex& Lock();
bool Contains(const CBaseDlg* window);
}  // namespace BaseDlgLive

template <class Fn>
bool CBaseDlg::WithLiveObject(const CBaseDlg* window, Fn fn)
{
    std::lock_guard<std::mutex> lock(BaseDlgLive::Lock());
    if (!BaseDlgLive::Contains(window))
        return false;
    fn();
    return true;
}
