// Feeds arbitrary news records to the headlines and story windows' readers: a headline (315) is kept
// only whole and gives its five column texts, its synopsis and the story request it leads to; a story
// (316) gives its text, formatted into the page with its stylesheet link.
//
// Input: steps of [op][length lo][length hi][length bytes]. op bit 0: headline or story; bits 1-2: the
// window's symbol.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "protocol/MessageTypes.h"
#include "protocol/NewsRecords.h"
#include "tests/fuzz/FuzzRecordSteps.h"
#include "windows/news/model/NewsHeadlines.h"
#include "windows/news/model/NewsStoryFormatter.h"

namespace {

const char* const kWindowSymbols[] = {"", "IBM", "MSFT", "A"};

std::size_t g_chars = 0;   // keeps the texts from being optimised away

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    std::vector<uint32_t> storage;
    ForEachRecordStep(data, size, [&](unsigned op, const uint8_t* bytes, std::size_t length) {
        std::size_t received = 0;
        if ((op & 1) == 0) {
            const auto* message = reinterpret_cast<const CMessage*>(
                BuildRecordFrame(storage, bytes, length, sizeof(CMessage), M_NEWS_HEADLINE, received));
            CMsgNewsHeadline headline;
            if (!CopyHeadline(message, headline)) {
                if (received >= sizeof(CMsgNewsHeadline))
                    abort();   // a whole headline is never dropped
                return;
            }
            g_chars += HeadlineWanted(headline, kWindowSymbols[(op >> 1) & 3]);
            for (const std::string& text : HeadlineColumns(headline))
                g_chars += text.size();
            g_chars += HeadlineSynopsis(headline).size();
            const auto request = MakeStoryRequest(headline);
            if (::strnlen(request->reference, sizeof(request->reference)) >= sizeof(request->reference))
                abort();   // the story id goes out with its zero
            return;
        }
        const auto* message = reinterpret_cast<const CMessage*>(
            BuildRecordFrame(storage, bytes, length, sizeof(CMessage), M_NEWS_STORY, received));
        std::string text = StoryTextOf(message);
        if (text.size() + kNewsStoryTextOffset > std::max<std::size_t>(received, kNewsStoryTextOffset) ||
            text.find('\0') != std::string::npos)
            abort();   // the text ends at its zero, within the frame
        FormatNewsStoryHtml(text);
        InsertStylesheetLink(text);
        if (text.find("<head>") != std::string::npos && text.find(kNewsStylesheetLink) == std::string::npos)
            abort();
        g_chars += text.size();
    });
    return 0;
}
