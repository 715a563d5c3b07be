/*
 * Holds a date-time value and display format in fields guarded by StateLock() and mirrors them in
 * a QDateTimeEdit. SetTime and SetFormat change only the fields, then call ScheduleSync();
 * SyncToWidget copies them into the widget. In the other direction, the widget's dateTimeChanged
 * signal stores the new value and sends DTN_DATETIMECHANGE.
 */
#include "platform/ui/CDateTimeCtrl.h"

#include "platform/ui/QtText.h"

#include <QDateTimeEdit>

#include <mutex>

namespace {
SYSTEMTIME FromQt(const QDateTime& dt)
{
    SYSTEMTIME st;
    st.wYear = static_cast<WORD>(dt.date().year());
    st.wMonth = static_cast<WORD>(dt.date().month());
    st.wDay = static_cast<WORD>(dt.date().day());
    // Qt counts Monday as 1 to Sunday as 7, SYSTEMTIME counts Sunday as 0, so 7 % 7 gives 0 and
    // the other days keep their number.
    st.wDayOfWeek = static_cast<WORD>(dt.date().dayOfWeek() % 7);
    st.wHour = static_cast<WORD>(dt.time().hour());
    st.wMinute = static_cast<WORD>(dt.time().minute());
    st.wSecond = static_cast<WORD>(dt.time().second());
    st.wMilliseconds = static_cast<WORD>(dt.time().msec());
    return st;
}
// Ignores wDayOfWeek, since the date alone determines it.
QDateTime ToQt(const SYSTEMTIME& st)
{
    return QDateTime(QDate(st.wYear, st.wMonth, st.wDay), QTime(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds));
}
}  // namespace

std::string CDateTimeCtrl::ToQtFormat(const std::string& format)
{
    std::string out;
    for (std::size_t i = 0; i < format.size();) {
        const char c = format[i];
        if (c == '\'') {
            const std::size_t end = format.find('\'', i + 1);
            const std::string literal = format.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            out += "'" + literal + "'";
            // A quote without a partner takes the rest of the text as its literal, and the output
            // still gets a closing quote.
            i = end == std::string::npos ? format.size() : end + 1;
            continue;
        }
        // Letters are translated by whole runs: "h:mm tt" splits into "h", ":", "mm", " " and
        // "tt", giving "h:mm AP".
        std::size_t n = 1;
        while (i + n < format.size() && format[i + n] == c)
            ++n;
        const std::string run = format.substr(i, n);
        if (c == 't')
            out += "AP";
        else if (c == 'y' && n == 1)
            out += "yy";
        else
            out += run;  // d, M, y, h, H, m, s share their meaning
        i += n;
    }
    return out;
}

QWidget* CDateTimeCtrl::CreateWidget(QWidget* parent)
{
    auto* edit = new QDateTimeEdit(parent);
    const DWORD style = GetStyle();
    // The whole mask is compared because the platform's DTS_TIMEFORMAT contains the DTS_UPDOWN
    // bit; a plain bit test would take an up-down date picker for a time picker.
    const bool timeOnly = (style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT;
    edit->setCalendarPopup(!timeOnly && !(style & DTS_UPDOWN));
    edit->setDisplayFormat(timeOnly ? "h:mm:ss AP" : "M/d/yyyy");
    edit->setDateTime(QDateTime::currentDateTime());
    {
        std::lock_guard lock(StateLock());
        m_time = FromQt(edit->dateTime());
        m_valid = true;
    }
    return edit;
}

void CDateTimeCtrl::OnWidgetAttached()
{
    auto* edit = qobject_cast<QDateTimeEdit*>(GetWidget());
    if (!edit)
        return;
    QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, SignalContext(), [this](const QDateTime& dt) {
        if (m_syncing)
            return;
        // The notification is filled under the lock but sent after its release, so the parent's
        // handler doesn't run with the lock held.
        NMDATETIMECHANGE nm{};
        {
            std::lock_guard lock(StateLock());
            m_time = FromQt(dt);
            m_valid = true;
            nm.st = m_time;
        }
        nm.hdr.code = DTN_DATETIMECHANGE;
        SendNotify(nm.hdr);
    });
}

void CDateTimeCtrl::SyncToWidget()
{
    CWnd::SyncToWidget();
    auto* edit = qobject_cast<QDateTimeEdit*>(GetWidget());
    if (!edit)
        return;
    // Set before the widget is touched: setDateTime emits dateTimeChanged at once, and the handler
    // must return before it takes the lock again or notifies the parent.
    m_syncing = true;
    {
        std::lock_guard lock(StateLock());
        if (!m_format.empty())
            edit->setDisplayFormat(ToQString(ToQtFormat(m_format)));
        if (m_valid && edit->dateTime() != ToQt(m_time))
            edit->setDateTime(ToQt(m_time));
    }
    m_syncing = false;
}

BOOL CDateTimeCtrl::SetTime(const SYSTEMTIME* time)
{
    {
        std::lock_guard lock(StateLock());
        if (time) {
            // A date that does not exist, such as February 30, is refused and the earlier value
            // stays.
            if (!ToQt(*time).isValid())
                return FALSE;
            m_time = *time;
        }
        m_valid = time != nullptr;
    }
    ScheduleSync();
    return TRUE;
}

DWORD CDateTimeCtrl::GetTime(SYSTEMTIME* time) const
{
    std::lock_guard lock(StateLock());
    // Without a value the caller's structure is left untouched.
    if (!m_valid)
        return GDT_NONE;
    if (time)
        *time = m_time;
    return GDT_VALID;
}

BOOL CDateTimeCtrl::SetFormat(const std::string& format)
{
    {
        std::lock_guard lock(StateLock());
        m_format = format;
    }
    ScheduleSync();
    return TRUE;
}
