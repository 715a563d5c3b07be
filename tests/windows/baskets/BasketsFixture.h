#pragma once
// A session against the loopback server with the basket windows registered (their own templates, which
// the session tests' stand-ins replace), a stand-in for the index arbitrage window that records what it
// is told, and an answerer that scripts message boxes, choosers and the basket editor.

#include "tests/session/LoopbackSession.h"
#include "BasketsStandIns.h"

#include <deque>
#include <fstream>
#include <functional>
#include <sstream>

#include "marketdata/CBasketMan.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/KeyStroke.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/DialogTemplate.h"
#include "windows/baskets/CBasketInfoDlg.h"
#include "windows/baskets/CBasketManagerDlg.h"
#include "windows/baskets/CDispersionSettings.h"
#include "windows/common/IIndexArbitrage.h"

void RegisterWindows_baskets();

namespace basketstest {

using sessiontest::WaitFor;
namespace fs = std::filesystem;

// An index arbitrage window that keeps what it was told, in order.
class CIndexArbStandIn : public sessiontest::CTestWindow, public IIndexArbitrage {
public:
    using CTestWindow::CTestWindow;
    void AddBasketName(const std::string& name) override { told.push_back("AddBasketName " + name); }
    void SelectBasket(const std::string&, const std::string&) override {}
    bool AddWaveEntry(const std::string&, const std::string&, int, int) override { return false; }
    void AddWaveValue(const std::string&, const std::string&, double) override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_BASKET_DELETED || message == WM_BASKET_ADDED)
            told.push_back(std::to_string(message) + " " + *reinterpret_cast<const std::string*>(lParam));
        else if (message == WM_BASKET_CHANGED)
            told.push_back(std::to_string(message));
        return CTestWindow::WindowProc(message, wParam, lParam);
    }
    std::vector<std::string> told;
};

class BasketsSession : public sessiontest::LoopbackSession, public BasketSteps {
protected:
    void SetUp() override
    {
        LoopbackSession::SetUp();
        RegisterWindows_baskets();
        for (const char* file : {"165-basket-manager.dlg", "166-basket-information.dlg", "231-dispersion.dlg"}) {
            std::ifstream in(std::string(CP_SOURCE_DIR) + "/resources/dialogs/" + file);
            std::stringstream text;
            text << in.rdbuf();
            ASSERT_TRUE(RegisterDialogTemplates(text.str())) << file;
        }
        RegisterWindowMaker(WT_INDEX_ARB, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& s, int a) -> CBaseDlg* {
            return new CIndexArbStandIn(facets, s, a);
        });
        SetSoundListener([this](const std::string& s) { sounds.push_back(s); });
        m_client->GetSettings()->layout.maxShares = 100000;
    }
    void TearDown() override
    {
        SetSoundListener(nullptr);
        CDialog::SetModalHook(nullptr);
        LoopbackSession::TearDown();
        sessiontest::RegisterTestWindows();
    }

    template <class T>
    T* Open(uint32_t type)
    {
        WINDOW_SETTINGS record;
        record.windowId = type;
        if (!m_client->CreateDialog(record, TRUE))
            return nullptr;
        return dynamic_cast<T*>(m_client->FindLastDialog(type));
    }
    CBasketManagerDlg* OpenManager() { return Open<CBasketManagerDlg>(WT_BASKET_MANAGER); }

    CBasketMan& Store() { return *m_client->GetBasketStore(); }
    fs::path BasketFolder() const { return m_folder.Root() / "Baskets"; }
    // A basket file in the basket folder, loaded into the store as start-up would.
    void AddBasketFile(const std::string& name, const std::string& symbols, const std::string& drm = "0\t0")
    {
        BasketSteps::AddBasketFile(Store(), BasketFolder(), name, symbols, drm);
    }
    std::vector<std::string> Names() { return Store().GetBasketNames(); }

    BasketAnswerer m_answers;
    std::vector<std::string> sounds;
};

}  // namespace basketstest
