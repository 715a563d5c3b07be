/*
 * Checks and copies a received headline record, decides whether a window keeps it, and derives the
 * row texts and the requests to send. The other functions work on such a copy or on plain values,
 * and no state is kept between calls.
 */
#include "windows/news/model/NewsHeadlines.h"

#include <cstring>

#include "protocol/NameTables.h"

bool CopyHeadline(const CMessage* message, CMsgNewsHeadline& out)
{
    // The null test stands first because type and size are read through the pointer.
    if (!message || message->type != M_NEWS_HEADLINE || message->size < kNewsHeadlineSize)
        return false;
    std::memcpy(static_cast<void*>(&out), message, sizeof(out));
    return true;
}

bool HeadlineWanted(const CMsgNewsHeadline& headline, const std::string& windowSymbol)
{
    if (windowSymbol.empty())
        return headline.symbolNews == 0;
    return headline.Symbol() == windowSymbol;
}

std::array<std::string, 5> HeadlineColumns(const CMsgNewsHeadline& headline)
{
    // Both lookups may give null, from which a std::string must not be built; a null name becomes
    // an empty column.
    const char* exchange = GetWorldExchangeName(headline.exchange);
    const char* source = GetNewsSourceName(headline.source);
    return {std::string(FieldText(headline.dateTime)), exchange ? exchange : "", std::string(headline.Symbol()),
            source ? source : "", std::string(FieldText(headline.headline))};
}

std::string HeadlineSynopsis(const CMsgNewsHeadline& headline)
{
    return std::string(FieldText(headline.synopsis));
}

std::string HeadlineCountTitle(int rows)
{
    return std::to_string(rows) + " HeadLines";
}

std::unique_ptr<CMsgNewsRequest> MakeNewsRequest(bool subscribe, int32_t traderId, const std::string& symbol)
{
    auto request = std::make_unique<CMsgNewsRequest>();
    if (!symbol.empty())
        request->SetSymbol(symbol);
    request->start = subscribe ? 1 : 0;
    request->traderId = traderId;
    return request;
}

std::unique_ptr<CMsgNewsStoryRequest> MakeStoryRequest(const CMsgNewsHeadline& headline)
{
    auto request = std::make_unique<CMsgNewsStoryRequest>();
    SetField(request->reference, FieldText(headline.storyId));
    return request;
}

int LinkGroupOfCommand(UINT command)
{
    // For example, 33230 gives 0, 33235 gives 5 and 33240 gives 10.
    return command >= 33230 && command <= 33240 ? static_cast<int>(command - 33230) : 11;
}
