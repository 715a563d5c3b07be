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
    std::stringstream text;
    text << file.rdbuf();
    std::vector<DialogTemplate> templates;
    if (!ParseDialogTemplates(text.str(), templates))
        return ::testing::AssertionFailure() << name;
    for (const DialogTemplate& t : templates)
        RegisterDialogTemplate(t);
    return ::testing::AssertionSuccess();
}

}  // namespace windowstest
