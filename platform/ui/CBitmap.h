#pragma once
// A bitmap: back buffers for memory drawing contexts, images for buttons and menu check marks.

#include "platform/core/WinTypes.h"

#include <memory>
#include <string>

class QImage;
class CDC;
class CWnd;

class CBitmap {
public:
    CBitmap();
    ~CBitmap();
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    BOOL CreateBitmap(int width, int height);
    // A bitmap resource: resources/bitmaps/<id>.png (or .bmp).
    BOOL LoadBitmap(UINT resourceId);
    BOOL LoadFromFile(const std::string& path);
    BOOL DeleteObject();
    bool IsCreated() const;
    const void* GetSafeHandle() const { return IsCreated() ? this : nullptr; }
    SIZE GetSize() const;

    COLORREF GetPixel(int x, int y) const;  // CLR_NONE outside
    // Renders a window as it shows on screen (a paint of its widget and children) into this bitmap.
    BOOL CaptureWindow(CWnd* wnd);

    // Platform use: the image the bitmap holds.
    QImage* Image() const;

private:
    std::unique_ptr<QImage> m_image;
};
