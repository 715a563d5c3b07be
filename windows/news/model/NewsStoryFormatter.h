#pragma once
// The news story page: the server's story text carries entity markup (person, location, org, money
// elements); the formatter turns it into coloured text and web links, and the page gets the link to
// the stylesheet "NewsStory.css". The page is written beside the program's other files as
// "newsstorytemp.html". Qt-free, so the rules are tested as tables.

#include <string>
#include <vector>

class CMessage;

struct NEWS_TAG_STYLE {
    std::string openTag;
    std::string closeTag;
    std::string color;
};

// Where the links of a story lead: a web search for a name, a quote page for a ticker. Each ends in
// its query parameter; the name or ticker is appended as it stands.
inline constexpr const char* kNewsSearchAddress = "https://www.google.com/search?q=";
inline constexpr const char* kNewsQuoteAddress = "https://finance.yahoo.com/quote?s=";
inline constexpr const char* kNewsStylesheetLink = "<link rel=\"stylesheet\" href=\"NewsStory.css\">";
inline constexpr const char* kNewsStoryPageName = "newsstorytemp.html";

// The markup table in the order the formatter applies it: person, location, org, money. Built once.
const std::vector<NEWS_TAG_STYLE>& InitNewsTagColors();

// Rewrites the story's markup in place (each entry of the table over the whole text, in order).
void FormatNewsStoryHtml(std::string& text);
// Inserts the stylesheet link right after the first "<head>" (exact); no change without one.
void InsertStylesheetLink(std::string& text);

// The text of a story record (type 316): from byte 72 to its zero or the end of the frame; empty for a
// record too short to hold any.
std::string StoryTextOf(const CMessage* message);

// Writes the page as <folder>/newsstorytemp.html through a temporary file renamed over it, so a
// reader never sees a half-written page. False (the previous page left as it was) with the reason.
bool WriteStoryPage(const std::string& folder, const std::string& page, std::string& error);
