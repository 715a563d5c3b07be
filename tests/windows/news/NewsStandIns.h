#pragma once
// The facets the news and message windows are made from, as stand-ins that keep what a window sends, logs
// and links, and a fixture that makes a window on them with no session. A call no stand-in here answers
// fails the test.

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/CListBox.h"
#include "platform/ui/CListCtrl.h"
#include "protocol/NewsRecords.h"
#include "platform/ui/UiThread.h"
#include "protocol/CMessage.h"
#include "session/CBaseDlg.h"
#include "session/SessionFacets.h"
#include "settings/ProfileSettings.h"
#include "tests/session/FacetStandIns.h"
#include "tests/session/WindowsOfTheTest.h"
#include "tests/windows/level2/TemplateFiles.h"
#include "tests/platform/ui/PumpWait.h"

namespace newstest {

using uitest::WaitFor;

// Every record a window sends, kept as its bytes; the trader id the window puts in its requests.
class COrdersKept : public sessiontest::COrdersStandIn {
public:
    static constexpr int32_t kTraderId = 77;

    int SendMsg(MessagePtr message, int) override
    {
        if (!message)
            return 0;
        const auto* bytes = reinterpret_cast<const char*>(message.get());
        std::lock_guard hold(m_lock);
        m_sent.emplace_back(bytes, bytes + std::max<int32_t>(message->size, 0));
        return 1;
    }
    int32_t GetTraderId() const override { return kTraderId; }

    template <class T>
    std::vector<T> Sent(int32_t type) const
    {
        std::lock_guard hold(m_lock);
        std::vector<T> out;
        for (const std::vector<char>& bytes : m_sent) {
            T record;
            if (bytes.size() < sizeof(T))
                continue;
            std::memcpy(static_cast<void*>(&record), bytes.data(), sizeof(T));
            if (record.type == type)
                out.push_back(record);
        }
        return out;
    }
    size_t SentCount() const
    {
        std::lock_guard hold(m_lock);
        return m_sent.size();
    }

private:
    mutable std::mutex m_lock;
    std::vector<std::vector<char>> m_sent;
};

// The profile of the trader "DEMO".
class CSettingsKept : public sessiontest::CSettingsStandIn {
public:
    CSettingsKept() { SetField(profile.userName, "DEMO"); }
    PROFILE_SETTINGS* GetSettings() const override { return &profile; }
    mutable PROFILE_SETTINGS profile;
};

// The log lines, from any thread.
class CLogKept : public sessiontest::CLogStandIn {
public:
    void WriteLog(const std::string& text) override
    {
        std::lock_guard hold(m_lock);
        m_lines.push_back(text);
    }
    std::vector<std::string> Lines() const
    {
        std::lock_guard hold(m_lock);
        return m_lines;
    }

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_lines;
};

// The connection: the trader logged in.
class CConnectionKept : public sessiontest::CConnectionStandIn {
public:
    static constexpr int32_t kLoginTraderId = 77;
    int32_t GetLoginTraderId() const override { return kLoginTraderId; }
};

// The window registry as a window sees it: the symbols it hands its link group, the closes it asks for
// (carried out as the session does), the current Level 2 window and the linked trader.
class CWindowsKept : public sessiontest::CWindowsStandIn {
public:
    void LinkSymbol(const std::string& symbol, CBaseDlg* source, bool) override
    {
        linked.push_back(symbol);
        linkSource = source;
    }
    void PostDeleteDialog(CBaseDlg* window) override
    {
        ++closes;
        window->DestroyWindow();
    }
    CBaseDlg* GetCurrentLevel2Window() override { return currentLevel2; }
    std::string GetLinkedTraderName() const override { return linkedTrader; }

    std::vector<std::string> linked;
    CBaseDlg* linkSource = nullptr;
    int closes = 0;
    CBaseDlg* currentLevel2 = nullptr;
    std::string linkedTrader;
};

// A window made from the stand-ins (each facet given where the test wants it), freed at the end unless it
// went on its own.
class NewsOnStandIns : public ::testing::Test {
protected:
    void SetUp() override { EnsureUiApplication(); }
    void TearDown() override
    {
        for (CBaseDlg* window : m_open)
            if (CBaseDlg::IsLiveObject(window))
                window->DestroyWindow();   // frees it
        m_testWindows.End();
    }

    SESSION_FACETS Facets() { return SESSION_FACETS{.log = &m_log, .settings = &m_settings, .orders = &m_orders,
                                                    .windows = &m_registry}; }

    // Makes a window of type `type` from its record; null when it could not be made.
    template <class T>
    T* Open(uint32_t type, const std::string& symbol = std::string(), int link = 0)
    {
        return Open<T>(Facets(), type, symbol, link);
    }
    template <class T>
    T* Open(const SESSION_FACETS& facets, uint32_t type, const std::string& symbol = std::string(), int link = 0)
    {
        WINDOW_SETTINGS record;
        record.windowId = type;
        SetField(record.symbol, symbol);
        record.linkId = link;
        auto* window = new T(facets, record);
        if (!window->Create(type)) {
            delete window;
            return nullptr;
        }
        window->ShowWindow(SW_SHOW);
        m_open.push_back(window);
        return window;
    }

    static std::vector<std::string> Rows(CListBox* list)
    {
        std::vector<std::string> rows;
        for (int i = 0; list && i < list->GetCount(); ++i)
            rows.push_back(list->GetText(i));
        return rows;
    }

    CLogKept m_log;
    CSettingsKept m_settings;
    COrdersKept m_orders;
    CWindowsKept m_registry;
    std::vector<CBaseDlg*> m_open;
    sessiontest::WindowsOfTheTest m_testWindows;
};

// A row selected as the user's click selects it: the list tells its parent.
inline void SelectRow(CListCtrl& list, int row)
{
    list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    NMLISTVIEW change{};
    change.hdr.code = LVN_ITEMCHANGED;
    change.iItem = row;
    change.uChanged = LVIF_STATE;
    change.uNewState = LVIS_SELECTED | LVIS_FOCUSED;
    list.SendNotify(change.hdr);
}

inline CMsgNewsHeadline MakeHeadline(const std::string& symbol, int32_t symbolNews, const std::string& storyId)
{
    CMsgNewsHeadline h;
    std::memset(static_cast<void*>(&h), 0, sizeof(h));
    h.size = sizeof(h);
    h.type = M_NEWS_HEADLINE;
    SetField(h.symbol, symbol);
    h.source = 2;
    h.exchange = 30;
    h.symbolNews = symbolNews;
    SetField(h.storyId, storyId);
    SetField(h.headline, "Headline " + storyId);
    SetField(h.synopsis, "Synopsis " + storyId);
    return h;
}

}  // namespace newstest
