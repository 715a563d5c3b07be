#pragma once

// Shared pieces of the settings sheet tests: a session stand-in, a modal answerer that presses the
// sheet's OK or Cancel after the test drove the pages, and the profile as text for comparisons.

#include <cctype>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/CButton.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/KeyStroke.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/ModalService.h"
#include "platform/ui/UiThread.h"
#include "settings/Profile.h"
#include "settings/ProfileSettings.h"
#include "settings/pages/CSettingsSheet.h"
#include "settings/pages/ISettingsHost.h"
#include "settings/pages/SettingsCommand.h"

class FakeHost : public ISettingsHost {
public:
    PROFILE_SETTINGS settings;
    bool canEditAddresses = true;
    int32_t traderId = 0;
    std::string profileFolder = "/profiles/trader";
    CColorMap sessionColors, ecnColors;
    int closeAll = 0, openAll = 0, quoteRefreshes = 0;
    std::vector<MM_DIALOG> madeDialogs;
    std::function<void()> onCloseAll;

    PROFILE_SETTINGS& Settings() override { return settings; }
    bool CanEditAddresses() const override { return canEditAddresses; }
    int32_t GetTraderId() const override { return traderId; }
    std::string ProfileFolder() const override { return profileFolder; }
    CColorMap& SessionColors() override { return sessionColors; }
    CColorMap& EcnColors() override { return ecnColors; }
    void CloseAllDialogs() override
    {
        ++closeAll;
        if (onCloseAll)
            onCloseAll();
    }
    void OpenDialogs() override { ++openAll; }
    void RefreshQuoteWindows() override { ++quoteRefreshes; }
    CDialog* CreateMarketMakerDialog(MM_DIALOG kind, CWnd*) override
    {
        madeDialogs.push_back(kind);
        return nullptr;
    }
};

// Answers every modal question: the sheet gets 'sheetResult' after the drive function ran, message
// boxes take the next scripted answer of 'boxes' (OK when none is left), choosers take the next scripted
// answer (cancelled when none is left).
class PagesAnswerer : public IModalAnswerer {
public:
    PagesAnswerer() : m_previous(CModalService::SetAnswerer(this)) {}
    ~PagesAnswerer() override
    {
        CModalService::SetAnswerer(m_previous);
        CDialog::SetModalHook(nullptr);
    }

    int sheetResult = IDOK;
    std::deque<int> boxes;
    std::deque<ModalAnswer> choosers;
    std::vector<ModalQuestion> asked;

    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& q : asked)
            if (q.kind == ModalKind::MessageBox)
                texts.push_back(q.text);
        return texts;
    }

    ModalAnswer Answer(const ModalQuestion& q) override
    {
        asked.push_back(q);
        ModalAnswer a;
        if (q.kind == ModalKind::MessageBox) {
            a.result = boxes.empty() ? IDOK : boxes.front();
            if (!boxes.empty())
                boxes.pop_front();
        } else if (q.kind == ModalKind::Dialog)
            a.result = sheetResult;
        else if (!choosers.empty()) {
            a = choosers.front();
            choosers.pop_front();
        } else
            a.result = IDCANCEL;
        return a;
    }

private:
    IModalAnswerer* m_previous;
};

// Runs the Settings command; 'drive' sees the open sheet before OK or Cancel is pressed.
inline SETTINGS_COMMAND_RESULT RunSheet(FakeHost& host, PagesAnswerer& answers, int result,
                                        const std::function<void(CSettingsSheet&)>& drive,
                                        const std::string& path = std::string())
{
    answers.sheetResult = result;
    CDialog::SetModalHook([&](CDialog& dialog) {
        if (auto* sheet = dynamic_cast<CSettingsSheet*>(&dialog))
            drive(*sheet);
    });
    SETTINGS_COMMAND_RESULT r = RunSettingsSheet(host, nullptr, path);
    CDialog::SetModalHook(nullptr);
    return r;
}

// Shows the page of a place and returns it as its class.
template <class Page>
Page& Show(CSettingsSheet& sheet, SETTINGS_PAGE place)
{
    auto* page = dynamic_cast<Page*>(sheet.PageAt(place));
    EXPECT_NE(page, nullptr);
    EXPECT_TRUE(sheet.SetActivePage(page));
    return *page;
}

// The user picks entry 'index' of a combo box.
inline void Pick(CWnd& page, int id, int index)
{
    auto* combo = dynamic_cast<CComboBox*>(page.GetDlgItem(id));
    ASSERT_NE(combo, nullptr) << id;
    combo->SetCurSel(index);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), CBN_SELCHANGE), 0);
}

inline CComboBox& Combo(CWnd& page, int id)
{
    auto* combo = dynamic_cast<CComboBox*>(page.GetDlgItem(id));
    EXPECT_NE(combo, nullptr) << id;
    return *combo;
}

inline std::string ComboText(CWnd& page, int id)
{
    CComboBox& combo = Combo(page, id);
    const int sel = combo.GetCurSel();
    return sel >= 0 ? combo.GetLBText(sel) : std::string();
}

// The user clicks a button or check box (a disabled one does nothing).
inline void ClickItem(CWnd& page, int id)
{
    auto* button = dynamic_cast<CButton*>(page.GetDlgItem(id));
    ASSERT_NE(button, nullptr) << id;
    button->Click();
}

// The texts a trader may leave in any number field: none is a number a settings field holds as typed,
// except "1,000" where the box shows it as typed (1000). The sentence is pasted, the others typed.
inline const std::vector<std::string>& WildTexts()
{
    static const std::vector<std::string> texts = {"1e39",        "-5",    "inf", "abc", "0.0000001",
                                                   "99999999999", "Buy 100 at 12.50 please", "1,000"};
    return texts;
}

// Empties the edit as the program does, enters it and types the text key by key with the keyboard (a
// text with a blank is pasted, as a sentence is), then leaves the edit and enters it again.
inline void TypeAfresh(CWnd& page, CEdit& edit, const std::string& text)
{
    edit.EnableWindow(TRUE);
    edit.SetFocus();
    edit.SetWindowText("");
    UiThread::Pump();
    if (text.find(' ') != std::string::npos) {
        edit.ReplaceSel(text);
    } else {
        for (char c : text) {
            const auto u = static_cast<unsigned char>(c);
            const UINT vk = std::isalpha(u) ? static_cast<UINT>(std::toupper(u))
                            : c == '.'      ? VK_OEM_PERIOD
                            : c == '-'      ? VK_OEM_MINUS
                            : c == ','      ? VK_OEM_COMMA
                                            : static_cast<UINT>(c);
            edit.DeliverKeyStroke(MakeKeyStroke(vk));
        }
    }
    UiThread::Pump();
    page.SetFocus();
    edit.SetFocus();
    UiThread::Pump();
}

// The page's edits that hold a number and that a trader can type into.
inline std::vector<CEdit*> TypableNumberFields(CWnd& page)
{
    std::vector<CEdit*> edits;
    for (CWnd* child : page.Children())
        if (auto* edit = dynamic_cast<CEdit*>(child); edit && edit->NumberField() && !(edit->GetStyle() & ES_READONLY))
            edits.push_back(edit);
    return edits;
}

inline bool Enabled(CWnd& page, int id)
{
    CWnd* w = page.GetDlgItem(id);
    return w && w->IsWindowEnabled();
}

// A scratch folder per test.
class PagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/' || c == '*')
                c = '_';
        folder = std::filesystem::temp_directory_path() / ("cp-pages-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        SetSoundListener([this](const std::string& s) { sounds.push_back(s); });
    }
    void TearDown() override
    {
        SetSoundListener(nullptr);
        std::filesystem::remove_all(folder);
    }

    std::string File(const std::string& name) const { return (folder / name).string(); }

    // The block as the profile file would hold it.
    std::string ProfileText(const PROFILE_SETTINGS& settings)
    {
        const std::string path = File("compare-" + std::to_string(++m_compares) + ".ini");
        EXPECT_TRUE(SaveProfile(settings, path, false));
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The lines of 'after' that 'before' does not hold, and the other way round.
    static std::vector<std::string> ChangedLines(const std::string& before, const std::string& after)
    {
        auto lines = [](const std::string& text) {
            std::vector<std::string> out;
            std::istringstream in(text);
            for (std::string line; std::getline(in, line);)
                out.push_back(line);
            return out;
        };
        const auto a = lines(before), b = lines(after);
        std::vector<std::string> diff;
        for (const auto& l : b)
            if (std::find(a.begin(), a.end(), l) == a.end())
                diff.push_back("+" + l);
        for (const auto& l : a)
            if (std::find(b.begin(), b.end(), l) == b.end())
                diff.push_back("-" + l);
        return diff;
    }

    std::filesystem::path folder;
    std::vector<std::string> sounds;
    PagesAnswerer answers;

private:
    int m_compares = 0;
};
