#include "platform/ui/CStatic.h"

#include "platform/ui/CBitmap.h"
#include "platform/ui/QtText.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>

QWidget* CStatic::CreateWidget(QWidget* parent)
{
    auto* label = new QLabel(parent);
    const DWORD style = GetStyle();
    Qt::Alignment align = (style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
    switch (style & 0x3) {
    case SS_CENTER: align |= Qt::AlignHCenter; break;
    case SS_RIGHT: align |= Qt::AlignRight; break;
    default: align |= Qt::AlignLeft; break;
    }
    label->setAlignment(align);
    label->setWordWrap(!(style & SS_CENTERIMAGE));
    if (style & SS_SUNKEN)
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setTextFormat(Qt::PlainText);
    return label;
}

void CStatic::SyncToWidget()
{
    CWnd::SyncToWidget();
    if (auto* label = qobject_cast<QLabel*>(GetWidget())) {
        // "&&" shows one ampersand; a lone "&" marks a mnemonic and is not shown.
        QString text = ToQString(GetWindowText());
        QString shown;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == '&' && i + 1 < text.size())
                ++i;
            shown += text[i];
        }
        if (label->pixmap().isNull() && label->text() != shown)
            label->setText(shown);
    }
}

void CStatic::SetBitmap(CBitmap* bitmap)
{
    auto* label = qobject_cast<QLabel*>(GetWidget());
    if (!label)
        return;
    if (bitmap && bitmap->Image())
        label->setPixmap(QPixmap::fromImage(*bitmap->Image()));
    else {
        label->setPixmap(QPixmap());
        SyncToWidget();
    }
}

void CStatic::OnLButtonDown(UINT flags, POINT point)
{
    if (GetStyle() & SS_NOTIFY)
        SendNotifyToParent(STN_CLICKED);
    CWnd::OnLButtonDown(flags, point);
}

void CStatic::OnLButtonDblClk(UINT flags, POINT point)
{
    if (GetStyle() & SS_NOTIFY)
        SendNotifyToParent(STN_DBLCLK);
    CWnd::OnLButtonDblClk(flags, point);
}
