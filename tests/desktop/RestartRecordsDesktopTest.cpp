// The real program, a layout of every kind, closed and started again: from the first restart on, every
// window saves the record it was given (its columns, widths, sort and hidden columns, its place and its
// options), as the trader left it. Three starts a half of the kinds: a scenario of the long limit.

#include "tests/desktop/BuiltKinds.h"
#include "tests/desktop/DesktopFixture.h"
#include "tests/desktop/LineDifference.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

class RestartRecordsLongDesktop : public DesktopFixture {
protected:
    // The window sections of the stored layout, by section name, each its lines.
    static std::map<std::string, std::string> WindowSections(const std::string& profile)
    {
        std::map<std::string, std::string> sections;
        const std::string head = "[Window settings\\Window ";
        for (size_t at = 0; at < profile.size();) {
            size_t end = profile.find('\n', at);
            end = end == std::string::npos ? profile.size() : end + 1;
            const std::string line = profile.substr(at, end - at);
            if (line.compare(0, head.size(), head) == 0)
                sections[line.substr(0, line.find(']') + 1)] += line;
            at = end;
        }
        return sections;
    }

    void EveryWindowKeepsItsRecord(size_t first, size_t end)
    {
        m_run.AddProfileLines(LayoutOfEveryKind(first, end));
        m_run.AddEnvironment("CP_DBG_FIT=1");
        // The first start makes the windows anew; its close is their first save.
        ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
        m_run.WaitSettled(3000, 60000);
        ASSERT_TRUE(m_run.CloseProgram()) << "the close request did not end the program";
        const std::map<std::string, std::string> saved = WindowSections(m_run.ProfileText());
        ASSERT_GE(saved.size(), (end - first) / 2) << "few windows were saved";
        for (int restart = 1; restart <= 2; ++restart) {
            SCOPED_TRACE("restart " + std::to_string(restart));
            ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
            m_run.WaitSettled(3000, 60000);
            ASSERT_TRUE(m_run.CloseProgram()) << "the close request did not end the program";
            const std::map<std::string, std::string> now = WindowSections(m_run.ProfileText());
            ASSERT_EQ(now.size(), saved.size());
            for (const auto& [section, lines] : saved) {
                const auto found = now.find(section);
                ASSERT_NE(found, now.end()) << section;
                EXPECT_TRUE(found->second == lines) << section << " changed:\n" << LineDifference(lines, found->second);
            }
        }
    }
};

TEST_F(RestartRecordsLongDesktop, EveryKindOfTheFirstHalfSavesTheRecordItWasGiven)
{
    EveryWindowKeepsItsRecord(0, BuiltKinds().size() / 2);
}

TEST_F(RestartRecordsLongDesktop, EveryKindOfTheSecondHalfSavesTheRecordItWasGiven)
{
    EveryWindowKeepsItsRecord(BuiltKinds().size() / 2, BuiltKinds().size());
}

}  // namespace
