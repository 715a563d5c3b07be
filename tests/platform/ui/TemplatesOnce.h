#pragma once
// Registers a test file's dialog templates the first time one of its tests asks for them.

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/text/DialogTemplateText.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

inline void RegisterTemplatesOnce(const char* text)
{
    static std::set<const char*> done;
    if (!done.insert(text).second)
        return;
    std::vector<DialogTemplate> parsed;
    std::string error;
    EXPECT_TRUE(ParseDialogTemplates(text, parsed, &error)) << error;
    for (const auto& t : parsed)
        RegisterDialogTemplate(t);
}
