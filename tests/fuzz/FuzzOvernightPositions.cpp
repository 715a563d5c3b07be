// Reads arbitrary bytes as an overnight positions file (in any encoding the reader takes, or refused
// with a reason and no line). A line that is sent must have passed every check
// (a symbol, shares other than 0, a finite price of at least 0.00001, a basket that fits the record) and
// must become a record that says the same; a refused line says why.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "windows/indexarb/model/OvernightPositions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    std::string why;
    if (!ReadOvernightLines(bytes, lines, why)) {
        if (why.empty() || !lines.empty())
            abort();
        return 0;
    }
    int number = 0;
    for (const std::string& line : lines) {
        if (line.find('\n') != std::string::npos)
            abort();
        const OVERNIGHT_LINE parsed = ParseOvernightLine(line, ++number);
        if (!parsed.send) {
            if (parsed.errors.empty() || parsed.errors.size() > 4)
                abort();
            continue;
        }
        if (!parsed.errors.empty() || parsed.symbol.empty() || parsed.quantity == 0 || parsed.basket.empty() ||
            parsed.basket.size() > kOvernightMaxBasket || !std::isfinite(parsed.price) ||
            std::fabs(parsed.price) < 0.00001f)
            abort();
        const CMsgExecution e = MakeOvernightExecution(parsed, 0);
        if (e.quantity <= 0 || (e.side != 1 && e.side != 2) || (e.side == 1) != (parsed.quantity > 0) ||
            FieldText(e.basketId) != parsed.basket || e.price != parsed.price || e.Symbol().empty())
            abort();
    }
    return 0;
}
