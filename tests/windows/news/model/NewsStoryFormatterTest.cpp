/*
 * Checks how a news story becomes a page: its text is cut out of the received frame, its markup is
 * turned into links and coloured text, a stylesheet link is put in and the page is written to
 * disk. The formatting tests edit a string in place and compare all of it, while the page test
 * works in a temporary folder of its own. Search and Quote build the expected links from the same
 * address constants the formatter's header provides, so a changed address does not break the
 * cases.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "protocol/NewsRecords.h"
#include "windows/news/model/NewsStoryFormatter.h"

namespace {

const std::string kSearch = kNewsSearchAddress;
const std::string kQuote = kNewsQuoteAddress;

// The words go into the address as given, so the caller writes the plus signs itself: "New+York"
// for the text "New York".
std::string Search(const std::string& words, const std::string& text, const std::string& color)
{
    return "<a href=\"" + kSearch + words + "\"><font color=\"" + color + "\">" + text + "</font></a>";
}

std::string Quote(const std::string& ticker, const std::string& text)
{
    return "<a href=\"" + kQuote + ticker + "\"><font color=\"#710071\">" + text + "</font></a>";
}

// The texts are std::string because many expected values are put together by the helpers at run
// time; name labels a failure.
struct FormatCase {
    const char* name;
    std::string in;
    std::string out;
};

TEST(NewsStoryFormatter, MarkupBecomesLinksAndColouredText)
{
    // An org becomes a quote link when its quoted value has a colon: "NASDAQ: MSFT " gives MSFT,
    // without the blanks around it. Otherwise it becomes a search link on its inner text. Order
    // matters for nested tags, since a later pass reads what an earlier one wrote.
    const std::vector<FormatCase> cases = {
        {"money bold form", "Raised <money>5 million</money>.",
         "Raised <font color=\"#009A00\"><b>5 million</b></font>."},
        {"double blanks give two plus signs", "<person>John  Smith</person>",
         Search("John++Smith", "John  Smith", "#003D79")},
        {"location", "in <location>New York</location>", "in " + Search("New+York", "New York", "#400000")},
        {"org with a quoted colon value", "<org value=\"NASDAQ: MSFT \">Microsoft</org>", Quote("MSFT", "Microsoft")},
        {"org without a quoted value", "<org>Acme Corp</org>", Search("Acme+Corp", "Acme Corp", "#710071")},
        {"org whose value has no colon", "<org id=\"x\">Acme</org>", Search("Acme", "Acme", "#710071")},
        // Persons go first; the org then reads the person's link address as its quoted value.
        {"org holding a person: replaced whole, link text empty", "<org><person>Bob</person></org>",
         Quote(kSearch.substr(kSearch.find(':') + 1) + "Bob", "")},
        {"both occurrences replaced", "<person>Al</person> and <person>Al</person>",
         Search("Al", "Al", "#003D79") + " and " + Search("Al", "Al", "#003D79")},
        {"unclosed tag leaves it and later ones", "<person>Al</person> <person>Bo <person>Cy",
         Search("Al", "Al", "#003D79") + " <person>Bo <person>Cy"},
        {"an open tag without any close tag after it", "<person>Al <money>1</money>",
         "<person>Al <font color=\"#009A00\"><b>1</b></font>"},
        {"no markup", "plain <b>text</b>", "plain <b>text</b>"},
        // A name without a "<" after its ">" is the whole element: its link holds the close tag again.
        {"org whose name runs to its end", "<org</org> x", Search("<org</org>", "<org</org>", "#710071") + " x"},
        {"org with a colon in an unclosed value", "<org a=\"x:</org>",
         Quote("</org", "<org a=\"x:</org>")},
        {"nested money still formats the inner element", "<money><money>1</money></money>",
         "<font color=\"#009A00\"><b><font color=\"#009A00\"><b>1</b></font></b></font>"},
    };
    for (const FormatCase& c : cases) {
        // The formatter changes its argument, so each case works on a copy and the table stays
        // const.
        std::string text = c.in;
        FormatNewsStoryHtml(text);
        EXPECT_EQ(text, c.out) << c.name;
    }
}

TEST(NewsStoryFormatter, StylesheetLinkOnlyAfterExactHead)
{
    // The page has two exact head tags, and only the first gets the link, directly behind it.
    std::string page = "<html><head><title>x</title></head><head></html>";
    InsertStylesheetLink(page);
    EXPECT_EQ(page, std::string("<html><head>") + kNewsStylesheetLink + "<title>x</title></head><head></html>");
    std::string capitals = "<HTML><HEAD></HEAD></HTML>";
    InsertStylesheetLink(capitals);
    EXPECT_EQ(capitals, "<HTML><HEAD></HEAD></HTML>");
}

TEST(NewsStoryFormatter, StoryTextEndsAtItsZeroOrTheFrame)
{
    // Eight text bytes follow the story's header, none of them zero, so only the size field can
    // end the text.
    std::vector<char> frame(kNewsStoryTextOffset + 8, 'x');
    auto* story = reinterpret_cast<CMessage*>(frame.data());
    story->size = static_cast<int32_t>(frame.size());
    EXPECT_EQ(StoryTextOf(story), "xxxxxxxx");   // no zero: the frame's end
    frame[kNewsStoryTextOffset + 3] = 0;
    EXPECT_EQ(StoryTextOf(story), "xxx");
    // With the size equal to the text offset no text is left, although the buffer still holds
    // characters there.
    story->size = kNewsStoryTextOffset;
    EXPECT_EQ(StoryTextOf(story), "");
}

TEST(NewsStoryFormatter, PageReplacedWholeAndKeptOnFailure)
{
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder; the
    // removal below clears what an earlier run with the same id left.
    const fs::path folder = fs::temp_directory_path() / ("newspage_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    // Opened in binary so that the bytes are compared as written.
    auto read = [&] {
        std::ifstream f(folder / kNewsStoryPageName, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    };
    std::string error;
    // The first text is longer on purpose: if the second write did not replace the whole page, the
    // tail of the first would still be there.
    ASSERT_TRUE(WriteStoryPage(folder.string(), "first story, the longer one", error)) << error;
    ASSERT_TRUE(WriteStoryPage(folder.string(), "second", error)) << error;
    EXPECT_EQ(read(), "second");
    // The target folder does not exist, so the write fails with an error text, and the page
    // already in the parent folder must stay as it was.
    EXPECT_FALSE(WriteStoryPage((folder / "missing").string(), "third", error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(read(), "second");
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1u);   // no temporary left behind
    fs::remove_all(folder);
}

}  // namespace
