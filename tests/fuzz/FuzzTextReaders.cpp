// Reads arbitrary text with the field parser (delimiters taken from the input), the C-rule number
// readers and the price-text readers.

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/CParser.h"
#include "foundation/PriceText.h"
#include "platform/core/NumberRead.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 16))
        return 0;
    // First byte: how many of the next bytes are delimiters (0-3); then the text.
    const size_t count = data[0] % 4;
    if (size < 1 + count)
        return 0;
    const std::string delimiters(reinterpret_cast<const char*>(data + 1), count);
    const std::string text(reinterpret_cast<const char*>(data + 1 + count), size - 1 - count);

    for (int returnRest : {0, 1}) {
        CParser parser(text.c_str(), returnRest);
        int length = 0;
        for (int i = 0; i < 100000 && parser.NextToken(delimiters.c_str(), &length); ++i) {
        }
    }
    const char* end = nullptr;
    ReadDouble(text.c_str(), &end);
    ReadFloat(text.c_str(), &end);
    ReadLong(text.c_str(), &end, 10);
    ReadLong(text.c_str(), &end, 16);
    ReadULong(text.c_str(), &end);
    ReadInt64(text.c_str(), &end);
    ReadInt(text.c_str());
    float price = 0;
    ParseFractionPrice(text.c_str(), price);
    IsSubPennyPrice(text);
    FormatThousands(text);
    return 0;
}
