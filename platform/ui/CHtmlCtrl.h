#pragma once
// An HTML view that takes the place of a dialog control: it shows a page file (the subset of HTML and
// CSS a text browser draws) and hands every followed link to the desktop's browser through the shell's
// "open", so the page stays where it is. The owner deletes it; it does not delete itself.

#include "platform/ui/CWnd.h"

#include <string>

class CHtmlCtrl : public CWnd {
public:
    // Takes the rectangle and id of the parent's control 'id' (which is destroyed) and shows the view
    // there. FALSE when the parent has no such control.
    BOOL ReplaceDialogControl(UINT id, CWnd* parent);

    // --- interface thread ---
    // Shows the page file at 'path' (read again even when the path is the one shown).
    void Navigate(const std::string& path);
    // The file shown (empty before the first Navigate), the page's text without markup, and the link
    // addresses of the page in document order.
    std::string GetLocationURL() const;
    std::string GetPlainText() const;
    std::vector<std::string> GetLinks() const;
    // Follows a link as a click on it would (tests; the view calls it for the user's clicks).
    void FollowLink(const std::string& address);

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void OnWidgetAttached() override;

private:
    std::string m_location;
};
