/*
 * Holds one QImage that creating, loading and capturing replace whole, so a pointer from Image()
 * dangles after the next success or DeleteObject. A failed load or capture leaves the earlier
 * image in place. With no image, GetPixel gives CLR_NONE and GetSize a default SIZE.
 */
#include "platform/ui/CBitmap.h"

#include "platform/ui/CWnd.h"
#include "platform/ui/Resources.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

CBitmap::CBitmap() = default;
CBitmap::~CBitmap() = default;

BOOL CBitmap::CreateCompatibleBitmap(CDC*, int width, int height) { return CreateBitmap(width, height); }

BOOL CBitmap::CreateBitmap(int width, int height)
{
    // A QImage with a zero side is null and could not be painted on, so 0 by 20 becomes 1 by 20.
    m_image = std::make_unique<QImage>(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    m_image->fill(Qt::black);
    return TRUE;
}

BOOL CBitmap::LoadBitmap(UINT resourceId)
{
    // A .png that is found but cannot be decoded still falls through to the .bmp.
    for (const char* ext : {".png", ".bmp"}) {
        const std::string path = ResourcePath("bitmaps/" + std::to_string(resourceId) + ext);
        if (!path.empty() && LoadFromFile(path))
            return TRUE;
    }
    return FALSE;
}

BOOL CBitmap::LoadFromFile(const std::string& path)
{
    QImage image(QString::fromStdString(path));
    if (image.isNull())
        return FALSE;
    m_image = std::make_unique<QImage>(image.convertToFormat(QImage::Format_ARGB32));
    return TRUE;
}

BOOL CBitmap::DeleteObject()
{
    const bool was = m_image != nullptr;
    m_image.reset();
    return was;
}

bool CBitmap::IsCreated() const { return m_image != nullptr; }

SIZE CBitmap::GetSize() const { return m_image ? SIZE{m_image->width(), m_image->height()} : SIZE{}; }

COLORREF CBitmap::GetPixel(int x, int y) const
{
    if (!m_image || !m_image->valid(x, y))
        return CLR_NONE;
    const QRgb c = m_image->pixel(x, y);
    // QRgb keeps red in the high colour byte and COLORREF in the low one, so the channels are
    // repacked and alpha is dropped.
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

BOOL CBitmap::CaptureWindow(CWnd* wnd)
{
    QWidget* w = wnd ? wnd->GetWidget() : nullptr;
    if (!w)
        return FALSE;
    const QPixmap pixmap = w->grab();
    m_image = std::make_unique<QImage>(pixmap.toImage().convertToFormat(QImage::Format_RGB32));
    return TRUE;
}

QImage* CBitmap::Image() const { return m_image.get(); }
