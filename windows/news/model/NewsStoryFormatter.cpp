#include "windows/news/model/NewsStoryFormatter.h"

#include <cctype>
#include <cstring>

#include "foundation/CFileReplace.h"
#include "foundation/TextHelpers.h"
#include "protocol/NewsRecords.h"

namespace {

enum { kPerson, kLocation, kOrg, kMoney };

std::string LinkForm(const char* address, const std::string& target, const std::string& text, const std::string& color)
{
    return std::string("<a href=\"") + address + target + "\"><font color=\"" + color + "\">" + text + "</font></a>";
}

std::string SearchLink(const std::string& name, const std::string& color)
{
    std::string words = name;
    for (char& c : words)
        if (std::isspace(static_cast<unsigned char>(c)))
            c = '+';
    return LinkForm(kNewsSearchAddress, words, name, color);
}

std::string BoldForm(const std::string& content, const std::string& color)
{
    return "<font color=\"" + color + "\"><b>" + content + "</b></font>";
}

std::string Replacement(int entry, const NEWS_TAG_STYLE& style, const std::string& element, const std::string& content)
{
    if (entry == kMoney)
        return BoldForm(content, style.color);
    std::string name = element;
    KeepBetween(name, ">", "<");
    if (entry == kOrg) {
        // The ticker: after the first ":" of the first quoted attribute value; each step keeps its whole
        // input when its delimiters are missing.
        std::string value = element;
        KeepBetween(value, "<org ", ">");
        KeepBetween(value, "\"", "\"");
        std::string ticker;
        TextAfter(value, ticker, ":", true);
        if (!ticker.empty())
            return LinkForm(kNewsQuoteAddress, ticker, name, style.color);
    }
    return SearchLink(name, style.color);
}

}  // namespace

const std::vector<NEWS_TAG_STYLE>& InitNewsTagColors()
{
    static const std::vector<NEWS_TAG_STYLE> table = {
        {"<person>", "</person>", "#003D79"},
        {"<location>", "</location>", "#400000"},
        {"<org", "</org>", "#710071"},   // no bracket: an org element with attributes matches as well
        {"<money>", "</money>", "#009A00"},
    };
    return table;
}

void FormatNewsStoryHtml(std::string& text)
{
    const std::vector<NEWS_TAG_STYLE>& table = InitNewsTagColors();
    for (int entry = 0; entry < static_cast<int>(table.size()); ++entry) {
        const NEWS_TAG_STYLE& style = table[static_cast<size_t>(entry)];
        size_t position = 0;
        for (;;) {
            const size_t open = text.find(style.openTag, position);
            if (open == std::string::npos)
                break;
            const size_t contentStart = open + style.openTag.size();
            const size_t close = text.find(style.closeTag, contentStart);
            if (close == std::string::npos)
                break;   // this one and every later one of the entry stay as they are
            const size_t end = close + style.closeTag.size();
            const std::string element = text.substr(open, end - open);
            const std::string content = text.substr(contentStart, close - contentStart);
            const std::string replacement = Replacement(entry, style, element, content);
            text.replace(open, end - open, replacement);
            // The search goes on at the replacement, for elements inside this one; but a replacement that
            // holds the close tag again (an org element whose name runs to its end, "<org</org>") would be
            // found and replaced for ever, growing each time: then it goes on after the replacement.
            position = replacement.find(style.closeTag) == std::string::npos ? open : open + replacement.size();
        }
    }
}

void InsertStylesheetLink(std::string& text)
{
    const size_t head = text.find("<head>");
    if (head != std::string::npos)
        text.insert(head + 6, kNewsStylesheetLink);
}

std::string StoryTextOf(const CMessage* message)
{
    if (!message || message->size <= kNewsStoryTextOffset)
        return std::string();
    const char* text = reinterpret_cast<const char*>(message) + kNewsStoryTextOffset;
    const size_t room = static_cast<size_t>(message->size - kNewsStoryTextOffset);
    return std::string(text, ::strnlen(text, room));
}

bool WriteStoryPage(const std::string& folder, const std::string& page, std::string& error)
{
    return ReplaceFile(folder + "/" + kNewsStoryPageName, page, std::string(), &error);
}
