#pragma once
// A session against the loopback server with the news windows registered and a news desk on the
// server, plus small readers of what the windows show.

#include <unistd.h>

#include "NewsStandIns.h"
#include "platform/ui/CListBox.h"
#include "protocol/NewsRecords.h"
#include "tests/session/LoopbackSession.h"
#include "tests/windows/level2/TemplateFiles.h"
#include "tools/CLoopbackNewsDesk.h"
#include "windows/news/CInstantMessageDlg.h"
#include "windows/news/CMessageCenterDlg.h"
#include "windows/news/CNewsTradeHeadLinesDlg.h"
#include "windows/news/CNewsTradeStoryDlg.h"

void RegisterWindows_news();

namespace newstest {

// A window that records the symbols its link group hands it.
class CLinkRecorder : public CBaseDlg {
public:
    CLinkRecorder(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings) : CBaseDlg(session, settings, 0) {}
    void OnMessage(const CMessage*) override {}
    bool AcceptsMessage(int32_t) override { return false; }
    void LinkSymbol(const std::string& symbol) override { linked.push_back(symbol); }
    std::vector<std::string> linked;
};
constexpr uint32_t kRecorderType = 134;

class NewsSession : public sessiontest::LoopbackSession {
protected:
    void SetUp() override
    {
        sessiontest::LoopbackSession::SetUp();
        // The session tests' stand-in message center brought a template of its own: ours again.
        ASSERT_TRUE(windowstest::LoadTemplateFile("179-message-center.dlg"));
        RegisterWindows_news();
        RegisterWindowMaker(kRecorderType, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
            return new CLinkRecorder(facets, settings);
        });
        m_desk.Install(m_server);
        // The story page is written in the folder current when a story window is built.
        char folder[4096];
        m_previousFolder = ::getcwd(folder, sizeof(folder)) ? folder : ".";
        ASSERT_EQ(::chdir(m_folder.Program().c_str()), 0);
    }
    void TearDown() override
    {
        m_client.reset();
        if (::chdir(m_previousFolder.c_str()) != 0)
            ADD_FAILURE() << "can't return to " << m_previousFolder;
        sessiontest::LoopbackSession::TearDown();
    }

    template <class T>
    T* Open(uint32_t type, const std::string& symbol = std::string(), int link = 0)
    {
        WINDOW_SETTINGS record;
        record.windowId = type;
        SetField(record.symbol, symbol);
        record.linkId = link;
        if (!m_client->CreateDialog(record, TRUE))
            return nullptr;
        return dynamic_cast<T*>(m_client->FindLastDialog(type));
    }
    CMessageCenterDlg* Center() { return dynamic_cast<CMessageCenterDlg*>(m_client->FindDialog(WT_MESSAGE_CENTER)); }

    static std::vector<std::string> Rows(CListBox* list)
    {
        std::vector<std::string> rows;
        for (int i = 0; list && i < list->GetCount(); ++i)
            rows.push_back(list->GetText(i));
        return rows;
    }
    static bool Contains(const std::vector<std::string>& rows, const std::string& text)
    {
        return std::find(rows.begin(), rows.end(), text) != rows.end();
    }
    bool WaitMessageRow(const std::string& text)
    {
        return WaitFor([&] { return Center() && Contains(Rows(Center()->MessageList()), text); });
    }

    CLoopbackNewsDesk m_desk;
    std::string m_previousFolder;
};

}  // namespace newstest
