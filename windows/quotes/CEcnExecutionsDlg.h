#pragma once
// The INET executions window (window type 142, "ECN Executions"): the trades the INET venue reports,
// across symbols, newest on top. It asks the data server for the venue's execution stream when it
// opens and withdraws the request when it goes. The session hands it every trade of feed 31 while it
// is open (the window registers no symbol).
//
// Settings record: windowRect, font, backgroundColor (CLR_NONE: the scheme's "Default Background").
// Threads: rows are added on the network thread under m_csList (then the list's own lock); the
// interface thread takes m_csList while it places the list and fits its font.

#include "platform/core/CCriticalSection.h"
#include "session/CBaseDlg.h"

#include <memory>

class CEcnExecutionsList;

class CEcnExecutionsDlg : public CBaseDlg {
public:
    static constexpr UINT kMenu = 380;
    static constexpr UINT kCmdFont = 33222, kCmdBackground = 33224;
    static constexpr UINT kMsgRequestStream = 0x0400 + 142;

    CEcnExecutionsDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings);
    ~CEcnExecutionsDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnSysCommand(UINT id, LPARAM lParam) override;
    void OnContextMenu(CWnd* wnd, POINT point) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnMessage(const CMessage* message) override;
    bool ShowsTradeTape() const override { return true; }
    bool AcceptsMessage(int32_t type) override;
    int OnKey(UINT key, UINT keyData, UINT modifiers) override;
    int SendRequest(int on) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Relayout();

    CEcnExecutionsList* GetList() const { return m_pList.get(); }

private:
    int32_t m_nFeed = 31;
    bool m_bCounted = false;
    CCriticalSection m_csList;
    std::unique_ptr<CEcnExecutionsList> m_pList;
};
