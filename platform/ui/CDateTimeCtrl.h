#pragma once
// Date-time picker. The value may be set from any thread. The parent hears DTN_DATETIMECHANGE when
// the user changes it. Formats use the platform's letters ("MM/dd/yyyy", "HH':'mm':'ss").

#include "platform/ui/CWnd.h"

#include <string>

struct SYSTEMTIME {
    WORD wYear = 0;
    WORD wMonth = 0;
    WORD wDayOfWeek = 0;
    WORD wDay = 0;
    WORD wHour = 0;
    WORD wMinute = 0;
    WORD wSecond = 0;
    WORD wMilliseconds = 0;
};

constexpr DWORD GDT_VALID = 0;
constexpr DWORD GDT_NONE = 1;

struct NMDATETIMECHANGE {
    NMHDR hdr;
    DWORD dwFlags = GDT_VALID;
    SYSTEMTIME st;
};

class CDateTimeCtrl : public CWnd {
public:
    BOOL SetTime(const SYSTEMTIME* time);  // null: no value (DTS_SHOWNONE)
    DWORD GetTime(SYSTEMTIME* time) const;
    BOOL SetFormat(const std::string& format);
    // The platform's format letters turned into Qt's ("tt" -> "AP", quoted literals kept).
    static std::string ToQtFormat(const std::string& format);

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void OnWidgetAttached() override;
    void SyncToWidget() override;

private:
    SYSTEMTIME m_time{};
    bool m_valid = false;
    std::string m_format;
    bool m_syncing = false;
};
