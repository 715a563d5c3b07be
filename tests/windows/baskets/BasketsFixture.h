#pragma once
// A session against the loopback server with the basket windows registered (their own templates, which
// the session tests' stand-ins replace), a stand-in for the index arbitrage window that records what it
// is told, and an answerer that scripts message boxes, choosers and the basket editor.

#include "tests/session/LoopbackSession.h"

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

// Message boxes take the next scripted result (their first button when none is left), choosers the next
// scripted answer (cancelled when none is left); a modal dialog gets `dialogResult` once the hook ran.
class BasketAnswerer : public IModalAnswerer {
public:
    BasketAnswerer() : m_previous(CModalService::SetAnswerer(this)) {}
    ~BasketAnswerer() override
    {
        CModalService::SetAnswerer(m_previous);
        CDialog::SetModalHook(nullptr);
    }
    std::deque<int> boxes;
    std::deque<ModalAnswer> choosers;
    int dialogResult = IDCANCEL;
    std::vector<ModalQuestion> asked;

    std::vector<std::string> Messages() const
    {
        std::vector<std::string> out;
        for (const ModalQuestion& q : asked)
            if (q.kind == ModalKind::MessageBox)
                out.push_back(q.caption + ": " + q.text);
        return out;
    }
    ModalAnswer Answer(const ModalQuestion& q) override
    {
        asked.push_back(q);
        ModalAnswer a;
        if (q.kind == ModalKind::MessageBox) {
            a.result = boxes.empty() ? ((q.style & 0xF) == MB_YESNO ? IDYES : IDOK) : boxes.front();
            if (!boxes.empty())
                boxes.pop_front();
        } else if (q.kind == ModalKind::Dialog) {
            a.result = dialogResult;
        } else if (!choosers.empty()) {
            a = choosers.front();
            choosers.pop_front();
        } else {
            a.result = IDCANCEL;
        }
        return a;
    }

private:
    IModalAnswerer* m_previous;
};

class BasketsSession : public sessiontest::LoopbackSession {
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
            return new CIndexArbStandIn(facets.session, s, a);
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
    std::string ReadFile(const fs::path& path) const
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // A basket file in the basket folder, loaded into the store as start-up would.
    void AddBasketFile(const std::string& name, const std::string& symbols, const std::string& drm = "0\t0")
    {
        fs::create_directories(BasketFolder());
        std::ofstream(BasketFolder() / (name + ".bsk"), std::ios::binary)
            << "[Name]\r\n" << name << "\r\n[Ratio]\r\n100\r\n[Index]\r\nSPX\r\n[DRM]\r\n" << drm
            << "\r\n[Date]\r\n12/31/2099\r\n[ABPMV]\r\n" << (drm[0] == '1' ? "50" : "0") << "\r\n[Symbol\tShares]\r\n"
            << symbols;
        auto basket = std::make_unique<CBasket>();
        ASSERT_TRUE(Store().ReadBasketFile((BasketFolder() / (name + ".bsk")).string(), basket.get()))
            << basket->m_strError;
        Store().AddBasket(std::move(basket));
    }
    std::vector<std::string> Names() { return Store().GetBasketNames(); }

    // Runs `drive` on the editor the manager's command opens.
    void WithEditor(const std::function<void(CBasketInfoDlg&)>& drive)
    {
        CDialog::SetModalHook([drive](CDialog& dialog) {
            if (auto* editor = dynamic_cast<CBasketInfoDlg*>(&dialog))
                drive(*editor);
        });
    }
    static std::vector<std::string> Rows(CBTListBox& list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list.GetCount(); ++i) {
            std::string t;
            list.GetItemText(i, t);
            out.push_back(t);
        }
        return out;
    }
    static std::vector<std::string> Rows(CListBox* list)
    {
        std::vector<std::string> out;
        for (int i = 0; list && i < list->GetCount(); ++i)
            out.push_back(list->GetText(i));
        return out;
    }
    static void Add(CBasketInfoDlg& d, const std::string& ticker, const std::string& shares)
    {
        d.SetDlgItemText(CBasketInfoDlg::kTicker, ticker);
        d.SetDlgItemText(CBasketInfoDlg::kShares, shares);
        d.SendMessage(WM_COMMAND, CBasketInfoDlg::kAdd, 0);
    }
    static void Press(CWnd& w, int id) { w.SendMessage(WM_COMMAND, static_cast<WPARAM>(id), 0); }
    static void Select(CListBox* list, CWnd& parent, int index)
    {
        list->SetCurSel(index);
        parent.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(list->GetDlgCtrlID()), LBN_SELCHANGE), 0);
    }

    BasketAnswerer m_answers;
    std::vector<std::string> sounds;
};

}  // namespace basketstest
