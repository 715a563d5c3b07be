/*
 * Checks the headline records of the news window: which headlines a window keeps, how a raw frame
 * is copied and shown as columns, what the subscribe and story requests carry, and how a command
 * maps to a link group. Fixed-width text fields that may lack a closing zero are the main concern,
 * so several tests fill them to the brim.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "windows/news/model/NewsHeadlines.h"

namespace {

CMsgNewsHeadline Headline(const std::string& symbol, int32_t symbolNews)
{
    CMsgNewsHeadline h;
    // Zeroing first makes the fields a test does not set read as zero or empty text.
    std::memset(static_cast<void*>(&h), 0, sizeof(h));
    h.size = sizeof(h);
    h.type = M_NEWS_HEADLINE;
    SetField(h.symbol, symbol);
    h.symbolNews = symbolNews;
    return h;
}

TEST(NewsHeadlines, WindowKeepsItsSymbolOrGeneralNews)
{
    // A window without a symbol goes by the flag and takes only 0. A window with one needs an
    // equal symbol, letter case included.
    struct Case {
        const char* window;
        const char* symbol;
        int32_t symbolNews;
        bool kept;
    } cases[] = {
        {"", "MSFT", 0, true},   {"", "MSFT", 1, false}, {"MSFT", "MSFT", 1, true},
        {"MSFT", "IBM", 0, false}, {"MSFT", "msft", 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HeadlineWanted(Headline(c.symbol, c.symbolNews), c.window), c.kept)
            << "window '" << c.window << "' symbol " << c.symbol << " flag " << c.symbolNews;
}

TEST(NewsHeadlines, CopyDropsShortRecordsAndReadsTextsWithinFields)
{
    // The frame holds no zero and runs 20 bytes past the record, so a read beyond a field would
    // show up as a longer text.
    std::vector<uint8_t> frame(kNewsHeadlineSize + 20, 'A');
    auto* m = reinterpret_cast<CMessage*>(frame.data());
    m->type = M_NEWS_HEADLINE;
    // One byte short of a full record is already refused.
    m->size = kNewsHeadlineSize - 1;
    CMsgNewsHeadline h;
    EXPECT_FALSE(CopyHeadline(m, h));
    m->size = static_cast<int32_t>(frame.size());
    // The length is passed explicitly because the literal contains zero bytes.
    std::memcpy(frame.data() + 36, "\x01\0\0\0\x19\0\0\0", 8);   // source 1, exchange 25
    ASSERT_TRUE(CopyHeadline(m, h));
    const auto columns = HeadlineColumns(h);
    EXPECT_EQ(columns[0], std::string(20, 'A'));    // no zero in the field: read to its end
    EXPECT_EQ(columns[1], "Nasdaq");
    EXPECT_EQ(columns[2], std::string(16, 'A'));
    EXPECT_EQ(columns[4], std::string(260, 'A'));
    EXPECT_EQ(HeadlineSynopsis(h), std::string(260, 'A'));
    EXPECT_EQ(HeadlineCountTitle(1), "1 HeadLines");
}

TEST(NewsHeadlines, RequestsCarryTheirFields)
{
    auto subscribe = MakeNewsRequest(true, 77, "msft");
    EXPECT_EQ(subscribe->size, 40);
    EXPECT_EQ(subscribe->market, 57);
    EXPECT_EQ(subscribe->start, 1);
    EXPECT_EQ(subscribe->traderId, 77);
    EXPECT_EQ(subscribe->Symbol(), "MSFT");
    auto stop = MakeNewsRequest(false, 0, "");
    EXPECT_EQ(stop->start, 0);
    // Comparing all 16 bytes, not just up to the first zero, shows that the whole field is
    // cleared.
    EXPECT_EQ(std::string(stop->symbol, 16), std::string(16, '\0'));

    CMsgNewsHeadline h = Headline("MSFT", 0);
    // The 40 characters fill the source field, so the request keeps 39 and gives its last byte to
    // the closing zero.
    std::memset(h.storyId, 'S', sizeof(h.storyId));   // 40 characters, no zero
    auto story = MakeStoryRequest(h);
    EXPECT_EQ(story->size, 72);
    EXPECT_EQ(story->market, 57);
    EXPECT_EQ(std::string(FieldText(story->reference)), std::string(39, 'S'));
    EXPECT_EQ(story->reference[39], 0);
}

TEST(NewsHeadlines, LinkGroupOfCommand)
{
    // The group is the command less 33230, so 33235 gives 5.
    EXPECT_EQ(LinkGroupOfCommand(33230), 0);
    EXPECT_EQ(LinkGroupOfCommand(33235), 5);
    EXPECT_EQ(LinkGroupOfCommand(33240), 10);
    EXPECT_EQ(LinkGroupOfCommand(33241), 11);
}

}  // namespace
