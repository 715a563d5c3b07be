// Reads arbitrary text as a menu resource (the files of resources/menus/) and walks the tree read.
// Nothing may crash, hang or overflow; a refused text leaves the caller's items as they were.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ui/text/MenuText.h"

namespace {

std::size_t Walk(const std::vector<MenuTextItem>& items)
{
    std::size_t n = 0;
    for (const MenuTextItem& it : items) {
        n += 1 + it.text.size();
        if (it.kind != MenuTextItem::Kind::Popup && !it.items.empty())
            abort();   // only a popup has items of its own
        n += Walk(it.items);
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<MenuTextItem> items(1);   // a refused text must leave this one alone
    std::string error;
    if (!ParseMenuText(text, items, &error)) {
        if (items.size() != 1 || error.empty())
            abort();
        return 0;
    }
    Walk(items);
    return 0;
}
