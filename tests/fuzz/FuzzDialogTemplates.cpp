// Reads arbitrary text as dialog templates (the files of resources/dialogs/) and walks what was read.
// Nothing may crash, hang or overflow; a text that fails keeps the good templates before the error.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ui/text/DialogTemplateText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 18))
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<DialogTemplate> templates;
    std::string error;
    const bool ok = ParseDialogTemplates(text, templates, &error);
    if (!ok && error.empty())
        abort();   // a refused text always says why
    std::size_t sum = 0;
    for (const DialogTemplate& t : templates) {
        sum += t.caption.size() + t.fontFace.size();
        for (const ControlTemplate& c : t.controls) {
            sum += c.text.size();
            if (t.FindControl(c.id) == nullptr)
                abort();
        }
    }
    (void)sum;
    return 0;
}
