#pragma once
// The message center (window type 179): the session's one status window. It shows the progress of
// connecting and logging in, the connection state, the symbols the session subscribed and the texts of
// the firm and the servers. Everything reaches it as WM_STATUS_TEXT, posted by the session: lParam the
// text record (freed by the poster after the handler), wParam 1 for a message (wrapped into the
// messages list) and 0 for a status phrase (the lines below; other texts are dropped). Interface
// thread only: the window takes no wire messages.

#include <array>
#include <string>

#include "controls/CSectionSeparator.h"
#include "platform/ui/CBitmap.h"
#include "platform/ui/CBodyDrag.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CFont.h"
#include "platform/ui/CStatic.h"
#include "session/CBaseDlg.h"
#include "windows/news/model/MessageCenterText.h"

class CListBox;

class CMessageCenterDlg : public CBaseDlg {
public:
    CMessageCenterDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings);
    ~CMessageCenterDlg() override;

    bool AcceptsMessage(int32_t type) override { return type == M_TEXT; }
    void OnMessage(const CMessage*) override {}

    BOOL OnInitDialog() override;
    void OnDestroy() override;
    void OnOK() override {}
    void OnCancel() override {}
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // One text of the session: 1 a message, 0 a status phrase.
    void OnStatusText(const std::string& text, int show);
    void UpdateSubscribedCount();
    // Puts the window at a rectangle it stored: its height is that of the sections as stored (the
    // status unfolded, the symbols and the messages folded), so a section unfolded now adds its own. The
    // record also keeps which of those the trader had unfolded, and the window opens with them unfolded.
    void MoveToStoredPlace(const RECT& stored);

    // What the window shows (tests and the layout).
    std::string GetStatusLine() const { return m_sections[0].GetCaption(); }
    std::string GetCountLine() const { return m_sections[1].GetCaption(); }
    bool IsIconOn(int index) const { return m_iconOn[static_cast<size_t>(index)]; }
    CListBox* SymbolList() const;
    CListBox* MessageList() const;
    CSectionSeparator& Section(int index) { return m_sections[static_cast<size_t>(index)]; }

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;

private:
    void SetIcon(int index, bool on);
    void ShowConnected(const std::string& address);
    void ShowDisconnected();
    void ListSubscriptions();
    void AddSymbolLine(const std::string& text);

    std::array<CSectionSeparator, 3> m_sections;
    CBrush m_greenBrush;
    CBrush m_redBrush;
    std::array<int, 3> m_sectionFlags{0, 1, 1};
    std::string m_serverAddress;
    CBitmap m_offBitmap;
    CBitmap m_onBitmap;
    std::array<CStatic, kProgressLineCount> m_icons;
    std::array<bool, kProgressLineCount> m_iconOn{};
    CFont m_boldFont;
    bool m_linkedReset = false;
    bool m_subscriptionsListed = false;
    CBodyDrag m_drag;
};
