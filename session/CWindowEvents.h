#pragma once
// The session's typed events (session/SessionEvents.h) and the window kinds that answer them. A kind
// subscribes its handlers right after it registers its maker (RegisterWindowKind), so the session tells
// what happened without naming a window kind or knowing a window class. Registering a kind's maker again
// (or removing it) drops that kind's handlers: a stand-in maker never gets the real kind's handlers.
//
// Two shapes:
// - Session-wide: Publish(client, event) runs every handler of the event, in subscription order, on the
//   caller's thread with the caller's locks (a handler finds its windows through the client).
// - To one window: Deliver(window, event) runs the handlers of the window's kind only; the session keeps
//   walking its open windows in their order, so windows of several kinds are reached as before.
// An event may carry fields a handler fills in (what the window did with it).
//
// Handlers run without this registry's lock: they may subscribe or unsubscribe, and a handler removed
// while an event is on its way still sees that one event. Publishing with no handler costs one lookup,
// and so does a walk over the open windows that takes the handlers once (ForWindows): the registry's lock
// and map are met once per message, never once per window (the network thread walks every window).

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "session/WindowOfKind.h"

class CBaseDlg;
class ISessionWindows;

class CWindowEvents {
public:
    using Token = uint64_t;

private:
    struct Entry {
        Token token;
        uint32_t windowType;
        std::shared_ptr<const void> handler;
    };
    using Handlers = std::shared_ptr<const std::vector<Entry>>;

public:
    template <class Event>
    static Token Subscribe(uint32_t windowType, std::function<void(ISessionWindows&, Event&)> handler)
    {
        using Fn = std::function<void(ISessionWindows&, Event&)>;
        return Add(typeid(Fn), windowType, std::make_shared<const Fn>(std::move(handler)));
    }
    // A kind's handlers receive its own windows: named with the kind's class (Window), a handler gets
    // the window as that class, and a window of another class holding the type (a stand-in) is skipped.
    template <class Event, class Window = CBaseDlg>
    static Token SubscribeWindow(uint32_t windowType, std::type_identity_t<std::function<void(Window&, Event&)>> handler)
    {
        using Fn = std::function<void(CBaseDlg&, Event&)>;
        if constexpr (std::is_same_v<Window, CBaseDlg>) {
            return Add(typeid(Fn), windowType, std::make_shared<const Fn>(std::move(handler)));
        } else {
            Fn own = [handler = std::move(handler)](CBaseDlg& w, Event& event) {
                if (Window* window = WindowOfKind<Window>(&w))
                    handler(*window, event);
            };
            return Add(typeid(Fn), windowType, std::make_shared<const Fn>(std::move(own)));
        }
    }
    static void Unsubscribe(Token token);
    // Every handler the kind subscribed goes (RegisterWindowKind and RegisterWindowMaker call this).
    static void UnsubscribeKind(uint32_t windowType);

    template <class Event>
    static void Publish(ISessionWindows& windows, Event& event)
    {
        using Fn = std::function<void(ISessionWindows&, Event&)>;
        const auto handlers = Find(typeid(Fn));
        if (!handlers)
            return;
        for (const Entry& e : *handlers)
            (*static_cast<const Fn*>(e.handler.get()))(windows, event);
    }
    // The handlers of an event to windows as they stand now, taken once: a walk over the open windows
    // then compares each window's kind with the kinds that answer, without this registry's lock or a
    // lookup per window. False when no kind answers.
    template <class Event>
    class WindowHandlers {
    public:
        explicit operator bool() const { return m_handlers != nullptr; }
        // True when the window's kind has a handler for the event (it ran).
        bool Deliver(CBaseDlg& window, Event& event) const
        {
            using Fn = std::function<void(CBaseDlg&, Event&)>;
            if (!m_handlers)
                return false;
            const uint32_t type = WindowType(window);
            bool delivered = false;
            for (const Entry& e : *m_handlers) {
                if (e.windowType != type)
                    continue;
                (*static_cast<const Fn*>(e.handler.get()))(window, event);
                delivered = true;
            }
            return delivered;
        }
        bool Answers(const CBaseDlg& window) const
        {
            if (!m_handlers)
                return false;
            const uint32_t type = WindowType(window);
            for (const Entry& e : *m_handlers)
                if (e.windowType == type)
                    return true;
            return false;
        }

    private:
        friend class CWindowEvents;
        explicit WindowHandlers(Handlers handlers) : m_handlers(std::move(handlers)) {}
        Handlers m_handlers;
    };
    template <class Event>
    static WindowHandlers<Event> ForWindows()
    {
        return WindowHandlers<Event>(Find(typeid(std::function<void(CBaseDlg&, Event&)>)));
    }

    // True when the window's kind has a handler for the event (it ran). A walk over several windows
    // takes ForWindows once instead.
    template <class Event>
    static bool Deliver(CBaseDlg& window, Event& event)
    {
        return ForWindows<Event>().Deliver(window, event);
    }
    // Walks a list of open windows (its owner's lock held) and delivers to the live ones that are not
    // closing: to the first that answers (true when one did), or to each.
    template <class Event, class Windows>
    static bool DeliverToFirst(const Windows& windows, Event& event)
    {
        const auto handlers = ForWindows<Event>();
        if (!handlers)
            return false;
        for (auto* w : windows)
            if (w->IsAlive() && !w->IsClosing() && handlers.Deliver(*w, event))
                return true;
        return false;
    }
    template <class Event, class Windows>
    static void DeliverToEach(const Windows& windows, Event& event)
    {
        const auto handlers = ForWindows<Event>();
        if (!handlers)
            return;
        for (auto* w : windows)
            if (w->IsAlive() && !w->IsClosing())
                handlers.Deliver(*w, event);
    }
    // Whether any kind answers the event sent to a window: the session skips its walk when none does.
    template <class Event>
    static bool Answered()
    {
        return static_cast<bool>(ForWindows<Event>());
    }
    template <class Event>
    static bool Answers(const CBaseDlg& window)
    {
        return ForWindows<Event>().Answers(window);
    }

private:
    struct State;
    static State& GetState();

    static Token Add(std::type_index key, uint32_t windowType, std::shared_ptr<const void> handler);
    // The handlers of a key as they stand now (null when none).
    static Handlers Find(std::type_index key);
    static uint32_t WindowType(const CBaseDlg& window);
};
