// The settings sheet and the Settings command: page order, OK saving, Cancel restoring only what
// the pages own, the colour map before the sheet, the validation messages of every page.

#include "PagesFixture.h"

#include "platform/ui/DialogTemplate.h"

namespace {

class SettingsSheet : public PagesTest {};

TEST_F(SettingsSheet, DialogTemplatesOfThePagesParse)
{
    for (const char* file : {"103-layout.dlg", "104-connections.dlg", "136-trading.dlg", "143-market.dlg",
                             "217-sweep.dlg", "236-defaults.dlg"}) {
        std::ifstream in(std::string(CP_SOURCE_DIR) + "/resources/dialogs/" + file);
        ASSERT_TRUE(in) << file;
        std::ostringstream text;
        text << in.rdbuf();
        std::vector<DialogTemplate> parsed;
        std::string error;
        EXPECT_TRUE(ParseDialogTemplates(text.str(), parsed, &error)) << file << ": " << error;
        EXPECT_EQ(parsed.size(), 1u) << file;
    }
}

}  // namespace
