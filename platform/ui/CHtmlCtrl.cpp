/*
 * Shows a local page file in a QTextBrowser that is kept from following links itself. A click
 * arrives as anchorClicked, connected when the widget is attached, and goes through FollowLink to
 * ShellExecute. Without a widget, Navigate does nothing and the text and link queries answer
 * empty.
 */
#include "platform/ui/CHtmlCtrl.h"

#include "platform/ui/ControlFactory.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/QtText.h"

#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>

BOOL CHtmlCtrl::ReplaceDialogControl(UINT id, CWnd* parent)
{
    // The leading :: is needed: this member hides the free function of the same name.
    return ::ReplaceDialogControl(*this, id, parent);
}

QWidget* CHtmlCtrl::CreateWidget(QWidget* parent)
{
    auto* view = new QTextBrowser(parent);
    // Left on, this would make a click load the target into this view as well as emit
    // anchorClicked.
    view->setOpenLinks(false);
    view->setOpenExternalLinks(false);
    return view;
}

void CHtmlCtrl::OnWidgetAttached()
{
    auto* view = qobject_cast<QTextBrowser*>(GetWidget());
    if (!view)
        return;
    QObject::connect(view, &QTextBrowser::anchorClicked, SignalContext(),
                     [this](const QUrl& url) { FollowLink(FromQString(url.toString())); });
}

void CHtmlCtrl::Navigate(const std::string& path)
{
    auto* view = qobject_cast<QTextBrowser*>(GetWidget());
    if (!view)
        return;
    m_location = path;
    const QUrl url = QUrl::fromLocalFile(ToQString(path));
    // setSource does not load a document again when it is already the source, so a file rewritten
    // under the same path needs reload.
    if (view->source() == url)
        view->reload();
    else
        view->setSource(url, QTextDocument::HtmlResource);
}

std::string CHtmlCtrl::GetLocationURL() const { return m_location; }

std::string CHtmlCtrl::GetPlainText() const
{
    auto* view = qobject_cast<QTextBrowser*>(GetWidget());
    return view ? FromQString(view->toPlainText()) : std::string();
}

std::vector<std::string> CHtmlCtrl::GetLinks() const
{
    std::vector<std::string> links;
    auto* view = qobject_cast<QTextBrowser*>(GetWidget());
    if (!view)
        return links;
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isAnchor() && !format.anchorHref().isEmpty()) {
                const std::string href = FromQString(format.anchorHref());
                // One link can span several fragments, for instance when part of its text is bold,
                // and each carries the same address. Only neighbouring repeats are dropped, so an
                // address used again after a different link is listed again.
                if (links.empty() || links.back() != href)
                    links.push_back(href);
            }
        }
    return links;
}

void CHtmlCtrl::FollowLink(const std::string& address)
{
    ShellExecute(this, "open", address);
}
