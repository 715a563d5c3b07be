#include "platform/ui/CStatic.h"

#include "platform/ui/CBitmap.h"
#include "platform/ui/QtText.h"

#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPixmap>

namespace {

// A label wraps its words as the system's static does, but only where it has room for a second line: in
// a label one line high, a text a pixel too wide would wrap and lose its last word below the box.
class WrapWhereRoom : public QObject {
public:
    WrapWhereRoom(QLabel* label, bool wraps) : QObject(label), m_label(label), m_wraps(wraps)
    {
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        if (obj == m_label && (ev->type() == QEvent::Resize || ev->type() == QEvent::FontChange))
            m_label->setWordWrap(m_wraps && m_label->height() >= 2 * m_label->fontMetrics().height());
        return false;
    }

private:
    QLabel* m_label;
    bool m_wraps;
};

}  // namespace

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
    label->setWordWrap(false);
    new WrapWhereRoom(label, !(style & SS_CENTERIMAGE));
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
