#pragma once
// A news desk for the loopback test server: answers headline subscriptions (126) with the headlines
// (315) it holds for the symbol, or with all of them for general news, answers story requests (127)
// with the story (316) of that id, sends text messages (210) on the order connections and keeps the
// texts the client sent. Installed on a server with Install; the desk must outlive the server's run.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tools/CLoopbackServer.h"

class CLoopbackNewsDesk
{
public:
    struct Headline {
        std::string symbol;        // empty: general news
        int32_t source = 1;        // news source code (the login's entitlements may filter it)
        int32_t exchange = 25;
        int32_t symbolNews = 0;    // non-zero: kept out of windows without a symbol
        std::string storyId;
        std::string headline;
        std::string synopsis;
        std::string dateTime = "12/12/26 09:30:00";
    };

    void Install(CLoopbackServer& server);
    void AddHeadline(const Headline& headline);
    void SetStory(const std::string& storyId, const std::string& html);
    // A text message (210) from the server on every order connection, addressed to a trader (the
    // loopback server logs every trader in as 77).
    void SendText(const std::string& text, int32_t traderId = 77);
    // The texts of the 210 messages the client sent, in order.
    std::vector<std::string> ReceivedTexts() const;

    static CLoopbackServer::Bytes HeadlineFrame(const Headline& headline);
    static CLoopbackServer::Bytes StoryFrame(const std::string& html);

private:
    CLoopbackServer* m_server = nullptr;
    mutable std::mutex m_mutex;
    std::vector<Headline> m_headlines;
    std::map<std::string, std::string> m_stories;
    std::vector<std::string> m_texts;
};
