#pragma once
// The blotter windows made from stand-ins for their session's facets, with no session: the records the
// session would hold (executions, positions, open orders, the account), the profile and the colour
// scheme, the log, what the windows send, the registry's few answers a blotter asks for, and the window
// base's close. Any other call fails the test.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "hotkeys/CKeyMap.h"
#include "hotkeys/CommandType.h"
#include "platform/ui/UiThread.h"
#include "protocol/OrderRecords.h"
#include "session/CBaseDlg.h"
#include "session/SessionFacets.h"
#include "settings/CColorMap.h"
#include "settings/ProfileSettings.h"
#include "tests/session/FacetStandIns.h"
#include "tests/session/WindowsOfTheTest.h"
#include "windows/blotters/BlotterTemplates.h"
#include "windows/blotters/OrdersTemplates.h"
#include "windows/blotters/TraderViewTemplates.h"
#include "windows/common/WindowTypes.h"
#include "BlotterRecords.h"

namespace blotterstest {

class CBlotterFacets : public sessiontest::CLogStandIn,
                       public sessiontest::CSettingsStandIn,
                       public sessiontest::COrdersStandIn,
                       public sessiontest::CRecordsStandIn,
                       public sessiontest::CWindowsStandIn,
                       public sessiontest::CWindowHostStandIn {
public:
    // ---- records: copies of what the session holds ----
    std::vector<CMsgExecution> GetExecutions() override { return executions; }
    std::vector<CMsgPosition> GetPositions() override { return positions; }
    std::vector<CMsgOrder> GetOpenOrders() override { return openOrders; }
    std::vector<CMsgOrder> GetDayOrders() override { return dayOrders; }
    bool GetAccountRecord(CMsgAccount& out) override
    {
        if (account)
            out = *account;
        return account.has_value();
    }
    void GetPositionAndOrderCounts(size_t& positionCount, size_t& orderCount) override
    {
        positionCount = positions.size();
        orderCount = openOrders.size();
    }

    // ---- settings ----
    PROFILE_SETTINGS* GetSettings() const override { return &profile; }
    CColorMap& GetSessionColors() override { return colors; }

    // ---- log ----
    void WriteLog(const std::string& line) override
    {
        std::lock_guard hold(lock);
        log.push_back(line);
    }
    void AddStatusText(const std::string& text, int) override
    {
        std::lock_guard hold(lock);
        statusTexts.push_back(text);
    }

    // ---- orders: each message sent, as a copy of its bytes ----
    int SendMsg(MessagePtr message, int kind) override
    {
        std::lock_guard hold(lock);
        const auto* bytes = reinterpret_cast<const uint8_t*>(message.get());
        sent.push_back({kind, std::vector<uint8_t>(bytes, bytes + message->size)});
        return 1;
    }
    int32_t GetTraderId() const override { return kTraderId; }
    // The session builds a cover order (answer: whether it made one); written down as
    // "<symbol> <position shares> <caption>".
    bool SendCoverOrder(CMsgOrder& order, const std::string& symbol, int32_t positionShares, int, bool,
                        const std::string& caption, bool) override
    {
        std::lock_guard hold(lock);
        covers.push_back(symbol + " " + std::to_string(positionShares) + " " + caption);
        order.SetSymbol(symbol);
        return coverAnswer;
    }
    bool SendOrder(std::unique_ptr<CMsgOrder> order, bool, int, bool, bool) override
    {
        std::lock_guard hold(lock);
        ordersSent.push_back(*order);
        return true;
    }

    // ---- windows: the registry holds only the windows a test put in it ----
    CBaseDlg* FindDialog(uint32_t type, int) override
    {
        const auto found = registry.find(type);
        return found == registry.end() ? nullptr : found->second;
    }
    void SetCurrentSymbol(const std::string& symbol, int) override { currentSymbols.push_back(symbol); }

    // ---- host: a window's close is written down (the fixture destroys the windows); the test's own
    // destruction of a window ----
    void PostDeleteDialog(CBaseDlg* window) override { closed.push_back(window); }
    void ForgetWindow(CBaseDlg*) override {}
    ISessionMainWindow* GetMainWindow() const override { return nullptr; }

    SESSION_FACETS Facets()
    {
        return SESSION_FACETS{.log = this,
                              .settings = this,
                              .orders = this,
                              .records = this,
                              .windows = this,
                              .host = this};
    }

    // The messages of one type sent so far, as records of type T.
    template <class T>
    std::vector<T> Sent(int32_t type)
    {
        std::lock_guard hold(lock);
        std::vector<T> out;
        for (const SENT& s : sent) {
            const auto* message = reinterpret_cast<const CMessage*>(s.bytes.data());
            if (message->type == type && s.bytes.size() >= sizeof(T)) {
                T record;
                std::memcpy(static_cast<void*>(&record), s.bytes.data(), sizeof(T));
                out.push_back(record);
            }
        }
        return out;
    }
    std::vector<std::string> LogLinesStartingWith(const std::string& start)
    {
        std::lock_guard hold(lock);
        std::vector<std::string> out;
        for (const std::string& line : log)
            if (line.rfind(start, 0) == 0)
                out.push_back(line);
        return out;
    }

    static constexpr int32_t kTraderId = 4711;

    struct SENT {
        int kind;
        std::vector<uint8_t> bytes;
    };
    std::mutex lock;
    std::vector<CMsgExecution> executions;
    std::vector<CMsgPosition> positions;
    std::vector<CMsgOrder> openOrders;
    std::vector<CMsgOrder> dayOrders;
    std::optional<CMsgAccount> account;
    mutable PROFILE_SETTINGS profile;
    CColorMap colors;
    std::vector<std::string> log;
    std::vector<std::string> statusTexts;
    std::vector<SENT> sent;
    std::vector<std::string> covers;
    bool coverAnswer = true;
    std::vector<CMsgOrder> ordersSent;
    std::map<uint32_t, CBaseDlg*> registry;
    std::vector<std::string> currentSymbols;
    std::vector<CBaseDlg*> closed;
};

// The records a trader view reads back from its session, kept as the session keeps them: an order by its
// SmID (the latest), every execution, a cancel by its SmID; positions as a test sets them. The locates and
// closed positions pages' loads find nothing.
class CTraderFacets : public CBlotterFacets {
public:
    void Keep(const CMessage& record)
    {
        std::lock_guard hold(lock);
        switch (record.type) {
        case M_ORDER: {
            const auto& order = static_cast<const CMsgOrder&>(record);
            orders[order.serverId] = order;
            break;
        }
        case M_EXECUTION: executions.push_back(static_cast<const CMsgExecution&>(record)); break;
        case M_CANCEL: {
            const auto& cancel = static_cast<const CMsgCancel&>(record);
            cancels[cancel.serverId] = cancel;
            break;
        }
        default: break;
        }
    }
    std::vector<CMsgOrder> GetOpenOrders() override
    {
        std::lock_guard hold(lock);
        std::vector<CMsgOrder> out;
        for (const auto& [id, order] : orders)
            out.push_back(order);
        return out;
    }
    std::vector<CMsgOrder> GetDayOrders() override { return GetOpenOrders(); }
    std::vector<CMsgExecution> GetExecutions() override
    {
        std::lock_guard hold(lock);
        return executions;
    }
    std::vector<CMsgCancel> GetCancels() override
    {
        std::lock_guard hold(lock);
        std::vector<CMsgCancel> out;
        for (const auto& [id, cancel] : cancels)
            out.push_back(cancel);
        return out;
    }
    void GetOrderHistory(int32_t smartId, std::vector<CMsgOrder>& orderRecords,
                         std::vector<CMsgExecution>& executionRecords, std::vector<CMsgCancel>& cancelRecords) override
    {
        std::lock_guard hold(lock);
        orderRecords.clear();
        executionRecords.clear();
        cancelRecords.clear();
        if (const auto found = orders.find(smartId); found != orders.end())
            orderRecords.push_back(found->second);
        for (const CMsgExecution& e : executions)
            if (e.serverId == smartId)
                executionRecords.push_back(e);
        if (const auto found = cancels.find(smartId); found != cancels.end())
            cancelRecords.push_back(found->second);
    }
    void CancelBuySellOrders(int kind, const std::string& symbol) override
    {
        sideCancels.push_back(std::to_string(kind) + " " + symbol);
    }
    std::vector<CMsgExecution> GetLocates() override { return {}; }
    std::vector<CMsgPosition> GetFlatPositions() override { return {}; }
    // The positions page's after-row work: the Level 2 windows of the changed symbols shown again, and
    // the open P&L base reset once no position is left.
    void RefreshLevel2Symbol(const std::string& symbol) override { refreshed.push_back(symbol); }
    void SetOpenPnlBase(double base) override { pnlBases.push_back(base); }

    std::map<int32_t, CMsgOrder> orders;
    std::map<int32_t, CMsgCancel> cancels;
    std::vector<std::string> sideCancels;
    std::vector<std::string> refreshed;
    std::vector<double> pnlBases;
};

// A fixture that makes blotter windows from the stand-ins, shows them, and destroys them after the test.
template <class FACETS = CBlotterFacets>
class BlottersOnFacetsOf : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        // The windows' dialog templates, as the kinds' registration gives them.
        RegisterBlotterTemplates();
        RegisterOrdersTemplates();
        RegisterTraderViewTemplates();
    }
    void TearDown() override
    {
        for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it)
            (*it)->DestroyWindow();  // frees it
        m_testWindows.End();
    }

    template <class T>
    T* Open(uint32_t type, RECT rect = RECT{100, 100, 700, 500})
    {
        WINDOW_SETTINGS record;
        record.windowId = type;
        record.windowRect = rect;
        auto* window = new T(m_facets.Facets(), record);
        if (!window->Create(type)) {
            delete window;
            return nullptr;
        }
        m_windows.push_back(window);
        window->ShowWindow(SW_SHOWNORMAL);  // as the session shows a window it made
        return window;
    }

    // Binds a key to a command (and only that key) and presses it in the window.
    int PressCommand(CBaseDlg* window, int command)
    {
        CKeyMap& keys = m_facets.profile.layout.keyMap;
        const std::uint16_t code = static_cast<std::uint16_t>(0x40 + command % 40);
        keys.RemoveAll();
        keys.AddKey(command, code);
        return window->OnKey(0, static_cast<UINT>(code) << 16, 0);
    }

    FACETS m_facets;
    std::vector<CBaseDlg*> m_windows;
    sessiontest::WindowsOfTheTest m_testWindows;
};
using BlottersOnFacets = BlottersOnFacetsOf<>;

}  // namespace blotterstest
