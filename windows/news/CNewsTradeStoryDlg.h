#pragma once
// The news story window (window type 453): shows the latest story as an HTML page. Every open story
// window shows every story: the text is formatted (markup to coloured text and links), linked to the
// stylesheet, written as "newsstorytemp.html" in the folder that was current when the window was
// built, and shown in the HTML view.
// Threads: OnMessage (network thread) copies the story's text into a one-story inbox (a newer story
// replaces one still waiting, as it would replace it on screen) and posts one wake-up; formatting, the
// page file and the view are handled on the interface thread.

#include <memory>
#include <string>

#include "platform/ui/CHtmlCtrl.h"
#include "session/CBaseDlg.h"
#include "windows/common/model/CBoundedInbox.h"

class CNewsTradeStoryDlg : public CBaseDlg {
public:
    CNewsTradeStoryDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings);
    ~CNewsTradeStoryDlg() override;

    bool AcceptsMessage(int32_t type) override { return type == M_NEWS_STORY; }
    void OnMessage(const CMessage* message) override;

    BOOL OnInitDialog() override;
    void OnDestroy() override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnSize(UINT type, int cx, int cy) override;
    void OnSysCommand(UINT id, LPARAM lParam) override;

    void ShowStory(std::string text);
    void WriteAndShowPage(const std::string& page);

    CHtmlCtrl* HtmlView() const { return m_pHtmlCtrl.get(); }
    const std::string& StartFolder() const { return m_strStartFolder; }

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    LRESULT OnStoryArrived(WPARAM, LPARAM);

    std::unique_ptr<CHtmlCtrl> m_pHtmlCtrl;
    CBoundedInbox<std::string> m_story{1};
    std::string m_strCaptionText = "News Trade Story";
    std::string m_strStartFolder;
    RECT m_clientRect{};
};
