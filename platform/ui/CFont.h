#pragma once
// A font made from the 60-byte font record. The record is kept unchanged (profiles round-trip it);
// the face resolves to an installed metric-compatible font when drawn.

#include "platform/core/WinTypes.h"

#include <memory>
#include <string>

class QFont;
class CDC;

class CFont {
public:
    CFont();
    ~CFont();
    CFont(const CFont& other);
    CFont& operator=(const CFont& other);

    BOOL CreateFontIndirect(const LOGFONT* lf);
    // Point size in tenths of a point at 96 pixels per inch (the dc is not needed for that).
    BOOL CreatePointFont(int pointTenths, const std::string& face, CDC* dc = nullptr);
    BOOL CreatePointFontIndirect(const LOGFONT* lf, CDC* dc = nullptr);  // lfHeight in tenths of a point
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                    BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                    BYTE pitchAndFamily, const std::string& face);
    BOOL DeleteObject();
    int GetLogFont(LOGFONT* lf) const;
    const LOGFONT& LogFont() const { return m_lf; }
    bool IsCreated() const { return m_created; }
    const void* GetSafeHandle() const { return m_created ? this : nullptr; }

    // Platform use: the Qt font (face alias resolved, height and weight applied).
    QFont ToQFont() const;
    // The installed family a face name resolves to ("Arial" -> "Liberation Sans").
    static std::string ResolveFace(const std::string& face);

private:
    LOGFONT m_lf{};
    bool m_created = false;
    mutable std::unique_ptr<QFont> m_cache;
};
