#pragma once
// A window class's handler table: messages by number, commands by id (or id range), control
// notifications by (code, id) and WM_NOTIFY codes. Each class keeps one static table chained to
// its base class's table; a window looks a message up from its most derived table to the base.
//
//   const CMessageMap* CMyDlg::GetMessageMap() const
//   {
//       static const CMessageMap map = CMessageMap(CBaseDlg::GetMessageMap())
//           .On(WM_USER + 2, &CMyDlg::OnRefreshList)          // LRESULT (WPARAM, LPARAM)
//           .OnCommand(IDC_BUY, &CMyDlg::OnBuy)               // void ()
//           .OnCommandRange(33000, 33010, &CMyDlg::OnMenu)    // void (UINT id)
//           .OnControl(CBN_SELCHANGE, IDC_ROUTE, &CMyDlg::OnRouteChanged)  // void ()
//           .OnNotify(NM_DBLCLK, IDC_LIST, &CMyDlg::OnListDblClk);        // void (NMHDR*, LRESULT*)
//       return &map;
//   }
// (Calling the base class's GetMessageMap with its qualified name gives the base's table.)

#include "platform/ui/Messages.h"

#include <functional>
#include <vector>

class CMessageMap {
public:
    using Call = std::function<LRESULT(CWnd&, WPARAM, LPARAM)>;

    enum class Kind { Message, Command, Control, Notify, Reflect };
    struct Entry {
        Kind kind;
        UINT message;  // Message: the number; Control and Notify: the notification code
        UINT idFirst;
        UINT idLast;
        Call call;
    };

    explicit CMessageMap(const CMessageMap* base = nullptr) : m_base(base) {}

    template <class T>
    CMessageMap& On(UINT message, LRESULT (T::*fn)(WPARAM, LPARAM))
    {
        m_entries.push_back({Kind::Message, message, 0, 0,
                             [fn](CWnd& w, WPARAM wp, LPARAM lp) { return (static_cast<T&>(w).*fn)(wp, lp); }});
        return *this;
    }
    // WM_COMMAND with notification code 0 (menu items, accelerators, button clicks).
    template <class T>
    CMessageMap& OnCommand(UINT id, void (T::*fn)())
    {
        m_entries.push_back({Kind::Command, 0, id, id, [fn](CWnd& w, WPARAM, LPARAM) {
                                 (static_cast<T&>(w).*fn)();
                                 return LRESULT(0);
                             }});
        return *this;
    }
    template <class T>
    CMessageMap& OnCommandRange(UINT first, UINT last, void (T::*fn)(UINT))
    {
        m_entries.push_back({Kind::Command, 0, first, last, [fn](CWnd& w, WPARAM wp, LPARAM) {
                                 (static_cast<T&>(w).*fn)(LOWORD(wp));
                                 return LRESULT(0);
                             }});
        return *this;
    }
    // WM_COMMAND with a control's notification code (EN_CHANGE, CBN_SELCHANGE, BN_CLICKED ...).
    template <class T>
    CMessageMap& OnControl(UINT code, UINT id, void (T::*fn)())
    {
        m_entries.push_back({Kind::Control, code, id, id, [fn](CWnd& w, WPARAM, LPARAM) {
                                 (static_cast<T&>(w).*fn)();
                                 return LRESULT(0);
                             }});
        return *this;
    }
    template <class T>
    CMessageMap& OnControlRange(UINT code, UINT first, UINT last, void (T::*fn)(UINT))
    {
        m_entries.push_back({Kind::Control, code, first, last, [fn](CWnd& w, WPARAM wp, LPARAM) {
                                 (static_cast<T&>(w).*fn)(LOWORD(wp));
                                 return LRESULT(0);
                             }});
        return *this;
    }
    // WM_NOTIFY: the handler sets *result, which becomes the message's result.
    template <class T>
    CMessageMap& OnNotify(UINT code, UINT id, void (T::*fn)(NMHDR*, LRESULT*))
    {
        m_entries.push_back({Kind::Notify, code, id, id, [fn](CWnd& w, WPARAM, LPARAM lp) {
                                 LRESULT result = 0;
                                 (static_cast<T&>(w).*fn)(reinterpret_cast<NMHDR*>(lp), &result);
                                 return result;
                             }});
        return *this;
    }

    // A control's own handler for a notification it sends (custom draw, display info): the control
    // sees it before its parent does; the handler's *result is the reply.
    template <class T>
    CMessageMap& OnNotifyReflect(UINT code, void (T::*fn)(NMHDR*, LRESULT*))
    {
        m_entries.push_back({Kind::Reflect, code, 0, 0, [fn](CWnd& w, WPARAM, LPARAM lp) {
                                 LRESULT result = 0;
                                 (static_cast<T&>(w).*fn)(reinterpret_cast<NMHDR*>(lp), &result);
                                 return result;
                             }});
        return *this;
    }
    const Entry* FindReflect(UINT code) const
    {
        for (const CMessageMap* map = this; map; map = map->m_base)
            for (const Entry& e : map->m_entries)
                if (e.kind == Kind::Reflect && e.message == code)
                    return &e;
        return nullptr;
    }

    // The entry that handles this message, searching this table and then its bases; null if none.
    const Entry* Find(UINT message, WPARAM wParam, LPARAM lParam) const
    {
        for (const CMessageMap* map = this; map; map = map->m_base)
            for (const Entry& e : map->m_entries)
                if (Matches(e, message, wParam, lParam))
                    return &e;
        return nullptr;
    }

    const CMessageMap* Base() const { return m_base; }

private:
    static bool Matches(const Entry& e, UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (e.kind) {
        case Kind::Message:
            return e.message == message;
        case Kind::Command:
        case Kind::Control: {
            if (message != WM_COMMAND)
                return false;
            const UINT code = HIWORD(wParam);
            const UINT id = LOWORD(wParam);
            const UINT want = e.kind == Kind::Command ? 0 : e.message;
            return code == want && id >= e.idFirst && id <= e.idLast;
        }
        case Kind::Reflect:
            return false;
        case Kind::Notify: {
            if (message != WM_NOTIFY || lParam == 0)
                return false;
            const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
            return hdr->code == e.message && hdr->idFrom >= e.idFirst && hdr->idFrom <= e.idLast;
        }
        }
        return false;
    }

    const CMessageMap* m_base;
    std::vector<Entry> m_entries;
};
