#pragma once
// A window kind's own dialog templates read from resources/dialogs and registered, over the bare ones
// the session's test windows bring for the same kinds.

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/text/DialogTemplateText.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace windowstest {

inline ::testing::AssertionResult LoadTemplateFile(const std::string& name)
{
    std::ifstream file(std::string(CP_SOURCE_DIR) + "/resources/dialogs/" + name);
    // A missing file would read as an empty text that parses: the test would run on the bare templates.
    if (!file)
        return ::testing::AssertionFailure() << name << ": cannot be read";
    std::stringstream text;
    text << file.rdbuf();
    std::vector<DialogTemplate> templates;
    std::string error;
    if (!ParseDialogTemplates(text.str(), templates, &error))
        return ::testing::AssertionFailure() << name << ": " << error;
    if (templates.empty())
        return ::testing::AssertionFailure() << name << ": no dialog in it";
    for (const DialogTemplate& t : templates)
        RegisterDialogTemplate(t);
    return ::testing::AssertionSuccess();
}

}  // namespace windowstest
