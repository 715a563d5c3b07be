/*
 * Serves headlines and stories from memory and records the texts the client sends. Install
 * registers three handlers; they share the headline list, story map and text list with the test's
 * calls under one mutex. Replies are sent after the mutex is released, from data copied or framed
 * while it was held. A story is found by the id its headline carries, so AddHeadline and SetStory
 * must be given the same storyId for a client to open it.
 */
#include "tools/CLoopbackNewsDesk.h"

#include <cstring>

#include "protocol/NewsRecords.h"
#include "protocol/OrderRecords.h"
#include "protocol/ServiceRecords.h"

void CLoopbackNewsDesk::Install(CLoopbackServer& server)
{
    m_server = &server;
    server.On(M_NEWS_REQUEST, [this](CLoopbackServer& s, int connection, const CMessage& message) {
        if (message.size < static_cast<int32_t>(sizeof(CMsgNewsRequest)))
            return;
        const auto& request = reinterpret_cast<const CMsgNewsRequest&>(message);
        // Other values of start get no reply and change nothing here.
        if (request.start != 1)
            return;
        const std::string symbol(request.Symbol());
        CLoopbackServer::Bytes frames;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (const Headline& h : m_headlines) {
                // An empty request symbol matches every headline; otherwise the match is exact, so
                // a request for a symbol does not bring general news.
                if (!symbol.empty() && h.symbol != symbol)
                    continue;
                const CLoopbackServer::Bytes f = HeadlineFrame(h);
                // Matching headlines are joined in the order they were added and go out in a
                // single send.
                frames.insert(frames.end(), f.begin(), f.end());
            }
        }
        if (!frames.empty())
            s.SendTo(connection, frames.data(), frames.size());
    });
    server.On(M_NEWS_STORY_REQUEST, [this](CLoopbackServer& s, int connection, const CMessage& message) {
        if (message.size < static_cast<int32_t>(sizeof(CMsgNewsStoryRequest)))
            return;
        const auto& request = reinterpret_cast<const CMsgNewsStoryRequest&>(message);
        std::string html;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto it = m_stories.find(std::string(FieldText(request.reference)));
            // An unknown id gets no reply at all, not an empty story.
            if (it == m_stories.end())
                return;
            html = it->second;
        }
        const CLoopbackServer::Bytes f = StoryFrame(html);
        s.SendTo(connection, f.data(), f.size());
    });
    server.On(M_TEXT, [this](CLoopbackServer&, int, const CMessage& message) {
        if (message.size < static_cast<int32_t>(sizeof(CMsgText)))
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_texts.emplace_back(FieldText(reinterpret_cast<const CMsgText&>(message).text));
    });
}

void CLoopbackNewsDesk::AddHeadline(const Headline& headline)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_headlines.push_back(headline);
}

void CLoopbackNewsDesk::SetStory(const std::string& storyId, const std::string& html)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A second call with the same id replaces the story.
    m_stories[storyId] = html;
}

void CLoopbackNewsDesk::SendText(const std::string& text, int32_t traderId)
{
    CMsgText message;
    message.userId = traderId;
    SetField(message.text, text);
    if (m_server)
        m_server->SendToKind(1, CLoopbackServer::Frame(message));
}

std::vector<std::string> CLoopbackNewsDesk::ReceivedTexts() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_texts;
}

CLoopbackServer::Bytes CLoopbackNewsDesk::HeadlineFrame(const Headline& headline)
{
    CMsgNewsHeadline record;
    // Zeroes the whole record, including fields not set below. It also wipes what the constructor
    // put in the header, so size and type have to be written after it.
    std::memset(static_cast<void*>(&record), 0, sizeof(record));
    record.size = sizeof(record);
    record.type = M_NEWS_HEADLINE;
    record.market = FEED_NEWS;
    record.SetSymbol(headline.symbol);
    record.source = headline.source;
    record.exchange = headline.exchange;
    record.symbolNews = headline.symbolNews;
    SetField(record.dateTime, headline.dateTime);
    SetField(record.storyId, headline.storyId);
    SetField(record.headline, headline.headline);
    SetField(record.synopsis, headline.synopsis);
    return CLoopbackServer::Frame(record);
}

CLoopbackServer::Bytes CLoopbackNewsDesk::StoryFrame(const std::string& html)
{
    // The length varies with the text: 10 bytes of html give kNewsStoryTextOffset + 11. The extra
    // byte stays zero and ends the text, and any gap between header and text is zero as well.
    CLoopbackServer::Bytes frame(kNewsStoryTextOffset + html.size() + 1, 0);
    CMessage header;
    // The size counts the whole frame, header and ending zero included, not just the text.
    header.size = static_cast<int32_t>(frame.size());
    header.type = M_NEWS_STORY;
    header.market = FEED_NEWS;
    std::memcpy(frame.data(), &header, sizeof(header));
    std::memcpy(frame.data() + kNewsStoryTextOffset, html.data(), html.size());
    return frame;
}
